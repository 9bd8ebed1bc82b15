// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Where the timer's ticks lie: a millisecond apart, laid so that the press a
// key's millisecond stamp gives (the middle of where it lies, key_time.h)
// falls on a tick. A key then counts the ticks up to half a millisecond after
// its press, which lies midway between two ticks: a time is rounded to the
// nearest millisecond, however the press lies within its stamp's millisecond,
// instead of losing that part of a millisecond every time.
#pragma once

#include "ground/clock.h"
#include "stimulus/key_time.h"

struct TickGrid {
    Duration phase{};  // past CLOCK_MONOTONIC's whole milliseconds, [0, 1 ms)

    Instant AtOrBefore(Instant instant) const;
    Instant AtOrAfter(Instant instant) const;
};

// The grid for stamps on `clock`, its whole milliseconds `middle` from the press,
// with the clocks read at one moment.
TickGrid TickGridOf(StampClock clock, const ClockReading& now, Duration middle);

// This window system's: its stamps' clock and middle, the clocks read now.
TickGrid StampTickGrid();

// From a key's press to the instant its ticks are counted up to.
inline constexpr Duration kRoundToTheNearestTick = std::chrono::microseconds(500);
