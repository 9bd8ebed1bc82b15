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

Duration FromTimespec(const timespec& t) { return std::chrono::seconds(t.tv_sec) + Duration(t.tv_nsec); }

timespec ToTimespec(Duration d)
{
    // Rounding down, not toward zero, keeps tv_nsec within 0 to 999999999 for negative durations
    // too: -1 ns becomes -1 s and 999999999 ns, where a plain cast would give 0 s and -1 ns.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(d);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((d - seconds).count())};
}

Duration ReadClock(clockid_t clock)
{
    timespec t{};
    return clock_gettime(clock, &t) == 0 ? FromTimespec(t) : Duration::zero();
}

ClockReading ReadClocks()
{
    if (Replacement()) return Replacement()();
    return {ReadMonotonicClock(), ReadClock(CLOCK_MONOTONIC_RAW), ReadClock(CLOCK_REALTIME)};
}

MonotonicClock::time_point MonotonicClock::now()
{
    // A replacement is run for its whole reading though one field is used, so one that steps its
    // time on each call steps here too.
    return Replacement() ? Replacement()().monotonic : ReadMonotonicClock();
}

void ReplaceClocks(std::function<ClockReading()> clocks) { Replacement() = std::move(clocks); }
