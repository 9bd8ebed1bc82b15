// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The end of a wait on a compositor that reports its frames.
#include "stimulus/frame_wait.h"

#include <algorithm>
#include <cstdlib>

#include "stimulus/clock.h"

namespace {

int64_t DownToMillisecond(int64_t instant) { return instant / kNanosecondsPerMs * kNanosecondsPerMs; }

// The stimulus's frame: the first whose commit moment, on a whole millisecond
// as the timer's start must be, is at or after both instants.
FrameAim WordFrame(const FrameGrid& grid, int64_t notBefore)
{
    FrameAim aim;
    aim.aimedAt = grid.FrameAfter(notBefore + grid.Lead());
    aim.startAt = DownToMillisecond(aim.aimedAt - grid.Lead());
    while (aim.startAt < notBefore) {
        aim.aimedAt += grid.Period();
        aim.startAt = DownToMillisecond(aim.aimedAt - grid.Lead());
    }
    return aim;
}

// Closer than this to the stimulus's moment no report moves it any more.
constexpr int64_t kSettleAhead = 2 * kNanosecondsPerMs;

}  // namespace

int64_t FrameWakeAhead(const FrameGrid& grid) { return grid.Learnt() ? 200'000'000 : 600'000'000; }

FrameAim EndOnAFrame(FrameGrid& grid, const FrameCompositor& compositor, int64_t end)
{
    grid.Reconsider();
    // The first commit wakes an idle compositor; its report gives the grid.
    if (!compositor.commitUnchanged(0)) return {end, 0};
    int64_t probed = 0;  // the last frame a commit was aimed at
    int64_t notBefore = end;
    for (;;) {
        const int64_t now = compositor.now();
        if (!grid.Known(now)) {
            if (now >= end) return {end, 0};
            compositor.sleepUntil(std::min(end, now + kNanosecondsPerMs));
            continue;
        }
        const FrameAim word = WordFrame(grid, std::max(now, notBefore));
        // One commit for each frame before the stimulus's. Those that try a
        // shorter lead may miss; the one just before the stimulus's frame must
        // not, or an idle compositor would rest and start again off its grid.
        int64_t lead = grid.ProbeLead();
        int64_t probeFrame = grid.FrameAfter(now + lead);
        if (probeFrame + grid.Period() >= word.aimedAt) {
            lead = grid.Lead();
            probeFrame = grid.FrameAfter(now + lead);
        }
        // The grid moves a little with each report: a frame near the last one aimed at is that frame.
        if (probeFrame < word.aimedAt && probeFrame > probed + grid.Period() / 2) {
            compositor.sleepUntil(probeFrame - lead);
            grid.WokeLate(compositor.now() - (probeFrame - lead));
            if (!compositor.commitUnchanged(probeFrame)) return {end, 0};
            probed = probeFrame;
            continue;
        }
        if (word.startAt - now > kSettleAhead) {
            compositor.sleepUntil(std::min(word.startAt - kSettleAhead, now + kNanosecondsPerMs));
            continue;
        }
        // The commit just before, with the stimulus's lead, missed its frame or
        // is not reported yet: the compositor got slower. Once, the stimulus
        // waits a frame more, for the lead to be found again.
        const int64_t before = word.aimedAt - grid.Period();
        if (notBefore == end && probed > 0 && std::abs(probed - before) < grid.Period() / 2 &&
            grid.MadeIt(probed) != true) {
            notBefore = word.startAt + kNanosecondsPerMs;
            continue;
        }
        compositor.sleepUntil(word.startAt);
        return word;
    }
}
