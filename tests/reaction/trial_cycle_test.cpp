// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A trial from "Testuj" to the response, and five of them in a series.
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "reaction/reaction_fixture.h"
#include "support/case_name.h"

namespace {

using Texts = std::vector<std::string>;
const std::string kBravo = "Gratulujem, zatiaľ máš najlepší čas!";

// The tests drive the form as a person would: Button1 starts a trial, Tick() delivers timer
// events, and a key ends the trial, after which the panel or, after the fifth, the chart appears.
// TrialNo, Results, Best and Ticks live outside the form, so each test relies on the fixture's
// reset to begin at trial 1 with no best time.
class TrialCycle : public ReactionFixture {};

TEST_F(TrialCycle, AVisualSeriesShowsEachTimeTheNewBestsAndTheAverage)
{
    // The second 240 only equals the best, so it gets no praise; 231 beats it. The sum is 1221,
    // and 1221 / 5 is cut to 244.
    for (uint64_t ticks : {250, 240, 260, 240, 231}) Trial(ticks);
    EXPECT_EQ(recorders.messages, (Texts{"Čas: 250", kBravo, "Čas: 240", kBravo, "Čas: 260", "Čas: 240",
                                         "Čas: 231", kBravo, "Priemer: 244"}));
    EXPECT_EQ(Results, (std::array<int32_t, 6>{0, 250, 240, 260, 240, 231}));
    EXPECT_EQ(Best[true], 231);
    EXPECT_EQ(Best[false], kNoTime);
    EXPECT_EQ(recorders.beeps, 0);
    // TrialNo stands at 6 while the chart is up, and only OK takes it back to 1.
    EXPECT_EQ(TrialNo, 6);
}

TEST_F(TrialCycle, ASoundSeriesBeepsAndNeverShowsTheWord)
{
    // The mode has to be chosen before the first trial, because the buttons are locked from then
    // on.
    form->RadioButton2->SetChecked(true);
    // The checks run at the very moment of the beep. A timer started after the stimulus would miss
    // the first part of the reaction, and a visible word would give a second stimulus.
    ReplaceMessageBeep([&](uint32_t type) {
        EXPECT_EQ(type, 0u);
        EXPECT_TRUE(form->Timer1->Enabled()) << "the timer runs before the stimulus";
        EXPECT_FALSE(form->Label1->Visible());
        ++recorders.beeps;
    });
    for (uint64_t ticks : {180, 190, 170, 200, 160}) Trial(ticks, VK_RETURN);
    EXPECT_EQ(recorders.beeps, 5);
    EXPECT_EQ(recorders.messages, (Texts{"Čas: 180", kBravo, "Čas: 190", "Čas: 170", kBravo, "Čas: 200",
                                         "Čas: 160", kBravo, "Priemer: 180"}));
    EXPECT_EQ(Best[false], 160);
    EXPECT_EQ(Best[true], kNoTime);
}

TEST_F(TrialCycle, TheWordShowsFromTheStimulusUntilTheResponseAndStaysUnderTheTimeBox)
{
    // Both boxes, the time and the praise, must open with the word still visible; it is hidden
    // only once they have closed.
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
    // The checks sit inside the wait because the state they look at is gone when Click() returns:
    // by then the timer runs.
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
    // The waits are compared as exact numbers, so the sequence must start from the same place
    // after each reset. OK does not restart it: the first trial of the second series takes the
    // sixth wait, 4343.
    EXPECT_EQ(recorders.sleeps, (std::vector<uint32_t>{3000, 3062, 4722, 3405, 3546}));
    form->Button2->Click();
    Trial(100);
    EXPECT_EQ(recorders.sleeps.back(), 4343u);
}

TEST_F(TrialCycle, OtherKeysAreIgnoredAndTheCountGoesOn)
{
    form->Button1->Click();
    Tick(100);
    // None of these keys may end the trial or clear the count, so the 100 events before them and
    // the 23 after add up to 123.
    for (uint16_t key : {uint16_t{'A'}, uint16_t{27}, uint16_t{9}, uint16_t{0}}) Press(key);
    Tick(23);
    PressNow(VK_SPACE);
    EXPECT_EQ(recorders.messages.front(), "Čas: 123");
}

TEST_F(TrialCycle, OtherKeysWhileTimingLeaveTheCountAsItHappened)
{
    // No Tick() is called, so the time has to come from the clocks. The first wait is 3000 ms,
    // which starts the timer at 4000; the key is stamped 4250 and gives 250, though it is handled
    // only at 4290. The 'A' in between must not shift that.
    At(1000);
    form->Button1->Click();
    At(4110);
    PressStamped('A', 4100);
    At(4290);
    PressStamped(VK_SPACE, 4250);
    EXPECT_EQ(recorders.messages.front(), "Čas: 250");
}

TEST_F(TrialCycle, KeysAfterTheResponseAreIgnored)
{
    Trial(200);
    PressNow(VK_SPACE);
    PressNow(VK_SPACE);
    EXPECT_EQ(recorders.messages, (Texts{"Čas: 200", kBravo}));
    EXPECT_EQ(TrialNo, 2);
}

TEST_F(TrialCycle, SpaceAndEnterDoNothingInReadyOrSummary)
{
    // Press() goes straight to the form's key handler, past whichever button has the focus, so
    // this shows that the handler itself ignores both keys when no trial is being timed.
    Press(VK_SPACE);
    Press(VK_RETURN);
    EXPECT_TRUE(recorders.messages.empty());
    EXPECT_EQ(TrialNo, 1);
    for (int i = 0; i < 5; ++i) Trial(100);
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
    EXPECT_EQ(Results[5], 100) << "results stay until overwritten";
}

TEST_F(TrialCycle, ABestTimeOutlivesTheSeries)
{
    // All five times are equal, so the best is 150 when OK is clicked. Had OK cleared it, the next
    // 150 would be praised again as a first time.
    for (int i = 0; i < 5; ++i) Trial(150);
    form->Button2->Click();
    recorders.messages.clear();
    Trial(150);
    EXPECT_EQ(recorders.messages, Texts{"Čas: 150"});
}

TEST_F(TrialCycle, ATickPastTheLargestCountIsAnOverflowError)
{
    form->Button1->Click();
    // Set once the trial is under way, so that a single event is enough to pass the limit. The
    // count must stay at INT_MAX and the error be reported, since a wrapped count would be a
    // negative time.
    Ticks = INT_MAX;
    Tick(1);
    EXPECT_EQ(recorders.errors, Texts{"Integer overflow."});
    EXPECT_EQ(Ticks, INT_MAX);
}

// Space or Enter pressed before the stimulus: a false start, which stores
// nothing and takes the same trial again. The wait runs from 1000 to 4000 ms on
// the test's clock, and the timer starts at 4000.
struct EarlyKeyCase {
    const char* name;
    bool cutsTheWait;              // the window system told it while the wait ran
    std::optional<int64_t> stamp;  // the window system's time of the press, ms; none: it gives none
    int64_t handledAt;             // ms
    uint64_t ticksFirst;           // timer events handled before it
    Texts shown;
};

// A stamp decides by itself: 3999 is before the start at 4000, and 4000 is already a response of 0
// ms, however late either is handled. Without a stamp the delivered events decide: none means too
// soon, one means a time of 1. The table copies kBravo when it is initialised, so kBravo must be
// defined above it in this file.
const EarlyKeyCase kEarlyKeys[] = {
    {"HeardDuringTheWait", true, std::nullopt, 0, 0, {"Príliš skoro!"}},
    {"StampedInTheWaitAndHandledAfterIt", false, 2500, 4003, 0, {"Príliš skoro!"}},
    {"StampedJustBeforeTheTimersStart", false, 3999, 4060, 0, {"Príliš skoro!"}},
    {"UnstampedAndHandledBeforeAnyTick", false, std::nullopt, 4000, 0, {"Príliš skoro!"}},
    {"StampedInTheTimersFirstMillisecond", false, 4000, 4040, 0, {"Čas: 0", kBravo}},
    {"UnstampedAndHandledAfterATick", false, std::nullopt, 4001, 1, {"Čas: 1", kBravo}},
};

class EarlyKeys : public ReactionFixture, public ::testing::WithParamInterface<EarlyKeyCase> {};

TEST_P(EarlyKeys, AreAFalseStartOnlyWhenPressedBeforeTheTimersStart)
{
    const EarlyKeyCase& c = GetParam();
    // The expected text also selects the checks below, so a new row needs no separate flag for its
    // outcome.
    const bool falseStart = c.shown.front() == "Príliš skoro!";
    bool presented = false;
    ReplaceMessageBoxes([&](MessageKind, const std::string& text) {
        recorders.messages.push_back(text);
        // Remembers whether the word was visible behind any box, since it is hidden again by the
        // time Click() returns.
        presented = presented || form->Label1->Visible();
    });
    // The wait is cut from inside itself, as a key heard during it would do. No key is then sent
    // to the form, which is why that row's stamp, handling time and event count go unused.
    if (c.cutsTheWait) ReplaceSleep([](uint32_t) { CutTheWaitShort(); });
    At(1000);
    form->Button1->Click();
    if (!c.cutsTheWait) {
        At(c.handledAt);
        Tick(c.ticksFirst);
        if (c.stamp) PressStamped(VK_SPACE, *c.stamp);
        else Press(VK_SPACE);
    }
    EXPECT_EQ(recorders.messages, c.shown);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(form->Label1->Visible());
    EXPECT_TRUE(form->Panel1->Visible());
    // A counted response moves on to the next trial and stores its time, so the checks from here
    // on hold for false starts alone.
    if (!falseStart) return;
    EXPECT_EQ(TrialNo, 1) << "the same trial is taken again";
    EXPECT_EQ(Results, (std::array<int32_t, 6>{}));
    EXPECT_EQ(Best[true], kNoTime);
    EXPECT_TRUE(form->RadioButton1->Enabled() && form->RadioButton2->Enabled()) << "still the first trial";
    EXPECT_TRUE(form->Button1->Focused());
    if (c.cutsTheWait) {
        // Only a cut wait ends before the stimulus; in the other false starts the timer has
        // already started when the key is handled. At(1000) has moved the clock past its epoch, so
        // a start time later than Instant{} would show that the timer was started.
        EXPECT_FALSE(form->Timer1->StartedAt() > Instant{} || presented) << "the stimulus came";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlyKeys, ::testing::ValuesIn(kEarlyKeys), CaseName{});

TEST_F(TrialCycle, AFalseStartInTheSoundTestPlaysNoTone)
{
    form->RadioButton2->SetChecked(true);
    ReplaceSleep([](uint32_t) { CutTheWaitShort(); });
    form->Button1->Click();
    EXPECT_EQ(recorders.beeps, 0);
    EXPECT_EQ(recorders.messages, Texts{"Príliš skoro!"});
}

// A false start in the middle of a series: the series goes on with the trial it
// was at, its mode still locked, and its average is that of five counted times.
TEST_F(TrialCycle, AFalseStartMidSeriesTakesThatTrialAgain)
{
    Trial(200);
    Trial(220);
    {
        // This would cut the wait of every later trial too, so it is replaced again right after
        // the click.
        ReplaceSleep([](uint32_t) { CutTheWaitShort(); });
        form->Button1->Click();
        // This handler only notes the length and leaves the clock where it is. That is enough
        // here, because Trial() stamps its key with the clock's current time, which is then not
        // before the timer's start.
        ReplaceSleep([&](uint32_t ms) { recorders.sleeps.push_back(ms); });
    }
    EXPECT_EQ(TrialNo, 3);
    EXPECT_FALSE(form->RadioButton1->Enabled());
    for (uint64_t ticks : {240, 260, 280}) Trial(ticks);
    // The first time, 200, stays the best, so no later one is praised. The average, 1200 / 5 =
    // 240, shows that the false start is neither counted nor given a place among the five.
    EXPECT_EQ(recorders.messages, (Texts{"Čas: 200", kBravo, "Čas: 220", "Príliš skoro!", "Čas: 240", "Čas: 260",
                                         "Čas: 280", "Priemer: 240"}));
    EXPECT_EQ(Results, (std::array<int32_t, 6>{0, 200, 220, 240, 260, 280}));
}

// Space or Enter leads on at every step, with no Tab and no click: the focus
// is on "Testuj" in each Ready and on "OK" with the chart.
TEST_F(TrialCycle, TheFocusIsOnWhatThePersonUsesNext)
{
    EXPECT_TRUE(form->Button1->Focused()) << "at the start";
    // Four trials only: the fifth ends with the chart, where the focus belongs on the other
    // button.
    for (int trial = 1; trial <= 4; ++trial) {
        Trial(100);
        EXPECT_TRUE(form->Button1->Focused()) << "after trial " << trial;
    }
    Trial(100);
    EXPECT_TRUE(form->Button2->Focused()) << "with the chart";
    form->Button2->Click();
    EXPECT_TRUE(form->Button1->Focused()) << "after OK";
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
    // A fresh form is in the visual mode, whose best is Best[true]. It is set before the trial, so
    // one response is enough to test the comparison.
    Best[true] = c.best;
    Trial(c.ticks);
    const Texts expected = c.congratulated ? Texts{"Čas: " + std::to_string(c.ticks), kBravo}
                                           : Texts{"Čas: " + std::to_string(c.ticks)};
    EXPECT_EQ(recorders.messages, expected);
    EXPECT_EQ(Best[true], c.bestAfter);
}

// The last two rows differ only in the stored best. With kNoTime a time of 0 is a first time and
// is praised; with a real best of 0 it merely equals it. No time at all must therefore stay
// distinct from a time of zero.
INSTANTIATE_TEST_SUITE_P(Cases, Congratulation,
    ::testing::Values(
        BestCase{"FirstTimeOfAModeWhateverItIs", kNoTime, 9000, true, 9000},
        BestCase{"Lower", 200, 199, true, 199},
        BestCase{"Equal", 200, 200, false, 200},
        BestCase{"Higher", 200, 201, false, 200},
        BestCase{"NothingBeatsZero", 0, 0, false, 0},
        BestCase{"AKeyInTheTimersFirstMillisecondIsATimeOfZero", kNoTime, 0, true, 0}),
    CaseName{});

}  // namespace
