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
#include <functional>
#include <optional>
#include <vector>

#include "controls/form.h"
#include "controls/label.h"
#include "support/paint_counter.h"

#include "support/weston.h"
#include "support/x_session.h"  // after the program's headers: X11's macros clash with them

extern XServer* TestScreen;
extern Weston* TestWeston;

namespace {

using namespace std::chrono_literals;

class PreparedLabelOnWayland : public ::testing::Test {
protected:
    TForm form;
    TLabel* word = form.Own<TLabel>(form);
    // The same word on a label already shown, where nothing is prepared: Qt's own paint.
    TLabel* twin = form.Own<TLabel>(form);
    PaintCounter qtPaints{*word->Widget()};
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
        WaitUntilPrepared();
    }

    // The word is painted ahead at an idle pass, and its sub-surface placed at the window's next commit.
    void WaitUntilPrepared() { ASSERT_TRUE(QTest::qWaitFor([&] { return word->PreparedToShow(); }, 5000)); }

    // What weston shows in a label's place now.
    std::vector<uint32_t> Seen(const TLabel& label) const
    {
        return Desktop(TestScreen->Connection())
            .Grab(DefaultRootWindow(TestScreen->Connection()), content->left + label.Left(), content->top + label.Top(),
                  label.Width(), label.Height());
    }

    // What weston shows there once it holds, with no event of Qt's handled
    // meanwhile: what Qt has committed so far and nothing more. The last look if it never does.
    std::vector<uint32_t> SeenWithoutQt(const TLabel& label, const std::function<bool(const std::vector<uint32_t>&)>& holds) const
    {
        std::vector<uint32_t> pixels;
        WaitUntil([&] { return holds(pixels = Seen(label)); }, 3s, 10ms);
        return pixels;
    }

    // The same while Qt's event loop runs.
    std::vector<uint32_t> SeenWithQt(const TLabel& label, const std::function<bool(const std::vector<uint32_t>&)>& holds) const
    {
        std::vector<uint32_t> pixels;
        if (!QTest::qWaitFor([&] { return holds(pixels = Seen(label)); }, 3000)) pixels = Seen(label);
        return pixels;
    }

    static long Dark(const std::vector<uint32_t>& pixels)
    {
        return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFF) < 80; });
    }
    static bool Blank(const std::vector<uint32_t>& pixels) { return Dark(pixels) == 0; }
    static bool Word(const std::vector<uint32_t>& pixels) { return Dark(pixels) > 200; }
};

TEST_F(PreparedLabelOnWayland, ShowPutsExactlyQtsOwnPixelsOnScreenBeforeAnyPaint)
{
    EXPECT_TRUE(Blank(SeenWithoutQt(*word, Blank)));
    word->Show();
    word->Repaint();  // leaves Qt's own paint to its next pass
    const auto shown = SeenWithoutQt(*word, Word);
    twin->SetCaption("Teraz!");  // shown already: nothing prepared, Qt paints it
    const auto painted = SeenWithQt(*twin, Word);
    ASSERT_FALSE(painted.empty());
    EXPECT_TRUE(Word(shown)) << "the word was not on screen at once";
    EXPECT_EQ(shown, painted);
}

TEST_F(PreparedLabelOnWayland, HidingTakesTheWordAwayAndShowingAgainIsStillExact)
{
    word->Show();
    word->Repaint();
    const auto shown = SeenWithoutQt(*word, Word);
    ASSERT_TRUE(Word(shown));
    // Hidden as the program hides it, once Qt has painted the same word itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return qtPaints.paints > 0; }, 3000));
    word->Hide();
    EXPECT_TRUE(Blank(SeenWithQt(*word, Blank))) << "the word stays after Hide()";
    WaitUntilPrepared();
    word->Show();
    EXPECT_EQ(SeenWithoutQt(*word, [&](const auto& pixels) { return pixels == shown; }), shown)
        << "not on screen at once the second time";
}

}  // namespace
