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
    case NamedPage::None: return "ничего не называет";
    case NamedPage::Generic: return "кодировка системы";
    case NamedPage::Cp866: return "CP866";
    case NamedPage::Cp1251: return "CP1251";
    case NamedPage::Utf8: return "UTF-8";
    case NamedPage::Other: return "другая кодировка";
    }
    return "";
}

// The .cpg file's text as it stands, without its line end.
std::string codePageFileText(const std::string& text)
{
    std::string shown = text;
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
        const int result = CHECKTABLE(path);
        std::string line = shownName(path) + ": ";
        if (result == Recoded) {
            line += "текст " + readingName(recodeDetails.reading) + ", метка " + markName(recodeDetails.languageDriver);
            if (const std::optional<CodePageText>& codePage = recodeDetails.codePageFile)
                line += ", файл кодировки " + shownName(codePage->path) + " \"" + shownName(codePageFileText(codePage->text))
                        + "\" (" + namedPageName(pageOfCodePageText(codePage->text)) + ")";
            if (recodeDetails.memoMissing)
                line += ", мемо-файл не найден";
            for (const std::string& index : recodeDetails.indexFiles)
                line += ", индекс " + shownName(index) + " после перекодировки нужно перестроить";
            if (recodeDetails.structuralIndexMissing)
                line += ", в заголовке отмечен структурный индекс, его файла нет";
        } else {
            line += (result == Damaged ? "ПОВРЕЖДЕНА: " : "не прочитана: ") + recodeDetails.problem;
            status = 1;
        }
        writeStandardOutput(line + "\n");
    }
    return status;
}
