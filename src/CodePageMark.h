// The language driver id in header byte 29 of a table: the code page its text is marked with.
#pragma once

#include "TextClassifier.h"

constexpr unsigned char MARK_866_FOXPRO = 0x26;  // code page 866 as FoxPro names it
constexpr unsigned char MARK_866_DBASE = 0x65;   // and as dBASE does
constexpr unsigned char MARK_1251 = 0xC9;

// Cp866 or Cp1251 for their marks; Undecided for 0 (unmarked) and any other page's mark.
constexpr TextReading markedPage(unsigned char languageDriver)
{
    if (languageDriver == MARK_866_FOXPRO || languageDriver == MARK_866_DBASE)
        return TextReading::Cp866;
    return languageDriver == MARK_1251 ? TextReading::Cp1251 : TextReading::Undecided;
}
