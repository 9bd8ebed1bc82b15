// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Faults while the best times are saved never cost a stored time.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

#include "support/best_time_bytes.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Content that is not the program's own: a comment line and another section. It stands ahead of
// the program's section, and a save has to carry it through byte for byte, so most expected files
// below start with it.
const std::string kOther = "; moje poznamky\r\n[Ine]\r\nx=1\r\n";

class FileFaults : public ::testing::Test {
protected:
    TempDirectory temporary{"trovak-faults"};
    // A reference into `temporary`, so it must be declared after it: members are initialised in
    // the order of declaration.
    const fs::path& dataHome = temporary.Path();

    void SetUp() override { fs::create_directories(dataHome / "trovak"); }

    fs::path File() const { return dataHome / "trovak" / "Vezizev.hsr"; }
    std::string FileBytes() const { return ReadBytes(File()); }
    void WriteFile(const std::string& bytes) const { WriteBytes(File(), bytes); }

    std::unique_ptr<ChildProcess> Helper(const std::vector<std::string>& arguments, std::string out = {},
                                         std::optional<uid_t> user = {}) const
    {
        std::vector<std::string> argv = {user ? HelperOthersMayRun() : SAVE_HELPER};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildOptions options;
        options.environment = {"XDG_DATA_HOME=" + dataHome.string()};
        options.stdoutPath = std::move(out);
        options.user = user;
        return std::make_unique<ChildProcess>(argv, options);
    }

    // Another user may not reach the build's copy: a work tree in a home of
    // mode 0700 is closed to them. This test's own folder is open to them.
    std::string HelperOthersMayRun() const
    {
        const fs::path copy = dataHome / "trovak_save_helper";
        if (!fs::exists(copy)) fs::copy_file(SAVE_HELPER, copy);
        fs::permissions(copy, fs::perms(0755));
        return copy.string();
    }

    // Runs the helper to its end and gives what it printed; nullopt if it hung.
    std::optional<std::string> Run(const std::vector<std::string>& arguments, std::optional<uid_t> user = {}) const
    {
        // Kept beside the trovak folder and not in it, so that LeftoverFiles() does not count it.
        const fs::path out = dataHome / "helper.out";
        auto helper = Helper(arguments, out.string(), user);
        // An empty optional equals no string, so a hang fails even a comparison with "". The exit
        // code is not looked at here: callers judge by the printed text.
        if (!helper->WaitForExit(10s)) return std::nullopt;
        std::string printed = ReadBytes(out);
        fs::remove(out);
        return printed;
    }

    // The file as a save of (visual, sound) leaves it after kOther.
    static std::string Saved(int32_t visual, int32_t sound) { return kOther + SavedFile(visual, sound); }

    // Whether the file is whole: the old content, or one of the saves, byte for byte.
    ::testing::AssertionResult Whole(const std::string& old) const
    {
        // Read once, so that both comparisons judge the same bytes.
        const std::string bytes = FileBytes();
        if (bytes == old) return ::testing::AssertionSuccess();
        // The times found are turned back into a complete file and compared with all the bytes. A
        // file holding 7 and 8 has to equal Saved(7, 8) exactly, so a cut or mixed file fails even
        // when both keys can still be read.
        const auto visual = SavedTime(bytes, kVisualKeyBytes), sound = SavedTime(bytes, kSoundKeyBytes);
        if (visual && sound && bytes == Saved(*visual, *sound)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "torn file: " << ::testing::PrintToString(bytes);
    }

    size_t LeftoverFiles() const
    {
        // Counts whatever is not the best-time file itself, so zero can only be expected where the
        // test put nothing else in the folder.
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(dataHome / "trovak"))
            if (entry.path() != File()) ++count;
        return count;
    }
};

TEST_F(FileFaults, AFullDiskFailsTheSaveAndLeavesTheOldFileAsItWas)
{
    // The filler line alone is twice the 100000 given to the helper, so a rewrite of the whole
    // file cannot fit. The sound key is left out on purpose of the old content.
    const std::string old = kOther + std::string(200000, ';') + "\r\n" + kSectionLine + kVisualKeyBytes + "=150\r\n";
    WriteFile(old);
    const fs::path said = dataHome / "said.txt";
    auto helper = Helper({"limited", "100000"}, said.string());
    const auto status = helper->WaitForExit(10s);
    ASSERT_TRUE(status);
    // In this mode the helper's exit code 0 stands for a save that failed as expected.
    EXPECT_EQ(status->code, 0) << "the save did not fail";
    std::ifstream in(said);
    const std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(message, "Unable to write to Vezizev.hsr\n");
    EXPECT_EQ(FileBytes(), old);
    EXPECT_EQ(LeftoverFiles(), 0u) << "the half-written temporary file stays";
}

TEST_F(FileFaults, ASaveTriedAgainOnceSpaceIsFreedSucceeds)
{
    const std::string old = kOther + std::string(200000, ';') + "\r\n" + kSectionLine + kVisualKeyBytes + "=150\r\n";
    WriteFile(old);
    const fs::path said = dataHome / "said.txt";
    auto helper = Helper({"retry", "100000"}, said.string());
    const auto status = helper->WaitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 0);
    // Both lines come from one process: the failed attempt must not keep the next one from
    // succeeding.
    EXPECT_EQ(ReadBytes(said), "Unable to write to Vezizev.hsr\nsaved\n");
    // The visual time 150 becomes 1, and the sound key, absent before, is added after it with 2.
    EXPECT_EQ(FileBytes(), kOther + std::string(200000, ';') + "\r\n" + SavedFile(1, 2));
    EXPECT_EQ(LeftoverFiles(), 0u);
}

// Far larger than any file the program writes: the times at its end are read and
// saved, in bounded memory; its other bytes, and its holes, stay as they were.
TEST_F(FileFaults, AGibibyteSparseFileIsReadAndSavedInBoundedMemory)
{
    constexpr uintmax_t kGibibyte = uintmax_t{1} << 30;
    WriteFile(kOther);
    // The length becomes exactly 1 GiB, kOther included, so the text appended next starts at
    // offset kGibibyte.
    fs::resize_file(File(), kGibibyte);  // a hole: no disk is used
    // The leading line break ends the long line of zero bytes, so that the section header starts a
    // line of its own. The unnamed stream closes at the end of the statement, which puts the text
    // in the file before the helper starts.
    std::ofstream(File(), std::ios::binary | std::ios::app) << "\r\n" + SavedFile(5000, 6000);
    const fs::path said = dataHome / "said.txt";
    // The report has to run first: it expects 5000 and 6000, which the save then replaces.
    for (const auto& [arguments, output] :
         {std::pair<std::vector<std::string>, std::string>{{"report"}, "5000 6000\n"}, {{"once", "4000", "3000"}, ""}}) {
        SCOPED_TRACE(arguments.front());
        auto helper = Helper(arguments, said.string());
        const auto status = helper->WaitForExit(60s);
        ASSERT_TRUE(status) << "still reading or writing after a minute";
        EXPECT_EQ(status->code, 0);
        EXPECT_EQ(ReadBytes(said), output);
        // 80 MiB, less than a tenth of the file, so holding the whole file in memory would fail.
        EXPECT_LE(status->peakMemoryKb, 80 * 1024) << "kB at the peak";
    }
    const std::string tail = "\r\n" + SavedFile(4000, 3000);
    ASSERT_EQ(fs::file_size(File()), kGibibyte + tail.size());
    std::ifstream in(File(), std::ios::binary);
    // Filled with zero bytes, so a read that comes up short shows as a difference.
    std::string head(kOther.size(), '\0'), end(tail.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    in.seekg(static_cast<std::streamoff>(kGibibyte));
    in.read(end.data(), static_cast<std::streamsize>(end.size()));
    EXPECT_EQ(head, kOther);
    EXPECT_EQ(end, tail);
    struct stat info {};
    ASSERT_EQ(stat(File().c_str(), &info), 0);
    // st_blocks counts units of 512 bytes. With the hole intact the file takes a few of them;
    // written out it would take 2097152, the full 1 GiB, against the 16 MiB allowed.
    EXPECT_LT(info.st_blocks * 512, 16 << 20) << "the hole was written out";
    EXPECT_EQ(LeftoverFiles(), 0u);
}

// A file with another name is rewritten in place: what follows an edit moves,
// whole, however far it reaches, whether the edit makes the file longer or shorter.
TEST_F(FileFaults, AnInPlaceRewriteMovesTheRestOfTheFileWhole)
{
    // A fixed seed gives the same 3 MiB of keys in each run, and varied lines make a misplaced or
    // repeated piece visible.
    std::mt19937 random(20261217);
    std::string rest = "[Ine]\r\n";
    while (rest.size() < (3 << 20)) rest += "k" + std::to_string(random()) + "=" + std::to_string(random()) + "\r\n";
    // From 1 and 2 to 100000 and 200000 each time gains five digits, so the rest moves 10 bytes
    // towards the end; the second pass moves it 10 bytes back.
    for (const auto& [from, to] : {std::pair{std::pair{1, 2}, std::pair{100000, 200000}}, {{100000, 200000}, {1, 2}}}) {
        SCOPED_TRACE(std::to_string(from.first) + " to " + std::to_string(to.first));
        // The link from the first pass must go, or creating it again would throw. On the first
        // pass there is nothing to remove, which is no error.
        fs::remove(dataHome / "trovak" / "copy.hsr");
        WriteFile(kOther + SavedFile(from.first, from.second) + rest);
        // The second name is what calls for writing in place: renaming a new file over the first
        // name would leave this one with the old content.
        fs::create_hard_link(File(), dataHome / "trovak" / "copy.hsr");
        ASSERT_EQ(Run({"once", std::to_string(to.first), std::to_string(to.second)}), "");
        const std::string expected = kOther + SavedFile(to.first, to.second) + rest;
        // Compared with == so that a failure prints two sizes and not megabytes of text.
        EXPECT_TRUE(FileBytes() == expected) << FileBytes().size() << " bytes, " << expected.size() << " expected";
        EXPECT_EQ(fs::hard_link_count(File()), 2u);
    }
}

// Who saves: this user, or root, who can give a file to another user and be one.
enum class Who { Me, Root, RootAsNobody };

// What stands at the file's name before a save, and what must hold after it.
struct PlaceCase {
    const char* name;
    Who who;
    // Runs in the test process, with its rights, before the helper starts.
    std::function<void(const fs::path& file)> arrange;
    // Visual time, then sound time; 2147483647 stands for a time never stored.
    const char* reads;  // what a start-up reads
    const char* save;   // what the save prints: nothing, or its error
    std::function<void(const fs::path& file)> check;
};

// The usual number of the user "nobody", used below as a group number too.
constexpr uid_t kNobody = 65534;
const std::string kOld = kOther + SavedFile(5000, 6000);
// Has to match the 100 and 200 that the test passes to the save.
const std::string kNew = kOther + SavedFile(100, 200);

// Opening a FIFO for reading normally blocks until a writer comes, so in the first case a careless
// read shows up as a hang, which Run() reports after 10 seconds.
const PlaceCase kPlaces[] = {
    {"AFifoReadsAsMissingAndIsLeftAlone", Who::Me,
     [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }, "2147483647 2147483647\n",
     "Unable to write to Vezizev.hsr\n", [](const fs::path& file) { EXPECT_TRUE(fs::is_fifo(file)); }},
    {"ASymbolicLinkStaysAndItsTargetIsWritten", Who::Me,
     [](const fs::path& file) {
         WriteBytes(file.parent_path().parent_path() / "elsewhere" / "times.hsr", kOld);
         // A relative target is resolved from the folder that holds the link, so this leads to the
         // "elsewhere" folder beside trovak.
         fs::create_symlink("../elsewhere/times.hsr", file);
     },
     "5000 6000\n", "",
     [](const fs::path& file) {
         // symlink_status looks at the link itself; status would follow it and report the target.
         EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
         EXPECT_EQ(ReadBytes(file.parent_path().parent_path() / "elsewhere" / "times.hsr"), kNew);
     }},
    {"ADanglingLinkCreatesItsTarget", Who::Me,
     [](const fs::path& file) {
         // Only the folder is made. The link points at a file that does not exist, so a start-up
         // reads no times and the save has to create it.
         fs::create_directories(file.parent_path().parent_path() / "elsewhere");
         fs::create_symlink(file.parent_path().parent_path() / "elsewhere" / "new.hsr", file);
     },
     "2147483647 2147483647\n", "",
     [](const fs::path& file) {
         EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
         // No kOther here: there was no earlier content to keep.
         EXPECT_EQ(ReadBytes(file.parent_path().parent_path() / "elsewhere" / "new.hsr"), SavedFile(100, 200));
     }},
    {"AHardLinkStaysOneFile", Who::Me,
     [](const fs::path& file) {
         WriteBytes(file, kOld);
         fs::create_hard_link(file, file.parent_path() / "copy.hsr");
     },
     "5000 6000\n", "",
     [](const fs::path& file) {
         // A save that replaced the file by renaming would leave a count of 1 and the old times
         // under the other name.
         EXPECT_EQ(fs::hard_link_count(file), 2u);
         EXPECT_EQ(ReadBytes(file.parent_path() / "copy.hsr"), kNew);
     }},
    {"AWritableFileInAReadOnlyFolderIsWrittenInPlace", Who::RootAsNobody,
     [](const fs::path& file) {
         WriteBytes(file, kOld);
         ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
         ASSERT_EQ(chown(file.parent_path().c_str(), kNobody, kNobody), 0);
         // Without write permission on the folder its owner can create no temporary file there, so
         // only writing into the existing file can work.
         fs::permissions(file.parent_path(), fs::perms(0555));
         fs::permissions(file.parent_path().parent_path(), fs::perms(0755));  // the way in
     },
     "5000 6000\n", "", [](const fs::path&) {}},
    {"AnotherUsersFileSavedByRootStaysTheirs", Who::Root,
     [](const fs::path& file) {
         WriteBytes(file, kOld);
         ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
         fs::permissions(file, fs::perms(0640));
     },
     "5000 6000\n", "",
     [](const fs::path& file) {
         struct stat info {};
         ASSERT_EQ(stat(file.c_str(), &info), 0);
         // A newly created replacement would belong to root unless the save handed it over.
         EXPECT_EQ(info.st_uid, kNobody);
         EXPECT_EQ(info.st_gid, kNobody);
         // The mask drops the file type bits and keeps the permissions, with set-user-ID,
         // set-group-ID and sticky among them.
         EXPECT_EQ(info.st_mode & 07777, 0640u);
     }},
    {"StaleTemporaryFilesOfOursAreRemovedAndNothingElse", Who::Me,
     [](const fs::path& file) {
         WriteBytes(file, kOld);
         // Two leftovers, one with content and one empty, named as the file with a dot in front
         // and six characters behind. notes.txt does not have that form and must survive.
         WriteBytes(file.parent_path() / ".Vezizev.hsr.a1B2c3", "half");
         WriteBytes(file.parent_path() / ".Vezizev.hsr.zzzzzz", "");
         WriteBytes(file.parent_path() / "notes.txt", "mine");
     },
     "5000 6000\n", "",
     [](const fs::path& file) {
         EXPECT_FALSE(fs::exists(file.parent_path() / ".Vezizev.hsr.a1B2c3"));
         EXPECT_FALSE(fs::exists(file.parent_path() / ".Vezizev.hsr.zzzzzz"));
         EXPECT_EQ(ReadBytes(file.parent_path() / "notes.txt"), "mine");
     }},
};

class FilePlaces : public FileFaults, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(FilePlaces, ReadAndSaveNeverHangAndBreakNothingThatAnInPlaceWriteWouldKeep)
{
    const PlaceCase& place = GetParam();
    // Comes before arrange(), whose chown to another user needs root.
    if (place.who != Who::Me && geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    place.arrange(File());
    // Root could create a file in any folder: the folder's owner cannot in a read-only one.
    const std::optional<uid_t> user = place.who == Who::RootAsNobody ? std::optional<uid_t>(kNobody) : std::nullopt;
    // Before the save, which would change the times to be read.
    EXPECT_EQ(Run({"report"}, user), place.reads) << "start-up";
    EXPECT_EQ(Run({"once", "100", "200"}, user), place.save) << "save";
    // An empty `save` means success is expected. The FIFO case is thereby left out, as reading it
    // here could block; the links are left out because their own checks read the target.
    if (*place.save == '\0' && !fs::is_symlink(fs::symlink_status(File()))) {
        EXPECT_EQ(FileBytes(), kNew);
    }
    place.check(File());
    // Undoes the 0555 of the read-only case: without write permission on a folder, nobody but root
    // can remove its entries.
    fs::permissions(dataHome / "trovak", fs::perms(0755));
}

INSTANTIATE_TEST_SUITE_P(Places, FilePlaces, ::testing::ValuesIn(kPlaces), CaseName());

TEST_F(FileFaults, AKillAtAnyMomentOfASaveLeavesTheOldFileOrANewOneNeverAPart)
{
    const std::string old = Saved(150, 160);
    WriteFile(old);
    // Each round kills the helper as soon as a save of its is seen under way
    // (its temporary file is there), which the looks land on at varying points of it.
    int duringASave = 0;
    for (int round = 0; round < 150; ++round) {
        auto helper = Helper({"loop", std::to_string(round * 1000)});
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        bool seen = false;
        while (!(seen = LeftoverFiles() > 0) && std::chrono::steady_clock::now() < deadline) {
        }
        helper->Signal(SIGKILL);
        if (seen) ++duringASave;
        helper->WaitForExit(5s);
        ASSERT_TRUE(Whole(old)) << "after round " << round;
    }
    EXPECT_GT(duringASave, 0) << "no kill came while a save was under way";
    ASSERT_EQ(Run({"once", "1", "2"}), "");
    EXPECT_EQ(LeftoverFiles(), 0u) << "a killed save's temporary file outlives the next save";
}

TEST_F(FileFaults, TwoInstancesSavingAtOnceLeaveOneWholeResult)
{
    const std::string old = Saved(150, 160);
    WriteFile(old);
    // The starting numbers lie far apart, to keep the times of the two instances distinct.
    auto first = Helper({"loop", "1000"});
    auto second = Helper({"loop", "900000"});
    std::this_thread::sleep_for(300ms);
    first->Signal(SIGKILL);
    second->Signal(SIGKILL);
    first->WaitForExit(5s);
    second->WaitForExit(5s);
    // Either instance may have saved last, so any complete pair passes, but not a mixture of two
    // writes.
    EXPECT_TRUE(Whole(old));
}

TEST_F(FileFaults, TwoInstancesClosingOneAfterTheOtherLeaveTheLastOnesTimes)
{
    WriteFile(Saved(150, 160));
    for (const auto& [visual, sound] : {std::pair{140, 170}, std::pair{145, 130}}) {
        auto helper = Helper({"once", std::to_string(visual), std::to_string(sound)});
        // Waiting here keeps the saves strictly one after the other.
        ASSERT_TRUE(helper->WaitForExit(10s));
    }
    // The last save wins as a whole: visual 145 replaces the better 140. Times are not merged by
    // taking the smaller one.
    EXPECT_EQ(FileBytes(), Saved(145, 130));
}

// The trial log: appended a line at a time, it loses at most the line being
// written, whatever stops the program, and never holds it up.
class TrialLogFaults : public FileFaults {
protected:
    fs::path Log() const { return dataHome / "trovak" / "trials.csv"; }

    // What the program reads back of the log: its trials, the last one's trial
    // number, and its lines that are neither a trial nor the header.
    struct Read {
        size_t trials = 0;
        int lastTrial = 0;
        size_t junk = 0;
    };
    Read ReadBack() const
    {
        Read read;
        std::istringstream(Run({"read"}).value_or("")) >> read.trials >> read.lastTrial >> read.junk;
        return read;
    }
};

TEST_F(TrialLogFaults, AKillAtAnyMomentLosesAtMostTheLineBeingWritten)
{
    std::mt19937 random(20270102);
    std::uniform_int_distribution<int> delay(0, 3000);
    size_t logged = 0;
    for (int round = 0; round < 60; ++round) {
        auto helper = Helper({"append", "100000"});
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        helper->Signal(SIGKILL);
        helper->WaitForExit(5s);
        const Read now = ReadBack();
        ASSERT_GE(now.trials, logged) << "a kill took away trials logged before it, in round " << round;
        ASSERT_LE(now.junk, 1u) << "more than the line under way is lost, in round " << round;
        logged = now.trials;
    }
    // After a kill the next run's first line stands alone.
    ASSERT_EQ(Run({"append", "1"}), "");
    EXPECT_EQ(ReadBack().trials, logged + 1);
}

TEST_F(TrialLogFaults, AFullDiskCutsOneLineShortAndTheNextTrialIsLoggedWhole)
{
    ASSERT_EQ(Run({"append", "5"}), "");
    const auto size = fs::file_size(Log());
    // Room for ten more bytes: the line is cut, and the append says it failed.
    EXPECT_EQ(Run({"append-limited", std::to_string(size + 10)}), "failed\nappended\n");
    const Read read = ReadBack();
    EXPECT_EQ(read.trials, 6u);
    EXPECT_EQ(read.lastTrial, 2) << "the trial after the cut line";
    EXPECT_EQ(read.junk, 1u);
}

TEST_F(TrialLogFaults, AReadOnlyFolderFailsTheAppendAndReadsAsNoSeries)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    ASSERT_EQ(chown((dataHome / "trovak").c_str(), kNobody, kNobody), 0);
    fs::permissions(dataHome / "trovak", fs::perms(0555));
    fs::permissions(dataHome, fs::perms(0755));  // the way in
    EXPECT_EQ(Run({"append", "1"}, kNobody), std::optional<std::string>("")) << "it hung";
    EXPECT_FALSE(fs::exists(Log()));
    EXPECT_EQ(Run({"series"}, kNobody), "0\n");
    fs::permissions(dataHome / "trovak", fs::perms(0755));
}

TEST_F(TrialLogFaults, AFifoInTheLogsPlaceHoldsNothingUp)
{
    ASSERT_EQ(mkfifo(Log().c_str(), 0644), 0);
    EXPECT_EQ(Run({"series"}), "0\n") << "the start-up's read";
    auto helper = Helper({"append", "1"});
    const auto status = helper->WaitForExit(10s);
    ASSERT_TRUE(status) << "an append hung on the FIFO";
    EXPECT_EQ(status->code, 1) << "the append did not fail";
    EXPECT_TRUE(fs::is_fifo(Log()));
}

}  // namespace
