// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A closed box is destroyed only as the next one closes: on Wayland Qt's event
// thread may still be handling the closed box's last frame callback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

#include "controls/form.h"
#include "services/message_box.h"

namespace {

// Dismisses each box as soon as it is up and keeps a pointer to it.
class BoxDismisser {
public:
    BoxDismisser()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || (!shown_.empty() && shown_.back() == box)) return;
            shown_.emplace_back(box);
            box->accept();
        });
        timer_.start(1);
    }
    const std::vector<QPointer<QDialog>>& Shown() const { return shown_; }

private:
    QTimer timer_;
    std::vector<QPointer<QDialog>> shown_;
};

TEST(MessageBoxes, AClosedBoxLivesHiddenUntilTheNextOneCloses)
{
    auto form = std::make_unique<TForm>();
    form->SetBounds(0, 0, 400, 300);
    form->Widget()->show();
    ShowBoxesOver(form->Widget());
    const BoxDismisser dismisser;

    ShowMessage("Čas: 1");
    ASSERT_EQ(dismisser.Shown().size(), 1u);
    ASSERT_TRUE(dismisser.Shown()[0]) << "destroyed as it closed";
    EXPECT_FALSE(dismisser.Shown()[0]->isVisible());

    ShowMessage("Čas: 2");
    ASSERT_EQ(dismisser.Shown().size(), 2u);
    EXPECT_FALSE(dismisser.Shown()[0]) << "the first box outlived the second's close";
    ASSERT_TRUE(dismisser.Shown()[1]);

    // The closed box goes with its window; the next close must not destroy it again.
    form.reset();
    ShowBoxesOver(nullptr);
    EXPECT_FALSE(dismisser.Shown()[1]);
    ShowMessage("Čas: 3");
    ASSERT_EQ(dismisser.Shown().size(), 3u);
    EXPECT_TRUE(dismisser.Shown()[2]);
}

}  // namespace
