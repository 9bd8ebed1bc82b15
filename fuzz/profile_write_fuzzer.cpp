// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A write on any file, with any name and value: the value reads back, only
// the one line that holds it differs from the file before, and the same edit
// comes however the file's reads split it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "profile/profile_text.h"
#include "support/piecewise_source.h"

namespace {

// Names as the program may pass them: letters, digits, "_" and the Slovak letters, never empty.
std::string NameFrom(const uint8_t*& data, size_t& size)
{
    static constexpr std::string_view letters = "abcXYZ_019\x9A\x8A\xE8\xC8\xE1\xC1\xFD\xDD";
    std::string name;
    const size_t length = size > 0 ? 1 + data[0] % 6 : 1;
    if (size > 0) {
        ++data;
        --size;
    }
    for (size_t i = 0; i < length; ++i) {
        const uint8_t pick = size > 0 ? data[0] : 0;
        if (size > 0) {
            ++data;
            --size;
        }
        name += letters[pick % letters.size()];
    }
    return name;
}

bool HasLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string section = NameFrom(data, size);
    const std::string key = NameFrom(data, size);
    int32_t number = 0;
    for (size_t i = 0; i < 4 && size > 0; ++i, ++data, --size) number = static_cast<int32_t>(static_cast<uint32_t>(number) << 8 | data[0]);
    const std::string value = std::to_string(number);
    const std::string before(reinterpret_cast<const char*>(data), size);

    const std::string after = WriteProfileValue(before, section, key, value);
    for (const bool holes : {false, true}) {
        PiecewiseSource pieces(before, 1 + size % 5, holes);
        const auto edit = PlanProfileWrite(pieces, section, key, value);
        if (!edit || before.substr(0, edit->start) + edit->text + before.substr(edit->end) != after) __builtin_trap();
    }

    // The value reads back, and converts back.
    const auto read = ReadProfileValue(after, section, key);
    if (!read || *read != value) __builtin_trap();
    if (ProfileTextToInt(*read, 0) != number) __builtin_trap();

    // What differs is one stretch that holds no line end of the old file: the
    // rest of the file, other lines and their line ends, is byte for byte the same.
    size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
    size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::string_view removed = std::string_view(before).substr(prefix, before.size() - prefix - suffix);
    if (HasLineEnd(removed)) __builtin_trap();
    if (after.size() < before.size() - removed.size()) __builtin_trap();

    // A second write of the same key changes nothing more.
    if (WriteProfileValue(after, section, key, value) != after) __builtin_trap();
    return 0;
}
