/*
 * Exercises a block that keeps shader property values as one run of 32-bit words, described by
 * entries that hold each value's name and shape. Set and Add calls overwrite an entry of the same
 * name if its shape matches, while Append calls add a new entry without looking. Entries can also
 * be borrowed from the caller's array until the block has to grow.
 */
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <bit>

namespace
{
constexpr int kColor = 7;
constexpr int kTint = 9;
const char* const kClash = "The material property is different from already stored property.";

std::vector<float> Floats(const ShaderPropertyBlock& block)
{
    // The words carry no type, so the result makes sense only while the block holds nothing but
    // floats.
    std::vector<float> out;
    for (int i = 0; i < block.GetWordCount(); ++i)
        out.push_back(std::bit_cast<float>(block.GetWords()[i]));
    return out;
}
} // namespace

TEST(ShaderPropertyBlock, FloatComponentsBuildARowAndAppendsKeepDuplicates)
{
    ShaderPropertyBlock block;
    // The first call creates the whole four-wide row with zeros and fills component 2; the later
    // one changes component 0 of the same row.
    block.SetPropertyFloatComponent(kColor, 0.5f, 4, 2);
    EXPECT_EQ(Floats(block), (std::vector<float>{0.0f, 0.0f, 0.5f, 0.0f}));
    block.SetPropertyFloatComponent(kColor, 1.0f, 4, 0);
    EXPECT_EQ(Floats(block), (std::vector<float>{1.0f, 0.0f, 0.5f, 0.0f}));
    ASSERT_EQ(block.GetEntryCount(), 1);
    EXPECT_EQ(block.GetEntry(0).columns, 4);
    ASSERT_NE(block.FindVector(kColor), nullptr);
    EXPECT_EQ(block.FindFloat(kColor), nullptr);

    block.AppendPropertyFloat(kTint, 2.0f);
    block.AppendPropertyFloat(kTint, 3.0f);
    EXPECT_EQ(block.GetEntryCount(), 3);
    // With two entries of one name, Find and Add both act on the first: 2 becomes 4 and the later
    // 3 stays.
    EXPECT_EQ(*block.FindFloat(kTint), 2.0f);
    block.AddPropertyFloat(kTint, 4.0f);
    EXPECT_EQ(Floats(block), (std::vector<float>{1.0f, 0.0f, 0.5f, 0.0f, 4.0f, 3.0f}));

    block.AppendPropertyTexture(11, 2, 42);
    block.AddPropertyTexture(11, 4, 43);
    EXPECT_EQ(block.GetEntry(3).textureDimension, 4);
    EXPECT_EQ(*block.FindValue(11, 1, 1), 43u);
}

TEST(ShaderPropertyBlock, AShapeClashIsReportedAndKeepsTheStoredValue)
{
    ShaderPropertyBlock block;
    const float vector[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    block.SetPropertyVector(kColor, vector);
    block.AppendPropertyFloat(kTint, 5.0f);
    {
        ConsoleCapture console;
        block.AddPropertyFloat(kColor, 9.0f);
        block.SetPropertyVector(kTint, vector);
        block.AddPropertyTexture(kColor, 2, 1);
        EXPECT_EQ(console.CountOf(kClash), 3u);
    }
    EXPECT_EQ(Floats(block), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}));
    ColorRGBAf color;
    // Gamma space: the stored vector unchanged.
    ASSERT_TRUE(block.GetColorGamma(kColor, color));
    EXPECT_EQ(color.r, 1.0f);
    EXPECT_EQ(color.a, 4.0f);
    EXPECT_FALSE(block.GetColorGamma(kTint, color));
}

TEST(ShaderPropertyBlock, HashCoversValuesOnlyAndExternalEntriesStayTheCallers)
{
    ShaderPropertyBlock a, b;
    a.AppendPropertyFloat(1, 0.25f);
    b.AppendPropertyFloat(2, 0.25f);
    // Names 1 and 2 differ but the stored word is the same, so the hashes must match.
    EXPECT_EQ(a.ComputeHash(), b.ComputeHash());
    b.AddPropertyFloat(2, 0.5f);
    EXPECT_NE(a.ComputeHash(), b.ComputeHash());
    EXPECT_EQ(ShaderPropertyBlock().ComputeHash(), ShaderPropertyBlock::GetEmptyHash());

    // Name 3 takes word 0 and the four-wide name 4 takes the other four, which makes the 5 words.
    const ShaderPropertyEntry entries[] = {{3, 1, 1, 0, 1, 0}, {4, 1, 4, 0, 1, 1}};
    const uint32_t words[] = {std::bit_cast<uint32_t>(6.0f), 0, 0, 0, 0};
    ShaderPropertyBlock external(entries, 2, words, 5);
    EXPECT_FALSE(external.OwnsEntries());
    EXPECT_EQ(*external.FindFloat(3), 6.0f);
    // Growing copies the entries out; the caller's array is untouched.
    external.AppendPropertyFloat(5, 1.0f);
    EXPECT_TRUE(external.OwnsEntries());
    EXPECT_EQ(external.GetEntryCount(), 3);
    EXPECT_EQ(entries[1].name, 4);
    // The two pointers form a half-open range, so one entry is left and the block is borrowing
    // again.
    external.SetEntriesExternal(entries, entries + 1);
    EXPECT_EQ(external.GetEntryCount(), 1);
    EXPECT_FALSE(external.OwnsEntries());
    // A bad shape request writes nothing.
    external.SetPropertyFloatComponent(8, 1.0f, 4, 4);
    EXPECT_EQ(external.FindVector(8), nullptr);
}
