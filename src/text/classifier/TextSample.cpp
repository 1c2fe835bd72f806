/*
 * Takes values one at a time and adds their byte statistics to a TextSample that the caller keeps
 * across calls. A single pass looks at each byte with its neighbours for word edges, repeats,
 * pairs and runs, and feeds the same bytes to a UTF-8 reader that lives for one value. Mixed Latin
 * words are settled at their last byte, by a second walk over the word.
 */
#include "text/classifier/TextSample.h"

namespace {

// Follows UTF-8 through a value, one byte at a time.
struct Utf8Reader {
    TextSample& sample;
    int needed = 0;  // continuation bytes still to come
    int length = 0;  // of the sequence in hand
    char32_t character = 0;

    // An open sequence counts once here, however many of its bytes were read, whereas utf8Broken
    // counts bytes.
    void cutShort()
    {
        if (needed > 0)
            ++sample.utf8Cut;
        needed = 0;
    }

    void read(unsigned char byte)
    {
        if (needed > 0) {
            if ((byte & 0xC0) == 0x80) {
                character = character << 6 | (byte & 0x3F);
                if (--needed == 0)
                    finish();
                return;
            }
            if (byte == ' ')
                cutShort();
            else {
                // Only the bytes already taken are broken: E2 82 followed by a letter adds 3 - 1 =
                // 2. The present byte is then read afresh below, as it may lead a sequence itself.
                sample.utf8Broken += static_cast<std::uint64_t>(length - needed);
                needed = 0;
            }
        }
        if (byte < 0x80)
            return;
        // C0 and C1 could only lead overlong forms, F5 and up only characters past 10FFFF; these
        // and stray continuation bytes are broken.
        if (byte >= 0xC2 && byte <= 0xDF)
            start(1, byte & 0x1F);
        else if (byte >= 0xE0 && byte <= 0xEF)
            start(2, byte & 0x0F);
        else if (byte >= 0xF0 && byte <= 0xF4)
            start(3, byte & 0x07);
        else
            ++sample.utf8Broken;
    }

    void start(int more, char32_t bits)
    {
        needed = more;
        length = more + 1;
        character = bits;
    }

    void finish()
    {
        // Indexed by sequence length, to catch overlong forms: E0 80 80 decodes to 0, below 0x800,
        // so its three bytes are broken.
        static constexpr char32_t SHORTEST[] = {0, 0, 0x80, 0x800, 0x10000};
        if (character < SHORTEST[length] || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
            sample.utf8Broken += static_cast<std::uint64_t>(length);
        else if (!likelyCharacter(character))
            ++sample.utf8Unlikely;
        else
            ++sample.utf8Sequences;
    }
};

}  // namespace

// Characters that text in UTF-8 holds: the scripts and signs of living languages. A sequence
// that decodes to anything else is more likely bytes of another page that happen to form one.
bool likelyCharacter(char32_t c)
{
    return (c >= 0xA0 && c <= 0x2AF) || (c >= 0x370 && c <= 0x52F) || (c >= 0x590 && c <= 0x6FF)
           || (c >= 0xE00 && c <= 0xE7F) || (c >= 0x1E00 && c <= 0x1EFF) || (c >= 0x2000 && c <= 0x206F)
           || (c >= 0x20A0 && c <= 0x20CF) || (c >= 0x2100 && c <= 0x27BF) || (c >= 0x3000 && c <= 0x30FF)
           || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF)
           || (c >= 0xFF00 && c <= 0xFFEF) || c == 0xFEFF || (c >= 0x1F300 && c <= 0x1FAFF)
           || (c >= 0x20000 && c <= 0x2FFFF);
}

void sampleText(TextSample& sample, const unsigned char* bytes, std::size_t length)
{
    if (sample.pairs.empty())
        sample.pairs.assign(128 * 128, 0);
    sample.bytes += length;
    Utf8Reader utf8{sample};
    std::size_t wordStart = 0;
    bool wordHigh = false;
    bool wordLatin = false;
    unsigned char before = ' ';
    std::size_t run = 0;  // upper-half bytes before this one in the run
    for (std::size_t at = 0; at < length; ++at) {
        const unsigned char byte = bytes[at];
        // Past either end of the value a blank is assumed, so its first and last bytes can start
        // and end words.
        const unsigned char after = at + 1 < length ? bytes[at + 1] : ' ';
        if (byte >= 0x80) {
            ++sample.high;
            ++sample.byCode[byte - 0x80];
            if (!inWord(before))
                ++sample.starting[byte - 0x80];
            if (!inWord(after))
                ++sample.ending[byte - 0x80];
            // Five equal bytes in a row give one third and two fourths.
            if (before == byte && at >= 2 && bytes[at - 2] == byte)
                ++(at >= 3 && bytes[at - 3] == byte ? sample.fourths : sample.thirds)[byte - 0x80];
            if (otherDosLetterAt(bytes, length, at))
                ++sample.dosSignsInWords[byte - 0xF8];
            if (before >= 0x80) {
                const std::size_t pair = TextSample::pairIndex(before, byte);
                // The index is noted on the first count only, so pairsSeen holds no duplicates.
                if (sample.pairs[pair]++ == 0)
                    sample.pairsSeen.push_back(static_cast<std::uint16_t>(pair));
            }
            wordHigh = true;
            if (after < 0x80) {
                ++sample.highRuns;
                // run leaves out the present byte, so an even value means an odd length: a run of
                // three ends with run at 2.
                sample.oddRuns += run % 2 == 0 ? 1 : 0;
                run = 0;
            } else {
                ++run;
            }
        } else if (isLatin(byte)) {
            ++sample.latinLetters;
            wordLatin = wordLatin || !looksCyrillic(byte);
        }
        // ASCII matters to the reader only when it interrupts an open sequence.
        if (byte >= 0x80 || utf8.needed > 0)
            utf8.read(byte);
        if (!inWord(before))
            wordStart = at;
        if (inWord(byte) && !inWord(after)) {
            if (wordHigh && wordLatin) {
                // The Latin letter may come after the upper-half bytes, so they can be counted
                // only once the whole word is known.
                for (std::size_t in = wordStart; in <= at; ++in) {
                    if (bytes[in] >= 0x80) {
                        ++sample.inLatinWords[bytes[in] - 0x80];
                        ++sample.highInLatinWords;
                    }
                }
            }
            wordHigh = wordLatin = false;
        }
        before = byte;
    }
    // A sequence still open at the value's end counts as cut, not broken.
    utf8.cutShort();
}
