// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The clocks a time is read on: CLOCK_MONOTONIC, which the timer and the wait
// run on, and those some compositors stamp their input with instead:
// CLOCK_MONOTONIC_RAW and CLOCK_REALTIME.
#pragma once

#include <cstdint>
#include <functional>

inline constexpr int64_t kNanosecondsPerMs = 1000000;

// Both clocks read at one moment, in nanoseconds.
struct ClockReading {
    int64_t monotonic = 0;
    int64_t raw = 0;
    int64_t realtime = 0;
};

ClockReading ReadClocks();
int64_t MonotonicNow();

// Tests set the clocks where they want them; an empty function brings back the real ones.
void ReplaceClocks(std::function<ClockReading()> clocks);
