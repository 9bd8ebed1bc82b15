// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// When a wait touches the windows, so that Xwayland keeps a buffer of each.
#include <gtest/gtest.h>

#include <vector>

#include "support/case_name.h"
#include "stimulus/xwayland_buffers.h"

namespace {

struct KeepAliveCase {
    const char* name;
    uint32_t waitMs;
    std::vector<uint32_t> touches;
};

class BufferKeepAlive : public ::testing::TestWithParam<KeepAliveCase> {};

TEST_P(BufferKeepAlive, TouchesOftenEnoughAndNotJustBeforeTheStimulus)
{
    const KeepAliveCase& c = GetParam();
    const std::vector<uint32_t> touches = BufferKeepAliveTimes(c.waitMs);
    EXPECT_EQ(touches, c.touches);
    // Xwayland frees a buffer a second after its last use; the compositor must be idle at the end.
    uint32_t last = 0;
    for (const uint32_t at : touches) {
        EXPECT_LE(at - last, 500u) << "a gap Xwayland would free the buffer in";
        last = at;
    }
    if (!touches.empty()) {
        EXPECT_EQ(c.waitMs - touches.back(), 250u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, BufferKeepAlive,
    ::testing::Values(KeepAliveCase{"TheFirstWait", 3000, {250, 750, 1250, 1750, 2250, 2750}},
                      KeepAliveCase{"TheSecondWait", 3062, {312, 812, 1312, 1812, 2312, 2812}},
                      KeepAliveCase{"TheLongestWait", 5000, {250, 750, 1250, 1750, 2250, 2750, 3250, 3750, 4250, 4750}},
                      KeepAliveCase{"AShortWaitTouchesOnce", 600, {350}},
                      KeepAliveCase{"AWaitTooShortToMatterTouchesNothing", 250, {}},
                      KeepAliveCase{"NoWaitTouchesNothing", 0, {}}),
    CaseName());

}  // namespace
