// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// One trial from "Testuj" to the response, and the series around it.
#include "reaction/reaction_form.h"

#include <string>

#include "ground/checked_math.h"
#include "reaction/reaction_state.h"
#include "reaction/series_results.h"
#include "reaction/wait_generator.h"
#include "services/key_codes.h"
#include "services/message_box.h"
#include "stimulus/message_beep.h"
#include "stimulus/wait.h"

namespace {
// The choice made before a series: the test, and a look at the history.
void LetChoose(TReactionForm& form, bool enabled)
{
    form.RadioButton1->SetEnabled(enabled);
    form.RadioButton2->SetEnabled(enabled);
    if (form.Button3) form.Button3->SetEnabled(enabled);
}
}  // namespace

void TReactionForm::Button1Click()
{
    Ticks = 0;
    Panel1->Hide();
    if (TrialNo == 1) LetChoose(*this, false);
    const int32_t wait = CheckedAdd(3000, Random(2001));
    // The wait paints nothing, so show the panel gone before it starts.
    Repaint();
    Sleep(static_cast<uint32_t>(wait));
    // A response key ended the wait: nothing is presented.
    if (KeyCutTheWaitShort()) return FalseStart(*this);
    StartStimulus(*this);
}

void StartStimulus(TReactionForm& form)
{
    form.Timer1->SetEnabled(true);
    if (form.RadioButton1->Checked()) {
        form.Label1->Show();
        // Every moment until the word is on screen would count in the time.
        form.Label1->Repaint();
    } else {
        MessageBeep(0);
    }
}

void TReactionForm::Timer1Timer() { Ticks = CheckedAdd(Ticks, 1); }

// A key pressed before the stimulus is no reaction to it: as a time of 0 it
// would be a best that nothing can beat.
void FalseStart(TReactionForm& form)
{
    form.Label1->Hide();
    ShowMessage("Príliš skoro!");
    if (TrialNo == 1) LetChoose(form, true);
    form.Panel1->Show();
    form.Button1->SetFocus();
}

void TReactionForm::FormKeyDown(uint16_t& Key, TShiftState)
{
    if (!Timer1->Enabled() || (Key != VK_SPACE && Key != VK_RETURN)) return;
    const bool early = Timer1->KeyPressedBeforeStart();
    Timer1->SetEnabled(false);
    if (early) return FalseStart(*this);
    // Kept at once, before anything waits on the person.
    const bool visual = RadioButton1->Checked();
    const bool kept = !OnTrialCounted || OnTrialCounted({visual, TrialNo, Ticks, Ticks < Best[visual]});
    ShowMessage("Čas: " + std::to_string(Ticks));
    Results.at(static_cast<size_t>(TrialNo)) = Ticks;
    if (Ticks < Best[visual]) {
        Best[visual] = Ticks;
        ShowMessage("Gratulujem, zatiaľ máš najlepší čas!");
    }
    if (!kept && !TrialLogFailureShown) {
        TrialLogFailureShown = true;
        ShowMessage("Nedá sa zapísať do trials.csv.");
    }
    Label1->Hide();
    if (TrialNo != 5) {
        Panel1->Show();
        Button1->SetFocus();
    }
    if (TrialNo == 5) ShowResults(*Image1, *Button2);
    TrialNo = CheckedAdd(TrialNo, 1);
}

void TReactionForm::Button2Click()
{
    Button2->Hide();
    Image1->Hide();
    LetChoose(*this, true);
    Panel1->Show();
    Button1->SetFocus();
    TrialNo = 1;
}
