// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// On Wayland, showing a label commits its pixels, painted ahead of time, on a
// sub-surface of their own. What the compositor shows must be exactly what Qt
// itself paints there, before Qt has painted anything.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "controls/form.h"
#include "controls/label.h"

#include "support/weston.h"
#include "support/x_session.h"  // after the program's headers: X11's macros clash with them

extern XServer* TestScreen;
extern Weston* TestWeston;

namespace {

using namespace std::chrono_literals;

class PreparedSubsurface : public ::testing::Test {
protected:
    TForm form;
    TLabel* word = form.Own<TLabel>(form);
    // The same word on a label already shown, where nothing is prepared: Qt's own paint.
    TLabel* twin = form.Own<TLabel>(form);
    std::optional<OutputArea> content;

    void SetUp() override
    {
        form.SetCaption("Pokus");
        form.SetBounds(0, 0, 600, 300);
        word->SetBounds(40, 30, 10, 10);
        twin->SetBounds(40, 160, 10, 10);
        for (TLabel* label : {word, twin}) label->SetFontPixelHeight(64);
        word->SetCaption("Teraz!");
        word->Hide();
        form.Widget()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
        // Qt's own commits leave only from its event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (content = TestWeston->ContentArea("Pokus")).has_value(); }, 10000))
            << TestWeston->SceneGraph();
        QTest::qWait(200);  // the word is painted ahead at an idle pass, and placed at the window's next commit
    }

    // What weston shows in a label's place, once it has drawn a frame, with no
    // event of Qt's handled meanwhile.
    std::vector<uint32_t> Seen(const TLabel& label) const
    {
        std::this_thread::sleep_for(100ms);
        return Desktop(TestScreen->Connection())
            .Grab(DefaultRootWindow(TestScreen->Connection()), content->left + label.Left(), content->top + label.Top(),
                  label.Width(), label.Height());
    }

    static long Dark(const std::vector<uint32_t>& pixels)
    {
        return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFF) < 80; });
    }
};

TEST_F(PreparedSubsurface, ShowPutsExactlyQtsOwnPixelsOnScreenBeforeAnyPaint)
{
    const auto before = Seen(*word);
    word->Show();
    word->Repaint();  // leaves Qt's own paint to its next pass
    const auto shown = Seen(*word);
    twin->SetCaption("Teraz!");  // shown already: nothing prepared, Qt paints it
    QTest::qWait(100);
    const auto painted = Seen(*twin);
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(Dark(before), 0);
    EXPECT_GT(Dark(shown), 200) << "the word was not on screen at once";
    EXPECT_EQ(shown, painted);
}

TEST_F(PreparedSubsurface, HidingTakesTheWordAwayAndShowingAgainIsStillExact)
{
    word->Show();
    word->Repaint();
    const auto shown = Seen(*word);
    ASSERT_GT(Dark(shown), 200);
    QTest::qWait(50);
    word->Hide();
    QTest::qWait(100);
    EXPECT_EQ(Dark(Seen(*word)), 0) << "the word stays after Hide()";
    QTest::qWait(200);  // prepared again
    word->Show();
    EXPECT_EQ(Seen(*word), shown) << "not on screen at once the second time";
}

}  // namespace
