// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// --help and --version answer and end the program; every other argument is the report's.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "window/command_line.h"

namespace {

// Checks which arguments AnswerCommandLine answers itself and which it leaves to the program. A
// table of cases drives one parameterised test that captures the answer in a temporary file and
// compares exit code and text; a separate test covers an output that cannot be written.
struct CommandLineCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    std::optional<int> exitCode;         // nullopt: the program goes on to its window
    const char* answerBegins;
};

// The last case shows that only the first argument counts: --help after "x" is not answered.
const CommandLineCase kCases[] = {
    {"NoArgument", {}, std::nullopt, ""},
    {"Help", {"--help"}, 0, "Použitie: trovak"},
    {"Version", {"--version"}, 0, "trovak " TROVAK_VERSION "\n"},
    {"HelpBeforeAnotherArgument", {"--help", "-"}, 0, "Použitie: trovak"},
    {"ADash", {"-"}, std::nullopt, ""},
    {"AnUnknownOption", {"--verzia"}, std::nullopt, ""},
    {"HelpAfterAnotherArgument", {"x", "--help"}, std::nullopt, ""},
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, AnswersHelpAndVersionAndLeavesEveryOtherArgumentToTheReport)
{
    const CommandLineCase& c = GetParam();
    std::vector<char*> argv{const_cast<char*>("trovak")};
    for (const char* argument : c.arguments) argv.push_back(const_cast<char*>(argument));
    // As for a real main, a null pointer ends the array and is not part of the count, hence size
    // minus one below.
    argv.push_back(nullptr);
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(AnswerCommandLine(static_cast<int>(argv.size() - 1), argv.data(), out), c.exitCode);
    std::string written(4096, '\0');
    std::rewind(out);
    // Cut to the bytes actually read, so no padding zeros enter the comparisons.
    written.resize(std::fread(written.data(), 1, written.size(), out));
    std::fclose(out);
    EXPECT_EQ(written.substr(0, std::string(c.answerBegins).size()), c.answerBegins);
    // An empty expected beginning matches any text, so silence needs a check of its own.
    if (!c.exitCode) {
        EXPECT_EQ(written, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::ValuesIn(kCases), CaseName());

TEST(CommandLineOnAFullDisk, AnAnswerThatCannotBeWrittenEndsWithOne)
{
    // Writes to /dev/full fail for lack of space. A short text may sit in the stream's buffer
    // until the flush, so it is the flush that must be checked.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    char* argv[] = {const_cast<char*>("trovak"), const_cast<char*>("--help"), nullptr};
    EXPECT_EQ(AnswerCommandLine(2, argv, full), 1);
    std::fclose(full);
}

}  // namespace
