/*
 * Builds one line of text per table from what checkTable() finds in it. reportReadings() takes its
 * tables from jobSettings, so the search must have filled the list before it runs; the helpers put
 * the .cpg file's text and the page it names into words. A table that cannot be read gets its
 * reason on the line and the loop goes on. Whether the lines got out is not looked at here: that
 * is left to the caller's flush.
 */
#include <string>

#include "CheckReport.h"
#include "dbf/CodePageMark.h"
#include "job/JobSettings.h"
#include "recode/QuorvexSub.h"
#include "recode/RecodeDecision.h"
#include "StandardOutput.h"
#include "text/Text.h"

namespace {

const char* namedPageName(NamedPage page)
{
    switch (page) {
    case NamedPage::None:
        return "ничего не называет";
    case NamedPage::Generic:
        return "кодировка системы";
    case NamedPage::Cp866:
        return "CP866";
    case NamedPage::Cp1251:
        return "CP1251";
    case NamedPage::Utf8:
        return "UTF-8";
    case NamedPage::Other:
        return "другая кодировка";
    }
    // Reached only by a value outside the cases. With no default in the switch, a compiler can
    // warn when a new NamedPage has no wording.
    return "";
}

// The .cpg file's text as it stands, without its line end.
std::string codePageFileText(const std::string& text)
{
    std::string shown = text;
    // "1251\r\n" becomes "1251"; line ends inside the text stay. The empty() test comes first
    // because back() needs at least one character.
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r'))
        shown.pop_back();
    return shown;
}

}  // namespace

int reportReadings()
{
    int status = 0;
    for (int i = 0; i < jobSettings.fileCount; ++i) {
        const std::string& path = jobSettings.fileList[i];
        const RecodeOutcome outcome = checkTable(path, RecodeContext{});
        const int result = outcome.result;
        const RecodeDetails& details = outcome.details;
        std::string line = shownName(path) + ": ";
        // Here Recoded means that the table could be read, not that it was changed.
        if (result == Recoded) {
            line += "текст " + readingName(details.reading);
            if (details.valueByValue)
                line += " (значений в CP866: " + std::to_string(details.valuesIn866)
                        + ", в CP1251: " + std::to_string(details.valuesIn1251)
                        + ", не различить: " + std::to_string(details.valuesUnclear) + ")";
            line += ", метка " + markName(details.languageDriver);
            if (const std::optional<CodePageText>& codePage = details.codePageFile)
                line += ", файл кодировки " + shownName(codePage->path) + " \""
                        + shownName(codePageFileText(codePage->text)) + "\" ("
                        + namedPageName(pageOfCodePageText(codePage->text)) + ")";
            if (details.memoMissing)
                line += ", мемо-файл не найден";
            for (const std::string& index : details.indexFiles)
                line += ", индекс " + shownName(index) + " после перекодировки нужно перестроить";
            if (details.structuralIndexMissing)
                line += ", в заголовке отмечен структурный индекс, его файла нет";
        } else {
            line += (result == Damaged ? "ПОВРЕЖДЕНА: " : "не прочитана: ") + details.problem;
            // Never set back to 0, so one unreadable table decides the status whatever follows it.
            status = 1;
        }
        writeStandardOutput(line + "\n");
    }
    return status;
}
