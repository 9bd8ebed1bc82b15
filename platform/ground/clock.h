// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The clocks a time is read on: CLOCK_MONOTONIC, which the timer and the wait
// run on, and those some compositors stamp their input with instead:
// CLOCK_MONOTONIC_RAW and CLOCK_REALTIME.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

inline constexpr int64_t kNanosecondsPerMs = 1000000;
inline constexpr int64_t kNanosecondsPerSecond = 1000000000;

int64_t Nanoseconds(const timespec& t);
timespec ToTimespec(int64_t nanoseconds);
// A clock as it is, whatever a test has put in place of ReadClocks(); 0 where
// the clock cannot be read.
int64_t ReadClock(clockid_t clock);

// The three read at one moment, in nanoseconds.
struct ClockReading {
    int64_t monotonic = 0;
    int64_t raw = 0;
    int64_t realtime = 0;
};

ClockReading ReadClocks();
int64_t MonotonicNow();

// Tests set the clocks where they want them; an empty function brings back the real ones.
void ReplaceClocks(std::function<ClockReading()> clocks);
