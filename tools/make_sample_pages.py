#!/usr/bin/env python3
"""Writes tests/support/SamplePages.h: the upper half of the code pages that tests and benchmarks
write text in, and phrases of a two-byte page already encoded.

Usage: tools/make_sample_pages.py > tests/support/SamplePages.h
"""
import sys

from make_text_facts import upper_half

PAGES = [("CP866", "cp866"), ("CP1251", "cp1251"), ("KOI8_R", "koi8_r"), ("ISO_8859_5", "iso8859_5"),
         ("CP1125", "cp1125"), ("CP1252", "cp1252"), ("CP850", "cp850"), ("CP437", "cp437"),
         ("CP852", "cp852")]
GBK_PHRASES = ["北京市朝阳区建国路", "上海市", "广州市天河区", "张伟", "王芳", "李娜", "有限公司",
               "中华人民共和国", "道路名称", "河流", "湖泊", "公园", "学校", "医院", "火车站"]


def main():
    out = ["""// The upper half of the code pages that tests and benchmarks write text in (0 where a page has
// no character), and Chinese phrases in GBK.
// Written by tools/make_sample_pages.py; do not edit by hand.
#pragma once

#include <string_view>

namespace sample_pages {

struct Page {
    const char* name;
    char16_t upper[128];
};

inline constexpr Page PAGES[] = {
"""]
    for name, codec in PAGES:
        values = ", ".join(f"0x{c:04X}" for c in upper_half(codec))
        out.append(f'    {{"{name}", {{{values}}}}},\n')
    out.append("};\n\ninline constexpr std::string_view GBK_PHRASES[] = {\n")
    for phrase in GBK_PHRASES:
        encoded = "".join(f"\\x{b:02X}" for b in phrase.encode("gbk"))
        out.append(f'    "{encoded}",  // {phrase}\n')
    out.append("};\n\n}  // namespace sample_pages\n")
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
