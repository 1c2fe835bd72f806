// Stand-in until the classifier lands.
#pragma once
#include <cstddef>
#include "QuorvexSub.h"
struct TextEvidence { std::size_t high = 0; };
void addText(TextEvidence& evidence, const char* bytes, std::size_t length);
TextReading readingOf(const TextEvidence& evidence, unsigned char languageDriver);
