// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Where the ticks lie against the stamps' milliseconds, and that a time is
// then right on average however a press lies within its stamp's millisecond.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/form.h"
#include "stimulus/key_time.h"
#include "stimulus/tick_grid.h"
#include "stimulus/timer.h"
#include "stimulus/wait.h"
#include "support/case_name.h"
#include "support/recorders.h"

namespace {

using namespace std::chrono_literals;

constexpr Duration kMs = 1ms;
constexpr Duration kNowNs = 5'000'000 * kMs + 123'456ns;
constexpr Instant kNow{kNowNs};

struct GridCase {
    const char* name;
    StampClock clock;
    ClockReading now;
    Duration middle;
    Duration phase;
};

class Grid : public ::testing::TestWithParam<GridCase> {};

TEST_P(Grid, PutsATickWhereAStampPutsThePress)
{
    const GridCase& c = GetParam();
    EXPECT_EQ(TickGridOf(c.clock, c.now, c.middle).phase, c.phase);
}

INSTANTIATE_TEST_SUITE_P(Clocks, Grid, ::testing::Values(
    GridCase{"MonotonicHalfAMillisecondOn", StampClock::Monotonic, {kNow, {}, {}}, kMs / 2, kMs / 2},
    // The X server's coarse clock: the press lies a whole millisecond on, on the stamps' grid itself.
    GridCase{"CoarseMonotonicOnItsOwnGrid", StampClock::Monotonic, {kNow, {}, {}}, kMs, {}},
    // Real time 0.3 ms further into its millisecond than the monotonic clock: its grid lies 0.3 ms earlier.
    GridCase{"RealtimeOffTheMonotonicGrid", StampClock::Realtime, {kNow, {}, kNowNs + 7 * kMs + 3 * kMs / 10}, kMs / 2,
             kMs / 5},
    GridCase{"RawBehindByAPartOfAMillisecond", StampClock::Raw, {kNow, kNowNs - 204 * kMs - 9 * kMs / 10, {}}, kMs / 2,
             2 * kMs / 5}),
    CaseName{});

TEST(TickGrid, RoundsOntoItsTicks)
{
    const TickGrid grid{kMs / 2};
    const auto at = [](Duration d) { return Instant(d); };
    EXPECT_EQ(grid.AtOrBefore(at(4000 * kMs + kMs / 5)), at(3999 * kMs + kMs / 2));
    EXPECT_EQ(grid.AtOrAfter(at(4000 * kMs + kMs / 5)), at(4000 * kMs + kMs / 2));
    EXPECT_EQ(grid.AtOrBefore(at(4000 * kMs + kMs / 2)), at(4000 * kMs + kMs / 2));
    EXPECT_EQ(grid.AtOrAfter(at(4000 * kMs + kMs / 2)), at(4000 * kMs + kMs / 2));
    EXPECT_EQ(grid.AtOrBefore(at(-kMs / 5)), at(kMs / 2 - kMs));
}

// Presses spread evenly over a millisecond, each counted from its stamp
// alone, on the clock the stamps are on: each time is within half a
// millisecond of the real one, and they are right on average.
struct SpreadCase {
    const char* name;
    Duration realtimeAhead;  // of CLOCK_MONOTONIC; the stamps are on CLOCK_REALTIME where it is not zero
};

class PressesWithinAMillisecond : public ::testing::TestWithParam<SpreadCase> {
protected:
    Recorders recorders;
    TForm form;
    TTimer* timer = form.Own<TTimer>(form);
    int events = 0;

    void SetUp() override
    {
        timer->SetInterval(1);
        timer->OnTimer = [this] { ++events; };
    }
    void TearDown() override { LearnStampClock(static_cast<uint32_t>(recorders.clock.monotonic.time_since_epoch() / kMs)); }
    void At(Instant monotonic)
    {
        const Duration since = monotonic.time_since_epoch();
        recorders.clock = {monotonic, since, since + GetParam().realtimeAhead};
    }
    uint32_t StampAt(Instant monotonic) const
    {
        return static_cast<uint32_t>((monotonic.time_since_epoch() + GetParam().realtimeAhead) / kMs);
    }
};

TEST_P(PressesWithinAMillisecond, AreRightOnAverage)
{
    At(Instant(1000 * kMs + kMs / 7));
    LearnStampClock(StampAt(recorders.clock.monotonic));  // a click on "Testuj" tells the stamps' clock
    double sum = 0;
    constexpr int kPresses = 20;
    for (int i = 0; i < kPresses; ++i) {
        Sleep(3000);
        timer->SetEnabled(true);
        const Instant started = timer->StartedAt();
        const Instant pressed = started + 250 * kMs + (2 * i + 1) * kMs / (2 * kPresses) + kMs / 9;
        At(pressed + 30 * kMs);
        events = 0;
        timer->DeliverBeforeKey(StampAt(pressed));
        timer->SetEnabled(false);
        const double error = events - std::chrono::duration<double, std::milli>(pressed - started).count();
        EXPECT_LE(std::abs(error), 0.5) << "press " << i;
        sum += error;
    }
    EXPECT_NEAR(sum / kPresses, 0.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(StampClocks, PressesWithinAMillisecond, ::testing::Values(
    SpreadCase{"OnTheMonotonicClock", {}},
    SpreadCase{"OnRealTimeOffItsGrid", 1797000000000 * kMs + 3 * kMs / 10}),
    CaseName{});

}  // namespace
