/*
 * Checks the reference-counted pixel store behind textures: its size, the views it hands out, and
 * the copies made from it. A store holds one or more images, each with its own mip chain, in a
 * single block of memory. GetImageReference gives a view into that block, ExtractMip fills an
 * image of the caller's from the level that suits its size, and CopyMipInto moves one level into
 * another store. The tests give up their reference with Release and never delete a store.
 */
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// One image's size is its whole mip chain. The final true asks for a padded store, which is a few
// bytes longer than its images, so GetDataSize must not be taken for the pixel size.
SharedTextureData* MakeStore(int width, int height, TextureFormat format, int mips, int images = 1)
{
    const int imageSize = int(CalculateMipMapChainSize(width, height, format, mips));
    return new SharedTextureData(kMemTexture, width, height, format, imageSize, images, mips, true);
}

TEST(SharedTextureDataTests, SizesAndReferences)
{
    // One image is 8 * 8 * 4 = 256 bytes, and four make 1024. The padding adds 4 bytes, the last
    // of which, at 1027, holds 0xCD. Image 2 starts at 2 * 256 = 512, and image 4 is one past the
    // end.
    SharedTextureData* store = new SharedTextureData(kMemTexture, 8, 8, kTexFormatRGBA32, 256, 4, 1, true);
    EXPECT_EQ(store->GetDataSize(), 1028u);
    EXPECT_EQ(store->GetData()[1027], 0xCD);
    ImageReference image;
    ASSERT_TRUE(store->GetImageReference(image, 2, 0));
    EXPECT_EQ(image.GetImageData(), store->GetData() + 512);
    EXPECT_FALSE(store->GetImageReference(image, 4, 0));
    store->Release();

    SharedTextureData* compressed = new SharedTextureData(kMemTexture, 8, 8, kTexFormatPVRTC_RGBA4, 256, 4, 1, false);
    EXPECT_EQ(compressed->GetDataSize(), 1024u);
    // Compressed blocks have no addressable pixels, so no view is given even for a valid image and
    // level.
    EXPECT_FALSE(compressed->GetImageReference(image, 0, 0));
    compressed->Release();

    SharedTextureData* empty = new SharedTextureData(kMemTexture, 0, 0, kTexFormatRGBA32, 0, 0, 1, false);
    EXPECT_FALSE(empty->GetImageReference(image, 0, 0));
    empty->Release();
}

TEST(SharedTextureDataTests, ExtractMipReadsTheMatchingLevel)
{
    SharedTextureData* store = MakeStore(64, 64, kTexFormatAlpha8, 7);
    for (int level = 0; level < 7; ++level)
    {
        ImageReference image;
        ASSERT_TRUE(store->GetImageReference(image, 0, level));
        // Each level carries its own number plus one, so one byte of the result tells which level
        // was read. A 16 x 16 target matches level 2 (64, 32, 16), hence the 3.
        image.ClearImage(ColorRGBA32(0, 0, 0, uint8_t(level + 1)));
    }
    Image target(16, 16, kTexFormatAlpha8);
    ASSERT_TRUE(store->ExtractMip(target, false, 0));
    EXPECT_EQ(target.GetImageData()[0], 3);
    store->Release();

    // This chain stops at 32 x 32, with no 16 x 16 level to match; the smallest one there is,
    // level 1, supplies the 9.
    SharedTextureData* twoMips = MakeStore(64, 64, kTexFormatAlpha8, 2);
    ImageReference level1;
    ASSERT_TRUE(twoMips->GetImageReference(level1, 0, 1));
    level1.ClearImage(ColorRGBA32(0, 0, 0, 9));
    ASSERT_TRUE(twoMips->ExtractMip(target, false, 0));
    EXPECT_EQ(target.GetImageData()[0], 9);
    twoMips->Release();

    SharedTextureData* dxt = MakeStore(8, 8, kTexFormatDXT1, 1);
    EXPECT_FALSE(dxt->ExtractMip(target, false, 0));
    dxt->Release();
}

TEST(SharedTextureDataTests, CompressedAndPaddedCopies)
{
    // A flat PVRTC store decodes to its colour.
    SharedTextureData* pvrtc = MakeStore(8, 8, kTexFormatPVRTC_RGBA4, 1);
    // The 31 fills the five green bits of the upper colour, and bit 15 of each half marks it
    // opaque. The decoded pixel is expected to be pure green.
    const uint32_t colour = (uint32_t(0x8000 | (31 << 5)) << 16) | 0x8000;
    // Each 8-byte block is four bytes of modulation and then the colour word. The bound i + 8
    // keeps the loop out of the padding, which is shorter than a block.
    for (size_t i = 0; i + 8 <= pvrtc->GetDataSize(); i += 8)
    {
        std::memset(pvrtc->GetData() + i, 0, 4);
        std::memcpy(pvrtc->GetData() + i + 4, &colour, 4);
    }
    Image rgba(8, 8, kTexFormatRGBA32);
    ASSERT_TRUE(pvrtc->ExtractMip(rgba, false, 0));
    EXPECT_EQ(rgba.GetImageData()[0], 0);
    EXPECT_EQ(rgba.GetImageData()[1], 255);
    EXPECT_EQ(rgba.GetImageData()[3], 255);
    pvrtc->Release();

    // Copying into a larger store extends the borders.
    SharedTextureData* small = MakeStore(2, 2, kTexFormatAlpha8, 1);
    const uint8_t pixels[4] = {1, 2, 3, 4};
    std::memcpy(small->GetData(), pixels, 4);
    SharedTextureData* big = MakeStore(4, 4, kTexFormatAlpha8, 1);
    small->CopyMipInto(*big, 0, 0, false, false);
    // Row 1 2 repeats its last pixel to give 1 2 2 2, row 3 4 gives 3 4 4 4, and that last row is
    // then repeated downwards.
    const uint8_t expected[16] = {1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4, 3, 4, 4, 4};
    EXPECT_EQ(std::memcmp(big->GetData(), expected, 16), 0);
    small->Release();
    big->Release();
}
} // namespace

namespace
{
TEST(SharedTextureDataTests, BlockRowCopyZeroFillsTheRest)
{
    // DXT1 4 x 4 (one 8-byte block) into 8 x 8 (2 x 2 blocks).
    SharedTextureData* small = new SharedTextureData(kMemTexture, 4, 4, kTexFormatDXT1, 8, 1, 1, false);
    std::memset(small->GetData(), 0x77, 8);
    SharedTextureData* big = new SharedTextureData(kMemTexture, 8, 8, kTexFormatDXT1, 32, 1, 1, true);
    small->CopyMipInto(*big, 0, 0, true, false);
    // A block row of the larger store is 16 bytes: the copied block fills the first 8, and the
    // other three blocks must read as zero. The padding after byte 31 is not compared.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(big->GetData()[i], i < 8 ? 0x77 : 0) << i;
    small->Release();
    big->Release();
}
} // namespace

namespace
{
TEST(SharedTextureDataTests, AStoreShorterThanTheDecoderNeedsIsRefused)
{
    // 16 x 16 at 4 bpp needs 4 x 4 blocks (128 bytes); the store has 64.
    SharedTextureData* shortTop = new SharedTextureData(kMemTexture, 16, 16, kTexFormatPVRTC_RGB4, 64, 1, 1, true);
    Image image(16, 16, kTexFormatRGBA32);
    {
        ConsoleCapture console;
        EXPECT_FALSE(shortTop->ExtractMip(image, false, 0));
        EXPECT_EQ(console.CountOf("Texture data is too short to decompress"), 1u);
    }
    shortTop->Release();

    // A 4 x 4 chain whose 1 x 1 level (a 2 x 2 block grid, 32 bytes) is cut
    // to 16 bytes: the top levels still decode, the last is refused.
    SharedTextureData* shortTail =
        new SharedTextureData(kMemTexture, 4, 4, kTexFormatPVRTC_RGBA4, 32 + 32 + 16, 1, 3, true);
    Image top(4, 4, kTexFormatRGBA32), tail(1, 1, kTexFormatRGBA32);
    ConsoleCapture console;
    EXPECT_TRUE(shortTail->ExtractMip(top, false, 0));
    EXPECT_FALSE(shortTail->ExtractMip(tail, false, 0));
    // One message for two calls: the top level decoded silently.
    EXPECT_EQ(console.CountOf("Texture data is too short to decompress"), 1u);
    shortTail->Release();
}
} // namespace
