// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A thousand series in a row take no more memory than the first hundred.
#include <malloc.h>

#include "reaction/reaction_fixture.h"

namespace {

class LongSession : public ReactionFixture {
protected:
    void RunSeries(int count)
    {
        for (int series = 0; series < count; ++series) {
            for (uint64_t ticks : {210, 190, 250, 180, 230}) Trial(ticks);
            form->Button2->Click();
            recorders.messages.clear();
            recorders.sleeps.clear();
        }
    }
    static size_t HeapInUse() { return mallinfo2().uordblks; }
};

TEST_F(LongSession, MemoryStaysFlatOverAThousandSeries)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator bypasses glibc's, whose count this reads";
#endif
    RunSeries(100);  // the chart's bitmap and every lazy cache now exist
    const size_t settled = HeapInUse();
    RunSeries(900);
    EXPECT_LT(HeapInUse(), settled + 64 * 1024) << "bytes in use grew from " << settled;
    EXPECT_TRUE(recorders.errors.empty());
    EXPECT_EQ(TrialNo, 1);
}

}  // namespace
