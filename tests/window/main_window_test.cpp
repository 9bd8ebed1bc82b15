// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The main window starts as its layout table lays it out.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include "support/recorders.h"
#include "window/vezizev.h"

namespace {

class MainWindow : public ::testing::Test {
protected:
    Recorders recorders;
    TForm1 form;
};

TEST_F(MainWindow, ControlsStartWhereTheLayoutPutsThem)
{
    struct Row {
        const char* name;
        const TControl* control;
        int left, top, width, height;
        bool visible;
    };
    const Row rows[] = {
        {"Image1", form.Image1, 0, 0, 1081, 713, false},
        {"Panel1", form.Panel1, 424, 336, 185, 121, true},
        {"RadioButton1", form.RadioButton1, 8, 16, 113, 17, true},
        {"RadioButton2", form.RadioButton2, 8, 32, 113, 17, true},
        {"Button1", form.Button1, 62, 64, 75, 25, true},
        {"Button2", form.Button2, 8, 680, 75, 25, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.control->Left(), row.left);
        EXPECT_EQ(row.control->Top(), row.top);
        EXPECT_EQ(row.control->Width(), row.width);
        EXPECT_EQ(row.control->Height(), row.height);
        EXPECT_EQ(row.control->Visible(), row.visible);
        EXPECT_TRUE(row.control->Enabled());
    }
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

TEST_F(MainWindow, RadioButtonsExcludeEachOther)
{
    form.RadioButton2->SetChecked(true);
    EXPECT_FALSE(form.RadioButton1->Checked());
    form.RadioButton1->SetChecked(true);
    EXPECT_FALSE(form.RadioButton2->Checked());
}

TEST_F(MainWindow, CreationGivesTheWindowItsIcon)
{
    form.DoCreate();
    EXPECT_FALSE(form.Widget()->windowIcon().isNull());
    EXPECT_TRUE(form.Widget()->windowIcon().availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(recorders.errors.empty());
}

}  // namespace
