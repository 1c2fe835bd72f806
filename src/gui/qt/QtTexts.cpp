/*
 * Answers Qt's requests for translations from a fixed table of Russian texts. Qt asks with a
 * context and an English source text; a row matching both gives the Russian, and anything else
 * gets a null string, which leaves the word to other translators. The table is constant and a
 * lookup changes nothing, so no order of calls matters beyond installing the translator before the
 * texts are needed.
 */
#include "gui/qt/QtTexts.h"

#include <cstring>

namespace platform::qt {
namespace {

// One row of the table. Context and source together are the key, so the same English word has a
// row for each context that uses it: "Open" stands under both QPlatformTheme and QFileDialog, and
// removing one row leaves the other at work.
struct Text {
    // The name under which Qt looks the text up, as a rule the class that shows it.
    const char* context;
    // Must equal Qt's literal byte for byte, including "&", line breaks, placeholders and the
    // closing space of "Show "; otherwise the row is never found and the word stays untranslated.
    const char* source;
    // UTF-8. A "%1" has to be kept, since Qt puts the file name in after the translation. "&"
    // marks the letter that works as the keyboard shortcut and may sit elsewhere than in the
    // English, as in "Вст&авить".
    const char* russian;
};

// Key names in shortcuts stay as the keys are labelled.
const Text TEXTS[] = {
    {"QPlatformTheme", "OK", "ОК"},
    {"QPlatformTheme", "&Yes", "&Да"},
    {"QPlatformTheme", "&No", "&Нет"},
    {"QPlatformTheme", "Cancel", "Отмена"},
    {"QPlatformTheme", "Open", "Открыть"},
    {"QPlatformTheme", "Save", "Сохранить"},
    {"QPlatformTheme", "Close", "Закрыть"},
    {"QPlatformTheme", "Apply", "Применить"},
    {"QPlatformTheme", "Help", "Справка"},

    {"QFileDialog", "Look in:", "Папка:"},
    {"QFileDialog", "File &name:", "&Имя файла:"},
    {"QFileDialog", "Files of type:", "Тип файлов:"},
    {"QFileDialog", "Directory:", "Папка:"},
    {"QFileDialog", "&Open", "&Открыть"},
    {"QFileDialog", "&Save", "&Сохранить"},
    {"QFileDialog", "&Choose", "&Выбрать"},
    {"QFileDialog", "Open", "Открыть"},
    {"QFileDialog", "Save As", "Сохранить как"},
    {"QFileDialog", "Find Directory", "Выбор папки"},
    {"QFileDialog", "All Files (*)", "Все файлы (*)"},
    {"QFileDialog", "Files", "Файлы"},
    {"QFileDialog", "Directories", "Папки"},
    {"QFileDialog", "Back", "Назад"},
    {"QFileDialog", "Forward", "Вперёд"},
    {"QFileDialog", "Parent Directory", "На уровень вверх"},
    {"QFileDialog", "Create New Folder", "Создать папку"},
    {"QFileDialog", "List View", "Список"},
    {"QFileDialog", "Detail View", "Таблица"},
    {"QFileDialog", "Go back", "Перейти назад"},
    {"QFileDialog", "Go forward", "Перейти вперёд"},
    {"QFileDialog", "Go to the parent directory", "Перейти в папку уровнем выше"},
    {"QFileDialog", "Create a New Folder", "Создать новую папку"},
    {"QFileDialog", "Change to list view mode", "Показать папку списком"},
    {"QFileDialog", "Change to detail view mode", "Показать папку таблицей"},
    {"QFileDialog", "List of places and bookmarks", "Места и закладки"},
    {"QFileDialog", "Sidebar", "Боковая панель"},
    {"QFileDialog", "Recent Places", "Недавние места"},
    {"QFileDialog", "&Rename", "&Переименовать"},
    {"QFileDialog", "&Delete", "&Удалить"},
    {"QFileDialog", "Show &hidden files", "Показывать &скрытые файлы"},
    {"QFileDialog", "&New Folder", "&Новая папка"},
    {"QFileDialog", "New Folder", "Новая папка"},
    {"QFileDialog", "Show ", "Показывать столбец: "},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "«%1» защищён от записи.\nВсё равно удалить?"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Удалить «%1»?"},
    {"QFileDialog", "Could not delete directory.", "Не удалось удалить папку."},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 уже существует.\nЗаменить?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nФайл не найден.\nПроверьте правильность имени файла."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nПапка не найдена.\nПроверьте правильность пути."},

    {"QFileSystemModel", "Name", "Имя"},
    {"QFileSystemModel", "Size", "Размер"},
    {"QFileSystemModel", "Type", "Тип"},
    {"QFileSystemModel", "Kind", "Тип"},
    {"QFileSystemModel", "Date Modified", "Изменён"},
    {"QFileSystemModel", "Computer", "Компьютер"},
    {"QFileSystemModel", "My Computer", "Компьютер"},
    {"QFileSystemModel", "Invalid filename", "Недопустимое имя"},
    {"QFileSystemModel",
     "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no punctuation marks.",
     "<b>Имя «%1» недопустимо.</b><p>Выберите другое имя: короче или без знаков препинания."},

    {"QAbstractFileIconProvider", "Drive", "Диск"},
    {"QAbstractFileIconProvider", "Folder", "Папка"},
    {"QAbstractFileIconProvider", "Directory", "Папка"},
    {"QAbstractFileIconProvider", "%1 File", "Файл %1"},
    {"QAbstractFileIconProvider", "File", "Файл"},
    {"QAbstractFileIconProvider", "Alias", "Ярлык"},
    {"QAbstractFileIconProvider", "Shortcut", "Ярлык"},
    {"QAbstractFileIconProvider", "Unknown", "Неизвестно"},

    {"QLineEdit", "&Undo", "&Отменить"},
    {"QLineEdit", "&Redo", "&Повторить"},
    {"QLineEdit", "Cu&t", "&Вырезать"},
    {"QLineEdit", "&Copy", "&Копировать"},
    {"QLineEdit", "&Paste", "Вст&авить"},
    {"QLineEdit", "Delete", "&Удалить"},
    {"QLineEdit", "Select All", "Выделить всё"},

    {"QScrollBar", "Scroll here", "Прокрутить сюда"},
    {"QScrollBar", "Left edge", "К левому краю"},
    {"QScrollBar", "Top", "В начало"},
    {"QScrollBar", "Right edge", "К правому краю"},
    {"QScrollBar", "Bottom", "В конец"},
    {"QScrollBar", "Page left", "На страницу влево"},
    {"QScrollBar", "Page up", "На страницу вверх"},
    {"QScrollBar", "Page right", "На страницу вправо"},
    {"QScrollBar", "Page down", "На страницу вниз"},
    {"QScrollBar", "Scroll left", "Влево"},
    {"QScrollBar", "Scroll up", "Вверх"},
    {"QScrollBar", "Scroll right", "Вправо"},
    {"QScrollBar", "Scroll down", "Вниз"},
};

}  // namespace

// The disambiguation and the plural number are ignored, so one source text has a single Russian
// form within its context.
QString QtTexts::translate(const char* context, const char* sourceText, const char*, int) const
{
    // strcmp must not be given a null pointer.
    if (context == nullptr || sourceText == nullptr)
        return {};
    // A plain search from the top: the first match wins, so a second row with the same key would
    // have no effect.
    for (const Text& text : TEXTS) {
        // "&No" under QPlatformTheme gives "&Нет", while "No" without the ampersand matches no
        // row.
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.source, sourceText) == 0)
            return QString::fromUtf8(text.russian);
    }
    // Null, not merely empty: Qt goes on to the next translator, and at last to the English text,
    // only for a null string. An empty one would count as a translation and leave the label blank.
    return {};
}

}  // namespace platform::qt
