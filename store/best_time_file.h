// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The best time of each test, kept from one run to the next in "Vezizev.hsr".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "profile/ini_file.h"

inline constexpr const char* kBestTimeFile = "Vezizev.hsr";
inline constexpr const char* kBestTimeSection = "Najlepšie_časy";
inline constexpr const char* kVisualKey = "Vizuálny_test";
inline constexpr const char* kSoundKey = "Zvukový_test";

// Open from LoadBestTimes to the end of a successful SaveBestTimes.
extern std::unique_ptr<TIniFile> IniFile;

// Opens the file and reads both times; a missing file or value gives `none`,
// the time of a test never taken.
void LoadBestTimes(int32_t& visual, int32_t& sound, int32_t none);

// The start-up report: two lines, the CR between them as the platform breaks a line.
std::string BestTimesReport(int32_t visual, int32_t sound);

// Writes both times, visual first, then closes the file. A failed write
// raises and leaves the file open for the next attempt.
void SaveBestTimes(int32_t visual, int32_t sound);
