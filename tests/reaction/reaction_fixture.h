// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A fresh main window and reaction state, with boxes, wait and beep recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "reaction/reaction_state.h"
#include "services/key_codes.h"
#include "support/recorders.h"
#include "window/vezizev.h"

class ReactionFixture : public ::testing::Test {
protected:
    Recorders recorders;
    std::unique_ptr<TForm1> form;

    void SetUp() override
    {
        ResetReactionState();
        form = std::make_unique<TForm1>();
        form->DoCreate();
    }

    // A key-down as the window delivers it while the form holds the focus.
    void Press(uint16_t key) { form->DoKeyDown(key, 0); }
    // The same, stamped by the window system as pressed at `ms` on CLOCK_MONOTONIC.
    void PressStamped(uint16_t key, int64_t ms) { form->DoKeyDown(key, 0, static_cast<uint32_t>(ms)); }
    // The test's clocks at `ms` milliseconds.
    void At(int64_t ms)
    {
        const Duration at = std::chrono::milliseconds(ms);
        recorders.clock = {Instant(at), at, at};
    }
    void Tick(uint64_t events) { form->Timer1->DeliverExpirations(events); }

    // The same, stamped as pressed now on the test's clock.
    void PressNow(uint16_t key)
    {
        PressStamped(key, std::chrono::floor<std::chrono::milliseconds>(recorders.clock.monotonic.time_since_epoch()).count());
    }

    // "Testuj", `ticks` timer events, then the response key, pressed after the timer started.
    void Trial(uint64_t ticks, uint16_t key = VK_SPACE)
    {
        form->Button1->Click();
        Tick(ticks);
        PressNow(key);
    }
};
