#include "Runtime/Platform/iOS/TouchPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(TouchPool, ThePublishedTableHoldsAtMost128AndRefusesReadsPastItsCount)
{
    std::vector<TouchRecord> touches(130);
    for (size_t i = 0; i < touches.size(); ++i)
    {
        touches[i].fingerId = static_cast<int32_t>(i);
        touches[i].phase = i % 2 ? kTouchEnded : kTouchMoved;
    }
    PublishTouchTable(touches.data(), static_cast<uint32_t>(touches.size()));
    EXPECT_EQ(GetTouchCount(), kTouchTableSize);
    EXPECT_EQ(GetActiveTouchCount(), 64u);

    TouchRecord out;
    out.fingerId = -7;
    EXPECT_TRUE(GetTouch(127, out));
    EXPECT_EQ(out.fingerId, 127);
    EXPECT_FALSE(GetTouch(128, out));
    EXPECT_EQ(out.fingerId, 127) << "a refused read leaves the record alone";

    PublishTouchTable(touches.data(), 1);
    EXPECT_FALSE(GetTouch(1, out)) << "records past the count are stale";
    PublishTouchTable(nullptr, 5);
    EXPECT_EQ(GetTouchCount(), 0u);
    PublishTouchTable(touches.data(), 3);
    ResetTouchPool();
    EXPECT_EQ(GetTouchCount(), 0u);
    EXPECT_FALSE(GetTouch(0, out));
}
} // namespace
