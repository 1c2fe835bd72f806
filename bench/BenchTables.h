// The tables the recoding's benchmarks write: records of Russian names, addresses and notes in
// CP866 with a numeric, a date and a logical field, in one big table or many small ones.
#pragma once

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFiles.h"

namespace bench {

struct Field {
    const char* name;
    char type;
    int width;
};
constexpr Field FIELDS[] = {{"NAME", 'C', 40},   {"ADDRESS", 'C', 80}, {"NOTE", 'C', 30},
                            {"AMOUNT", 'N', 10}, {"SINCE", 'D', 8},    {"ACTIVE", 'L', 1}};

// Russian words in code page 866.
inline const char* const WORDS[] = {"\x8F\xA5\xE2\xE0\xAE\xA2",
                                    "\x88\xA2\xA0\xAD\xAE\xA2",
                                    "\x8C\xAE\xE1\xAA\xA2\xA0",
                                    "\xE3\xAB\xA8\xE6\xA0",
                                    "\xA4\xAE\xAC",
                                    "\x91\xA8\xA4\xAE\xE0\xAE\xA2",
                                    "\xAA\xA2\xA0\xE0\xE2\xA8\xE0\xA0",
                                    "\x8D\xAE\xA2\xAE\xE1\xA8\xA1\xA8\xE0\xE1\xAA"};
constexpr int WORD_COUNT = sizeof WORDS / sizeof WORDS[0];

inline void putField(std::string& record, std::string text, int width)
{
    text.resize(static_cast<std::size_t>(width), ' ');
    record += text;
}

inline std::string words(int seed, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ' ';
        text += WORDS[(seed + i * 3) % WORD_COUNT];
    }
    return text;
}

inline std::string header(int recordLength, int records)
{
    const int fields = sizeof FIELDS / sizeof FIELDS[0];
    const int headerLength = 32 + 32 * fields + 1;
    std::string bytes(32, '\0');
    bytes[0] = 0x03;
    bytes[1] = 123;
    bytes[2] = 4;
    bytes[3] = 5;
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>((records >> (8 * i)) & 0xFF);
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    bytes[10] = static_cast<char>(recordLength & 0xFF);
    bytes[11] = static_cast<char>(recordLength >> 8);
    bytes[29] = 0x65;
    for (const Field& field : FIELDS) {
        std::string descriptor(32, '\0');
        std::memcpy(descriptor.data(), field.name, std::strlen(field.name));
        descriptor[11] = field.type;
        descriptor[16] = static_cast<char>(field.width);
        bytes += descriptor;
    }
    return bytes + '\r';
}

inline void appendRecord(std::string& chunk, int r)
{
    chunk += r % 50 == 0 ? '*' : ' ';
    putField(chunk, words(r, 3), 40);
    putField(chunk, "  " + std::to_string(r % 997) + ", " + words(r + 1, 6), 80);
    putField(chunk, words(r + 2, 2), 30);
    const std::string amount = std::to_string(r);
    putField(chunk, std::string(10 - amount.size(), ' ') + amount, 10);
    putField(chunk, "20230405", 8);
    putField(chunk, r % 2 ? "T" : "F", 1);
}

inline int recordLengthOfFields()
{
    int recordLength = 1;
    for (const Field& field : FIELDS)
        recordLength += field.width;
    return recordLength;
}

constexpr int SMALL_RECORDS = 290;  // about 50 KB a table

// `count` tables of about 50 KB under `tree`, in `folders` folders f0, f1, ... (table i in folder
// i % folders); their paths, in that order.
inline std::vector<std::string> writeSmallTables(const std::string& tree, int count, int folders)
{
    std::vector<std::string> paths;
    const int recordLength = recordLengthOfFields();
    for (int i = 0; i < count; ++i) {
        const std::string sub = tree + "/f" + std::to_string(i % folders);
        std::filesystem::create_directories(sub);
        paths.push_back(sub + "/t" + std::to_string(i) + ".dbf");
        std::string bytes = header(recordLength, SMALL_RECORDS);
        for (int r = 0; r < SMALL_RECORDS; ++r)
            appendRecord(bytes, r + i);
        bytes += '\x1A';
        std::FILE* file = std::fopen(paths.back().c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()
            || std::fclose(file) != 0)
            fail(paths.back());
    }
    return paths;
}

}  // namespace bench
