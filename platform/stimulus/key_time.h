// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// When a key was pressed, from the window system's own stamp on it, so that a
// time ends at the press and not when the program got to the key. A stamp is
// a whole millisecond, the low 32 bits of a clock of the window system's: the
// X server's time, CLOCK_MONOTONIC; a Wayland compositor's, CLOCK_MONOTONIC
// from the kernel's input events, or another clock in some nested ones
// (weston 10 on X11 stamps with CLOCK_REALTIME).
#pragma once

#include <cstdint>
#include <optional>

#include "stimulus/clock.h"

// How long a key may be on its way to the program, through the compositor,
// Xwayland and Qt's threads: timer events are held back this long, and a
// stamp older than this is not trusted.
inline constexpr int64_t kKeyHoldBack = 100 * kNanosecondsPerMs;

struct KeyStampRules {
    // A key may be this long on its way; an older stamp is taken for one on a
    // clock the program cannot read.
    int64_t holdBack = 0;
    // The wait before the stimulus and the timer's start (CLOCK_MONOTONIC, ns):
    // a stamp between them is a key pressed during the wait, however old.
    int64_t waitBegan = 0;
    int64_t timerStarted = 0;
    // From the start of the stamp's millisecond to the middle of where the
    // press lies, so that cutting the time to whole milliseconds adds no bias.
    int64_t middle = kNanosecondsPerMs / 2;
};

// The press's instant on CLOCK_MONOTONIC (ns), or nullopt where the stamp is
// plausibly on none of the clocks: not in the future, and either recent or
// within the wait. Where more would do, CLOCK_MONOTONIC is taken first, then
// CLOCK_MONOTONIC_RAW, which only a recently booted machine has close to it.
std::optional<int64_t> KeyPressInstant(uint32_t stampMs, const ClockReading& now, const KeyStampRules& rules);

// The middle of a stamp's millisecond for this window system: an X server
// stamps with CLOCK_MONOTONIC_COARSE where its step is a millisecond or less,
// which runs up to a step behind, so a press lies up to 2 ms after its stamp.
int64_t StampMiddleOfThisWindowSystem();
