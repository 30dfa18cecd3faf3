/*
 * Checks the conversion of index strips to triangle lists against a table of small strips,
 * including empty and degenerate ones.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ObjectModel/Maths/TriangleStrip.h"

TEST(TriangleStrip, ToTriangleList)
{
    struct Case
    {
        std::vector<std::uint16_t> strip, triangles;
    };
    // Odd positions swap their first two indices, so 1, 2, 3 becomes 2, 1, 3. Degenerate positions
    // are dropped but still count towards that parity.
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 2, 3, 4}, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{5, 6}, {}},
        {{}, {}},
        {{7, 7, 7, 7}, {}},
    };
    for (const Case& c : cases)
    {
        const int count = CountStripTriangles(c.strip.data(), int(c.strip.size()));
        ASSERT_EQ(int(c.triangles.size()) / 3, count);
        // The extra last element is a sentinel that shows a write past the counted triangles.
        std::vector<std::uint16_t> out(3 * std::size_t(count) + 1, 0xFFFF);
        StripToTriangleList(c.strip.data(), int(c.strip.size()), out.data());
        EXPECT_EQ(0xFFFF, out.back());
        out.pop_back();
        EXPECT_EQ(c.triangles, out);
    }
}
