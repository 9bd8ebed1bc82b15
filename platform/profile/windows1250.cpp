// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Windows-1250 text: conversion from UTF-8 and case folding of its letters.
#include "profile/windows1250.h"

#include <iconv.h>

#include <array>
#include <cerrno>

#include "ground/exception.h"

namespace {

// Converts with glibc's iconv; false when the input does not convert whole.
bool Convert(const char* from, const char* to, std::string_view input, std::string& output)
{
    iconv_t converter = iconv_open(to, from);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open reports failure as (iconv_t)-1
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    // Four bytes for each input byte is what UTF-32 needs from a single-byte encoding; the other
    // conversions here need less.
    output.assign(input.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    // iconv moves `out` on and lowers outLeft as it writes, so what outLeft still holds is the
    // unused tail that the resize below cuts off. Input that is invalid or ends inside a character
    // makes it return -1.
    const bool whole = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(converter);
    output.resize(output.size() - outLeft);
    return whole;
}

// Upper case within the letters Windows-1250 has: Basic Latin, Latin-1 and Latin Extended-A.
char32_t UpperCase(char32_t c)
{
    if (c >= U'a' && c <= U'z') return c - 0x20;
    // 0xF7 is the division sign; folding it would make it equal to the multiplication sign at
    // 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // In these ranges the two cases are neighbours, but which of them is odd changes: U+0161 (š)
    // goes to U+0160, while U+017E (ž) goes to U+017D.
    const bool lowerIsOdd = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool lowerIsEven = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((lowerIsOdd && c % 2 == 1) || (lowerIsEven && c % 2 == 0)) return c - 1;
    return c;
}

std::array<uint8_t, 256> MakeUpperTable()
{
    std::array<uint8_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        // Each byte starts as itself and stays so when it has no character, no upper case, or an
        // upper case that does not convert back to one byte.
        table[b] = static_cast<uint8_t>(b);
        const char byte = static_cast<char>(b);
        std::string wide;
        if (!Convert("WINDOWS-1250", "UTF-32LE", std::string_view(&byte, 1), wide) || wide.size() != 4) continue;
        // Little-endian bytes are joined by hand, whatever the machine's byte order; the fourth is
        // always zero, as Unicode ends at U+10FFFF. Byte 0x9A gives U+0161, whose upper case
        // U+0160 converts back to 0x8A.
        const auto c = static_cast<char32_t>(static_cast<uint8_t>(wide[0]) | static_cast<uint8_t>(wide[1]) << 8 |
                                                 static_cast<uint8_t>(wide[2]) << 16);
        const char32_t upper = UpperCase(c);
        if (upper == c) continue;
        const char bytes[4] = {static_cast<char>(upper & 0xFF), static_cast<char>((upper >> 8) & 0xFF), 0, 0};
        std::string back;
        if (Convert("UTF-32LE", "WINDOWS-1250", std::string_view(bytes, 4), back) && back.size() == 1) {
            table[b] = static_cast<uint8_t>(back[0]);
        }
    }
    return table;
}

}  // namespace

std::string ToWindows1250(std::string_view utf8)
{
    std::string converted;
    if (!Convert("UTF-8", "WINDOWS-1250", utf8, converted)) {
        throw Exception("Text cannot be written in Windows-1250: " + std::string(utf8));
    }
    return converted;
}

uint8_t UpperCase1250(uint8_t byte)
{
    // Built once, at the first call, as filling it opens a converter for each byte; later calls
    // are a plain lookup.
    static const std::array<uint8_t, 256> table = MakeUpperTable();
    return table[byte];
}

bool SameName1250(std::string_view a, std::string_view b)
{
    // Folding maps one byte to one byte, so names of different lengths cannot be equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperCase1250(static_cast<uint8_t>(a[i])) != UpperCase1250(static_cast<uint8_t>(b[i]))) return false;
    }
    return true;
}
