// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// 32-bit arithmetic raises "Integer overflow" instead of wrapping.
#include <gtest/gtest.h>

#include "support/case_name.h"

#include <climits>
#include <functional>

#include "ground/checked_math.h"

namespace {

// Additions, subtractions and multiplications at the edges of the 32-bit range run through one
// parameterized test. Each row holds its computation in a lambda, so an exception is raised inside
// the test body, where it can be caught, and not while the table is built. Rows that fit compare
// the value, the others the exception's message.
struct MathCase {
    const char* name;
    std::function<int32_t()> compute;
    bool overflows;
    // Compared only when overflows is false; overflowing rows just fill in 0.
    int32_t result;
};

class CheckedMath : public ::testing::TestWithParam<MathCase> {};

TEST_P(CheckedMath, RaisesOnlyOnOverflow)
{
    const MathCase& c = GetParam();
    if (!c.overflows) {
        EXPECT_EQ(c.compute(), c.result);
        return;
    }
    try {
        c.compute();
        FAIL() << "no error raised";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Integer overflow");
    }
}

// 214748365 * 10 is 2147483650, 3 past INT_MAX.
INSTANTIATE_TEST_SUITE_P(Cases, CheckedMath,
    ::testing::Values(
        MathCase{"AddUpToMax", [] { return CheckedAdd(INT_MAX - 1, 1); }, false, INT_MAX},
        MathCase{"AddPastMax", [] { return CheckedAdd(INT_MAX, 1); }, true, 0},
        MathCase{"AddPastMin", [] { return CheckedAdd(INT_MIN, -1); }, true, 0},
        MathCase{"SubtractToMin", [] { return CheckedSub(-1, INT_MAX); }, false, INT_MIN},
        MathCase{"SubtractPastMax", [] { return CheckedSub(713, INT_MIN); }, true, 0},
        MathCase{"MultiplyNegative", [] { return CheckedMul(-214748364, 10); }, false, -2147483640},
        MathCase{"MultiplyPastMax", [] { return CheckedMul(214748365, 10); }, true, 0}),
    CaseName{});

}  // namespace
