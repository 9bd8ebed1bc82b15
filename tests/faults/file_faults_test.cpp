// Faults while the best times are saved never cost a stored time.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "support/best_time_bytes.h"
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

    std::unique_ptr<ChildProcess> Helper(const std::vector<std::string>& arguments, std::string out = {}) const
    {
        std::vector<std::string> argv = {SAVE_HELPER};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildOptions options;
        options.environment = {"XDG_DATA_HOME=" + dataHome.string()};
        options.stdoutPath = std::move(out);
        return std::make_unique<ChildProcess>(argv, options);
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
