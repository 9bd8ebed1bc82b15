// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The controls the reaction test acts on, and its handlers: one trial from
// "Testuj" to the response, and the series around it.
#pragma once

#include <cstdint>
#include <functional>

#include "controls/button.h"
#include "controls/form.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/panel.h"
#include "controls/radio_button.h"
#include "stimulus/timer.h"

// A trial counted, as the response leaves it.
struct CountedTrial {
    bool visual = true;
    int32_t trialNo = 0;
    int32_t ticks = 0;
    bool best = false;  // it beats the best time: the congratulation follows
};

// The main window derives from this; the window's unit lays the controls out
// and wires the events to these handlers.
class TReactionForm : public TForm {
public:
    TImage* Image1 = nullptr;
    TLabel* Label1 = nullptr;
    TPanel* Panel1 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    // "História", below "Testuj", where the window has it: chosen, like the
    // tests, only before a series' first trial.
    TButton* Button3 = nullptr;
    TTimer* Timer1 = nullptr;

    // Keeps each counted trial as it is counted, in the trial log; false where
    // it could not.
    std::function<bool(const CountedTrial&)> OnTrialCounted;

    void Button1Click();
    void Timer1Timer();
    void FormKeyDown(uint16_t& Key, TShiftState Shift);
    void Button2Click();
};

// Starts the timing, then presents the stimulus.
void StartStimulus(TReactionForm& form);

// Space or Enter pressed before the stimulus: no time, and the same trial again.
void FalseStart(TReactionForm& form);
