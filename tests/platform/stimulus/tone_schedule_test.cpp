// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// The tone leaves on a tick a fixed time after it is asked for, from the
// graph's clock, and its first sample goes where that moment falls.
#include <gtest/gtest.h>

#include <optional>

#include "stimulus/tone_schedule.h"
#include "support/case_name.h"

namespace {

using namespace std::chrono_literals;

constexpr Duration kMs = 1ms;
constexpr Duration kSecond = 1s;
constexpr Duration kPeriod = kSecond * 64 / 48000;  // 1.333 ms
constexpr Duration kGuard = kMs / 4;
// Just after a tick at 4000.5 ms, the timer's start.
constexpr Instant kTick{4000 * kMs + kMs / 2};
constexpr Instant kAsked = kTick + 60us;

TEST(ToneLeaves, TheSameTimeAfterTheTimersStartWhereverInACycleItIsAskedFor)
{
    // The graph's cycles at each of 16 phases, asked for from 0.01 to 0.5 ms after the tick.
    for (int step = 0; step < 16; ++step) {
        SCOPED_TRACE(step);
        const Instant asked = kTick + 10us + step * 30us;
        const GraphClock clock{asked - step * kPeriod / 16, kPeriod, 2 * kPeriod};
        // 0.5 + 0.25 + 1.333 + 2.667 ms after the tick, onto the next whole millisecond: 5 ms.
        EXPECT_EQ(ToneLeavesAt(clock, asked, kMs / 2, kGuard), kTick + 5 * kMs);
    }
}

TEST(ToneLeaves, AskedForLateStillWithinReach)
{
    const GraphClock clock{kTick, kPeriod, 2 * kPeriod};
    const Instant asked = kTick + 900us;
    EXPECT_EQ(ToneLeavesAt(clock, asked, kMs / 2, kGuard), kTick + 6 * kMs);
}

TEST(ToneLeaves, OnlyWhileTheGraphRuns)
{
    EXPECT_EQ(ToneLeavesAt(GraphClock{}, kAsked, {}, kGuard), std::nullopt) << "never ran";
    EXPECT_EQ(ToneLeavesAt(GraphClock{kAsked - 200 * kMs, kPeriod, {}}, kAsked, {}, kGuard), std::nullopt) << "resting";
    EXPECT_NE(ToneLeavesAt(GraphClock{kAsked - 50 * kMs, kPeriod, {}}, kAsked, {}, kGuard), std::nullopt);
}

struct SampleCase {
    const char* name;
    Duration at;  // from the buffer's first sample leaving
    std::optional<uint32_t> sample;
};

class SampleLeaving : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleLeaving, IsTheFirstNotBeforeTheMoment)
{
    constexpr Instant kLeaves{5000 * kMs};
    EXPECT_EQ(SampleLeavingAt(kLeaves + GetParam().at, kLeaves, 64, 48000), GetParam().sample);
}

INSTANTIATE_TEST_SUITE_P(Buffers, SampleLeaving, ::testing::Values(
    SampleCase{"AtItsFirst", {}, 0u},
    SampleCase{"AlreadyPastStartsAtOnce", -kMs, 0u},
    SampleCase{"JustPastASampleTheNext", kSecond * 10 / 48000 + 1ns, 11u},
    SampleCase{"BetweenTwoTheLater", 10us, 1u},
    SampleCase{"TheLastOfTheBuffer", kSecond * 63 / 48000, 63u},
    SampleCase{"InALaterBuffer", kPeriod, std::nullopt}),
    CaseName{});

}  // namespace
