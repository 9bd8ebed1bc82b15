// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The frames of the compositor the visual stimulus is shown on, learnt from
// its reports on the program's own commits of the stimulus's sub-surfaces.
#pragma once

#include <functional>
#include <optional>

#include "stimulus/frame_grid.h"
#include "stimulus/tick_grid.h"

// Ends a wait due at `end` (a tick of `ticks`, at least FrameWakeAhead()
// away) on a tick just ahead of a frame's deadline, where the compositor reports its
// frames and a sub-surface can be committed; else at `end`. `sleepUntil` sleeps
// answering the compositor, and says false where the wait ended early.
// `commitUnchanged` commits a stimulus's sub-surface as it is, for the frame
// it is meant for; empty where none is ready. Returns when the wait ends.
Instant EndTheWaitOnAFrame(Instant end, const TickGrid& ticks, const std::function<bool(Instant)>& sleepUntil,
                           const std::function<bool(Instant aimedAt)>& commitUnchanged);

// The frame the wait just ended for, taken once by the stimulus's commit, to
// be made at `committing`; Instant{}: none.
Instant TakeStimulusAim(Instant committing);
// A commit of a stimulus's sub-surface was presented, or not (`presented` Instant{}).
void ReportStimulusFrame(const FrameReport& report, bool stimulus);

// How the last stimulus met its frame, once the compositor reported on it.
struct StimulusFrame {
    FrameReport report;
    Duration period{};  // of the frames, as learnt so far
    Duration beyondTheWait{};  // how much longer the wait lasted than its own length
};
std::optional<StimulusFrame> LastStimulusFrame();
// When the compositor presented the stimulus committed at `since` or later, where it has told.
std::optional<Instant> StimulusPresentedSince(Instant since);

// Where off, the wait ends after its own length alone, as a plain sleep; for
// comparing the two in the bench.
void EndWaitsOnFrames(bool on);
