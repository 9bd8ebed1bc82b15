// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The frames of the compositor the visual stimulus is shown on, learnt from
// its reports on the program's own commits of the stimulus's sub-surfaces.
#pragma once

#include <cstdint>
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
int64_t EndTheWaitOnAFrame(int64_t end, const TickGrid& ticks, const std::function<bool(int64_t)>& sleepUntil,
                           const std::function<bool(int64_t aimedAt)>& commitUnchanged);

// The frame the wait just ended for, taken once by the stimulus's commit, to
// be made at `committing`; 0: none.
int64_t TakeStimulusAim(int64_t committing);
// A commit of a stimulus's sub-surface was presented, or not (`presented` 0).
void ReportStimulusFrame(const FrameReport& report, bool stimulus);

// How the last stimulus met its frame, once the compositor reported on it.
struct StimulusFrame {
    int64_t committed = 0, aimedAt = 0, presented = 0, period = 0;
    int64_t beyondTheWait = 0;  // how much longer the wait lasted than its own length
};
std::optional<StimulusFrame> LastStimulusFrame();
// When the compositor presented the stimulus committed at `since` or later
// (CLOCK_MONOTONIC, ns), where it has told.
std::optional<int64_t> StimulusPresentedSince(int64_t since);

// Where off, the wait ends after its own length alone, as a plain sleep; for
// comparing the two in the bench.
void EndWaitsOnFrames(bool on);
