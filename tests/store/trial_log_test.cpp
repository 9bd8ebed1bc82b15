// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// The log of every trial: its lines, what reads back from them, and the file
// that only grows whatever stands at its place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/trial_log.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

// Checks the CSV log of trials from single lines up to the file on disk. Table rows are written
// with TrialLogLine and read back with ParseTrialLogLine, and broken lines must give no record.
// The file tests point XDG_DATA_HOME at a temporary folder, then append, read everything back and
// ask for the last series number, also with damaged contents or with something other than a file
// at the log's path. This function supplies the plain visual trial that most of them start from.
TrialRecord Visual(int64_t series, int32_t trial, int32_t ms)
{
    return {"2027-01-02T10:20:30+01:00", true, series, trial, ms, false, std::nullopt, "x11", ""};
}

struct LineCase {
    const char* name;
    TrialRecord record;
    const char* line;
};

// A line has nine fields: time, test, series, trial, milliseconds, best as 0 or 1, the
// presentation delay, window system and sound system. Empty ones keep their commas. A field with a
// comma or a quote is wrapped in quotes and its inner quotes are doubled.
const LineCase kLines[] = {
    {"AVisualTrialOnX11", Visual(3, 2, 241), "2027-01-02T10:20:30+01:00,visual,3,2,241,0,,x11,"},
    {"ABestSoundTrial",
     {"2027-01-02T10:20:30-05:30", false, 12, 5, 187, true, std::nullopt, "xwayland", "pipewire"},
     "2027-01-02T10:20:30-05:30,sound,12,5,187,1,,xwayland,pipewire"},
    {"TheWordsPresentationWithTwoDecimals",
     {"2027-01-02T10:20:30+00:00", true, 1, 1, 250, true, 1.6049, "wayland/weston", ""},
     "2027-01-02T10:20:30+00:00,visual,1,1,250,1,1.60,wayland/weston,"},
    {"AFieldWithACommaOrAQuoteIsQuoted",
     {"2027-01-02T10:20:30+00:00", true, 1, 1, 250, false, std::nullopt, "wayland/\"odd\", one", ""},
     "2027-01-02T10:20:30+00:00,visual,1,1,250,0,,\"wayland/\"\"odd\"\", one\","},
};

class TrialLogLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TrialLogLines, AreWrittenAsCsvAndReadBack)
{
    const LineCase& c = GetParam();
    EXPECT_EQ(TrialLogLine(c.record), c.line);
    const auto read = ParseTrialLogLine(c.line);
    ASSERT_TRUE(read);
    TrialRecord expected = c.record;
    // The line keeps two decimals, so 1.6049 is written as 1.60 and comes back as 1.6; the
    // expected value is rounded the same way before the exact comparison.
    if (expected.shownAfterMs) expected.shownAfterMs = std::round(*expected.shownAfterMs * 100) / 100;
    EXPECT_EQ(*read, expected);
}

INSTANTIATE_TEST_SUITE_P(Records, TrialLogLines, ::testing::ValuesIn(kLines), CaseName());

struct JunkCase {
    const char* name;
    const char* line;
};

// Most rows are a good line spoiled in one place. The one cut short ends in 24, itself a readable
// time, so the missing fields must be what rejects it. Series 0 is refused, which leaves 0 free to
// mean "no series" in LastLoggedSeries.
const JunkCase kJunk[] = {
    {"TheHeader", kTrialLogHeader},
    {"Nothing", ""},
    {"ALineCutShort", "2027-01-02T10:20:30+01:00,visual,3,2,24"},
    {"AQuoteLeftOpen", "2027-01-02T10:20:30+01:00,visual,3,2,241,0,,\"x11,"},
    {"ATenthField", "2027-01-02T10:20:30+01:00,visual,3,2,241,0,,x11,,more"},
    {"AnotherTest", "2027-01-02T10:20:30+01:00,taste,3,2,241,0,,x11,"},
    {"TrialSix", "2027-01-02T10:20:30+01:00,visual,3,6,241,0,,x11,"},
    {"SeriesZero", "2027-01-02T10:20:30+01:00,visual,0,2,241,0,,x11,"},
    {"ANegativeTime", "2027-01-02T10:20:30+01:00,visual,3,2,-1,0,,x11,"},
    {"ATimeWithAUnit", "2027-01-02T10:20:30+01:00,visual,3,2,241ms,0,,x11,"},
    {"BestIsNeitherZeroNorOne", "2027-01-02T10:20:30+01:00,visual,3,2,241,yes,,x11,"},
    {"PresentedIsNoNumber", "2027-01-02T10:20:30+01:00,visual,3,2,241,0,soon,x11,"},
    {"NoTime", ",visual,3,2,241,0,,x11,"},
    {"Binary", "\x7f" "ELF\x02\x01\x01"},
};

class TrialLogJunk : public ::testing::TestWithParam<JunkCase> {};

TEST_P(TrialLogJunk, IsNoTrial) { EXPECT_FALSE(ParseTrialLogLine(GetParam().line)); }

INSTANTIATE_TEST_SUITE_P(Lines, TrialLogJunk, ::testing::ValuesIn(kJunk), CaseName());

// The file itself, in a data folder of the test's own.
class TrialLogFile : public ::testing::Test {
protected:
    TempDirectory temporary{"trovak-log"};
    std::string previousDataHome;

    void SetUp() override
    {
        // A std::string must not be built from a null pointer, which getenv returns for an unset
        // variable.
        previousDataHome = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        setenv("XDG_DATA_HOME", temporary.Path().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_DATA_HOME", previousDataHome.c_str(), 1); }

    // Gathers the records in the order ReadTrials hands them to its callback, so a comparison
    // checks order as well as content.
    static std::vector<TrialRecord> All()
    {
        std::vector<TrialRecord> all;
        ReadTrials([&](const TrialRecord& record) { all.push_back(record); });
        return all;
    }
};

TEST_F(TrialLogFile, ANewLogBeginsWithItsHeaderAndEachTrialIsOneLine)
{
    ASSERT_TRUE(AppendTrial(Visual(1, 1, 250)));
    ASSERT_TRUE(AppendTrial(Visual(1, 2, 240)));
    // Two appends, one header: the second finds the file already begun. Header and trials alike
    // end in \r\n.
    EXPECT_EQ(ReadBytes(TrialLogPath()), std::string(kTrialLogHeader) + "\r\n" + TrialLogLine(Visual(1, 1, 250)) +
                                             "\r\n" + TrialLogLine(Visual(1, 2, 240)) + "\r\n");
    EXPECT_EQ(All(), (std::vector<TrialRecord>{Visual(1, 1, 250), Visual(1, 2, 240)}));
    EXPECT_EQ(LastLoggedSeries(), 1);
}

TEST_F(TrialLogFile, ALineCutShortAndJunkArePassedOverAndTheNextTrialStartsALineOfItsOwn)
{
    // The last 20 characters stop inside the timestamp and have no line end, as after an
    // interrupted write. The junk line ends in a bare \n, which must separate lines too.
    WriteBytes(TrialLogPath(), std::string(kTrialLogHeader) + "\r\nwhat is this\n" + TrialLogLine(Visual(4, 1, 300)) +
                                   "\r\n" + TrialLogLine(Visual(4, 2, 310)).substr(0, 20));
    EXPECT_EQ(LastLoggedSeries(), 4) << "the last line is cut short: the one before counts";
    // Without a line break first, this trial would be glued to the stub and lost with it. Trial 2
    // stays lost; trials 1 and 3 are read.
    ASSERT_TRUE(AppendTrial(Visual(4, 3, 320)));
    EXPECT_EQ(All(), (std::vector<TrialRecord>{Visual(4, 1, 300), Visual(4, 3, 320)}));
}

TEST_F(TrialLogFile, AHeaderAloneOrNoFileHasNoSeries)
{
    EXPECT_EQ(LastLoggedSeries(), 0);
    EXPECT_TRUE(All().empty());
    WriteBytes(TrialLogPath(), std::string(kTrialLogHeader) + "\r\n");
    EXPECT_EQ(LastLoggedSeries(), 0);
    EXPECT_TRUE(All().empty());
}

// The series number is found at the end, whatever came before it.
TEST_F(TrialLogFile, TheLastSeriesIsReadFromTheEndOfALongLog)
{
    std::string log = std::string(kTrialLogHeader) + "\r\n";
    // At over 50 bytes a line this makes about a megabyte. The 1000 characters of junk that follow
    // mean the search has to go back well past the last line to find a trial.
    for (int64_t series = 1; series <= 20000; ++series) log += TrialLogLine(Visual(series, 1, 200)) + "\r\n";
    log += std::string(1000, '#') + "\n";  // junk at the end
    WriteBytes(TrialLogPath(), log);
    EXPECT_EQ(LastLoggedSeries(), 20000);
}

// What may stand at the log's name instead of a file: nothing blocks, nothing
// is written into it, and the append says it failed.
struct PlaceCase {
    const char* name;
    // Gets the log's path once its parent folder exists. It returns void, which gtest's ASSERT
    // macros require of the function they stand in.
    void (*arrange)(const fs::path& log);
};

// Opening a FIFO to write normally waits for a reader, and /dev/null would accept a trial and drop
// it. The last row only puts a plain file beside the log's folder; the test then makes that file
// the data folder.
const PlaceCase kPlaces[] = {
    {"AFifo", [](const fs::path& log) { ASSERT_EQ(mkfifo(log.c_str(), 0644), 0); }},
    {"AFolder", [](const fs::path& log) { fs::create_directories(log); }},
    {"ADevice", [](const fs::path& log) { fs::create_symlink("/dev/null", log); }},
    {"AFolderThatIsAFile", [](const fs::path& log) { WriteBytes(log.parent_path().parent_path() / "blocker", "x"); }},
};

// TrialLogFile is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class TrialLogPlaces : public TrialLogFile, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(TrialLogPlaces, NeverBlockTheProgramAndFailTheAppend)
{
    fs::path log = TrialLogPath();
    fs::create_directories(log.parent_path());
    GetParam().arrange(log);
    if (std::string(GetParam().name) == "AFolderThatIsAFile") {
        // No folder can be made below a regular file, so the log's own folder cannot exist.
        // TearDown puts the variable back as usual.
        setenv("XDG_DATA_HOME", (temporary.Path() / "blocker").c_str(), 1);
        log = TrialLogPath();
    }
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(LastLoggedSeries(), 0);
    EXPECT_TRUE(All().empty());
    EXPECT_FALSE(AppendTrial(Visual(1, 1, 250)));
    // The limit covers both reads and the append together, on a clock that changes to the system
    // time do not move.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
}

INSTANTIATE_TEST_SUITE_P(InItsPlace, TrialLogPlaces, ::testing::ValuesIn(kPlaces), CaseName());

}  // namespace
