// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The tone's samples.
#include "stimulus/tone_samples.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Fills the whole tone in one pass, a sine at half of full scale under a linear ramp at each end,
// and keeps no state between calls.
std::vector<int16_t> BeepTone()
{
    constexpr double frequency = 880.0;
    constexpr uint32_t samples = kBeepSampleRate * 150 / 1000;
    constexpr uint32_t fade = kBeepSampleRate * 5 / 1000;
    std::vector<int16_t> tone(samples);
    for (uint32_t i = 0; i < samples; ++i) {
        // Distance to the nearer end: 0 at samples 0 and 7199, 240 or more from 240 to 6959, where
        // the level is full.
        const uint32_t edge = std::min(i, samples - 1 - i);
        const double envelope = edge < fade ? static_cast<double>(edge) / fade : 1.0;
        const double phase = 2.0 * std::numbers::pi * frequency * i / kBeepSampleRate;
        tone[i] = static_cast<int16_t>(std::lround(0.5 * 32767.0 * envelope * std::sin(phase)));
    }
    return tone;
}
