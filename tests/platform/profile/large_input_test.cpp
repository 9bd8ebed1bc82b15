// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Huge and hostile best-time files read as the default, in time linear in their size.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <random>
#include <string>

#include "profile/profile_text.h"
#include "support/best_time_bytes.h"
#include "support/bytes.h"
#include "support/case_name.h"

namespace {

const std::string& kSection = kSectionBytes;
const std::string& kKey = kVisualKeyBytes;

std::string Junk(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    std::string junk(size, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    return junk;
}

double SecondsToRead(const std::string& file)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ProfileTextToInt(ReadProfileValue(file, kSection, kKey).value_or(""), 2147483647), 2147483647);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each case makes its file only when it runs: the table is registered in
// every process of the test binary, and tens of MB per process add up.
struct HostileCase {
    const char* name;
    std::string (*make)();
};

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, ReadsAsTheDefaultAndWritesOneWholeLine)
{
    const std::string file = GetParam().make();
    EXPECT_FALSE(ReadProfileValue(file, kSection, kKey).has_value());
    const std::string written = WriteProfileValue(file, kSection, kKey, "200");
    EXPECT_EQ(ReadProfileValue(written, kSection, kKey), "200");
    EXPECT_EQ(written.compare(0, file.size(), file), 0) << "the old bytes come first, unchanged";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFile,
    ::testing::Values(
        HostileCase{"BinaryGarbage", [] { return Junk(1 << 20, 1); }},
        HostileCase{"NulBytes", [] { return std::string(1 << 20, '\0'); }},
        HostileCase{"BytesWindows1250Lacks", [] { return std::string(100000, '\x81') + "\x98\x83\x88\x90"; }},
        HostileCase{"OneHugeLine", [] { return std::string(16 << 20, 'x'); }},
        HostileCase{"OneHugeUnclosedSection", [] { return "[" + std::string(16 << 20, 'y'); }},
        HostileCase{"MillionsOfEmptySections", [] {
                        std::string s;
                        for (int i = 0; i < 2000000; ++i) s += "[]\n";
                        return s;
                    }},
        HostileCase{"OnlyLineEnds", [] { return std::string(8 << 20, '\r'); }}),
    CaseName{});

TEST(LargeFile, ReadTimeGrowsLinearly)
{
    const std::string small = Junk(10 << 20, 2);
    const std::string large = Junk(100 << 20, 3);
    SecondsToRead(small);  // warm caches and the case table
    const double smallSeconds = SecondsToRead(small);
    const double largeSeconds = SecondsToRead(large);
    // Linear is 10 times as long; a quadratic scan would be 100 times.
    EXPECT_LT(largeSeconds, 30 * smallSeconds + 0.05) << smallSeconds << " s for 10 MB, " << largeSeconds
                                                      << " s for 100 MB";
}

TEST(LargeFile, ReadingTakesNoMemoryBeyondTheFile)
{
    const std::string large = Junk(100 << 20, 4);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    SecondsToRead(large);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 8 * 1024) << "kB more at the peak";
}

}  // namespace
