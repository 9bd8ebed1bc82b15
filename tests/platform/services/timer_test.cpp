// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The timer delivers one event per expiration, and none once disabled.
#include <gtest/gtest.h>

#include <climits>

#include "controls/form.h"
#include "services/checked_math.h"
#include "services/timer.h"
#include "support/recorders.h"

namespace {

// Hands the timer a number of expirations directly, so that the count of OnTimer calls does not
// depend on real time. A batch runs the handler once per expiration and ends early when the
// handler disables the timer or raises.
class Timer : public ::testing::Test {
protected:
    Recorders recorders;
    TForm form;
    // The initializer uses form, so form has to be declared above it.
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
    // The first tick reaches INT_MAX and the second raises; had the other three of the five run,
    // each would have added an error to the list.
    int32_t ticks = INT_MAX - 1;
    timer->OnTimer = [&] { ticks = CheckedAdd(ticks, 1); };
    timer->SetEnabled(true);
    timer->DeliverExpirations(5);
    EXPECT_EQ(ticks, INT_MAX);
    EXPECT_EQ(recorders.errors, std::vector<std::string>{"Integer overflow."});
}

// The kernel timer itself: armed for real, read without waiting.
TEST(KernelTimer, StartsAndStopsWithoutError)
{
    TForm form;
    auto* timer = form.Own<TTimer>(form);
    timer->SetInterval(1);
    timer->SetEnabled(true);
    timer->DeliverDueExpirations();  // whatever has passed so far, never blocks
    timer->SetEnabled(false);
    // The handler is attached only after the stop, so a count above 0 could only come from an
    // expiration delivered while disabled.
    int events = 0;
    timer->OnTimer = [&] { ++events; };
    timer->DeliverDueExpirations();
    EXPECT_EQ(events, 0);
}

}  // namespace
