// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The clocks a time is read on.
#include "ground/clock.h"

#include <ctime>

namespace {

std::function<ClockReading()>& Replacement()
{
    static std::function<ClockReading()> replacement;
    return replacement;
}

}  // namespace

int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * kNanosecondsPerSecond + t.tv_nsec; }

timespec ToTimespec(int64_t nanoseconds)
{
    return {static_cast<time_t>(nanoseconds / kNanosecondsPerSecond), static_cast<long>(nanoseconds % kNanosecondsPerSecond)};
}

int64_t ReadClock(clockid_t clock)
{
    timespec t{};
    return clock_gettime(clock, &t) == 0 ? Nanoseconds(t) : 0;
}

ClockReading ReadClocks()
{
    if (Replacement()) return Replacement()();
    return {ReadClock(CLOCK_MONOTONIC), ReadClock(CLOCK_MONOTONIC_RAW), ReadClock(CLOCK_REALTIME)};
}

int64_t MonotonicNow() { return Replacement() ? Replacement()().monotonic : ReadClock(CLOCK_MONOTONIC); }

void ReplaceClocks(std::function<ClockReading()> clocks) { Replacement() = std::move(clocks); }
