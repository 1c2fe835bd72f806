#!/usr/bin/env python3
"""Writes src/text/CodePageTables.h from the per-byte conversion facts.

Usage: tools/make_code_pages.py tests/facts/charoem-1251-866.tsv > src/text/CodePageTables.h
"""
import sys


def read_tables(path):
    to_oem, to_ansi = [None] * 256, [None] * 256
    with open(path, encoding="ascii") as facts:
        for line in facts:
            fields = line.split()
            if not fields or fields[0].startswith("#") or fields[0] == "byte":
                continue
            byte, oem, ansi = (int(f, 16) for f in fields)
            to_oem[byte], to_ansi[byte] = oem, ansi
    if None in to_oem or None in to_ansi:
        sys.exit(f"{path}: not all 256 bytes are listed")
    return to_oem, to_ansi


def table_text(name, values):
    rows = []
    for start in range(0, 256, 16):
        rows.append("    " + ", ".join(f"0x{v:02X}" for v in values[start:start + 16]) + ",")
    return f"constexpr unsigned char {name}[256] = {{\n" + "\n".join(rows) + "\n};\n"


def main():
    to_oem, to_ansi = read_tables(sys.argv[1])
    print(f"""// The code pages of DBF text: Windows Cyrillic (1251) and DOS Cyrillic (866), byte for byte as
// CharToOemA and OemToCharA convert them, best-fit replacements included.
// Written by tools/make_code_pages.py; do not edit by hand.
#pragma once

namespace codepages {{

inline {table_text("ANSI_TO_OEM", to_oem)}
inline {table_text("OEM_TO_ANSI", to_ansi)}
}}  // namespace codepages""")


if __name__ == "__main__":
    main()
