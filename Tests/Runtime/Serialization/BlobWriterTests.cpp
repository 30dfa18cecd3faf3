#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Serialization/BlobWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct Leaf
{
    float value;
};
struct Root
{
    int count;
    const Leaf* leaf; // written as an 8-byte offset pointer
};
} // namespace

TEST(BlobWriter, RegionsAreAlignedAndZeroFilled)
{
    dynamic_array<std::uint8_t> buffer(20, 0xAB);
    BlobWriter writer(buffer);
    EXPECT_TRUE(writer.IsRunningPlatform());
    EXPECT_TRUE(writer.NeedsNewRegion());
    writer.PushRegion(8, nullptr, 16);
    EXPECT_FALSE(writer.NeedsNewRegion());
    EXPECT_EQ(writer.CurrentRegion().offset, 32u);
    ASSERT_EQ(buffer.size(), 40u);
    for (size_t i = 20; i < 40; ++i)
        EXPECT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(buffer[19], 0xAB);
}

TEST(BlobWriter, OffsetPointersLeadToTheirTargetInTheCopiedBlock)
{
    const Leaf leaf{2.5f};
    const Root root{7, &leaf};
    dynamic_array<std::uint8_t> buffer;
    BlobWriter writer(buffer);

    writer.PushRegion(16, &root, 16);
    writer.WriteBytes(&root.count, 4);
    writer.AlignWrite(4);
    BlobWriter::OffsetPointerRecord record;
    writer.WriteOffsetPointer(true, &record, 16);
    EXPECT_TRUE(writer.NeedsNewRegion());
    EXPECT_EQ(record.slot, 4u);
    EXPECT_EQ(record.target, 16u);
    EXPECT_EQ(record.bufferLength, 16u);
    writer.PushRegion(sizeof(Leaf), &leaf, 16);
    writer.WriteBytes(&leaf.value, 4);
    writer.PopRegion();
    writer.PopRegion();
    EXPECT_EQ(writer.RegionDepth(), 0u);

    std::uint8_t* block = static_cast<std::uint8_t*>(CopyBlobToAlignedBlock(buffer, kMemTempAlloc));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    std::int32_t low, high;
    std::memcpy(&low, block + 4, 4);
    std::memcpy(&high, block + 8, 4);
    EXPECT_EQ(low, 12);
    EXPECT_EQ(high, 0);
    float value;
    std::memcpy(&value, block + 4 + low, 4);
    EXPECT_EQ(value, 2.5f);
    FreeMemory(block, kMemTempAlloc);
}

TEST(BlobWriter, NullPointerWritesZerosAndAsksForNoRegion)
{
    dynamic_array<std::uint8_t> buffer;
    BlobWriter writer(buffer);
    writer.PushRegion(12, nullptr, 4);
    const std::uint32_t marker = 0xFFFFFFFF;
    writer.WriteBytes(&marker, 4);
    BlobWriter::OffsetPointerRecord record;
    writer.WriteOffsetPointer(false, &record, 16);
    EXPECT_FALSE(writer.NeedsNewRegion());
    EXPECT_EQ(record.slot, 0xFFFFFu);
    EXPECT_EQ(record.target, 0xFFFFFu);
    EXPECT_EQ(record.bufferLength, 0xFFFFFu);
    ASSERT_EQ(buffer.size(), 12u);
    for (size_t i = 4; i < 12; ++i)
        EXPECT_EQ(buffer[i], 0);
    EXPECT_EQ(writer.CurrentRegion().written, 12u);
}
