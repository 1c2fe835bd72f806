#!/usr/bin/env python3
"""Writes src/text/classifier/TextFacts.h: how Russian letters follow each other, and what the upper half of each
code page the classifier reads holds.

The letter counts come from Russian text: by default every Russian message catalogue of the
system (/usr/share/locale/ru/LC_MESSAGES/*.mo), or the UTF-8 text files given.

Usage: tools/make_text_facts.py [TEXT...] > src/text/classifier/TextFacts.h
"""
import glob
import gettext
import math
import re
import sys
import unicodedata

LETTERS = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
EDGE = len(LETTERS)  # the word's start (as the one before) or its end (as the one after)

# The Cyrillic pages read as Russian, and the pages of other languages that a table may hold.
CYRILLIC_PAGES = [("CP866", "cp866"), ("CP1251", "cp1251"), ("KOI8_R", "koi8_r"), ("ISO_8859_5", "iso8859_5")]
LATIN_PAGES = [("CP1252", "cp1252"), ("CP850", "cp850"), ("CP437", "cp437"), ("CP852", "cp852"),
               ("CP1250", "cp1250"), ("CP1257", "cp1257"), ("CP1254", "cp1254")]


def corpus(paths):
    if paths:
        for path in paths:
            with open(path, encoding="utf-8") as text:
                yield text.read()
        return
    for path in sorted(glob.glob("/usr/share/locale/ru/LC_MESSAGES/*.mo")):
        with open(path, "rb") as catalogue:
            try:
                translations = gettext.GNUTranslations(catalogue)
            except OSError:
                continue
        for text in translations._catalog.values():
            if isinstance(text, str):
                yield text


def counts(texts):
    single = [0] * len(LETTERS)
    pairs = [[0] * (EDGE + 1) for _ in range(EDGE + 1)]
    for text in texts:
        for word in re.findall(r"[^\W\d_]+", text.lower()):
            if any(LETTERS.find(c) < 0 for c in word):
                continue  # a word of other letters
            letters = [EDGE] + [LETTERS.index(c) for c in word] + [EDGE]
            for before, after in zip(letters, letters[1:]):
                pairs[before][after] += 1
            for letter in letters[1:-1]:
                single[letter] += 1
    return single, pairs


def floats(values):
    return ", ".join(f"{v:.3f}f" for v in values)


def upper_half(codec):
    """The characters of bytes 0x80 to 0xFF in the page, 0 where it has none."""
    characters = []
    for byte in range(0x80, 0x100):
        try:
            characters.append(ord(bytes([byte]).decode(codec)))
        except UnicodeDecodeError:
            characters.append(0)
    return characters


def page_text(name, codec):
    characters = upper_half(codec)
    rows = [", ".join(f"0x{c:04X}" for c in characters[i:i + 16]) for i in range(0, 128, 16)]
    return f"inline constexpr char16_t {name}[128] = {{\n    " + ",\n    ".join(rows) + ",\n};\n"


def letter_mask(codec):
    mask = 0
    for byte in range(0x80, 0x100):
        try:
            character = bytes([byte]).decode(codec)
        except UnicodeDecodeError:
            continue
        if unicodedata.category(character).startswith("L"):
            mask |= 1 << (byte - 0x80)
    return mask & (2**64 - 1), mask >> 64


# Much text writes ё as е; names and addresses in tables keep it more often.
YO_SHARE_OF_E = 1 / 15
# A pair's share is mixed with the share of the letter alone, so that pairs rare in the counted
# text (names, places) still read as Russian.
PAIR_WEIGHT = 0.97


def main():
    single, pairs = counts(corpus(sys.argv[1:]))
    yo, e = LETTERS.index("ё"), LETTERS.index("е")
    single[yo] = max(single[yo], round(single[e] * YO_SHARE_OF_E))
    total = sum(single)
    alone = [(n + 0.5) / (total + 0.5 * len(single)) for n in single]
    share = [math.log(p) for p in alone]
    word_end = sum(pairs[before][EDGE] for before in range(EDGE)) / total
    follower = []
    for before in range(EDGE + 1):
        row = pairs[before]
        row_total = sum(row)
        mixed = []
        for after in range(EDGE + 1):
            if before == EDGE:  # which letters start words is well known: no mixing
                mixed.append(math.log((row[after] + 0.5) / (row_total + 0.5 * len(row))))
                continue
            base = word_end if after == EDGE else alone[after] * (1 - word_end)
            pair = row[after] / row_total if row_total else base
            mixed.append(math.log(PAIR_WEIGHT * pair + (1 - PAIR_WEIGHT) * base))
        follower.append(mixed)
    out = [f"""// Facts for reading a table's text: how often each Russian letter stands in text and which
// letters follow which, counted in {total} letters of Russian text; and what the upper half of
// each code page holds.
// Written by tools/make_text_facts.py; do not edit by hand.
#pragma once

#include <cstdint>

namespace text_facts {{

// The Russian letters in this order (ё after е), and the index of a word's edge.
inline constexpr int RUSSIAN_LETTERS = {len(LETTERS)};
inline constexpr int WORD_EDGE = {EDGE};
inline constexpr char16_t RUSSIAN_SMALL[RUSSIAN_LETTERS] = {{{", ".join(f"0x{ord(c):04X}" for c in LETTERS)}}};

// The natural log of each letter's share of all letters.
inline constexpr float LETTER_LOG_SHARE[RUSSIAN_LETTERS] = {{{floats(share)}}};

// The natural log of the share of each letter (or the word's end) after a letter (or a word's
// start): FOLLOWER_LOG_SHARE[before][after].
inline constexpr float FOLLOWER_LOG_SHARE[WORD_EDGE + 1][WORD_EDGE + 1] = {{
"""]
    for row in follower:
        out.append(f"    {{{floats(row)}}},\n")
    out.append("};\n\n// The characters of bytes 0x80 to 0xFF (0 where the page has none).\n")
    for name, codec in CYRILLIC_PAGES:
        out.append(page_text(name, codec))
    out.append("\n// Pages of other languages: which bytes from 0x80 up are letters, one bit a byte.\n")
    out.append("struct LatinPage {\n    const char* name;\n    std::uint64_t letters[2];\n};\n")
    out.append("inline constexpr LatinPage LATIN_PAGES[] = {\n")
    for name, codec in LATIN_PAGES:
        low, high = letter_mask(codec)
        out.append(f'    {{"{name}", {{0x{low:016X}, 0x{high:016X}}}}},\n')
    out.append("};\n\n}  // namespace text_facts\n")
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
