// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// INI text as the Windows profile functions read and write it, on raw bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "profile/profile_scanner.h"

// The value of `key` in `section` (names in the file's encoding, matched
// regardless of case), unquoted and cut to kProfileValueLimit; nullopt when
// the section or key is missing, or the file could not be read.
std::optional<std::string> ReadProfileValue(ProfileSource& file, std::string_view section, std::string_view key);
std::optional<std::string> ReadProfileValue(std::string_view file, std::string_view section, std::string_view key);

// A write as one edit of the file: its bytes [start, end) give way to `text`.
struct ProfileEdit {
    uint64_t start = 0, end = 0;
    std::string text;
};

// How to set `key` to `value`: an existing key's line is replaced where it
// stands, a new key follows the section's last key, a missing section is
// appended. Every other byte stays as it was. Nullopt when the file could not be read.
std::optional<ProfileEdit> PlanProfileWrite(ProfileSource& file, std::string_view section, std::string_view key,
                                            std::string_view value);
// The same, done on a file held whole.
std::string WriteProfileValue(std::string_view file, std::string_view section, std::string_view key,
                              std::string_view value);

// Text to integer: leading blanks, one sign, then decimal digits in the 32-bit
// signed range or up to eight significant hex digits after "$", "x", "X" or a
// leading "0x"; anything else gives `fallback`.
int32_t ProfileTextToInt(std::string_view text, int32_t fallback);
