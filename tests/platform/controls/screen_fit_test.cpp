// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A window too large for its screen moves and shrinks into it, with its controls.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include "controls/button.h"
#include "controls/form.h"
#include "controls/image.h"
#include "controls/label.h"
#include "controls/screen_fit.h"
#include "support/case_name.h"

namespace {

using screen_fit::Area;

// The main window's layout: the frame at 190, 109 and a 1081 x 713 client area.
constexpr Area kLayout{190, 109, 1081, 713};

struct FitCase {
    const char* name;
    Area available;
    double scale;
    int left, top;
};

class ScreenFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScreenFit, KeepsTheWholeFrameInsideTheFreeArea)
{
    const FitCase& c = GetParam();
    const screen_fit::Placement placed = screen_fit::Fit(kLayout, c.available);
    EXPECT_NEAR(placed.scale, c.scale, 0.0005);
    EXPECT_EQ(placed.left, c.left);
    EXPECT_EQ(placed.top, c.top);
    const auto& frame = screen_fit::kFrameAllowance;
    if (placed.scale > screen_fit::kSmallestScale) {
        EXPECT_GE(placed.left, c.available.left);
        EXPECT_GE(placed.top, c.available.top);
        EXPECT_LE(placed.left + frame.left + placed.width + frame.right, c.available.left + c.available.width);
        EXPECT_LE(placed.top + frame.top + placed.height + frame.bottom, c.available.top + c.available.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFit,
    ::testing::Values(
        FitCase{"RoomyScreenChangesNothing", {0, 0, 1440, 900}, 1, 190, 109},
        FitCase{"ExactFitChangesNothing", {0, 0, 190 + 1089, 109 + 753}, 1, 190, 109},
        // 1366 x 768: tall enough for the window, not at its place.
        FitCase{"ShortScreenMovesItUpAtFullSize", {0, 0, 1366, 768}, 1, 190, 15},
        FitCase{"PanelAboveKeepsItBelowThePanel", {0, 32, 1366, 736}, 696.0 / 713, 190, 32},
        // 1280 x 720, and 1920 x 1080 at 150 %.
        FitCase{"LowScreenShrinksIt", {0, 0, 1280, 720}, 680.0 / 713, 190, 0},
        FitCase{"NarrowScreenShrinksItToTheWidth", {0, 0, 1024, 768}, 1016.0 / 1081, 0, 58},
        FitCase{"SecondScreenStaysOnItsOwnArea", {1920, 0, 1280, 720}, 680.0 / 713, 1920, 0},
        FitCase{"TinyScreenStopsAtHalfSize", {0, 0, 320, 240}, 0.5, 0, 0}),
    CaseName());

// A form larger than the test's 1440 x 900 screen, with a picture, a label and a button on it.
class ShrunkForm : public ::testing::Test {
protected:
    TForm form;
    TImage* image = form.Own<TImage>(form);
    TLabel* label = form.Own<TLabel>(form);
    TButton* button = form.Own<TButton>(form);
    double scale = 0;

    void SetUp() override
    {
        form.SetPosition(100, 100);
        form.SetClientSize(2000, 1200);
        form.SetFontPointSize(8);
        image->SetBounds(0, 0, 2000, 1200);
        label->SetBounds(1000, 600, 10, 10);
        label->SetFontPixelHeight(64);
        label->SetCaption("Teraz!");
        button->SetBounds(20, 1160, 75, 25);
        scale = image->LayoutScale();
    }
};

TEST_F(ShrunkForm, FitsTheScreenAndShrinksEveryControlAndFontByOneFactor)
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(scale, 1);
    EXPECT_LE(form.Widget()->height() + 40, free.height());
    EXPECT_NEAR(form.Widget()->width(), 2000 * scale, 1);
    EXPECT_EQ(button->Widget()->geometry(), QRect(qRound(20 * scale), qRound(1160 * scale), qRound(95 * scale) - qRound(20 * scale),
                                                  qRound(1185 * scale) - qRound(1160 * scale)));
    EXPECT_EQ(label->Widget()->font().pixelSize(), qRound(64 * scale));
    EXPECT_NEAR(button->Widget()->font().pointSizeF(), 8 * scale, 0.01);
}

TEST_F(ShrunkForm, ControlsStillReportTheLayoutsPixels)
{
    EXPECT_EQ(button->Left(), 20);
    EXPECT_EQ(button->Top(), 1160);
    EXPECT_EQ(button->Width(), 75);
    EXPECT_EQ(image->Width(), 2000);
    EXPECT_EQ(image->Height(), 1200);
    EXPECT_EQ(label->Left(), 1000);
    EXPECT_NEAR(label->Width(), label->Widget()->width() / scale, 1);
    // The chart is drawn at the layout's size, and shown whole.
    EXPECT_EQ(image->Canvas().Width(), 2000);
    EXPECT_EQ(image->Canvas().Height(), 1200);
}

TEST_F(ShrunkForm, ThePictureIsShownWholeAndSmaller)
{
    TCanvas& canvas = image->Canvas();
    canvas.Brush.Color = clWhite;
    canvas.FillRect({0, 0, 2000, 1200});
    canvas.Brush.Color = clRed;
    canvas.FillRect({1900, 1100, 2000, 1200});  // the far corner
    const QImage shown = image->Widget()->grab().toImage();
    ASSERT_EQ(shown.size(), image->Widget()->size());
    EXPECT_EQ(shown.pixelColor(shown.width() - 2, shown.height() - 2), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(Qt::white));
}

// The size the window really gets, not the one it asked for: a compositor
// maximizes a window that nearly fills the screen, to less height than the layout's.
TEST(GivenSize, ALayoutShrinksIntoLessThanItAskedForAndGrowsBackToItsOwn)
{
    TForm form;
    TButton* ok = form.Own<TButton>(form);
    TLabel* word = form.Own<TLabel>(form);
    form.SetClientSize(1081, 713);
    form.SetFontPointSize(8);
    ok->SetBounds(8, 680, 75, 25);
    word->SetBounds(424, 248, 10, 10);
    word->SetFontPixelHeight(64);
    word->SetCaption("Teraz!");
    form.Widget()->show();  // a hidden window hears of its size only once shown
    ASSERT_EQ(ok->LayoutScale(), 1);

    form.Widget()->resize(1280, 651);  // wider than the layout, and less tall
    const double scale = 651.0 / 713;
    EXPECT_NEAR(ok->LayoutScale(), scale, 1e-9);
    EXPECT_TRUE(form.Widget()->rect().contains(ok->Widget()->geometry())) << "OK is cut off";
    EXPECT_EQ(ok->Widget()->geometry().top(), qRound(680 * scale));
    EXPECT_EQ(word->Widget()->font().pixelSize(), qRound(64 * scale));
    EXPECT_NEAR(form.Widget()->font().pointSizeF(), 8 * scale, 0.01);
    EXPECT_EQ(ok->Top(), 680) << "the layout's own pixels stay";

    form.Widget()->resize(1400, 800);  // more than the layout needs: as designed, nothing stretched
    EXPECT_EQ(ok->LayoutScale(), 1);
    EXPECT_EQ(ok->Widget()->geometry(), QRect(8, 680, 75, 25));
    EXPECT_EQ(word->Widget()->font().pixelSize(), 64);
}

}  // namespace
