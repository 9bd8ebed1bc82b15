// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The timer delivers one event per expiration, none once disabled, and a key after exactly the ticks before its press.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>

#include "controls/form.h"
#include "ground/checked_math.h"
#include "ground/clock.h"
#include "stimulus/key_time.h"
#include "stimulus/timer.h"
#include "stimulus/wait.h"
#include "support/recorders.h"

namespace {

class Timer : public ::testing::Test {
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
};

TEST_F(Timer, DeliversEveryExpirationOfAWakeUp)
{
    timer->SetEnabled(true);
    timer->DeliverExpirations(1);
    timer->DeliverExpirations(37);
    EXPECT_EQ(events, 38);
}

TEST_F(Timer, DeliversNothingWhileDisabled)
{
    timer->DeliverExpirations(5);
    timer->SetEnabled(true);
    timer->SetEnabled(false);
    timer->DeliverExpirations(5);
    EXPECT_EQ(events, 0);
}

TEST_F(Timer, StopsAtOnceWhenAHandlerDisablesIt)
{
    timer->OnTimer = [this] {
        if (++events == 3) timer->SetEnabled(false);
    };
    timer->SetEnabled(true);
    timer->DeliverExpirations(10);
    EXPECT_EQ(events, 3);
}

TEST_F(Timer, AnErrorEndsTheWakeUpAndIsShown)
{
    int32_t ticks = INT_MAX - 1;
    timer->OnTimer = [&] { ticks = CheckedAdd(ticks, 1); };
    timer->SetEnabled(true);
    timer->DeliverExpirations(5);
    EXPECT_EQ(ticks, INT_MAX);
    EXPECT_EQ(recorders.errors, std::vector<std::string>{"Integer overflow."});
}

// A key comes after exactly the ticks that fell due before its press, on a
// clock the test sets: a key waits on its way, the ticks do not overtake it.
class TimerAndKey : public ::testing::Test {
protected:
    Recorders recorders;
    TForm form;
    TTimer* timer = form.Own<TTimer>(form);
    int events = 0;

    static constexpr Duration kMs = std::chrono::milliseconds(1);
    static constexpr Duration kRawBehind = 204 * kMs;
    static constexpr Duration kRealtimeAhead = 1797000000000 * kMs;

    static Duration Ns(double ms) { return std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(ms)); }

    void SetUp() override
    {
        timer->SetInterval(1);
        timer->OnTimer = [this] { ++events; };
    }
    // The clocks at `ms` milliseconds of CLOCK_MONOTONIC, the raw clock behind it.
    void At(double ms)
    {
        recorders.clock.monotonic = Instant(Ns(ms));
        recorders.clock.raw = Ns(ms) - kRawBehind;
        recorders.clock.realtime = Ns(ms) + kRealtimeAhead;
    }
    static uint32_t Stamp(double ms) { return static_cast<uint32_t>(Ns(ms) / kMs); }
    static uint32_t RawStamp(double ms) { return static_cast<uint32_t>((Ns(ms) - kRawBehind) / kMs); }
    static uint32_t RealtimeStamp(double ms) { return static_cast<uint32_t>((Ns(ms) + kRealtimeAhead) / kMs); }
    // The wait before a stimulus, as the trial runs it, from `from` to `to` ms.
    void Wait(double from, double to)
    {
        At(from);
        Sleep(static_cast<uint32_t>(to - from));
        At(to);
    }
};

TEST_F(TimerAndKey, AKeyCountsTheTicksDueBeforeItsPressNotThoseOfItsWayHere)
{
    Wait(1000, 4000.7);
    timer->SetEnabled(true);  // from the tick at 4000.5 (tick_grid.h): ticks at 4001.5, 4002.5, ...
    At(4290);  // the key was pressed at 4250.x and comes 40 ms later
    timer->DeliverBeforeKey(Stamp(4250));
    EXPECT_EQ(events, 250);
}

TEST_F(TimerAndKey, AKeyPressedDuringTheWaitCountsNoTick)
{
    Wait(1000, 4000.7);
    timer->SetEnabled(true);
    At(4003);  // handled once the wait is over, a few ticks after the timer started
    timer->DeliverBeforeKey(Stamp(2500));
    EXPECT_EQ(events, 0);
}

TEST_F(TimerAndKey, AKeyLaterThanTheHoldBackCountsWhereItIsHandled)
{
    Wait(1000, 4000.7);
    timer->SetEnabled(true);
    At(4400.5);
    timer->DeliverBeforeKey(Stamp(4250));  // 150 ms on its way: its stamp is not trusted
    EXPECT_EQ(events, 400);
}

TEST_F(TimerAndKey, AStampOnAnotherClockIsReadThere)
{
    for (const bool raw : {true, false}) {
        SCOPED_TRACE(raw ? "CLOCK_MONOTONIC_RAW" : "CLOCK_REALTIME");
        Wait(1000, 4000.7);
        timer->SetEnabled(true);
        events = 0;
        At(4290);
        timer->DeliverBeforeKey(raw ? RawStamp(4250) : RealtimeStamp(4250));
        EXPECT_EQ(events, 250);
        timer->SetEnabled(false);
    }
}

TEST_F(TimerAndKey, AStampOnNoClockOfOursCountsWhereItIsHandled)
{
    Wait(1000, 4000.7);
    timer->SetEnabled(true);
    At(4290.5);
    timer->DeliverBeforeKey(12345);
    EXPECT_EQ(events, 290);
    timer->DeliverBeforeKey(std::nullopt);  // no stamp at all: nothing more is due
    EXPECT_EQ(events, 290);
}

// The sound test's timer counts from the tone's first sample, a few ticks on:
// a key before it is no reaction to it.
TEST_F(TimerAndKey, CountedFromWhereTheToneLeaves)
{
    Wait(1000, 4000.7);
    timer->SetEnabled(true);
    timer->CountFrom(timer->StartedAt() + 4 * kMs);
    At(4290);
    timer->DeliverBeforeKey(Stamp(4250));
    EXPECT_EQ(events, 246);
    EXPECT_FALSE(timer->KeyPressedBeforeStart());
    timer->SetEnabled(false);
    Wait(5000, 8000.7);
    timer->SetEnabled(true);
    timer->CountFrom(timer->StartedAt() + 4 * kMs);
    At(8010);
    timer->DeliverBeforeKey(Stamp(8002));
    EXPECT_TRUE(timer->KeyPressedBeforeStart());
}

TEST_F(TimerAndKey, HeldTicksComeOnceNoKeyBeforeThemCanStillBeOnItsWay)
{
    Wait(1000, 4000.7);
    timer->SetEnabled(true);
    At(4300.5);
    timer->DeliverHeldExpirations();
    EXPECT_EQ(events, 300 - kKeyHoldBack / kMs);
    timer->DeliverBeforeKey(Stamp(4280));  // a key on its way for 20 ms still finds its ticks undelivered
    EXPECT_EQ(events, 280);
}

TEST_F(TimerAndKey, TicksHeldWhenTheTimerIsSwitchedOffNeverCome)
{
    Wait(1000, 4000.7);
    timer->SetEnabled(true);
    At(4050);
    timer->SetEnabled(false);
    At(4400);
    timer->DeliverHeldExpirations();
    timer->DeliverDueExpirations();
    timer->DeliverBeforeKey(Stamp(4390));
    EXPECT_EQ(events, 0);
}

// The kernel timer itself: a wake-up that comes late still delivers every
// millisecond that passed, and a stopped timer delivers none.
TEST(KernelTimer, ALateWakeUpDeliversEveryPeriodThatPassed)
{
    TForm form;
    auto* timer = form.Own<TTimer>(form);
    int events = 0;
    timer->OnTimer = [&] { ++events; };
    timer->SetInterval(1);
    const auto start = std::chrono::steady_clock::now();
    timer->SetEnabled(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the late wake-up under test
    timer->DeliverDueExpirations();
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(events, 50);
    EXPECT_LE(events, passed.count() + 1);  // its ticks count from the whole millisecond it started in
    timer->SetEnabled(false);
    const int stoppedAt = events;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    timer->DeliverDueExpirations();
    EXPECT_EQ(events, stoppedAt) << "events after the timer was stopped";
}

}  // namespace
