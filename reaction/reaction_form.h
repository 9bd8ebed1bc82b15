// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The controls the reaction test acts on, and its handlers.
#pragma once

#include <cstdint>

#include "controls/button.h"
#include "controls/form.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/panel.h"
#include "controls/radio_button.h"
#include "services/timer.h"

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
    TTimer* Timer1 = nullptr;

    void Button1Click();
    void Timer1Timer();
    void FormKeyDown(uint16_t& Key, TShiftState Shift);
    void Button2Click();
};

// Starts the timing, then presents the stimulus.
void StartStimulus(TReactionForm& form);

// The end of a series: the average, then the chart of the five times.
void ShowResults(TReactionForm& form);

// Chart height of one tick. At 1 pixel the 713-pixel chart spans 0 to 713 ms,
// where reaction times lie.
inline constexpr int32_t kPixelsPerTick = 1;
