// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The application title comes from the executable's file name.
#include <gtest/gtest.h>

#include "support/case_name.h"

#include "services/application_title.h"

namespace {

// Each row pairs a path with the title expected from it: the last path component, cut at its first
// dot, with its first letter in upper case and the rest in lower case, accented letters included.
struct TitleCase {
    const char* name;
    const char* path;
    const char* title;
};

class ApplicationTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitle, FollowsTheFileNameRule)
{
    EXPECT_EQ(ApplicationTitleOf(GetParam().path), GetParam().title);
}

// /opt/My.Tool.v2 loses its directory and then everything from the first dot, which leaves My; in
// .hidden that dot comes first, so nothing is left.
INSTANTIATE_TEST_SUITE_P(Cases, ApplicationTitle,
    ::testing::Values(
        TitleCase{"BuildTree", "/work/build/trovak", "Trovak"},
        TitleCase{"UpperCaseWithExtension", "C:/APPS/ABC.EXE", "Abc"},
        TitleCase{"CutAtTheFirstDot", "/opt/My.Tool.v2", "My"},
        TitleCase{"FirstLetterInUpperCase", "/bin/trOVAK", "Trovak"},
        TitleCase{"NoDirectory", "ReakCIA", "Reakcia"},
        TitleCase{"AccentsLowered", "/bin/ŠTART", "Štart"},
        TitleCase{"AccentedFirstLetter", "/bin/čas", "Čas"},
        TitleCase{"DotFileGivesEmpty", "/home/u/.hidden", ""}),
    CaseName{});

}  // namespace
