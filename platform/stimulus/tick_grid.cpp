// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Where the timer's ticks lie.
#include "stimulus/tick_grid.h"

namespace {

int64_t Modulo(int64_t value, int64_t by) { return ((value % by) + by) % by; }

}  // namespace

int64_t TickGrid::AtOrBefore(int64_t instant) const
{
    return instant - Modulo(instant - phase, kNanosecondsPerMs);
}

int64_t TickGrid::AtOrAfter(int64_t instant) const
{
    const int64_t before = AtOrBefore(instant);
    return before == instant ? instant : before + kNanosecondsPerMs;
}

TickGrid TickGridOf(StampClock clock, const ClockReading& now, int64_t middle)
{
    // The stamp clock reads `ahead` more than CLOCK_MONOTONIC; its whole
    // milliseconds lie at -ahead on CLOCK_MONOTONIC's.
    int64_t ahead = 0;
    if (clock == StampClock::Raw) ahead = now.raw - now.monotonic;
    if (clock == StampClock::Realtime) ahead = now.realtime - now.monotonic;
    return TickGrid{Modulo(middle - ahead, kNanosecondsPerMs)};
}

TickGrid StampTickGrid()
{
    return TickGridOf(StampClockOfThisWindowSystem(), ReadClocks(), StampMiddleOfThisWindowSystem());
}
