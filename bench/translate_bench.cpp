// Speed of each form of the byte translation, run by hand:
//
//   translate_bench
//
// Translates 2 MiB in place (the size of the recoding's window), in one call and in calls of 40
// bytes (a text field at a time), and prints each form's throughput in GB/s, the best of 25
// runs: Russian text both ways (words, blanks, digits and punctuation, now and then a Yo), and
// random bytes through a code page and through a random table.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "text/translation/ByteTranslation.h"
#include "text/CodePageTables.h"

namespace {

constexpr std::size_t BYTES = std::size_t{2} << 20;
constexpr std::size_t FIELD = 40;
constexpr int RUNS = 25;

using Clock = std::chrono::steady_clock;

// Russian text in code page 1251.
std::string russianText(std::mt19937& random)
{
    std::string text;
    while (text.size() < BYTES) {
        const unsigned kind = random() % 100;
        if (kind < 4) {
            text += "12.05.1998, ";
        } else {
            const std::size_t letters = 2 + random() % 9;
            for (std::size_t i = 0; i < letters; ++i)
                text += static_cast<char>(random() % 150 == 0 ? '\xB8' : 0xC0 + random() % 64);
            text += kind < 10 ? ", " : " ";
        }
    }
    text.resize(BYTES);
    return text;
}

std::string randomBytes(std::mt19937& random)
{
    std::string bytes(BYTES, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// The best of RUNS: GB/s of translating the source in place in pieces of `piece` bytes.
double throughput(const ByteTranslationForm& form, const ByteTable& table, const std::string& source, std::size_t piece)
{
    std::string bytes;
    double best = 0;
    for (int run = 0; run < RUNS; ++run) {
        bytes = source;
        const Clock::time_point start = Clock::now();
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            form.translate(table, bytes.data() + at, std::min(piece, bytes.size() - at));
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        best = std::max(best, static_cast<double>(bytes.size()) / seconds / 1e9);
    }
    return best;
}

}  // namespace

int main()
{
    std::mt19937 random(1);
    const std::string text1251 = russianText(random);
    std::string text866 = text1251;
    translateBytes(codepages::ANSI_TO_OEM, text866.data(), text866.size());
    const std::string noise = randomBytes(random);
    ByteTable randomTable;
    for (unsigned char& entry : randomTable)
        entry = static_cast<unsigned char>(random());

    const struct {
        const char* what;
        const ByteTable& table;
        const std::string& source;
        std::size_t piece;
    } cases[] = {
        {"text 1251>866", codepages::ANSI_TO_OEM, text1251, BYTES},
        {"text 866>1251", codepages::OEM_TO_ANSI, text866, BYTES},
        {"text 866>1251, 40-byte calls", codepages::OEM_TO_ANSI, text866, FIELD},
        {"random 1251>866", codepages::ANSI_TO_OEM, noise, BYTES},
        {"random 866>1251", codepages::OEM_TO_ANSI, noise, BYTES},
        {"random, random table", randomTable, noise, BYTES},
    };
    std::printf("GB/s, best of %d runs over %zu MiB in place\n%-30s", RUNS, BYTES >> 20, "");
    for (const ByteTranslationForm& form : byteTranslationForms())
        std::printf("%10s", form.name);
    std::printf("\n");
    for (const auto& c : cases) {
        std::printf("%-30s", c.what);
        for (const ByteTranslationForm& form : byteTranslationForms())
            std::printf("%10.2f", throughput(form, c.table, c.source, c.piece));
        std::printf("\n");
    }
    std::printf("translateBytes uses %s\n", byteTranslationForms().back().name);
}
