// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Showing a label copies its pixels, painted ahead of time, straight to the X
// server. What appears must be exactly what Qt itself paints there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include "controls/form.h"
#include "controls/label.h"
#include "services/window_system.h"
#include "support/paint_counter.h"

#include "support/x_session.h"  // after the program's headers: X11's macros clash with them

#include <X11/Xutil.h>

#include <vector>

using namespace std::chrono_literals;

extern XServer* TestXServer;

namespace {

class PreparedLabelOnX11 : public ::testing::Test {
protected:
    TForm form;
    TLabel* word = form.Own<TLabel>(form);
    PaintCounter qtPaints{*word->Widget()};

    void SetUp() override
    {
        form.SetBounds(0, 0, 400, 200);
        word->SetBounds(40, 30, 10, 10);
        word->SetFontPixelHeight(64);
        word->SetCaption("Teraz!");
        word->Hide();
        form.Widget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
        WaitUntilPrepared();
    }

    // The word is painted ahead at an idle pass of the event loop.
    void WaitUntilPrepared() { ASSERT_TRUE(QTest::qWaitFor([&] { return word->PreparedToShow(); }, 5000)); }

    // What Qt itself paints, at its next idle pass; its pixels reach the X server as it paints.
    void LetQtPaint()
    {
        const int before = qtPaints.paints;
        ASSERT_TRUE(QTest::qWaitFor([&] { return qtPaints.paints > before; }, 5000)) << "Qt did not paint the word";
    }

    // Whatever Qt has queued, such as the update that a show asks for, handled now.
    static void LetQtRunItsQueue()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The label's area as the X server has it now, after every request Qt sent.
    std::vector<uint32_t> OnScreen()
    {
        SyncWithWindowSystem();
        return Desktop(TestXServer->Connection())
            .Grab(static_cast<Window>(form.Widget()->winId()), word->Left(), word->Top(), word->Width(), word->Height());
    }
};

TEST_F(PreparedLabelOnX11, ShowPutsExactlyQtsOwnPixelsOnScreenBeforeAnyPaint)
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

TEST_F(PreparedLabelOnX11, ACaptionChangedWhileHiddenIsShownAsTheNewText)
{
    word->SetCaption("Iné!");
    WaitUntilPrepared();
    word->Show();
    const auto shown = OnScreen();
    LetQtPaint();
    EXPECT_EQ(shown, OnScreen());
}

// Nothing prepared for the new caption yet: Repaint() must paint it itself, at once.
TEST_F(PreparedLabelOnX11, AWordShownBeforeItIsPreparedIsPaintedByRepaintAtOnce)
{
    const auto before = OnScreen();
    word->SetCaption("Iné!");
    word->Show();
    word->Repaint();
    const auto shown = OnScreen();
    EXPECT_NE(shown, before) << "nothing on screen after Repaint()";
    EXPECT_GT(qtPaints.paints, 0) << "Repaint() did not paint";
    LetQtRunItsQueue();
    EXPECT_EQ(shown, OnScreen());
}

TEST_F(PreparedLabelOnX11, ShownAgainAfterHidingIsStillExact)
{
    word->Show();
    LetQtPaint();
    const auto shownByQt = OnScreen();
    word->Hide();
    WaitUntilPrepared();
    word->Show();
    EXPECT_EQ(OnScreen(), shownByQt);
}

TEST_F(PreparedLabelOnX11, AVisibleControlStackedAboveIsNotPaintedOver)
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
