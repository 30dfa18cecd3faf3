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
// One opaque colour A per block, naming its slot in memory (blue holds the
// low 5 bits, green the next 5), modulation 0 so that colour A shows.
std::vector<uint8_t> SlotBlocks(int count)
{
    std::vector<uint8_t> data(size_t(count) * 8);
    for (int slot = 0; slot < count; ++slot)
    {
        const uint32_t colour = (uint32_t(0x8000 | (slot & 0x3FF)) << 16) | 0x8000u;
        std::memset(&data[size_t(slot) * 8], 0, 4);
        std::memcpy(&data[size_t(slot) * 8 + 4], &colour, 4);
    }
    return data;
}

// The slot shown at the centre of block (bx, by), where colour A of that
// block alone counts.
int SlotAt(const std::vector<uint8_t>& pixels, int width, int format, int bx, int by)
{
    const int blockWidth = format <= 31 ? 8 : 4;
    const uint8_t* p = &pixels[(size_t(by * 4 + 2) * width + size_t(bx * blockWidth + blockWidth / 2)) * 4];
    return ((p[1] >> 3) << 5) | (p[2] >> 3);
}

TEST(PVRTCDecompressorTests, TheDecoderReadsItsBlockGridAndNothingBeyond)
{
    EXPECT_EQ(GetPVRTCDataSize(30, 12, 36), 144u); // 2 x 9 blocks
    EXPECT_EQ(GetPVRTCDataSize(31, 4, 4), 32u);    // at least 2 x 2
    EXPECT_EQ(GetPVRTCDataSize(32, 1, 1), 32u);
    EXPECT_EQ(GetPVRTCDataSize(33, 20, 8), 80u); // 5 x 2
    EXPECT_EQ(GetPVRTCDataSize(34, 16, 16), 0u);

    // Both modes, square and not, powers of two and not. Past the store
    // lie bytes that would show as slot 1023 or as another colour when
    // read: two fills must give the same image, and every block centre must
    // show a slot of the store, each slot once.
    const struct
    {
        int format, width, height;
    } cases[] = {{30, 12, 36}, {31, 24, 20}, {30, 40, 8},  {32, 12, 20}, {33, 20, 8},
                 {32, 36, 12}, {33, 12, 12}, {32, 16, 64}, {30, 32, 8},  {33, 8, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.format << ": " << c.width << " x " << c.height);
        int columns = 0, rows = 0;
        GetPVRTCBlockGrid(c.format, c.width, c.height, columns, rows);
        const int count = columns * rows;
        ASSERT_EQ(GetPVRTCDataSize(c.format, c.width, c.height), size_t(count) * 8);
        std::vector<uint8_t> images[2];
        for (int fill = 0; fill < 2; ++fill)
        {
            std::vector<uint8_t> source = SlotBlocks(count);
            source.resize(source.size() + size_t(count) * 24, fill == 0 ? 0xFF : 0x5A);
            const int decodedWidth = columns * (c.format <= 31 ? 8 : 4);
            images[fill].assign(size_t(decodedWidth) * rows * 4 * 4, 0);
            ASSERT_TRUE(
                DecompressPVRTC(c.format, decodedWidth, rows * 4, source.data(), decodedWidth, images[fill].data()));
        }
        ASSERT_EQ(images[0], images[1]);
        std::vector<int> seen(size_t(count), 0);
        const int decodedWidth = columns * (c.format <= 31 ? 8 : 4);
        for (int by = 0; by < rows; ++by)
            for (int bx = 0; bx < columns; ++bx)
            {
                const int slot = SlotAt(images[0], decodedWidth, c.format, bx, by);
                ASSERT_LT(slot, count) << bx << "," << by;
                seen[size_t(slot)] += 1;
            }
        for (int slot = 0; slot < count; ++slot)
            EXPECT_EQ(seen[size_t(slot)], 1) << slot;
    }
}

TEST(PVRTCDecompressorTests, BlocksLieInTwiddledOrder)
{
    // 16 x 64 at 4 bpp: 4 x 16 blocks, two bits interleaved (y even, x odd),
    // the rest of y above them.
    std::vector<uint8_t> source = SlotBlocks(64);
    std::vector<uint8_t> pixels(16 * 64 * 4);
    ASSERT_TRUE(DecompressPVRTC(32, 16, 64, source.data(), 16, pixels.data()));
    EXPECT_EQ(SlotAt(pixels, 16, 32, 1, 0), 2);
    EXPECT_EQ(SlotAt(pixels, 16, 32, 0, 1), 1);
    EXPECT_EQ(SlotAt(pixels, 16, 32, 3, 5), 27);
    EXPECT_EQ(SlotAt(pixels, 16, 32, 2, 15), 61);

    // 2 x 9 blocks keep the order of the 2 x 16 grid around them, with the
    // positions outside left out: the last row takes slots 16 and 17.
    source = SlotBlocks(18);
    pixels.assign(16 * 36 * 4, 0);
    ASSERT_TRUE(DecompressPVRTC(30, 16, 36, source.data(), 16, pixels.data()));
    EXPECT_EQ(SlotAt(pixels, 16, 30, 1, 7), 15);
    EXPECT_EQ(SlotAt(pixels, 16, 30, 0, 8), 16);
    EXPECT_EQ(SlotAt(pixels, 16, 30, 1, 8), 17);
}
} // namespace
