// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A trial from "Testuj" to the response, and five of them in a series.
#include <climits>
#include <string>
#include <vector>

#include "reaction/reaction_fixture.h"
#include "support/case_name.h"

namespace {

using Texts = std::vector<std::string>;
// Drives the form through whole trials and checks what the user sees and what the globals Results,
// Best, Ticks and TrialNo hold afterwards. A click on Button1 hides the panel, sleeps, starts the
// timer and gives the stimulus; ticks then count until Space or Enter ends the trial and the time
// is shown. The fifth response leads to the summary, which Button2 leaves. Tests that look at the
// form in the middle of a step replace the sleep, beep or message box and check from inside the
// replacement.
const std::string kBravo = "Gratulujem, zatiaľ máš najlepší čas!";

class TrialCycle : public ReactionFixture {};

TEST_F(TrialCycle, AVisualSeriesShowsEachTimeTheNewBestsAndTheAverage)
{
    // The second 240 only equals the best, so it earns no congratulation. The sum is 1221, and
    // 1221 / 5 = 244.2 is shown as 244.
    for (uint64_t ticks : {250, 240, 260, 240, 231}) Trial(ticks);
    EXPECT_EQ(recorders.messages, (Texts{"Čas: 250", kBravo, "Čas: 240", kBravo, "Čas: 260", "Čas: 240",
                                         "Čas: 231", kBravo, "Priemer: 244"}));
    EXPECT_EQ(Results, (std::array<int32_t, 6>{0, 250, 240, 260, 240, 231}));
    EXPECT_EQ(Best[true], 231);
    EXPECT_EQ(Best[false], kNoTime);
    EXPECT_EQ(recorders.beeps, 0);
    // The fifth response moves the number on to 6, and it stays there through the summary until
    // Button2 sets it back to 1.
    EXPECT_EQ(TrialNo, 6);
}

TEST_F(TrialCycle, ASoundSeriesBeepsAndNeverShowsTheWord)
{
    form->RadioButton2->SetChecked(true);
    // The replacement counts the beeps itself; the total of five checked below shows that it ran
    // once for each trial.
    ReplaceMessageBeep([&](uint32_t type) {
        EXPECT_EQ(type, 0u);
        EXPECT_TRUE(form->Timer1->Enabled()) << "the timer runs before the stimulus";
        EXPECT_FALSE(form->Label1->Visible());
        ++recorders.beeps;
    });
    // Answers with Enter, so the series covers the other response key as well. The times add up to
    // 900, hence the average of 180.
    for (uint64_t ticks : {180, 190, 170, 200, 160}) Trial(ticks, VK_RETURN);
    EXPECT_EQ(recorders.beeps, 5);
    EXPECT_EQ(recorders.messages, (Texts{"Čas: 180", kBravo, "Čas: 190", "Čas: 170", kBravo, "Čas: 200",
                                         "Čas: 160", kBravo, "Priemer: 180"}));
    EXPECT_EQ(Best[false], 160);
    EXPECT_EQ(Best[true], kNoTime);
}

TEST_F(TrialCycle, TheWordShowsFromTheStimulusUntilTheResponseAndStaysUnderTheTimeBox)
{
    // Runs for the time and for the congratulation, so the word must still be visible under both
    // boxes. It is hidden by the time Press returns.
    ReplaceMessageBoxes([&](MessageKind, const std::string& text) {
        recorders.messages.push_back(text);
        EXPECT_TRUE(form->Label1->Visible()) << text;
    });
    form->Button1->Click();
    EXPECT_TRUE(form->Label1->Visible());
    EXPECT_TRUE(form->Timer1->Enabled());
    Tick(300);
    Press(VK_SPACE);
    EXPECT_FALSE(form->Label1->Visible());
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->Panel1->Visible());
    EXPECT_EQ(recorders.messages, (Texts{"Čas: 300", kBravo}));
}

TEST_F(TrialCycle, ThePanelIsGoneAndTheModeLockedBeforeTheWait)
{
    // Takes the place of the wait and therefore sees the form between the click and the stimulus.
    // The size check after the click proves that it was called.
    ReplaceSleep([&](uint32_t ms) {
        recorders.sleeps.push_back(ms);
        EXPECT_FALSE(form->Panel1->Visible());
        EXPECT_FALSE(form->RadioButton1->Enabled());
        EXPECT_FALSE(form->Timer1->Enabled()) << "timing starts after the wait";
    });
    form->Button1->Click();
    EXPECT_EQ(recorders.sleeps.size(), 1u);
}

TEST_F(TrialCycle, WaitsFollowTheFixedSequenceInEveryRun)
{
    for (int i = 0; i < 5; ++i) Trial(100);
    // The exact waits are pinned, so a change to how they are drawn, or an extra draw anywhere
    // before them, fails here.
    EXPECT_EQ(recorders.sleeps, (std::vector<uint32_t>{3000, 3062, 4722, 3405, 3546}));
    form->Button2->Click();
    Trial(100);
    // The sixth wait is a new value and not 3000 again: the sequence runs on into the next series.
    EXPECT_EQ(recorders.sleeps.back(), 4343u);
}

TEST_F(TrialCycle, OtherKeysAreIgnoredAndTheCountGoesOn)
{
    form->Button1->Click();
    Tick(100);
    // The casts give the list one element type, which the loop needs to deduce it. None of these
    // keys ends the trial or resets the count, so 100 + 23 ticks make 123.
    for (uint16_t key : {uint16_t{'A'}, uint16_t{27}, uint16_t{9}, uint16_t{0}}) Press(key);
    Tick(23);
    Press(VK_SPACE);
    EXPECT_EQ(recorders.messages.front(), "Čas: 123");
}

TEST_F(TrialCycle, AKeyQueuedDuringTheWaitCountsWithTheTicksSoFar)
{
    form->Button1->Click();
    Press(VK_RETURN);  // handled right after the wait, before any timer event
    EXPECT_EQ(recorders.messages, (Texts{"Čas: 0", kBravo}));
    // Zero is a real time, distinct from kNoTime, and is stored as the best.
    EXPECT_EQ(Best[true], 0);
}

// With the window system's stamps: the time is the press's, however late the key is handled.
TEST_F(TrialCycle, AKeyPressedDuringTheWaitCountsNoTickHoweverLateItIsHandled)
{
    At(1000);
    form->Button1->Click();  // the wait ends at 4000, the timer starts there
    At(4003);
    // The stamp of 2500 lies before the start at 4000, so the result is 0 and not the 3 ms that
    // had passed when the key was handled.
    PressStamped(VK_SPACE, 2500);
    EXPECT_EQ(recorders.messages, (Texts{"Čas: 0", kBravo}));
}

TEST_F(TrialCycle, OtherKeysWhileTimingLeaveTheCountAsItHappened)
{
    At(1000);
    form->Button1->Click();
    At(4110);
    PressStamped('A', 4100);
    At(4290);
    // Timing starts at 4000, after the first wait of 3000. The stamp gives 4250 - 4000 = 250; the
    // moment of handling would give 290.
    PressStamped(VK_SPACE, 4250);
    EXPECT_EQ(recorders.messages.front(), "Čas: 250");
}

TEST_F(TrialCycle, RepeatsOfAHeldKeyAfterTheResponseAreIgnored)
{
    Trial(200);
    // The trial is over by now, so further presses neither show a message nor advance TrialNo,
    // which stays at 2.
    Press(VK_SPACE);
    Press(VK_SPACE);
    EXPECT_EQ(recorders.messages, (Texts{"Čas: 200", kBravo}));
    EXPECT_EQ(TrialNo, 2);
}

TEST_F(TrialCycle, SpaceAndEnterDoNothingInReadyOrSummary)
{
    Press(VK_SPACE);
    Press(VK_RETURN);
    EXPECT_TRUE(recorders.messages.empty());
    EXPECT_EQ(TrialNo, 1);
    for (int i = 0; i < 5; ++i) Trial(100);
    // Taken after the series, as the list already holds its times and average; the two presses
    // must add nothing to it.
    const size_t shown = recorders.messages.size();
    Press(VK_SPACE);
    Press(VK_RETURN);
    EXPECT_EQ(recorders.messages.size(), shown);
    EXPECT_EQ(TrialNo, 6);
}

TEST_F(TrialCycle, TheModeIsLockedFromTheFirstTrialUntilOk)
{
    EXPECT_TRUE(form->RadioButton1->Enabled());
    for (int i = 0; i < 5; ++i) {
        Trial(100);
        // Checked after the fifth trial too, when the summary is showing: the end of the series
        // alone does not unlock the mode.
        EXPECT_FALSE(form->RadioButton1->Enabled()) << "after trial " << i + 1;
        EXPECT_FALSE(form->RadioButton2->Enabled()) << "after trial " << i + 1;
    }
    form->Button2->Click();
    EXPECT_TRUE(form->RadioButton1->Enabled());
    EXPECT_TRUE(form->RadioButton2->Enabled());
}

TEST_F(TrialCycle, AfterTheFifthResponseOnlyOkLeadsOn)
{
    for (int i = 0; i < 5; ++i) Trial(100);
    EXPECT_FALSE(form->Panel1->Visible());
    EXPECT_TRUE(form->Image1->Visible());
    EXPECT_TRUE(form->Button2->Visible());
    form->Button2->Click();
    EXPECT_EQ(TrialNo, 1);
    EXPECT_TRUE(form->Panel1->Visible());
    EXPECT_FALSE(form->Image1->Visible());
    EXPECT_FALSE(form->Button2->Visible());
    // Button2 resets the trial number and the visible controls but not the times.
    EXPECT_EQ(Results[5], 100) << "results stay until overwritten";
}

TEST_F(TrialCycle, ABestTimeOutlivesTheSeries)
{
    for (int i = 0; i < 5; ++i) Trial(150);
    form->Button2->Click();
    // Drops the first series' messages. The next 150 equals the best kept from that series, so its
    // time appears without a congratulation.
    recorders.messages.clear();
    Trial(150);
    EXPECT_EQ(recorders.messages, Texts{"Čas: 150"});
}

TEST_F(TrialCycle, ATickPastTheLargestCountIsAnOverflowError)
{
    form->Button1->Click();
    // Sets the counter straight to its limit. One more tick must report the error and leave the
    // count as it is, without wrapping to a negative number.
    Ticks = INT_MAX;
    Tick(1);
    EXPECT_EQ(recorders.errors, Texts{"Integer overflow."});
    EXPECT_EQ(Ticks, INT_MAX);
}

struct BestCase {
    const char* name;
    int32_t best;
    uint64_t ticks;
    bool congratulated;
    int32_t bestAfter;
};

class Congratulation : public ReactionFixture, public ::testing::WithParamInterface<BestCase> {};

TEST_P(Congratulation, OnlyAStrictlyLowerTimeIsANewBest)
{
    const BestCase& c = GetParam();
    // Seeds the best of the visual mode, the one in force when no radio button is touched, so a
    // single trial is enough to test the comparison.
    Best[true] = c.best;
    Trial(c.ticks);
    const Texts expected = c.congratulated ? Texts{"Čas: " + std::to_string(c.ticks), kBravo}
                                           : Texts{"Čas: " + std::to_string(c.ticks)};
    EXPECT_EQ(recorders.messages, expected);
    EXPECT_EQ(Best[true], c.bestAfter);
}

// The comparison is strict: 199 beats 200, 200 does not. kNoTime is the largest int32_t, so a
// first time as slow as 9000 still beats it, while 0 cannot be beaten, not even by another 0.
INSTANTIATE_TEST_SUITE_P(Cases, Congratulation,
    ::testing::Values(
        BestCase{"FirstTimeOfAModeWhateverItIs", kNoTime, 9000, true, 9000},
        BestCase{"Lower", 200, 199, true, 199},
        BestCase{"Equal", 200, 200, false, 200},
        BestCase{"Higher", 200, 201, false, 200},
        BestCase{"NothingBeatsZero", 0, 0, false, 0}),
    CaseName{});

}  // namespace
