// The words and phrases the classifier's benchmark builds its tables from, in UTF-8: Russian
// names, places, organisations and sentences, and names, places and notes in other languages.
#pragma once

#include <string_view>

namespace sample_phrases {

using List = std::string_view[];

// ---------------------------------------------------------------------------------------------
// Russian

inline constexpr List SURNAMES = {
    "Иванов", "Петрова", "Сидоренко", "Кузнецов", "Смирнова", "Попов", "Васильева", "Соколов", "Михайлова",
    "Новиков", "Фёдоров", "Морозова", "Волков", "Алексеева", "Лебедев", "Семёнова", "Егоров", "Павлова",
    "Козлов", "Степанова", "Николаев", "Орлова", "Андреев", "Макарова", "Захаров", "Зайцева", "Соловьёв",
    "Борисова", "Яковлев", "Григорьева", "Романов", "Воробьёва", "Сергеев", "Кузьмина", "Фролов", "Александрова",
    "Дмитриев", "Королёва", "Гусев", "Киселёва", "Ильин", "Максимова", "Поляков", "Сорокина", "Виноградов",
    "Ковалёва", "Белов", "Медведева", "Антонов", "Тарасова", "Жуков", "Баранова", "Филиппов", "Комарова",
    "Давыдов", "Беляева", "Герасимов", "Богданова", "Осипов", "Сидорова", "Матвеев", "Титова", "Марков",
    "Миронова", "Крылов", "Куликова", "Абрамов", "Шестакова", "Щербаков", "Юдина", "Цветков", "Чернова",
    "Хохлов", "Эйхман", "Шубин", "Щукина", "Ющенко", "Цыганков", "Быстрова", "Жданов",
};
// person shortens a name with substr(0, 2), which is one Cyrillic letter in UTF-8. An entry must
// therefore start with a two-byte letter: "Александр" gives "А.", while a Latin name would give
// two letters.
inline constexpr List FIRST_NAMES = {
    "Александр", "Мария", "Сергей", "Елена", "Дмитрий", "Ольга", "Андрей", "Татьяна", "Алексей", "Наталья",
    "Михаил", "Ирина", "Николай", "Светлана", "Владимир", "Юлия", "Пётр", "Анна", "Игорь", "Людмила",
    "Евгений", "Галина", "Юрий", "Екатерина", "Фёдор", "Надежда", "Вячеслав", "Любовь", "Григорий", "Зоя",
    "Эдуард", "Жанна", "Харитон", "Ульяна", "Тимофей", "Яна", "Степан", "Щедрана", "Цезарь", "Эльвира",
};
// Cut to two bytes like the first names, so the same rule on the first letter holds. "Иванов",
// "Александр" and "Иванович" make "Иванов А.И." in the short form. The endings are not matched to
// the surname or first name drawn.
inline constexpr List PATRONYMICS = {
    "Иванович", "Петровна", "Сергеевич", "Александровна", "Дмитриевич", "Николаевна", "Андреевич",
    "Владимировна", "Михайлович", "Юрьевна", "Алексеевич", "Викторовна", "Фёдорович", "Григорьевна",
    "Евгеньевич", "Борисовна", "Степанович", "Ильинична", "Яковлевич", "Эдуардовна",
};
// Entries carry no "г.", because address writes it before the city and a comma after it. About
// half of the addresses have a city at all.
inline constexpr List CITIES = {
    "Москва", "Санкт-Петербург", "Новосибирск", "Екатеринбург", "Казань", "Нижний Новгород", "Челябинск",
    "Самара", "Омск", "Ростов-на-Дону", "Уфа", "Красноярск", "Пермь", "Воронеж", "Волгоград", "Тюмень",
    "Ижевск", "Барнаул", "Ульяновск", "Иркутск", "Хабаровск", "Ярославль", "Владивосток", "Махачкала",
    "Томск", "Оренбург", "Кемерово", "Рязань", "Астрахань", "Пенза", "Липецк", "Тула", "Киров", "Чебоксары",
};
// Each stands between a kind of street and ", д. " with a house number, so an entry holds neither.
// Kind and name are drawn separately, and their grammatical genders need not agree: "пр-т Садовая"
// is possible.
inline constexpr List STREETS = {
    "Ленина", "Мира", "Советская", "Садовая", "Школьная", "Центральная", "Молодёжная", "Лесная", "Новая",
    "Набережная", "Гагарина", "Пушкина", "Кирова", "Заводская", "Строителей", "Октябрьская", "Первомайская",
    "Комсомольская", "Полевая", "Зелёная", "Юбилейная", "Чапаева", "Жукова", "Цветочная", "Фрунзе",
    "Шевченко", "Энгельса", "Щорса", "Горького", "Маяковского", "Тверская", "Профсоюзная",
};
// Abbreviations bring their own full stop, since address adds just a blank after the kind: "ул."
// and "Мира" become "ул. Мира".
inline constexpr List STREET_KINDS = {"ул.", "пр-т", "пер.", "б-р", "наб.", "ш.", "пл.", "улица", "проспект"};
// Written without quotes: organisation puts « » around the name. The "№" in one entry becomes "N"
// through fitted when the page has no such sign.
inline constexpr List ORGANISATIONS = {
    "Ромашка", "Вектор", "Стройинвест", "Техносервис", "Альфа-Трейд", "Северный ветер", "Уралмаш",
    "Сибирская нефть", "Гарант", "Прогресс", "Дальтранс", "Жилкомсервис", "Хлебозавод № 3", "Электрон",
    "Энергосбыт", "Цемент", "Фармация", "Шинный завод", "Юнона", "Партнёр", "Агрокомплекс", "Медтехника",
};
// Put before the quoted name with a blank between, as in "ООО «Вектор»". Every kind can meet every
// name.
inline constexpr List ORGANISATION_KINDS = {"ООО", "ЗАО", "ОАО", "ПАО", "ИП", "ГУП", "МУП", "АО", "ТОО"};
// Entries have no closing full stop, because value joins the parts of a long value with ". ". With
// a stop of their own, two sentences would be joined by "..". Commas inside an entry do no harm.
inline constexpr List SENTENCES = {
    "Договор поставки заключён на один год с правом продления",
    "Оплата произведена в полном объёме, претензий нет",
    "Товар получен на складе, накладная подписана",
    "Требуется ремонт крыши и замена окон в подъезде",
    "Абонент просит перенести срок поверки счётчика",
    "Справка выдана для предъявления по месту требования",
    "Заявка принята, исполнитель назначен, срок три дня",
    "Участок граничит с лесом и ручьём с северной стороны",
    "Здание кирпичное, пятиэтажное, построено после войны",
    "Вызов отменён по просьбе заявителя",
    "Необходимо уточнить реквизиты банка получателя",
    "Сдача объекта перенесена на следующий квартал",
    "Въезд грузового транспорта ограничен с восьми до двадцати часов",
    "Щебёночное покрытие, ширина проезжей части шесть метров",
    "Подъезд к дому затруднён в период распутицы",
    "Жилой фонд передан в муниципальную собственность",
    "Сведения о собственнике отсутствуют",
    "Ученик переведён в другую школу в связи с переездом семьи",
    "Объявлен выговор за нарушение трудовой дисциплины",
    "Чердачное помещение используется как склад",
    "Хозяйственная постройка снесена, фундамент сохранился",
    "Эксплуатация разрешена после устранения замечаний",
    "Юридический адрес совпадает с фактическим",
    "Фактическая численность работников сорок семь человек",
    "Цена указана без учёта налога на добавленную стоимость",
    "Шлагбаум установлен по решению общего собрания жильцов",
    "Яблоневый сад площадью два гектара",
};
// Digits, Latin letters and signs mixed with Russian. "GPS 55.7558, 37.6173" and the e-mail line
// have no Cyrillic letter, so a one-value table of either has the same bytes in every single-byte
// page here and can't count as Russian left unrecoded. Notes also fill the last column of
// Kind::Rows.
inline constexpr List NOTES = {
    "ИНН 7701234567, КПП 770101001",
    "тел. +7 (495) 123-45-67, доб. 12",
    "e-mail: info@example.ru",
    "модель ABC-200, сер. № 004512",
    "счёт № 40702810900000012345 в ПАО Сбербанк",
    "Windows XP SP3, 512 МБ ОЗУ",
    "арт. 12-345/Б, 10 шт.",
    "т/с КАМАЗ-5320, гос. № А123ВС 77",
    "пл. 54,3 кв. м, эт. 3/9",
    "р/с 40817810 и к/с 30101810",
    "до 31.12.2005 г.",
    "с 8:00 до 17:00, обед 12-13",
    "GPS 55.7558, 37.6173",
    "кад. № 50:21:0110102:345",
};
// Drawn for Kind::Statuses, which only the Russian tables have. These are the shortest values:
// "да" is two bytes in CP866, and the longest, "в работе", is eight, so most of a 30-byte status
// field in the speed test is padding.
inline constexpr List STATUSES = {"да", "нет", "оплачен", "новый", "закрыт", "в работе", "брак", "норма", "отказ", "принят"};

// ---------------------------------------------------------------------------------------------
// Other languages: people, places and notes (sentences, remarks, one-word statuses)

inline constexpr List UKRAINIAN_PEOPLE = {
    "Шевченко Тарас Григорович", "Коваленко Олена Іванівна", "Бондаренко Ігор", "Ткачук Наталія Петрівна",
    "Мельник Юрій Олексійович", "Кравчук Ірина", "Олійник Євген Васильович", "Гнатюк Марія Степанівна",
    "Поліщук Андрій", "Лисенко Оксана Миколаївна", "Ґудзь Богдан", "Савчук Галина Йосипівна",
    "Руденко Віталій", "Дем'яненко Ольга", "ТОВ «Їжак і партнери»", "ПП «Ґрунтовні рішення»",
};
// place adds a blank and a number to about half of these, so they stop before the house number:
// "м. Київ, вул. Хрещатик 17". An entry ending in a region gets its number too.
inline constexpr List UKRAINIAN_PLACES = {
    "м. Київ, вул. Хрещатик", "м. Львів, пл. Ринок", "м. Харків, просп. Науки", "м. Одеса, вул. Дерибасівська",
    "м. Дніпро, вул. Січеславська", "м. Запоріжжя, бульв. Шевченка", "смт Ірпінь, вул. Соборна",
    "с. Підгірці, Львівська обл.", "м. Житомир, вул. Київська", "м. Івано-Франківськ, вул. Незалежності",
    "м. Чернігів, вул. Гетьмана Полуботка", "м. Тернопіль, вул. Живова", "Полтавська обл., Миргородський р-н",
};
// Sentences and statuses share a list, as the other languages have no kinds for them. Of the 17
// entries 6 are statuses, and "так" or "новий" is spelt with letters Russian also has, so a small
// table may show no Ukrainian letter at all.
inline constexpr List UKRAINIAN_NOTES = {
    "Договір укладено на один рік", "Оплату здійснено в повному обсязі", "Товар отримано на складі",
    "Потрібен ремонт даху та заміна вікон", "Довідку видано для пред'явлення за місцем вимоги",
    "Заявку прийнято, виконавця призначено", "Земельна ділянка межує з лісом", "Відомості про власника відсутні",
    "Ціну вказано без урахування податку", "Є заборгованість за опалення", "Учня переведено до іншої школи",
    "так", "ні", "сплачено", "новий", "закрито", "у роботі",
};

// The list must not be empty, since isRussian takes an empty one for Russian. Every entry has an
// accented letter, so a table of Czech people always has bytes in the upper half.
inline constexpr List CZECH_PEOPLE = {
    "Novák Jan", "Svobodová Marie", "Dvořák Petr", "Černá Jana", "Procházka Tomáš", "Kučerová Lucie",
    "Veselý Jiří", "Horáková Eva", "Němec Zdeněk", "Pokorná Kateřina", "Marek Luboš", "Růžičková Věra",
    "Šťastný Ondřej", "Žáková Božena", "Stavební družstvo Úsvit", "Pekárna U Čápa s.r.o.",
};
// "Liberec, Masarykova" is the one entry in plain ASCII. A tiny table may hold nothing else and
// then read as ASCII, which leaves it out of the recoding counts.
inline constexpr List CZECH_PLACES = {
    "Praha 1, Václavské náměstí", "Brno, Údolní", "Ostrava, Nádražní", "Plzeň, Americká třída",
    "Liberec, Masarykova", "Olomouc, Horní náměstí", "České Budějovice, Lannova", "Hradec Králové, Gočárova třída",
    "Ústí nad Labem, Mírové náměstí", "Pardubice, Třída Míru", "Zlín, Štefánikova", "Karlovy Vary, Zahradní",
};
// "ano", "ne", "zaplaceno" and the remark on the price are plain ASCII. The others have accents,
// so in longer tables both sorts stand side by side.
inline constexpr List CZECH_NOTES = {
    "Smlouva uzavřena na dobu jednoho roku", "Platba přijata v plné výši", "Zboží převzato na skladě",
    "Nutná oprava střechy a výměna oken", "Žádost přijata, řešitel přidělen", "Pozemek sousedí s lesem a potokem",
    "Údaje o vlastníkovi chybí", "Cena je uvedena bez DPH", "Čeká na schválení ředitelem",
    "ano", "ne", "zaplaceno", "nový", "uzavřeno", "v řešení",
};

// Five of the 15, such as "Nowak Anna", are plain ASCII. A one-value table of people is therefore
// ASCII about one time in three, before any frames or joined phrases are considered.
inline constexpr List POLISH_PEOPLE = {
    "Kowalski Jan", "Nowak Anna", "Wiśniewski Piotr", "Wójcik Małgorzata", "Kowalczyk Krzysztof",
    "Kamińska Agnieszka", "Lewandowski Tomasz", "Zieliński Paweł", "Szymańska Barbara", "Woźniak Łukasz",
    "Dąbrowski Michał", "Kozłowska Elżbieta", "Jankowski Grzegorz", "Mazur Żaneta", "Spółdzielnia Mleczarska Łowicz",
};
// The street comes last so that place can add a number: "Kraków, ul. Floriańska 12". "Szczecin,
// al. Wojska Polskiego" has no accented letter.
inline constexpr List POLISH_PLACES = {
    "Warszawa, ul. Marszałkowska", "Kraków, ul. Floriańska", "Łódź, ul. Piotrkowska", "Wrocław, pl. Solny",
    "Poznań, ul. Święty Marcin", "Gdańsk, ul. Długa", "Szczecin, al. Wojska Polskiego", "Bydgoszcz, ul. Gdańska",
    "Lublin, Krakowskie Przedmieście", "Białystok, ul. Lipowa", "Częstochowa, al. Najświętszej Maryi Panny",
    "Zielona Góra, ul. Żeromskiego",
};
// Several entries, among them "tak", "nie" and "nowy", are ASCII. They also form the last column
// of Kind::Rows, after a person and a place.
inline constexpr List POLISH_NOTES = {
    "Umowa zawarta na okres jednego roku", "Płatność przyjęta w całości", "Towar odebrany w magazynie",
    "Wymagany remont dachu i wymiana okien", "Zgłoszenie przyjęte, wykonawca wyznaczony", "Działka graniczy z lasem",
    "Brak danych o właścicielu", "Cena nie zawiera podatku VAT", "Uczeń przeniesiony do innej szkoły",
    "tak", "nie", "zapłacono", "nowy", "zamknięte", "w realizacji",
};

// Both German sources draw from this list, one encoding it in CP850 and one in CP1252. The quotes
// „ “ exist in CP1252 but not in CP850, where fitted looks for an ASCII form.
inline constexpr List GERMAN_PEOPLE = {
    "Müller Hans", "Schmidt Jürgen", "Schneider Käthe", "Fischer Günter", "Weber Brigitte", "Meyer Jörg",
    "Wagner Ursula", "Becker Björn", "Schäfer Heinz", "Koch Dörte", "Bauer Sören", "Köhler Renate",
    "Groß Matthias", "Weiß Bärbel", "Firma „Müller & Söhne“ GmbH", "Bäckerei Größl KG",
};
// Every entry has an umlaut or ß. In a table of capitals ß stays as it is, because towupper maps
// one character to one character: "HAUPTSTRAßE".
inline constexpr List GERMAN_PLACES = {
    "Hauptstraße, 10115 Berlin", "Königsallee, Düsseldorf", "Schloßstraße, Dresden", "Marktplatz, Nürnberg",
    "Bahnhofstraße, München", "Friedrichstraße, Köln", "Am Mühlbach, Würzburg", "Lindenweg, Lübeck",
    "Gartenstraße, Göttingen", "Hafenstraße, Bremen", "Bergstraße, Tübingen", "Rosenhöhe, Saarbrücken",
};
// Spellings with ß such as "muß" and "Erdgeschoß" add upper-half bytes where "ss" would add none.
// "ja", "nein" and "bezahlt" are ASCII.
inline constexpr List GERMAN_NOTES = {
    "Vertrag für ein Jahr abgeschlossen", "Zahlung vollständig erhalten", "Ware im Lager übernommen",
    "Dach muß repariert werden", "Fenster im Erdgeschoß erneuern", "Antrag angenommen, Bearbeiter zugewiesen",
    "Grundstück grenzt an den Wald", "Angaben zum Eigentümer fehlen", "Preis ohne Mehrwertsteuer",
    "Schüler an eine andere Schule gewechselt", "Wohnfläche 54 m²", "ja", "nein", "bezahlt", "geöffnet",
    "geschlossen", "in Prüfung",
};

// Surnames come first with a comma, so commas occur inside values here. "Col·legi" holds the
// middle dot, a sign that is no letter but still lies in the upper half of CP850.
inline constexpr List CATALAN_PEOPLE = {
    "Puig i Ferrer, Jordi", "Vilaró Pons, Montserrat", "Garcia Soler, Núria", "Martí Roca, Joan",
    "Font Casals, Mercè", "Riera Bosch, Pere", "Sala Camps, Anna", "Serra Vidal, Josep", "Mas Oliver, Laia",
    "Torrent Guàrdia, Marc", "Pujol Comas, Agnès", "Farré Miró, Sergi", "Col·legi d'Enginyers",
};
// Some entries have an accent and some, like "Avinguda Diagonal", have none. A number may follow,
// as with the other places.
inline constexpr List CATALAN_PLACES = {
    "Carrer Gran de Gràcia, Barcelona", "Plaça de Catalunya", "Passeig de Gràcia", "Carrer Major, Lleida",
    "Rambla Nova, Tarragona", "Carrer de la Força, Girona", "Avinguda Diagonal", "Carrer de Sant Pere, Vic",
    "Plaça del Mercadal, Reus", "Carrer d'Avinyó", "Camí de l'Ermita, Olot", "Carrer de la Creu, Manresa",
};
// "Sol·licitud" brings in the middle dot again. The short answers "no", "pagat", "nou" and
// "tancat" are ASCII, while "sí" and "en tràmit" are not.
inline constexpr List CATALAN_NOTES = {
    "Contracte signat per un any", "Pagament rebut íntegrament", "Mercaderia rebuda al magatzem",
    "Cal reparar la teulada i canviar les finestres", "Sol·licitud acceptada, tècnic assignat",
    "La finca limita amb el bosc", "No hi ha dades del propietari", "Preu sense IVA",
    "L'alumne s'ha traslladat a una altra escola", "sí", "no", "pagat", "nou", "tancat", "en tràmit",
};

inline constexpr List FRENCH_PEOPLE = {
    "Dupont Jean-François", "Lefèvre Hélène", "Moreau Cécile", "Girard Benoît", "Rousseau Aurélie",
    "Fontaine Jérôme", "Chevalier Gaëlle", "Bérenger Loïc", "Mercier Françoise", "Lemaître Noël",
    "Faure Anaïs", "Leclerc Thérèse", "« Société générale des eaux »", "Crêperie « Chez Zoé »",
};
// Apostrophes are the ASCII sign, while accents fall in the upper half of CP1252. "boulevard
// Saint-Michel" has none of them.
inline constexpr List FRENCH_PLACES = {
    "rue de la Paix, Paris", "place Bellecour, Lyon", "boulevard Saint-Michel", "avenue Jean-Jaurès, Toulouse",
    "rue du Général-de-Gaulle, Besançon", "quai des Célestins, Lyon", "rue de l'Église, Orléans",
    "chemin des Écoliers, Nîmes", "allée des Châtaigniers, Sète", "rue Pasteur, Saint-Étienne",
    "place du Marché, Bourg-en-Bresse", "route de Genève, Annecy",
};
// "Cœur" and "œuvre" use œ, which CP1252 has and ISO-8859-1 lacks, so this entry tells the two
// pages apart. "oui", "non" and "en cours" are ASCII.
inline constexpr List FRENCH_NOTES = {
    "Contrat conclu pour une durée d'un an", "Paiement reçu en totalité", "Marchandise réceptionnée à l'entrepôt",
    "Réparation de la toiture nécessaire", "Demande acceptée, technicien désigné", "Le terrain est contigu à la forêt",
    "Données du propriétaire manquantes", "Prix hors taxes, TVA à 19,6 %", "Élève transféré dans un autre établissement",
    "Cœur de ville, œuvre classée", "oui", "non", "payé", "fermé", "en cours", "reçu",
};

// All entries are ASCII. A table of them gets upper-half bytes only when it is drawn with frames,
// which the English language allows.
inline constexpr List ENGLISH_PEOPLE = {
    "Smith John", "Johnson Mary", "Williams Robert", "Brown Patricia", "Jones Michael", "Miller Linda",
    "Davis William", "Wilson Elizabeth", "Taylor David", "Anderson Susan", "Thomas Richard", "O'Brien Karen",
    "Acme Tools Ltd", "Northern Rail plc",
};
// ASCII throughout, with or without the number place adds, so a table of English places can't be
// changed by recoding.
inline constexpr List ENGLISH_PLACES = {
    "High Street, London", "Baker Street", "Church Road, Leeds", "Station Road, York", "Mill Lane, Oxford",
    "Queen's Road, Bristol", "King Street, Manchester", "Park Avenue, Glasgow", "The Green, Cambridge",
    "Victoria Road, Cardiff", "Elm Grove, Bath", "North Parade, Brighton",
};
// The few upper-half bytes of English text come from here: ½, £, ° and é, all present in CP437.
// Most entries are ASCII, so such a byte is rare in a table.
inline constexpr List ENGLISH_NOTES = {
    "Contract signed for one year", "Payment received in full", "Goods received at the warehouse",
    "Roof repair required", "Request accepted, engineer assigned", "Plot borders the forest",
    "Owner details missing", "Price excludes VAT at 17½%", "Paid £12.50 in cash", "Temperature 25°C at noon",
    "Café licence renewed", "yes", "no", "paid", "closed", "pending",
};

}  // namespace sample_phrases
