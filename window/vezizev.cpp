// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The main window: its controls, their layout, and the wiring of its events.
#include "window/vezizev.h"

#include "app/application.h"
#include "reaction/reaction_state.h"
#include "services/message_box.h"
#include "services/system.h"
#include "services/window_system.h"
#include "stimulus/message_beep.h"
#include "stimulus/stimulus_frames.h"
#include "store/best_time_file.h"
#include "store/trial_log.h"
#include "window/history_window.h"
#include "window/layout.h"

// Builds the main window and ties its events to the handlers here and to those inherited for the
// trials. FormCreate loads the best times and the log's last series number, KeepTrial writes each
// counted trial under a number carried on from there, and FormClose saves the best times. Best and
// loggedSeries_ hold that state between them, so FormCreate has to run before the first trial is
// counted.
TForm1* Form1 = nullptr;

namespace {
void Place(TControl& control, const layout::Bounds& at) { control.SetBounds(at.left, at.top, at.width, at.height); }
}  // namespace

TForm1::TForm1()
{
    SetCaption("Dorur edederuv");
    SetPosition(layout::kFormPosition.x, layout::kFormPosition.y);
    SetClientSize(layout::kClientWidth, layout::kClientHeight);
    SetColor(clBtnFace);
    SetFontPointSize(8);

    // Created bottom to top: the label lies above the chart, the panel and "OK" above both.
    Image1 = Own<TImage>(*this);
    Place(*Image1, layout::kImage1);
    Image1->SetAccessibleName("Graf časov");
    Image1->Hide();

    Label1 = Own<TLabel>(*this);
    Place(*Label1, layout::kLabel1);
    // The height is set before the caption, so that the word is measured at 64 pixels.
    Label1->SetFontPixelHeight(64);
    Label1->SetCaption("Teraz!");  // sizes the label to the word, so it is never clipped
    Label1->Hide();

    Panel1 = Own<TPanel>(*this);
    Place(*Panel1, layout::kPanel1);
    Panel1->SetAccessibleName("Druh testu");  // the group of the two tests, for a screen reader

    RadioButton1 = Own<TRadioButton>(*Panel1);
    Place(*RadioButton1, layout::kRadioButton1);
    RadioButton1->SetCaption("Vizuálny test");
    RadioButton1->SetChecked(true);

    RadioButton2 = Own<TRadioButton>(*Panel1);
    Place(*RadioButton2, layout::kRadioButton2);
    RadioButton2->SetCaption("Zvukový test");

    Button1 = Own<TButton>(*Panel1);
    // kButton1 counts from the panel's corner: 62, 64 there is 486, 400 in the window.
    Place(*Button1, layout::kButton1);
    Button1->SetCaption("Testuj");
    Button1->SetFocus();  // Space or Enter starts the first trial

    Button3 = Own<TButton>(*Panel1);
    Place(*Button3, layout::kButton3);
    Button3->SetCaption("História");

    Button2 = Own<TButton>(*this);
    Place(*Button2, layout::kButton2);
    Button2->SetCaption("OK");
    Button2->Hide();

    Timer1 = Own<TTimer>(*this);
    Timer1->SetInterval(1);

    OnCreate = [this] { FormCreate(); };
    OnClose = [this] { FormClose(); };
    OnKeyDown = [this](uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    OnTrialCounted = [this](const CountedTrial& trial) { return KeepTrial(trial); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
}

void TForm1::FormCreate()
{
    const TIcon icon = LoadIconA("MiniIcon");
    SetIcon(icon);
    Application->SetIcon(icon);
    TrialNo = 1;
    LoadBestTimes(Best[true], Best[false], kNoTime);
    loggedSeries_ = LastLoggedSeries();
    // Follows the load, since the report shows what it put in Best.
    if (ParamCount() > 0) ShowMessage(BestTimesReport(Best[true], Best[false]));
}

void TForm1::Button3Click() { ShowHistory(); }

bool TForm1::KeepTrial(const CountedTrial& trial)
{
    // Trial 1 opens a new series and later trials share its number: with 7 last in the log, this
    // run's first series is 8. The number moves on even if the record then can't be written.
    if (trial.trialNo == 1) ++loggedSeries_;
    TrialRecord record{LocalTimeIso8601(), trial.visual, loggedSeries_, trial.trialNo, trial.ticks, trial.best,
                       std::nullopt, WindowSystemName(), trial.visual ? "" : SoundOutputName()};
    if (trial.visual) {
        // The time from the timer's start to the stimulus being presented, with fractions of a
        // millisecond: 16667 microseconds give 16.667. Where no presentation is reported since
        // that start, the field stays empty, as it does for a sound trial.
        if (const auto presented = StimulusPresentedSince(Timer1->StartedAt()))
            record.shownAfterMs = std::chrono::duration<double, std::milli>(*presented - Timer1->StartedAt()).count();
    }
    return AppendTrial(record);
}

void TForm1::FormClose() { SaveBestTimes(Best[true], Best[false]); }
