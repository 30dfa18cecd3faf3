/*
 * Checks gradient evaluation, the merged lookup table and the byte stream form. Colour and alpha
 * keys share one array of eight colours but have separate times and counts, with times stored as
 * 16-bit values where 65535 stands for 1. Most tests change a few fields of a default gradient and
 * compare exact bytes. The stream test edits one buffer step by step, so its later expectations
 * depend on the earlier edits.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/ObjectModel/Maths/Gradient.h"

namespace
{
const ColorRGBA32 kWhite(255, 255, 255, 255);

// Sets the two end colours alone and relies on the default counts of 2 and the default times 0 and
// 65535.
Gradient BlackToWhite()
{
    Gradient g;
    g.m_Keys[0] = ColorRGBA32(0, 0, 0, 255);
    g.m_Keys[1] = kWhite;
    return g;
}
} // namespace

TEST(Gradient, DefaultIsOpaqueWhiteEverywhere)
{
    const Gradient g;
    for (float t : {-5.0f, 0.0f, 0.3f, 1.0f, 7.0f})
        EXPECT_EQ(kWhite, g.Evaluate(t));
    alignas(Gradient) unsigned char memory[sizeof(Gradient)];
    // The fill pattern exposes fields that construction leaves unset, which fresh zero memory
    // could hide.
    std::memset(memory, 0xAB, sizeof(memory));
    Gradient* inPlace = ConstructGradientInPlace(memory);
    EXPECT_EQ(2, inPlace->m_NumColorKeys);
    EXPECT_EQ(65535, inPlace->m_AlphaTimes[1]);
    EXPECT_EQ(memory, TrivialDestructor(inPlace));
}

TEST(Gradient, BlendsBytes)
{
    const Gradient g = BlackToWhite();
    // Half of 255 is 127.5 and the blend comes out as 127, so rounding up would fail here.
    EXPECT_EQ(ColorRGBA32(127, 127, 127, 255), g.Evaluate(0.5f));
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 255), g.Evaluate(-1.0f));
    EXPECT_EQ(kWhite, g.Evaluate(2.0f));

    // At a key's own time the key's colour comes out exactly, whatever the
    // signs of the byte differences.
    Gradient mixed;
    mixed.m_NumColorKeys = 3;
    mixed.m_Keys[0] = ColorRGBA32(10, 200, 10, 255);
    // The differences from key 0 are -1, +1, +1 and -1. A blend that rounds negative and positive
    // steps differently, or lets one byte borrow from the next, would miss this colour by one.
    mixed.m_Keys[1] = ColorRGBA32(9, 201, 11, 254);
    mixed.m_Keys[2] = ColorRGBA32(0, 0, 0, 0);
    mixed.m_ColorTimes[1] = 30000;
    mixed.m_ColorTimes[2] = 65535;
    // With a single alpha key the alpha also follows the colour keys, so 254 is expected at key 1.
    mixed.m_NumAlphaKeys = 1;
    EXPECT_EQ(ColorRGBA32(9, 201, 11, 254), mixed.Evaluate(30000.0f / 65535.0f));
}

TEST(Gradient, AlphaKeysAndEqualTimes)
{
    Gradient g = BlackToWhite();
    g.m_Keys[0].a = 0;
    g.m_Keys[1].a = 200;
    g.m_AlphaTimes[0] = 32768;
    g.m_AlphaTimes[1] = 32768;
    // Equal alpha times: the time clamps onto them and the span counts as
    // 1, so the first key's alpha holds and nothing divides by zero.
    EXPECT_EQ(0, g.Evaluate(0.1f).a);
    EXPECT_EQ(0, g.Evaluate(0.9f).a);
    // Alpha times do not affect the colour channels, which still blend over the full range.
    EXPECT_EQ(127, g.Evaluate(0.5f).r);

    // One alpha key: the alpha comes from the colour segment.
    g.m_NumAlphaKeys = 1;
    // Alpha now blends from 0 to 200 over the colour times, giving 100 halfway.
    EXPECT_EQ(100, g.Evaluate(0.5f).a);
    g.m_NumColorKeys = 1;
    // With one colour key and one alpha key Evaluate gives opaque white and ignores key 0, which
    // is black with alpha 0.
    EXPECT_EQ(kWhite, g.Evaluate(0.5f));
}

TEST(Gradient, KeyCountsAboveEightAreClamped)
{
    Gradient g = BlackToWhite();
    // Both counts exceed the eight slots, so a search that trusted them would read past the
    // arrays.
    g.m_NumColorKeys = 200;
    g.m_NumAlphaKeys = 9;
    for (int i = 2; i < 8; ++i)
    {
        g.m_ColorTimes[i] = 65535;
        g.m_AlphaTimes[i] = 65535;
        g.m_Keys[i] = kWhite;
    }
    EXPECT_EQ(ColorRGBA32(127, 127, 127, 255), g.Evaluate(0.5f));
    GradientLookupTable table;
    table.Build(g);
    // Seven keys share time 65535 and must collapse into one entry, leaving just 0 and 65535.
    EXPECT_EQ(2u, table.m_Count);
    g.RepairKeyCounts();
    EXPECT_EQ(8, g.m_NumColorKeys);
    EXPECT_EQ(8, g.m_NumAlphaKeys);
}

TEST(Gradient, LookupTable)
{
    GradientLookupTable table;
    table.Build(Gradient());
    ASSERT_EQ(2u, table.m_Count);
    EXPECT_EQ(0u, table.m_Times[0]);
    EXPECT_EQ(65535u, table.m_Times[1]);
    // Entry k holds the fixed-point inverse of the span that ends at time k: 0x1000000 / 65535 is
    // 256 in whole numbers, plus 1.
    EXPECT_EQ(257u, table.m_InvSpan[1]);
    EXPECT_EQ(kWhite, table.m_Colors[1]);

    Gradient g = BlackToWhite();
    g.m_NumColorKeys = 3;
    g.m_ColorTimes[1] = 40000;
    g.m_ColorTimes[2] = 65535;
    g.m_Keys[2] = kWhite;
    g.m_NumAlphaKeys = 4;
    // Deliberately unsorted and overlapping the colour times 0, 40000 and 65535. The table must
    // sort the union and keep each shared time once, which gives four entries.
    const std::uint16_t alphaTimes[4] = {65535, 10000, 40000, 0};
    std::memcpy(g.m_AlphaTimes, alphaTimes, sizeof(alphaTimes));
    table.Build(g);
    ASSERT_EQ(4u, table.m_Count);
    const std::uint32_t expected[4] = {0, 10000, 40000, 65535};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(expected[k], table.m_Times[k]);
        EXPECT_EQ(g.Evaluate(float(expected[k]) / 65535.0f), table.m_Colors[k]);
    }
    // The spans are 10000 and 65535 - 40000 = 25535, giving 1678 and 658.
    EXPECT_EQ(0x1000000u / 10000 + 1, table.m_InvSpan[1]);
    EXPECT_EQ(0x1000000u / 25535 + 1, table.m_InvSpan[3]);
}

TEST(Gradient, StreamFormsAndRepair)
{
    const GradientField* fields = GetGradientFields();
    std::size_t total = 0;
    for (int i = 0; i < kGradientFieldCount; ++i)
        total += fields[i].byteSize;
    EXPECT_EQ(kGradientStreamSize, total);
    // The fields run in groups of eight: keys from 0, colour times from 8, alpha times from 16,
    // then the two counts at 24 and 25.
    EXPECT_STREQ("key3", fields[3].name);
    EXPECT_STREQ("ctime0", fields[8].name);
    EXPECT_STREQ("m_NumAlphaKeys", fields[25].name);
    EXPECT_STREQ("UInt16", fields[16].typeName);

    Gradient g = BlackToWhite();
    g.m_Keys[0] = ColorRGBA32(1, 2, 3, 4);
    g.m_ColorTimes[1] = 0x1234;
    std::uint8_t bytes[kGradientStreamSize];
    WriteGradientStream(g, bytes);
    EXPECT_EQ(1, bytes[0]);
    EXPECT_EQ(4, bytes[3]);
    // Colour time 1 starts at byte 34, after 32 bytes of keys and one 2-byte time. Its low byte
    // comes first.
    EXPECT_EQ(0x34, bytes[32 + 2]);
    EXPECT_EQ(2, bytes[64]);

    Gradient read;
    ReadGradientStream(read, bytes, false);
    EXPECT_EQ(0, std::memcmp(&g, &read, sizeof(Gradient) - 2));

    // The swapped form reverses each key word and each time.
    std::uint8_t swapped[kGradientStreamSize];
    std::memcpy(swapped, bytes, sizeof(bytes));
    for (int i = 0; i < 8; ++i)
        std::swap(swapped[4 * i], swapped[4 * i + 3]), std::swap(swapped[4 * i + 1], swapped[4 * i + 2]);
    // Sixteen times: eight for colour, then eight for alpha. The two counts are single bytes and
    // need no swap.
    for (int i = 0; i < 16; ++i)
        std::swap(swapped[32 + 2 * i], swapped[33 + 2 * i]);
    Gradient swappedRead;
    ReadGradientStream(swappedRead, swapped, true);
    EXPECT_EQ(0, std::memcmp(&g, &swappedRead, sizeof(Gradient) - 2));

    // One alpha key of alpha 128: constant alpha after the read.
    bytes[65] = 1;
    // Byte 3 is the alpha of key 0. Key 1 was stored with alpha 255, so the read must spread 128
    // to both ends to keep it constant.
    bytes[3] = 128;
    ReadGradientStream(read, bytes, false);
    EXPECT_EQ(2, read.m_NumAlphaKeys);
    for (float t : {0.0f, 0.4f, 1.0f})
        EXPECT_EQ(128, read.Evaluate(t).a);
    // Twelve stored colour keys: clamped to the eight there are.
    bytes[64] = 12;
    ReadGradientStream(read, bytes, false);
    EXPECT_EQ(8, read.m_NumColorKeys);
    bytes[64] = 0;
    ReadGradientStream(read, bytes, false);
    // A stored count of zero becomes two keys with key 0's colour at both ends. Time 1 is reset to
    // 65535 although the stream holds 0x1234, and the alpha of 128 comes from the earlier edit.
    EXPECT_EQ(2, read.m_NumColorKeys);
    EXPECT_EQ(65535, read.m_ColorTimes[1]);
    EXPECT_EQ(ColorRGBA32(1, 2, 3, 128), read.Evaluate(0.7f));
}
