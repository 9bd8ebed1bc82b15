// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// INI text as the Windows profile functions read and write it, on raw bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The longest value text a read returns.
inline constexpr size_t kProfileValueLimit = 2047;

// The value of `key` in `section` (names in the file's encoding, matched
// regardless of case), unquoted and cut to the limit; nullopt when the
// section or key is missing.
std::optional<std::string> ReadProfileValue(std::string_view file, std::string_view section, std::string_view key);

// The file with `key` set to `value`: an existing key's line is replaced where
// it stands, a new key follows the section's last key, a missing section is
// appended. Every other byte stays as it was.
std::string WriteProfileValue(std::string_view file, std::string_view section, std::string_view key,
                              std::string_view value);

// Text to integer: leading blanks, one sign, then decimal digits in the 32-bit
// signed range or up to eight significant hex digits after "$", "x", "X" or a
// leading "0x"; anything else gives `fallback`.
int32_t ProfileTextToInt(std::string_view text, int32_t fallback);
