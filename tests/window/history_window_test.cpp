// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Every counted trial goes to the log as it is counted, and the window
// "História" shows what the log holds and exports it as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/save_dialog.h"
#include "reaction/reaction_fixture.h"
#include "store/trial_log.h"
#include "support/files.h"
#include "window/history_window.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// Tests the trial log from both ends: trials played on the main form must arrive in it, and the
// history window must show given records and export the log file. Logged reads back what the form
// wrote, while Record and HistoryOf build histories without playing. Sleeps and the save dialog
// are replaced by lambdas, so a test decides how a wait ends and where an export goes.
std::vector<TrialRecord> Logged()
{
    std::vector<TrialRecord> all;
    ReadTrials([&](const TrialRecord& record) { all.push_back(record); });
    return all;
}

class TrialLog : public ReactionFixture {};

TEST_F(TrialLog, EachCountedTrialIsLoggedAtOnceAndAFalseStartIsNot)
{
    Trial(250);
    // This sleep cuts the wait short, which makes the click below a false start.
    ReplaceSleep([](uint32_t) { CutTheWaitShort(); });
    form->Button1->Click();  // too soon
    // A sleep that only notes its length takes over, so the next trial is not spoiled too.
    ReplaceSleep([&](uint32_t ms) { recorders.sleeps.push_back(ms); });
    Trial(240);
    const auto logged = Logged();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].series, 1);
    EXPECT_EQ(logged[0].trial, 1);
    EXPECT_EQ(logged[0].ms, 250);
    EXPECT_TRUE(logged[0].best);
    // The false start between the two trials used up no number.
    EXPECT_EQ(logged[1].trial, 2);
    EXPECT_EQ(logged[1].ms, 240);
    // 240 beats the 250 before it, so both trials were the best when they were logged.
    EXPECT_TRUE(logged[1].best);
    EXPECT_TRUE(logged[0].visual);
    EXPECT_EQ(logged[0].sound, "");
    EXPECT_EQ(logged[0].desktop, "offscreen");
    EXPECT_TRUE(ParseIsoLocalTime(logged[0].time)) << logged[0].time;
}

TEST_F(TrialLog, TheSeriesNumberGrowsBySeriesAndGoesOnFromTheLogsEnd)
{
    // Five trials fill a series; after Button2 the sixth opens series 2.
    for (int i = 0; i < 5; ++i) Trial(200);
    form->Button2->Click();
    Trial(210);
    // A later run of the program goes on after the log's last series.
    ResetReactionState();
    // With the state reset and a new form, the number 3 can only come from the log. Series 2 has
    // just one trial, yet it is not continued.
    form = std::make_unique<TForm1>();
    form->DoCreate();
    form->RadioButton2->SetChecked(true);
    Trial(300, VK_RETURN);
    const auto logged = Logged();
    // Five trials, then one, then one from the second run.
    ASSERT_EQ(logged.size(), 7u);
    EXPECT_EQ(logged[4].series, 1);
    EXPECT_EQ(logged[5].series, 2);
    EXPECT_EQ(logged[6].series, 3);
    EXPECT_FALSE(logged[6].visual);
    EXPECT_EQ(logged[6].sound, "bell") << "no sound server in the unit tests";
}

TEST_F(TrialLog, AFailedAppendIsToldOnceAndTheTrialStillCounts)
{
    // A directory under the log's name cannot be opened for writing, so each append fails.
    fs::create_directories(TrialLogPath());  // a folder in the log's place
    Trial(250);
    Trial(240);
    // The complaint stands after the first trial only; the second fails to be logged as well but
    // adds just its own two messages.
    EXPECT_EQ(recorders.messages,
              (Texts{"Čas: 250", "Gratulujem, zatiaľ máš najlepší čas!", "Nedá sa zapísať do trials.csv.", "Čas: 240",
                     "Gratulujem, zatiaľ máš najlepší čas!"}));
    EXPECT_EQ(Best[true], 240);
    EXPECT_EQ(Results[2], 240);
}

TEST_F(TrialLog, HistoriaIsChosenOnlyBeforeASeriesFirstTrial)
{
    EXPECT_TRUE(form->Button3->Enabled());
    Trial(200);
    EXPECT_FALSE(form->Button3->Enabled());
    // One trial above and four here complete the series, and Button2 then leads back to where a
    // new one can begin.
    for (int i = 0; i < 4; ++i) Trial(200);
    form->Button2->Click();
    EXPECT_TRUE(form->Button3->Enabled());
}

// Fills the fields these tests do not vary with fixed values; a visual record has an empty sound,
// any other "pipewire".
TrialRecord Record(const char* time, bool visual, int64_t series, int32_t trial, int32_t ms)
{
    return {time, visual, series, trial, ms, false, std::nullopt, "x11", visual ? "" : "pipewire"};
}

TrialHistory HistoryOf(const std::vector<TrialRecord>& records)
{
    TrialHistoryBuilder builder;
    // Records go in one by one in the order given, here oldest first as in a log.
    for (const TrialRecord& record : records) builder.Add(record);
    return builder.Take();
}

class HistoryWindow : public ::testing::Test {
protected:
    Recorders recorders;
};

TEST_F(HistoryWindow, ListsTheSeriesNewestFirstAndSummarisesEachTest)
{
    std::vector<TrialRecord> records;
    // Gives 210, 220, 230, 240 and 250: lowest 210, middle and mean both 230.
    for (int32_t n = 1; n <= 5; ++n) records.push_back(Record("2027-01-01T09:00:00+01:00", true, 1, n, 200 + n * 10));
    // Gives 299 and 298, a series of two trials that stays unfinished.
    for (int32_t n = 1; n <= 2; ++n) records.push_back(Record("2027-01-02T18:30:00+01:00", false, 2, n, 300 - n));
    THistoryForm history(HistoryOf(records));
    EXPECT_EQ(history.Caption(), "História");
    ASSERT_EQ(history.ListView2->ItemCount(), 2);
    const auto row = [&](int r) {
        Texts texts;
        for (int c = 0; c < 10; ++c) texts.push_back(history.ListView2->CellText(r, c));
        return texts;
    };
    // The later series comes first although it was added last. Trials not yet made show a dash,
    // and 298,5 lies halfway between 299 and 298.
    EXPECT_EQ(row(0), (Texts{"2027-01-02 18:30", "zvukový", "299", "298", "–", "–", "–", "nedokončená", "298,5", "298"}));
    EXPECT_EQ(row(1), (Texts{"2027-01-01 09:00", "vizuálny", "210", "220", "230", "240", "250", "230", "230", "210"}));
    ASSERT_EQ(history.ListView1->ItemCount(), 2);
    EXPECT_EQ(history.ListView1->CellText(0, 0), "Vizuálny test");
    EXPECT_EQ(history.ListView1->CellText(0, 1), "210");
    EXPECT_EQ(history.ListView1->CellText(0, 2), "230");
    EXPECT_EQ(history.ListView1->CellText(0, 3), "1");
    EXPECT_EQ(history.ListView1->CellText(1, 1), "298");
    EXPECT_EQ(history.ListView1->CellText(1, 2), "–") << "no finished sound series";
    // The spoken text gives 298,5 for the unfinished sound series, where the summary table shows a
    // dash.
    EXPECT_EQ(history.Image1->AccessibleDescription(),
              "Vizuálny test: 1 séria, medián poslednej 230 ms. Zvukový test: 1 séria, medián poslednej 298,5 ms.");
}

TEST_F(HistoryWindow, ExportWritesACopyOfTheLogAsItIs)
{
    // The log is filled on disk while the window below gets an empty history, so the export can
    // match only if it is taken from the file and not from the list.
    for (int32_t n = 1; n <= 3; ++n) ASSERT_TRUE(AppendTrial(Record("2027-01-01T09:00:00+01:00", true, 1, n, 200)));
    const fs::path to = recorders.dataHome.Path() / "export.csv";
    ReplaceSaveDialog([&](const std::string& proposed) {
        EXPECT_EQ(proposed, "trials.csv");
        return std::optional<std::string>(to.string());
    });
    THistoryForm history(TrialHistory{});
    history.Button1->Click();
    // The lambda refers to locals of this test, so it is taken out before they go.
    ReplaceSaveDialog(nullptr);
    EXPECT_EQ(ReadBytes(to), ReadBytes(TrialLogPath()));
    EXPECT_TRUE(recorders.messages.empty());
}

TEST_F(HistoryWindow, AnExportThatCannotBeWrittenSaysSo)
{
    // The folder in this path does not exist, so the file cannot be created.
    ReplaceSaveDialog([&](const std::string&) {
        return std::optional<std::string>((recorders.dataHome.Path() / "no such folder" / "x.csv").string());
    });
    THistoryForm history(TrialHistory{});
    history.Button1->Click();
    ReplaceSaveDialog(nullptr);
    // The message names the file alone, without its folder.
    EXPECT_EQ(recorders.messages, Texts{"Nedá sa zapísať do x.csv."});
}

TEST_F(HistoryWindow, AnEmptyHistorySaysSoAndExportsTheHeaderAlone)
{
    THistoryForm history(TrialHistory{});
    EXPECT_EQ(history.ListView2->ItemCount(), 0);
    EXPECT_EQ(history.Image1->AccessibleDescription(), "Zatiaľ žiadna séria.");
    const fs::path to = recorders.dataHome.Path() / "empty.csv";
    ReplaceSaveDialog([&](const std::string&) { return std::optional<std::string>(to.string()); });
    history.Button1->Click();
    ReplaceSaveDialog(nullptr);
    // No trial was logged here, so the export consists of the header line and its CRLF.
    EXPECT_EQ(ReadBytes(to), std::string(kTrialLogHeader) + "\r\n");
}

}  // namespace
