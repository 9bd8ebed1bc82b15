// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Where a key's stamp puts its press, or that it puts it nowhere.
#include <gtest/gtest.h>

#include <optional>

#include "stimulus/key_time.h"
#include "support/case_name.h"

namespace {

constexpr int64_t kMs = kNanosecondsPerMs;
// A machine up for a while: its raw clock 204.3 ms behind, its millisecond count past 2^32 once.
constexpr int64_t kNow = (int64_t{1} << 32) * kMs + 5000 * kMs + kMs / 3;
constexpr int64_t kRawBehind = 204 * kMs + 3 * kMs / 10;
// The real time since 1970, far off both.
constexpr int64_t kRealtime = 1797000000000 * kMs + 2 * kMs / 3;
constexpr ClockReading kClocks{kNow, kNow - kRawBehind, kRealtime};
// The last wait began 4 s ago, the timer started 800 ms ago.
constexpr KeyStampRules kRules{100 * kMs, kNow - 4000 * kMs, kNow - 800 * kMs, kMs / 2};

// The stamp a clock gives at `instant` (ns on that clock): its whole milliseconds, cut to 32 bits.
uint32_t StampAt(int64_t instant) { return static_cast<uint32_t>(instant / kMs); }

constexpr auto kMono = StampClock::Monotonic;
constexpr auto kRaw = StampClock::Raw;
constexpr auto kReal = StampClock::Realtime;

struct StampCase {
    const char* name;
    uint32_t stamp;
    std::optional<KeyPress> pressed;  // on CLOCK_MONOTONIC, and the clock the stamp was found on
    KeyStampRules rules = kRules;
    ClockReading clocks = kClocks;
};

class KeyStamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(KeyStamp, PutsThePressInTheMiddleOfItsMillisecondOnTheClockItIsOn)
{
    EXPECT_EQ(KeyPressInstant(GetParam().stamp, GetParam().clocks, GetParam().rules), GetParam().pressed);
}

constexpr int64_t kMonotonicMs = kNow / kMs * kMs;
constexpr int64_t kRawMs = (kNow - kRawBehind) / kMs * kMs;

INSTANTIATE_TEST_SUITE_P(Stamps, KeyStamp, ::testing::Values(
    StampCase{"OnTheMonotonicClockAMomentAgo", StampAt(kNow - 3 * kMs), KeyPress{kMonotonicMs - 3 * kMs + kMs / 2, kMono}},
    StampCase{"StampedThisVeryMillisecond", StampAt(kNow), KeyPress{kMonotonicMs + kMs / 2, kMono}},
    StampCase{"BehindACoarseClockTheMiddleIsAMillisecondOn", StampAt(kNow - 3 * kMs), KeyPress{kMonotonicMs - 2 * kMs, kMono},
              KeyStampRules{100 * kMs, kNow - 4000 * kMs, kNow - 800 * kMs, kMs}},
    StampCase{"OnTheRawClockMappedOntoTheMonotonic", StampAt(kNow - kRawBehind - 3 * kMs),
              KeyPress{kRawMs - 3 * kMs + kMs / 2 + kRawBehind, kRaw}},
    StampCase{"OnTheRealTimeClockMappedOntoTheMonotonic", StampAt(kRealtime - 3 * kMs),
              KeyPress{kRealtime / kMs * kMs - 3 * kMs + kMs / 2 + (kNow - kRealtime), kReal}},
    StampCase{"OlderThanTheHoldBackAfterTheTimerStarted", StampAt(kNow - 150 * kMs), std::nullopt},
    StampCase{"InTheWaitHoweverOld", StampAt(kNow - 2000 * kMs), KeyPress{kMonotonicMs - 2000 * kMs + kMs / 2, kMono}},
    // Read on the monotonic clock it would be before the wait.
    StampCase{"EarlyInTheWaitOnTheRawClock", StampAt(kNow - kRawBehind - 3900 * kMs),
              KeyPress{kRawMs - 3900 * kMs + kMs / 2 + kRawBehind, kRaw}},
    StampCase{"BeforeTheWait", StampAt(kNow - 4500 * kMs), std::nullopt},
    StampCase{"InTheFuture", StampAt(kNow + 5 * kMs), std::nullopt},
    StampCase{"OnNoClockOfOurs", 12345, std::nullopt},
    StampCase{"WithNoWaitBeforeIt", StampAt(kNow - 2000 * kMs), std::nullopt,
              KeyStampRules{100 * kMs, 0, kNow - 800 * kMs, kMs / 2}},
    StampCase{"BothClocksWouldDoTheMonotonicIsTaken", StampAt(kNow - 3 * kMs), KeyPress{kMonotonicMs - 3 * kMs + kMs / 2, kMono},
              kRules, ClockReading{kNow, kNow - kMs / 2, kRealtime}},
    StampCase{"AcrossTheMillisecondCountsWrap", 0xFFFFFFFEu, KeyPress{(kNow / kMs - (kNow / kMs & 0xFFFFFFFF) - 2) * kMs + kMs / 2, kMono},
              KeyStampRules{100000 * kMs, 0, 0, kMs / 2}}),
    CaseName{});

// A stamp to the nanosecond (input timestamps) is the press itself, on the clock it fits.
struct ExactCase {
    const char* name;
    int64_t stamp;  // ns on the stamp's clock
    std::optional<KeyPress> pressed;
};

class ExactKeyStamp : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactKeyStamp, IsThePressOnTheClockItIsOn)
{
    EXPECT_EQ(KeyPressInstantNs(GetParam().stamp, kClocks, kRules), GetParam().pressed);
}

INSTANTIATE_TEST_SUITE_P(Stamps, ExactKeyStamp, ::testing::Values(
    ExactCase{"OnTheMonotonicClock", kNow - 3 * kMs - 123456, KeyPress{kNow - 3 * kMs - 123456, kMono}},
    ExactCase{"OnTheRealTimeClock", kRealtime - 3 * kMs - 123456, KeyPress{kNow - 3 * kMs - 123456, kReal}},
    ExactCase{"InTheWaitHoweverOld", kNow - 2000 * kMs - 7, KeyPress{kNow - 2000 * kMs - 7, kMono}},
    ExactCase{"InTheFuture", kNow + 10, std::nullopt},
    ExactCase{"OnNoClockOfOurs", 12345, std::nullopt}),
    CaseName{});

}  // namespace
