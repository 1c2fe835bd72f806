#include "recode/RecodeDecision.h"

namespace {

// An absent or generic mark is no evidence, so it never counts as naming another page.
bool namesAnotherPage(NamedPage named, NamedPage source)
{
    return named != NamedPage::None && named != NamedPage::Generic && named != source;
}

const char* pageName(TextReading page)
{
    switch (page) {
    case TextReading::AsciiOnly:
        return "только ASCII";
    case TextReading::Cp866:
        return "CP866";
    case TextReading::Cp1251:
        return "CP1251";
    case TextReading::Utf8:
        return "UTF-8";
    case TextReading::Koi8r:
        return "KOI8-R";
    case TextReading::Iso88595:
        return "ISO-8859-5";
    case TextReading::OtherPage:
        return "другая кодировка";
    case TextReading::Mixed:
        return "CP866 и CP1251 вперемешку";
    case TextReading::Undecided:
        break;
    }
    return "не определено";
}

}  // namespace

std::string readingName(const Reading& reading)
{
    std::string name = pageName(reading.page);
    if (reading.page == TextReading::OtherPage && !reading.otherPage.empty())
        name += " (похоже на " + reading.otherPage + ")";
    // The leaning is added only when exactly one page is possible; with both or neither the name
    // stays plain "не определено".
    if (reading.page == TextReading::Undecided && reading.could866 != reading.could1251)
        name += reading.could866 ? ", скорее CP866" : ", скорее CP1251";
    return name;
}

std::string lostLettersReason(const std::string& lost, bool dosToWindows)
{
    return dosToWindows ? "буквы другой кодировки DOS (CP1125 или CP855), которые CP866 читает как знаки: "
                              + otherDosLetters(lost)
                        : "буквы, которых нет в кодировке DOS: " + cp1251Letters(lost);
}

std::string alreadyInTargetReason(bool dosToWindows)
{
    return dosToWindows ? "текст уже в кодировке Windows" : "текст уже в кодировке DOS";
}

RecodeDecision decideMixed(std::uint64_t inSource, std::uint64_t unclear, const std::string& lostLetters,
                           bool dosToWindows)
{
    RecodeDecision decision;
    if (unclear > 0) {
        decision.reason = "значения в двух кодировках, " + std::to_string(unclear) + " из них не различить";
    } else if (!lostLetters.empty()) {
        decision.reason = lostLettersReason(lostLetters, dosToWindows);
    } else if (inSource == 0) {
        decision.alreadyInTarget = true;
        decision.reason = alreadyInTargetReason(dosToWindows);
    } else {
        decision.recode = decision.valueByValue = true;
    }
    return decision;
}

RecodeDecision decideRecoding(const Reading& reading, const TableMarks& marks, bool dosToWindows)
{
    const TextReading source = dosToWindows ? TextReading::Cp866 : TextReading::Cp1251;
    const TextReading target = dosToWindows ? TextReading::Cp1251 : TextReading::Cp866;
    const NamedPage sourceMark = dosToWindows ? NamedPage::Cp866 : NamedPage::Cp1251;
    // A .cpg that names the source page outweighs the header's mark: it is written on purpose,
    // the header's byte often by a tool that never looked at the text.
    const bool marksAgainst = marks.codePageFile == sourceMark
                                  ? false
                                  : namesAnotherPage(marks.codePageFile, sourceMark)
                                        || namesAnotherPage(pageOfMark(marks.languageDriver), sourceMark);
    // Short text of capitals in KOI8-R reads as CP1251's small letters: to DOS, text that could
    // be either is no text to recode.
    const bool couldBeSource = dosToWindows ? reading.could866
                                            : reading.could1251 && !(reading.couldKoi8r && !reading.could866);

    RecodeDecision decision;
    // Each value is read on its own, and its letters are weighed with it.
    if (reading.page == TextReading::Mixed) {
        decision.recode = decision.valueByValue = true;
        return decision;
    }
    // Frames and lines of CP866 are DOS text, however short.
    if (!dosToWindows && reading.dosFrames) {
        decision.alreadyInTarget = true;
        decision.reason = alreadyInTargetReason(dosToWindows);
        return decision;
    }
    // ASCII text is no page's: what the recoding changes there is NUL tails, made blanks.
    const bool recodes = reading.page == TextReading::AsciiOnly
                         || (reading.page == source && (reading.clear || !marksAgainst))
                         || (reading.page == TextReading::Undecided && couldBeSource && !marksAgainst);
    // Letters the recoding would turn into signs, named: in Russian text of the source page, or
    // where another language's letters stand among Russian ones.
    const std::string& lost = dosToWindows ? reading.signsInDosWords : reading.lettersWithoutDos;
    if (!lost.empty() && (recodes || reading.otherCyrillic)) {
        decision.reason = lostLettersReason(lost, dosToWindows);
        return decision;
    }
    if (recodes) {
        decision.recode = true;
        return decision;
    }
    if (reading.page == target) {
        decision.alreadyInTarget = true;
        decision.reason = alreadyInTargetReason(dosToWindows);
    } else if (reading.page == source || (reading.page == TextReading::Undecided && couldBeSource)) {
        decision.reason = "текста мало, чтобы уверенно определить кодировку, а метка кодировки таблицы называет другую";
    } else if (reading.page == TextReading::Undecided && reading.could1251 && reading.couldKoi8r) {
        decision.reason = "текста мало, чтобы отличить CP1251 от KOI8-R";
    } else if (reading.page == TextReading::Undecided) {
        decision.reason = std::string("текст не читается как русский в ") + pageName(source);
    } else if (reading.page == TextReading::Utf8) {
        decision.reason = "текст в UTF-8";
    } else if (reading.page == TextReading::Mixed) {
        decision.reason = "текст в двух кодировках сразу (CP866 и CP1251)";
    } else if (reading.page == TextReading::OtherPage) {
        decision.reason = "текст в другой кодировке";
        if (!reading.otherPage.empty())
            decision.reason += " (похоже на " + reading.otherPage + ")";
    } else {
        decision.reason = std::string("текст в кодировке ") + pageName(reading.page);
    }
    return decision;
}
