/*
 * Checks the image code on small images whose sizes and pixel values can be worked out by hand.
 * The tests go from byte counts of formats and mip chains, through references, clipping, resizing
 * and reformatting, to decode values and mip averaging. Several compare buffer addresses as well
 * as contents, because keeping or replacing the buffer is part of the behaviour they pin down.
 */
#include "Runtime/ObjectModel/Maths/TextureDecodeValues.h"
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
TEST(TextureFormatTests, SizesOfFormatsAndChains)
{
    // Levels of 4x1, 2x1 and 1x1 pixels at 4 bytes each: 16 + 8 + 4 = 28. The height stays at 1
    // once it gets there.
    EXPECT_EQ(CalculateMipMapChainSize(4, 1, kTexFormatRGBA32, 3), 28u);
    EXPECT_EQ(CalculateImageSize(1, 1, 10), 8u);
    EXPECT_EQ(CalculateImageSize(1, 1, 30), 32u);
    EXPECT_EQ(CalculateImageSize(3, 3, 49), 16u);
    EXPECT_EQ(CalculateImageSize(3, 3, 21), 18u);
    EXPECT_EQ(CalculateImageSize(3, 3, 25), 0u);
    EXPECT_EQ(CalculateMipMapChainSize(0, 4, kTexFormatRGBA32, 3), 0u);
    // Each level halves and rounds down until the largest side is 1: 100, 50, 25, 12, 6, 3, 1. A
    // size of zero still counts as one level.
    EXPECT_EQ(CalculateMipMapCount3D(100, 60, 1), 7);
    EXPECT_EQ(CalculateMipMapCount3D(0, 0, 0), 1);
    EXPECT_EQ(CalculateImageSizeWithMipMaps(4, 4, kTexFormatRGBA32), 64u + 16u + 4u);
    EXPECT_EQ(GetBytesFromTextureFormat(kTexFormatABGR32), 4);
    // DXT5 is stored in blocks, so it has no whole number of bytes per pixel and reports 0.
    EXPECT_EQ(GetBytesFromTextureFormat(kTexFormatDXT5), 0);
}

TEST(ImageTests, ReferencesKeepDataOnlyForValidImages)
{
    uint8_t pixels[64] = {};
    EXPECT_TRUE(ImageReference(4, 4, 16, 9, pixels).IsEmpty());
    EXPECT_TRUE(ImageReference(4, 4, 16, 22, pixels).IsEmpty());
    EXPECT_TRUE(ImageReference(0, 4, 16, kTexFormatRGBA32, pixels).IsEmpty());
    EXPECT_TRUE(ImageReference(4, 4, 16, 0, pixels).IsEmpty());
    ImageReference valid(4, 4, 16, kTexFormatRGBA32, pixels);
    EXPECT_EQ(valid.GetImageData(), pixels);
    // Only the data is dropped for a format that is refused; the width passed in can still be
    // read.
    EXPECT_EQ(ImageReference(4, 4, 16, 9, pixels).GetWidth(), 4);

    Image image(3, 2, kTexFormatRGB24);
    // Three pixels of 3 bytes, with no padding to a multiple of four.
    EXPECT_EQ(image.GetRowBytes(), 9);
    ASSERT_NE(image.GetImageData(), nullptr);
}

TEST(ImageTests, ClipClampsToTheImage)
{
    Image image(8, 8, kTexFormatRGBA32);
    // The start moves from -5 to 0 and the width of 10 is then cut to 8, so the view is not the
    // 5-pixel overlap. Rows 2 to 7 leave a height of 6.
    const ImageReference view = image.ClipImage(-5, 2, 10, 10);
    EXPECT_EQ(view.GetWidth(), 8);
    EXPECT_EQ(view.GetHeight(), 6);
    EXPECT_EQ(view.GetImageData(), image.GetImageData() + 2 * 32);
    EXPECT_TRUE(image.ClipImage(9, 0, 4, 4).IsEmpty());
    EXPECT_EQ(image.ClipImage(9, 0, 4, 4).GetWidth(), 0);
}

TEST(ImageTests, SetDimensionsKeepsOrReplacesTheBuffer)
{
    Image image(8, 8, kTexFormatRGBA32);
    uint8_t* before = image.GetImageData();
    // The smaller image reuses the larger buffer, but its row size follows the new width: 4 * 4 =
    // 16.
    image.SetDimensions(4, 4, kTexFormatRGBA32, false);
    EXPECT_EQ(image.GetImageData(), before);
    EXPECT_EQ(image.GetRowBytes(), 16);

    Image exact(8, 8, kTexFormatRGBA32);
    exact.SetDimensions(4, 4, kTexFormatRGBA32, true);
    EXPECT_NE(exact.GetImageData(), nullptr);

    Image invalid(8, 8, kTexFormatRGBA32);
    invalid.SetDimensions(8, 8, 9, false);
    EXPECT_TRUE(invalid.IsEmpty());
    EXPECT_EQ(invalid.GetFormat(), 9);
}

TEST(ImageTests, ReformatWithTheSameValuesChangesNothing)
{
    Image image(2, 2, kTexFormatRGBA32);
    uint8_t* before = image.GetImageData();
    image.ReformatImage(2, 2, kTexFormatRGBA32, kImageBlitBilinear);
    EXPECT_EQ(image.GetImageData(), before);

    image.ClearImage(ColorRGBA32(10, 20, 30, 40));
    image.ReformatImage(2, 2, kTexFormatRGB24);
    EXPECT_EQ(image.GetRowBytes(), 6);
    EXPECT_EQ(image.GetImageData()[0], 10);
    // Byte 5 is the blue of the second pixel, as alpha is no longer stored.
    EXPECT_EQ(image.GetImageData()[5], 30);
}

TEST(ImageTests, DecodeValues)
{
    const Vector4f gamma = GetTextureDecodeValues(2, false);
    EXPECT_FLOAT_EQ(gamma.x, 5.0f);
    EXPECT_FLOAT_EQ(gamma.y, 1.0f);
    const Vector4f linear = GetTextureDecodeValues(2, true);
    // The linear multiplier is the gamma one raised to the exponent in y: 5 to the power 2.2.
    EXPECT_FLOAT_EQ(linear.x, 34.493244f);
    EXPECT_FLOAT_EQ(linear.y, 2.2f);
    EXPECT_FLOAT_EQ(GetTextureDecodeValues(4, true).z, -1.0f);
    EXPECT_NEAR(GetTextureDecodeValuesWithIntensity(0, true, 0.5f).x, 0.214f, 0.001f);
    EXPECT_FLOAT_EQ(GetTextureDecodeValuesWithIntensity(1, false, 0.5f).x, 1.0f);
}

TEST(ImageTests, MipMapsAverageDown)
{
    // Levels take 16, 4 and 1 bytes, so they start at offsets 0, 16 and 20; 16 spare bytes follow.
    std::vector<uint8_t> chain(CalculateImageSizeWithMipMaps(4, 4, kTexFormatAlpha8) + 16, 0);
    for (int i = 0; i < 16; ++i)
        chain[i] = (i % 2) ? 200 : 100;
    CreateMipMap(chain.data(), 4, 4, 1, kTexFormatAlpha8);
    EXPECT_EQ(chain[16], 150);
    EXPECT_EQ(chain[20], 150);

    // Two slices of a volume average into one.
    std::vector<uint8_t> volume(2 * 2 * 2 + 1 + 16, 0);
    std::memset(volume.data(), 100, 4);
    std::memset(volume.data() + 4, 201, 4);
    CreateMipMap(volume.data(), 2, 2, 2, kTexFormatAlpha8);
    // The mean of 100 and 201 is 150.5, stored as 150.
    EXPECT_EQ(volume[8], 150);
}
} // namespace
