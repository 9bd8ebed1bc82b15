// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The end of a wait on a compositor that reports its frames.
#include "stimulus/frame_wait.h"

#include <algorithm>

#include "ground/clock.h"

namespace {

// The stimulus's frame: the first whose commit moment, on a tick as the
// timer's start must be, is at or after `notBefore`. A lead that grew
// late in the wait (a miss) could put that moment more than a period past the
// wait's `end`; the timer then starts a period after `end`, with the frame that takes it.
FrameAim StimulusFrameAim(const FrameGrid& grid, const TickGrid& ticks, Instant notBefore, Instant end)
{
    FrameAim aim;
    aim.aimedAt = grid.FrameAfter(notBefore + grid.Lead());
    aim.startAt = ticks.AtOrBefore(aim.aimedAt - grid.Lead());
    while (aim.startAt < notBefore) {
        aim.aimedAt += grid.Period();
        aim.startAt = ticks.AtOrBefore(aim.aimedAt - grid.Lead());
    }
    const Instant latest = ticks.AtOrBefore(end + grid.Period());
    if (aim.startAt > latest && latest >= notBefore) {
        aim.startAt = latest;
        aim.aimedAt = grid.FrameAfter(latest + grid.Lead());
    }
    return aim;
}

// Closer than this to the stimulus's moment no report moves it any more.
constexpr Duration kSettleAhead = std::chrono::milliseconds(2);

// Commits `lead` before `frame`, aimed at it (Instant{}: at none); false where it could not, or the wait ended early.
bool CommitAhead(FrameGrid& grid, const FrameCompositor& compositor, Instant frame, Duration lead, Instant aimedAt)
{
    if (!compositor.sleepUntil(frame - lead)) return false;
    grid.WokeLate(compositor.now() - (frame - lead));
    return compositor.commitUnchanged(aimedAt);
}

}  // namespace

Duration FrameWakeAhead(const FrameGrid& grid)
{
    return grid.Learnt() ? std::chrono::milliseconds(200) : std::chrono::milliseconds(600);
}

FrameAim EndOnAFrame(FrameGrid& grid, const FrameCompositor& compositor, Instant end, const TickGrid& ticks)
{
    grid.Reconsider();
    // The first commit wakes an idle compositor; its report gives the grid.
    if (!compositor.commitUnchanged(Instant{})) return {end, {}};
    Instant probed{};  // the last frame a commit was aimed at
    for (;;) {
        const Instant now = compositor.now();
        if (!grid.Known(now)) {
            if (now >= end) return {end, {}};
            if (!compositor.sleepUntil(std::min(end, now + std::chrono::milliseconds(1)))) return {end, {}};
            continue;
        }
        const FrameAim word = StimulusFrameAim(grid, ticks, std::max(now, end), end);
        // Each frame before the stimulus's gets a commit with the stimulus's
        // lead, which keeps the compositor drawing on its grid: one that
        // missed a frame would let an idle compositor rest and start again off
        // it. While the deadline is not found closely, a second commit tries a
        // shorter lead: if it makes the frame the first is replaced unseen.
        const Instant frame = grid.FrameAfter(now + grid.Lead());
        // The grid moves a little with each report: a frame near the last one aimed at is that frame.
        if (frame < word.aimedAt - grid.Period() / 2 && frame > probed + grid.Period() / 2) {
            // Aimed from the latest report: a frame predicted further ahead
            // carries the unevenness of each frame between.
            if (frame - grid.Lead() - now > kSettleAhead) {
                if (!compositor.sleepUntil(frame - grid.Lead() - kSettleAhead)) return {end, {}};
                continue;
            }
            const bool lastBefore = frame + grid.Period() > word.aimedAt - grid.Period() / 2;
            const bool trying = !grid.Settled() && !lastBefore;
            if (!CommitAhead(grid, compositor, frame, grid.Lead(), trying ? Instant{} : frame)) return {end, {}};
            if (trying && !CommitAhead(grid, compositor, frame, grid.ProbeLead(), frame)) return {end, {}};
            probed = frame;
            continue;
        }
        if (word.startAt - now > kSettleAhead) {
            if (!compositor.sleepUntil(std::min(word.startAt - kSettleAhead, now + std::chrono::milliseconds(1)))) return {end, {}};
            continue;
        }
        if (!compositor.sleepUntil(word.startAt)) return {end, {}};
        return word;
    }
}
