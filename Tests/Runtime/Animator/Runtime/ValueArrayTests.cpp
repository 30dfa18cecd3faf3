// Typed value sets made from their declaration, copied and searched.
#include "Runtime/Animator/Runtime/ValueArray.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace animrt;

namespace
{
// Keeps the declared values and the constant that refers to them together. The constant points
// into the vector's buffer, so a Declared must outlive each use of its constant and its vector
// must not be resized afterwards.
struct Declared
{
    std::vector<ValueConstant> values;
    ValueArrayConstant constant;

    explicit Declared(std::vector<ValueConstant> declared) : values(std::move(declared))
    {
        constant.m_Count = uint32_t(values.size());
        // An empty vector may return any pointer from data(), so the empty declaration is given an
        // explicit null.
        constant.m_ValueArray.Set(values.empty() ? nullptr : values.data());
    }
};

ValueConstant Value(uint32_t id, uint32_t type, uint32_t index)
{
    ValueConstant value;
    value.m_ID = id;
    value.m_Type = type;
    value.m_Index = index;
    return value;
}
} // namespace

TEST(ValueArray, CountsEachTypeAndFillsInitialValues)
{
    KinetraAllocator allocator(kMemAnimation);
    Declared declared({Value(1, kFloatType, 0), Value(2, kBoolType, 0), Value(3, kFloatType, 1),
                       Value(4, kTriggerType, 1), Value(5, kLastType, 0)});
    // Bools and triggers share one list, so the bool at index 0 and the trigger at index 1 give a
    // bool count of 2. The value of kLastType adds to none of the checked lists.
    ValueArray* array = CreateValueArray(&declared.constant, allocator);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->m_FloatCount, 2u);
    EXPECT_EQ(array->m_BoolCount, 2u);
    EXPECT_EQ(array->m_FloatValues[1], 0.0f);
    EXPECT_FALSE(array->m_BoolValues[1]);
    // A type that nobody declared must show both a zero count and a null pointer, not a pointer to
    // an empty block.
    for (auto [count, empty] : {std::pair{array->m_IntCount, array->m_IntValues.IsNull()},
                                std::pair{array->m_PositionCount, array->m_PositionValues.IsNull()},
                                std::pair{array->m_QuaternionCount, array->m_QuaternionValues.IsNull()},
                                std::pair{array->m_ScaleCount, array->m_ScaleValues.IsNull()}})
    {
        EXPECT_EQ(count, 0u);
        EXPECT_TRUE(empty);
    }
    DestroyValueArray(array, allocator);

    // Each value has index 0 because an index counts within its own type's list, not across the
    // declaration.
    Declared vectors({Value(1, kQuaternionType, 0), Value(2, kScaleType, 0), Value(3, kPositionType, 0)});
    array = CreateValueArray(&vectors.constant, allocator);
    ASSERT_NE(array, nullptr);
    const float4 q = array->m_QuaternionValues[0], s = array->m_ScaleValues[0], t = array->m_PositionValues[0];
    // Vector lists have to start on a 16-byte boundary for aligned four-float loads.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array->m_QuaternionValues.Get()) % 16, 0u);
    // The initial value depends on the type: the identity rotation (0, 0, 0, 1), a scale of 1 in
    // all four lanes, and a zero position.
    EXPECT_EQ((std::vector<float>{q.x, q.y, q.z, q.w}), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ((std::vector<float>{s.x, s.y, s.z, s.w}), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ((std::vector<float>{t.x, t.y, t.z, t.w}), (std::vector<float>{0, 0, 0, 0}));
    DestroyValueArray(array, allocator);
    // Destroying a null array is allowed and does nothing the caller has to guard against.
    DestroyValueArray(nullptr, allocator);
}

// CopyValueArray gets no declaration, so it pairs values by their place in each typed list and
// cannot match them by ID.
TEST(ValueArray, CopyTakesTheSmallerCountPerList)
{
    KinetraAllocator allocator(kMemAnimation);
    Declared three({Value(1, kFloatType, 0), Value(2, kFloatType, 1), Value(3, kFloatType, 2)});
    Declared two({Value(1, kFloatType, 0), Value(2, kFloatType, 1), Value(9, kIntType, 0)});
    ValueArray* source = CreateValueArray(&three.constant, allocator);
    ValueArray* destination = CreateValueArray(&two.constant, allocator);
    // The source floats become 1, 2, 3. With room for two in the destination, min(3, 2) = 2 are
    // copied and its count stays 2.
    for (int i = 0; i < 3; ++i)
        source->m_FloatValues[i] = float(i + 1);
    // The source has no ints, so min(0, 1) = 0 are copied and this 7 must survive.
    destination->m_IntValues[0] = 7;
    CopyValueArray(*source, *destination);
    EXPECT_EQ(destination->m_FloatCount, 2u);
    EXPECT_EQ(destination->m_FloatValues[0], 1.0f);
    EXPECT_EQ(destination->m_FloatValues[1], 2.0f);
    EXPECT_EQ(destination->m_IntValues[0], 7);
    // The other way copies 2 and leaves the third.
    source->m_FloatValues[2] = 5;
    CopyValueArray(*destination, *source);
    EXPECT_EQ(source->m_FloatValues[2], 5.0f);
    DestroyValueArray(source, allocator);
    DestroyValueArray(destination, allocator);
}

// The result is the position in the declaration, not the value's m_Index: ID 8 is found at
// position 1 although its m_Index is 0. The later bool with the same ID is never reached.
TEST(ValueArray, FindValueIndexGivesTheFirstMatch)
{
    Declared declared({Value(7, kFloatType, 0), Value(8, kIntType, 0), Value(8, kBoolType, 0)});
    EXPECT_EQ(FindValueIndex(&declared.constant, 8), 1);
    EXPECT_EQ(FindValueIndex(&declared.constant, 7), 0);
    EXPECT_EQ(FindValueIndex(&declared.constant, 6), -1);
    Declared empty({});
    EXPECT_EQ(FindValueIndex(&empty.constant, 7), -1);
    // A null declaration is searched like an empty one and gives -1.
    EXPECT_EQ(FindValueIndex(nullptr, 7), -1);
}

TEST(ValueArray, StreamRoundTripKeepsEveryList)
{
    KinetraAllocator allocator(kMemAnimation);
    Declared declared({Value(1, kBoolType, 0), Value(2, kFloatType, 0), Value(3, kQuaternionType, 0),
                       Value(4, kIntType, 0), Value(5, kTriggerType, 1)});
    ValueArray* array = CreateValueArray(&declared.constant, allocator);
    array->m_BoolValues[1] = true;
    array->m_FloatValues[0] = 2.5f;
    array->m_IntValues[0] = -3;
    array->m_QuaternionValues[0] = MakeFloat4(0, 1, 0, 0);
    dynamic_array<uint8_t> bytes;
    {
        // InitWrite has to come before the transfer and CompleteWriting after it, before the size
        // of the buffer is looked at.
        MemoryCacheWriter sink(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        write.Transfer(*array, "Base");
        write.GetCachedWriter().CompleteWriting();
    }
    // Two bools, then the alignment to 4.
    EXPECT_EQ(bytes.size(), 4u + 4u + 8u + 8u + 4u + 20u + 4u);
    ChainedAllocator chain;
    ValueArray read;
    MemoryCacheReader source(bytes);
    StreamReadTransfer transfer(0);
    // Reading has to allocate the lists, and the allocator reaches it through the user data as a
    // pointer to the base class Allocator.
    transfer.SetUserData(static_cast<Allocator*>(&chain));
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    transfer.Transfer(read, "Base");
    transfer.GetCachedReader().EndRead();
    EXPECT_EQ(read.m_BoolCount, 2u);
    EXPECT_TRUE(read.m_BoolValues[1]);
    EXPECT_EQ(read.m_IntValues[0], -3);
    EXPECT_EQ(read.m_FloatValues[0], 2.5f);
    EXPECT_EQ(read.m_QuaternionValues[0].y, 1.0f);
    EXPECT_EQ(read.m_ScaleCount, 0u);
    // An empty list comes back as null, just as CreateValueArray leaves it.
    EXPECT_TRUE(read.m_ScaleValues.IsNull());
    DestroyValueArray(array, allocator);
}
