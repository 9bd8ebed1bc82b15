// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The clocks a time is read on.
#include "stimulus/clock.h"

#include <ctime>

namespace {

std::function<ClockReading()>& Replacement()
{
    static std::function<ClockReading()> replacement;
    return replacement;
}

int64_t Read(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

ClockReading ReadClocks()
{
    if (Replacement()) return Replacement()();
    return {Read(CLOCK_MONOTONIC), Read(CLOCK_MONOTONIC_RAW), Read(CLOCK_REALTIME)};
}

int64_t MonotonicNow() { return Replacement() ? Replacement()().monotonic : Read(CLOCK_MONOTONIC); }

void ReplaceClocks(std::function<ClockReading()> clocks) { Replacement() = std::move(clocks); }
