#include "Kits/NetKit/BitStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using netkit::BitStream;

namespace
{
std::vector<uint8_t> Bytes(const BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

TEST(NetKitBitStream, TypedValuesTravelBigEndian)
{
    BitStream stream;
    stream.Write(uint16_t(0x1234));
    stream.Write(int32_t(0x01020304));
    stream.Write(uint64_t(0x1122334455667788ull));
    stream.Write(1.0f);
    stream.Write(uint8_t(0xAB));
    const std::vector<uint8_t> expected = {0x12, 0x34, 0x01, 0x02, 0x03, 0x04, 0x11, 0x22, 0x33, 0x44,
                                           0x55, 0x66, 0x77, 0x88, 0x3F, 0x80, 0x00, 0x00, 0xAB};
    EXPECT_EQ(Bytes(stream), expected);

    uint16_t a = 0;
    int32_t b = 0;
    uint64_t c = 0;
    float d = 0;
    uint8_t e = 0;
    ASSERT_TRUE(stream.Read(a) && stream.Read(b) && stream.Read(c) && stream.Read(d) && stream.Read(e));
    EXPECT_EQ(a, 0x1234);
    EXPECT_EQ(b, 0x01020304);
    EXPECT_EQ(c, 0x1122334455667788ull);
    EXPECT_EQ(d, 1.0f);
    EXPECT_EQ(e, 0xAB);
}

TEST(NetKitBitStream, BitsFillEachByteFromTheTop)
{
    BitStream stream;
    stream.WriteBit(true);
    stream.WriteBits(0x2, 3); // 010
    stream.WriteBits(0x1F, 5);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 9u);
    const std::vector<uint8_t> expected = {0xAF, 0x80};
    EXPECT_EQ(Bytes(stream), expected);
}

TEST(NetKitBitStream, WideFieldsGoLowByteFirst)
{
    // 14 bits of 0x1234: the byte 0x34 whole, then the low 6 bits of 0x12.
    BitStream stream;
    stream.WriteBits(0x1234, 14);
    stream.WriteBits(0x2, 2);
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0x34, 0x4A}));
    // 29 bits: three whole bytes, then 5 bits.
    BitStream wide;
    wide.WriteBits(0x1ABCDEF1, 29);
    EXPECT_EQ(wide.GetNumberOfBitsUsed(), 29u);
    EXPECT_EQ(Bytes(wide), (std::vector<uint8_t>{0xF1, 0xDE, 0xBC, 0xD0}));
}

TEST(NetKitBitStream, RightAlignedFieldsRoundTripAtEveryOffset)
{
    for (int offset = 0; offset < 8; ++offset)
    {
        for (int bits = 1; bits <= 32; ++bits)
        {
            const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
            const uint32_t value = 0xA5C3E1F7u & mask;
            BitStream stream;
            stream.WriteBits(0x55, offset);
            stream.WriteBits(value | ~mask, bits); // bits above the field are dropped
            stream.WriteBits(1, 1);
            uint32_t skipped = 0, read = 0, tail = 0;
            ASSERT_TRUE(stream.ReadBits(skipped, offset));
            ASSERT_TRUE(stream.ReadBits(read, bits)) << offset << " " << bits;
            ASSERT_TRUE(stream.ReadBits(tail, 1));
            EXPECT_EQ(read, value) << "offset " << offset << " bits " << bits;
            EXPECT_EQ(tail, 1u);
        }
    }
}

TEST(NetKitBitStream, ReadsPastTheEndFailAndLeaveTheValue)
{
    BitStream stream;
    stream.WriteBits(0x7, 3);
    int32_t value = 42;
    EXPECT_FALSE(stream.Read(value));
    EXPECT_EQ(value, 42);
    uint64_t wide = 7;
    EXPECT_FALSE(stream.Read(wide));
    EXPECT_EQ(wide, 7u);
    uint8_t bytes[2] = {9, 9};
    EXPECT_FALSE(stream.ReadBytes(bytes, 1));
    EXPECT_EQ(bytes[0], 9);
    // Nothing was consumed by the failures.
    uint32_t three = 0;
    EXPECT_TRUE(stream.ReadBits(three, 3));
    EXPECT_EQ(three, 7u);
    bool bit = true;
    EXPECT_FALSE(stream.ReadBit(bit));
    EXPECT_TRUE(bit);
}

TEST(NetKitBitStream, UnalignedBytesStreamsAndStrings)
{
    BitStream stream;
    stream.WriteBit(true);
    stream.WriteBytes("\x12\x34", 2);
    BitStream other;
    other.WriteBits(0x5, 3);
    stream.WriteStream(other);
    stream.WriteCompressedString("hello", 256);
    stream.WriteCompressedString("truncated text", 5);

    bool bit = false;
    uint8_t bytes[2] = {};
    uint32_t three = 0;
    std::string text, cut;
    ASSERT_TRUE(stream.ReadBit(bit) && stream.ReadBytes(bytes, 2) && stream.ReadBits(three, 3));
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(three, 5u);
    ASSERT_TRUE(stream.ReadCompressedString(text, 256));
    EXPECT_EQ(text, "hello");
    ASSERT_TRUE(stream.ReadCompressedString(cut, 5));
    EXPECT_EQ(cut, "trun");

    // A length beyond the data or the limit is refused without moving on.
    BitStream bad;
    bad.Write(uint16_t(50));
    bad.WriteBytes("ab", 2);
    std::string left = "kept";
    EXPECT_FALSE(bad.ReadCompressedString(left, 256));
    EXPECT_EQ(left, "kept");
    EXPECT_EQ(bad.GetReadOffset(), 0u);
}

TEST(NetKitBitStream, ClearReusesTheBufferWithoutStaleBits)
{
    BitStream stream;
    stream.Write(uint32_t(0xFFFFFFFFu));
    stream.Clear();
    stream.WriteBits(0, 4);
    stream.WriteBits(1, 1);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 5u);
    EXPECT_EQ(stream.GetData()[0], 0x08);
}
