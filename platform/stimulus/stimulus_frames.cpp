// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The frames of the compositor the visual stimulus is shown on.
#include "stimulus/stimulus_frames.h"

#include "ground/clock.h"
#include "stimulus/frame_wait.h"
#include "stimulus/stimulus_aims.h"
#include "wayland/wayland_display.h"

namespace {

FrameGrid grid;
StimulusAims aims;
Instant aim{};
Instant start{};  // when the wait that aimed at it ended
Duration beyond{};
Instant fromRestSince{};  // the next commit from then on follows the compositor's rest
std::optional<StimulusFrame> lastStimulus;
bool endOnFrames = true;

}  // namespace

Instant EndTheWaitOnAFrame(Instant end, const TickGrid& ticks, const std::function<bool(Instant)>& sleepUntil,
                           const std::function<bool(Instant aimedAt)>& commitUnchanged)
{
    aim = {};
    beyond = {};
    // KWin 6 reports its frames, but a commit aimed just ahead of one it
    // reported missed that frame in 9 of 10 trials: the word came 35 ms after
    // the timer's start, against 14 with the wait ending after its own length.
    const bool framesMislead = CompositorName() == "kwin";
    if (!endOnFrames || framesMislead || !commitUnchanged) return end;
    const FrameCompositor compositor{MonotonicClock::now, sleepUntil, commitUnchanged};
    // Meanwhile the last stimulus's report came in.
    if (!sleepUntil(end - FrameWakeAhead(grid))) return end;
    fromRestSince = MonotonicClock::now();
    if (!aims.Aim()) return end;
    const FrameAim ended = EndOnAFrame(grid, compositor, end, ticks);
    aim = ended.aimedAt;
    start = ended.startAt;
    beyond = ended.startAt - end;
    return ended.startAt;
}

Instant TakeStimulusAim(Instant committing)
{
    const Instant taken = aim;
    // The timer's start and the word's request come between the wait's end and
    // the commit: the lead must hold them too.
    if (taken > Instant{}) grid.WokeLate(committing - start);
    aim = {};
    return taken;
}

void ReportStimulusFrame(const FrameReport& report, bool stimulus)
{
    if (report.shown.presented > Instant{}) {
        const Duration shown = report.shown.presented - report.committed;
        if (stimulus && report.aimedAt > Instant{}) aims.Aimed(shown);
        if (fromRestSince > Instant{} && report.committed >= fromRestSince) aims.FromRest(shown);
    }
    if (report.committed >= fromRestSince) fromRestSince = {};
    grid.Report(report);
    if (stimulus) lastStimulus = StimulusFrame{report, grid.Period(), beyond};
}

std::optional<StimulusFrame> LastStimulusFrame()
{
    DispatchLayerEvents();
    return lastStimulus;
}

std::optional<Instant> StimulusPresentedSince(Instant since)
{
    const auto frame = LastStimulusFrame();
    if (!frame || frame->report.committed < since || frame->report.shown.presented <= Instant{}) return std::nullopt;
    return frame->report.shown.presented;
}

void EndWaitsOnFrames(bool on) { endOnFrames = on; }
