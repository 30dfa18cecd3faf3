/*
 * Checks single-pixel format conversion, half and float conversion, copying, scaling, clearing,
 * flipping and placing of images against values worked out by hand. The conversion tests go
 * through Convert, which wraps the source bytes in an ImageReference, blits them into a 1 x 1
 * Image and hands back just the bytes of that pixel. The other tests build small images, run one
 * operation and read bytes or whole rows back. Blits that are refused are checked through a
 * ConsoleCapture, whose counts add up over the length of a test.
 */
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageBlitting.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Copies the values in host byte order and leaves 16 zero bytes after them, so a blit that loads
// more than one pixel at a time still reads inside the buffer.
template <typename T> std::vector<uint8_t> Bytes(std::initializer_list<T> values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T) + 16, 0);
    std::memcpy(bytes.data(), values.begin(), values.size() * sizeof(T));
    return bytes;
}

std::vector<uint8_t> Convert(TextureFormat from, std::vector<uint8_t> src, TextureFormat to)
{
    ImageReference source(1, 1, GetBytesFromTextureFormat(from), from, src.data());
    Image destination(1, 1, to);
    // The 0xCD fill makes a byte that the blit fails to write show up in the comparison, rather
    // than pass as a zero.
    std::memset(destination.GetImageData(), 0xCD, GetBytesFromTextureFormat(to));
    BlitImage(destination, source, kImageBlitCopy);
    return std::vector<uint8_t>(destination.GetImageData(), destination.GetImageData() + GetBytesFromTextureFormat(to));
}

TEST(ImageBlittingTests, IntegerConversions)
{
    struct Case
    {
        TextureFormat from;
        std::vector<uint8_t> src;
        TextureFormat to;
        std::vector<uint8_t> expected;
    };
    // Packed 16-bit pixels are listed low byte first. {0x00, 0x8F} is 0x8F00 in ARGB4444: alpha 8
    // widens to 8 * 17 = 136 and red 15 to 255. {0x1F, 0x00} is full blue in RGB565 and becomes
    // 0xF00F, because a source without alpha gets full alpha; the way back from 0x000F simply
    // drops the alpha of 0.
    const Case cases[] = {
        {kTexFormatRGB565, {0x00, 0xF8}, kTexFormatRGB24, {255, 0, 0}},
        {kTexFormatRGB24, {255, 255, 255}, kTexFormatRGB565, {0xFF, 0xFF}},
        {kTexFormatARGB4444, {0x00, 0x8F}, kTexFormatRGBA32, {255, 0, 0, 136}},
        {kTexFormatAlpha8, {200}, kTexFormatRGBA32, {0, 0, 0, 200}},
        {kTexFormatRGB24, {1, 2, 3}, kTexFormatRGBA32, {1, 2, 3, 255}},
        {kTexFormatRGBA32, {1, 2, 3, 4}, kTexFormatARGB32, {4, 1, 2, 3}},
        {kTexFormatBGRA32, {1, 2, 3, 4}, kTexFormatAlpha8, {4}},
        {kTexFormatRGB565, {0x1F, 0x00}, kTexFormatARGB4444, {0x0F, 0xF0}},
        {kTexFormatARGB4444, {0x0F, 0x00}, kTexFormatRGB565, {0x1F, 0x00}},
        {kTexFormatRGBA32, {10, 20, 30, 40}, kTexFormatABGR32, {40, 30, 20, 10}},
    };
    for (const Case& c : cases)
    {
        // The extra 16 bytes are only room for wide reads. The comparison covers the destination
        // pixel alone, so they never enter the result.
        std::vector<uint8_t> padded = c.src;
        padded.resize(c.src.size() + 16);
        EXPECT_EQ(Convert(c.from, padded, c.to), c.expected) << c.from << " -> " << c.to;
    }
}

TEST(ImageBlittingTests, FloatConversions)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One pixel covers the clamping rules: 2.0 stops at 255, -1.0 at 0, 0.5 * 255 = 127.5 rounds
    // up to 128, and NaN ends as 0.
    EXPECT_EQ(Convert(kTexFormatRGBAFloat, Bytes<float>({2.0f, -1.0f, 0.5f, nan}), kTexFormatRGBA32),
              (std::vector<uint8_t>{255, 0, 128, 0}));
    // A float source without alpha reads as opaque.
    EXPECT_EQ(Convert(kTexFormatRFloat, Bytes<float>({0.0f}), kTexFormatRGBA32),
              (std::vector<uint8_t>{0, 255, 255, 255}));
    const std::vector<uint8_t> asFloat =
        Convert(kTexFormatRGBA32, Bytes<uint8_t>({255, 0, 51, 255}), kTexFormatRGBAFloat);
    float values[4];
    std::memcpy(values, asFloat.data(), 16);
    // The ends of the byte range must map to exactly 1 and 0, so they are compared without
    // tolerance; 51 / 255 = 0.2 has no exact float and gets one.
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 0.0f);
    EXPECT_FLOAT_EQ(values[2], 0.2f);
    const std::vector<uint8_t> half =
        Convert(kTexFormatRGBAFloat, Bytes<float>({1.0f, 0.0f, 0.5f, 1.0f}), kTexFormatRGBAHalf);
    uint16_t h[4];
    std::memcpy(h, half.data(), 8);
    // In a half, 0x3C00 is 1.0 and one exponent step lower, 0x3800, is 0.5.
    EXPECT_EQ(h[0], 0x3C00);
    EXPECT_EQ(h[2], 0x3800);
    // Components are matched by name: ARGBFloat keeps alpha first.
    const std::vector<uint8_t> argb =
        Convert(kTexFormatRGBAFloat, Bytes<float>({1.0f, 2.0f, 3.0f, 4.0f}), kTexFormatARGBFloat);
    float a[4];
    std::memcpy(a, argb.data(), 16);
    EXPECT_EQ(a[0], 4.0f);
    EXPECT_EQ(a[1], 1.0f);
}

TEST(ImageBlittingTests, HalfConversions)
{
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
    // The lowest mantissa bit alone is the smallest subnormal half, 2^-24.
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0f, -24));
    EXPECT_TRUE(std::isinf(HalfToFloat(0xFC00)));
    // 65504 is the largest finite half. 65520 lies midway between it and 65536, the next step, and
    // that tie goes to infinity.
    EXPECT_EQ(FloatToHalf(65520.0f), 0x7C00);
    EXPECT_EQ(FloatToHalf(65504.0f), 0x7BFF);
    // Negative zero loses its sign here and gives 0 rather than 0x8000, while -2.0 below keeps its
    // sign bit.
    EXPECT_EQ(FloatToHalf(-0.0f), 0);
    EXPECT_EQ(FloatToHalf(1.0f), 0x3C00);
    EXPECT_EQ(FloatToHalf(-2.0f), 0xC000);
    EXPECT_EQ(FloatToHalf(std::ldexp(1.0f, -24)), 0x0001);
    // 2^-27 is an eighth of the smallest subnormal, so it rounds down to zero.
    EXPECT_EQ(FloatToHalf(std::ldexp(1.0f, -27)), 0);
    EXPECT_EQ(FloatToHalf(std::numeric_limits<float>::infinity()), 0x7C00);
    EXPECT_EQ(FloatToHalf(1e10f), 0x7C00);
    // The mask keeps the exponent and the top mantissa bit, so the check accepts a NaN of either
    // sign and with any lower payload bits.
    EXPECT_EQ(FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x7E00, 0x7E00);
    // Every half survives a round trip.
    for (uint32_t v = 0; v < 0x7C00; ++v)
        ASSERT_EQ(FloatToHalf(HalfToFloat(uint16_t(v))), v);
}

TEST(ImageBlittingTests, CopyTakesTheCommonRegion)
{
    // All 64 bytes differ, so a pixel taken from the wrong row or column cannot match by chance.
    Image src(4, 4, kTexFormatRGBA32);
    for (int i = 0; i < 64; ++i)
        src.GetImageData()[i] = uint8_t(i);
    Image dst(2, 3, kTexFormatRGBA32);
    // With sizes 4 x 4 and 2 x 3 a copy does not scale: it takes the first 2 pixels of the first 3
    // rows. The rows differ in length, so they are compared one by one, 2 * 4 = 8 bytes each.
    BlitImage(dst, src, kImageBlitCopy);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(std::memcmp(dst.GetRowPtr(row), src.GetRowPtr(row), 8), 0);
}

TEST(ImageBlittingTests, ScalingSamplesWhereExpected)
{
    // Bilinear 2 -> 3 samples 0, 0.5 and 1.0.
    uint8_t two[2 + 16] = {0, 200};
    // The row size of 2 bytes covers the pixels only; the 16 bytes behind them are spare room for
    // reads.
    ImageReference src(2, 1, 2, kTexFormatAlpha8, two);
    Image up(3, 1, kTexFormatAlpha8);
    BlitImage(up, src, kImageBlitBilinear);
    EXPECT_EQ(up.GetImageData()[0], 0);
    EXPECT_EQ(up.GetImageData()[1], 100);
    EXPECT_EQ(up.GetImageData()[2], 200);

    // Bilinear 4 -> 2 samples 0.5 and 2.5; nearest 4 -> 2 takes 1 and 3.
    uint8_t four[4 + 16] = {0, 100, 200, 240};
    ImageReference src4(4, 1, 4, kTexFormatAlpha8, four);
    Image down(2, 1, kTexFormatAlpha8);
    BlitImage(down, src4, kImageBlitBilinear);
    // Each result is the mean of two neighbours: (0 + 100) / 2 = 50 and (200 + 240) / 2 = 220.
    EXPECT_EQ(down.GetImageData()[0], 50);
    EXPECT_EQ(down.GetImageData()[1], 220);
    BlitImage(down, src4, kImageBlitPoint);
    EXPECT_EQ(down.GetImageData()[0], 100);
    EXPECT_EQ(down.GetImageData()[1], 240);

    // A scaled conversion between layouts goes through the working layout.
    Image rgb(2, 1, kTexFormatRGB24);
    const uint8_t px[6] = {0, 0, 0, 200, 100, 50};
    std::memcpy(rgb.GetImageData(), px, 6);
    Image wide(3, 1, kTexFormatRGBA32);
    BlitImage(wide, rgb, kImageBlitBilinear);
    // Byte 4 is the red of the middle pixel, halfway between 0 and 200. Byte 7 is its alpha, which
    // RGB24 lacks and which therefore reads as 255.
    EXPECT_EQ(wide.GetImageData()[4], 100);
    EXPECT_EQ(wide.GetImageData()[7], 255);

    // 565 interpolates with 32 levels per channel.
    uint16_t pair[2 + 8] = {0x0000, 0xF800};
    ImageReference src565(2, 1, 4, kTexFormatRGB565, pair);
    Image mid(3, 1, kTexFormatRGB565);
    BlitImage(mid, src565, kImageBlitBilinear);
    uint16_t middle;
    std::memcpy(&middle, mid.GetImageData() + 2, 2);
    // Halfway between red 0 and red 31 is 31 * 16 / 32 = 15.5, and the fraction is dropped, giving
    // 15.
    EXPECT_EQ(middle, 15 << 11);
}

TEST(ImageBlittingTests, FloatScaling)
{
    Image src(2, 1, kTexFormatRGBAFloat);
    const float values[8] = {0, 0, 0, 0, 1, 2, 4, 8};
    std::memcpy(src.GetImageData(), values, sizeof(values));
    Image dst(3, 1, kTexFormatRGBAFloat);
    BlitImage(dst, src, kImageBlitBilinear);
    float out[12];
    std::memcpy(out, dst.GetImageData(), sizeof(out));
    // Floats 4 to 7 are the middle pixel: red is midway between 0 and 1, alpha midway between 0
    // and 8. Float 11 is the alpha of the last pixel, which lands exactly on the second source
    // pixel.
    EXPECT_EQ(out[4], 0.5f);
    EXPECT_EQ(out[7], 4.0f);
    EXPECT_EQ(out[11], 8.0f);

    ConsoleCapture console;
    Image halfSrc(2, 2, kTexFormatRGBAHalf), halfDst(4, 4, kTexFormatRGBAHalf);
    // The fill shows that a refused blit leaves the destination as it was; a 4 x 4 half image
    // takes 8 bytes per pixel.
    std::memset(halfDst.GetImageData(), 0xAB, 4 * 4 * 8);
    BlitImage(halfDst, halfSrc, kImageBlitBilinear);
    EXPECT_EQ(console.CountOf("Bilinear floating-point blitter is only supported for RGBA float formats"), 1u);
    EXPECT_EQ(halfDst.GetImageData()[0], 0xAB);
    Image argb(4, 4, kTexFormatARGBFloat);
    // Both sides are full float formats here, but their component order differs, so the other
    // message is expected.
    BlitImage(argb, src, kImageBlitBilinear);
    EXPECT_EQ(console.CountOf("Bilinear floating-point blitter is not supported for different pixel formats"), 1u);
    Image bytes(1, 1, kTexFormatRGBA32);
    // A half source with a byte destination gets the first message again, which raises its count
    // to 2.
    BlitImage(bytes, halfSrc, kImageBlitBilinear);
    EXPECT_EQ(console.CountOf("Bilinear floating-point blitter is only supported for RGBA float formats"), 2u);
}

TEST(ImageBlittingTests, ClearFlipAndPlace)
{
    Image rgb565(2, 2, kTexFormatRGB565);
    rgb565.ClearImage(ColorRGBA32(255, 128, 0, 255), kClearColor);
    uint16_t value;
    std::memcpy(&value, rgb565.GetImageData(), 2);
    // Red 255 becomes 31, green 128 becomes 32 and blue 0 stays 0: (31 << 11) | (32 << 5) =
    // 0xFC00.
    EXPECT_EQ(value, 0xFC00);
    // RGB565 has no alpha, so an alpha-only clear must change nothing. The read at byte 6 is the
    // fourth pixel, which also shows that the first clear reached the end of the image.
    rgb565.ClearImage(ColorRGBA32(0, 0, 0, 0), kClearAlpha);
    std::memcpy(&value, rgb565.GetImageData() + 6, 2);
    EXPECT_EQ(value, 0xFC00);

    Image alpha(1, 1, kTexFormatAlpha8);
    alpha.ClearImage(ColorRGBA32(255, 255, 255, 7), kClearColorAlpha);
    EXPECT_EQ(alpha.GetImageData()[0], 7);

    ConsoleCapture console;
    Image floats(1, 1, kTexFormatRGBAFloat);
    floats.ClearImage(ColorRGBA32(1, 1, 1, 1));
    EXPECT_EQ(console.CountOf("Clearing float images not supported in player"), 1u);

    Image rows(1, 3, kTexFormatAlpha8);
    rows.GetImageData()[0] = 1;
    rows.GetImageData()[1] = 2;
    rows.GetImageData()[2] = 3;
    // With an odd number of rows the outer two swap and the middle one stays.
    rows.FlipImageY();
    EXPECT_EQ(rows.GetImageData()[0], 3);
    EXPECT_EQ(rows.GetImageData()[1], 2);
    EXPECT_EQ(rows.GetImageData()[2], 1);

    Image canvas(4, 4, kTexFormatAlpha8);
    canvas.ClearImage(ColorRGBA32(0, 0, 0, 0));
    Image stamp(2, 2, kTexFormatRGBA32);
    stamp.ClearImage(ColorRGBA32(0, 0, 0, 9));
    // The 2 x 2 stamp would cover columns 3 and 4 and rows -1 and 0, so only column 3 of row 0
    // lies on the canvas. The stamp's colour is 0 and its alpha 9, so a 9 there can only come from
    // the alpha.
    canvas.BlitImageAt(3, -1, stamp);
    EXPECT_EQ(canvas.GetRowPtr(0)[3], 9);
    EXPECT_EQ(canvas.GetRowPtr(1)[3], 0);
    EXPECT_EQ(canvas.GetRowPtr(0)[2], 0);
}

TEST(ImageBlittingTests, FilteredResize)
{
    Image src(4, 4, kTexFormatRGBA32);
    src.ClearImage(ColorRGBA32(100, 150, 200, 255));
    Image dst(2, 2, kTexFormatRGB24);
    // A source of one colour must keep that colour under a filter whose weights add up to one, so
    // the result does not depend on the filter's shape.
    BlitImage(dst, src, false, kImageBlitFiltered);
    EXPECT_EQ(dst.GetImageData()[0], 100);
    EXPECT_EQ(dst.GetImageData()[2], 200);
}
} // namespace
