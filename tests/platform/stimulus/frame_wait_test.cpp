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

using namespace std::chrono_literals;

constexpr Duration kMs = 1ms;
constexpr Duration kUs = 1us;

constexpr Instant At(Duration d) { return Instant(d); }
Instant WholeMs(Instant t) { return std::chrono::floor<std::chrono::milliseconds>(t); }
// A report, its moments from the clock's zero.
FrameReport Report(Duration committed, Duration aimedAt, Duration presented, Duration refresh, uint64_t sequence)
{
    return {At(committed), aimedAt == 0ns ? Instant{} : At(aimedAt),
            {presented == 0ns ? Instant{} : At(presented), refresh, sequence}};
}

// A compositor as weston draws: a commit is in a frame if it arrives `deadline`
// before the frame is presented. Busy, it draws every frame of its grid; idle,
// only frames with a commit, and the first commit after a rest starts a frame
// `fromRest` later. It reports each commit when its frame is presented. An
// uneven one presents each frame up to `uneven` off the period after its
// deadline, and the next deadline follows from that presentation, as weston's
// do nested in X.
struct Drawing {
    const char* name;
    Duration period;
    Duration refresh;  // what it reports; nested compositors draw slower than they say
    Duration deadline;
    bool busy;
    Duration fromRest;
    bool reports = true;
    Duration uneven{};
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
        return {[this] { return now_; }, [this](Instant until) { SleepUntil(until); return true; },
                [this](Instant aimedAt) { return Commit(aimedAt); }};
    }

    // A commit of the stimulus: the frame it was presented in, once it is.
    Instant CommitStimulus(Instant aimedAt)
    {
        Commit(aimedAt);
        const size_t mine = commits_.size() - 1;
        while (!presentedOf_.count(mine)) SleepUntil(now_ + kMs);
        return presentedOf_[mine];
    }

    void SleepUntil(Instant until)
    {
        // A wake-up comes a little late.
        until = std::max(until, now_) + lateness_;
        for (;;) {
            const Instant deadline = running_ ? nextFrame_ - d_.deadline : Instant::max();
            const Instant delivery = deliveries_.empty() ? Instant::max() : deliveries_.front().shown.presented;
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
            const Instant presented = nextFrame_ + Unevenness();
            for (const size_t i : pending_) {
                presentedOf_[i] = presented;
                FrameReport report{commits_[i].first, commits_[i].second, {presented, d_.refresh, sequence_}};
                deliveries_.push_back(report);
            }
            pending_.clear();
            ++sequence_;
            nextFrame_ = presented + d_.period;
        }
        now_ = until;
    }

    Instant Now() const { return now_; }
    void SetLateness(Duration late) { lateness_ = late; }
    void SetDeadline(Duration deadline) { d_.deadline = deadline; }

private:
    Duration Unevenness()
    {
        if (d_.uneven == 0ns) return {};
        const auto spread = static_cast<uint64_t>(2 * d_.uneven.count() + 1);
        return Duration(static_cast<int64_t>(random_() % spread)) - d_.uneven;
    }

    bool Commit(Instant aimedAt)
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
    Instant now_{1000 * 1000 * kMs};
    bool running_ = d_.busy;
    Instant nextFrame_{};
    uint64_t sequence_ = 1;
    std::minstd_rand random_;
    Duration lateness_ = 20 * kUs;
    std::vector<std::pair<Instant, Instant>> commits_;  // when, aimed at
    std::vector<size_t> pending_;
    std::vector<FrameReport> deliveries_;
    std::map<size_t, Instant> presentedOf_;
};

constexpr Duration k60Hz = 16'666'667ns;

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
        const Instant begin = compositor.Now();
        const Instant end = WholeMs(begin + 3000 * kMs + trial * 1700 * kUs);
        compositor.SleepUntil(end - FrameWakeAhead(grid));
        const FrameAim aim = EndOnAFrame(grid, frames, end);

        EXPECT_EQ(aim.startAt, WholeMs(aim.startAt)) << "the timer starts on a whole millisecond";
        EXPECT_GE(aim.startAt, end);
        EXPECT_LE(aim.startAt - end, d.period + d.uneven) << "at most a frame longer";
        EXPECT_GE(compositor.Now(), aim.startAt);
        ASSERT_GT(aim.aimedAt, Instant{});
        // A frame missed is a period off; an uneven one a little off its aim.
        EXPECT_LE(std::chrono::abs(compositor.CommitStimulus(aim.aimedAt) - aim.aimedAt), d.period / 4) << "the stimulus made its frame";
        // Just ahead of the deadline: the margin, the cut to the millisecond, what
        // is not told apart.
        const Duration lead = aim.aimedAt - aim.startAt;
        EXPECT_GE(lead, d.deadline - d.uneven);
        EXPECT_LE(lead, d.deadline + d.uneven + FrameGrid::kMargin + kMs + 2 * FrameGrid::kResolution);
        // Nothing drawn for a while: an idle compositor rests, a busy one goes on.
        compositor.SleepUntil(compositor.Now() + 700 * kMs);
    }
}

INSTANTIATE_TEST_SUITE_P(Compositors, OnACompositor, ::testing::Values(
    Drawing{"BusyAt60Hz", k60Hz, k60Hz, 7 * kMs, true, {}},
    Drawing{"IdleAt60Hz", k60Hz, k60Hz, 7 * kMs, false, k60Hz},
    // weston nested in X: the frame ends on a 10 ms timer after the repaint, not on the refresh.
    Drawing{"NestedSlowerThanItsRefresh", 19'666'667ns, k60Hz, 10'300 * kUs, false, 19'666'667ns},
    Drawing{"NestedUnevenly", 19'666'667ns, k60Hz, 10'300 * kUs, false, 19'666'667ns, true, 400 * kUs},
    Drawing{"BusyAt144HzWithAShortDeadline", 6'944'444ns, 6'944'444ns, 1500 * kUs, true, {}}),
    CaseName());

TEST(FrameWait, WhereTheCompositorNeverReportsTheWaitEndsOnItsOwnLength)
{
    SimulatedCompositor compositor(Drawing{"silent", k60Hz, k60Hz, 7 * kMs, false, k60Hz, false});
    FrameGrid grid;
    const Instant end = WholeMs(compositor.Now() + FrameWakeAhead(grid)) + kMs;
    const FrameAim aim = EndOnAFrame(grid, compositor.Interface(grid), end);
    EXPECT_EQ(aim.startAt, end);
    EXPECT_EQ(aim.aimedAt, Instant{});
    EXPECT_LE(compositor.Now(), end + kMs);
}

TEST(FrameWait, WithNoSurfaceToCommitTheWaitEndsOnItsOwnLength)
{
    FrameGrid grid;
    Instant now = At(5000 * kMs);
    const FrameCompositor none{[&] { return now; }, [&](Instant until) { now = std::max(now, until); return true; },
                               [](Instant) { return false; }};
    const FrameAim aim = EndOnAFrame(grid, none, now + FrameWakeAhead(grid));
    EXPECT_EQ(aim.startAt, At(5000 * kMs) + FrameWakeAhead(grid));
    EXPECT_EQ(aim.aimedAt, Instant{});
}

// From one trial on the compositor takes longer to draw, or the program wakes
// later than the margin: the commits before the stimulus find the new lead,
// and the stimulus makes its frame still.
struct Change {
    const char* name;
    std::vector<Duration> deadlines, lateness;  // one of each a trial
};

class AChange : public ::testing::TestWithParam<Change> {};

TEST_P(AChange, IsFoundBeforeTheStimulus)
{
    const Drawing d{"busy", k60Hz, k60Hz, 7 * kMs, true, {}};
    SimulatedCompositor compositor(d);
    FrameGrid grid;
    const FrameCompositor frames = compositor.Interface(grid);
    for (size_t trial = 0; trial < GetParam().deadlines.size(); ++trial) {
        SCOPED_TRACE(trial);
        const Duration deadline = GetParam().deadlines[trial], late = GetParam().lateness[trial];
        compositor.SetDeadline(deadline);
        compositor.SetLateness(late);
        const Instant end = WholeMs(compositor.Now() + 3000 * kMs);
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
    const auto leadAfter = [](std::vector<Duration> lateness) {
        FrameGrid grid;
        grid.Report(Report(500 * kMs - 8 * kMs, 500 * kMs, 500 * kMs, k60Hz, 30));
        for (const Duration late : lateness) grid.WokeLate(late);
        return grid.Lead() - 8 * kMs - FrameGrid::kMargin;
    };
    std::vector<Duration> usual(16, 100 * kUs);
    EXPECT_EQ(leadAfter(usual), 100 * kUs);
    usual[5] = 30 * kMs;
    EXPECT_EQ(leadAfter(usual), 100 * kUs) << "one spike";
    EXPECT_EQ(leadAfter(std::vector<Duration>(16, 1500 * kUs)), 1500 * kUs);
    EXPECT_EQ(leadAfter(std::vector<Duration>(16, 9 * kMs)), FrameGrid::kLatenessHeld);
}

TEST(FrameGrid, ThePeriodIsHowTheFramesReallyFollowNotTheRefreshReported)
{
    FrameGrid grid;
    grid.Report(Report(100 * kMs, 0ns, 110 * kMs, k60Hz, 7));
    EXPECT_EQ(grid.Period(), k60Hz) << "one report: the refresh it says";
    grid.Report(Report(120 * kMs, 0ns, 110 * kMs + 2 * 19'700 * kUs, k60Hz, 9));
    EXPECT_EQ(grid.Period(), 19'700 * kUs);
    EXPECT_EQ(grid.FrameAfter(At(150 * kMs + kUs)), At(110 * kMs + 3 * 19'700 * kUs));
}

TEST(FrameGrid, WithoutAFrameCounterNeighbouringFramesGiveThePeriod)
{
    FrameGrid grid;
    grid.Report(Report(100 * kMs, 0ns, 110 * kMs, k60Hz, 0));
    grid.Report(Report(120 * kMs, 0ns, 110 * kMs + 19'700 * kUs, k60Hz, 0));
    EXPECT_EQ(grid.Period(), 19'700 * kUs);
    // Frames far apart, across a rest of the compositor's, are no period.
    grid.Report(Report(400 * kMs, 0ns, 410 * kMs, k60Hz, 0));
    EXPECT_EQ(grid.Period(), 19'700 * kUs);
}

// A commit replaced before a frame took it was not in the frame it was meant for.
TEST(FrameGrid, ACommitNeverShownMissedItsFrame)
{
    FrameGrid grid;
    const Duration frame = 500 * kMs;
    grid.Report(Report(frame - 9 * kMs, frame, frame, k60Hz, 30));
    grid.Report(Report(frame + k60Hz - 6 * kMs, frame + k60Hz, 0ns, 0ns, 0));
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
    grid.Report(Report(500 * kMs - 9 * kMs, 500 * kMs, 500 * kMs, k60Hz, 30));
    for (const FrameReport& report : GetParam().reports) grid.Report(report);
    EXPECT_EQ(grid.Lead(), 9 * kMs + FrameGrid::kMargin);
}

constexpr Duration kFrame = 500 * kMs;
constexpr Duration kOffTheGrid = kFrame + 2 * k60Hz + 8 * kMs;
constexpr Duration kNested = 19'500 * kUs;

INSTANTIATE_TEST_SUITE_P(Reports, NoMissAfter, ::testing::Values(
    // A commit came late, the idle compositor had nothing to draw and rested, and
    // the commit started a frame off the grid. The next, aimed on the old grid
    // before that frame was reported, was aimed at no frame.
    NoMiss{"ACompositorThatRested", {Report(kFrame + k60Hz - 9 * kMs, kFrame + k60Hz, kFrame + k60Hz, k60Hz, 31),
                                     Report(kFrame + 2 * k60Hz - 6 * kMs, kFrame + 2 * k60Hz, kOffTheGrid, k60Hz, 32),
                                     Report(kOffTheGrid - 1 * kMs, kFrame + 3 * k60Hz, kOffTheGrid + k60Hz, k60Hz, 33)}},
    // A busy compositor drew the frame late.
    NoMiss{"AFrameShownLate", {Report(kFrame + k60Hz - 9 * kMs, kFrame + k60Hz, kFrame + k60Hz + 3200 * kUs, k60Hz, 31)}},
    // The frames follow every 19.5 ms, not the refresh reported; a commit aimed
    // on the refresh before the period was measured was aimed at no frame.
    NoMiss{"AnAimOnTheRefreshReported", {Report(kFrame + 2 * kMs, 0ns, kFrame + kNested, k60Hz, 31),
                                         Report(kFrame + 2 * k60Hz - 12 * kMs, kFrame + 2 * k60Hz, kFrame + 2 * kNested, k60Hz, 32)}}),
    CaseName());

TEST(FrameGrid, IsUnknownWithoutAPlausiblePeriodOrWhenItsLastFrameIsOld)
{
    FrameGrid grid;
    EXPECT_FALSE(grid.Known(At(100 * kMs)));
    grid.Report(Report(100 * kMs, 0ns, 110 * kMs, 0ns, 0));
    EXPECT_FALSE(grid.Known(At(111 * kMs))) << "no refresh reported, one frame seen";
    grid.Report(Report(100 * kMs, 0ns, 110 * kMs, k60Hz, 0));
    EXPECT_TRUE(grid.Known(At(111 * kMs)));
    EXPECT_FALSE(grid.Known(At(110 * kMs + FrameGrid::kLifetime + 1ns))) << "an idle compositor's old grid";
}

TEST(FrameGrid, TheStimulusKeepsTheMarginAboveTheShortestLeadThatMadeItsFrame)
{
    FrameGrid grid;
    const Duration frame = 500 * kMs;
    grid.Report(Report(frame - 9 * kMs, frame, frame, k60Hz, 30));
    grid.Report(Report(frame + k60Hz - 7200 * kUs, frame + k60Hz, frame + k60Hz, k60Hz, 31));
    EXPECT_EQ(grid.Lead(), 7200 * kUs + FrameGrid::kMargin);
    // One aimed with 6.5 ms came a frame late: the next to try lies between.
    grid.Report(Report(frame + 2 * k60Hz - 6500 * kUs, frame + 2 * k60Hz, frame + 3 * k60Hz, k60Hz, 33));
    EXPECT_EQ(grid.ProbeLead(), 6850 * kUs);
    EXPECT_FALSE(grid.Settled());
    // 7 ms missed too: known to within the resolution, the stimulus's lead stays.
    grid.Report(Report(frame + 4 * k60Hz - 7 * kMs, frame + 4 * k60Hz, frame + 5 * k60Hz, k60Hz, 35));
    EXPECT_TRUE(grid.Settled());
    EXPECT_EQ(grid.Lead(), 7200 * kUs + FrameGrid::kMargin);
}

}  // namespace
