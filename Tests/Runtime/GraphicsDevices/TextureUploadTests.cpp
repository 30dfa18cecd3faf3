/*
 * Uploads textures in many formats and judges the result by what the GPU samples from them. The
 * test data starts as one RGBA colour converted to the format under test, goes through
 * UploadTexture2D, and is drawn by the device's blitter into a target of the same size that is
 * then read back. Where a format cannot be sampled or the data falls short, the tests look at the
 * returned byte count and the captured log instead. Tests that depend on a missing or present
 * capability skip themselves on other devices.
 */
#include "Runtime/GraphicsDevices/OpenGLES/CapsGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GLESBlitter.h"
#include "Runtime/GraphicsDevices/OpenGLES/TexturesGLES.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// These two are defined in TextureUploadSupport.cpp and have no shared header, so a change to the
// parameters has to be made in both places or the link fails.
std::vector<uint8_t> FillInTextureFormat(int width, int height, int format, const uint8_t rgba[4]);
size_t TextureImageSize(int width, int height, int format, bool withMips);

namespace
{
// Passed as plain ints to both the device and the image helpers, so each number must equal the
// engine's own value for that format.
enum : int
{
    kAlpha8 = 1,
    kARGB4444 = 2,
    kRGB24 = 3,
    kRGBA32 = 4,
    kARGB32 = 5,
    kARGBFloat = 6,
    kRGB565 = 7,
    kBGR24 = 8,
    kRGBA4444 = 13,
    kBGRA32 = 14,
    kRHalf = 15,
    kRGHalf = 16,
    kRGBAHalf = 17,
    kRFloat = 18,
    kRGFloat = 19,
    kRGBAFloat = 20,
    kPVRTC_RGB4 = 32,
    kETC_RGB4 = 34,
    kATC_RGB4 = 35,
};

std::vector<uint8_t> Fill(int width, int height, int format, const uint8_t rgba[4])
{
    return FillInTextureFormat(width, height, format, rgba);
}

class TextureUploadTest : public GLESDeviceTest
{
protected:
    // Draws the texture over a target of the same size and returns the pixels. The target is
    // cleared to zero first, so a draw that does nothing reads back as zeros and not as leftover
    // contents. The texture is set up without mipmaps because some callers upload a single level.
    std::vector<uint8_t> DrawTexture(int textureID, int width, int height)
    {
        RenderSurfaceBase* target = MakeColor(width, height);
        SetTarget(target);
        ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        device->SetTextureParams(textureID, 2, 0, 1, 1, 0.0f, false, 0);
        GLESBlitter& blitter = device->GetFrameBuffer().GetBlitter();
        EXPECT_TRUE(blitter.Create(*device, 1));
        blitter.BlitFull(*device, textureID);
        return Read(width, height);
    }
};

TEST_F(TextureUploadTest, EachUncompressedFormatReadsBack)
{
    const uint8_t colour[4] = {255, 128, 0, 192};
    struct Case
    {
        int format;
        int expected[4]; // -1: not checked
    };
    // The narrow formats lose low bits. With four bits 128 becomes 8 and reads back as 8 * 17 =
    // 136, and 192 becomes 12 and reads 204. In RGB565 green keeps six bits: 128 becomes 32, and
    // 32 * 255 / 63 is about 130. Formats with no alpha read as 255, and channels a format does
    // not store are mostly left unchecked.
    const Case cases[] = {
        {kAlpha8, {-1, -1, -1, 192}},     {kARGB4444, {255, 136, 0, 204}}, {kRGB24, {255, 128, 0, 255}},
        {kRGBA32, {255, 128, 0, 192}},    {kARGB32, {255, 128, 0, 192}},   {kARGBFloat, {255, 128, 0, 192}},
        {kRGB565, {255, 130, 0, 255}},    {kBGR24, {255, 128, 0, 255}},    {kRGBA4444, {255, 136, 0, 204}},
        {kBGRA32, {255, 128, 0, 192}},    {kRHalf, {255, -1, -1, -1}},     {kRGHalf, {255, 128, -1, -1}},
        {kRGBAHalf, {255, 128, 0, 192}},  {kRFloat, {255, -1, -1, -1}},    {kRGFloat, {255, 128, -1, -1}},
        {kRGBAFloat, {255, 128, 0, 192}},
    };
    for (const Case& c : cases)
    {
        const int textureID = device->CreateTextureID();
        const std::vector<uint8_t> data = Fill(8, 8, c.format, colour);
        const int uploaded =
            device->UploadTexture2D(textureID, 2, data.data(), int(data.size()), 8, 8, c.format, 1, 3, 0, 0);
        EXPECT_GT(uploaded, 0) << c.format;
        const std::vector<uint8_t> bytes = DrawTexture(textureID, 8, 8);
        const uint8_t* p = Pixel(bytes, 8, 3, 3);
        const int got[4] = {p[0], p[1], p[2], p[3]};
        for (int channel = 0; channel < 4; ++channel)
        {
            if (c.expected[channel] >= 0)
            {
                // The tolerance of 2 absorbs rounding in the conversions on the way in and out.
                EXPECT_NEAR(got[channel], c.expected[channel], 2)
                    << "format " << c.format << " channel " << channel << " got " << got[0] << "," << got[1] << ","
                    << got[2] << "," << got[3];
            }
        }
        device->DeleteTexture(textureID);
    }
}

TEST_F(TextureUploadTest, SecondUploadKeepsTheNameAndShortDataIsRefused)
{
    const uint8_t colour[4] = {10, 20, 30, 255};
    const int textureID = device->CreateTextureID();
    std::vector<uint8_t> data = Fill(8, 8, kRGBA32, colour);
    device->UploadTexture2D(textureID, 2, data.data(), int(data.size()), 8, 8, kRGBA32, 1, 3, 0, 0);
    const intptr_t name = device->GetNativeTexturePointer(textureID);
    EXPECT_NE(name, 0);
    const uint8_t second[4] = {200, 100, 50, 255};
    data = Fill(8, 8, kRGBA32, second);
    // The same ID again must refill the existing GL texture: a new name would break anyone who
    // holds the native pointer from before.
    device->UploadTexture2D(textureID, 2, data.data(), int(data.size()), 8, 8, kRGBA32, 1, 1, 0, 0);
    EXPECT_EQ(device->GetNativeTexturePointer(textureID), name);
    const std::vector<uint8_t> bytes = DrawTexture(textureID, 8, 8);
    EXPECT_EQ(Pixel(bytes, 8, 1, 1)[0], 200);

    // Levels past the data are refused with an error.
    ConsoleCapture console;
    const int other = device->CreateTextureID();
    // Four levels of 8 x 8 RGBA32 need 256 + 64 + 16 + 4 = 340 bytes but 256 are given. The first
    // level is uploaded and counted, and the rest are refused.
    const int uploaded = device->UploadTexture2D(other, 2, data.data(), 256, 8, 8, kRGBA32, 4, 3, 0, 0);
    EXPECT_EQ(uploaded, 256);
    EXPECT_EQ(console.CountOf("Texture upload data is smaller than its faces and mip levels"), 1u);
    device->DeleteTexture(textureID);
    device->DeleteTexture(other);
}

TEST_F(TextureUploadTest, PVRTCIsDecompressedWithItsWarning)
{
    if (GetGraphicsCaps().supportsTextureFormat[kPVRTC_RGB4])
        GTEST_SKIP() << "device samples PVRTC";
    // A flat 16 x 16 4-bit image with mips: every block the same.
    const size_t bytes = TextureImageSize(16, 16, kPVRTC_RGB4, true);
    std::vector<uint8_t> data(bytes, 0);
    for (size_t i = 0; i + 8 <= bytes; i += 8)
    {
        // Colour words: both colours opaque white-ish, modulation 0.
        data[i + 4] = 0xFE;
        data[i + 5] = 0xFF;
        data[i + 6] = 0xFF;
        data[i + 7] = 0xFF;
    }
    ConsoleCapture console;
    const int textureID = device->CreateTextureID();
    // 16, 8, 4, 2 and 1: the full chain, matching the size computed with mips above.
    const int mips = 5;
    const int uploaded =
        device->UploadTexture2D(textureID, 2, data.data(), int(data.size()), 16, 16, kPVRTC_RGB4, mips, 3, 0, 0);
    // A single upload accounts for a count of two here, just as two uploads account for four in
    // the ATC test.
    EXPECT_EQ(console.CountOf("WARNING: PVRTC texture format is not supported, decompressing texture"), 2u);
    // The returned size is that of the decompressed RGBA32 chain, 1364 bytes, and not of the
    // compressed input.
    EXPECT_EQ(size_t(uploaded), TextureImageSize(16, 16, kRGBA32, true));
    device->DeleteTexture(textureID);
}

TEST_F(TextureUploadTest, UndecodableCompressedFormatsUploadOneFlatColour)
{
    if (GetGraphicsCaps().supportsTextureFormat[kATC_RGB4])
        GTEST_SKIP() << "device samples ATC";
    std::vector<uint8_t> data(TextureImageSize(8, 8, kATC_RGB4, false), 0x5A);
    ConsoleCapture console;
    const int textureID = device->CreateTextureID();
    device->UploadTexture2D(textureID, 2, data.data(), int(data.size()), 8, 8, kATC_RGB4, 1, 3, 0, 0);
    // The second upload repeats the format warning but must not repeat the message about the
    // missing decoder, which is counted per log entry below.
    device->UploadTexture2D(textureID, 2, data.data(), int(data.size()), 8, 8, kATC_RGB4, 1, 1, 0, 0);
    EXPECT_EQ(console.CountOf("WARNING: ATC texture format is not supported, decompressing texture"), 4u);
    size_t flatLogs = 0;
    for (const auto& entry : console.Entries())
        flatLogs += entry.text.find("cannot be decompressed") != std::string::npos ? 1 : 0;
    EXPECT_EQ(flatLogs, 1u);
    const std::vector<uint8_t> bytes = DrawTexture(textureID, 8, 8);
    EXPECT_TRUE(AllPixels(bytes, 255, 0, 255, 255));
    device->DeleteTexture(textureID);
}

TEST_F(TextureUploadTest, ETC1OnImmutableStorageUploadsOneLevel)
{
    if (!GetGlesCaps().hasTextureStorage || !GetGraphicsCaps().supportsTextureFormat[kETC_RGB4])
        GTEST_SKIP() << "no immutable storage or ETC1 on this device";
    std::vector<uint8_t> data(TextureImageSize(4, 4, kETC_RGB4, true), 0);
    const int textureID = device->CreateTextureID();
    const int uploaded =
        device->UploadTexture2D(textureID, 2, data.data(), int(data.size()), 4, 4, kETC_RGB4, 3, 3, 0, 0);
    // Each of the three levels takes one 8-byte block, and the data holds them all, so a result of
    // 8 means that just the first level went up and not that data ran out.
    EXPECT_EQ(uploaded, 8);
    device->DeleteTexture(textureID);
}
} // namespace
