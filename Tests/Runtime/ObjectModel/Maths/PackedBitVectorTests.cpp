// Quantization and bit layout of the three packed vector forms, and their
// stored form as outside input.
#include "MathsTestHelpers.h"
#include "Runtime/ObjectModel/Maths/PackedBitVector.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using transfertest::ByteBuilder;
using transfertest::ListTree;
using Strings = std::vector<std::string>;

// Widened to int, the bytes print as numbers in a failure message and compare directly with the
// expected int lists.
std::vector<int> DataOf(const dynamic_array<uint8_t>& data)
{
    return std::vector<int>(data.begin(), data.end());
}

// Reads a whole vector back as consecutive floats: one float per chunk, chunks 4 bytes apart. An
// item the unpacking left unwritten would show up as -99.
std::vector<float> Unpacked(const PackedFloatVector& vector)
{
    std::vector<float> out(vector.GetNumItems(), -99.0f);
    // An empty std::vector may return null from data(), so unpacking is skipped and the empty
    // result stands.
    if (!out.empty())
        vector.UnpackFloats(out.data(), 1, 4);
    return out;
}
} // namespace

TEST(PackedBitVector, FloatsQuantizeOverTheirRange)
{
    // bitSize is what the caller asks for and storedBits what m_BitSize holds afterwards. They
    // differ when the range is zero, when adjust adds bits for a wide range, or when the request
    // passes 32.
    struct Case
    {
        std::vector<float> values;
        int bitSize;
        bool adjust;
        int storedBits;
        std::vector<int> data;
        std::vector<float> decoded;
    };
    // An item is stored as (value - start) / range x (2^bits - 1) and decoded by the reverse. In
    // the first row 0.5 becomes 2 of 3 steps, so it comes back as 2/3; its single byte is 0 + 8 +
    // 48 = 56.
    const Case cases[] = {
        // 0.5 x 3 + 0.5 truncates to 2: items 0, 2, 3 at bits 0, 2, 4.
        {{0.0f, 0.5f, 1.0f}, 2, false, 2, {0 | 2 << 2 | 3 << 4}, {0.0f, 2.0f / 3.0f, 1.0f}},
        // All equal: no bits, no data, every item the start.
        {{1.5f, 1.5f, 1.5f}, 8, true, 0, {}, {1.5f, 1.5f, 1.5f}},
        // A range of 4 adds ceiling(log2 4) = 2 bits to the 6 asked for.
        {{-1.0f, 3.0f}, 6, true, 8, {0, 255}, {-1.0f, 3.0f}},
        // A bit size past 32 is clamped.
        {{0.0f, 1.0f}, 40, false, 32, {0, 0, 0, 0, 255, 255, 255, 255}, {0.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        PackedFloatVector packed;
        packed.PackFloats(c.values.data(), 1, 4, int(c.values.size()), c.bitSize, c.adjust);
        EXPECT_EQ(c.storedBits, packed.m_BitSize);
        EXPECT_EQ(c.data, DataOf(packed.m_Data));
        const std::vector<float> decoded = Unpacked(packed);
        // The loop below indexes both vectors by the decoded size, so a length mismatch has to
        // stop the test here.
        ASSERT_EQ(c.decoded.size(), decoded.size());
        for (size_t i = 0; i < decoded.size(); ++i)
            EXPECT_NEAR(c.decoded[i], decoded[i], 1e-6f) << "item " << i << " of " << c.storedBits << " bits";
    }
}

TEST(PackedBitVector, FloatChunksFollowTheirStride)
{
    // Two floats of each 3-float record, records 12 bytes apart.
    const float records[] = {0.0f, 1.0f, 99.0f, 0.25f, 0.75f, 99.0f, 0.5f, 0.5f, 99.0f};
    // The 99s lie in the gap between chunks. Were they read, the range would grow from 1 to 99 and
    // a step from 1/255 to about 0.39, far outside the tolerances below.
    PackedFloatVector packed;
    packed.PackFloats(records, 2, 12, 3, 8, false);
    EXPECT_EQ(6u, packed.GetNumItems());

    float out[9];
    std::fill(std::begin(out), std::end(out), -1.0f);
    // From item 2 on, at most two chunks.
    EXPECT_EQ(4, packed.UnpackFloats(out, 2, 12, 2, 2));
    // The return value counts floats, so two chunks of two give 4. Item 2 is the first float of
    // the second record. Half a step of 1/510 stays below the 0.003 allowed.
    EXPECT_NEAR(0.25f, out[0], 0.003f);
    EXPECT_NEAR(0.75f, out[1], 0.003f);
    // The third float of an output record belongs to the stride gap and keeps its -1 filler.
    EXPECT_EQ(-1.0f, out[2]);
    EXPECT_NEAR(0.5f, out[3], 0.003f);
    EXPECT_EQ(-1.0f, out[5]);
    // A start equal to the item count is past the last item and yields nothing.
    EXPECT_EQ(0, packed.UnpackFloats(out, 2, 12, 6));
}

TEST(PackedBitVector, IntsTakeTheBitsOfTheLargest)
{
    // 99 lies between 64 and 127, so each item takes 7 bits; four items make 28 bits, rounded up
    // to 4 bytes.
    const uint32_t values[] = {0, 1, 99, 5};
    PackedIntVector packed;
    packed.PackInts(values, 4);
    EXPECT_EQ(7, packed.m_BitSize);
    EXPECT_EQ(4u, packed.m_Data.size());
    // 0 | 1 << 7 | 99 << 14 | 5 << 21, least significant byte first.
    const uint32_t word = 0u | 1u << 7 | 99u << 14 | 5u << 21;
    // The word is 0xB8C080, giving the bytes 128, 192, 184 and 0. Items cross byte borders: 99
    // starts at bit 14 and ends at bit 20.
    EXPECT_EQ((std::vector<int>{int(word & 0xFF), int(word >> 8 & 0xFF), int(word >> 16 & 0xFF), int(word >> 24)}),
              DataOf(packed.m_Data));
    uint32_t out[4] = {};
    EXPECT_EQ(4, packed.UnpackInts(out));
    EXPECT_TRUE(std::equal(std::begin(values), std::end(values), out));

    const uint32_t zeros[] = {0, 0};
    // The same object is packed again, so the old bits and data must be replaced, not appended to.
    packed.PackInts(zeros, 2);
    EXPECT_EQ(0, packed.m_BitSize);
    EXPECT_TRUE(packed.m_Data.empty());
    // The 7s prove that unpacking writes zeros even though no data is stored for them.
    out[0] = out[1] = 7;
    EXPECT_EQ(2, packed.UnpackInts(out));
    EXPECT_EQ(0u, out[0] + out[1]);

    // At 32 bits a mask built as (1 << bits) - 1 in 32-bit arithmetic would be undefined, so the
    // full width gets its own check.
    const uint32_t top[] = {0xFFFFFFFFu, 3};
    packed.PackInts(top, 2);
    EXPECT_EQ(32, packed.m_BitSize);
    packed.UnpackInts(out);
    EXPECT_EQ(0xFFFFFFFFu, out[0]);
    EXPECT_EQ(3u, out[1]);
}

TEST(PackedBitVector, QuaternionsDropTheirLargestComponent)
{
    const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
    PackedQuatVector packed;
    packed.PackQuats(&identity, 1);
    // Bits 0 to 1 hold the index of the dropped component (3 for w) and bit 2 its sign. The other
    // three follow in 9, 10 and 10 bits, filling 32. Zero falls between two steps, at 255.5 or
    // 511.5, and is cut to the lower one.
    const uint32_t word = 3u | 255u << 3 | 511u << 12 | 511u << 22;
    EXPECT_EQ((std::vector<int>{int(word & 0xFF), int(word >> 8 & 0xFF), int(word >> 16 & 0xFF), int(word >> 24)}),
              DataOf(packed.m_Data));
    Quaternionf decoded;
    ASSERT_EQ(1, packed.UnpackQuats(&decoded));
    // Decoding divides by half the field's maximum and subtracts 1, so a stored zero returns
    // slightly negative: about -0.002 in 9 bits and -0.001 in 10.
    const float x = float(255.0 / 255.5 - 1.0), y = float(511.0 / 511.5 - 1.0);
    EXPECT_EQ(x, decoded.x);
    EXPECT_EQ(y, decoded.y);
    EXPECT_EQ(y, decoded.z);
    // The dropped component is rebuilt from unit length, so the small errors in x, y and z pull w
    // just under 1.
    EXPECT_FLOAT_EQ(std::sqrt(1.0f - (x * x + 2 * y * y)), decoded.w);
    EXPECT_LT(decoded.w, 1.0f);

    // Negative dropped components, ties to the earlier one, all four indices.
    const float h = 0.5f;
    const Quaternionf quaternions[] = {{-0.8f, 0.36f, 0.48f, 0.0f},
                                       {h, -h, h, -h},
                                       {0.1f, -0.9f, 0.3f, 0.3f},
                                       {0.2f, 0.3f, -0.9f, -0.2f},
                                       {0.0f, 0.6f, 0.0f, -0.8f}};
    // Expected low three bits: 4 marks a negative dropped component, the rest is its index. The
    // second quaternion ties at 0.5 throughout, so index 0 wins and its positive sign leaves the
    // header 0.
    const uint32_t headers[] = {4 | 0, 0, 4 | 1, 4 | 2, 4 | 3};
    packed.PackQuats(quaternions, 5);
    EXPECT_EQ(20u, packed.m_Data.size());
    Quaternionf out[5];
    ASSERT_EQ(5, packed.UnpackQuats(out));
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(headers[i], packed.m_Data[i * 4] & 7u) << "quaternion " << i;
        // The fourth input has a squared length of 0.98, so the result is compared with the
        // normalised input. The tolerance covers one step of the 9-bit field, about 0.0039.
        Quaternionf q = quaternions[i];
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        ExpectNear(Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length), out[i], 0.005f);
    }
}

TEST(PackedBitVector, StoredFormAlignsAfterDataAndBitSize)
{
    const float values[] = {0.0f, 0.5f, 1.0f};
    PackedFloatVector floats;
    floats.PackFloats(values, 1, 4, 3, 2, false);
    // The 0x4000 flag sits on m_Data and m_BitSize, the two fields followed by padding in the
    // bytes below.
    EXPECT_EQ(ListTree(
                  [&]
                  {
                      TypeTree tree;
                      GenerateTree(floats, tree);
                      return tree;
                  }()),
              (Strings{"0 Base PackedBitVector -1 0x8000 v1", "1 m_NumItems unsigned int 4 0x0 v1",
                       "1 m_Range float 4 0x0 v1", "1 m_Start float 4 0x0 v1", "1 m_Data vector -1 0x4000 v1",
                       "2 Array Array -1 0x0 v1 array", "3 size int 4 0x0 v1", "3 data UInt8 1 0x0 v1",
                       "1 m_BitSize UInt8 1 0x4000 v1"}));

    // One chain fills both byte orders. The three items take one byte, 0x38, padded with three
    // zeros; the one-byte bit size is padded likewise, for 24 bytes in total.
    ByteBuilder little(false), big(true);
    for (ByteBuilder* b : {&little, &big})
        b->U32(3).F32(1.0f).F32(0.0f).U32(1).U8(0x38).U8(0).U8(0).U8(0).U8(2).U8(0).U8(0).U8(0);
    Bytes written = WriteObject(floats);
    EXPECT_EQ(HexOf(little.bytes), HexOf(written));
    PackedFloatVector swapped;
    // The read reports the bytes it consumed, so equality with the size shows the trailing padding
    // was passed over too.
    EXPECT_EQ((ReadObject<PackedFloatVector, SwappedStreamReadTransfer>(swapped, big.bytes)), big.bytes.size());
    EXPECT_EQ(DataOf(floats.m_Data), DataOf(swapped.m_Data));
    EXPECT_EQ(2, swapped.m_BitSize);
    EXPECT_EQ(1.0f, swapped.m_Range);

    const uint32_t ints[] = {1, 2};
    PackedIntVector packedInts;
    packedInts.PackInts(ints, 2);
    ByteBuilder intBytes;
    // The integer form has no range or start. The largest value, 2, needs two bits, so the items
    // share the byte 1 + 8 = 9.
    intBytes.U32(2).U32(1).U8(1 | 2 << 2).U8(0).U8(0).U8(0).U8(2).U8(0).U8(0).U8(0);
    EXPECT_EQ(HexOf(intBytes.bytes), HexOf(WriteObject(packedInts)));

    const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
    PackedQuatVector quats;
    quats.PackQuats(&identity, 1);
    Bytes quatBytes = WriteObject(quats);
    // Item count, array size and one 4-byte quaternion make 12 bytes; no bit size is stored.
    EXPECT_EQ(12u, quatBytes.size());
    PackedQuatVector back;
    EXPECT_EQ(ReadObject(back, quatBytes), quatBytes.size());
    EXPECT_EQ(1u, back.GetNumItems());
}

TEST(PackedBitVector, VectorsThatCannotHoldTheirItemsReadAsEmpty)
{
    struct Case
    {
        const char* name;
        uint32_t items;
        int dataBytes;
        uint8_t bitSize;
    };
    // Each row fails for its own reason: 9 bits need 2 bytes and get 1; 33 bits would fit in the 8
    // bytes given, so only the width is at fault; the last product is about 34 billion bits, past
    // a 32-bit integer.
    const Case cases[] = {
        {"data shorter than items x bits", 9, 1, 1},
        {"bit size past 32", 1, 8, 33},
        {"item count near the top", 0xFFFFFFFFu, 4, 8},
    };
    for (const Case& c : cases)
    {
        ByteBuilder floatBytes, intBytes, quatBytes;
        floatBytes.U32(c.items).F32(1.0f).F32(0.0f).U32(uint32_t(c.dataBytes));
        intBytes.U32(c.items).U32(uint32_t(c.dataBytes));
        quatBytes.U32(c.items).U32(uint32_t(c.dataBytes));
        for (int i = 0; i < c.dataBytes; ++i)
        {
            floatBytes.U8(0xFF);
            intBytes.U8(0xFF);
            quatBytes.U8(0xFF);
        }
        // Pads the data to a multiple of 4 as the stored form requires. Only the one-byte row
        // needs it.
        for (int i = c.dataBytes; i % 4 != 0; ++i)
        {
            floatBytes.U8(0);
            intBytes.U8(0);
            quatBytes.U8(0);
        }
        // Written as a 32-bit little-endian number, the bit size supplies its own byte and the
        // three padding zeros after it.
        floatBytes.U32(c.bitSize);
        intBytes.U32(c.bitSize);

        PackedFloatVector floats;
        ReadObject(floats, floatBytes.bytes);
        EXPECT_EQ(0u, floats.GetNumItems()) << c.name;
        EXPECT_TRUE(floats.m_Data.empty()) << c.name;
        float sink[2];
        EXPECT_EQ(0, floats.UnpackFloats(sink, 1, 4)) << c.name;

        PackedIntVector ints;
        ReadObject(ints, intBytes.bytes);
        EXPECT_EQ(0u, ints.GetNumItems()) << c.name;

        // Quaternions have no bit size: only the data length counts.
        PackedQuatVector quats;
        ReadObject(quats, quatBytes.bytes);
        // Only the second row keeps its item: 1 x 4 bytes fit in 8, and the surplus does no harm.
        // The 64-bit product keeps the huge count from wrapping.
        EXPECT_EQ(uint64_t(c.items) * 4 <= uint64_t(c.dataBytes) ? c.items : 0u, quats.GetNumItems()) << c.name;
    }
}

TEST(PackedBitVector, HostileValuesPackWithinTheirBits)
{
    // NaN and infinities neither crash nor spill into the next item.
    const float values[] = {0.0f, NAN, HUGE_VALF, -HUGE_VALF, 1.0f};
    PackedFloatVector floats;
    floats.PackFloats(values, 1, 4, 5, 8, true);
    // The width is only bounded, not fixed, because the infinities leave no finite range to derive
    // it from. The data must still be exactly the bits rounded up to bytes: 5 items of 8 bits give
    // 47 / 8 = 5.
    EXPECT_LE(floats.m_BitSize, 32);
    EXPECT_EQ(size_t(5 * floats.m_BitSize + 7) / 8, floats.m_Data.size());

    // A decoded quaternion's squares past 1 give a zero dropped component, not NaN.
    PackedQuatVector quats;
    // Setting every bit gives index 3 and the maximum in each field, so x, y and z decode to 1.
    // Their squares sum to 3, and the square root of 1 - 3 would be NaN without a lower limit of
    // zero.
    quats.m_NumItems = 1;
    quats.m_Data.resize_initialized(4, 0xFF);
    Quaternionf q;
    ASSERT_EQ(1, quats.UnpackQuats(&q));
    EXPECT_EQ(0.0f, q.w);
}
