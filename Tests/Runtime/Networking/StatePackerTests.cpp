/*
 * Pins down the bit layout of StatePacker and of view ids on the wire. A StatePacker writes or
 * reads values through the same Serialize calls, so both sides must make them in the same order.
 * In delta mode it compares each value with a reference, a byte image of the previous state, and
 * produces the reference for the next round, which the tests feed back in. The view id tests check
 * the short, long and reserved forms bit by bit.
 */
#include "Kits/NetKit/BitStream.h"
#include "Runtime/Networking/StatePacker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using netkit::BitStream;

namespace
{
struct FloatState
{
    float values[4];
};

// Writes the floats in delta mode against previous, returning the new reference.
std::vector<uint8_t> WriteDelta(BitStream& stream, FloatState& state, const std::vector<uint8_t>& previous,
                                bool& written, float threshold = 0.0f)
{
    // Becomes the `previous` of the next call. An empty `previous` is allowed, and its missing
    // values count as zero.
    std::vector<uint8_t> out;
    StatePacker packer(stream, &out, previous.data(), int(previous.size()), false);
    for (float& value : state.values)
        packer.Serialize(value, threshold);
    // Read after all four values: it is true if at least one of them was sent.
    written = packer.written;
    return out;
}
} // namespace

// Plain mode adds no flags and no type marks, so the stream is exactly the sum of the value sizes,
// 337 bits. The reader must therefore ask for the same types in the same order.
TEST(StatePacker, PlainValuesRoundTripInOrder)
{
    BitStream stream;
    bool flag = true;
    uint8_t byte = 0xC3;
    int32_t number = -123456;
    float real = 2.5f;
    Vector3f vector(1, 2, 3);
    Quaternionf rotation(0, 0, 0.6f, 0.8f);
    NetworkViewID view = NetworkViewID::Allocated(77);
    uint8_t bytes[3] = {9, 8, 7};
    {
        StatePacker packer(stream, false);
        packer.Serialize(flag);
        packer.Serialize(byte);
        packer.Serialize(number);
        packer.Serialize(real, 0.5f);
        packer.Serialize(vector);
        packer.Serialize(rotation);
        packer.Serialize(view);
        packer.Serialize(bytes, 3);
        EXPECT_TRUE(packer.written);
    }
    // The 16 is the view id: 77 fits the short form. The threshold given with the float does not
    // change its 32 bits.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), size_t(1 + 8 + 32 + 32 + 96 + 128 + 16 + 24));
    bool flagIn = false;
    uint8_t byteIn = 0;
    int32_t numberIn = 0;
    float realIn = 0;
    Vector3f vectorIn(0, 0, 0);
    Quaternionf rotationIn(0, 0, 0, 0);
    NetworkViewID viewIn;
    uint8_t bytesIn[3] = {};
    StatePacker reader(stream, true);
    reader.Serialize(flagIn);
    reader.Serialize(byteIn);
    reader.Serialize(numberIn);
    reader.Serialize(realIn);
    reader.Serialize(vectorIn);
    reader.Serialize(rotationIn);
    reader.Serialize(viewIn);
    reader.Serialize(bytesIn, 3);
    EXPECT_TRUE(reader.ok);
    EXPECT_TRUE(flagIn);
    EXPECT_EQ(byteIn, 0xC3);
    EXPECT_EQ(numberIn, -123456);
    EXPECT_EQ(realIn, 2.5f);
    EXPECT_EQ(vectorIn.z, 3.0f);
    EXPECT_EQ(rotationIn.w, 0.8f);
    EXPECT_EQ(viewIn, view);
    EXPECT_EQ(std::memcmp(bytesIn, bytes, 3), 0);
    // Nothing left: a further read fails and leaves the value.
    int32_t more = 5;
    reader.Serialize(more);
    EXPECT_FALSE(reader.ok);
    EXPECT_EQ(more, 5);
}

// A changed value costs a flag bit plus its own bits, an unchanged one just the flag. Against an
// empty reference the first state takes 3 * 33 + 1 = 100 bits, and sending it again takes 4.
TEST(StatePacker, AnUnchangedDeltaStateCostsOneBitPerValue)
{
    FloatState state{{1.0f, -2.0f, 3.5f, 0.0f}};
    BitStream first;
    bool written = false;
    const std::vector<uint8_t> reference = WriteDelta(first, state, {}, written);
    EXPECT_TRUE(written); // 0.0 equals the missing previous value, the others do not
    EXPECT_EQ(first.GetNumberOfBitsUsed(), size_t(3 * 33 + 1));
    // All four floats are in the reference, including the 0.0 that was not sent; otherwise later
    // offsets would shift.
    ASSERT_EQ(reference.size(), 16u);
    float stored[4];
    std::memcpy(stored, reference.data(), 16);
    EXPECT_EQ(stored[2], 3.5f); // native little-endian, in call order

    BitStream second;
    const std::vector<uint8_t> again = WriteDelta(second, state, reference, written);
    EXPECT_FALSE(written);
    EXPECT_EQ(second.GetNumberOfBitsUsed(), 4u);
    // Bits fill a byte from the top, so the four flags are its upper half, and all of them say
    // unchanged.
    EXPECT_EQ(second.GetData()[0] & 0xF0, 0);
    EXPECT_EQ(again, reference);
}

// An unsent value must leave the old one in the reference. The first step differs by 0.000006 and
// is held back; the second makes it 0.000012, above 0.00001, and is sent. Had the reference
// followed the current value, the difference would stay at one step and nothing would be sent.
TEST(StatePacker, SmallDriftsAccumulateAgainstTheLastSentValue)
{
    // Each move stays within the threshold; two together exceed it.
    const float threshold = 0.00001f;
    const float step = 0.000006f;
    FloatState state{{0.0f, 0, 0, 0}};
    BitStream stream;
    bool written = false;
    std::vector<uint8_t> reference = WriteDelta(stream, state, {}, written, threshold);
    float lastSent = 0.0f;
    for (int send = 1; send <= 10; ++send)
    {
        state.values[0] += step;
        BitStream next;
        reference = WriteDelta(next, state, reference, written, threshold);
        // Two steps are needed to pass the threshold, so every second send writes, and the count
        // then starts again from the value just sent.
        EXPECT_EQ(written, send % 2 == 0) << "send " << send;
        if (written)
            lastSent = state.values[0];
        float stored;
        std::memcpy(&stored, reference.data(), 4);
        EXPECT_EQ(stored, lastSent) << "send " << send;
    }
}

// After a failed read the remaining values come from the previous state, and the new reference is
// still filled to its full 16 bytes.
TEST(StatePacker, ADeltaReadCutShortFillsTheRestFromThePreviousState)
{
    const FloatState previousState{{1, 2, 3, 4}};
    std::vector<uint8_t> previous(16);
    std::memcpy(previous.data(), previousState.values, 16);
    FloatState current{{5, 2, 7, 8}};
    BitStream stream;
    bool written = false;
    WriteDelta(stream, current, previous, written);

    // Keep the first value and the unchanged bit of the second, cut the rest.
    const size_t keep = 1 + 32 + 1 + 1 + 10;
    BitStream cut;
    for (size_t bit = 0; bit < keep; ++bit)
    {
        bool value = false;
        stream.ReadBit(value);
        cut.WriteBit(value);
    }
    // Starts from zeros, so the 2, 3 and 4 expected below can only have come from the previous
    // state.
    FloatState read{{0, 0, 0, 0}};
    std::vector<uint8_t> out;
    StatePacker reader(cut, &out, previous.data(), int(previous.size()), true);
    for (float& value : read.values)
        reader.Serialize(value);
    EXPECT_FALSE(reader.ok);
    EXPECT_EQ(read.values[0], 5.0f);
    EXPECT_EQ(read.values[1], 2.0f);
    EXPECT_EQ(read.values[2], 3.0f);
    EXPECT_EQ(read.values[3], 4.0f);
    ASSERT_EQ(out.size(), 16u);
    float stored[4];
    std::memcpy(stored, out.data(), 16);
    EXPECT_EQ(stored[3], 4.0f);
}

// In delta mode a boolean is one bit holding the value itself, not a changed flag. The second
// `true` is unchanged and leaves `written` false, yet its bit still reads back as true without a
// previous byte.
TEST(StatePacker, BooleansCostOneBitEvenInDeltaMode)
{
    BitStream stream;
    std::vector<uint8_t> first;
    bool value = true;
    {
        StatePacker packer(stream, &first, nullptr, 0, false);
        packer.Serialize(value);
        EXPECT_TRUE(packer.written);
    }
    std::vector<uint8_t> second;
    {
        StatePacker packer(stream, &second, first.data(), int(first.size()), false);
        packer.Serialize(value);
        EXPECT_FALSE(packer.written);
    }
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 2u);
    EXPECT_EQ(second, std::vector<uint8_t>{1});

    bool a = false, b = false;
    std::vector<uint8_t> readOut;
    // One reader takes the bits of both writers as a single two-value state, so its reference of
    // one byte covers only `a`.
    StatePacker reader(stream, &readOut, first.data(), int(first.size()), true);
    reader.Serialize(a);
    reader.Serialize(b); // its previous byte lies past the reference: 0
    EXPECT_TRUE(reader.ok);
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    EXPECT_EQ(readOut, (std::vector<uint8_t>{1, 1}));
}

// The reference stores values at a fixed size, whatever they cost on the wire: the view id takes
// 12 bytes there but 16 bits in the stream.
TEST(StatePacker, DeltaIntegersBytesAndViewIds)
{
    BitStream stream;
    std::vector<uint8_t> reference;
    int32_t number = 7;
    uint8_t byte = 0;
    NetworkViewID view = NetworkViewID::Scene(2, 5);
    {
        StatePacker packer(stream, &reference, nullptr, 0, false);
        packer.Serialize(number);
        packer.Serialize(byte);
        packer.Serialize(view);
    }
    // 1 + 32, 1 (0 equals the missing previous), 1 + 16.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), size_t(33 + 1 + 17));
    EXPECT_EQ(reference.size(), size_t(4 + 1 + 12));
    int32_t numberIn = 0;
    // Starts at 9 to show that an unchanged flag does overwrite the variable, here with the 0 of
    // the missing reference.
    uint8_t byteIn = 9;
    NetworkViewID viewIn;
    std::vector<uint8_t> out;
    StatePacker reader(stream, &out, nullptr, 0, true);
    reader.Serialize(numberIn);
    reader.Serialize(byteIn);
    reader.Serialize(viewIn);
    EXPECT_TRUE(reader.ok);
    EXPECT_EQ(numberIn, 7);
    EXPECT_EQ(byteIn, 0);
    EXPECT_EQ(viewIn, view);
    EXPECT_EQ(out, reference);
}

// The first bit picks the length. Short forms have 16 bits: a kind bit, then a 4-bit prefix and
// 10-bit id for scene ids, or a 14-bit id for allocated ones. Long forms have 32, with a 15-bit
// prefix and 14-bit id, or a 29-bit id. Prefix 16 no longer fits 4 bits, so that case goes long
// although its id is small.
TEST(NetworkViewIdWire, FormsAreFixed)
{
    struct Case
    {
        NetworkViewID id;
        std::vector<uint8_t> bytes;
        size_t bits;
    };
    // Fields go lowest byte first, each whole byte from its top bit.
    const Case cases[] = {
        // 0 0, prefix 3 (0011), id 5 (10 bits: 00000101 then 00).
        {NetworkViewID::Scene(3, 5), {0x0C, 0x14}, 16},
        // 0 1, id 300 (0x12C: 00101100 then 000001).
        {NetworkViewID::Allocated(300), {0x4B, 0x01}, 16},
        // 1 0 1, id 0x123456 in 29 bits.
        {NetworkViewID::Allocated(0x123456), {0xAA, 0xC6, 0x82, 0x40}, 32},
        // 1 0 0, prefix 16 (15 bits), id 2000 (14 bits).
        {NetworkViewID::Scene(16, 2000), {0x82, 0x00, 0x34, 0x07}, 32},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        WriteViewId(stream, c.id);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.id.ToString();
        EXPECT_EQ(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()), c.bytes)
            << c.id.ToString();
        NetworkViewID back;
        ASSERT_TRUE(ReadViewId(stream, back)) << c.id.ToString();
        EXPECT_EQ(back, c.id);
    }
}

// A failed read also resets the id: it held 9 before and must be none afterwards, so no stale id
// is left for the caller.
TEST(NetworkViewIdWire, ShortAndReservedForms)
{
    BitStream tooShort;
    tooShort.WriteBits(0x1, 15);
    NetworkViewID id = NetworkViewID::Allocated(9);
    EXPECT_FALSE(ReadViewId(tooShort, id));
    EXPECT_TRUE(id.IsNone());

    // A long form with only 16 bits behind it.
    BitStream cutLong;
    // The bits 1 0 1 announce a long allocated id, which needs 32 bits in total, but only 3 + 13 =
    // 16 are present.
    cutLong.WriteBits(0x5, 3);
    cutLong.WriteBits(0, 13);
    EXPECT_FALSE(ReadViewId(cutLong, id));

    // The reserved form succeeds with zero fields once 64 bits are there.
    BitStream reserved;
    reserved.WriteBits(0x3, 2); // 1, 1
    reserved.WriteBit(true);    // allocated
    reserved.WriteBits(0, 32);
    reserved.WriteBits(0, 29);
    ASSERT_TRUE(ReadViewId(reserved, id));
    EXPECT_EQ(id, NetworkViewID::Allocated(0));
    // All 2 + 1 + 32 + 29 = 64 bits must be present, yet only the two form bits and the kind bit
    // are consumed.
    EXPECT_EQ(reserved.GetReadOffset(), 3u);

    EXPECT_EQ(NetworkViewID::Scene(4, 17).ToString(), "SceneID: 17 Level Prefix: 4");
    EXPECT_EQ(NetworkViewID::Allocated(3).ToString(), "AllocatedID: 3");
}
