/*
 * Checks how a Texture2D reads, writes, encodes and uploads its pixels, with a null device in
 * place of a real one. The fixture installs that device and the object model, and the tests get
 * their textures from Make. Pixels go in through SetPixel, SetPixels32 or ReadPixels and come out
 * through At or an encoder, while the device lists the calls that got through to it. Refusals are
 * judged by console text, by return values and by that list not growing. Graphics caps and the
 * current device are global, so they are set before a texture is made and put back afterwards.
 */
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The rectangle as the device got it, after ReadPixels has cut it to the source and the
// destination.
struct Readback
{
    int x, y, width, height, destX, destY;
};

// Records read-backs and uploads; read-backs write a row-numbered pattern
// into the rectangle they were given.
class PixelsDevice : public GfxDeviceNull
{
public:
    // Lets a test change the renderer that ReadPixels looks at when it decides on Alpha8.
    void SetRenderer(int renderer) { m_Renderer = renderer; }
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override
    {
        readbacks.push_back({x, y, width, height, destX, destY});
        const int bpp = GetBytesFromTextureFormat(image.GetFormat());
        // Row n of the read gets the value n + 1 in every byte, so a test can tell from one pixel
        // which source row it holds and whether a flip happened.
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width * bpp; ++column)
                image.GetRowPtr(destY + row)[destX * bpp + column] = uint8_t(row + 1);
        return true;
    }
    int UploadTexture2D(int, int, const uint8_t*, int, int width, int, int, int mips, uint32_t, int, int) override
    {
        uploads.push_back({width, mips});
        return 0;
    }
    std::vector<Readback> readbacks;
    std::vector<std::pair<int, int>> uploads;
};

class Texture2DPixelsTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caps are a global that outlives the test, hence the copy restored in TearDown.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotTextureSupport = 2;
        GetGraphicsCaps().maxTextureSize = 16384;
        m_Device.SetRenderer(11);
        SetGfxDevice(&m_Device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>()});
    }
    void TearDown() override
    {
        // Objects go while the device is still set, because destroying a texture may call into it.
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }
    // A width of 0 skips InitTexture and gives a texture without a pixel store. The check is
    // non-fatal because a function that returns a value can't use the fatal ones.
    Texture2D* Make(int width, int height, TextureFormat format, int flags = 0, int images = 1)
    {
        Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
        texture->SetName("probe");
        if (width > 0)
        {
            EXPECT_TRUE(texture->InitTexture(width, height, format, flags, images));
        }
        return texture;
    }
    static ColorRGBA32 At(Texture2D& texture, int x, int y, int mip = 0)
    {
        // Starts at zero so that a refused read still returns a defined colour next to the
        // recorded failure.
        ColorRGBA32 c(0, 0, 0, 0);
        EXPECT_TRUE(texture.GetPixels32(x, y, 1, 1, mip, &c));
        return c;
    }

    GraphicsCaps m_SavedCaps;
    PixelsDevice m_Device;
};

TEST_F(Texture2DPixelsTests, SetPixelWrapsByTheWrapModeAndChecksTheImage)
{
    Texture2D* texture = Make(4, 2, kTexFormatRGBA32);
    std::vector<ColorRGBA32> zero(8, ColorRGBA32(0, 0, 0, 0));
    texture->SetPixels32(0, zero.data(), 8);
    {
        // The texture has one image, so index 1 is refused and the pixel stays zero.
        ConsoleCapture console;
        texture->SetPixel(1, 0, 0, ColorRGBAf(1, 1, 1, 1));
        EXPECT_EQ(console.CountOf("SetPixel called on an undefined image (valid values are 0 - 0"), 1u);
        EXPECT_EQ(At(*texture, 0, 0), ColorRGBA32(0, 0, 0, 0));
    }
    // Under the default wrap mode x repeats: -1 on a width of 4 lands in column 3. With wrap mode
    // 1, set below, the same x is held at column 0.
    texture->SetPixel(0, -1, 0, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(At(*texture, 3, 0), ColorRGBA32(255, 0, 0, 255));
    texture->SetWrapMode(1);
    texture->SetPixel(0, -1, 0, ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(At(*texture, 0, 0), ColorRGBA32(0, 255, 0, 255));
    // Nothing reaches the device before Apply.
    EXPECT_TRUE(m_Device.uploads.empty());
    texture->Apply(false, false);
    EXPECT_EQ(m_Device.uploads.size(), 1u);

    // A compressed store has no image reference to write.
    Texture2D* compressed = Make(8, 8, kTexFormatDXT5);
    ConsoleCapture console;
    compressed->SetPixel(0, 0, 0, ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(console.CountOf("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float "
                              "formats"),
              1u);
}

// The message is remembered by texture name, so two reads and one write on 'probe' give one line,
// and renaming the same object gives another.
TEST_F(Texture2DPixelsTests, WithoutAStoreReadsGiveWhiteAndLogOncePerName)
{
    RunInChildProcess(
        [this]
        {
            RunStartupInitPass();
            Texture2D* texture = Make(0, 0, 0);
            ConsoleCapture console;
            const ColorRGBAf c = texture->GetPixelBilinear(0, 0.5f, 0.5f);
            EXPECT_EQ(c.r, 1.0f);
            EXPECT_EQ(c.a, 1.0f);
            texture->GetPixelBilinear(0, 0.1f, 0.1f);
            texture->SetPixel(0, 0, 0, ColorRGBAf(0, 0, 0, 0));
            EXPECT_EQ(console.CountOf("Texture 'probe' has no data"), 1u);
            texture->SetName("other");
            texture->GetPixelBilinear(0, 0.1f, 0.1f);
            EXPECT_EQ(console.CountOf("Texture 'other' has no data"), 1u);
            texture->SetIsReadable(false);
            ColorRGBA32 out;
            // Being unreadable is reported ahead of having no data, so the message changes
            // although the texture still has no store.
            EXPECT_FALSE(texture->GetPixels32(0, 0, 1, 1, 0, &out));
            EXPECT_EQ(console.CountOf("Texture 'other' is not readable, the texture memory can not be accessed from "
                                      "scripts. You can make the texture readable in the Texture Import Settings."),
                      1u);
        });
}

TEST_F(Texture2DPixelsTests, BilinearSamplesLevelZeroOfTheImage)
{
    Texture2D* texture = Make(2, 2, kTexFormatRGBA32, 0, 2);
    ImageReference second;
    ASSERT_TRUE(texture->GetImageReference(second, 1, 0));
    second.ClearImage(ColorRGBA32(0, 0, 0, 0));
    second.GetRowPtr(0)[4] = 255; // red of pixel (1, 0)
    // u x width = 0.25 x 2 = 0.5, half way between column 0 with red 0 and column 1 with red 255,
    // hence 0.5. The coordinate isn't shifted by half a pixel, and with v at 0 row 0 alone counts.
    const ColorRGBAf c = texture->GetPixelBilinear(1, 0.25f / 1.0f, 0);
    EXPECT_NEAR(c.r, 0.5f, 1e-6);
    ConsoleCapture console;
    // An image index past the last, here 2 where 0 and 1 exist, gives white just as a missing
    // store does.
    EXPECT_EQ(texture->GetPixelBilinear(2, 0, 0).g, 1.0f);
    EXPECT_EQ(console.CountOf("GetPixelBilinear called on an undefined image (valid values are 0 - 1"), 1u);
}

TEST_F(Texture2DPixelsTests, LevelsAsEightBitColours)
{
    Texture2D* texture = Make(4, 4, kTexFormatRGBA32, kTextureCreateMipMaps);
    // A zero-sized block answers true before anything is checked.
    Texture2D* empty = Make(0, 0, 0);
    // Level 99, image 7, the missing store and the null output don't matter, because a width of 0
    // leaves nothing to copy.
    EXPECT_TRUE(empty->GetPixels32(0, 0, 0, 5, 99, nullptr, 7));

    std::vector<ColorRGBA32> level1(4, ColorRGBA32(10, 20, 30, 40));
    texture->SetPixels32(1, level1.data(), 4);
    EXPECT_EQ(At(*texture, 1, 1, 1), ColorRGBA32(10, 20, 30, 40));
    // A count that is not the level's size changes nothing.
    texture->SetPixels32(1, std::vector<ColorRGBA32>(3, ColorRGBA32(1, 1, 1, 1)).data(), 3);
    EXPECT_EQ(At(*texture, 0, 0, 1), ColorRGBA32(10, 20, 30, 40));

    ConsoleCapture console;
    ColorRGBA32 out;
    // Sides of 4, 2 and 1 make three levels, 0 to 2, so 3 is the first bad index.
    EXPECT_FALSE(texture->GetPixels32(0, 0, 1, 1, 3, &out));
    EXPECT_EQ(console.CountOf("Invalid mip level"), 1u);
    EXPECT_FALSE(texture->GetPixels32(0, 0, 1, 1, 0, &out, 1));
    EXPECT_EQ(console.CountOf("GetPixels called on an undefined image (valid values are 0 - 0"), 1u);
    // Level 2 is a single pixel; the bounds are those of the level asked for, not of level 0.
    EXPECT_FALSE(texture->GetPixels32(1, 0, 2, 1, 2, &out));
    EXPECT_EQ(console.CountOf("Texture rectangle is out of bounds (1 + 2 > 1)"), 1u);

    // Apply rebuilds the levels from level 0.
    std::vector<ColorRGBA32> level0(16, ColorRGBA32(200, 100, 50, 255));
    texture->SetPixels32(0, level0.data(), 16);
    texture->Apply(true, false);
    // Averaging equal pixels gives the same colour, which replaces the 10, 20, 30, 40 written to
    // level 1 before.
    EXPECT_EQ(At(*texture, 0, 0, 1), ColorRGBA32(200, 100, 50, 255));
    EXPECT_EQ(m_Device.uploads.back().second, 3);
}

TEST_F(Texture2DPixelsTests, ReadPixelsClipsChecksAndFlips)
{
    Texture2D* texture = Make(128, 8, kTexFormatRGB24);
    m_Device.BeginFrame();
    texture->ReadPixels(0, -10, 0, 100, 4, 0, 0, false, false);
    ASSERT_EQ(m_Device.readbacks.size(), 1u);
    EXPECT_EQ(m_Device.readbacks[0].x, 0);
    EXPECT_EQ(m_Device.readbacks[0].width, 90);
    EXPECT_EQ(m_Device.readbacks[0].height, 4);

    // The destination cuts the rectangle; flip turns the written rows over.
    texture->ReadPixels(0, 5, 2, 300, 20, 100, 5, true, false);
    ASSERT_EQ(m_Device.readbacks.size(), 2u);
    // 128 - 100 leaves 28 columns and 8 - 5 leaves 3 rows of the 300 x 20 asked for.
    EXPECT_EQ(m_Device.readbacks[1].width, 28);
    EXPECT_EQ(m_Device.readbacks[1].height, 3);
    // The device wrote 1, 2, 3 into rows 5, 6, 7; turned over they read 3, 2, 1.
    EXPECT_EQ(At(*texture, 100, 5).r, 3);
    EXPECT_EQ(At(*texture, 127, 7).r, 1);
    m_Device.EndFrame();

    struct Refusal
    {
        int x, width, destX, image;
        const char* message;
    };
    const Refusal refusals[] = {
        {0, 10, -1, 0, "Trying to read pixels out of bounds"},
        {0, 10, 128, 0, "Trying to read pixels out of bounds"},
        {0, -1, 0, 0, "Negative read pixels rectangle width|height"},
        {0, 10, 0, 1, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
    };
    for (const Refusal& r : refusals)
    {
        ConsoleCapture console;
        texture->ReadPixels(r.image, r.x, 0, r.width, 1, r.destX, 0, false, false);
        EXPECT_EQ(console.CountOf(r.message), 1u) << r.message;
    }
    // Still two: a refused call stops before the device is asked.
    EXPECT_EQ(m_Device.readbacks.size(), 2u);

    // Outside a frame with no target active: reported, still read.
    {
        ConsoleCapture console;
        texture->ReadPixels(0, 0, 0, 1, 1, 0, 0, false, false);
        EXPECT_EQ(console.CountOf("ReadPixels was called to read pixels from system frame buffer, while not inside "
                                  "drawing frame."),
                  1u);
        m_Device.BeginFrame();
        texture->ReadPixels(0, 0, 0, 1, 1, 0, 0, false, false);
        m_Device.EndFrame();
        // The count stays at 1, since the second call ran between BeginFrame and EndFrame.
        EXPECT_EQ(console.CountOf("while not inside drawing frame."), 1u);
    }
    EXPECT_EQ(m_Device.readbacks.size(), 4u);
}

TEST_F(Texture2DPixelsTests, ReadPixelsFormats)
{
    const char* refusal =
        "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf";
    m_Device.BeginFrame();
    {
        ConsoleCapture console;
        Make(4, 4, kTexFormatRGBA32)->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
        EXPECT_EQ(console.CountOf(refusal), 1u);
        EXPECT_TRUE(m_Device.readbacks.empty());
        Make(4, 4, kTexFormatAlpha8)->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
        EXPECT_EQ(m_Device.readbacks.size(), 1u);
        for (TextureFormat format : {kTexFormatARGB32, kTexFormatARGBFloat, kTexFormatRGBAHalf, kTexFormatRGBAFloat})
            Make(4, 4, format)->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
        EXPECT_EQ(m_Device.readbacks.size(), 5u);
        // Alpha8 only on the OpenGL ES and Metal renderers.
        m_Device.SetRenderer(4);
        Make(4, 4, kTexFormatAlpha8)->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
        EXPECT_EQ(console.CountOf(refusal), 2u);
    }
    m_Device.EndFrame();
}

TEST_F(Texture2DPixelsTests, EncodeToPNGAndJPEG)
{
    Texture2D* texture = Make(4, 4, kTexFormatRGBA32);
    std::vector<ColorRGBA32> pixels(16, ColorRGBA32(255, 0, 0, 255));
    texture->SetPixels32(0, pixels.data(), 16);
    dynamic_array<uint8_t> png;
    ASSERT_TRUE(texture->EncodeToPNG(png));
    PngDecoder decoder;
    decoder.SetSourceMemory(png.data(), png.size());
    ASSERT_EQ(decoder.GetWidth(), 4);
    std::vector<uint8_t> decoded(4 * 4 * 4);
    decoder.Decode(decoded.data(), 16, false, kTexFormatRGBA32);
    EXPECT_EQ(decoded[0], 255);
    EXPECT_EQ(decoded[1], 0);
    dynamic_array<uint8_t> jpg;
    EXPECT_TRUE(texture->EncodeTo(jpg, 1, 75));
    EXPECT_GT(jpg.size(), 0u);

    ConsoleCapture console;
    dynamic_array<uint8_t> other;
    // Kind 1 writes a JPG; kind 2 fails and is reported with the same JPG wording.
    EXPECT_FALSE(texture->EncodeTo(other, 2, 75));
    EXPECT_EQ(console.CountOf("Failed to encode to JPG"), 1u);
    EXPECT_FALSE(Make(8, 8, kTexFormatDXT1)->EncodeToPNG(other));
    EXPECT_EQ(console.CountOf("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float "
                              "formats"),
              1u);
    EXPECT_FALSE(Make(0, 0, 0)->EncodeToPNG(other));
    EXPECT_EQ(console.CountOf("Unable to retrieve image reference"), 1u);
}

TEST_F(Texture2DPixelsTests, ApplyOnCompressedKeepsLevelsAndMakeUnreadableDropsTheStore)
{
    Texture2D* compressed = Make(8, 8, kTexFormatDXT1, kTextureCreateMipMaps);
    {
        ConsoleCapture console;
        compressed->Apply(true, false);
        // Apply skips the rebuild for a compressed format instead of passing it to RebuildMipMap,
        // which would log. The stored levels are uploaded as they are.
        EXPECT_EQ(console.CountOf("Rebuilding mipmaps"), 0u);
    }
    EXPECT_EQ(m_Device.uploads.size(), 1u);

    Texture2D* texture = Make(4, 4, kTexFormatRGBA32);
    texture->Apply(false, true);
    EXPECT_FALSE(texture->IsReadable());
    EXPECT_EQ(texture->GetSharedTextureData(), nullptr);
    EXPECT_TRUE(texture->IsUploaded());
    // With the store dropped, the device copy is the last one left, so an unforced unload must
    // keep it.
    texture->UnloadFromGfxDevice(false);
    EXPECT_TRUE(texture->IsUploaded());
}
} // namespace
