// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// When a wait stops ending on the compositor's frames, and when it aims again.
#include <gtest/gtest.h>

#include <string>

#include "stimulus/frame_grid.h"
#include "stimulus/stimulus_aims.h"
#include "support/case_name.h"

namespace {

using namespace std::chrono_literals;

// One wait a letter: "A" aimed at a frame, "." the plain wait.
const std::string kStopped(StimulusAims::kPlainBeforeRetry, '.');

struct Aims {
    const char* name;
    std::string shown;  // how each aimed stimulus met its frame, in turn: "+" on it, "-" off it
    std::string waits;
};

class StimulusAimsCase : public ::testing::TestWithParam<Aims> {};

TEST_P(StimulusAimsCase, AimsWhileAimedStimuliMeetTheirFrames)
{
    const Aims& c = GetParam();
    StimulusAims aims;
    std::string waits;
    size_t shown = 0;
    while (waits.size() < c.waits.size()) {
        const bool aimed = aims.Aim();
        waits += aimed ? 'A' : '.';
        if (aimed) aims.Met(shown < c.shown.size() && c.shown[shown++] == '+');
    }
    EXPECT_EQ(waits, c.waits);
}

INSTANTIATE_TEST_SUITE_P(StimulusAims, StimulusAimsCase, ::testing::Values(
    Aims{"EveryStimulusOnItsFrame", std::string(30, '+'), std::string(30, 'A')},
    // A wake-up that came late, a frame the compositor drew late.
    Aims{"AMissNowAndThenIsBorne", "-+++-+++-+++-+++", std::string(16, 'A')},
    Aims{"TwoMissesAmongFourStopIt", "-+-", "AAA" + kStopped + "A"},
    Aims{"TwoMissesInARow", "--", "AA" + kStopped + "A"},
    Aims{"ARetryThatMissesWaitsPlainAgain", "---", "AA" + kStopped + "A" + kStopped + "A"},
    Aims{"RetriesOnTheirFramesBringItBack", "--+++++", "AA" + kStopped + "A" + kStopped + "A" + kStopped + "AAAA"}),
    CaseName());

constexpr Duration k60Hz = 16'666'667ns;
constexpr Instant At(Duration d) { return Instant(d); }

struct Shown {
    const char* name;
    Duration presented;  // after the frame aimed at; Instant{} never shown
    bool aimed;
    bool onItsFrame;
};

class MadeItsAim : public ::testing::TestWithParam<Shown> {};

TEST_P(MadeItsAim, OnlyAPresentationInTheFrameAimedAtMakesIt)
{
    const Shown& c = GetParam();
    FrameGrid grid;
    grid.Report({At(1000ms), {}, {At(1010ms), k60Hz, 1}});
    const Instant frame = At(1010ms) + 3 * k60Hz;
    const FrameReport report{frame - 8ms, c.aimed ? frame : Instant{},
                             {c.presented == Duration::min() ? Instant{} : frame + c.presented, k60Hz, 4}};
    EXPECT_EQ(grid.MadeItsAim(report), c.onItsFrame);
}

INSTANTIATE_TEST_SUITE_P(FrameGrid, MadeItsAim, ::testing::Values(
    Shown{"OnTheFrame", 0ms, true, true},
    Shown{"ALittleLateAsABusyCompositorIs", 2ms, true, true},
    Shown{"AFrameLate", k60Hz, true, false},
    // Shown at once, as GNOME 48 does: off the frames it reported.
    Shown{"WellBeforeTheFrame", -7ms, true, false},
    Shown{"NeverShown", Duration::min(), true, false},
    Shown{"NotAimed", 0ms, false, false}),
    CaseName());

}  // namespace
