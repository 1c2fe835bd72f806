/*
 * Counts the bytes from 0x80 up across the values added; a single one turns the reading from
 * AsciiOnly to Undecided.
 */
#include "TextClassifier.h"
void addText(TextEvidence& evidence, const char* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        evidence.high += static_cast<unsigned char>(bytes[i]) >= 0x80;
}
TextReading readingOf(const TextEvidence& evidence, unsigned char)
{
    return evidence.high == 0 ? TextReading::AsciiOnly : TextReading::Undecided;
}
