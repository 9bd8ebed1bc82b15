// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The timer delivers one event per expiration, and none once disabled.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>

#include "controls/form.h"
#include "services/checked_math.h"
#include "stimulus/timer.h"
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
    EXPECT_LE(events, passed.count());
    timer->SetEnabled(false);
    const int stoppedAt = events;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    timer->DeliverDueExpirations();
    EXPECT_EQ(events, stoppedAt) << "events after the timer was stopped";
}

}  // namespace
