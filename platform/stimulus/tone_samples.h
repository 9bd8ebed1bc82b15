// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The tone's samples, as both sound servers' streams play them.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr uint32_t kBeepSampleRate = 48000;
// 150 ms of 880 Hz, mono 16-bit at 48 kHz, faded in and out over 5 ms so that
// it does not click.
std::vector<int16_t> BeepTone();
