// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The best times survive in "Vezizev.hsr", written as the profile functions write it.
#include <gtest/gtest.h>

#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "reaction/reaction_state.h"
#include "ground/exception.h"
#include "store/best_time_file.h"
#include "support/best_time_bytes.h"
#include "support/bytes.h"
#include "support/files.h"
#include "support/recorders.h"
#include "support/temp_directory.h"
#include "window/vezizev.h"

namespace {

namespace fs = std::filesystem;

// Runs the load and save of the two best times against a real file, first directly and then
// through the window that calls them. The fixture points XDG_DATA_HOME at a temporary folder
// before each test body, so the file is trovak/Vezizev.hsr below it, and the tests seed it or read
// it back as raw bytes. IniFile is a global shared with the code under test, so it is reset on
// both sides of a test. A regular file put where the trovak folder belongs makes a save fail; once
// it is removed, the same save can be tried again.
class BestTimeFile : public ::testing::Test {
protected:
    Recorders recorders;
    TempDirectory temporary{"trovak-store"};
    // Has to stay below temporary: members are initialised in the order they are declared, and
    // this one calls into it.
    const fs::path& dataHome = temporary.Path();
    std::string previousDataHome;

    void SetUp() override
    {
        previousDataHome = std::getenv("XDG_DATA_HOME");
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        ResetReactionState();
        // A failed save leaves IniFile set, and it would otherwise carry over into the next test's
        // folder.
        IniFile.reset();
    }
    void TearDown() override
    {
        IniFile.reset();
        setenv("XDG_DATA_HOME", previousDataHome.c_str(), 1);
    }

    fs::path File() const { return dataHome / "trovak" / "Vezizev.hsr"; }
    std::string FileBytes() const { return ReadBytes(File()); }
    void WriteFile(const std::string& bytes) const { WriteBytes(File(), bytes); }
    // The directory cannot be made: its parent is a regular file.
    void BreakTheDirectory() const { std::ofstream(dataHome / "trovak") << "in the way"; }
    void MendTheDirectory() const { fs::remove(dataHome / "trovak"); }
};

TEST_F(BestTimeFile, AFirstRunFindsNoTimesAndItsSaveCreatesBothKeys)
{
    int32_t visual = 0, sound = 0;
    LoadBestTimes(visual, sound, kNoTime);
    EXPECT_EQ(visual, kNoTime);
    EXPECT_EQ(sound, kNoTime);
    EXPECT_FALSE(fs::exists(File())) << "reading creates nothing";
    // kNoTime is stored like a time, as 2147483647, so the file has both keys after the first
    // save.
    SaveBestTimes(250, kNoTime);
    EXPECT_EQ(FileBytes(), SavedFile(250, 2147483647));
    EXPECT_EQ(IniFile, nullptr) << "released after the save";
}

TEST_F(BestTimeFile, TimesSurviveTheRoundTrip)
{
    for (const auto& [visual, sound] : {std::pair{0, 1}, std::pair{231, 0}, std::pair{kNoTime, 199}}) {
        LoadBestTimes(Best[true], Best[false], kNoTime);
        SaveBestTimes(visual, sound);
        // -1 is in none of the pairs, so a load that left its arguments alone would show.
        int32_t readVisual = -1, readSound = -1;
        LoadBestTimes(readVisual, readSound, kNoTime);
        EXPECT_EQ(readVisual, visual);
        EXPECT_EQ(readSound, sound);
    }
}

TEST_F(BestTimeFile, ASaveKeepsEverythingElseInTheFile)
{
    // Section and key differ from the saved spelling in case, accented letters included: 8A for
    // 9A, C8 for E8, C1 for E1. The literal is split after C8 because the A of "ASY" would be read
    // as another hex digit.
    const std::string before = Bytes("; moje\r\n[Ine]\r\nx=1\r\n[najlep\x8Aie_\xC8" "ASY]\n  vizu\xC1lny_test = 0x10\n; koniec\n");
    WriteFile(before);
    int32_t visual = 0, sound = 0;
    LoadBestTimes(visual, sound, kNoTime);
    EXPECT_EQ(visual, 16);
    EXPECT_EQ(sound, kNoTime);
    SaveBestTimes(12, 300);
    // The section line stays as it was, the visual line is rewritten in the saved spelling but
    // keeps its bare \n, and the new sound key goes in behind it with \r\n, ahead of the closing
    // comment.
    EXPECT_EQ(FileBytes(),
              Bytes("; moje\r\n[Ine]\r\nx=1\r\n[najlep\x8Aie_\xC8" "ASY]\n") + kVisualKeyBytes + "=12\n" + kSoundKeyBytes +
                  "=300\r\n; koniec\n");
}

TEST_F(BestTimeFile, TheReportIsTwoLinesSplitByALoneCarriageReturn)
{
    EXPECT_EQ(BestTimesReport(231, 2147483647),
              " Najlepší vizuálny test: 231\r Najlepší zvukový test: 2147483647");
}

TEST_F(BestTimeFile, AFailedSaveRaisesKeepsTheFileOpenAndCanBeTriedAgain)
{
    LoadBestTimes(Best[true], Best[false], kNoTime);
    BreakTheDirectory();
    try {
        SaveBestTimes(5, 6);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Unable to write to Vezizev.hsr");
    }
    EXPECT_NE(IniFile, nullptr);
    MendTheDirectory();
    SaveBestTimes(5, 6);
    int32_t visual = 0, sound = 0;
    LoadBestTimes(visual, sound, kNoTime);
    EXPECT_EQ(visual, 5);
    EXPECT_EQ(sound, 6);
}

TEST_F(BestTimeFile, AFileNameTakenByADirectoryIsNotWrittenThrough)
{
    // Makes a folder called Vezizev.hsr, so here the parent folder is fine and the file itself
    // cannot be written.
    fs::create_directories(File());
    EXPECT_THROW(SaveBestTimes(5, 6), Exception);
    EXPECT_TRUE(fs::is_directory(File()));
}

TEST_F(BestTimeFile, TheWindowShowsAFailedSaveAndStaysOpenUntilASaveWorks)
{
    TForm1 form;
    form.DoCreate();
    EXPECT_TRUE(recorders.messages.empty()) << "no argument, no report";
    form.Widget()->show();
    Best[false] = 180;
    BreakTheDirectory();
    EXPECT_FALSE(form.Widget()->close());
    // The second close must try the save again and report again, hence two equal messages below.
    EXPECT_FALSE(form.Widget()->close());
    EXPECT_TRUE(form.Widget()->isVisible());
    EXPECT_EQ(recorders.errors, (std::vector<std::string>{"Unable to write to Vezizev.hsr.",
                                                           "Unable to write to Vezizev.hsr."}));
    MendTheDirectory();
    EXPECT_TRUE(form.Widget()->close());
    EXPECT_NE(FileBytes().find(kSoundKeyBytes + "=180\r\n"), std::string::npos);
}

TEST_F(BestTimeFile, TheWindowLoadsTheStoredTimesAtCreation)
{
    // $FF is read as hexadecimal, 255, and a stored 0 is a time of its own, not a missing one.
    WriteFile(kSectionLine + kVisualKeyBytes + "=$FF\r\n" + kSoundKeyBytes + "=0\r\n");
    TForm1 form;
    form.DoCreate();
    EXPECT_EQ(Best[true], 255);
    EXPECT_EQ(Best[false], 0);
}

}  // namespace
