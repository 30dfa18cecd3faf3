#include "Runtime/Textures/Image/PVRTCDecompressor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Every block the same: modulation word, then colour B (low half) and
// colour A (high half).
std::vector<uint8_t> FlatBlocks(int count, uint32_t modulation, uint16_t colourA, uint16_t colourB)
{
    std::vector<uint8_t> data(size_t(count) * 8);
    const uint32_t colour = (uint32_t(colourA) << 16) | colourB;
    for (int i = 0; i < count; ++i)
    {
        std::memcpy(&data[i * 8], &modulation, 4);
        std::memcpy(&data[i * 8 + 4], &colour, 4);
    }
    return data;
}

TEST(PVRTCDecompressorTests, FlatImagesDecodeToTheirColour)
{
    // Opaque red as colour A, modulation 0 everywhere: colour A alone.
    const uint16_t red = 0x8000 | (31 << 10);
    for (int format : {32, 33, 30, 31})
    {
        const int width = format >= 32 ? 4 : 8;
        const std::vector<uint8_t> blocks = FlatBlocks(4, 0, red, 0x8000);
        std::vector<uint8_t> pixels(size_t(width) * 4 * 4, 0);
        ASSERT_TRUE(DecompressPVRTC(format, width, 4, blocks.data(), width, pixels.data()));
        for (size_t i = 0; i < pixels.size(); i += 4)
        {
            ASSERT_EQ(pixels[i], 255) << format;
            ASSERT_EQ(pixels[i + 1], 0);
            ASSERT_EQ(pixels[i + 2], 0);
            ASSERT_EQ(pixels[i + 3], 255);
        }
    }
    // Modulation 3 everywhere picks colour B (opaque white, 5:5:4).
    const std::vector<uint8_t> white = FlatBlocks(4, 0xFFFFFFFFu, red, 0xFFFE);
    std::vector<uint8_t> pixels(4 * 4 * 4);
    ASSERT_TRUE(DecompressPVRTC(33, 4, 4, white.data(), 4, pixels.data()));
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 255);
    EXPECT_EQ(pixels[2], 255);
}

TEST(PVRTCDecompressorTests, FormatsAndRows)
{
    const std::vector<uint8_t> blocks = FlatBlocks(4, 0, 0x8000 | 31, 0x8000);
    std::vector<uint8_t> pixels(6 * 4 * 4, 0xAB);
    EXPECT_FALSE(DecompressPVRTC(34, 4, 4, blocks.data(), 4, pixels.data()));
    EXPECT_EQ(pixels[0], 0xAB);
    ASSERT_TRUE(DecompressPVRTC(32, 4, 4, blocks.data(), 6, pixels.data()));
    EXPECT_EQ(pixels[2], 255);
    // Pixels beyond the width stay untouched.
    EXPECT_EQ(pixels[4 * 4], 0xAB);
    EXPECT_EQ(pixels[5 * 4 + 3], 0xAB);
    // Punch-through: 4 bpp with the mode bit and index 2 has alpha 0.
    const std::vector<uint8_t> punch = FlatBlocks(4, 0xAAAAAAAAu, 0x8000 | 31, 0x8001);
    std::vector<uint8_t> out(4 * 4 * 4);
    ASSERT_TRUE(DecompressPVRTC(33, 4, 4, punch.data(), 4, out.data()));
    EXPECT_EQ(out[3], 0);
}
} // namespace
