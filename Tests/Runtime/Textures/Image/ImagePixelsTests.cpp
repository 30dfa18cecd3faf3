/*
 * Checks reading and writing of single pixels, bilinear samples and rectangles over raw image
 * memory in many formats, including compressed ones. Most tests lay out a few pixels or blocks by
 * hand, call one access function and compare with values worked out from the bit layout. Reads and
 * writes that are refused must log a fixed message and leave the caller's data alone, which is
 * checked with a ConsoleCapture and prefilled outputs. Compressed data is either built with
 * PutDXTColorBlock or compared with a full decode of the same image.
 */
#include "Runtime/Textures/Image/ImageBlitting.h"
#include "Runtime/Textures/Image/ImagePixels.h"
#include "Runtime/Textures/Image/PVRTCDecompressor.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// These texts are counted in the captured console, so a change of wording where they are logged
// has to be repeated here.
const char* const kWriteMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char* const kReadMessage = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, "
                                 "RGBAFloat, RGBAHalf or one of supported compressed formats.";

// Copies the two bytes rather than casting the pointer, so p needs no alignment.
uint16_t Word(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The default tolerance suits values that are converted once; blended samples pass a wider one,
// since rounding adds up over several weights.
void ExpectColor(const ColorRGBAf& c, float r, float g, float b, float a, float tolerance = 1e-6f)
{
    EXPECT_NEAR(c.r, r, tolerance);
    EXPECT_NEAR(c.g, g, tolerance);
    EXPECT_NEAR(c.b, b, tolerance);
    EXPECT_NEAR(c.a, a, tolerance);
}

TEST(ImagePixels, WritesRoundAndPackEachFormat)
{
    uint8_t pixel[16] = {};
    WritePixelFloat(pixel, ColorRGBAf(0.5f, 0.25f, 1.5f, -1.0f), kTexFormatRGBA32);
    // 0.5 * 255 = 127.5 rounds to 128 and 0.25 * 255 = 63.75 to 64, while 1.5 and -1.0 are clamped
    // to 255 and 0.
    EXPECT_EQ(pixel[0], 128);
    EXPECT_EQ(pixel[1], 64);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[3], 0);

    WritePixelFloat(pixel, ColorRGBAf(0.5f, 0.25f, 1.5f, -1.0f), kTexFormatARGB4444);
    // On the 4-bit scale 0.5 * 15 = 7.5 gives 8 and 0.25 * 15 = 3.75 gives 4. With red 8, green 4,
    // blue F and alpha 0, ARGB packs to 0x084F and RGBA to 0x84F0.
    EXPECT_EQ(Word(pixel), 0x084F);
    WritePixelFloat(pixel, ColorRGBAf(0.5f, 0.25f, 1.5f, -1.0f), kTexFormatRGBA4444);
    EXPECT_EQ(Word(pixel), 0x84F0);
    WritePixelFloat(pixel, ColorRGBAf(1, 1, 1, 1), kTexFormatRGB565);
    EXPECT_EQ(Word(pixel), 0xFFFF);
    WritePixelFloat(pixel, ColorRGBAf(1, 0, 0, 1), kTexFormatRGB565);
    EXPECT_EQ(Word(pixel), 0xF800);

    // Byte orders of the 8-bit formats.
    WritePixelFloat(pixel, ColorRGBAf(1, 0.2f, 0.4f, 0.6f), kTexFormatARGB32);
    // The four channels give 255, 51, 102 and 153, all different, so any swapped pair of bytes
    // fails the comparison.
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{153, 255, 51, 102}));
    WritePixelFloat(pixel, ColorRGBAf(1, 0.2f, 0.4f, 0.6f), kTexFormatBGRA32);
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{102, 51, 255, 153}));
    WritePixelFloat(pixel, ColorRGBAf(1, 0.2f, 0.4f, 0.6f), kTexFormatABGR32);
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{153, 102, 51, 255}));

    // Floats and halves are not clamped.
    WritePixelFloat(pixel, ColorRGBAf(2, -3, 4, 5), kTexFormatARGBFloat);
    float f[4];
    std::memcpy(f, pixel, 16);
    EXPECT_EQ(f[0], 5);
    EXPECT_EQ(f[1], 2);
    WritePixelFloat(pixel, ColorRGBAf(2, -3, 4, 5), kTexFormatRGBAHalf);
    EXPECT_EQ(HalfToFloat(Word(pixel)), 2.0f);
    // Each half takes 2 bytes, so offset 6 is the fourth component, alpha.
    EXPECT_EQ(HalfToFloat(Word(pixel + 6)), 5.0f);

    // NaN rounds like a negative value.
    WritePixelFloat(pixel, ColorRGBAf(std::nanf(""), 0, 0, 0), kTexFormatRGBA32);
    EXPECT_EQ(pixel[0], 0);
}

TEST(ImagePixels, UnsupportedFormatsLogAndLeaveThePixel)
{
    ConsoleCapture console;
    uint8_t pixel[4] = {7, 7, 7, 7};
    WritePixelFloat(pixel, ColorRGBAf(1, 1, 1, 1), kTexFormatRG16);
    EXPECT_EQ(console.CountOf(kWriteMessage), 1u);
    EXPECT_EQ(pixel[0], 7);

    ColorRGBAf color(0.5f, 0.5f, 0.5f, 0.5f);
    // ABGR32 can be written, as the test above shows, but not read. The colour passed in has to
    // keep its old value.
    ReadPixelFloat(pixel, kTexFormatABGR32, color);
    EXPECT_EQ(console.CountOf(kReadMessage), 1u);
    EXPECT_EQ(color.r, 0.5f);
    ColorRGBA32 bytes(1, 2, 3, 4);
    ReadPixel32(pixel, kTexFormatAlphaLum16, bytes);
    // The 8-bit reader logs the same message as the float reader, so the shared count rises to 2.
    EXPECT_EQ(console.CountOf(kReadMessage), 2u);
    EXPECT_EQ(bytes, ColorRGBA32(1, 2, 3, 4));
}

TEST(ImagePixels, ReadsEachFormat)
{
    ColorRGBAf c;
    const uint8_t alpha = 51;
    ReadPixelFloat(&alpha, kTexFormatAlpha8, c);
    // Alpha8 reads as white with the stored alpha: 51 / 255 = 0.2.
    ExpectColor(c, 1, 1, 1, 0.2f);
    const uint8_t rgb[3] = {255, 0, 51};
    ReadPixelFloat(rgb, kTexFormatRGB24, c);
    ExpectColor(c, 1, 0, 0.2f, 1);

    ColorRGBA32 b;
    const uint16_t argb4444 = 0x084F;
    ReadPixel32(reinterpret_cast<const uint8_t*>(&argb4444), kTexFormatARGB4444, b);
    // Each 4-bit value is multiplied by 17: alpha 0, red 8 gives 136, green 4 gives 68 and blue 15
    // gives 255.
    EXPECT_EQ(b, ColorRGBA32(136, 68, 255, 0));
    ReadPixelFloat(reinterpret_cast<const uint8_t*>(&argb4444), kTexFormatARGB4444, c);
    ExpectColor(c, 8.0f / 15, 4.0f / 15, 1, 0);
    const uint16_t rgb565 = uint16_t((16 << 11) | (32 << 5) | 1);
    ReadPixel32(reinterpret_cast<const uint8_t*>(&rgb565), kTexFormatRGB565, b);
    // Widening repeats the top bits at the bottom. Red 16 gives 128 + 4 = 132, green 32 gives 128
    // + 2 = 130, and blue 1 gives 8 because its top bits are 0.
    EXPECT_EQ(b, ColorRGBA32(132, 130, 8, 255));
    ReadPixelFloat(reinterpret_cast<const uint8_t*>(&rgb565), kTexFormatRGB565, c);
    // The float read scales the packed value directly by about 1/31 or 1/63. Going through the
    // 8-bit form would give 132 / 255 = 0.518 for red instead of 16 / 31 = 0.516 and miss the
    // tolerance.
    ExpectColor(c, 16 * 0.032258064f, 32 * 0.015873017f, 0.032258064f, 1);

    // Half: missing components read 1; infinities stay; above 1 gives 255.
    const uint16_t rg[2] = {FloatToHalf(0.5f), 0x7C00};
    ReadPixelFloat(reinterpret_cast<const uint8_t*>(rg), kTexFormatRGHalf, c);
    EXPECT_EQ(c.r, 0.5f);
    EXPECT_TRUE(std::isinf(c.g));
    EXPECT_EQ(c.b, 1.0f);
    ReadPixel32(reinterpret_cast<const uint8_t*>(rg), kTexFormatRGHalf, b);
    // The 8-bit read has no room for infinity, so it becomes 255, as do the two components the
    // format lacks.
    EXPECT_EQ(b, ColorRGBA32(128, 255, 255, 255));
    const float rf[1] = {0.25f};
    ReadPixelFloat(reinterpret_cast<const uint8_t*>(rf), kTexFormatRFloat, c);
    ExpectColor(c, 0.25f, 1, 1, 1);
}

TEST(ImagePixels, CoordinatesWrapOrClamp)
{
    struct Case
    {
        int c, size;
        bool clamp;
        int expected;
    };
    // Repeat must give a result from 0 to size - 1 for negative input as well: -5 in 4 is 3. A
    // size of 0 gives 0 in both modes, with no division. The last case is the smallest int, where
    // negating the value would overflow; -2147483648 leaves remainder -2 by 3, which wraps to 1.
    const Case cases[] = {
        {-1, 4, false, 3}, {-1, 4, true, 0}, {-4, 4, false, 0}, {-5, 4, false, 3}, {9, 4, false, 1},
        {9, 4, true, 3},   {2, 4, false, 2}, {5, 0, false, 0},  {5, 0, true, 0},   {-2147483647 - 1, 3, false, 1}};
    for (const Case& k : cases)
        EXPECT_EQ(WrapPixelCoordinate(k.c, k.size, k.clamp), k.expected) << k.c << " in " << k.size;

    // A 4 x 2 RGBA32 image whose red is the column.
    std::vector<ColorRGBA32> pixels(8);
    for (int i = 0; i < 8; ++i)
        pixels[i] = ColorRGBA32(uint8_t((i % 4) * 50), uint8_t(i / 4 * 100), 0, 255);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(pixels.data());
    // Column -1 repeats to column 3, whose red is 3 * 50 = 150; clamped it stays at column 0 with
    // red 0.
    EXPECT_NEAR(GetImagePixel(data, 4, 2, kTexFormatRGBA32, false, -1, 0).r, 150 / 255.0f, 1e-6);
    EXPECT_NEAR(GetImagePixel(data, 4, 2, kTexFormatRGBA32, true, -1, 0).r, 0.0f, 1e-6);

    ImageReference image(4, 2, 16, kTexFormatRGBA32, pixels.data());
    SetImagePixel(image, -1, 0, false, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(pixels[3], ColorRGBA32(255, 255, 255, 255));
    // Clamping moves (-1, 5) to column 0 of the last row, which is index 1 * 4 + 0 = 4.
    SetImagePixel(image, -1, 5, true, ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(pixels[4], ColorRGBA32(0, 0, 0, 0));
}

TEST(ImagePixels, BilinearWeightsItsFourSamples)
{
    std::vector<ColorRGBA32> pixels(8);
    for (int i = 0; i < 8; ++i)
        pixels[i] = ColorRGBA32(uint8_t((i % 4) * 50), uint8_t(i / 4 * 100), 0, 255);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(pixels.data());
    // Coordinate 0 falls exactly on pixel 0, with no half-pixel shift. That is why 0.5 / 4 lies
    // midway between columns 0 and 1 and gives red 25.
    ColorRGBAf c = GetImagePixelBilinear(data, 4, 2, kTexFormatRGBA32, false, 0, 0);
    ExpectColor(c, 0, 0, 0, 1);
    c = GetImagePixelBilinear(data, 4, 2, kTexFormatRGBA32, false, 0.5f / 4, 0);
    ExpectColor(c, 25 / 255.0f, 0, 0, 1);
    // Between the rows, and across the right edge: repeat mixes in column 0.
    c = GetImagePixelBilinear(data, 4, 2, kTexFormatRGBA32, false, 3.5f / 4, 0.25f);
    // Position 3.5 mixes columns 3 and 0, (150 + 0) / 2 = 75, and 0.25 * 2 = 0.5 mixes the two
    // rows, (0 + 100) / 2 = 50.
    ExpectColor(c, 75 / 255.0f, 50 / 255.0f, 0, 1, 1e-5f);
    c = GetImagePixelBilinear(data, 4, 2, kTexFormatRGBA32, true, 3.5f / 4, 0);
    // Clamping uses column 3 for both samples, so red stays at 150.
    ExpectColor(c, 150 / 255.0f, 0, 0, 1, 1e-5f);
    // Far outside and NaN stay defined.
    c = GetImagePixelBilinear(data, 4, 2, kTexFormatRGBA32, false, 1e30f, std::nanf(""));
    // Which pixels such coordinates hit is left open; only a red value within the normal range is
    // required.
    EXPECT_GE(c.r, 0.0f);
    EXPECT_LE(c.r, 1.0f);
}

TEST(ImagePixels, RectangleReadsCheckBoundsAndConvert)
{
    std::vector<uint8_t> data(4 * 4 * 4, 0);
    std::vector<ColorRGBA32> out(16, ColorRGBA32(9, 9, 9, 9));
    {
        ConsoleCapture console;
        EXPECT_FALSE(GetImagePixels32(data.data(), 4, 4, kTexFormatRGBA32, 2, 0, 3, 1, out.data()));
        EXPECT_EQ(console.CountOf("Texture rectangle is out of bounds (2 + 3 > 4)"), 1u);
        EXPECT_FALSE(GetImagePixels32(data.data(), 4, 4, kTexFormatRGBA32, -1, 0, 1, 1, out.data()));
        EXPECT_EQ(console.CountOf("Texture rectangle is out of bounds (-1 < 0)"), 1u);
        // Several apply: the last one is logged.
        EXPECT_FALSE(GetImagePixels32(data.data(), 4, 4, kTexFormatRGBA32, -1, 2, 1, 3, out.data()));
        // The x of -1 and the rows 2 + 3 are both out of range, and the text for the rows wins. It
        // equals the text of the first case, so the count becomes 2.
        EXPECT_EQ(console.CountOf("Texture rectangle is out of bounds (2 + 3 > 4)"), 2u);
        EXPECT_FALSE(GetImagePixels32(data.data(), 4, 4, kTexFormatRGBA32, 0, 0, 0, 1, out.data()));
        EXPECT_EQ(console.CountOf("Width and height must be positive"), 1u);
        // 2147483647 + 1 does not fit an int, so this rectangle must be refused even though a
        // wrapped sum would look small.
        EXPECT_FALSE(GetImagePixels32(data.data(), 4, 4, kTexFormatRGBA32, 2147483647, 0, 1, 1, out.data()));
        EXPECT_FALSE(GetImagePixels32(data.data(), 4, 4, kTexFormatRG16, 0, 0, 1, 1, out.data()));
        EXPECT_EQ(console.CountOf(kReadMessage), 1u);
        // None of the refused calls may have written to the output.
        EXPECT_EQ(out[0], ColorRGBA32(9, 9, 9, 9));
    }

    // RGBAHalf: above 1 gives 255, rows in memory order.
    std::vector<uint16_t> halves(4 * 2 * 4);
    for (int i = 0; i < 8; ++i)
    {
        halves[i * 4 + 0] = FloatToHalf(float(i));
        halves[i * 4 + 1] = FloatToHalf(0.5f);
        halves[i * 4 + 2] = FloatToHalf(-2.0f);
        halves[i * 4 + 3] = FloatToHalf(1.0f);
    }
    const uint8_t* halfData = reinterpret_cast<const uint8_t*>(halves.data());
    // A 2 x 2 rectangle at the origin takes pixels 0, 1, 4 and 5. Their reds beyond 1 all become
    // 255, and the blue of -2 becomes 0.
    ASSERT_TRUE(GetImagePixels32(halfData, 4, 2, kTexFormatRGBAHalf, 0, 0, 2, 2, out.data()));
    EXPECT_EQ(out[0], ColorRGBA32(0, 128, 0, 255));
    EXPECT_EQ(out[1], ColorRGBA32(255, 128, 0, 255));
    EXPECT_EQ(out[2], ColorRGBA32(255, 128, 0, 255));
    std::vector<ColorRGBAf> floats(4);
    ASSERT_TRUE(GetImagePixels(halfData, 4, 2, kTexFormatRGBAHalf, 1, 1, 2, 1, floats.data()));
    // Starting at column 1 of row 1, the rectangle takes pixels 1 * 4 + 1 = 5 and 6. The float
    // form keeps values outside 0 to 1.
    ExpectColor(floats[0], 5, 0.5f, -2, 1);
    ExpectColor(floats[1], 6, 0.5f, -2, 1);

    // RGB565 in the float form, and Alpha8 in the 8-bit form.
    const uint16_t w565[2] = {0xF800, 0x001F};
    ASSERT_TRUE(
        GetImagePixels(reinterpret_cast<const uint8_t*>(w565), 2, 1, kTexFormatRGB565, 0, 0, 2, 1, floats.data()));
    ExpectColor(floats[0], 31 * 0.032258064f, 0, 0, 1);
    ExpectColor(floats[1], 0, 0, 31 * 0.032258064f, 1);
    const uint8_t alphas[2] = {10, 20};
    ASSERT_TRUE(GetImagePixels32(alphas, 2, 1, kTexFormatAlpha8, 1, 0, 1, 1, out.data()));
    EXPECT_EQ(out[0], ColorRGBA32(255, 255, 255, 20));
}

TEST(ImagePixels, CompressedReadsDecodeOrRefuse)
{
    // A PVRTC 4 bpp image of 8 x 8 (2 x 2 blocks): all-zero blocks decode to
    // one defined colour in every read path.
    std::vector<uint8_t> pvrtc(GetPVRTCDataSize(kTexFormatPVRTC_RGBA4, 8, 8), 0);
    std::vector<ColorRGBA32> decoded(64);
    ASSERT_TRUE(
        DecompressPVRTC(kTexFormatPVRTC_RGBA4, 8, 8, pvrtc.data(), 8, reinterpret_cast<uint8_t*>(decoded.data())));
    std::vector<ColorRGBA32> out(4);
    ASSERT_TRUE(GetImagePixels32(pvrtc.data(), 8, 8, kTexFormatPVRTC_RGBA4, 3, 5, 2, 2, out.data()));
    // The rectangle starts at (3, 5), so its first pixel is index 43 of the full decode and its
    // last, at (4, 6), is index 52.
    EXPECT_EQ(out[0], decoded[5 * 8 + 3]);
    EXPECT_EQ(out[3], decoded[6 * 8 + 4]);
    const ColorRGBAf single = GetImagePixel(pvrtc.data(), 8, 8, kTexFormatPVRTC_RGBA4, false, -1, 0);
    // Column -1 repeats to column 7 of row 0, so wrapping happens before the block is looked up.
    EXPECT_NEAR(single.a, decoded[7].a / 255.0f, 1e-6);

    // Formats without a decoder are refused with the read message.
    ConsoleCapture console;
    std::vector<uint8_t> etc(8 * 4, 0);
    EXPECT_FALSE(GetImagePixels32(etc.data(), 8, 4, kTexFormatETC_RGB4, 0, 0, 1, 1, out.data()));
    const ColorRGBAf white = GetImagePixelBilinear(etc.data(), 8, 4, kTexFormatETC_RGB4, false, 0.1f, 0.1f);
    ExpectColor(white, 1, 1, 1, 1);
    // The bilinear call adds one message, not one for each of its four samples, and returns opaque
    // white.
    EXPECT_EQ(console.CountOf(kReadMessage), 2u);
}

// Lays out an 8-byte colour block: two RGB565 end colours, then 2 bits of index per pixel with
// pixel 0 in the lowest bits. The order of c0 and c1 matters, because DXT1 picks its mode from it.
void PutDXTColorBlock(uint8_t* block, uint16_t c0, uint16_t c1, uint32_t indices)
{
    std::memcpy(block, &c0, 2);
    std::memcpy(block + 2, &c1, 2);
    std::memcpy(block + 4, &indices, 4);
}

TEST(ImagePixels, DXTBlocksDecodeForReading)
{
    // DXT1, four-colour and three-colour blocks: pixels 0 to 3 take indices
    // 0 to 3, the rest index 0.
    uint8_t dxt1[16];
    // 0xE4 is 11 10 01 00 in binary, which gives pixels 0 to 3 the indices 0 to 3. The first block
    // has c0 greater than c1 and so four colours; the second has them swapped and so three.
    PutDXTColorBlock(dxt1, 0xF800, 0x001F, 0xE4);
    PutDXTColorBlock(dxt1 + 8, 0x001F, 0xF800, 0xE4);
    std::vector<ColorRGBA32> out(4);
    ASSERT_TRUE(GetImagePixels32(dxt1, 8, 4, kTexFormatDXT1, 0, 0, 4, 1, out.data()));
    EXPECT_EQ(out[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(out[1], ColorRGBA32(0, 0, 255, 255));
    // Index 2 is two parts c0 and one part c1: 2 * 255 / 3 = 170 red and 255 / 3 = 85 blue. Index
    // 3 has the shares reversed.
    EXPECT_EQ(out[2], ColorRGBA32(170, 0, 85, 255));
    EXPECT_EQ(out[3], ColorRGBA32(85, 0, 170, 255));
    ASSERT_TRUE(GetImagePixels32(dxt1, 8, 4, kTexFormatDXT1, 6, 0, 2, 1, out.data()));
    // Columns 6 and 7 are pixels 2 and 3 of the second block. In three-colour mode index 2 is the
    // mean, 255 / 2 = 127, and index 3 is transparent black.
    EXPECT_EQ(out[0], ColorRGBA32(127, 0, 127, 255));
    EXPECT_EQ(out[1], ColorRGBA32(0, 0, 0, 0));

    // A rectangle across four blocks of an 8 x 8 image, each one colour.
    std::vector<uint8_t> quad(4 * 8, 0);
    const uint16_t colors[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (int b = 0; b < 4; ++b)
        PutDXTColorBlock(quad.data() + b * 8, colors[b], 0, 0);
    // The rectangle covers columns and rows 3 and 4, so it takes one corner pixel from each block,
    // and the output shows the block order: left to right, then the next row of blocks.
    ASSERT_TRUE(GetImagePixels32(quad.data(), 8, 8, kTexFormatDXT1, 3, 3, 2, 2, out.data()));
    EXPECT_EQ(out[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(out[1], ColorRGBA32(0, 255, 0, 255));
    EXPECT_EQ(out[2], ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(out[3], ColorRGBA32(255, 255, 255, 255));
    EXPECT_NEAR(GetImagePixel(quad.data(), 8, 8, kTexFormatDXT1, false, -1, -1).r, 1.0f, 1e-6);

    // DXT3 explicit alpha, DXT5 interpolated alpha (colour always four-colour).
    uint8_t dxt3[16] = {0x0F, 0x08};
    PutDXTColorBlock(dxt3 + 8, 0x001F, 0xF800, 0);
    ASSERT_TRUE(GetImagePixels32(dxt3, 4, 4, kTexFormatDXT3, 0, 0, 3, 1, out.data()));
    // Alpha has 4 bits per pixel, low half of each byte first: 0x0F gives 15 and 0, and 0x08 gives
    // 8, which widens to 8 * 17 = 136.
    EXPECT_EQ(out[0], ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(out[1], ColorRGBA32(0, 0, 255, 0));
    EXPECT_EQ(out[2], ColorRGBA32(0, 0, 255, 136));
    uint8_t dxt5[16] = {255, 0, uint8_t(0 | (1 << 3) | (2 << 6)), 0};
    PutDXTColorBlock(dxt5 + 8, 0x001F, 0xF800, 0);
    ASSERT_TRUE(GetImagePixels32(dxt5, 4, 4, kTexFormatDXT5, 0, 0, 3, 1, out.data()));
    // Alpha codes have 3 bits each, here 0, 1 and 2. The first end value, 255, is greater than the
    // second, so codes 2 to 7 are blends: code 2 is (6 * 255 + 0) / 7 = 218.6, cut to 218.
    EXPECT_EQ(out[0].a, 255);
    EXPECT_EQ(out[1].a, 0);
    EXPECT_EQ(out[2].a, 218);
    uint8_t dxt5Six[16] = {0, 255, uint8_t(6 | (7 << 3)), 0};
    PutDXTColorBlock(dxt5Six + 8, 0x001F, 0xF800, 0);
    ASSERT_TRUE(GetImagePixels32(dxt5Six, 4, 4, kTexFormatDXT5, 0, 0, 2, 1, out.data()));
    // With the first end value not above the second, codes 6 and 7 are the constants 0 and 255
    // instead of blends.
    EXPECT_EQ(out[0].a, 0);
    EXPECT_EQ(out[1].a, 255);
}
} // namespace
