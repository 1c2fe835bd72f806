// What the close look at a sample of a table's text makes of it: UTF-8, words of Latin letters,
// and the Cyrillic page that reads it as Russian (PageReading.h), or none.
#pragma once

#include "text/classifier/TextClassifier.h"

// The sample's reading, and whether the counts of the whole table may yet find it mixed: not for
// UTF-8 and not where Latin words or another language's letters decided it.
struct SampleReading {
    Reading reading;
    bool mayBeMixed = false;
    bool mixedWords = false;   // read best as KOI8-R or ISO-8859-5, better still word by word as
                               // CP866 or CP1251
    bool wordsMayMix = false;  // read as Russian in CP866 or CP1251, as either, or as Russian with
                               // another language's letters: words of both pages make it mixed
};

SampleReading sampleReading(const TextSample& sample);
