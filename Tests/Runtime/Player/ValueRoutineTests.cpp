/*
 * Checks value routines by feeding them small inputs worked out by hand and comparing exact
 * results: colour text to bytes, float to half, the default gradient, and the merging of equal
 * vertices. The colour and gradient tests share one channel-by-channel comparison. Half conversion
 * needs its table block filled before the first lookup. Welding edits positions and indices in
 * place and fills a remap from old vertex to new; its tests therefore check all three, both when
 * it merges and when it returns false.
 */
#include "Runtime/ObjectModel/Maths/Gradient.h"
#include "Runtime/Player/ColorParsing.h"
#include "Runtime/Player/HalfConversion.h"
#include "Runtime/Player/VertexWelding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
struct ColorCase
{
    const char* text;
    bool ok;
    // Also filled in for refused strings, because the parser writes its output on failure too.
    ColorRGBA32 expected;
};

// Compares each channel on its own, so a failure shows both the channel and the text that produced
// it.
void ExpectColor(const ColorRGBA32& c, const ColorRGBA32& e, const char* text)
{
    EXPECT_EQ(c.r, e.r) << text;
    EXPECT_EQ(c.g, e.g) << text;
    EXPECT_EQ(c.b, e.b) << text;
    EXPECT_EQ(c.a, e.a) << text;
}
} // namespace

TEST(ParseHtmlColorString, ReadsHexFormsAndNamesAndRefusesTheRest)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    // Short forms double each digit: "#f80" gives ff, 88, 00, which is 255, 136, 0. Four digits
    // include alpha, so "#FF88" is 255, 255, 136, 136; without alpha digits alpha is 255. Only 3,
    // 4, 6 or 8 digits pass here, and names match in any letter case but only as a whole, so
    // "redd" fails.
    const ColorCase cases[] = {
        {"#f80", true, ColorRGBA32(255, 136, 0, 255)},
        {"#FF880080", true, ColorRGBA32(255, 136, 0, 128)},
        {"#FF88", true, ColorRGBA32(255, 255, 136, 136)},
        {"#00fF7f", true, ColorRGBA32(0, 255, 127, 255)},
        {"Magenta", true, ColorRGBA32(255, 0, 255, 255)},
        {"LIGHTBLUE", true, ColorRGBA32(173, 216, 230, 255)},
        {"aqua", true, ColorRGBA32(0, 255, 255, 255)},
        {"#FF8800801", false, white},
        {"#FF880080FF", false, white},
        {"#FF88008", false, white},
        {"#FF", false, white},
        {"#", false, white},
        {"#ffg", false, white},
        {"#ff 800", false, white},
        {"gray", false, white},
        {"", false, white},
        {"redd", false, white},
    };
    for (const ColorCase& c : cases)
    {
        // No case expects 1, 2, 3, 4, so a parser that left the output untouched would fail, even
        // on refused text.
        ColorRGBA32 color(1, 2, 3, 4);
        EXPECT_EQ(ParseHtmlColorString(c.text, color), c.ok) << c.text;
        ExpectColor(color, c.expected, c.text);
    }
}

TEST(HalfConversionTables, ConvertsTheBoundaryValues)
{
    HalfConversionBlock block;
    EXPECT_EQ(block.ready, 0);
    // Must run before the first FloatToHalf, which reads the tables from this block.
    HalfConversionTables(block);
    EXPECT_EQ(block.ready, 1);
    EXPECT_EQ(FloatToHalf(block, 1.0f), 0x3C00);
    EXPECT_EQ(FloatToHalf(block, -2.0f), 0xC000);
    // The largest finite half, (2 - 2^-10) * 2^15. Values well above it, such as 1e6 below, become
    // infinity instead of wrapping.
    EXPECT_EQ(FloatToHalf(block, 65504.0f), 0x7BFF);
    // Less than half of the smallest subnormal, 2^-24 or about 6e-8, so it goes to zero.
    EXPECT_EQ(FloatToHalf(block, 1e-8f), 0);
    EXPECT_EQ(FloatToHalf(block, std::numeric_limits<float>::infinity()), 0x7C00);
    EXPECT_EQ(FloatToHalf(block, 1e6f), 0x7C00);
    EXPECT_EQ(FloatToHalf(block, std::ldexp(1.0f, -24)), 0x0001); // smallest subnormal
    EXPECT_EQ(FloatToHalf(block, std::ldexp(1.0f, -14)), 0x0400); // smallest normal
    // The exact NaN payload is left open. What matters is an exponent of all ones with a non-zero
    // mantissa, since a zero mantissa would read as infinity.
    const std::uint16_t nan = FloatToHalf(block, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x03FF, 0);
}

TEST(Gradient, DefaultIsTwoWhiteKeysFromZeroToOne)
{
    const Gradient g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    for (int i = 0; i < 2; ++i)
        ExpectColor(g.m_Keys[i], ColorRGBA32(255, 255, 255, 255), "key");
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    EXPECT_EQ(g.m_AlphaTimes[0], 0);
    // Times are stored as integers, with 65535 for the end of the range.
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);
    // The slots past the two keys in use must be zero in colour and in both time arrays, not white
    // like the live keys.
    for (int i = 2; i < 8; ++i)
    {
        ExpectColor(g.m_Keys[i], ColorRGBA32(0, 0, 0, 0), "unused key");
        EXPECT_EQ(g.m_ColorTimes[i], 0);
        EXPECT_EQ(g.m_AlphaTimes[i], 0);
    }
}

TEST(WeldVertices, MergesSharedCornersOfTwoTriangles)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(1, 1, 0);
    // Corners 3 and 4 repeat c and b, so d, the sixth corner, becomes kept vertex 3.
    dynamic_array<Vector3f> positions{a, b, c, c, b, d};
    dynamic_array<std::uint16_t> indices{0, 1, 2, 3, 4, 5};
    dynamic_array<std::uint16_t> remap;
    ASSERT_TRUE(WeldVertices(positions, indices, remap));
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_TRUE(positions[0] == a && positions[1] == b && positions[2] == c && positions[3] == d);
    // Kept vertices stay in order of first appearance: old 3 goes to 2, old 4 to 1 and old 5 to 3.
    const std::uint16_t expected[] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(indices.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(indices[i], expected[i]);
    // One entry for each input vertex, not for each kept one.
    EXPECT_EQ(remap.size(), 6u);
}

TEST(WeldVertices, MergesSignedZerosButNeverNaNAndLeavesUniqueMeshesAlone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.0 and -0.0 differ in their bits but compare equal, so the first two merge. NaN is unequal
    // even to itself, so the last two both stay, giving three vertices.
    dynamic_array<Vector3f> positions{Vector3f(0.0f, 1, -0.0f), Vector3f(-0.0f, 1, 0.0f), Vector3f(nan, 0, 0),
                                      Vector3f(nan, 0, 0)};
    dynamic_array<std::uint16_t> indices{0, 1, 2, 3};
    dynamic_array<std::uint16_t> remap;
    ASSERT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 3u);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 0);
    EXPECT_EQ(indices[2], 1);
    EXPECT_EQ(indices[3], 2);

    dynamic_array<Vector3f> unique{Vector3f(1, 2, 3), Vector3f(3, 2, 1)};
    dynamic_array<std::uint16_t> same{1, 0};
    // False means nothing was merged; positions and indices keep their contents.
    EXPECT_FALSE(WeldVertices(unique, same, remap));
    EXPECT_EQ(unique.size(), 2u);
    EXPECT_EQ(same[0], 1);

    dynamic_array<Vector3f> none;
    dynamic_array<std::uint16_t> noIndices;
    EXPECT_FALSE(WeldVertices(none, noIndices, remap));
    // remap is reused from the calls above, and an empty mesh must end with no entries whatever
    // they left in it.
    EXPECT_EQ(remap.size(), 0u);
}

namespace
{
// count distinct positions on a line, then each of them again in the same
// order: every vertex from count on welds to the one count places before it.
dynamic_array<Vector3f> DistinctThenRepeated(size_t count)
{
    dynamic_array<Vector3f> positions;
    for (int pass = 0; pass < 2; ++pass)
    {
        // Every i used here is far below 2^24, so float(i) is exact and no two positions in a pass
        // collide by rounding.
        for (size_t i = 0; i < count; ++i)
            positions.push_back(Vector3f(float(i), 0.5f, -float(i)));
    }
    return positions;
}
} // namespace

// Past 65,536 kept vertices a 16-bit entry would wrap round to an early
// vertex: the 32-bit form keeps every entry, the 16-bit form declines.
TEST(WeldVertices, MeshesWithMoreKeptVerticesThan16BitEntriesHold)
{
    const size_t kept = 70000;
    dynamic_array<Vector3f> positions = DistinctThenRepeated(kept);
    // These name vertices from the first pass, which keep their numbers, so the indices must come
    // out unchanged.
    dynamic_array<std::uint16_t> indices{0, 65535, 1};
    dynamic_array<std::uint32_t> remap;
    ASSERT_TRUE(WeldVertices(positions, indices, remap));
    ASSERT_EQ(positions.size(), kept);
    ASSERT_EQ(remap.size(), 2 * kept);
    // Picks both sides of the 16-bit limit: 65536 would wrap to 0 and 69999 to 4463.
    for (std::uint32_t i : {0u, 65535u, 65536u, 69999u})
    {
        EXPECT_EQ(remap[i], i);
        EXPECT_EQ(remap[kept + i], i) << "repeat of " << i;
        EXPECT_TRUE(positions[i] == Vector3f(float(i), 0.5f, -float(i))) << i;
    }
    EXPECT_EQ(indices[1], 65535);

    dynamic_array<Vector3f> narrowPositions = DistinctThenRepeated(kept);
    dynamic_array<std::uint16_t> narrowIndices{0, 65535, 1};
    // Starts with two entries so that the empty check below proves they were removed.
    dynamic_array<std::uint16_t> narrow{7, 7};
    EXPECT_FALSE(WeldVertices(narrowPositions, narrowIndices, narrow));
    EXPECT_EQ(narrowPositions.size(), 2 * kept) << "left unwelded";
    EXPECT_TRUE(narrowPositions[kept + 3] == Vector3f(3.0f, 0.5f, -3.0f));
    EXPECT_EQ(narrowIndices[1], 65535);
    EXPECT_TRUE(narrow.empty()) << "no entry that wrapped";

    // More input vertices than 16 bits count, but few enough kept ones.
    dynamic_array<Vector3f> fitting = DistinctThenRepeated(40000);
    // The limit applies to kept vertices, not input ones: 65535 becomes 25535, 40001 becomes 1,
    // and 7 is already a first occurrence.
    dynamic_array<std::uint16_t> fittingIndices{65535, 40001, 7};
    ASSERT_TRUE(WeldVertices(fitting, fittingIndices, narrow));
    EXPECT_EQ(fitting.size(), 40000u);
    ASSERT_EQ(narrow.size(), 80000u);
    EXPECT_EQ(narrow[79999], 39999);
    EXPECT_EQ(fittingIndices[0], 65535 - 40000);
    EXPECT_EQ(fittingIndices[1], 1);
    EXPECT_EQ(fittingIndices[2], 7);
}
