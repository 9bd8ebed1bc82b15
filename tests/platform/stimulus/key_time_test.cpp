// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Where a key's stamp puts its press, or that it puts it nowhere.
#include <gtest/gtest.h>

#include <optional>

#include "stimulus/key_time.h"
#include "support/case_name.h"

namespace {

using namespace std::chrono_literals;

constexpr Duration kMs = 1ms;
// A machine up for a while: its raw clock 204.3 ms behind, its millisecond count past 2^32 once.
constexpr Duration kNowNs = (int64_t{1} << 32) * kMs + 5000 * kMs + kMs / 3;
constexpr Instant kNow{kNowNs};
constexpr Duration kRawBehind = 204 * kMs + 3 * kMs / 10;
// The real time since 1970, far off both.
constexpr Duration kRealtime = 1797000000000 * kMs + 2 * kMs / 3;
constexpr ClockReading kClocks{kNow, kNowNs - kRawBehind, kRealtime};
// The last wait began 4 s ago, the timer started 800 ms ago.
constexpr KeyStampRules kRules{100 * kMs, kNow - 4000 * kMs, kNow - 800 * kMs, kMs / 2};

// The stamp a clock gives at `instant` (on that clock): its whole milliseconds, cut to 32 bits.
uint32_t StampAt(Duration instant) { return static_cast<uint32_t>(instant / kMs); }
uint32_t StampAt(Instant instant) { return StampAt(instant.time_since_epoch()); }
constexpr Instant On(Duration monotonic) { return Instant(monotonic); }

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

constexpr Instant kMonotonicMs{std::chrono::floor<std::chrono::milliseconds>(kNowNs)};
constexpr Duration kRawMs = std::chrono::floor<std::chrono::milliseconds>(kNowNs - kRawBehind);

INSTANTIATE_TEST_SUITE_P(Stamps, KeyStamp, ::testing::Values(
    StampCase{"OnTheMonotonicClockAMomentAgo", StampAt(kNow - 3 * kMs), KeyPress{kMonotonicMs - 3 * kMs + kMs / 2, kMono}},
    StampCase{"StampedThisVeryMillisecond", StampAt(kNow), KeyPress{kMonotonicMs + kMs / 2, kMono}},
    StampCase{"BehindACoarseClockTheMiddleIsAMillisecondOn", StampAt(kNow - 3 * kMs), KeyPress{kMonotonicMs - 2 * kMs, kMono},
              KeyStampRules{100 * kMs, kNow - 4000 * kMs, kNow - 800 * kMs, kMs}},
    StampCase{"OnTheRawClockMappedOntoTheMonotonic", StampAt(kNowNs - kRawBehind - 3 * kMs),
              KeyPress{On(kRawMs - 3 * kMs + kMs / 2 + kRawBehind), kRaw}},
    StampCase{"OnTheRealTimeClockMappedOntoTheMonotonic", StampAt(kRealtime - 3 * kMs),
              KeyPress{On(std::chrono::floor<std::chrono::milliseconds>(kRealtime) - 3 * kMs + kMs / 2 + (kNowNs - kRealtime)), kReal}},
    StampCase{"OlderThanTheHoldBackAfterTheTimerStarted", StampAt(kNow - 150 * kMs), std::nullopt},
    StampCase{"InTheWaitHoweverOld", StampAt(kNow - 2000 * kMs), KeyPress{kMonotonicMs - 2000 * kMs + kMs / 2, kMono}},
    // Read on the monotonic clock it would be before the wait.
    StampCase{"EarlyInTheWaitOnTheRawClock", StampAt(kNowNs - kRawBehind - 3900 * kMs),
              KeyPress{On(kRawMs - 3900 * kMs + kMs / 2 + kRawBehind), kRaw}},
    StampCase{"BeforeTheWait", StampAt(kNow - 4500 * kMs), std::nullopt},
    StampCase{"InTheFuture", StampAt(kNow + 5 * kMs), std::nullopt},
    StampCase{"OnNoClockOfOurs", 12345, std::nullopt},
    StampCase{"WithNoWaitBeforeIt", StampAt(kNow - 2000 * kMs), std::nullopt,
              KeyStampRules{100 * kMs, {}, kNow - 800 * kMs, kMs / 2}},
    StampCase{"BothClocksWouldDoTheMonotonicIsTaken", StampAt(kNow - 3 * kMs), KeyPress{kMonotonicMs - 3 * kMs + kMs / 2, kMono},
              kRules, ClockReading{kNow, kNowNs - kMs / 2, kRealtime}},
    StampCase{"AcrossTheMillisecondCountsWrap", 0xFFFFFFFEu, KeyPress{On((kNowNs / kMs - (kNowNs / kMs & 0xFFFFFFFF) - 2) * kMs + kMs / 2), kMono},
              KeyStampRules{100000 * kMs, {}, {}, kMs / 2}}),
    CaseName{});

// A stamp to the nanosecond (input timestamps) is the press itself, on the clock it fits.
struct ExactCase {
    const char* name;
    Duration stamp;  // on the stamp's clock
    std::optional<KeyPress> pressed;
};

class ExactKeyStamp : public ::testing::TestWithParam<ExactCase> {};

TEST_P(ExactKeyStamp, IsThePressOnTheClockItIsOn)
{
    EXPECT_EQ(KeyPressInstantNs(GetParam().stamp, kClocks, kRules), GetParam().pressed);
}

INSTANTIATE_TEST_SUITE_P(Stamps, ExactKeyStamp, ::testing::Values(
    ExactCase{"OnTheMonotonicClock", kNowNs - 3 * kMs - 123456ns, KeyPress{kNow - 3 * kMs - 123456ns, kMono}},
    ExactCase{"OnTheRealTimeClock", kRealtime - 3 * kMs - 123456ns, KeyPress{kNow - 3 * kMs - 123456ns, kReal}},
    ExactCase{"InTheWaitHoweverOld", kNowNs - 2000 * kMs - 7ns, KeyPress{kNow - 2000 * kMs - 7ns, kMono}},
    ExactCase{"InTheFuture", kNowNs + 10ns, std::nullopt},
    ExactCase{"OnNoClockOfOurs", 12345ns, std::nullopt}),
    CaseName{});

}  // namespace
