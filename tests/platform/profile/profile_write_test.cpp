// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What a write leaves in the file: one line changed, every other byte kept.
#include <gtest/gtest.h>

#include "profile/profile_text.h"
#include "support/bytes.h"
#include "support/case_name.h"
#include "support/piecewise_source.h"

namespace {

struct WriteCase {
    const char* name;
    std::string before;
    std::string after;
};

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

// Compares the whole file text, so a changed byte anywhere outside the key's line fails the case
// too.
TEST_P(ProfileWrite, ChangesOnlyTheKeysLine)
{
    EXPECT_EQ(WriteProfileValue(GetParam().before, "S", "key", "7"), GetParam().after);
}

// As a file on disk is written: one edit, planned from the file read in pieces, its zeros as holes.
TEST_P(ProfileWrite, IsOneEditPlannedFromTheFileInPieces)
{
    const std::string& before = GetParam().before;
    for (const bool holes : {false, true}) {
        for (const size_t piece : {1, 2, 5}) {
            PiecewiseSource source(before, piece, holes);
            const auto edit = PlanProfileWrite(source, "S", "key", "7");
            // The edit is dereferenced next, so a missing plan has to end the test here.
            ASSERT_TRUE(edit);
            // The edit replaces the old bytes from start up to, not including, end; equal values
            // insert without removing anything. Putting key=7 into "[S]\r\n[T]\r\n", for example,
            // amounts to an insertion at byte 5, right after the first header.
            EXPECT_EQ(before.substr(0, edit->start) + edit->text + before.substr(edit->end), GetParam().after)
                << "pieces of " << piece << ", holes " << holes;
        }
    }
}

// A replaced line is rewritten as key=7, losing its old blanks and letter case but keeping its own
// line end. An added line ends in CR LF, even in a file that uses LF, and a last line without an
// end gets one first. A new key goes after the section's last key, or after the header if there is
// none, so comments and blank lines that follow stay below it.
INSTANTIATE_TEST_SUITE_P(Files, ProfileWrite,
    ::testing::Values(
        WriteCase{"CreatesTheSection", "", "[S]\r\nkey=7\r\n"},
        WriteCase{"AppendsAMissingSection", "[T]\r\na=1\r\n", "[T]\r\na=1\r\n[S]\r\nkey=7\r\n"},
        WriteCase{"AppendsAfterAMissingFinalLineEnd", "[T]\r\na=1", "[T]\r\na=1\r\n[S]\r\nkey=7\r\n"},
        WriteCase{"AppendsAfterALoneLf", "[T]\na=1\n", "[T]\na=1\n[S]\r\nkey=7\r\n"},
        WriteCase{"ReplacesTheKeyWhereItStands", "; top\r\n[S]\r\nkey = 1 \r\nb=2\r\n[T]\r\n",
                  "; top\r\n[S]\r\nkey=7\r\nb=2\r\n[T]\r\n"},
        WriteCase{"ReplacesRegardlessOfCaseKeepingItsLineEnd", "[s]\nKEY=1\nb=2", "[s]\nkey=7\nb=2"},
        WriteCase{"ReplacesOnlyTheFirstKey", "[S]\r\nkey=1\r\nkey=2\r\n", "[S]\r\nkey=7\r\nkey=2\r\n"},
        WriteCase{"AddsAfterTheLastKeyBeforeTrailingComments", "[S]\r\na=1\r\n; note\r\n\r\n[T]\r\nx=1\r\n",
                  "[S]\r\na=1\r\nkey=7\r\n; note\r\n\r\n[T]\r\nx=1\r\n"},
        WriteCase{"AddsRightAfterAnEmptySectionsHeader", "[S]\r\n[T]\r\n", "[S]\r\nkey=7\r\n[T]\r\n"},
        WriteCase{"AddsAfterALastLineWithoutLineEnd", "[S]\r\na=1", "[S]\r\na=1\r\nkey=7\r\n"},
        WriteCase{"TouchesOnlyTheFirstSectionOfAName", "[S]\r\na=1\r\n[S]\r\nkey=1\r\n",
                  "[S]\r\na=1\r\nkey=7\r\n[S]\r\nkey=1\r\n"},
        WriteCase{"IgnoresKeysBeforeAnySection", "key=1\r\n[S]\r\n", "key=1\r\n[S]\r\nkey=7\r\n"},
        WriteCase{"KeepsOddBytesAndLineEndsElsewhere", Bytes("\xEF\xBB\xBFx\r\r\n[S]\rkey=1\r\0\xFF\n"),
                  Bytes("\xEF\xBB\xBFx\r\r\n[S]\rkey=7\r\0\xFF\n")},
        WriteCase{"ACommentedKeyIsNoKey", "[S]\r\n;key=1\r\n", "[S]\r\nkey=7\r\n;key=1\r\n"}),
    CaseName{});

// Each round writes into the result of the one before: the first value has to append section S,
// and the later three replace its line. The key of the same name in T must stay 3 throughout.
TEST(ProfileWrite, WhatIsWrittenReadsBack)
{
    std::string file = "[T]\r\nkey=3\r\n; c\r\n";
    for (const char* value : {"0", "2147483647", "-5", "123"}) {
        file = WriteProfileValue(file, "S", "key", value);
        EXPECT_EQ(ReadProfileValue(file, "S", "key"), value);
        EXPECT_EQ(ReadProfileValue(file, "T", "key"), "3");
    }
}

}  // namespace
