// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Keys reach the form's handler only while the form itself has the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include "controls/button.h"
#include "controls/form.h"
#include "controls/panel.h"
#include "support/recorders.h"

namespace {

// A bare form with a button on a panel, as a window lays out its controls.
class KeyboardRouting : public ::testing::Test {
protected:
    Recorders recorders;
    TForm form;
    TPanel* panel = form.Own<TPanel>(form);
    TButton* button = form.Own<TButton>(*panel);
    std::vector<uint16_t> formKeys;
    int buttonClicks = 0;

    void SetUp() override
    {
        form.SetClientSize(300, 200);
        panel->SetBounds(50, 50, 200, 100);
        button->SetBounds(60, 30, 75, 25);
        form.OnKeyDown = [this](uint16_t& key, TShiftState) { formKeys.push_back(key); };
        button->OnClick = [this] { ++buttonClicks; };
        form.Widget()->show();
        form.Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    }

    // Sends the key where the window system would: to the focused widget.
    void Press(Qt::Key key, bool autoRepeat = false)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.Widget();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
};

TEST_F(KeyboardRouting, SpaceAndEnterPressTheFocusedButtonInsteadOfReachingTheForm)
{
    button->Widget()->setFocus();
    Press(Qt::Key_Space);
    Press(Qt::Key_Return);
    Press(Qt::Key_Enter);
    EXPECT_EQ(buttonClicks, 3);
    EXPECT_TRUE(formKeys.empty());
}

TEST_F(KeyboardRouting, OtherKeysOnAFocusedControlDoNotReachTheForm)
{
    button->Widget()->setFocus();
    Press(Qt::Key_A);
    EXPECT_TRUE(formKeys.empty());
}

TEST_F(KeyboardRouting, HidingThePanelGivesTheFocusToTheFormItself)
{
    button->Widget()->setFocus();
    panel->Hide();
    EXPECT_TRUE(form.FocusedItself());
    Press(Qt::Key_Space);
    Press(Qt::Key_Return);
    Press(Qt::Key_Enter);
    Press(Qt::Key_A);
    EXPECT_EQ(formKeys, (std::vector<uint16_t>{32, 13, 13, 'A'}));
    EXPECT_EQ(buttonClicks, 0);
}

// A response key held down acts once: its repeats reach neither the form nor
// a focused button, while other keys' repeats go where they always go.
TEST_F(KeyboardRouting, AHeldSpaceOrEnterActsOnlyOnItsFirstPress)
{
    panel->Hide();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_A}) {
        Press(key);
        Press(key, true);
        Press(key, true);
    }
    EXPECT_EQ(formKeys, (std::vector<uint16_t>{32, 13, 13, 'A', 'A', 'A'}));

    panel->Show();
    button->Widget()->setFocus();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        Press(key, true);
        Press(key, true);
    }
    EXPECT_EQ(buttonClicks, 0) << "a held key pressed the button";
}

}  // namespace
