// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// When a key was pressed, from the window system's own stamp on it, so that a
// time ends at the press and not when the program got to the key. A stamp is
// a whole millisecond, the low 32 bits of a clock of the window system's: the
// X server's time, CLOCK_MONOTONIC; a Wayland compositor's, CLOCK_MONOTONIC
// from the kernel's input events, or another clock in some nested ones
// (weston 10 on X11 stamps with CLOCK_REALTIME). Where the compositor offers
// input timestamps (weston), the same clock to the nanosecond.
#pragma once

#include <cstdint>
#include <optional>

#include "ground/clock.h"

// How long a key may be on its way to the program, through the compositor,
// Xwayland and Qt's threads: timer events are held back this long, and a
// stamp older than this is not trusted.
inline constexpr Duration kKeyHoldBack = std::chrono::milliseconds(100);

struct KeyStampRules {
    // A key may be this long on its way; an older stamp is taken for one on a
    // clock the program cannot read.
    Duration holdBack{};
    // The wait before the stimulus and the timer's start: a stamp between
    // them is a key pressed during the wait, however old.
    Instant waitBegan{};
    Instant timerStarted{};
    // From the start of a millisecond stamp to the middle of where the press
    // lies: the best guess of the press, which the tick grid is laid on (tick_grid.h).
    Duration middle = std::chrono::microseconds(500);
};

enum class StampClock { Monotonic, Raw, Realtime };

struct KeyPress {
    Instant instant{};
    StampClock clock = StampClock::Monotonic;
    bool operator==(const KeyPress&) const = default;
};

// The press of a millisecond stamp, in the middle of where it lies, or nullopt
// where the stamp is plausibly on none of the clocks: not in the future, and
// either recent or within the wait. Where more would do, CLOCK_MONOTONIC is
// taken first, then CLOCK_MONOTONIC_RAW, which only a recently booted machine
// has close to it.
std::optional<KeyPress> KeyPressInstant(uint32_t stampMs, const ClockReading& now, const KeyStampRules& rules);
// The same for a stamp to the nanosecond: the press itself.
std::optional<KeyPress> KeyPressInstantNs(Duration stampNs, const ClockReading& now, const KeyStampRules& rules);

// The middle of a stamp's millisecond for this window system: an X server
// stamps with CLOCK_MONOTONIC_COARSE where its step is a millisecond or less,
// which runs up to a step behind, so a press lies up to 2 ms after its stamp.
Duration StampMiddleOfThisWindowSystem();

// The clock this window system's stamps were last found on; CLOCK_MONOTONIC
// until a stamp shows another. Every recent stamp of a key or a pointer button
// teaches it, so that the first trial's ticks already lie where its key's
// stamp will put the press.
StampClock StampClockOfThisWindowSystem();
void LearnStampClock(uint32_t stampMs);
// Has every press of a key or a pointer button on the program's windows teach it.
void LearnStampClockFromInput();
