// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The main window: its controls, their layout, and the wiring of its events.
#pragma once

#include <cstdint>

#include "reaction/reaction_form.h"

// Image1, Label1, Panel1, RadioButton1, RadioButton2, Button1, Button2 and
// Timer1 and the trial handlers come from TReactionForm; this adds the layout,
// the window's creation and close handlers, and the wiring.
class TForm1 : public TReactionForm {
public:
    TForm1();

    void FormCreate();
    void FormClose();
    void Button3Click();
    // Writes a counted trial to the trial log; false where it could not.
    bool KeepTrial(const CountedTrial& trial);

private:
    int64_t loggedSeries_ = 0;  // the series of the log's last trial, and then of this run's
};

extern TForm1* Form1;
