// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The best-time file's names as its bytes hold them, in Windows-1250, written
// out by hand so that the tests do not take them from the code they check.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

inline const std::string kSectionBytes = "Najlep\x9Aie_\xE8" "asy";
inline const std::string kVisualKeyBytes = "Vizu\xE1lny_test";
inline const std::string kSoundKeyBytes = "Zvukov\xFD_test";

// "[Najlepšie_časy]" with its line end.
inline const std::string kSectionLine = "[" + kSectionBytes + "]\r\n";

// The whole file as a save writes it into an empty file.
inline std::string SavedFile(int32_t visual, int32_t sound)
{
    return kSectionLine + kVisualKeyBytes + "=" + std::to_string(visual) + "\r\n" + kSoundKeyBytes + "=" +
           std::to_string(sound) + "\r\n";
}

// The time a file holds for the key, from its first "key=" on; nullopt without one.
inline std::optional<int32_t> SavedTime(const std::string& file, const std::string& keyBytes)
{
    const size_t at = file.find(keyBytes + "=");
    if (at == std::string::npos) return std::nullopt;
    return static_cast<int32_t>(std::strtol(file.c_str() + at + keyBytes.size() + 1, nullptr, 10));
}
