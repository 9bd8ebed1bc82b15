// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// The window "História": for each test its best time, the median of its last
// ten series and how many there are; a chart of each series' median over
// time; every series of the trial log, newest first; and the log exported.
#pragma once

#include "controls/button.h"
#include "controls/form.h"
#include "controls/image.h"
#include "controls/list_view.h"
#include "store/trial_history.h"

class THistoryForm : public TForm {
public:
    explicit THistoryForm(TrialHistory history);

    TListView* ListView1 = nullptr;  // the two tests
    TImage* Image1 = nullptr;        // the chart
    TListView* ListView2 = nullptr;  // the series, newest first
    TButton* Button1 = nullptr;      // "Exportovať…"
    TButton* Button2 = nullptr;      // "Zavrieť"

    void Button1Click();
    void Button2Click();

private:
    void DrawChart();

    TrialHistory history_;
};

// Reads the trial log and shows its history until the window is closed.
void ShowHistory();
