// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Where a tone's first sample goes, so that it leaves for the device at a
// moment chosen ahead, the same after the timer's start in every trial,
// instead of with whichever graph cycle comes next.
#pragma once

#include <cstdint>
#include <optional>

#include "ground/clock.h"

// A sound graph's clock, as its latest cycle told it.
struct GraphClock {
    Instant cycleBegan{};  // the latest cycle's start
    Duration period{};     // from one cycle to the next
    Duration delay{};      // from a cycle's start until the first sample written in it leaves
};

// A tone is asked for within this long of the tick the timer started on.
inline constexpr Duration kToneAskedWithin = std::chrono::microseconds(500);

// The moment a tone asked for at `asked` leaves: a whole number of
// milliseconds after the tick `asked` falls in (a tick lies on each whole
// millisecond `tickPhase` past CLOCK_MONOTONIC's), the same in every trial
// whichever part of a cycle `asked` falls in, and late enough that the cycle
// to write it begins `guard` after `asked` or later. Later still only where it
// was asked for more than kToneAskedWithin after that tick. Nullopt where the
// clock is not running: no cycle in the last 100 ms.
std::optional<Instant> ToneLeavesAt(const GraphClock& clock, Instant asked, Duration tickPhase, Duration guard);

// The sample of a cycle's buffer that leaves at `at`, where the buffer's
// first leaves at `bufferLeaves`: 0 where `at` is past, nullopt where it lies
// beyond this buffer's `frames`.
std::optional<uint32_t> SampleLeavingAt(Instant at, Instant bufferLeaves, uint32_t frames, uint32_t rate);
