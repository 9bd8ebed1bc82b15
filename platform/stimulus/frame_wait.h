// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The end of a wait on a compositor that reports its frames: the timer starts,
// and the stimulus is committed, just ahead of a frame's deadline, so that the
// stimulus is in that very frame instead of a random part of a frame later.
#pragma once

#include <functional>

#include "ground/clock.h"

#include "stimulus/frame_grid.h"
#include "stimulus/tick_grid.h"

// What the end of the wait needs of the compositor; tests give a simulated one.
struct FrameCompositor {
    std::function<Instant()> now;
    // Sleeps until the instant, taking the compositor's reports meanwhile;
    // false where something ended the wait early, which then ends at once.
    std::function<bool(Instant)> sleepUntil;
    // Commits the stimulus's surface as it is (nothing seen changes), asking
    // for a report; `aimedAt` the frame it is meant for, Instant{} none. False where it cannot.
    std::function<bool(Instant aimedAt)> commitUnchanged;
};

// How long before the end of the wait the compositor is woken: time for its
// first report and for the commits that find its deadline; longer while no
// lead is known to make a frame, as in the first wait of all.
Duration FrameWakeAhead(const FrameGrid& grid);

struct FrameAim {
    Instant startAt{};  // a tick (tick_grid.h): the timer starts here, the stimulus is committed then
    Instant aimedAt{};  // the frame it is meant for; Instant{} where none is known
};

// Called FrameWakeAhead() before `end` (a tick of `ticks`). Returns at the
// first moment at or after `end` that is just ahead of a frame's deadline, at
// most one period later; at `end` itself where no frame is known. Until
// then it commits once a frame, which keeps an idle compositor drawing and
// tells `grid` the deadline.
FrameAim EndOnAFrame(FrameGrid& grid, const FrameCompositor& compositor, Instant end, const TickGrid& ticks = {});
