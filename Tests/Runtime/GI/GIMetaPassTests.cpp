// The meta pass's CPU post-process (dilation with and without charts,
// downsampling) and its refusals without a device.
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace
{
using Image = std::vector<std::uint8_t>;

// All bytes are zero, alpha included, so every texel counts as uncovered and can be filled by
// dilation.
Image Blank(int width, int height)
{
    return Image(std::size_t(width) * std::size_t(height) * 4, 0);
}

// The width has to be the one the image was made with, because it sets the row stride. Nothing
// checks the range. In a 9-wide image, (4, 4) starts at byte (4 * 9 + 4) * 4 = 160.
void Put(Image& image, int width, int x, int y, std::array<std::uint8_t, 4> texel)
{
    for (int c = 0; c < 4; ++c)
        image[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + std::size_t(c)] = texel[std::size_t(c)];
}

std::array<std::uint8_t, 4> At(const Image& image, int width, int x, int y)
{
    std::array<std::uint8_t, 4> texel{};
    for (int c = 0; c < 4; ++c)
        texel[std::size_t(c)] = image[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + std::size_t(c)];
    return texel;
}

// Starts at byte 3 and steps by 4, so it looks at alpha alone. Any nonzero alpha counts, also a
// partial one.
int CoveredCount(const Image& image)
{
    int count = 0;
    for (std::size_t t = 3; t < image.size(); t += 4)
        count += image[t] != 0 ? 1 : 0;
    return count;
}
} // namespace

TEST(GIMetaPassDilation, EachPassGrowsCoverageByOneTexelAndEmptyImagesStayEmpty)
{
    // Three passes reach three texels from the centre, columns 1 to 7 of 9. The square never meets
    // the border, so the expected counts need no clipping.
    constexpr int kSide = 9;
    // Passes -> covered texels around one centre texel: a (2n + 1) square.
    const int expected[] = {1, 9, 25, 49};
    for (int passes = 0; passes < 4; ++passes)
    {
        // Each pass count starts from a fresh image, so the growth of one round does not carry
        // into the next.
        Image image = Blank(kSide, kSide);
        Put(image, kSide, 4, 4, {200, 100, 50, 255});
        Image out = Blank(kSide, kSide);
        // The two numbers before the output pointer are easy to swap: first the count of halvings,
        // here 0, then the count of dilation passes.
        DilateAndDownsample(image.data(), kSide, kSide, 0, passes, out.data(), nullptr);
        EXPECT_EQ(CoveredCount(out), expected[passes]) << passes << " passes";
        // The weighted average of one covered neighbour is that texel.
        if (passes > 0)
        {
            EXPECT_EQ(At(out, kSide, 3, 3), (std::array<std::uint8_t, 4>{200, 100, 50, 255}));
        }
    }
    // With no covered neighbour the weights add up to 0 and there is nothing to divide by. Even
    // five passes have to leave such texels at zero.
    Image empty = Blank(kSide, kSide);
    Image out = Blank(kSide, kSide);
    DilateAndDownsample(empty.data(), kSide, kSide, 0, 5, out.data(), nullptr);
    EXPECT_EQ(out, Blank(kSide, kSide)) << "a texel surrounded by empty texels stays (0, 0, 0, 0)";
}

TEST(GIMetaPassDilation, NeighboursAreAveragedByAlphaAndCornersSeeOnlyInsideTexels)
{
    // 3 x 1 row: the middle sees both ends, weighted by their alpha.
    Image row = Blank(3, 1);
    // Alpha 255 weighs 1 and alpha 85 weighs 1/3, so the red end counts three times as much as the
    // blue one.
    Put(row, 3, 0, 0, {255, 0, 0, 255});
    Put(row, 3, 2, 0, {0, 0, 255, 85});
    Image out = Blank(3, 1);
    DilateAndDownsample(row.data(), 3, 1, 0, 1, out.data(), nullptr);
    const std::array<std::uint8_t, 4> middle = At(out, 3, 1, 0);
    // A = 1 + 1/3, red = 1 / A, blue = (1/3) / A, alpha = A / 2.
    EXPECT_EQ(int(middle[0]), 191);
    // Blue is (1/3) / (4/3) = 0.25, and 0.25 * 255 = 63.75. The expected 63 shows that the
    // fraction is cut off and not rounded.
    EXPECT_EQ(int(middle[2]), 63);
    EXPECT_EQ(int(middle[3]), 170);

    // A covered corner fills its three neighbours of a 2 x 2 image only.
    Image square = Blank(2, 2);
    Put(square, 2, 1, 1, {10, 20, 30, 255});
    Image grown = Blank(2, 2);
    DilateAndDownsample(square.data(), 2, 2, 0, 1, grown.data(), nullptr);
    EXPECT_EQ(CoveredCount(grown), 4);
}

TEST(GIMetaPassDilation, ColourNeverCrossesCharts)
{
    constexpr int kWidth = 4;
    constexpr int kHeight = 2;
    // Left two columns chart 1, right two chart 2.
    const std::vector<std::int32_t> values = {1, 1, 2, 2, 1, 1, 2, 2};
    // The lookup is given a pointer to the values, so the vector has to outlive the call that uses
    // it.
    const GIChartLookup charts{values.data(), kWidth, kHeight};
    Image image = Blank(kWidth, kHeight);
    // The covered texel lies right at the chart border. Without charts, two passes would already
    // fill columns 2 and 3, so four passes give the colour ample chance to cross.
    Put(image, kWidth, 1, 0, {255, 0, 0, 255});
    Image out = Blank(kWidth, kHeight);
    DilateAndDownsample(image.data(), kWidth, kHeight, 0, 4, out.data(), &charts);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(At(out, kWidth, x, y)[3] != 0, x < 2) << x << "," << y;

    // A chart map of half the image's size is read at scaled coordinates:
    // image column 2 and 3 map onto chart column 1.
    const std::vector<std::int32_t> half = {1, 2};
    // Image column 2 reads chart column 2 * 2 / 4 = 1, and image row 1 reads chart row 1 * 1 / 2 =
    // 0.
    const GIChartLookup halfCharts{half.data(), 2, 1};
    Image twice = Blank(kWidth, kHeight);
    Put(twice, kWidth, 1, 1, {0, 255, 0, 255});
    Image outTwice = Blank(kWidth, kHeight);
    DilateAndDownsample(twice.data(), kWidth, kHeight, 0, 4, outTwice.data(), &halfCharts);
    // Both texels checked are diagonal neighbours of the covered one at (1, 1). Only the chart
    // decides that the left one is filled and the right one is not.
    EXPECT_EQ(At(outTwice, kWidth, 0, 0)[3], 255);
    EXPECT_EQ(At(outTwice, kWidth, 2, 0)[3], 0);
}

TEST(GIMetaPassDownsample, HalvesBySizeAndAveragesBlocks)
{
    struct Case
    {
        int width, height, passes, outWidth, outHeight;
    };
    // Each halving is an integer division, so odd sizes lose their remainder: 5 x 3 becomes 2 x 1,
    // and 7 x 7 becomes 3 x 3 and then 1 x 1.
    const Case cases[] = {{64, 32, 2, 16, 8}, {5, 3, 1, 2, 1}, {7, 7, 2, 1, 1}, {4, 4, 0, 4, 4}};
    for (const Case& c : cases)
    {
        Image image = Blank(c.width, c.height);
        // A uniform image averages to itself whatever block is used, so this loop tests the output
        // size and leaves the averaging to the 2 x 2 case below.
        for (std::size_t t = 0; t < image.size(); ++t)
            image[t] = std::uint8_t(t % 4 == 3 ? 255 : 40);
        // Bytes past the halved image stay as the guard.
        Image out(image.size() + 4, 0xEE);
        DilateAndDownsample(image.data(), c.width, c.height, c.passes, 0, out.data(), nullptr);
        const std::size_t written = std::size_t(c.outWidth) * std::size_t(c.outHeight) * 4;
        for (std::size_t t = 0; t < written; ++t)
            EXPECT_EQ(int(out[t]), t % 4 == 3 ? 255 : 40) << c.width << "x" << c.height;
        // The first byte after the result must still be the guard. With no halving the result is
        // as large as the input, 64 bytes for 4 x 4, which is why the buffer has four bytes more.
        EXPECT_EQ(out[written], 0xEE) << c.width << "x" << c.height << " writes " << c.outWidth << "x" << c.outHeight;
    }
    // Sums are divided in integers: (1 + 2 + 3 + 4) / 4 = 2.
    Image block = Blank(2, 2);
    // Writes red 1, 2, 3 and 4 to the block row by row. The sum 10 / 4 is 2.5, so a rounding
    // division would give 3.
    for (int i = 0; i < 4; ++i)
        Put(block, 2, i % 2, i / 2, {std::uint8_t(i + 1), 0, 0, 255});
    Image out = Blank(1, 1);
    DilateAndDownsample(block.data(), 2, 2, 1, 0, out.data(), nullptr);
    EXPECT_EQ(int(out[0]), 2);
}

TEST(GIMetaPass, WithoutADeviceNothingIsDrawnAndAlbedoSaysWhy)
{
    // The device is cleared explicitly so that the outcome does not depend on what ran before.
    SetGfxDevice(nullptr);
    ConsoleCapture console;
    // 16 bytes are one 2 x 2 image of four-byte texels. The fill is not zero, so clearing the
    // output would be noticed too.
    Image out(16, 0x5A);
    GIMetaPassEntry entry;
    EXPECT_FALSE(RenderGIAlbedo(2, 2, &entry, 1, out.data(), 0, 0, kGIMetaAlbedo, true, nullptr));
    EXPECT_EQ(console.CountOf("Error: Global Illumination requires a graphics device to render albedo."), 1u);
    EXPECT_FALSE(RenderGIEmission(2, 2, &entry, 1, out.data(), 0, 0, kGIMetaRealtimeEmission, true, nullptr));
    EXPECT_EQ(out, Image(16, 0x5A)) << "the output is untouched";
    // Null and instance id 0 both mean no object, and the lookups answer them with null.
    EXPECT_EQ(CastToMeshRenderer(nullptr), nullptr);
    EXPECT_EQ(GetObjectForInstanceID(0), nullptr);
}
