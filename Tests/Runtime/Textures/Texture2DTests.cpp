/*
 * Checks the life of a Texture2D: creating its pixel store, handing it to the device, writing and
 * reading it as serialized bytes, and filling it from image files. A null device records uploads
 * and deletes, so the tests judge the sizes, formats and flags that would reach a real one. Tests
 * of stored data turn a texture into bytes with Write, may change bytes at fixed offsets, and feed
 * them to a second texture with Read. Caps, the current device and the master texture limit are
 * global, so the fixture sets them before a test and resets them after.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/ImageLoading.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using Bytes = dynamic_array<uint8_t>;

// What one upload was given. Up to four of its bytes are copied, because the pixel pointer is lent
// for the call and may lead to a temporary buffer.
struct UploadCall
{
    int textureID, dataSize, width, height, format, mips;
    uint32_t flags;
    std::vector<uint8_t> firstBytes;
};

class UploadRecordingDevice : public GfxDeviceNull
{
public:
    int UploadTexture2D(int textureID, int, const uint8_t* data, int dataSize, int width, int height, int format,
                        int mips, uint32_t flags, int, int) override
    {
        UploadCall call{textureID, dataSize, width, height, format, mips, flags, {}};
        call.firstBytes.assign(data, data + std::min(dataSize, 4));
        uploads.push_back(call);
        return 0;
    }
    void DeleteTexture(int textureID) override { deletes.push_back(textureID); }
    std::vector<UploadCall> uploads;
    std::vector<int> deletes;
};

class Texture2DTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotTextureSupport = 2;
        GetGraphicsCaps().maxTextureSize = 16384;
        SetGfxDevice(&m_Device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>()});
        // The limit is static and would carry over from another test, so it is cleared here and
        // again in TearDown.
        Texture::SetMasterTextureLimit(0, false);
    }
    void TearDown() override
    {
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        Texture::SetMasterTextureLimit(0, false);
    }
    Texture2D* Make() { return Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture); }
    static Bytes Write(Texture2D& texture) { return WriteObjectBytes(texture); }
    // Returns the number of bytes consumed, which tests compare with the size written. The Reader
    // parameter selects native or byte-swapped input.
    template <class Reader = StreamReadTransfer> static size_t Read(Texture2D& texture, Bytes& bytes)
    {
        return ReadObjectBytes<Reader>(texture, bytes);
    }

    GraphicsCaps m_SavedCaps;
    UploadRecordingDevice m_Device;
};

// 16384 is the largest side. A single 16384 x 16384 RGBAFloat image takes 2^28 x 16 = 2^32 bytes,
// already past what 32 bits can count, and the test asks for two.
TEST_F(Texture2DTests, InitTextureSizeAndFormatLimits)
{
    Texture2D* texture = Make();
    EXPECT_TRUE(texture->InitTexture(16384, 1, kTexFormatAlpha8));
    EXPECT_EQ(texture->GetDataWidth(), 16384);
    {
        ConsoleCapture console;
        EXPECT_FALSE(texture->InitTexture(16385, 4, kTexFormatRGBA32));
        EXPECT_EQ(console.CountOf("Texture has out of range width / height"), 1u);
        EXPECT_FALSE(texture->InitTexture(4, 4, 23));
        EXPECT_EQ(console.CountOf("TextureFormat is invalid!"), 1u);
    }
    // Refused calls change nothing.
    EXPECT_EQ(texture->GetDataWidth(), 16384);
    // An image count whose bytes overflow is refused silently.
    EXPECT_FALSE(texture->InitTexture(16384, 16384, kTexFormatRGBAFloat, 0, 2));

    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGB24, kTextureCreateMipMaps));
    // 8 x 4, 4 x 2, 2 x 1 and 1 x 1 make four levels, 43 pixels or 129 bytes, and one more 3-byte
    // pixel ends the store.
    EXPECT_EQ(texture->CountMipmaps(), 4);
    ASSERT_NE(texture->GetSharedTextureData(), nullptr);
    EXPECT_EQ(texture->GetSharedTextureData()->GetDataSize(), CalculateImageSizeWithMipMaps(8, 4, 3) + 3);
    // A new store starts with 0xCD rather than zero, so code that needs black must clear it
    // itself.
    EXPECT_EQ(texture->GetSharedTextureData()->GetData()[0], 0xCD);
}

TEST_F(Texture2DTests, ASheetGetsTheTexturesIDSizeAndDimension)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(8, 4, kTexFormatRGBA32));
    const Shading::SheetTexture described = texture->GetSheetTexture();
    Shading::PropertySheet sheet;
    FastPropertyName name;
    name.index = GetFastPropertyNameID("_MainTex");
    sheet.SetTexture(name, &described);
    const Shading::TextureValue value = sheet.GetTextureValue(sheet.FindOffset(name, Shading::kPropertyTexture));
    EXPECT_EQ(sheet.GetTexEnv(value)->activeTextureID, texture->GetTextureID());
    EXPECT_EQ(sheet.GetTexEnv(value)->dimension, Shading::kTexDim2D);
    // x holds the texel size, z and w the width and height in texels.
    const Vector4f texel = sheet.GetVector(value.texelSizeOffset);
    EXPECT_EQ(texel.x, texture->GetTexelSizeX());
    EXPECT_EQ(texel.z, 8.0f);
    EXPECT_EQ(texel.w, 4.0f);
}

TEST_F(Texture2DTests, RestrictedNonPowerOfTwo)
{
    // With support level 1, a 100 x 60 texture keeps its size as long as it has no mips, and its
    // wrap mode becomes 1.
    GetGraphicsCaps().npotTextureSupport = 1;
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(100, 60, kTexFormatRGBA32));
    EXPECT_EQ(texture->GetGLWidth(), 100);
    EXPECT_EQ(texture->GetGLHeight(), 60);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 1);
    EXPECT_TRUE(texture->IsNonPowerOfTwoSupported());

    Texture2D* mipped = Make();
    ASSERT_TRUE(mipped->InitTexture(100, 60, kTexFormatRGBA32, kTextureCreateMipMaps));
    // With mips each side goes up to the next power of two, 100 to 128 and 60 to 64, and the wrap
    // mode stays 0.
    EXPECT_EQ(mipped->GetGLWidth(), 128);
    EXPECT_EQ(mipped->GetGLHeight(), 64);
    EXPECT_EQ(mipped->GetSettings().m_WrapMode, 0);
    // The device gets the padded copy at the GL size and the unscaled one
    // in the second ID.
    m_Device.uploads.clear();
    mipped->UploadTexture(false);
    ASSERT_EQ(m_Device.uploads.size(), 2u);
    EXPECT_EQ(m_Device.uploads[0].width, 128);
    EXPECT_EQ(m_Device.uploads[0].height, 64);
    EXPECT_EQ(m_Device.uploads[1].textureID, mipped->GetPaddedTextureID());
    EXPECT_TRUE(mipped->IsPaddedCopyUploaded());
    EXPECT_EQ(mipped->GetTextureID(), mipped->GetPaddedTextureID());
}

TEST_F(Texture2DTests, CompressedSidesRoundToBlocks)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(30, 30, kTexFormatDXT1));
    // DXT1 stores 4 x 4 blocks, so a side of 30 takes eight of them and counts as 32.
    EXPECT_EQ(texture->GetGLWidth(), 32);
    EXPECT_EQ(texture->GetGLHeight(), 32);
    m_Device.uploads.clear();
    texture->UploadTexture(false);
    ASSERT_EQ(m_Device.uploads.size(), 2u);
    EXPECT_EQ(m_Device.uploads[0].format, kTexFormatRGBA32);
    EXPECT_EQ(m_Device.uploads[1].format, kTexFormatDXT1);
    // 32 x 32 is 8 x 8 blocks of 8 bytes, 512 in all. The first upload is unpacked to RGBA32,
    // while this second one keeps the compressed blocks.
    EXPECT_EQ(m_Device.uploads[1].dataSize, int(CalculateImageSize(32, 32, kTexFormatDXT1)));
}

TEST_F(Texture2DTests, MasterLimitAndDeviceSizeLimit)
{
    struct Case
    {
        int width, height, flags, expectedWidth, expectedHeight;
    };
    // A limit of 2 drops up to two levels, but stops before a side falls under 8: 64 goes to 16,
    // 32 to 8, 16 to 8 after one step, and 16 x 4 stays whole. Without mips there is no smaller
    // level to fall back on.
    const Case cases[] = {
        {64, 64, 1, 16, 16}, {32, 32, 1, 8, 8}, {16, 16, 1, 8, 8}, {16, 4, 1, 16, 4}, {64, 64, 0, 64, 64},
    };
    Texture::SetMasterTextureLimit(2, false);
    for (const Case& c : cases)
    {
        Texture2D* texture = Make();
        ASSERT_TRUE(texture->InitTexture(c.width, c.height, kTexFormatRGBA32, c.flags));
        m_Device.uploads.clear();
        texture->UploadTexture(false);
        ASSERT_EQ(m_Device.uploads.size(), 1u);
        EXPECT_EQ(m_Device.uploads[0].width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(m_Device.uploads[0].height, c.expectedHeight) << c.width << "x" << c.height;
        // The uploaded bytes start at the dropped level and stay in the store.
        const int dropped = CalculateMipMapCount3D(c.width, c.height, 1) -
                            (c.flags ? m_Device.uploads[0].mips : CalculateMipMapCount3D(c.width, c.height, 1));
        // For 64 x 64 with mips the chain holds 21844 bytes; levels 0 and 1 take 16384 + 4096 =
        // 20480, which leaves 1364 to upload.
        EXPECT_EQ(size_t(m_Device.uploads[0].dataSize),
                  size_t(texture->GetSharedTextureData()->GetImageSize()) -
                      CalculateMipMapChainSize(c.width, c.height, kTexFormatRGBA32, dropped));
    }
    Texture::SetMasterTextureLimit(0, false);

    // The master limit is back at 0, so it is the device's maximum of 32 that rejects a width of
    // 64. In its place goes a one-pixel-wide ARGB32 image with alpha 255, red and green 128, blue
    // 255.
    GetGraphicsCaps().maxTextureSize = 32;
    Texture2D* wide = Make();
    ASSERT_TRUE(wide->InitTexture(64, 8, kTexFormatRGBA32));
    m_Device.uploads.clear();
    wide->UploadTexture(false);
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].width, 1);
    EXPECT_EQ(m_Device.uploads[0].format, kTexFormatARGB32);
    EXPECT_EQ(m_Device.uploads[0].firstBytes, (std::vector<uint8_t>{0xFF, 0x80, 0x80, 0xFF}));
}

TEST_F(Texture2DTests, TheDeviceGetsTheFirstImageNotTheWholeStore)
{
    // The store also holds the trailing pixel (and further images); the
    // upload covers the first image with its mips only.
    const struct
    {
        int width, height;
        TextureFormat format;
        int flags, images;
        int expected;
    } cases[] = {{16, 16, kTexFormatRGBA32, kTextureCreateMipMaps, 1, 1364},
                 {4, 4, kTexFormatRGB24, 0, 1, 48},
                 {8, 8, kTexFormatAlpha8, 0, 3, 64}};
    // 1364 is the 341 pixels of a 16 x 16 chain at 4 bytes, 48 is 4 x 4 x 3, and 64 is one of the
    // three Alpha8 images.
    for (const auto& c : cases)
    {
        Texture2D* texture = Make();
        ASSERT_TRUE(texture->InitTexture(c.width, c.height, c.format, c.flags, c.images));
        // Makes sure the store is larger than the expected upload; otherwise sending the whole of
        // it would pass too.
        ASSERT_GT(texture->GetSharedTextureData()->GetDataSize(), size_t(c.expected));
        m_Device.uploads.clear();
        texture->UploadTexture(false);
        ASSERT_EQ(m_Device.uploads.size(), 1u);
        EXPECT_EQ(m_Device.uploads[0].dataSize, c.expected) << c.width << " x " << c.height << " format " << c.format;
    }
}

TEST_F(Texture2DTests, AStoredPVRTCGridThatIsNotAPowerOfTwoDecodesInsideItsStore)
{
    // 12 x 36 at 2 bpp: 2 x 9 blocks in 144 bytes, every block the same
    // opaque colour, so every pixel must come out in it.
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(12, 36, kTexFormatPVRTC_RGB2));
    SharedTextureData* store = texture->GetSharedTextureData();
    ASSERT_EQ(store->GetDataSize(), 144u);
    // The upper half holds an opaque bit and five bits each for red 20, green 10 and blue 5.
    // Below, each 8-byte block gets zeros in its first four bytes and this word in the last four.
    const uint32_t colour = (uint32_t(0x8000 | (20 << 10) | (10 << 5) | 5) << 16) | 0x8000u;
    for (size_t i = 0; i < 144; i += 8)
    {
        std::memset(store->GetData() + i, 0, 4);
        std::memcpy(store->GetData() + i + 4, &colour, 4);
    }
    Bytes bytes = Write(*texture);

    Texture2D* copy = Make();
    EXPECT_EQ(Read(*copy, bytes), bytes.size());
    ASSERT_NE(copy->GetSharedTextureData(), nullptr);
    Image image(12, 36, kTexFormatRGBA32);
    ASSERT_TRUE(copy->ExtractImage(image, 0));
    // Five bits become eight by repeating the top bits at the bottom: 20 gives 160 | 5 = 165, 10
    // gives 82 and 5 gives 41.
    const uint8_t expected[4] = {uint8_t((20 << 3) | (20 >> 2)), uint8_t((10 << 3) | (10 >> 2)),
                                 uint8_t((5 << 3) | (5 >> 2)), 255};
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(std::memcmp(image.GetRowPtr(y) + x * 4, expected, 4), 0) << x << "," << y;
}

TEST_F(Texture2DTests, UploadFlagsReadabilityAndUnload)
{
    Texture2D* texture = Make();
    {
        ConsoleCapture console;
        texture->UploadTexture(false);
        EXPECT_EQ(console.CountOf("No texture data available to upload"), 1u);
    }
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
    m_Device.uploads.clear();
    texture->UploadTexture(false);
    texture->UploadTexture(false);
    ASSERT_EQ(m_Device.uploads.size(), 2u);
    // The bit worth 2 comes with the first upload and is missing when the same texture is sent
    // again; the bit worth 16 is in both.
    EXPECT_EQ(m_Device.uploads[0].flags, 3u | 16u);
    EXPECT_EQ(m_Device.uploads[1].flags, 1u | 16u);
    EXPECT_EQ(Texture::FindTextureByID(texture->GetTextureID()), texture);

    texture->SetIsReadable(false);
    // Once the texture is unreadable and true is passed, the store is freed with the upload and
    // the flags lose the 16.
    texture->UploadTexture(true);
    EXPECT_EQ(m_Device.uploads.back().flags, 3u);
    EXPECT_EQ(texture->GetSharedTextureData(), nullptr);

    texture->UnloadFromGfxDevice(false);
    EXPECT_EQ(m_Device.deletes.size(), 1u);
    EXPECT_FALSE(texture->IsUploaded());
    // Frozen textures keep their device copy unless forced.
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
    texture->UploadTexture(false);
    texture->SetIsUnreloadable(true);
    texture->UnloadFromGfxDevice(false);
    EXPECT_TRUE(texture->IsUploaded());
    texture->UnloadFromGfxDevice(true);
    EXPECT_FALSE(texture->IsUploaded());

    {
        ConsoleCapture console;
        Texture2D* compressed = Make();
        ASSERT_TRUE(compressed->InitTexture(8, 8, kTexFormatDXT1, kTextureCreateMipMaps));
        // A direct call is reported for a compressed format, whereas Apply leaves the rebuild out
        // without a message.
        compressed->RebuildMipMap();
        EXPECT_EQ(console.CountOf("Rebuilding mipmaps of compressed textures is not supported"), 1u);
        Texture2D* empty = Make();
        Image image(4, 4, kTexFormatRGBA32);
        EXPECT_FALSE(empty->ExtractImage(image, 0));
        EXPECT_EQ(console.CountOf("Texture is not accessible."), 1u);
    }
}

TEST_F(Texture2DTests, TransferRoundTrip)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 2, kTexFormatRGB565, kTextureCreateMipMaps));
    ImageReference top;
    ASSERT_TRUE(texture->GetImageReference(top, 0, 0));
    // Each 16-bit pixel gets two different bytes, i and 0x10 + i, so a wrong byte order shows.
    for (int i = 0; i < 8; ++i)
    {
        top.GetImageData()[i * 2] = uint8_t(i);
        top.GetImageData()[i * 2 + 1] = uint8_t(0x10 + i);
    }
    texture->SetFilterMode(2);
    Bytes bytes = Write(*texture);

    Texture2D* copy = Make();
    EXPECT_EQ(Read(*copy, bytes), bytes.size());
    ASSERT_NE(copy->GetSharedTextureData(), nullptr);
    EXPECT_EQ(copy->GetDataWidth(), 4);
    EXPECT_EQ(copy->CountMipmaps(), 3);
    EXPECT_EQ(copy->GetTextureFormat(), kTexFormatRGB565);
    EXPECT_EQ(copy->GetSettings().m_FilterMode, 2);
    const size_t imageBytes = CalculateImageSizeWithMipMaps(4, 2, kTexFormatRGB565);
    EXPECT_EQ(
        std::memcmp(copy->GetSharedTextureData()->GetData(), texture->GetSharedTextureData()->GetData(), imageBytes),
        0);

    // The byte-swapped reader swaps 16-bit pixels.
    Bytes swapped = bytes;
    auto swap32 = [&](size_t offset) { std::reverse(swapped.begin() + offset, swapped.begin() + offset + 4); };
    // Turns over the 32-bit words up to offset 64, where the pixel data begins, except the one at
    // 24. The pixels are left as written.
    for (size_t offset = 0; offset < 64; offset += 4)
        if (offset != 24)
            swap32(offset);
    Texture2D* other = Make();
    EXPECT_EQ(Read<SwappedStreamReadTransfer>(*other, swapped), swapped.size());
    ASSERT_NE(other->GetSharedTextureData(), nullptr);
    // Pixel 0 was stored as 0x00, 0x10, so the reader's own 16-bit swap gives 0x10, 0x00.
    EXPECT_EQ(other->GetSharedTextureData()->GetData()[0], 0x10);
    EXPECT_EQ(other->GetSharedTextureData()->GetData()[1], 0x00);

    // A texture without a store writes an empty one.
    Texture2D* empty = Make();
    Bytes emptyBytes = Write(*empty);
    Texture2D* emptyCopy = Make();
    EXPECT_EQ(Read(*emptyCopy, emptyBytes), emptyBytes.size());
    EXPECT_EQ(emptyCopy->GetSharedTextureData(), nullptr);
}

// Stored field offsets with an empty name.
constexpr size_t kWidthAt = 4, kHeightAt = 8, kSizeAt = 12, kFormatAt = 16, kMipsAt = 20, kCountAt = 28,
                 kDataSizeAt = 60;

// Each case damages a size field of a good stream. A refused read in the table must still consume
// the whole stream, leave no store, log something, and let UploadTexture be called on what is
// left.
TEST_F(Texture2DTests, ReadRefusesInconsistentStoredSizes)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, kTextureCreateMipMaps));
    const Bytes good = Write(*texture);
    auto patch = [](Bytes& bytes, size_t offset, int32_t value) { std::memcpy(bytes.data() + offset, &value, 4); };
    struct Case
    {
        size_t offset;
        int32_t value;
        const char* why;
    };
    // The good stream has 4 levels and 340 bytes of image. So 5 levels is too many, 200 bytes
    // can't hold the chain, and two images would need 680 bytes.
    const Case cases[] = {
        {kWidthAt, 16385, "side above 16384"},
        {kWidthAt, -8, "negative side"},
        {kFormatAt, 23, "invalid format"},
        {kMipsAt, 5, "mips above the chain"},
        {kMipsAt, 0, "no mips"},
        {kSizeAt, 200, "image size below the chain"},
        {kCountAt, 2, "count beyond the data"},
        {kSizeAt, 0x7FFFFFFF, "overflowing size"},
    };
    for (const Case& c : cases)
    {
        Bytes bytes = good;
        patch(bytes, c.offset, c.value);
        // The image size is set to the exact 340 here, so that the count is the one thing wrong.
        if (c.offset == kCountAt)
            patch(bytes, kSizeAt, int32_t(CalculateImageSizeWithMipMaps(8, 8, kTexFormatRGBA32)));
        Texture2D* copy = Make();
        ConsoleCapture console;
        EXPECT_EQ(Read(*copy, bytes), bytes.size()) << c.why;
        EXPECT_EQ(copy->GetSharedTextureData(), nullptr) << c.why;
        EXPECT_GE(console.Entries().size(), 1u) << c.why;
        copy->UploadTexture(false);
    }
    // Images of a format with no bytes per pixel: any count above one is
    // backed by no data and is refused.
    {
        Texture2D* empty = Make();
        ASSERT_TRUE(empty->InitTexture(8, 8, 61));
        ASSERT_EQ(empty->GetSharedTextureData()->GetImageSize(), 0);
        Bytes bytes = Write(*empty);
        // A billion images of 0 bytes still add up to 0, so a check of total size alone would let
        // this count through.
        patch(bytes, kCountAt, 1000000000);
        Texture2D* copy = Make();
        ConsoleCapture console;
        EXPECT_EQ(Read(*copy, bytes), bytes.size());
        EXPECT_EQ(copy->GetSharedTextureData(), nullptr);
        EXPECT_EQ(console.CountOf("Texture data has an invalid image count or size"), 1u);
        copy->UploadTexture(false);
    }
    // A data size beyond the stream reads as empty and is refused.
    Bytes bytes = good;
    patch(bytes, kDataSizeAt, 0x7FFFFFF0);
    Texture2D* copy = Make();
    Read(*copy, bytes);
    EXPECT_EQ(copy->GetSharedTextureData(), nullptr);
}

TEST_F(Texture2DTests, RebuildingMipsOfAShorterStoredChainLeavesItAlone)
{
    // 8 x 8 RGBA32 stored with two of its four levels: 256 + 64 bytes.
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, kTextureCreateMipMaps));
    Bytes bytes = Write(*texture);
    const int32_t mips = 2, size = 320, full = 340;
    std::memcpy(bytes.data() + kMipsAt, &mips, 4);
    std::memcpy(bytes.data() + kSizeAt, &size, 4);
    std::memcpy(bytes.data() + kDataSizeAt, &size, 4);
    // Cuts the 20 bytes of levels 2 and 3, so the stream holds as many pixel bytes as its patched
    // size fields say.
    bytes.erase(bytes.begin() + kDataSizeAt + 4 + size, bytes.begin() + kDataSizeAt + 4 + full);
    Texture2D* shorter = Make();
    Read(*shorter, bytes);
    ASSERT_NE(shorter->GetSharedTextureData(), nullptr);
    ASSERT_EQ(shorter->GetSharedTextureData()->GetImageSize(), size);
    uint8_t* data = shorter->GetSharedTextureData()->GetData();
    // Level 0 at 200 and level 1 at 7 make a rebuild visible: an average of level 0 would turn the
    // 7s into 200. Rebuilding all four levels would need 20 bytes more than the chain has.
    std::memset(data, 200, 256);
    std::memset(data + 256, 7, 64);
    shorter->RebuildMipMap();
    for (int i = 256; i < size; ++i)
        ASSERT_EQ(data[i], 7) << i;

    // The whole chain is rebuilt from level 0.
    ImageReference top;
    ASSERT_TRUE(texture->GetImageReference(top, 0, 0));
    std::memset(top.GetImageData(), 200, 256);
    texture->RebuildMipMap();
    EXPECT_EQ(texture->GetSharedTextureData()->GetData()[256], 200);
}

TEST_F(Texture2DTests, PendingUploadsAndWake)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
    m_Device.uploads.clear();
    texture->WakeAfterLoad(AwakeFromLoadMode(0x20));
    EXPECT_TRUE(m_Device.uploads.empty());
    // The threaded wake queues the texture rather than uploading it, and ProcessPendingUploads
    // sends what is queued.
    texture->WakeAfterLoadThreaded();
    Texture2D* gone = Make();
    ASSERT_TRUE(gone->InitTexture(4, 4, kTexFormatRGBA32));
    gone->WakeAfterLoadThreaded();
    // Cleaning up takes the texture out of the queue; without that the pass below would upload a
    // texture already torn down.
    gone->MainThreadCleanup();
    Texture2D::ProcessPendingUploads();
    ASSERT_EQ(m_Device.uploads.size(), 1u);
    EXPECT_EQ(m_Device.uploads[0].textureID, texture->GetTextureID());
}
} // namespace

namespace
{
class ImageLoadingTests : public Texture2DTests
{
};

TEST_F(ImageLoadingTests, PngReinitialisesTheTextureAndFlipsRows)
{
    Image picture(2, 2, kTexFormatRGBA32);
    const uint8_t rows[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 128};
    std::memcpy(picture.GetImageData(), rows, 16);
    Bytes png;
    ASSERT_TRUE(ConvertImageToPNGBuffer(picture, png));

    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGB24));
    m_Device.uploads.clear();
    // The 4 x 4 RGB24 store doesn't fit the file, so loading sets the texture up anew as 2 x 2
    // ARGB32 and uploads it once.
    EXPECT_TRUE(LoadImageIntoTexture(*texture, png.data(), png.size(), 0, false));
    EXPECT_EQ(texture->GetDataWidth(), 2);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_EQ(m_Device.uploads.size(), 1u);
    ImageReference loaded;
    ASSERT_TRUE(texture->GetImageReference(loaded));
    // The encoder wrote the image's last row first; that row is the
    // texture's last again. ARGB order.
    const uint8_t lastRow[8] = {255, 0, 0, 255, 128, 9, 9, 9};
    const uint8_t firstRow[8] = {255, 255, 0, 0, 255, 0, 255, 0};
    EXPECT_EQ(std::memcmp(loaded.GetRowPtr(1), lastRow, 8), 0);
    EXPECT_EQ(std::memcmp(loaded.GetRowPtr(0), firstRow, 8), 0);

    // Encoding the texture's image again gives the file back.
    Image back(2, 2, kTexFormatRGBA32);
    BlitImage(back, loaded);
    Bytes again;
    ASSERT_TRUE(ConvertImageToPNGBuffer(back, again));
    EXPECT_TRUE(again.size() == png.size() && std::memcmp(again.data(), png.data(), png.size()) == 0);

    // A JPEG of the texture's size and format decodes into the same store.
    Image grey(8, 8, kTexFormatRGB24);
    std::memset(grey.GetImageData(), 100, 8 * 8 * 3);
    Bytes jpeg;
    ASSERT_TRUE(ConvertImageToJPGBuffer(grey, jpeg, 90));
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGB24));
    // Kept to show that a matching size and format reuses the store, without a new allocation.
    SharedTextureData* store = texture->GetSharedTextureData();
    EXPECT_TRUE(LoadMemoryBufferIntoTexture(*texture, jpeg.data(), jpeg.size(), 0, false));
    EXPECT_EQ(texture->GetSharedTextureData(), store);
    EXPECT_NEAR(store->GetData()[0], 100, 3);
}

TEST_F(ImageLoadingTests, UndecodableDataGivesTheQuestionMark)
{
    const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
    const uint8_t brokenPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0};
    struct Case
    {
        const uint8_t* data;
        size_t size;
    };
    // The cases are a GIF header, no data at all, a PNG signature with nothing usable behind it,
    // and a valid pointer with size 0.
    const Case cases[] = {{gif, sizeof gif}, {nullptr, 0}, {brokenPng, sizeof brokenPng}, {gif, 0}};
    for (const Case& c : cases)
    {
        Texture2D* texture = Make();
        ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
        // Failure to decode still returns true: the texture is filled with the 8 x 8 RGB24
        // picture, 192 bytes, so a caller can't detect bad data from the result.
        EXPECT_TRUE(LoadMemoryBufferIntoTexture(*texture, c.data, c.size, 0, true));
        EXPECT_EQ(texture->GetDataWidth(), 8);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
        EXPECT_FALSE(texture->IsReadable());
        // Being unreadable is a flag here; the store is still present after the load.
        ASSERT_NE(texture->GetSharedTextureData(), nullptr);
        EXPECT_EQ(std::memcmp(texture->GetSharedTextureData()->GetData(), GetQuestionMarkPicture(), 192), 0);
    }
}
} // namespace
