// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The best time of each test, kept from one run to the next in "Vezizev.hsr".
#include "store/best_time_file.h"

std::unique_ptr<TIniFile> IniFile;

void LoadBestTimes(int32_t& visual, int32_t& sound, int32_t none)
{
    IniFile = std::make_unique<TIniFile>(kBestTimeFile);
    visual = IniFile->ReadInteger(kBestTimeSection, kVisualKey, none);
    sound = IniFile->ReadInteger(kBestTimeSection, kSoundKey, none);
}

std::string BestTimesReport(int32_t visual, int32_t sound)
{
    return " Najlepší vizuálny test: " + std::to_string(visual) + "\r Najlepší zvukový test: " + std::to_string(sound);
}

void SaveBestTimes(int32_t visual, int32_t sound)
{
    if (!IniFile) IniFile = std::make_unique<TIniFile>(kBestTimeFile);
    IniFile->WriteInteger(kBestTimeSection, kVisualKey, visual);
    IniFile->WriteInteger(kBestTimeSection, kSoundKey, sound);
    IniFile.reset();
}
