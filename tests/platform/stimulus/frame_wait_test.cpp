// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The end of a wait on a compositor's frames, against a simulated compositor:
// the stimulus is committed just ahead of a frame's deadline and makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "ground/clock.h"
#include "stimulus/frame_wait.h"
#include "support/case_name.h"

namespace {

constexpr int64_t kMs = kNanosecondsPerMs;
constexpr int64_t kUs = kMs / 1000;

// A compositor as weston draws: a commit is in a frame if it arrives `deadline`
// before the frame is presented. Busy, it draws every frame of its grid; idle,
// only frames with a commit, and the first commit after a rest starts a frame
// `fromRest` later. It reports each commit when its frame is presented. An
// uneven one presents each frame up to `uneven` off the period after its
// deadline, and the next deadline follows from that presentation, as weston's
// do nested in X.
struct Drawing {
    const char* name;
    int64_t period;
    int64_t refresh;  // what it reports; nested compositors draw slower than they say
    int64_t deadline;
    bool busy;
    int64_t fromRest;
    bool reports = true;
    int64_t uneven = 0;
};

class SimulatedCompositor {
public:
    explicit SimulatedCompositor(const Drawing& d) : d_(d)
    {
        if (d_.busy) nextFrame_ = now_ + 3 * kMs + 217 * kUs;
    }

    FrameCompositor Interface(FrameGrid& grid)
    {
        grid_ = &grid;
        return {[this] { return now_; }, [this](int64_t until) { SleepUntil(until); return true; },
                [this](int64_t aimedAt) { return Commit(aimedAt); }};
    }

    // A commit of the stimulus: the frame it was presented in, once it is.
    int64_t CommitStimulus(int64_t aimedAt)
    {
        Commit(aimedAt);
        const size_t mine = commits_.size() - 1;
        while (!presentedOf_.count(mine)) SleepUntil(now_ + kMs);
        return presentedOf_[mine];
    }

    void SleepUntil(int64_t until)
    {
        // A wake-up comes a little late.
        until = std::max(until, now_) + lateness_;
        for (;;) {
            const int64_t deadline = running_ ? nextFrame_ - d_.deadline : INT64_MAX;
            const int64_t delivery = deliveries_.empty() ? INT64_MAX : deliveries_.front().presented;
            if (std::min(deadline, delivery) > until) break;
            if (delivery <= deadline) {
                now_ = std::max(now_, delivery);
                const FrameReport report = deliveries_.front();
                deliveries_.erase(deliveries_.begin());
                if (d_.reports) grid_->Report(report);
                continue;
            }
            now_ = std::max(now_, deadline);
            if (pending_.empty() && !d_.busy) {
                running_ = false;  // nothing to draw: it rests
                continue;
            }
            const int64_t presented = nextFrame_ + Unevenness();
            for (const size_t i : pending_) {
                presentedOf_[i] = presented;
                FrameReport report{commits_[i].first, commits_[i].second, presented, d_.refresh, sequence_};
                deliveries_.push_back(report);
            }
            pending_.clear();
            ++sequence_;
            nextFrame_ = presented + d_.period;
        }
        now_ = until;
    }

    int64_t Now() const { return now_; }
    void SetLateness(int64_t late) { lateness_ = late; }
    void SetDeadline(int64_t deadline) { d_.deadline = deadline; }

private:
    int64_t Unevenness()
    {
        if (d_.uneven == 0) return 0;
        return static_cast<int64_t>(random_() % static_cast<uint64_t>(2 * d_.uneven + 1)) - d_.uneven;
    }

    bool Commit(int64_t aimedAt)
    {
        commits_.emplace_back(now_, aimedAt);
        pending_.push_back(commits_.size() - 1);
        if (!running_) {
            running_ = true;
            nextFrame_ = now_ + d_.fromRest;
        }
        return true;
    }

    Drawing d_;
    FrameGrid* grid_ = nullptr;
    int64_t now_ = 1000 * 1000 * kMs;
    bool running_ = d_.busy;
    int64_t nextFrame_ = 0;
    uint64_t sequence_ = 1;
    std::minstd_rand random_;
    int64_t lateness_ = 20 * kUs;
    std::vector<std::pair<int64_t, int64_t>> commits_;  // when, aimed at
    std::vector<size_t> pending_;
    std::vector<FrameReport> deliveries_;
    std::map<size_t, int64_t> presentedOf_;
};

constexpr int64_t k60Hz = 16'666'667;

class OnACompositor : public ::testing::TestWithParam<Drawing> {};

// Ten trials, each a wait of 3 s and a random part of a frame.
TEST_P(OnACompositor, TheStimulusMakesTheFrameJustAheadOfWhoseDeadlineTheWaitEnds)
{
    const Drawing& d = GetParam();
    SimulatedCompositor compositor(d);
    FrameGrid grid;
    const FrameCompositor frames = compositor.Interface(grid);
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE(trial);
        const int64_t begin = compositor.Now();
        const int64_t end = (begin + 3000 * kMs + trial * 1700 * kUs) / kMs * kMs;
        compositor.SleepUntil(end - FrameWakeAhead(grid));
        const FrameAim aim = EndOnAFrame(grid, frames, end);

        EXPECT_EQ(aim.startAt % kMs, 0) << "the timer starts on a whole millisecond";
        EXPECT_GE(aim.startAt, end);
        EXPECT_LE(aim.startAt - end, d.period + d.uneven) << "at most a frame longer";
        EXPECT_GE(compositor.Now(), aim.startAt);
        ASSERT_GT(aim.aimedAt, 0);
        // A frame missed is a period off; an uneven one a little off its aim.
        EXPECT_LE(std::abs(compositor.CommitStimulus(aim.aimedAt) - aim.aimedAt), d.period / 4) << "the stimulus made its frame";
        // Just ahead of the deadline: the margin, the cut to the millisecond, what
        // is not told apart.
        const int64_t lead = aim.aimedAt - aim.startAt;
        EXPECT_GE(lead, d.deadline - d.uneven);
        EXPECT_LE(lead, d.deadline + d.uneven + FrameGrid::kMargin + kMs + 2 * FrameGrid::kResolution);
        // Nothing drawn for a while: an idle compositor rests, a busy one goes on.
        compositor.SleepUntil(compositor.Now() + 700 * kMs);
    }
}

INSTANTIATE_TEST_SUITE_P(Compositors, OnACompositor, ::testing::Values(
    Drawing{"BusyAt60Hz", k60Hz, k60Hz, 7 * kMs, true, 0},
    Drawing{"IdleAt60Hz", k60Hz, k60Hz, 7 * kMs, false, k60Hz},
    // weston nested in X: the frame ends on a 10 ms timer after the repaint, not on the refresh.
    Drawing{"NestedSlowerThanItsRefresh", 19'666'667, k60Hz, 10'300 * kUs, false, 19'666'667},
    Drawing{"NestedUnevenly", 19'666'667, k60Hz, 10'300 * kUs, false, 19'666'667, true, 400 * kUs},
    Drawing{"BusyAt144HzWithAShortDeadline", 6'944'444, 6'944'444, 1500 * kUs, true, 0}),
    CaseName());

TEST(FrameWait, WhereTheCompositorNeverReportsTheWaitEndsOnItsOwnLength)
{
    SimulatedCompositor compositor(Drawing{"silent", k60Hz, k60Hz, 7 * kMs, false, k60Hz, false});
    FrameGrid grid;
    const int64_t end = (compositor.Now() + FrameWakeAhead(grid)) / kMs * kMs + kMs;
    const FrameAim aim = EndOnAFrame(grid, compositor.Interface(grid), end);
    EXPECT_EQ(aim.startAt, end);
    EXPECT_EQ(aim.aimedAt, 0);
    EXPECT_LE(compositor.Now(), end + kMs);
}

TEST(FrameWait, WithNoSurfaceToCommitTheWaitEndsOnItsOwnLength)
{
    FrameGrid grid;
    int64_t now = 5000 * kMs;
    const FrameCompositor none{[&] { return now; }, [&](int64_t until) { now = std::max(now, until); return true; },
                               [](int64_t) { return false; }};
    const FrameAim aim = EndOnAFrame(grid, none, now + FrameWakeAhead(grid));
    EXPECT_EQ(aim.startAt, 5000 * kMs + FrameWakeAhead(grid));
    EXPECT_EQ(aim.aimedAt, 0);
}

// From one trial on the compositor takes longer to draw, or the program wakes
// later than the margin: the commits before the stimulus find the new lead,
// and the stimulus makes its frame still.
struct Change {
    const char* name;
    std::vector<int64_t> deadlines, lateness;  // one of each a trial
};

class AChange : public ::testing::TestWithParam<Change> {};

TEST_P(AChange, IsFoundBeforeTheStimulus)
{
    const Drawing d{"busy", k60Hz, k60Hz, 7 * kMs, true, 0};
    SimulatedCompositor compositor(d);
    FrameGrid grid;
    const FrameCompositor frames = compositor.Interface(grid);
    for (size_t trial = 0; trial < GetParam().deadlines.size(); ++trial) {
        SCOPED_TRACE(trial);
        const int64_t deadline = GetParam().deadlines[trial], late = GetParam().lateness[trial];
        compositor.SetDeadline(deadline);
        compositor.SetLateness(late);
        const int64_t end = (compositor.Now() + 3000 * kMs) / kMs * kMs;
        compositor.SleepUntil(end - FrameWakeAhead(grid));
        const FrameAim aim = EndOnAFrame(grid, frames, end);
        EXPECT_EQ(compositor.CommitStimulus(aim.aimedAt), aim.aimedAt);
        EXPECT_GE(aim.aimedAt - aim.startAt, deadline + late);
        EXPECT_LE(aim.startAt - end, d.period) << "at most a frame longer";
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, AChange, ::testing::Values(
    Change{"ALaterDeadline", {7 * kMs, 9500 * kUs, 9500 * kUs}, {20 * kUs, 20 * kUs, 20 * kUs}},
    Change{"LateWakeUps", {7 * kMs, 7 * kMs, 7 * kMs}, {20 * kUs, 2 * kMs, 2 * kMs}}),
    CaseName());

// The lead holds how late most wake-ups come, not the rare one far later.
TEST(FrameGrid, TheLeadHoldsTheUsualLatenessNotTheRareSpike)
{
    const auto leadAfter = [](std::vector<int64_t> lateness) {
        FrameGrid grid;
        grid.Report({500 * kMs - 8 * kMs, 500 * kMs, 500 * kMs, k60Hz, 30});
        for (const int64_t late : lateness) grid.WokeLate(late);
        return grid.Lead() - 8 * kMs - FrameGrid::kMargin;
    };
    std::vector<int64_t> usual(16, 100 * kUs);
    EXPECT_EQ(leadAfter(usual), 100 * kUs);
    usual[5] = 30 * kMs;
    EXPECT_EQ(leadAfter(usual), 100 * kUs) << "one spike";
    EXPECT_EQ(leadAfter(std::vector<int64_t>(16, 1500 * kUs)), 1500 * kUs);
    EXPECT_EQ(leadAfter(std::vector<int64_t>(16, 9 * kMs)), FrameGrid::kLatenessHeld);
}

TEST(FrameGrid, ThePeriodIsHowTheFramesReallyFollowNotTheRefreshReported)
{
    FrameGrid grid;
    grid.Report({100 * kMs, 0, 110 * kMs, k60Hz, 7});
    EXPECT_EQ(grid.Period(), k60Hz) << "one report: the refresh it says";
    grid.Report({120 * kMs, 0, 110 * kMs + 2 * 19'700 * kUs, k60Hz, 9});
    EXPECT_EQ(grid.Period(), 19'700 * kUs);
    EXPECT_EQ(grid.FrameAfter(150 * kMs + kUs), 110 * kMs + 3 * 19'700 * kUs);
}

TEST(FrameGrid, WithoutAFrameCounterNeighbouringFramesGiveThePeriod)
{
    FrameGrid grid;
    grid.Report({100 * kMs, 0, 110 * kMs, k60Hz, 0});
    grid.Report({120 * kMs, 0, 110 * kMs + 19'700 * kUs, k60Hz, 0});
    EXPECT_EQ(grid.Period(), 19'700 * kUs);
    // Frames far apart, across a rest of the compositor's, are no period.
    grid.Report({400 * kMs, 0, 410 * kMs, k60Hz, 0});
    EXPECT_EQ(grid.Period(), 19'700 * kUs);
}

// A commit replaced before a frame took it was not in the frame it was meant for.
TEST(FrameGrid, ACommitNeverShownMissedItsFrame)
{
    FrameGrid grid;
    const int64_t frame = 500 * kMs;
    grid.Report({frame - 9 * kMs, frame, frame, k60Hz, 30});
    grid.Report({frame + k60Hz - 6 * kMs, frame + k60Hz, 0, 0, 0});
    EXPECT_EQ(grid.ProbeLead(), 7500 * kUs) << "between the 6 ms that missed and the 9 that made it";
}

// Reports that look like a miss and are none: the stimulus keeps the lead
// that made a frame (9 ms, from a first report at 500 ms on a 60 Hz grid).
struct NoMiss {
    const char* name;
    std::vector<FrameReport> reports;
};

class NoMissAfter : public ::testing::TestWithParam<NoMiss> {};

TEST_P(NoMissAfter, TheStimulusKeepsItsLead)
{
    FrameGrid grid;
    grid.Report({500 * kMs - 9 * kMs, 500 * kMs, 500 * kMs, k60Hz, 30});
    for (const FrameReport& report : GetParam().reports) grid.Report(report);
    EXPECT_EQ(grid.Lead(), 9 * kMs + FrameGrid::kMargin);
}

constexpr int64_t kFrame = 500 * kMs;
constexpr int64_t kOffTheGrid = kFrame + 2 * k60Hz + 8 * kMs;
constexpr int64_t kNested = 19'500 * kUs;

INSTANTIATE_TEST_SUITE_P(Reports, NoMissAfter, ::testing::Values(
    // A commit came late, the idle compositor had nothing to draw and rested, and
    // the commit started a frame off the grid. The next, aimed on the old grid
    // before that frame was reported, was aimed at no frame.
    NoMiss{"ACompositorThatRested", {{kFrame + k60Hz - 9 * kMs, kFrame + k60Hz, kFrame + k60Hz, k60Hz, 31},
                                     {kFrame + 2 * k60Hz - 6 * kMs, kFrame + 2 * k60Hz, kOffTheGrid, k60Hz, 32},
                                     {kOffTheGrid - 1 * kMs, kFrame + 3 * k60Hz, kOffTheGrid + k60Hz, k60Hz, 33}}},
    // A busy compositor drew the frame late.
    NoMiss{"AFrameShownLate", {{kFrame + k60Hz - 9 * kMs, kFrame + k60Hz, kFrame + k60Hz + 3200 * kUs, k60Hz, 31}}},
    // The frames follow every 19.5 ms, not the refresh reported; a commit aimed
    // on the refresh before the period was measured was aimed at no frame.
    NoMiss{"AnAimOnTheRefreshReported", {{kFrame + 2 * kMs, 0, kFrame + kNested, k60Hz, 31},
                                         {kFrame + 2 * k60Hz - 12 * kMs, kFrame + 2 * k60Hz, kFrame + 2 * kNested, k60Hz, 32}}}),
    CaseName());

TEST(FrameGrid, IsUnknownWithoutAPlausiblePeriodOrWhenItsLastFrameIsOld)
{
    FrameGrid grid;
    EXPECT_FALSE(grid.Known(100 * kMs));
    grid.Report({100 * kMs, 0, 110 * kMs, 0, 0});
    EXPECT_FALSE(grid.Known(111 * kMs)) << "no refresh reported, one frame seen";
    grid.Report({100 * kMs, 0, 110 * kMs, k60Hz, 0});
    EXPECT_TRUE(grid.Known(111 * kMs));
    EXPECT_FALSE(grid.Known(110 * kMs + FrameGrid::kLifetime + 1)) << "an idle compositor's old grid";
}

TEST(FrameGrid, TheStimulusKeepsTheMarginAboveTheShortestLeadThatMadeItsFrame)
{
    FrameGrid grid;
    const int64_t frame = 500 * kMs;
    grid.Report({frame - 9 * kMs, frame, frame, k60Hz, 30});
    grid.Report({frame + k60Hz - 7200 * kUs, frame + k60Hz, frame + k60Hz, k60Hz, 31});
    EXPECT_EQ(grid.Lead(), 7200 * kUs + FrameGrid::kMargin);
    // One aimed with 6.5 ms came a frame late: the next to try lies between.
    grid.Report({frame + 2 * k60Hz - 6500 * kUs, frame + 2 * k60Hz, frame + 3 * k60Hz, k60Hz, 33});
    EXPECT_EQ(grid.ProbeLead(), 6850 * kUs);
    EXPECT_FALSE(grid.Settled());
    // 7 ms missed too: known to within the resolution, the stimulus's lead stays.
    grid.Report({frame + 4 * k60Hz - 7 * kMs, frame + 4 * k60Hz, frame + 5 * k60Hz, k60Hz, 35});
    EXPECT_TRUE(grid.Settled());
    EXPECT_EQ(grid.Lead(), 7200 * kUs + FrameGrid::kMargin);
}

}  // namespace
