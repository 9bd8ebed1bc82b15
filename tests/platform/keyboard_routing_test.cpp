// Keys reach the form's handler only while the form itself has the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include "recorders.h"
#include "window/vezizev.h"

namespace {

class KeyboardRouting : public ::testing::Test {
protected:
    // Declared before the form, so it is built before the form and destroyed after it.
    Recorders recorders;
    TForm1 form;
    std::vector<uint16_t> formKeys;
    int testujClicks = 0;

    // Assigning the handlers replaces any the form and its button had, so these tests count keys
    // and clicks alone. The wait matters because a widget gets the keyboard focus only in an
    // active window.
    void SetUp() override
    {
        form.OnKeyDown = [this](uint16_t& key, TShiftState) { formKeys.push_back(key); };
        form.Button1->OnClick = [this] { ++testujClicks; };
        form.Widget()->show();
        form.Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    }

    // Sends the key where the window system would: to the focused widget.
    void Press(Qt::Key key, bool autoRepeat = false)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : form.Widget();
        // The release carries the same repeat flag as the press. sendEvent delivers before it
        // returns and doesn't take ownership, so the events can live on the stack and the tests
        // can check right after a Press.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(target, &press);
        QApplication::sendEvent(target, &release);
    }
};

TEST_F(KeyboardRouting, SpaceAndEnterPressTheFocusedButtonInsteadOfReachingTheForm)
{
    form.Button1->Widget()->setFocus();
    Press(Qt::Key_Space);
    Press(Qt::Key_Return);
    Press(Qt::Key_Enter);
    EXPECT_EQ(testujClicks, 3);
    EXPECT_TRUE(formKeys.empty());
}

TEST_F(KeyboardRouting, OtherKeysOnAFocusedControlDoNotReachTheForm)
{
    form.Button1->Widget()->setFocus();
    Press(Qt::Key_A);
    EXPECT_TRUE(formKeys.empty());
}

TEST_F(KeyboardRouting, HidingThePanelGivesTheFocusToTheFormItself)
{
    // The button takes the focus first, so that hiding its panel has a focus to take away.
    form.Button1->Widget()->setFocus();
    form.Panel1->Hide();
    EXPECT_TRUE(form.FocusedItself());
    Press(Qt::Key_Space);
    Press(Qt::Key_Return);
    Press(Qt::Key_Enter);
    Press(Qt::Key_A);
    // Return and the keypad's Enter both arrive as 13, so four presses give 32, 13, 13, 65.
    EXPECT_EQ(formKeys, (std::vector<uint16_t>{32, 13, 13, 'A'}));
    EXPECT_EQ(testujClicks, 0);
}

TEST_F(KeyboardRouting, AutoRepeatsArriveAsFurtherKeyDowns)
{
    form.Panel1->Hide();
    Press(Qt::Key_Space);
    Press(Qt::Key_Space, true);
    Press(Qt::Key_Space, true);
    EXPECT_EQ(formKeys.size(), 3u);
}

}  // namespace
