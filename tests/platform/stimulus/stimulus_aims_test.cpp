// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// When a wait stops ending on the compositor's frames, and when it aims again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stimulus/stimulus_aims.h"
#include "support/case_name.h"

namespace {

using namespace std::chrono_literals;

// One wait a letter: "A" aimed at a frame, "." the plain wait.
const std::string kPlain(StimulusAims::kPlainBeforeRetry, '.');

// How a compositor shows the program's commits, in ms after the commit: an
// aimed stimulus, its last again and again; a commit after its rest, the list
// in turn and again.
struct Compositor {
    const char* name;
    std::vector<double> aimed;
    std::vector<double> fromRest;
    std::string waits;
};

Duration Ms(double ms) { return std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(ms)); }

class StimulusAimsCase : public ::testing::TestWithParam<Compositor> {};

TEST_P(StimulusAimsCase, AimsWhereAnAimedStimulusIsShownSooner)
{
    const Compositor& c = GetParam();
    StimulusAims aims;
    std::string waits;
    size_t aimed = 0;
    for (size_t wait = 0; waits.size() < c.waits.size(); ++wait) {
        // Either way a commit follows the rest: the aimed wait's first, or the plain wait's stimulus.
        const bool aiming = aims.Aim();
        waits += aiming ? 'A' : '.';
        aims.FromRest(Ms(c.fromRest[wait % c.fromRest.size()]));
        if (aiming) aims.Aimed(Ms(c.aimed[std::min(aimed++, c.aimed.size() - 1)]));
    }
    EXPECT_EQ(waits, c.waits);
}

INSTANTIATE_TEST_SUITE_P(StimulusAims, StimulusAimsCase, ::testing::Values(
    // weston's reports: a commit after the rest waits for its next refresh.
    Compositor{"WestonAimsEveryTime", {8.6}, {16.9}, std::string(25, 'A')},
    Compositor{"AFrameMissedIsBorne", {8.6, 8.6, 25.3, 8.6}, {16.9}, std::string(25, 'A')},
    // GNOME 48: a commit after the rest is shown at once; an aimed one later,
    // or a frame late. Now and then it aims again.
    Compositor{"Gnome48WaitsPlain", {2.8}, {0.9}, "AAA" + kPlain + "A" + kPlain + "A"},
    Compositor{"Gnome48AFrameLate", {2.8, 19.5, 2.8}, {0.9}, "AAA" + kPlain + "A" + kPlain + "A"},
    // GNOME 43's frames from rest come now soon, now late; aimed ones on time.
    Compositor{"Gnome43Aims", {1.7}, {0.6, 9.0, 0.6, 4.0, 2.0}, std::string(25, 'A')},
    // A first aim that missed while the frames were still being learnt: tried
    // again until it is out of the record.
    Compositor{"ABadStartIsTriedAgain", {18.0, 1.7}, {0.6, 9.0, 0.6, 4.0, 2.0}, "AAA" + kPlain + "A" + kPlain + "AAAA"},
    // Another client began animating: the rest is over, and aiming pays again.
    Compositor{"ACompositorThatGotBusy", {2.8}, {0.9, 0.9, 0.9, 0.9, 0.9, 10.0, 10.0, 10.0, 10.0, 10.0},
               "AAA...AAAAAAA"}),
    CaseName());

}  // namespace
