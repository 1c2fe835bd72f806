#include <cstdio>
#include <string>

#include "CheckReport.h"
#include "CodePageMark.h"
#include "JobSettings.h"
#include "QuorvexSub.h"
#include "StandardOutput.h"
#include "Text.h"

namespace {

// The words for a reading and for a header's code-page mark.
const char* readingName(TextReading reading)
{
    switch (reading) {
    case TextReading::AsciiOnly: return "только ASCII";
    case TextReading::Cp866: return "CP866";
    case TextReading::Cp1251: return "CP1251";
    case TextReading::Undecided: break;
    }
    return "не определено";
}

std::string markName(unsigned char mark)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", mark);
    if (mark == 0)
        return std::string(hex) + " (нет)";
    const TextReading marked = markedPage(mark);
    if (marked == TextReading::Undecided)
        return std::string(hex) + " (другая кодировка)";
    return std::string(hex) + " (" + readingName(marked) + ")";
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
            line += std::string("текст ") + readingName(recodeDetails.reading) + ", метка "
                    + markName(recodeDetails.languageDriver);
            if (recodeDetails.memoMissing)
                line += ", мемо-файл не найден";
        } else {
            line += (result == Damaged ? "ПОВРЕЖДЕНА: " : "не прочитана: ") + recodeDetails.problem;
            status = 1;
        }
        writeStandardOutput(line + "\n");
    }
    return status;
}
