// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The main window as it starts: where its controls stand, their texts and states.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QTest>
#include <QWidget>

#include "support/recorders.h"
#include "window/vezizev.h"

namespace {

class MainWindow : public ::testing::Test {
protected:
    Recorders recorders;
    TForm1 form;
};

// Where a person finds the controls: each inside its parent on screen, the two
// tests one above the other and "Testuj" below them, "OK" on the chart's lower-left corner.
TEST_F(MainWindow, ControlsStandInsideTheirParentsInTheirOrder)
{
    const auto onScreen = [](const TControl* c) { return c->Widget()->geometry(); };
    const QRect window = form.Widget()->rect();
    for (const TControl* c : {static_cast<const TControl*>(form.Image1), static_cast<const TControl*>(form.Label1),
                              static_cast<const TControl*>(form.Panel1), static_cast<const TControl*>(form.Button2)}) {
        EXPECT_TRUE(window.contains(onScreen(c))) << c->Widget()->metaObject()->className();
    }
    const QRect panel(QPoint(0, 0), onScreen(form.Panel1).size());
    const QRect visual = onScreen(form.RadioButton1), sound = onScreen(form.RadioButton2),
                testuj = onScreen(form.Button1);
    for (const QRect& control : {visual, sound, testuj}) EXPECT_TRUE(panel.contains(control));
    EXPECT_LT(visual.top(), sound.top());
    EXPECT_GT(testuj.top(), sound.bottom());
    const QRect chart = onScreen(form.Image1), ok = onScreen(form.Button2);
    EXPECT_TRUE(chart.contains(ok));
    EXPECT_LT(ok.center().x(), chart.center().x());
    EXPECT_GT(ok.center().y(), chart.center().y());
    EXPECT_TRUE(form.Panel1->Visible() && !form.Image1->Visible() && !form.Button2->Visible() && !form.Label1->Visible());
}

TEST_F(MainWindow, TextsAndStatesAreTheDesigned)
{
    EXPECT_EQ(form.Caption(), "Dorur edederuv");
    EXPECT_EQ(form.Label1->Caption(), "Teraz!");
    EXPECT_EQ(form.RadioButton1->Caption(), "Vizuálny test");
    EXPECT_EQ(form.RadioButton2->Caption(), "Zvukový test");
    EXPECT_EQ(form.Button1->Caption(), "Testuj");
    EXPECT_EQ(form.Button2->Caption(), "OK");
    EXPECT_TRUE(form.RadioButton1->Checked());
    EXPECT_FALSE(form.RadioButton2->Checked());
    EXPECT_FALSE(form.Timer1->Enabled());
    EXPECT_EQ(form.Timer1->Interval(), 1u);
    EXPECT_EQ(form.Widget()->width(), 1081);
    EXPECT_EQ(form.Widget()->height(), 713);
}

TEST_F(MainWindow, TheWordIsLargeHiddenAndNeverClipped)
{
    EXPECT_FALSE(form.Label1->Visible());
    EXPECT_EQ(form.Label1->Left(), 424);
    EXPECT_EQ(form.Label1->Top(), 248);
    const QFont font = form.Label1->Widget()->font();
    EXPECT_EQ(font.pixelSize(), 64);
    const QFontMetrics metrics(font);
    EXPECT_GE(form.Label1->Width(), metrics.horizontalAdvance(QStringLiteral("Teraz!")));
    EXPECT_GE(form.Label1->Height(), metrics.height());
}

TEST_F(MainWindow, TheLabelLiesAboveTheChartAndThePanelAndOkAboveBoth)
{
    const QObjectList& stack = form.Widget()->children();  // bottom to top
    const auto at = [&](const TControl* c) { return stack.indexOf(c->Widget()); };
    EXPECT_LT(at(form.Image1), at(form.Label1));
    EXPECT_LT(at(form.Label1), at(form.Panel1));
    EXPECT_LT(at(form.Label1), at(form.Button2));
}

// Qt makes radio buttons of one parent exclude each other: this fails if the two were given different parents.
TEST_F(MainWindow, RadioButtonsExcludeEachOther)
{
    form.RadioButton2->SetChecked(true);
    EXPECT_FALSE(form.RadioButton1->Checked());
    form.RadioButton1->SetChecked(true);
    EXPECT_FALSE(form.RadioButton2->Checked());
}

// Tab goes round from the test chosen to "Testuj" and "História"; the arrows
// choose the test. A screen reader names the two tests' group.
TEST_F(MainWindow, TabGoesRoundTheTestsTestujAndHistoriaAndTheTestsHaveAGroupName)
{
    form.Widget()->show();
    form.Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    EXPECT_TRUE(form.Button1->Focused()) << "at the start";
    const auto tab = [&](Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
    };
    tab();
    EXPECT_TRUE(form.Button3->Focused());
    tab();
    EXPECT_TRUE(form.RadioButton1->Focused());
    tab();
    EXPECT_TRUE(form.Button1->Focused());
    tab(Qt::ShiftModifier);
    EXPECT_TRUE(form.RadioButton1->Focused());
    EXPECT_EQ(form.Panel1->AccessibleName(), "Druh testu");
}

TEST_F(MainWindow, CreationGivesTheWindowItsIcon)
{
    form.DoCreate();
    EXPECT_FALSE(form.Widget()->windowIcon().isNull());
    EXPECT_TRUE(form.Widget()->windowIcon().availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(recorders.errors.empty());
}

}  // namespace
