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
#include <thread>

#include "support/best_time_bytes.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kOther = "; moje poznamky\r\n[Ine]\r\nx=1\r\n";

class FileFaults : public ::testing::Test {
protected:
    TempDirectory temporary{"trovak-faults"};
    const fs::path& dataHome = temporary.Path();

    void SetUp() override { fs::create_directories(dataHome / "trovak"); }

    fs::path File() const { return dataHome / "trovak" / "Vezizev.hsr"; }
    std::string FileBytes() const { return ReadBytes(File()); }
    void WriteFile(const std::string& bytes) const { WriteBytes(File(), bytes); }

    std::unique_ptr<ChildProcess> Helper(const std::vector<std::string>& arguments, std::string out = {},
                                         std::optional<uid_t> user = {}) const
    {
        std::vector<std::string> argv = {SAVE_HELPER};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildOptions options;
        options.environment = {"XDG_DATA_HOME=" + dataHome.string()};
        options.stdoutPath = std::move(out);
        options.user = user;
        return std::make_unique<ChildProcess>(argv, options);
    }

    // Runs the helper to its end and gives what it printed; nullopt if it hung.
    std::optional<std::string> Run(const std::vector<std::string>& arguments, std::optional<uid_t> user = {}) const
    {
        const fs::path out = dataHome / "helper.out";
        auto helper = Helper(arguments, out.string(), user);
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
        const std::string bytes = FileBytes();
        if (bytes == old) return ::testing::AssertionSuccess();
        const size_t at = bytes.find(kVisualKeyBytes + "=");
        const size_t soundAt = bytes.find(kSoundKeyBytes + "=");
        if (at != std::string::npos && soundAt != std::string::npos) {
            const auto visual = static_cast<int32_t>(std::strtol(bytes.c_str() + at + kVisualKeyBytes.size() + 1, nullptr, 10));
            const auto sound = static_cast<int32_t>(std::strtol(bytes.c_str() + soundAt + kSoundKeyBytes.size() + 1, nullptr, 10));
            if (bytes == Saved(visual, sound)) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "torn file: " << ::testing::PrintToString(bytes);
    }

    size_t LeftoverFiles() const
    {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(dataHome / "trovak"))
            if (entry.path() != File()) ++count;
        return count;
    }
};

TEST_F(FileFaults, AFullDiskFailsTheSaveAndLeavesTheOldFileAsItWas)
{
    const std::string old = kOther + std::string(200000, ';') + "\r\n" + kSectionLine + kVisualKeyBytes + "=150\r\n";
    WriteFile(old);
    const fs::path said = dataHome / "said.txt";
    auto helper = Helper({"limited", "100000"}, said.string());
    const auto status = helper->WaitForExit(10s);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 0) << "the save did not fail";
    std::ifstream in(said);
    const std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(message, "Unable to write to Vezizev.hsr\n");
    EXPECT_EQ(FileBytes(), old);
    EXPECT_EQ(LeftoverFiles(), 0u) << "the half-written temporary file stays";
}

// Who saves: this user, or root, who can give a file to another user and be one.
enum class Who { Me, Root, RootAsNobody };

// What stands at the file's name before a save, and what must hold after it.
struct PlaceCase {
    const char* name;
    Who who;
    std::function<void(const fs::path& file)> arrange;
    const char* reads;  // what a start-up reads
    const char* save;   // what the save prints: nothing, or its error
    std::function<void(const fs::path& file)> check;
};

constexpr uid_t kNobody = 65534;
const std::string kOld = kOther + SavedFile(5000, 6000);
const std::string kNew = kOther + SavedFile(100, 200);

const PlaceCase kPlaces[] = {
    {"AFifoReadsAsMissingAndIsLeftAlone", Who::Me,
     [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }, "2147483647 2147483647\n",
     "Unable to write to Vezizev.hsr\n", [](const fs::path& file) { EXPECT_TRUE(fs::is_fifo(file)); }},
    {"AFileFarBeyondAnyRealSizeIsLeftAlone", Who::Me,
     [](const fs::path& file) {
         WriteBytes(file, kOld);
         fs::resize_file(file, uintmax_t{1} << 30);  // sparse: no disk is used
     },
     "2147483647 2147483647\n", "Unable to write to Vezizev.hsr\n",
     [](const fs::path& file) { EXPECT_EQ(fs::file_size(file), uintmax_t{1} << 30); }},
    {"ASymbolicLinkStaysAndItsTargetIsWritten", Who::Me,
     [](const fs::path& file) {
         WriteBytes(file.parent_path().parent_path() / "elsewhere" / "times.hsr", kOld);
         fs::create_symlink("../elsewhere/times.hsr", file);
     },
     "5000 6000\n", "",
     [](const fs::path& file) {
         EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
         EXPECT_EQ(ReadBytes(file.parent_path().parent_path() / "elsewhere" / "times.hsr"), kNew);
     }},
    {"ADanglingLinkCreatesItsTarget", Who::Me,
     [](const fs::path& file) {
         fs::create_directories(file.parent_path().parent_path() / "elsewhere");
         fs::create_symlink(file.parent_path().parent_path() / "elsewhere" / "new.hsr", file);
     },
     "2147483647 2147483647\n", "",
     [](const fs::path& file) {
         EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
         EXPECT_EQ(ReadBytes(file.parent_path().parent_path() / "elsewhere" / "new.hsr"), SavedFile(100, 200));
     }},
    {"AHardLinkStaysOneFile", Who::Me,
     [](const fs::path& file) {
         WriteBytes(file, kOld);
         fs::create_hard_link(file, file.parent_path() / "copy.hsr");
     },
     "5000 6000\n", "",
     [](const fs::path& file) {
         EXPECT_EQ(fs::hard_link_count(file), 2u);
         EXPECT_EQ(ReadBytes(file.parent_path() / "copy.hsr"), kNew);
     }},
    {"AWritableFileInAReadOnlyFolderIsWrittenInPlace", Who::RootAsNobody,
     [](const fs::path& file) {
         WriteBytes(file, kOld);
         ASSERT_EQ(chown(file.c_str(), kNobody, kNobody), 0);
         ASSERT_EQ(chown(file.parent_path().c_str(), kNobody, kNobody), 0);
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
         EXPECT_EQ(info.st_uid, kNobody);
         EXPECT_EQ(info.st_gid, kNobody);
         EXPECT_EQ(info.st_mode & 07777, 0640u);
     }},
    {"StaleTemporaryFilesOfOursAreRemovedAndNothingElse", Who::Me,
     [](const fs::path& file) {
         WriteBytes(file, kOld);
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
    if (place.who != Who::Me && geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    place.arrange(File());
    // Root could create a file in any folder: the folder's owner cannot in a read-only one.
    const std::optional<uid_t> user = place.who == Who::RootAsNobody ? std::optional<uid_t>(kNobody) : std::nullopt;
    EXPECT_EQ(Run({"report"}, user), place.reads) << "start-up";
    EXPECT_EQ(Run({"once", "100", "200"}, user), place.save) << "save";
    if (*place.save == '\0' && !fs::is_symlink(fs::symlink_status(File()))) {
        EXPECT_EQ(FileBytes(), kNew);
    }
    place.check(File());
    fs::permissions(dataHome / "trovak", fs::perms(0755));
}

INSTANTIATE_TEST_SUITE_P(Places, FilePlaces, ::testing::ValuesIn(kPlaces), CaseName());

TEST_F(FileFaults, AKillAtAnyMomentOfASaveLeavesTheOldFileOrANewOneNeverAPart)
{
    const std::string old = Saved(150, 160);
    WriteFile(old);
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delay(0, 15000);
    for (int round = 0; round < 150; ++round) {
        auto helper = Helper({"loop", std::to_string(round * 1000)});
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        helper->Signal(SIGKILL);
        helper->WaitForExit(5s);
        ASSERT_TRUE(Whole(old)) << "after round " << round;
    }
    ASSERT_EQ(Run({"once", "1", "2"}), "");
    EXPECT_EQ(LeftoverFiles(), 0u) << "a killed save's temporary file outlives the next save";
}

TEST_F(FileFaults, TwoInstancesSavingAtOnceLeaveOneWholeResult)
{
    const std::string old = Saved(150, 160);
    WriteFile(old);
    auto first = Helper({"loop", "1000"});
    auto second = Helper({"loop", "900000"});
    std::this_thread::sleep_for(300ms);
    first->Signal(SIGKILL);
    second->Signal(SIGKILL);
    first->WaitForExit(5s);
    second->WaitForExit(5s);
    EXPECT_TRUE(Whole(old));
}

TEST_F(FileFaults, TwoInstancesClosingOneAfterTheOtherLeaveTheLastOnesTimes)
{
    WriteFile(Saved(150, 160));
    for (const auto& [visual, sound] : {std::pair{140, 170}, std::pair{145, 130}}) {
        auto helper = Helper({"once", std::to_string(visual), std::to_string(sound)});
        ASSERT_TRUE(helper->WaitForExit(10s));
    }
    EXPECT_EQ(FileBytes(), Saved(145, 130));
}

}  // namespace
