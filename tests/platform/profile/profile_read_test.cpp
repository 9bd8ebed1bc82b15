// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What a value reads as, for the file texts a person or another program may leave.
#include <gtest/gtest.h>

#include "profile/profile_text.h"
#include "support/best_time_bytes.h"
#include "support/bytes.h"
#include "support/case_name.h"
#include "support/piecewise_source.h"

namespace {

// Names are kept as raw bytes, since the file's encoding is part of what is tested: the same names
// spelled in UTF-8 must not match.
const std::string& kSection = kSectionBytes;
const std::string& kVisual = kVisualKeyBytes;

struct ReadCase {
    const char* name;
    std::string file;
    // The default is also a valid number, so a case that expects it can't tell a missing key from
    // a refused value or a stored 2147483647.
    int32_t value;  // 2147483647: the default
};

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, GivesTheValueOrTheDefault)
{
    // A missing key becomes the empty text, which converts to the default, so both end in the same
    // number here.
    const auto text = ReadProfileValue(GetParam().file, kSection, kVisual);
    EXPECT_EQ(ProfileTextToInt(text.value_or(""), 2147483647), GetParam().value);
}

// A file on disk comes in pieces: a line end, a mark or a name split between
// two reads reads the same, and so do zeros skipped as a sparse file's holes.
TEST_P(ProfileRead, ReadsTheSameInPiecesOfAnySizeAndWithHoles)
{
    // The read of the whole string is the reference, and the test above checks what it converts
    // to. Comparing the optionals themselves is stricter than comparing numbers: a missing key and
    // an empty value differ here.
    const auto whole = ReadProfileValue(GetParam().file, kSection, kVisual);
    for (const bool holes : {false, true}) {
        // Pieces of 1 split every CR LF pair, byte order mark and name; 2, 3 and 5 move the splits
        // to other places. At 4096 a short file fits in one piece, while the runs of 70000 blanks
        // still cross many.
        for (const size_t piece : {1, 2, 3, 5, 4096}) {
            PiecewiseSource source(GetParam().file, piece, holes);
            EXPECT_EQ(ReadProfileValue(source, kSection, kVisual), whole) << "pieces of " << piece << ", holes " << holes;
        }
    }
}

// The header comes with its CR LF, so the LF and CR cases spell out their own. V is the bare key
// name without the equals sign, which lets a case put blanks, tabs or zeros between the two.
const std::string S = "[" + kSection + "]\r\n";
const std::string V = kVisual;

// The reader trims and unquotes, then the conversion judges what is left. Quotes keep the blank in
// " 45", and the conversion skips it. The cut case has 2046 zeros and then 12: 2047 characters
// keep only the 1, so it reads as 1. The 3000 quoted zeros read as 0 because the quotes go before
// the cut; otherwise an opening quote would remain and give the default. Zeros before [Ine] make
// that line no header, so the key after it still belongs to the section.
INSTANTIATE_TEST_SUITE_P(Lines, ProfileRead,
    ::testing::Values(
        ReadCase{"Plain", S + V + "=231\r\n", 231},
        ReadCase{"EmptyFile", "", 2147483647},
        ReadCase{"MissingKey", S + kSoundKeyBytes + "=5\r\n", 2147483647},
        ReadCase{"OtherSection", "[Ine]\r\n" + V + "=5\r\n", 2147483647},
        ReadCase{"NamesIgnoreAsciiCase", "[NAJLEP\x9AIE_\xE8" "ASY]\r\nvIZU\xE1LNY_TEST=7\r\n", 7},
        ReadCase{"NamesIgnoreCaseOfAccentedLetters", "[Najlep\x8Aie_\xC8" "asy]\r\nViZU\xC1lny_test=8\r\n", 8},
        ReadCase{"BlanksAndTabsAroundNamesAndValue", "  [ " + kSection + " ]\t\r\n \t" + V + " \t=  42\t \r\n", 42},
        ReadCase{"DoubleQuotes", S + V + "=\"43\"\r\n", 43},
        ReadCase{"SingleQuotes", S + V + "='44'\r\n", 44},
        ReadCase{"QuotesKeepInnerBlanks", S + V + "=\" 45\"\r\n", 45},
        ReadCase{"MismatchedQuotes", S + V + "=\"46'\r\n", 2147483647},
        ReadCase{"CommentedOut", S + ";" + V + "=47\r\n", 2147483647},
        ReadCase{"IndentedComment", S + "  ;" + V + "=47\r\n" + V + "=48\r\n", 48},
        ReadCase{"LineWithoutEqualsIgnored", S + "junk line\r\n" + V + "=49\r\n", 49},
        ReadCase{"FirstKeyWins", S + V + "=50\r\n" + V + "=51\r\n", 50},
        ReadCase{"OnlyTheFirstSectionOfANameCounts", S + "a=1\r\n[x]\r\n" + S + V + "=52\r\n", 2147483647},
        ReadCase{"LinesBeforeAnySectionBelongToNone", V + "=53\r\n" + S, 2147483647},
        ReadCase{"LfLineEnds", "[" + kSection + "]\n" + V + "=54\n", 54},
        ReadCase{"CrLineEnds", "[" + kSection + "]\r" + V + "=55\r", 55},
        ReadCase{"NoFinalLineEnd", S + V + "=56", 56},
        ReadCase{"Utf8ByteOrderMark", "\xEF\xBB\xBF" + S + V + "=57\r\n", 57},
        ReadCase{"Utf8NamesAreOtherNames", "[Najlepšie_časy]\r\nVizuálny_test=58\r\n", 2147483647},
        ReadCase{"NulBytesAndGarbage", Bytes("\0\xFF[\x01]\n") + S + Bytes("\0=1\n") + V + "=59\n", 59},
        ReadCase{"ZerosAreText", S + Bytes("\0\0[Ine]\n") + V + Bytes("\0\0=1\n;\0\0\n") + V + "=66\n", 66},
        ReadCase{"ZerosInTheValue", S + V + Bytes("=\0\0") + "67\n", 2147483647},
        ReadCase{"ValueCutTo2047Characters", S + V + "=" + std::string(2046, '0') + "12\r\n", 1},
        // Far longer than any name or value a read keeps.
        ReadCase{"LongRunsOfBlanksAroundTheValue",
                 S + V + std::string(70000, ' ') + "=" + std::string(70000, '\t') + "60" + std::string(70000, ' ') + "\r\n", 60},
        ReadCase{"ALongRunOfBlanksBeforeTheKey", S + std::string(70000, ' ') + V + "=61\r\n", 61},
        ReadCase{"QuotesAroundAValueBeyondTheLimit", S + V + "=\"" + std::string(3000, '0') + "\"\r\n", 0},
        ReadCase{"ANameBeyondAnyOfOursMatchesNone", S + std::string(300, 'V') + V + "=62\r\n" + V + "=63\r\n", 63},
        ReadCase{"ASectionNameBeyondAnyOfOursMatchesNone", "[" + std::string(300, 'N') + kSection + "]\r\n" + V + "=64\r\n", 2147483647}),
    CaseName{});

struct ConversionCase {
    const char* name;
    // A plain C string, so no case here can hold a zero byte; the file cases above cover those.
    const char* text;
    int32_t value;
};

class ProfileNumber : public ::testing::TestWithParam<ConversionCase> {};

// No file is involved here, so blanks and quotes that the reader would have removed reach the
// conversion as they are.
TEST_P(ProfileNumber, ConvertsLikeThePlatform)
{
    EXPECT_EQ(ProfileTextToInt(GetParam().text, 2147483647), GetParam().value);
}

// Leading blanks are skipped, but a trailing one refuses the whole text. Hex digits are a 32-bit
// pattern, so $FFFFFFFF is -1, and the limit is eight significant digits: $000000010 is 16, while
// $100000000 gives the default. A sign is accepted before decimal digits only. The smallest value
// is written as a subtraction because 2147483648 doesn't fit an int, and the minus is applied
// after the literal.
INSTANTIATE_TEST_SUITE_P(Texts, ProfileNumber,
    ::testing::Values(
        ConversionCase{"Decimal", "231", 231},
        ConversionCase{"Zero", "0", 0},
        ConversionCase{"LeadingZeros", "007", 7},
        ConversionCase{"Plus", "+12", 12},
        ConversionCase{"Minus", "-12", -12},
        ConversionCase{"LeadingBlanks", "   12", 12},
        ConversionCase{"Largest", "2147483647", 2147483647},
        ConversionCase{"Smallest", "-2147483648", -2147483647 - 1},
        ConversionCase{"BeyondLargest", "2147483648", 2147483647},
        ConversionCase{"BeyondSmallest", "-2147483649", 2147483647},
        ConversionCase{"FarBeyond", "99999999999999999999", 2147483647},
        ConversionCase{"TrailingText", "12abc", 2147483647},
        ConversionCase{"TrailingBlank", "12 ", 2147483647},
        ConversionCase{"InnerBlank", "1 2", 2147483647},
        ConversionCase{"Empty", "", 2147483647},
        ConversionCase{"OnlyASign", "-", 2147483647},
        ConversionCase{"TwoSigns", "+-1", 2147483647},
        ConversionCase{"HexDollar", "$10", 16},
        ConversionCase{"HexZeroX", "0x10", 16},
        ConversionCase{"HexZeroUpperX", "0X1f", 31},
        ConversionCase{"HexX", "x10", 16},
        ConversionCase{"HexUpperX", "X10", 16},
        ConversionCase{"HexIsAPattern", "$FFFFFFFF", -1},
        ConversionCase{"HexEightDigits", "$7FFFFFFF", 2147483647},
        ConversionCase{"HexLeadingZerosAreNotSignificant", "$000000010", 16},
        ConversionCase{"HexNineDigits", "$100000000", 2147483647},
        ConversionCase{"HexWithoutDigits", "$", 2147483647},
        ConversionCase{"ZeroXAloneIsNotHex", "0x", 2147483647},
        ConversionCase{"SignBeforeHex", "-$10", 2147483647},
        ConversionCase{"BadHexDigit", "$1G", 2147483647},
        ConversionCase{"DecimalPoint", "1.5", 2147483647}),
    CaseName{});

}  // namespace
