/*
 * Checks the float Color and the byte Color32: conversion between them, comparison, arithmetic,
 * the named colours and the printed form. Exact results are compared by bytes, bits or Equals,
 * since operator== on Color allows a small tolerance.
 */
#include "ScriptingAPI/Math/Color.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{

using OrvexEngine::Color;
using OrvexEngine::Color32;
using OrvexEngine::Vector4;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Copies the representation, so two floats match only if they are the same to the last bit.
uint32_t Bits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

void ExpectBytes(Color32 c, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

TEST(Color32, FromColorTruncatesClampsAndDefinesNaNAndHugeValues)
{
    // Channels are scaled by 255 and truncated, not rounded: 0.5 gives 127.5 and so 127, 0.999
    // gives 254.7 and so 254.
    ExpectBytes(Color32(Color(0.5f, 0.999f, 1.5f, -0.2f)), 127, 254, 255, 0);
    ExpectBytes(Color32(Color(kNaN, 1e30f, -1e30f, 1.0f)), 0, 255, 0, 255);
    ExpectBytes(Color32(Color(-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 0, 0)),
                0, 255, 0, 0);
}

// Because the way back truncates, a quotient value / 255 that came out slightly low could lose one
// step, so all 256 values are tried.
TEST(Color32, EveryByteSurvivesTheTripThroughColor)
{
    for (int value = 0; value < 256; ++value)
    {
        uint8_t byte = static_cast<uint8_t>(value);
        Color c = Color32(byte, byte, byte, byte);
        ExpectBytes(Color32(c), byte, byte, byte, byte);
    }
    Color c = Color32(128, 0, 0, 255);
    EXPECT_EQ(c.r, 128.0f / 255.0f);
    EXPECT_EQ(Color32(1, 2, 3, 4).ToString()->ToUtf8(), "RGBA(1, 2, 3, 4)");
}

TEST(Color, ComparisonUsesTheVectorToleranceAndNaNIsUnequal)
{
    // The squared difference decides: 9e-12 counts as equal, 1e-10 does not.
    EXPECT_TRUE(Color(0, 0, 0, 0) == Color(3e-6f, 0, 0, 0));
    EXPECT_FALSE(Color(0, 0, 0, 0) == Color(1e-5f, 0, 0, 0));
    Color withNaN(kNaN, 0, 0, 1);
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_TRUE(withNaN != withNaN);
    // Equals compares channel by channel and takes NaN as equal to itself, unlike operator==.
    EXPECT_TRUE(withNaN.Equals(zelkor::Box(withNaN)));
    EXPECT_TRUE(Color::get_gray() == Color::get_grey());
    EXPECT_TRUE(Color::get_gray().Equals(zelkor::Box(Color::get_grey())));
    // Equals also demands the same boxed type, though a Vector4 with the same numbers has the same
    // hash.
    EXPECT_FALSE(Color::get_red().Equals(zelkor::Box(Vector4(1, 0, 0, 1))));
    EXPECT_EQ(Color::get_red().GetHashCode(), Vector4(1, 0, 0, 1).GetHashCode());
}

TEST(Color, MembersAndNamedColours)
{
    EXPECT_EQ(Color(1, 0, 0).a, 1.0f);
    EXPECT_EQ(Color::get_clear().a, 0.0f);
    EXPECT_EQ(Bits(Color::get_yellow().g), 0x3F6BEBECu);
    EXPECT_EQ(Bits(Color::get_yellow().b), 0x3C808081u);
    EXPECT_TRUE((Color(1, 0.5f, 0.25f, 1) * 0.5f).Equals(Color(0.5f, 0.25f, 0.125f, 0.5f)));
    EXPECT_TRUE((Color(1, 0.5f, 0.25f, 1) * Color(0.5f, 0.5f, 2, 0)).Equals(Color(0.5f, 0.25f, 0.5f, 0)));
    Color a(0, 0, 0, 0), b(1, 2, 3, 4);
    // The factor is clamped to 0..1, so 2 yields b and -1 yields a.
    EXPECT_TRUE(Color::Lerp(a, b, 2.0f).Equals(b));
    EXPECT_TRUE(Color::Lerp(a, b, -1.0f).Equals(a));
    EXPECT_TRUE(Color::Lerp(a, b, 0.5f).Equals(Color(0.5f, 1, 1.5f, 2)));
    Vector4 v = b;
    EXPECT_TRUE(v.Equals(Vector4(1, 2, 3, 4)));
    EXPECT_TRUE(Color(v).Equals(b));
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToString()->ToUtf8(), "RGBA(1.000, 0.500, 0.000, 1.000)");
}

} // namespace
