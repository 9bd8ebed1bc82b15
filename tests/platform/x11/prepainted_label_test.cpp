// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Showing a label copies its pixels, painted ahead of time, straight to the X
// server. What appears must be exactly what Qt itself paints there.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "controls/form.h"
#include "controls/label.h"
#include "services/window_system.h"

#include "support/x_session.h"  // after the program's headers: X11's macros clash with them

#include <X11/Xutil.h>

#include <vector>

extern XServer* TestXServer;

namespace {

class PrepaintedLabel : public ::testing::Test {
protected:
    TForm form;
    TLabel* word = form.Own<TLabel>(form);

    void SetUp() override
    {
        form.SetBounds(0, 0, 400, 200);
        word->SetBounds(40, 30, 10, 10);
        word->SetFontPixelHeight(64);
        word->SetCaption("Teraz!");
        word->Hide();
        form.Widget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
        QTest::qWait(100);  // the word is painted ahead at an idle pass
    }

    // What Qt itself paints, at its next idle pass.
    void LetQtPaint() { QTest::qWait(50); }

    // The label's area as the X server has it now, after every request Qt sent.
    std::vector<uint32_t> OnScreen()
    {
        SyncWithWindowSystem();
        return Desktop(TestXServer->Connection())
            .Grab(static_cast<Window>(form.Widget()->winId()), word->Left(), word->Top(), word->Width(), word->Height());
    }
};

TEST_F(PrepaintedLabel, ShowPutsExactlyQtsOwnPixelsOnScreenBeforeAnyPaint)
{
    const auto before = OnScreen();
    word->Show();  // no event is processed between this and the next read
    word->Repaint();
    const auto shown = OnScreen();
    LetQtPaint();
    const auto painted = OnScreen();
    ASSERT_FALSE(painted.empty());
    EXPECT_NE(shown, before) << "the word was not on screen at once";
    EXPECT_EQ(shown, painted);
}

TEST_F(PrepaintedLabel, ACaptionChangedWhileHiddenIsShownAsTheNewText)
{
    word->SetCaption("Iné!");
    QTest::qWait(50);
    word->Show();
    const auto shown = OnScreen();
    LetQtPaint();
    EXPECT_EQ(shown, OnScreen());
}

// Nothing prepared for the new caption yet: Repaint() must paint it itself, at once.
TEST_F(PrepaintedLabel, AWordShownBeforeItIsPreparedIsPaintedByRepaintAtOnce)
{
    const auto before = OnScreen();
    word->SetCaption("Iné!");
    word->Show();
    word->Repaint();
    const auto shown = OnScreen();
    EXPECT_NE(shown, before) << "nothing on screen after Repaint()";
    LetQtPaint();
    EXPECT_EQ(shown, OnScreen());
}

TEST_F(PrepaintedLabel, ShownAgainAfterHidingIsStillExact)
{
    word->Show();
    LetQtPaint();
    const auto painted = OnScreen();
    word->Hide();
    QTest::qWait(50);
    word->Show();
    EXPECT_EQ(OnScreen(), painted);
}

TEST_F(PrepaintedLabel, AVisibleControlStackedAboveIsNotPaintedOver)
{
    TLabel* cover = form.Own<TLabel>(form);
    cover->SetCaption("nad");
    cover->SetBounds(word->Left(), word->Top(), word->Width(), word->Height());
    cover->Show();
    cover->Repaint();
    const auto before = OnScreen();
    word->Show();
    EXPECT_EQ(OnScreen(), before);
}

}  // namespace
