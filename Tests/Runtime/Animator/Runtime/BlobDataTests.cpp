// Offset pointers, block arrays, fixed-capacity vectors and the two block
// allocators.
#include "Runtime/Animator/Runtime/BlobData.h"
#include "Runtime/Animator/Runtime/ValueArray.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace animrt;

namespace
{
// A two-level block in one piece: a value constant and its list.
struct TwoPieces
{
    // Followed by its values in the same struct, so a copy of the struct's bytes takes both the
    // pointer and its target along.
    ValueArrayConstant constant;
    ValueConstant values[3];
};

dynamic_array<uint8_t> Write(ValueArrayConstant& constant)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    write.Transfer(constant, "Base");
    // The writer has to be completed before the bytes are returned, as data may still sit in its
    // cache.
    write.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Refuses chunks once the budget is spent.
class FailingChain : public ChainedAllocator
{
public:
    using ChainedAllocator::ChainedAllocator;
    // Far more chunks than these tests take, so allocation works until a test sets this to 0.
    int chunksLeft = 1000;

protected:
    void* AllocateChunkMemory(size_t size) override
    {
        // Answers null as a failed allocation would, before anything is counted or taken from the
        // base class.
        if (chunksLeft == 0)
            return nullptr;
        --chunksLeft;
        return ChainedAllocator::AllocateChunkMemory(size);
    }
};
} // namespace

TEST(BlobData, OffsetPointerCountsFromItsOwnWordAndSurvivesAByteCopy)
{
    // The 16-byte alignment pads the struct beyond the pointer, so the word after it is still
    // inside the struct.
    struct alignas(16) Pair
    {
        OffsetPtr<int32_t> pointer;
    } pair;
    int32_t* nextWord = reinterpret_cast<int32_t*>(&pair.pointer) + 1;
    pair.pointer.Set(nextWord);
    // The distance is measured in bytes from the pointer's own address, so the next 32-bit word is
    // at 4.
    EXPECT_EQ(pair.pointer.GetOffset(), 4);
    pair.pointer.Set(nullptr);
    // Offset 0 stands for null, which means that such a pointer can never refer to its own
    // address.
    EXPECT_EQ(pair.pointer.GetOffset(), 0);
    EXPECT_TRUE(pair.pointer.IsNull());

    alignas(16) TwoPieces source;
    source.constant.m_Count = 3;
    source.constant.m_ValueArray.Set(source.values);
    for (uint32_t i = 0; i < 3; ++i)
        source.values[i].m_ID = 10 + i;
    alignas(16) TwoPieces copy;
    std::memcpy(static_cast<void*>(&copy), &source, sizeof(source));
    // The offset was copied unchanged, but it now counts from the copy and so lands on the copy's
    // own values.
    EXPECT_EQ(copy.constant.m_ValueArray.Get(), copy.values);
    source.values[1].m_ID = 99;
    // Still 10 + 1 although the source now holds 99, so nothing in the copy refers back to the
    // source.
    EXPECT_EQ(copy.constant.m_ValueArray[1].m_ID, 11u);
}

TEST(BlobData, RecordsKeepTheirVectorWidths)
{
    // Checked at compile time: the transform is three vectors of 16 bytes with no padding between.
    static_assert(sizeof(float4) == 16 && sizeof(xform) == 48);
    xform identity;
    EXPECT_EQ(identity.t.w, 0.0f);
    EXPECT_EQ(identity.q.w, 1.0f);
    EXPECT_EQ(identity.s.x, 1.0f);
    EXPECT_EQ(identity.s.w, 1.0f);
}

TEST(BlobData, ChainedAllocatorReservesExactlyAndGrowsByChunks)
{
    ChainedAllocator chain;
    // 1 + 15 padding + 16 + 4 = 36 bytes of allocations in the reservation.
    chain.Reserve(36);
    uint8_t* first = static_cast<uint8_t*>(chain.Allocate(1, 1));
    // The first byte ends at 1, so 15 bytes of padding bring this piece to 16. It ends at 32,
    // where the 4-byte piece fits without padding and fills the reservation.
    uint8_t* second = static_cast<uint8_t*>(chain.Allocate(16, 16));
    uint8_t* third = static_cast<uint8_t*>(chain.Allocate(4, 4));
    EXPECT_EQ(chain.GetChunkCount(), 1u);
    EXPECT_EQ(first, chain.GetTailBegin());
    EXPECT_EQ(second, first + 16);
    EXPECT_EQ(third, first + 32);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);

    // Larger than a default chunk: a chunk of its own; then a small one
    // that does not fit the remainder starts a further chunk.
    void* large = chain.Allocate(5000, 16);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(chain.GetChunkCount(), 2u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % 16, 0u);
    void* small = chain.Allocate(64, 16);
    EXPECT_EQ(chain.GetChunkCount(), 3u);
    EXPECT_EQ(small, chain.GetTailBegin());
    // Giving back a single piece frees no chunk. Memory returns only with the whole chain, through
    // Release or a Rewind.
    chain.Deallocate(small);
    EXPECT_EQ(chain.GetChunkCount(), 3u);
    chain.Release();
    EXPECT_EQ(chain.GetChunkCount(), 0u);
    // Reserving nothing must not start a chunk.
    chain.Reserve(0);
    EXPECT_EQ(chain.GetChunkCount(), 0u);
}

TEST(BlobData, ARewindDropsThePiecesAndChunksSinceItsMark)
{
    ChainedAllocator chain;
    // A mark before any chunk drops everything.
    const ChainedAllocator::Mark empty = chain.GetMark();
    chain.Allocate(64, 16);
    // The mark was taken with no chunk in place, so even the first chunk goes.
    chain.Rewind(empty);
    EXPECT_EQ(chain.GetChunkCount(), 0u);

    chain.Reserve(64);
    uint8_t* first = static_cast<uint8_t*>(chain.AllocatePiece(8, 8));
    const ChainedAllocator::Mark mark = chain.GetMark();
    // The first piece ends at 8, so this one is aligned to 16 and ends at 32. The mark before it
    // stands at the end of the first piece.
    uint8_t* second = static_cast<uint8_t*>(chain.AllocatePiece(16, 16));
    // Neither this nor the next request fits the chunk before it, so both add a chunk that the
    // rewind has to drop again.
    chain.Allocate(5000, 16);
    chain.Allocate(64, 16);
    EXPECT_EQ(chain.GetChunkCount(), 3u);
    chain.Rewind(mark);
    EXPECT_EQ(chain.GetChunkCount(), 1u);
    EXPECT_EQ(chain.AllocatePiece(16, 16), second) << "the next piece goes where the mark stood";
    EXPECT_EQ(first, chain.GetTailBegin());
    // The reserved chunk holds 64 bytes and 32 are in use again, so 64 more need a second chunk.
    EXPECT_NE(chain.AllocatePiece(64, 16), nullptr);
    EXPECT_EQ(chain.GetChunkCount(), 2u);
}

TEST(BlobData, ChainedAllocatorFailureLeavesTheChain)
{
    FailingChain chain;
    ASSERT_NE(chain.Allocate(16, 16), nullptr);
    chain.chunksLeft = 0;
    // Too large for what is left in the first chunk, so a new one is asked for and refused. The
    // chain must return null and keep its count.
    EXPECT_EQ(chain.Allocate(8000, 16), nullptr);
    EXPECT_EQ(chain.GetChunkCount(), 1u);
    // The first chunk still serves what fits.
    EXPECT_NE(chain.Allocate(16, 16), nullptr);
}

TEST(BlobData, KinetraAllocatorAlignsUnderItsLabel)
{
    KinetraAllocator allocator(kMemAnimation);
    void* piece = allocator.Allocate(48, 16);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(piece) % 16, 0u);
    allocator.Deallocate(piece);
    // Null is accepted, as the destroy functions rely on.
    allocator.Deallocate(nullptr);
}

TEST(BlobData, EmptyBlockArrayReadsAndWritesAsCountZero)
{
    ValueArrayConstant empty;
    dynamic_array<uint8_t> bytes = Write(empty);
    // Nothing but the 32-bit count is written when there are no elements.
    ASSERT_EQ(bytes.size(), 4u);
    // Starts at 1 so that the zero below must come from the written bytes.
    uint32_t count = 1;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 0u);

    ChainedAllocator chain;
    ValueArrayConstant read;
    MemoryCacheReader source(bytes);
    StreamReadTransfer transfer(0);
    // The reader finds its allocator through the user data. The cast hands over the Allocator
    // base, not the derived type.
    transfer.SetUserData(static_cast<Allocator*>(&chain));
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    transfer.Transfer(read, "Base");
    transfer.GetCachedReader().EndRead();
    EXPECT_EQ(read.m_Count, 0u);
    EXPECT_TRUE(read.m_ValueArray.IsNull());
    // An empty array asks the allocator for nothing, so no chunk exists.
    EXPECT_EQ(chain.GetChunkCount(), 0u);
}

TEST(BlobData, BlockArrayCountBeyondTheDataIsRefusedBeforeAllocating)
{
    dynamic_array<uint8_t> bytes;
    // More than 268 million elements claimed, with only 4 bytes of data after the count.
    const uint32_t huge = 0x10000000u;
    bytes.resize(8);
    std::memcpy(bytes.data(), &huge, 4);
    ConsoleCapture console;
    ChainedAllocator chain;
    ValueArrayConstant read;
    MemoryCacheReader source(bytes);
    StreamReadTransfer transfer(0);
    transfer.SetUserData(static_cast<Allocator*>(&chain));
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    transfer.Transfer(read, "Base");
    transfer.GetCachedReader().EndRead();
    // The count falls back to 0, so that code looping over the array does not run into elements
    // that were never read.
    EXPECT_EQ(read.m_Count, 0u);
    EXPECT_EQ(chain.GetChunkCount(), 0u);
    // The refusal is left on the allocator, where the caller can ask for it once the read is over.
    EXPECT_NE(chain.GetBlockError(), nullptr);
}
