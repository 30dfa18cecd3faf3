// Arrays of structures stored as their memory: the one-copy path writes
// and reads exactly the bytes of the element-by-element path.
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Serialization/Transfer/StoredLayout.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The fields fill 8 bytes with no padding (1 + 1 + 2 + 4), and Transfer visits them in declaration
// order, so an element's memory equals its stored bytes. Adding a field that leaves a gap, or
// reordering one side only, would take this type off the one-copy path.
struct Flags
{
    bool m_Visible;
    bool m_Locked;
    uint16_t m_Layer;
    float m_Weight;
    static const char* GetTypeString() { return "Flags"; }
    // This is only a request. Padded, Aligning and Swapped make it too, and StoredLayoutOf is
    // expected to turn them down.
    static constexpr bool kStoredAsMemory = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Visible);
        TRANSFER(m_Locked);
        TRANSFER(m_Layer);
        TRANSFER(m_Weight);
    }
};

// Asks for the copy but is not its memory: padding after the bool.
struct Padded
{
    float m_Value;
    // The routine stores 5 bytes, 4 for the float and 1 here, while the float's alignment rounds
    // the structure up to 8. A copied array would carry three extra bytes per element.
    bool m_On;
    static const char* GetTypeString() { return "Padded"; }
    static constexpr bool kStoredAsMemory = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Value);
        TRANSFER(m_On);
    }
};

// Asks for the copy but aligns inside.
struct Aligning
{
    uint8_t m_Code[4];
    static const char* GetTypeString() { return "Aligning"; }
    static constexpr bool kStoredAsMemory = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Code[0], "m_Code");
        // The padding depends on where the element lies in the stream. With no prefix the count
        // ends at 4, the code byte at 5, and three bytes of padding follow. With one prefix byte
        // the code ends at 6 and only two follow, so no fixed element size describes this type.
        transfer.Align();
    }
};

// Fields out of declaration order.
struct Swapped
{
    float a, b;
    static const char* GetTypeString() { return "Swapped"; }
    static constexpr bool kStoredAsMemory = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Swapped{1, 2} is stored as 2 then 1 while memory holds 1 then 2. The sizes agree, so
        // only a check of the field order can tell the two forms apart.
        TRANSFER(b);
        TRANSFER(a);
    }
};

// The stored form of an array written element by element, never in bulk.
template <class T> Bytes ElementByElement(dynamic_array<T>& values, size_t prefix)
{
    return WriteWith(
        [&](StreamWriteTransfer& t)
        {
            for (size_t i = 0; i < prefix; ++i)
            {
                uint8_t byte = 0xA0;
                t.Transfer(byte, "m_Prefix");
            }
            // An array transfer puts the same four-byte count in front. The calls after it go
            // through the element type one value at a time, which makes the result the reference
            // for the bulk form.
            uint32_t count = values.size();
            t.Transfer(count, "size");
            for (T& value : values)
                t.Transfer(value, "data");
        });
}

// Checks one type in three steps: the path chosen, the bytes written, and the values read back
// into both container types. The array is taken by value because the transfer calls need elements
// they can bind as non-const.
template <class T> void ExpectBulkMatchesElements(dynamic_array<T> values, bool expectAsMemory)
{
    EXPECT_EQ(StoredLayoutOf<T>().asMemory, expectAsMemory) << T::GetTypeString();
    // Behind 0 to 3 stray bytes, so an alignment inside would show.
    for (size_t prefix = 0; prefix < 4; ++prefix)
    {
        Bytes expected = ElementByElement(values, prefix);
        Bytes written = WriteWith(
            [&](StreamWriteTransfer& t)
            {
                for (size_t i = 0; i < prefix; ++i)
                {
                    uint8_t byte = 0xA0;
                    t.Transfer(byte, "m_Prefix");
                }
                t.Transfer(values, "m_Values");
            });
        EXPECT_EQ(HexOf(written), HexOf(expected)) << T::GetTypeString() << prefix;

        dynamic_array<T> back;
        std::vector<T> backVector;
        // Generic, so that dynamic_array and std::vector are filled from the same bytes. It has to
        // consume the prefix first, or the count would be read from the stray bytes.
        const auto read = [&](auto& container)
        {
            return ReadWith<StreamReadTransfer>(written,
                                                [&](StreamReadTransfer& t)
                                                {
                                                    for (size_t i = 0; i < prefix; ++i)
                                                    {
                                                        uint8_t byte;
                                                        t.Transfer(byte, "m_Prefix");
                                                    }
                                                    t.Transfer(container, "m_Values");
                                                });
        };
        // The result is the end position, or size_t(-1) after a failed read, so equality rules out
        // a failure as well as a wrong number of consumed bytes.
        EXPECT_EQ(read(back), written.size());
        EXPECT_EQ(read(backVector), written.size());
        // What was read stores as what was written (padding aside).
        ASSERT_EQ(back.size(), values.size());
        ASSERT_EQ(backVector.size(), values.size());
        // ElementByElement accepts only a dynamic_array, so the vector's elements are copied over
        // before they are stored again.
        dynamic_array<T> fromVector;
        for (const T& value : backVector)
            fromVector.push_back(value);
        // Comparing the stored form needs no operator== on T and ignores members that the routine
        // leaves out, such as the last three codes of Aligning.
        EXPECT_EQ(HexOf(ElementByElement(back, prefix)), HexOf(expected)) << T::GetTypeString() << prefix;
        EXPECT_EQ(HexOf(ElementByElement(fromVector, prefix)), HexOf(expected)) << T::GetTypeString() << prefix;
    }
}
} // namespace

TEST(StoredLayout, BulkArraysStoreTheBytesOfTheElementRoutine)
{
    ExpectBulkMatchesElements<Vector2f>({Vector2f(1, 2), Vector2f(-3, 4.5f)}, true);
    ExpectBulkMatchesElements<Vector3f>({Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)}, true);
    ExpectBulkMatchesElements<Vector4f>({Vector4f(1, 2, 3, 4)}, true);
    ExpectBulkMatchesElements<Quaternionf>({Quaternionf(0, 0, 0, 1), Quaternionf(0.5f, 0.5f, 0.5f, 0.5f)}, true);
    ExpectBulkMatchesElements<ColorRGBAf>({ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f)}, true);
    ExpectBulkMatchesElements<ColorRGBA32>({ColorRGBA32(255, 0, 128, 64), ColorRGBA32(1, 2, 3, 4)}, true);
    ExpectBulkMatchesElements<AABB>({AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6))}, true);
    ExpectBulkMatchesElements<Rectf>({Rectf(1, 2, 3, 4), Rectf(-1, -2, 30, 40)}, true);
    // The two elements differ in both bools, and 0xFFFF fills the 16-bit layer, so a field moved
    // by a byte or cut short changes the hex text.
    ExpectBulkMatchesElements<Flags>({Flags{true, false, 7, 1.5f}, Flags{false, true, 0xFFFF, -2}}, true);
    // Those that ask but are not their memory keep the element routine.
    ExpectBulkMatchesElements<Padded>({Padded{1.5f, true}, Padded{2.5f, false}}, false);
    // Only the codes 1 and 5 reach the stream; the other six bytes are not stored and do not
    // survive the reading back.
    ExpectBulkMatchesElements<Aligning>({Aligning{{1, 2, 3, 4}}, Aligning{{5, 6, 7, 8}}}, false);
    ExpectBulkMatchesElements<Swapped>({Swapped{1, 2}, Swapped{3, 4}}, false);
    // The matrix is stored row by row, unlike its memory, and does not ask.
    static_assert(!RequestsStoredAsMemory<Matrix4x4f>());
}

// A plain copy would place 2 and 0xFF inside bool objects, which may only hold 0 or 1. The
// one-copy read therefore has to normalise the bool bytes while leaving the layer and the weight
// as stored.
TEST(StoredLayout, BoolFieldsOfBulkReadStructuresAreValid)
{
    // Two Flags: bools stored as 2 and 0xFF, then 0 and 1.
    Bytes bytes = MakeBytes({2, 0, 0, 0, 0x02, 0xFF, 3, 0, 0, 0, 0x80, 0x3F, 0x00, 0x01, 4, 0, 0, 0, 0, 0x40});
    dynamic_array<Flags> flags;
    ASSERT_EQ(ReadWith<StreamReadTransfer>(bytes, [&](StreamReadTransfer& t) { t.Transfer(flags, "m_Flags"); }),
              bytes.size());
    ASSERT_EQ(flags.size(), 2u);
    // The bytes are copied out because a compiler may assume that a bool is 0 or 1, so testing the
    // fields directly could hide a bad value.
    uint8_t seen[4];
    std::memcpy(&seen[0], &flags[0].m_Visible, 1);
    std::memcpy(&seen[1], &flags[0].m_Locked, 1);
    std::memcpy(&seen[2], &flags[1].m_Visible, 1);
    std::memcpy(&seen[3], &flags[1].m_Locked, 1);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 1);
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(seen[3], 1);
    EXPECT_EQ(flags[0].m_Layer, 3);
    EXPECT_EQ(flags[0].m_Weight, 1.0f);
    EXPECT_EQ(flags[1].m_Layer, 4);
    EXPECT_EQ(flags[1].m_Weight, 2.0f);

    // A count beyond the data fails the read and leaves the array empty.
    Bytes tooShort = MakeBytes({3, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0});
    // The array already holds two elements from the read above, and this adds a third, so an empty
    // result must come from the failed read. Three elements need 24 bytes, but only 8 follow the
    // count.
    flags.push_back(Flags{});
    ConsoleCapture console;
    EXPECT_EQ(ReadWith<StreamReadTransfer>(tooShort, [&](StreamReadTransfer& t) { t.Transfer(flags, "m_Flags"); }),
              size_t(-1));
    EXPECT_EQ(flags.size(), 0u);
}
