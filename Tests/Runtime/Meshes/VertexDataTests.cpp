/*
 * Checks how vertex data is laid out in memory, converted between component formats and described
 * to a vertex declaration. A channel mask and a format table give offsets and strides; a
 * VertexData object then holds one block that Resize grows or re-lays, and the tests reach into it
 * through channel pointers and strides. The expected numbers follow from the default formats, so
 * changing a default size or the channel order shifts many of them together. The last test goes
 * one level up, to formats handed out by a manager and merged into one declaration layout.
 */
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Meshes/VertexFormat.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr uint32_t kPosNormal = kShaderChannelVertexMask | kShaderChannelNormalMask;

// Addresses a component as channel pointer + vertex * stride + 4 * component: vertex 1, component
// 2 at a stride of 24 is 32 bytes past the channel pointer. Nothing is checked here, so the
// channel must exist, hold 32-bit floats and have that vertex. Using memcpy avoids assuming that
// the address is aligned for a float.
void SetFloat(VertexData& data, int channel, uint32_t vertex, int component, float value)
{
    uint8_t* at = data.GetChannelPointer(channel) + size_t(vertex) * data.GetChannelStride(channel);
    std::memcpy(at + 4 * component, &value, 4);
}

float GetFloat(const VertexData& data, int channel, uint32_t vertex, int component)
{
    float value;
    const uint8_t* at = data.GetChannelPointer(channel) + size_t(vertex) * data.GetChannelStride(channel);
    std::memcpy(&value, at + 4 * component, 4);
    return value;
}
} // namespace

// Position and normal take 12 bytes each and the first texture coordinate 8, hence offsets 0, 12
// and 24 and a stride of 32. The absent colour channel takes no room and is recognised by its
// dimension of 0.
TEST(VertexLayout, DefaultLayoutInterleavesInChannelOrder)
{
    ChannelInfoLayout layout;
    const int stride =
        BuildDefaultChannelLayout(kPosNormal | kShaderChannelTexCoord0Mask, kDefaultVertexChannelFormats, layout);
    EXPECT_EQ(stride, 32);
    EXPECT_EQ(layout.channels[0].offset, 0);
    EXPECT_EQ(layout.channels[1].offset, 12);
    EXPECT_EQ(layout.channels[3].offset, 24);
    EXPECT_EQ(layout.channels[2].dimension, 0);
    uint8_t offsets[8] = {};
    // The sum is position, normal, colour, four 8-byte texture coordinates and tangent, 76 bytes
    // in all. Tangent comes last, so its offset is 76 - 16 = 60.
    EXPECT_EQ(GetVertexStride(kShaderChannelsAll, kDefaultVertexChannelFormats, offsets), 12 + 12 + 4 + 32 + 16);
    EXPECT_EQ(offsets[7], 60);
    EXPECT_EQ(GetShaderChannelFromName("texcoord1"), kShaderChannelTexCoord1);
    EXPECT_EQ(GetShaderChannelFromName("Tangent"), kShaderChannelTangent);
    EXPECT_EQ(GetShaderChannelFromName("POSITION"), -1);
}

// Stream 0 needs 3 * 24 = 72 bytes and is padded to 80 so that stream 1 starts on a multiple of
// 16. The last stream gets no padding: 80 + 3 * 4 = 92. A channel's offset counts within its own
// stream, so colour has offset 0 there.
TEST(VertexLayout, StreamsFollowEachOtherOnSixteenByteBoundaries)
{
    VertexData data;
    const VertexStreamMasks masks = {kPosNormal, kShaderChannelColorMask, 0, 0};
    ASSERT_TRUE(data.Resize(3, kPosNormal | kShaderChannelColorMask, 0, masks, kDefaultVertexChannelFormats));
    EXPECT_EQ(data.GetStream(0).offset, 0u);
    EXPECT_EQ(data.GetStream(0).stride, 24);
    EXPECT_EQ(data.GetStream(1).offset, 80u);
    EXPECT_EQ(data.GetStream(1).stride, 4);
    EXPECT_EQ(data.GetDataSize(), 92u);
    EXPECT_EQ(data.GetVertexSize(), 28u);
    EXPECT_EQ(data.GetChannel(kShaderChannelColor).stream, 1);
    EXPECT_EQ(data.GetChannel(kShaderChannelColor).offset, 0);
}

// The mask given to Resize adds to the channels already present: 0 keeps them, and the final mask
// still holds both position and normal. Component 2 of vertex 1 is the value to follow, because
// its byte position moves with each stride: 20 at stride 12, 32 at stride 24 and 36 at stride 28.
TEST(VertexLayout, ResizeKeepsValuesAndConvertsReformattedChannels)
{
    VertexData data;
    ASSERT_TRUE(data.Resize(2, kShaderChannelVertexMask, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    SetFloat(data, 0, 0, 0, 1.0f);
    SetFloat(data, 0, 1, 2, -2.0f);
    // Growing with the same layout keeps the data and zeroes the new vertices.
    ASSERT_TRUE(data.Resize(4, 0, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    EXPECT_EQ(GetFloat(data, 0, 1, 2), -2.0f);
    EXPECT_EQ(GetFloat(data, 0, 3, 0), 0.0f);
    // Adding a channel re-lays the block out and converts the old channels over.
    ASSERT_TRUE(data.Resize(4, kShaderChannelNormalMask, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    EXPECT_EQ(data.GetStream(0).stride, 24);
    EXPECT_EQ(GetFloat(data, 0, 0, 0), 1.0f);
    EXPECT_EQ(GetFloat(data, 0, 1, 2), -2.0f);
    // Three components to four: the fourth becomes zero.
    VertexChannelFormats four;
    std::memcpy(four, kDefaultVertexChannelFormats, sizeof(four));
    four[0] = {kChannelFormatFloat, 4};
    ASSERT_TRUE(data.Resize(4, kShaderChannelVertexMask, 0, kDefaultVertexStreamMasks, four));
    EXPECT_EQ(GetFloat(data, 0, 1, 2), -2.0f);
    EXPECT_EQ(GetFloat(data, 0, 1, 3), 0.0f);
    // Zero vertices leave a null data pointer but keep the channel mask, so an empty object still
    // knows its channels.
    ASSERT_TRUE(data.Resize(0, 0, 0, kDefaultVertexStreamMasks, kDefaultVertexChannelFormats));
    EXPECT_EQ(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetChannelMask(), kPosNormal);
}

// The largest 32-bit count times 76 bytes is about 326 GB, so a size computed in 32 bits would
// wrap to something that looks acceptable. The refused call leaves the new object with no channels
// and no size.
TEST(VertexLayout, SizesThatDoNotFitAreRefused)
{
    ConsoleCapture console;
    VertexData data;
    EXPECT_FALSE(data.Resize(std::numeric_limits<uint32_t>::max(), kShaderChannelsAll, 0, kDefaultVertexStreamMasks,
                             kDefaultVertexChannelFormats));
    EXPECT_EQ(data.GetChannelMask(), 0u);
    EXPECT_EQ(data.GetDataSize(), 0u);
    EXPECT_EQ(console.CountOf("Vertex data is too large"), 1u);
}

TEST(VertexConversion, FloatHalfColourAndByteComponents)
{
    EXPECT_EQ(FloatToColorByte(1.5f), 255);
    EXPECT_EQ(FloatToColorByte(-0.25f), 0);
    // 0.5 * 255 is 127.5, which must round up to 128 rather than be cut to 127.
    EXPECT_EQ(FloatToColorByte(0.5f), 128);
    EXPECT_EQ(FloatToSignedByte(1.0f), 127);
    // The signed range is symmetric: -1 maps to -127, and values below it clamp there too, so -128
    // is not produced.
    EXPECT_EQ(FloatToSignedByte(-1.0f), -127);
    EXPECT_EQ(FloatToSignedByte(-5.0f), -127);
    EXPECT_EQ(FloatToSignedByte(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(HalfComponentToFloat(0x3C00), 1.0f);
    EXPECT_EQ(HalfComponentToFloat(0x8000), 0.0f);
    // Negative zero compares equal to 0.0f, so only the sign bit shows that the sign survived.
    EXPECT_TRUE(std::signbit(HalfComponentToFloat(0x8000)));
    EXPECT_EQ(HalfComponentToFloat(0x7C00), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(HalfComponentToFloat(0x7E00)));
    // The smallest subnormal half has no implicit leading one: its value is 1/1024 * 2^-14 =
    // 2^-24.
    EXPECT_EQ(HalfComponentToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_EQ(HalfComponentToFloat(0xC000), -2.0f);
}

TEST(VertexConversion, ChannelsConvertBetweenLayouts)
{
    VertexData source;
    VertexChannelFormats floatColour;
    std::memcpy(floatColour, kDefaultVertexChannelFormats, sizeof(floatColour));
    floatColour[kShaderChannelColor] = {kChannelFormatFloat, 4};
    ASSERT_TRUE(source.Resize(1, kShaderChannelColorMask, 0, kDefaultVertexStreamMasks, floatColour));
    const float values[4] = {1.5f, -0.25f, 0.5f, 1.0f};
    // With one vertex and one channel of four floats, the 16 bytes lie in one run from the channel
    // pointer.
    std::memcpy(source.GetChannelPointer(kShaderChannelColor), values, sizeof(values));
    // Float colour into four bytes.
    VertexData bytes(source, kShaderChannelColorMask, kDefaultVertexChannelFormats);
    const uint8_t* colour = bytes.GetChannelPointer(kShaderChannelColor);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour[0], 255);
    EXPECT_EQ(colour[1], 0);
    EXPECT_EQ(colour[2], 128);
    EXPECT_EQ(colour[3], 255);
    // And back: bytes / 255.
    VertexData back(bytes, kShaderChannelColorMask, floatColour);
    float out[4];
    std::memcpy(out, back.GetChannelPointer(kShaderChannelColor), sizeof(out));
    EXPECT_EQ(out[0], 1.0f);
    // The trip through bytes loses precision: 0.5 became 128 and returns as about 0.50196.
    // Likewise 1.5 was clamped to 255 and returns as 1.
    EXPECT_EQ(out[2], 128.0f / 255.0f);
    // Half to byte has no conversion: logged, left zero.
    ConsoleCapture console;
    VertexChannelFormats half;
    std::memcpy(half, kDefaultVertexChannelFormats, sizeof(half));
    half[kShaderChannelColor] = {kChannelFormatFloat16, 4};
    VertexChannelFormats signedBytes;
    std::memcpy(signedBytes, kDefaultVertexChannelFormats, sizeof(signedBytes));
    signedBytes[kShaderChannelColor] = {kChannelFormatByte, 4};
    VertexData halves;
    ASSERT_TRUE(halves.Resize(1, kShaderChannelColorMask, 0, kDefaultVertexStreamMasks, half));
    // Each half becomes 0x3C3C, a non-zero number, so zeros in the target cannot have come from
    // the source.
    std::memset(halves.GetChannelPointer(kShaderChannelColor), 0x3C, 8);
    VertexData none(halves, kShaderChannelColorMask, signedBytes);
    EXPECT_EQ(console.CountOf("Unsupported conversion of vertex formats"), 1u);
    EXPECT_EQ(std::memcmp(none.GetChannelPointer(kShaderChannelColor), "\0\0\0\0", 4), 0);
}

TEST(VertexConversion, DefaultsAndByteSwapping)
{
    VertexData data;
    ASSERT_TRUE(data.Resize(2, kShaderChannelVertexMask | kShaderChannelColorMask, 0, kDefaultVertexStreamMasks,
                            kDefaultVertexChannelFormats));
    SetFloat(data, 0, 1, 0, 1.0f);
    // The range starts at vertex 1 and reaches past the two vertices held, so it has to be clipped
    // to the block. Vertex 1 gets a zero position and an all-0xFF colour, while vertex 0 keeps the
    // zero colour it had from Resize.
    data.SetChannelsDefault(1, 5, kShaderChannelVertexMask | kShaderChannelColorMask);
    EXPECT_EQ(GetFloat(data, 0, 1, 0), 0.0f);
    const uint8_t* colour = data.GetChannelPointer(kShaderChannelColor) + data.GetChannelStride(kShaderChannelColor);
    EXPECT_EQ(colour[0], 0xFF);
    EXPECT_EQ(colour[3], 0xFF);
    EXPECT_EQ(data.GetChannelPointer(kShaderChannelColor)[0], 0);

    SetFloat(data, 0, 0, 1, 1.0f); // 0x3F800000
    data.GetChannelPointer(kShaderChannelColor)[0] = 0x12;
    data.SwapEndianess();
    const uint8_t* position = data.GetChannelPointer(0);
    // Component 1 occupies bytes 4 to 7. On a little-endian host they were 00 00 80 3F before the
    // swap and read 3F 80 00 00 after it. The colour is made of single bytes, which have no order
    // to swap, so it must come through unchanged.
    EXPECT_EQ(position[4], 0x3F);
    EXPECT_EQ(position[5], 0x80);
    EXPECT_EQ(position[7], 0x00);
    EXPECT_EQ(data.GetChannelPointer(kShaderChannelColor)[0], 0x12);
}

// Asking twice for the same channels returns the same pointer and adds no entry, so formats can be
// compared by address. IDs start at 1 and follow the order of creation.
TEST(VertexFormats, OneFormatPerLayoutAndDefaultedChannels)
{
    MeshVertexFormatManager manager;
    VertexFormat* a = manager.GetDefaultVertexFormat(kPosNormal);
    VertexFormat* b = manager.GetDefaultVertexFormat(kPosNormal);
    VertexFormat* c = manager.GetDefaultVertexFormat(kShaderChannelVertexMask | kShaderChannelTexCoord0Mask);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(manager.GetFormatCount(), 2u);
    EXPECT_EQ(a->GetID(), 1u);
    EXPECT_EQ(c->GetID(), 2u);
    EXPECT_EQ(c->GetAvailableChannels(), kShaderChannelVertexMask | kShaderChannelTexCoord0Mask);

    // Position and uv0 in stream 0: colour and tangent come from two default
    // streams, uv1 reads uv0's data.
    ChannelInfoLayout out;
    c->BuildDeclarationLayout(kShaderChannelVertexMask | kShaderChannelColorMask | kShaderChannelTexCoord0Mask |
                                  kShaderChannelTexCoord1Mask | kShaderChannelTangentMask,
                              nullptr, out);
    EXPECT_EQ(out.channels[kShaderChannelColor].stream, 1);
    EXPECT_EQ(out.channels[kShaderChannelColor].offset, 0);
    EXPECT_EQ(out.channels[kShaderChannelColor].format, kChannelFormatColor);
    EXPECT_EQ(out.channels[kShaderChannelTexCoord1].offset, out.channels[kShaderChannelTexCoord0].offset);
    EXPECT_EQ(out.channels[kShaderChannelTexCoord1].dimension, 2);
    EXPECT_EQ(out.channels[kShaderChannelTangent].stream, 2);
    // Tangent does not start its default stream as colour does; it sits 4 bytes in, so stream and
    // offset must both be right for it to read its own default.
    EXPECT_EQ(out.channels[kShaderChannelTangent].offset, 4);
    EXPECT_EQ(out.channels[kShaderChannelNormal].dimension, 0);

    // An additional-streams format moves behind this one's streams.
    c->BuildDeclarationLayout(kShaderChannelVertexMask | kShaderChannelNormalMask, a, out);
    // The main format uses one stream, so stream 0 of the additional format becomes stream 1, with
    // the normal still at offset 12. Position exists in both formats, and the additional one wins.
    EXPECT_EQ(out.channels[kShaderChannelNormal].stream, 1);
    EXPECT_EQ(out.channels[kShaderChannelNormal].offset, 12);
    EXPECT_EQ(out.channels[kShaderChannelVertex].stream, 1);
}
