/*
 * Checks the glyph metrics and texture corners that CharacterInfo derives from its two rectangles,
 * and the conversion of CharacterInfo and WebCamDevice from and to their native forms. The metric
 * tests start from one sample glyph and change it step by step, so later expectations build on
 * earlier setters.
 */
#include "ScriptingAPI/Math/CharacterInfo.h"

#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{

using OrvexEngine::CharacterInfo;
using OrvexEngine::Rect;
using OrvexEngine::Vector2;
using OrvexEngine::WebCamDevice;

// The height is negative: y is the top edge and y + height the bottom, here 10 and -2. Adding the
// ascent of 5 gives the maxY of 15 and minY of 3 expected below.
CharacterInfo Glyph()
{
    CharacterInfo info;
    info.vert = Rect(2, 10, 8, -12);
    info.ascent = 5;
    info.uv = Rect(0.25f, 0.5f, 0.125f, 0.25f);
    return info;
}

TEST(CharacterInfo, MetricsReadAndWriteTheRectangles)
{
    CharacterInfo info = Glyph();
    EXPECT_EQ(info.get_glyphHeight(), 12);
    EXPECT_EQ(info.get_minY(), 3);
    EXPECT_EQ(info.get_maxY(), 15);
    EXPECT_EQ(info.get_glyphWidth(), 8);
    EXPECT_EQ(info.get_minX(), 2);
    EXPECT_EQ(info.get_maxX(), 10);

    // The bottom is 10 - 12 = -2, so a height of 6 moves the top to y = 4.
    info.set_glyphHeight(6); // the bottom edge stays
    EXPECT_EQ(info.vert.height, -6.0f);
    EXPECT_EQ(info.vert.y, 4.0f);

    info = Glyph();
    // The top becomes 20 - 5 = 15 in rectangle space, while the bottom stays at -2.
    info.set_maxY(20);
    EXPECT_EQ(info.vert.y, 15.0f);
    EXPECT_EQ(info.vert.y + info.vert.height, -2.0f);
    info.set_minY(0);
    EXPECT_EQ(info.get_minY(), 0);
    // Moves only the left edge; the width grows to 9 so the right edge stays at 10.
    info.set_minX(1);
    EXPECT_EQ(info.get_maxX(), 10);
    info.set_maxX(4);
    EXPECT_EQ(info.vert.width, 3.0f);
    info.set_advance(7);
    EXPECT_EQ(info.width, 7.0f);

    // Truncation toward zero, defined for values no int holds.
    info.width = -3.9f;
    EXPECT_EQ(info.get_advance(), -3);
    info.width = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(info.get_advance(), 0);
    info.vert.x = 1e20f;
    EXPECT_EQ(info.get_bearing(), std::numeric_limits<int32_t>::max());
}

TEST(CharacterInfo, TextureCornersFollowTheFlippedFlag)
{
    CharacterInfo info = Glyph();
    EXPECT_TRUE(info.get_uvBottomRight().Equals(Vector2(0.375f, 0.5f)));
    EXPECT_TRUE(info.get_uvTopLeft().Equals(Vector2(0.25f, 0.75f)));
    EXPECT_TRUE(info.get_uvTopRight().Equals(Vector2(0.375f, 0.75f)));
    // Flipping swaps the bottom-right and top-left corners.
    info.flipped = true;
    EXPECT_TRUE(info.get_uvBottomRight().Equals(Vector2(0.25f, 0.75f)));
    EXPECT_TRUE(info.get_uvTopLeft().Equals(Vector2(0.375f, 0.5f)));

    info = Glyph();
    info.set_uvBottomLeft(Vector2(0, 0)); // the top-right corner stays
    EXPECT_TRUE(info.get_uvTopRight().Equals(Vector2(0.375f, 0.75f)));
    // Sets the right edge to 1 and the bottom to 0.25; the left edge 0 and the top 0.75 stay,
    // which leaves a height of 0.5.
    info.set_uvBottomRight(Vector2(1, 0.25f));
    EXPECT_TRUE(info.uv.Equals(Rect(0, 0.25f, 1, 0.5f)));
    info.set_uvTopLeft(Vector2(0.5f, 1));
    EXPECT_TRUE(info.uv.Equals(Rect(0.5f, 0.25f, 0.5f, 0.75f)));
    info.flipped = true;
    info.set_uvTopLeft(Vector2(0.75f, 0)); // the bottom-right form
    EXPECT_TRUE(info.uv.Equals(Rect(0.5f, 0, 0.25f, 1)));
}

TEST(CharacterInfo, NativeRecordReadsTheFlippedByteAsABool)
{
    CharacterInfo source = Glyph();
    unsigned char record[sizeof(CharacterInfo)];
    std::memcpy(record, &source, sizeof record);
    // A C++ bool may hold only 0 or 1, so the conversion has to turn any other nonzero byte into
    // 1. The result is read back as a raw byte, because reading it as a bool could hide a 7.
    record[offsetof(CharacterInfo, flipped)] = 7;
    CharacterInfo read = OrvexEngine::CharacterInfoFromNative(record);
    unsigned char flippedByte;
    std::memcpy(&flippedByte, reinterpret_cast<const unsigned char*>(&read) + offsetof(CharacterInfo, flipped), 1);
    EXPECT_EQ(flippedByte, 1);
    EXPECT_EQ(read.ascent, 5);
    EXPECT_TRUE(read.vert.Equals(source.vert));
}

TEST(WebCamDevice, NativeFormCarriesAUtf8Copy)
{
    WebCamDevice device;
    device.m_Name = System::String::New("Front camera \xC3\xA9");
    device.m_Flags = 3;
    EXPECT_TRUE(device.get_isFrontFacing());
    OrvexEngine::WebCamDeviceNative native = OrvexEngine::WebCamDeviceToNative(device);
    EXPECT_STREQ(native.name, "Front camera \xC3\xA9");
    WebCamDevice back = OrvexEngine::WebCamDeviceFromNative(native);
    EXPECT_EQ(back.get_name()->ToUtf8(), "Front camera \xC3\xA9");
    EXPECT_EQ(back.m_Flags, 3);
    // The native name is a separate allocation that this call releases and nulls; back was made
    // earlier and has its own string.
    OrvexEngine::CleanupWebCamDeviceNative(native);
    EXPECT_EQ(native.name, nullptr);

    // A null name stays null in both directions, and cleanup accepts it.
    WebCamDevice unnamed;
    unnamed.m_Flags = 2;
    EXPECT_FALSE(unnamed.get_isFrontFacing());
    OrvexEngine::WebCamDeviceNative empty = OrvexEngine::WebCamDeviceToNative(unnamed);
    EXPECT_EQ(empty.name, nullptr);
    EXPECT_EQ(OrvexEngine::WebCamDeviceFromNative(empty).get_name(), nullptr);
    OrvexEngine::CleanupWebCamDeviceNative(empty);
}

} // namespace
