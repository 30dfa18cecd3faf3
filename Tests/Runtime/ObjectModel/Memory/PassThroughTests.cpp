// The sanitizer build's allocators hand every block to the system heap, so
// the sanitizer guards each one. Other builds skip these tests.
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Memory/PassThrough.h"
#include "Runtime/ObjectModel/Memory/StackAllocator.h"
#include "Runtime/ObjectModel/Memory/TLSAllocator.h"
#include "Runtime/ObjectModel/Memory/ThreadsafeLinearAllocator.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
#if defined(ORVEX_MEMORY_PASSTHROUGH) && defined(ORVEX_ADDRESS_SANITIZER)
// Tests read this at run time, so their bodies compile in each build and are merely skipped where
// blocks are not guarded.
constexpr bool kGuarded = true;

// The block's bytes are usable, the byte after it is the sanitizer's guard
// zone, and once released the block is poisoned.
void ExpectGuarded(unsigned char* block, size_t size, const char* what)
{
    // A fatal assertion in a helper returns from the helper alone, so the calling test carries on
    // after a null block.
    ASSERT_NE(block, nullptr) << what;
    EXPECT_FALSE(__asan_address_is_poisoned(block)) << what;
    EXPECT_FALSE(__asan_address_is_poisoned(block + size - 1)) << what;
    // The sanitizer tracks partly usable 8-byte groups, so this holds for odd sizes too: with size
    // 3, bytes 0 to 2 are usable and byte 3 is poisoned.
    EXPECT_TRUE(__asan_address_is_poisoned(block + size)) << what;
}
void ExpectReleased(unsigned char* block, const char* what)
{
    // Works because the sanitizer holds freed blocks in quarantine for a while instead of reusing
    // them at once, so the address can still be queried.
    EXPECT_TRUE(__asan_address_is_poisoned(block)) << what;
}
#else
constexpr bool kGuarded = false;
void ExpectGuarded(unsigned char*, size_t, const char*) {}
void ExpectReleased(unsigned char*, const char*) {}
#endif

MemoryManager& Manager()
{
    return GetMemoryManager();
}
} // namespace

TEST(PassThrough, EveryLabelGetsAGuardedSystemBlock)
{
    if (!kGuarded)
        GTEST_SKIP() << "only the sanitizer build passes blocks through";
    RunInChildProcess(
        []
        {
            // Before set-up: the fallback allocator.
            unsigned char* early = static_cast<unsigned char*>(AllocateMemory(40, 16, kMemDefault));
            // This block stays alive through set-up and tear-down and is freed at the very end.
            ExpectGuarded(early, 40, "fallback");
            EXPECT_STREQ(Manager().FindOwningAllocator(early)->GetName(), "ALLOC_FALLBACK");

            Manager().AttachThread(0);
            struct Case
            {
                MemoryLabel label;
                size_t size;
                const char* owner;
            };
            // The owner column names the allocator that must claim the block, which differs from
            // the label's usual one when the stack cannot hold the request.
            const Case cases[] = {
                {kMemDefault, 100, "ALLOC_DEFAULT"},
                {kMemTexture, 100, "ALLOC_GFX"},
                {kMemBaseObject, 24, "ALLOC_GAMEOBJECT"},
                {kMemProfiler, 3, "ALLOC_PROFILER"},
                {kMemTempAlloc, 100, "ALLOC_TEMP_THREAD"},
                {kMemTempJobAlloc, 100, "ALLOC_TEMP_JOB"},
                // Past the main stack: spilled into the job allocator.
                {kMemTempAlloc, 2 * MemoryManager::kMainThreadStackSize, "ALLOC_TEMP_JOB"},
                // Past a job block: counted by label 100's allocator, owned by
                // the job allocator.
                {kMemTempJobAlloc, MemoryManager::kJobBlockSize, "ALLOC_TEMP_JOB"},
            };
            for (const Case& c : cases)
            {
                unsigned char* block = static_cast<unsigned char*>(AllocateMemory(c.size, 16, c.label));
                ExpectGuarded(block, c.size, c.owner);
                // Looked up before the free, since the owner forgets the address once the block is
                // released.
                BaseAllocator* owner = Manager().FindOwningAllocator(block);
                ASSERT_NE(owner, nullptr) << c.owner;
                EXPECT_STREQ(owner->GetName(), c.owner);
                // The recorded size is exactly what was asked for, 3 bytes staying 3. A rounded
                // size would move the guard zone away from the true end.
                EXPECT_EQ(owner->BlockSize(block), c.size) << c.owner;
                FreeMemory(block, c.label);
                ExpectReleased(block, c.owner);
                EXPECT_FALSE(owner->OwnsPointer(block)) << c.owner;
            }
            // Temporary blocks live on the system heap here, yet the stack's own bookkeeping must
            // still return to empty.
            EXPECT_TRUE(Manager().GetTempAllocator()->GetThreadStack()->IsEmpty());

            // Reallocation moves to a new guarded block and keeps the contents.
            unsigned char* grown = static_cast<unsigned char*>(AllocateMemory(10, 16, kMemDefault));
            for (int i = 0; i < 10; ++i)
                grown[i] = static_cast<unsigned char>(i + 1);
            // Raises the size from 10 to 30 and the alignment from 16 to 64 in one step.
            unsigned char* moved = static_cast<unsigned char*>(ReallocateMemory(grown, 30, 64, kMemDefault));
            ExpectGuarded(moved, 30, "reallocated");
            EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % 64, 0u);
            // The last byte of the old contents: index 9 was filled with 9 + 1.
            EXPECT_EQ(moved[9], 10);
            FreeMemory(moved, kMemDefault);

            // A block of a torn-down allocator still goes back to the system,
            // one from new as well (a program's strings outlive the engine).
            unsigned char* kept = static_cast<unsigned char*>(AllocateMemory(50, 16, kMemTexture));
            // Forty characters are too long for the string's internal buffer, so this makes two
            // blocks, the string object and its text, and both must be released.
            std::string* keptString = new std::string(40, 'x');
            // Both addresses are saved as integers beforehand, because the string cannot be asked
            // for its text once it has been deleted.
            const uintptr_t keptObject = reinterpret_cast<uintptr_t>(keptString);
            const uintptr_t keptText = reinterpret_cast<uintptr_t>(keptString->data());
            Manager().EndOfFrame(true);
            Manager().DetachThread();
            FreeMemory(kept, kMemTexture);
            ExpectReleased(kept, "orphan");
            delete keptString;
            ExpectReleased(reinterpret_cast<unsigned char*>(keptObject), "orphan of new");
            ExpectReleased(reinterpret_cast<unsigned char*>(keptText), "orphan of new, the string's text");
            FreeMemory(early, kMemDefault);
            ExpectReleased(early, "fallback");
        });
}

TEST(PassThrough, StatisticsFollowTheBlocks)
{
    if (!kGuarded)
        GTEST_SKIP() << "only the sanitizer build passes blocks through";
    RunInChildProcess(
        []
        {
            Manager().AttachThread(0);
            BaseAllocator* gfx = Manager().GetAllocator(kMemTexture);
            // Set-up may already have allocated here, so the checks compare against these starting
            // values and not against zero.
            const size_t live = gfx->LiveAllocationCount();
            const size_t inUse = gfx->BytesInUse();
            void* a = AllocateMemory(1000, 16, kMemTexture);
            // A different label with the same route, so both blocks count in one allocator.
            void* b = AllocateMemory(24, 16, kMemVertexData);
            EXPECT_EQ(gfx->LiveAllocationCount(), live + 2);
            // The sum is 1000 + 24 = 1024 exactly: no header or padding is counted.
            EXPECT_EQ(gfx->BytesInUse(), inUse + 1024);
            // A lower bound only, because an earlier peak may have been higher.
            EXPECT_GE(gfx->PeakBytesInUse(), inUse + 1024);
            // Freed under a label routed elsewhere; the statistics must still change in the
            // allocator that owns the block.
            FreeMemory(a, kMemDefault);
            FreeMemory(b, kMemTexture);
            EXPECT_EQ(gfx->LiveAllocationCount(), live);
            EXPECT_EQ(gfx->BytesInUse(), inUse);

            // The job allocator's overflow counts in label 100's allocator.
            auto* jobs = static_cast<ThreadsafeLinearAllocator*>(Manager().GetAllocator(kMemTempJobAlloc));
            BaseAllocator* overflow = Manager().GetAllocator(kMemTempOverflow);
            const size_t overflowLive = overflow->LiveAllocationCount();
            // A request at the threshold counts as overflow, so this is the smallest size that
            // leaves the job blocks.
            void* big = AllocateMemory(jobs->OverflowThreshold(16), 16, kMemTempJobAlloc);
            EXPECT_EQ(jobs->LiveOverflowAllocations(), 1);
            EXPECT_EQ(overflow->LiveAllocationCount(), overflowLive + 1);
            // Counting and ownership are split: the overflow allocator's live count includes the
            // block, while the job allocator is the one that claims the address.
            EXPECT_FALSE(overflow->OwnsPointer(big));
            FreeMemory(big, kMemTempJobAlloc);
            EXPECT_EQ(jobs->LiveOverflowAllocations(), 0);
            // The free goes through the job allocator, which must pass the release on so that both
            // counters return to their starting values.
            EXPECT_EQ(overflow->LiveAllocationCount(), overflowLive);
        });
}
