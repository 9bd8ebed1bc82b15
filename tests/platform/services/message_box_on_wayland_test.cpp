// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// On Wayland a closed box's window stays, hidden, for the next box over the
// same window: Qt's Wayland event thread may still be handling the closed
// box's last frame callback, which a destroyed window would not survive.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <vector>

#include "controls/form.h"
#include "services/message_box.h"

namespace {

TEST(MessageBoxesOnWayland, TheNextBoxTakesTheClosedOnesWindow)
{
    TForm form;
    form.SetCaption("Pokus");
    form.SetBounds(0, 0, 600, 300);
    form.Widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    ShowBoxesOver(form.Widget());
    // Each box is dismissed as soon as it is up.
    std::vector<QPointer<QWindow>> shown;
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->windowHandle()) return;
        shown.push_back(box->windowHandle());
        box->accept();
    });
    dismiss.start(10);
    ShowMessage("Čas: 1");
    ShowMessage("Čas: 2");
    ShowBoxesOver(nullptr);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0]) << "the first box's window is destroyed";
    EXPECT_EQ(shown[0], shown[1]);
}

}  // namespace
