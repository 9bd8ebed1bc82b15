// The main window: its controls, their layout, and the wiring of its events.
#include "window/vezizev.h"

#include "application.h"
#include "reaction/reaction_state.h"
#include "message_box.h"
#include "services.h"
#include "store/best_time_file.h"

TForm1* Form1 = nullptr;

TForm1::TForm1()
{
    SetCaption("Dorur edederuv");
    SetPosition(190, 109);
    SetClientSize(1081, 713);
    SetColor(clBtnFace);
    SetFontPointSize(8);

    // Created bottom to top: the label lies above the chart, the panel and "OK" above both.
    Image1 = Own<TImage>(*this);
    Image1->SetBounds(0, 0, 1081, 713);
    Image1->Hide();

    Label1 = Own<TLabel>(*this);
    Label1->SetBounds(424, 248, 182, 74);
    Label1->SetFontPixelHeight(64);
    Label1->SetCaption("Teraz!");  // sizes the label to the word, so it is never clipped
    Label1->Hide();

    Panel1 = Own<TPanel>(*this);
    Panel1->SetBounds(424, 336, 185, 121);

    RadioButton1 = Own<TRadioButton>(*Panel1);
    RadioButton1->SetBounds(8, 16, 113, 17);
    RadioButton1->SetCaption("Vizuálny test");
    RadioButton1->SetChecked(true);

    RadioButton2 = Own<TRadioButton>(*Panel1);
    RadioButton2->SetBounds(8, 32, 113, 17);
    RadioButton2->SetCaption("Zvukový test");

    Button1 = Own<TButton>(*Panel1);
    Button1->SetBounds(62, 64, 75, 25);
    Button1->SetCaption("Testuj");

    Button2 = Own<TButton>(*this);
    Button2->SetBounds(8, 680, 75, 25);
    Button2->SetCaption("OK");
    Button2->Hide();

    Timer1 = Own<TTimer>(*this);
    Timer1->SetInterval(1);

    OnCreate = [this] { FormCreate(); };
    OnClose = [this] { FormClose(); };
    OnKeyDown = [this](uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
}

void TForm1::FormCreate()
{
    const TIcon icon = LoadIconA("MiniIcon");
    SetIcon(icon);
    Application->SetIcon(icon);
    TrialNo = 1;
    LoadBestTimes(Best[true], Best[false]);
    if (ParamCount() > 0) ShowMessage(BestTimesReport(Best[true], Best[false]));
}

void TForm1::FormClose() { SaveBestTimes(Best[true], Best[false]); }
