// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The clocks a time is read on: CLOCK_MONOTONIC, which the timer and the wait
// run on, and those some compositors stamp their input with instead:
// CLOCK_MONOTONIC_RAW and CLOCK_REALTIME.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>

using Duration = std::chrono::nanoseconds;

// CLOCK_MONOTONIC, or what a test has put in its place (ReplaceClocks).
struct MonotonicClock {
    using duration = Duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<MonotonicClock>;
    static constexpr bool is_steady = true;
    static time_point now();
};

// A moment on CLOCK_MONOTONIC; Instant{} stands for none where a moment may be missing.
using Instant = MonotonicClock::time_point;

// The one conversion between the kernel's time and ours.
Duration FromTimespec(const timespec& t);
timespec ToTimespec(Duration d);
inline timespec ToTimespec(Instant at) { return ToTimespec(at.time_since_epoch()); }

// A clock as it is, whatever a test has put in place of ReadClocks(), since
// its own zero; zero where the clock cannot be read.
Duration ReadClock(clockid_t clock);
// CLOCK_MONOTONIC as it is: for what runs against the real one (a sound
// graph's cycles, a poll's deadline).
inline Instant ReadMonotonicClock() { return Instant(ReadClock(CLOCK_MONOTONIC)); }

// The three read at one moment.
struct ClockReading {
    Instant monotonic{};
    Duration raw{};       // CLOCK_MONOTONIC_RAW
    Duration realtime{};  // CLOCK_REALTIME
};

ClockReading ReadClocks();

// Tests set the clocks where they want them; an empty function brings back the real ones.
void ReplaceClocks(std::function<ClockReading()> clocks);
