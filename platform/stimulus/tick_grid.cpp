// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Where the timer's ticks lie.
#include "stimulus/tick_grid.h"

namespace {

constexpr Duration kTick = std::chrono::milliseconds(1);

Duration Modulo(Duration value, Duration by) { return ((value % by) + by) % by; }

}  // namespace

Instant TickGrid::AtOrBefore(Instant instant) const
{
    return instant - Modulo(instant.time_since_epoch() - phase, kTick);
}

Instant TickGrid::AtOrAfter(Instant instant) const
{
    const Instant before = AtOrBefore(instant);
    return before == instant ? instant : before + kTick;
}

TickGrid TickGridOf(StampClock clock, const ClockReading& now, Duration middle)
{
    // The stamp clock reads `ahead` more than CLOCK_MONOTONIC; its whole
    // milliseconds lie at -ahead on CLOCK_MONOTONIC's.
    Duration ahead{};
    if (clock == StampClock::Raw) ahead = now.raw - now.monotonic.time_since_epoch();
    if (clock == StampClock::Realtime) ahead = now.realtime - now.monotonic.time_since_epoch();
    return TickGrid{Modulo(middle - ahead, kTick)};
}

TickGrid StampTickGrid()
{
    return TickGridOf(StampClockOfThisWindowSystem(), ReadClocks(), StampMiddleOfThisWindowSystem());
}
