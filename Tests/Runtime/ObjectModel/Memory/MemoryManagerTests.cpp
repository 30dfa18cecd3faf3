/*
 * Checks how a process-wide manager routes labelled memory requests to its allocators, from before
 * set-up to after tear-down. Most test bodies attach the child's main thread, which builds the
 * allocators, then allocate, reallocate or free under chosen labels and ask by address which
 * allocator owns the result. Owner names, live counts, bytes in use and console text serve as
 * evidence. Order matters throughout: a block taken before the attach belongs to the fallback, and
 * the main thread's detach takes the built-in allocators away again.
 */
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Memory/StackAllocator.h"
#include "Runtime/ObjectModel/Memory/TLSAllocator.h"
#include "Runtime/ObjectModel/Memory/ThreadsafeLinearAllocator.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

// Every test that sets the manager up or tears it down runs in a child
// process: the routing is process-wide.

namespace
{
// Typed size_t, so products such as 900 * KiB are computed in size_t and match the size parameters
// and getters they meet.
constexpr size_t KiB = 1024;

MemoryManager& Manager()
{
    return GetMemoryManager();
}

// The lookup goes by address and ignores labels, so it shows where a block really came from. An
// address that no allocator claims gives "none", which lets a freed block be checked by name like
// a live one.
const char* OwnerName(const void* pointer)
{
    BaseAllocator* owner = Manager().FindOwningAllocator(pointer);
    return owner != nullptr ? owner->GetName() : "none";
}

// An allocator that owns nothing and can give nothing.
class EmptyAllocator : public BaseAllocator
{
public:
    EmptyAllocator() : BaseAllocator("empty") {}
    // A null result for even a tiny request drives the manager's out-of-memory report without
    // exhausting real memory.
    void* Allocate(size_t, size_t) override { return nullptr; }
    void* Reallocate(void*, size_t, size_t) override { return nullptr; }
    void Deallocate(void*) override {}
    bool OwnsPointer(const void*) override { return false; }
    size_t BlockSize(const void*) override { return 0; }
};
} // namespace

TEST(MemoryManager, BeforeSetUpEverythingIsTheFallback)
{
    RunInChildProcess(
        []
        {
            // This has to run before any AttachThread call in the process, since attaching the
            // first thread is what makes the manager ready.
            EXPECT_FALSE(Manager().IsReady());
            for (MemoryLabel label : {kMemDefault, kMemNewDelete, kMemTempAlloc, kMemTempJobAlloc, kMemTexture, 114})
                EXPECT_STREQ(Manager().GetAllocator(label)->GetName(), "ALLOC_FALLBACK") << label;
            // Temporary memory without a thread stack still works.
            void* block = AllocateMemory(100, 16, kMemTempAlloc);
            EXPECT_STREQ(OwnerName(block), "ALLOC_FALLBACK");
            FreeMemory(block, kMemTempAlloc);
            // A plain new expression goes through the replaced global operator, so it follows the
            // same routing as a labelled request.
            int* value = new int(5);
            EXPECT_STREQ(OwnerName(value), "ALLOC_FALLBACK");
            delete value;
        });
}

TEST(MemoryManager, SetUpRoutesLabelsToTheBuiltInAllocators)
{
    RunInChildProcess(
        []
        {
            // Zero asks for the default stack size. On the first thread to attach, this call also
            // sets the manager up, and the stack gets kMainThreadStackSize; a later thread passing
            // zero gets kThreadStackSize.
            Manager().AttachThread(0);
            ASSERT_TRUE(Manager().IsReady());
            struct Route
            {
                MemoryLabel label;
                const char* allocator;
            };
            // The last two rows pin the catch-all: a negative label and a custom label with
            // nothing registered both resolve to the default allocator instead of failing.
            const Route routes[] = {
                {kMemDefault, "ALLOC_DEFAULT"},
                {kMemNewDelete, "IOS new_delete"},
                {kMemManager, "ALLOC_DEFAULT"},
                {kMemDynamicGeometry, "ALLOC_GFX"},
                {kMemVertexData, "ALLOC_GFX"},
                {kMemImmediateGeometry, "ALLOC_GFX"},
                {kMemGeometry, "ALLOC_GFX"},
                {kMemBatchedGeometry, "ALLOC_GFX"},
                {kMemParticles, "ALLOC_DEFAULT"},
                {kMemTexture, "ALLOC_GFX"},
                {kMemBaseObject, "ALLOC_GAMEOBJECT"},
                {kMemProfiler, "ALLOC_PROFILER"},
                {kMemMemoryProfiler, "ALLOC_PROFILER"},
                {kMemMemoryProfilerString, "ALLOC_PROFILER"},
                {kMemTempAlloc, "ALLOC_TEMP_THREAD"},
                {kMemTempJobAlloc, "ALLOC_TEMP_JOB"},
                {kMemTempOverflow, "ALLOC_DEFAULT"},
                {kMemSketchUp, "ALLOC_DEFAULT"},
                {-5, "ALLOC_DEFAULT"},
                {kMemFirstCustomLabel, "ALLOC_DEFAULT"},
            };
            for (const Route& route : routes)
                EXPECT_STREQ(Manager().GetAllocator(route.label)->GetName(), route.allocator) << route.label;

            // Registration order is part of the contract, because the out-of-memory overview lists
            // the allocators in this same sequence. ALLOC_TEMP_THREAD is absent from the list and
            // is reached through GetTempAllocator instead.
            const char* registered[] = {"ALLOC_DEFAULT",    "ALLOC_TEMP_JOB", "IOS new_delete",
                                        "ALLOC_GAMEOBJECT", "ALLOC_GFX",      "ALLOC_PROFILER"};
            ASSERT_EQ(Manager().GetAllocatorCount(), 6);
            for (int i = 0; i < 6; ++i)
                EXPECT_STREQ(Manager().GetRegisteredAllocator(i)->GetName(), registered[i]);
            // One thread is attached at this point, so the reserved total is exactly the main
            // thread's stack.
            EXPECT_EQ(Manager().GetTempAllocator()->BytesReserved(), MemoryManager::kMainThreadStackSize);
        });
}

TEST(MemoryManager, SizesAndAlignments)
{
    RunInChildProcess(
        []
        {
            Manager().AttachThread(0);
            for (MemoryLabel label : {kMemDefault, kMemNewDelete, kMemTempAlloc, kMemTempJobAlloc, kMemTexture})
            {
                // Zero bytes must still give a real block. Both are held at once, because distinct
                // addresses prove nothing if the first has already been freed.
                void* a = AllocateMemory(0, 16, label);
                void* b = AllocateMemory(0, 16, label);
                ASSERT_NE(a, nullptr);
                ASSERT_NE(b, nullptr);
                EXPECT_NE(a, b) << label;
                // Sixteen is the floor: a request for alignment 1, 4 or 8 must still return an
                // address divisible by 16, which is why the check below ignores the requested
                // value.
                for (size_t alignment : {1, 4, 8, 16})
                {
                    void* p = AllocateMemory(24, alignment, label);
                    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << label << " " << alignment;
                    FreeMemory(p, label);
                }
                // Above the floor the requested alignment itself must hold, up to 4096 for a block
                // of just 24 bytes.
                for (size_t alignment : {32, 64, 4096})
                {
                    void* p = AllocateMemory(24, alignment, label);
                    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << label << " " << alignment;
                    FreeMemory(p, label);
                }
                // Released in reverse order of allocation, which is the natural order for the
                // stack behind kMemTempAlloc.
                FreeMemory(b, label);
                FreeMemory(a, label);
            }
        });
}

// Runs the 8 by 8 table of allocating and freeing labels. FreeMemory has to find the owner from
// the address, so a wrong label must neither leak the block nor change another allocator's count.
TEST(MemoryManager, FreeingUnderTheWrongLabelFreesTheRightBlock)
{
    RunInChildProcess(
        []
        {
            Manager().AttachThread(0);
            const MemoryLabel labels[] = {kMemDefault,      kMemNewDelete, kMemTempAlloc,  kMemTempJobAlloc,
                                          kMemTempOverflow, kMemTexture,   kMemBaseObject, kMemProfiler};
            for (MemoryLabel allocatedUnder : labels)
            {
                for (MemoryLabel freedUnder : labels)
                {
                    void* block = AllocateMemory(200, 16, allocatedUnder);
                    BaseAllocator* owner = Manager().FindOwningAllocator(block);
                    ASSERT_NE(owner, nullptr) << allocatedUnder;
                    // Both figures are read while the block is alive, so they include it. A zero
                    // therefore means that this allocator does not keep that statistic, and the
                    // matching check below is skipped.
                    const size_t live = owner->LiveAllocationCount();
                    const size_t inUse = owner->BytesInUse();
                    FreeMemory(block, freedUnder);
                    // The system-heap allocator behind new keeps no statistics;
                    // the temporary one counts bytes only.
                    if (live != 0)
                    {
                        // Adding one on the left avoids an unsigned subtraction: with live at 1,
                        // the count after the free is 0, and 0 + 1 equals 1.
                        EXPECT_EQ(owner->LiveAllocationCount() + 1, live)
                            << allocatedUnder << " freed as " << freedUnder;
                    }
                    if (inUse != 0)
                    {
                        // Any drop is enough here; the test does not assume that the allocator
                        // counts exactly the 200 bytes requested.
                        EXPECT_LT(owner->BytesInUse(), inUse) << allocatedUnder << " freed as " << freedUnder;
                    }
                    // For the two temporary labels, nothing is asserted about ownership of an
                    // address once its block is freed.
                    if (allocatedUnder != kMemTempAlloc && allocatedUnder != kMemTempJobAlloc)
                    {
                        EXPECT_FALSE(owner->OwnsPointer(block)) << allocatedUnder << " freed as " << freedUnder;
                    }
                }
            }
            // Zero means that no temporary block is still charged to the thread as spilled,
            // whichever label released it.
            EXPECT_EQ(Manager().GetTempAllocator()->GetThreadStack()->OverflowBytesInUse(), 0u);
            // The main stack is empty again after all that.
            EXPECT_TRUE(Manager().GetTempAllocator()->GetThreadStack()->IsEmpty());
        });
}

TEST(MemoryManager, BlocksFromBeforeSetUpGoBackToTheFallback)
{
    RunInChildProcess(
        []
        {
            BaseAllocator* fallback = Manager().GetFallbackAllocator();
            void* early = AllocateMemory(64, 16, kMemDefault);
            int* earlyObject = new int(3);
            // Taken with both early blocks alive, so the count includes the labelled block and the
            // int from new.
            const size_t live = fallback->LiveAllocationCount();
            Manager().AttachThread(0);
            EXPECT_STREQ(OwnerName(early), "ALLOC_FALLBACK");
            // The label now routes to the graphics allocator, yet the address still leads back to
            // the fallback that handed the block out.
            FreeMemory(early, kMemTexture);
            delete earlyObject;
            // Two blocks fewer than before the attach. For this to balance, set-up itself must
            // leave the fallback's live count unchanged.
            EXPECT_EQ(fallback->LiveAllocationCount() + 2, live);
        });
}

TEST(MemoryManager, TearDownReturnsEverythingToTheFallback)
{
    RunInChildProcess(
        []
        {
            Manager().AttachThread(0);
            // Held across the tear-down on purpose, so that its owner no longer exists when it is
            // freed near the end.
            void* kept = AllocateMemory(64, 16, kMemTexture);
            Manager().EndOfFrame(true);
            // The main thread's detach is what tears the manager down; a worker's detach gives up
            // just that worker's stack.
            Manager().DetachThread();
            EXPECT_FALSE(Manager().IsReady());
            EXPECT_EQ(Manager().GetAllocatorCount(), 0);
            EXPECT_EQ(Manager().GetTempAllocator(), nullptr);
            for (MemoryLabel label : {kMemDefault, kMemNewDelete, kMemTempAlloc, kMemTexture})
                EXPECT_STREQ(Manager().GetAllocator(label)->GetName(), "ALLOC_FALLBACK");
            // The label still works after tear-down, because its route has returned to the
            // fallback as it was before set-up.
            void* later = AllocateMemory(64, 16, kMemTexture);
            EXPECT_STREQ(OwnerName(later), "ALLOC_FALLBACK");
            FreeMemory(later, kMemTexture);
            // A block of a torn-down allocator is left alone.
            FreeMemory(kept, kMemTexture);

            // A second start-up works like the first.
            Manager().AttachThread(0);
            EXPECT_TRUE(Manager().IsReady());
            // The same label reaches the graphics allocator again, so the earlier tear-down left
            // no stale route behind.
            void* again = AllocateMemory(64, 16, kMemTexture);
            EXPECT_STREQ(OwnerName(again), "ALLOC_GFX");
            FreeMemory(again, kMemTexture);
        });
}

TEST(MemoryManager, OutOfMemoryIsReportedOnceWithTheOverview)
{
    RunInChildProcess(
        []
        {
            Manager().AttachThread(0);
            ConsoleCapture console;
            // The size_t cast keeps the shift from overflowing a 32-bit int: 3 << 30 is
            // 3221225472, the figure the report must print. File name and line are passed by hand
            // so that the text is predictable.
            void* block = AllocateMemory(size_t(3) << 30, 32, kMemTexture, kAllocateOptionNone, "Renderer.cpp", 123);
            EXPECT_EQ(block, nullptr);
            const auto entries = console.Entries();
            // One failure makes two log entries with the same text: a console entry first, then an
            // error entry with a filename suffix.
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(entries[0].type, kLogTypeConsole);
            EXPECT_EQ(entries[1].type, kLogTypeError);
            const std::string& report = entries[0].text;
            const std::string head = "Could not allocate memory: System out of memory!\n"
                                     "Trying to allocate: 3221225472B with 32 alignment. MemoryLabel: Texture\n"
                                     "Allocation happend at: Line:123 in Renderer.cpp\n"
                                     "Memory overview\n\n"
                                     "[ ALLOC_DEFAULT ] used: ";
            // The comparison stops at the first "used: ", because the figures after it depend on
            // what the process has allocated so far.
            EXPECT_EQ(report.substr(0, head.size()), head);
            // Holds the position of the last section found. Each later section must start no
            // earlier, which checks the order as well as the presence of the six names.
            size_t previous = 0;
            for (const char* name : {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "IOS new_delete", "ALLOC_GAMEOBJECT",
                                     "ALLOC_GFX", "ALLOC_PROFILER"})
            {
                const size_t at = report.find(std::string("[ ") + name + " ] used: ");
                ASSERT_NE(at, std::string::npos) << name;
                EXPECT_GE(at, previous);
                previous = at;
            }
            // The fallback is not a registered allocator, so the overview must leave it out.
            EXPECT_EQ(report.find("ALLOC_FALLBACK"), std::string::npos);
            EXPECT_NE(report.find(" | peak: "), std::string::npos);
            EXPECT_EQ(entries[1].text, report + "\n \n(Filename:  Line: 0)\n\n");
        });
}

TEST(MemoryManager, OptionBitOneFailsSilently)
{
    RunInChildProcess(
        []
        {
            Manager().AttachThread(0);
            ConsoleCapture console;
            EXPECT_EQ(AllocateMemory(size_t(3) << 30, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory),
                      nullptr);
            void* block = AllocateMemory(16, 16, kMemDefault);
            // Null here reports failure without releasing the old block, so the caller still owns
            // it and must free it.
            EXPECT_EQ(ReallocateMemory(block, size_t(3) << 30, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory),
                      nullptr);
            // With this option, neither of the two failures may write anything to the console.
            EXPECT_EQ(console.Text(), "");
            // The failed reallocation left the block alone.
            EXPECT_STREQ(OwnerName(block), "ALLOC_DEFAULT");
            FreeMemory(block, kMemDefault);
            // Before set-up the fallback answers for itself, without a report.
        });
}

TEST(MemoryManager, CustomLabelsAreReportedAsCustom)
{
    RunInChildProcess(
        []
        {
            Manager().AttachThread(0);
            EmptyAllocator empty;
            // The manager keeps the pointer it is given, as the identity check below shows, so the
            // allocator must stay alive while its label is in use.
            const MemoryLabel label = Manager().AddCustomAllocator(&empty);
            EXPECT_EQ(label, kMemFirstCustomLabel);
            EXPECT_EQ(Manager().GetAllocator(label), &empty);
            ConsoleCapture console;
            EXPECT_EQ(AllocateMemory(10, 16, label), nullptr);
            // Two matches stand for one failure, since the report is logged once as console text
            // and once as an error.
            EXPECT_EQ(console.CountOf("Trying to allocate: 10B with 16 alignment. MemoryLabel: Custom\n"), 2u);
            Manager().RemoveCustomAllocator(label);
            // A removed label falls back to the default allocator, just like one that was never
            // registered.
            EXPECT_STREQ(Manager().GetAllocator(label)->GetName(), "ALLOC_DEFAULT");
            // The freed slot is handed out again, so a label kept after its removal may later
            // reach a different allocator.
            EXPECT_EQ(Manager().AddCustomAllocator(&empty), kMemFirstCustomLabel);
        });
}

TEST(MemoryManager, TemporaryAndJobLabels)
{
    RunInChildProcess(
        []
        {
            Manager().AttachThread(0);
            TLSAllocator* temp = Manager().GetTempAllocator();
            void* tempBlock = AllocateMemory(128, 16, kMemTempAlloc);
            EXPECT_TRUE(temp->GetThreadStack()->InBlock(tempBlock));

            // The cast is unchecked and relies on this label being routed to the linear job
            // allocator once the manager is set up.
            auto* jobs = static_cast<ThreadsafeLinearAllocator*>(Manager().GetAllocator(kMemTempJobAlloc));
            void* job = AllocateMemory(1000, 16, kMemTempJobAlloc);
            EXPECT_STREQ(OwnerName(job), "ALLOC_TEMP_JOB");
            EXPECT_EQ(jobs->LiveOverflowAllocations(), 0);
            // At the threshold, job temporaries go to label 100.
            void* big = AllocateMemory(jobs->OverflowThreshold(16), 16, kMemTempJobAlloc);
            EXPECT_EQ(jobs->LiveOverflowAllocations(), 1);
            BaseAllocator* defaultAllocator = Manager().GetAllocator(kMemDefault);
            // Counted while the big block is alive. It is included because the overflow label is
            // itself routed to the default allocator.
            const size_t defaultLive = defaultAllocator->LiveAllocationCount();
            FreeMemory(big, kMemTempJobAlloc);
            // Freeing under the job label must reach through to the allocator that supplied the
            // overflow, and the job allocator's own overflow counter has to drop with it.
            EXPECT_EQ(defaultAllocator->LiveAllocationCount() + 1, defaultLive);
            EXPECT_EQ(jobs->LiveOverflowAllocations(), 0);
            FreeMemory(job, kMemTempJobAlloc);
            FreeMemory(tempBlock, kMemTempAlloc);

            // A thread that never attached takes label 97 from the default heap.
            std::thread plain(
                []
                {
                    // Stacks belong to threads, so the main thread's stack is no help here, and
                    // the request must still succeed without one.
                    void* block = AllocateMemory(64, 16, kMemTempAlloc);
                    EXPECT_STREQ(OwnerName(block), "ALLOC_DEFAULT");
                    FreeMemory(block, kMemTempAlloc);
                });
            plain.join();
        });
}

TEST(MemoryManager, EndOfFrameGrowsTheMainStackAfterAnOverflow)
{
    RunInChildProcess(
        []
        {
            Manager().AttachThread(0);
            StackAllocator* stack = Manager().GetTempAllocator()->GetThreadStack();
            void* inside = AllocateMemory(900 * KiB, 16, kMemTempAlloc);
            // The first block fits, but together the two need 1200 KiB, which is more than the
            // main stack holds, so this one spills into the job allocator.
            void* spilled = AllocateMemory(300 * KiB, 16, kMemTempAlloc);
            EXPECT_FALSE(stack->InBlock(spilled));
            EXPECT_STREQ(OwnerName(spilled), "ALLOC_TEMP_JOB");
            FreeMemory(spilled, kMemTempAlloc);
            FreeMemory(inside, kMemTempAlloc);
            // Growth happens here and not at the moment of the spill. Both blocks have been freed
            // by now, so the stack is empty when its memory is replaced.
            Manager().EndOfFrame(false);
            // A peak demand of 1200 KiB leads to a stack of 2048 KiB.
            EXPECT_EQ(stack->GetBlockSize(), 2 * 1024 * KiB);

            EXPECT_TRUE(Manager().ResizeThreadStack(256 * KiB));
            EXPECT_EQ(stack->GetBlockSize(), 256 * KiB);
            void* held = AllocateMemory(10, 16, kMemTempAlloc);
            // Resizing is refused while even 10 bytes are held, since replacing the stack's memory
            // would leave the holder with a dangling pointer.
            EXPECT_FALSE(Manager().ResizeThreadStack(512 * KiB));
            FreeMemory(held, kMemTempAlloc);
        });
}

TEST(MemoryManager, ReallocationMovesBetweenAllocatorsAndKeepsData)
{
    RunInChildProcess(
        []
        {
            Manager().AttachThread(0);
            unsigned char* block = static_cast<unsigned char*>(AllocateMemory(100, 16, kMemDefault));
            for (int i = 0; i < 100; ++i)
                block[i] = static_cast<unsigned char>(i);
            // Under another allocator's label the block moves there.
            unsigned char* gfx = static_cast<unsigned char*>(ReallocateMemory(block, 300, 16, kMemTexture));
            EXPECT_STREQ(OwnerName(gfx), "ALLOC_GFX");
            // Shrinking to 50 bytes cuts the contents, so from here on just the first 50 of the
            // original 100 values have to survive.
            unsigned char* temp = static_cast<unsigned char*>(ReallocateMemory(gfx, 50, 16, kMemTempAlloc));
            EXPECT_STREQ(OwnerName(temp), "ALLOC_TEMP_THREAD");
            unsigned char* back = static_cast<unsigned char*>(ReallocateMemory(temp, 5000, 64, kMemDefault));
            EXPECT_STREQ(OwnerName(back), "ALLOC_DEFAULT");
            EXPECT_EQ(reinterpret_cast<uintptr_t>(back) % 64, 0u);
            for (int i = 0; i < 50; ++i)
                ASSERT_EQ(back[i], static_cast<unsigned char>(i));
            // The move out of the temporary stack must also have released the block there, not
            // merely copied it.
            EXPECT_TRUE(Manager().GetTempAllocator()->GetThreadStack()->IsEmpty());
            // A new size of zero acts as a free and returns null. Passing a null block, as a few
            // lines below, acts as a plain allocation.
            EXPECT_EQ(ReallocateMemory(back, 0, 16, kMemDefault), nullptr);
            // Just the address of the freed block is used here; its memory is not read.
            EXPECT_STREQ(OwnerName(back), "none");
            void* fresh = ReallocateMemory(nullptr, 10, 16, kMemBaseObject);
            EXPECT_STREQ(OwnerName(fresh), "ALLOC_GAMEOBJECT");
            FreeMemory(fresh, kMemBaseObject);
        });
}

TEST(MemoryManager, GlobalNewAndDeleteInEveryForm)
{
    RunInChildProcess(
        []
        {
            Manager().AttachThread(0);
            // The 64-byte alignment exceeds what plain new normally guarantees, so the compiler
            // picks the aligned operators. It also pads the 100 bytes to a size of 128, which
            // keeps each element of the array aligned.
            struct alignas(64) Wide
            {
                char bytes[100];
            };
            int* single = new int(1);
            int* array = new int[10];
            Wide* wide = new Wide;
            Wide* wideArray = new Wide[3];
            int* quiet = new (std::nothrow) int(2);
            for (void* p : {static_cast<void*>(single), static_cast<void*>(array), static_cast<void*>(wide),
                            static_cast<void*>(wideArray), static_cast<void*>(quiet)})
                EXPECT_STREQ(OwnerName(p), "IOS new_delete");
            EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(wideArray) % 64, 0u);
            void* empty = ::operator new(0);
            EXPECT_NE(empty, nullptr);
            // A zero-byte request is raised to a small real block, so its address is unique and
            // its owner can be asked about it.
            EXPECT_GE(Manager().FindOwningAllocator(empty)->BlockSize(empty), 4u);
            ::operator delete(empty, size_t(0));
            // Each delete form has to match the new that made the block, because the array and
            // aligned variants are separate operators.
            delete single;
            delete[] array;
            delete wide;
            delete[] wideArray;
            ::operator delete(quiet, std::nothrow);

            ConsoleCapture console;
            // No system can supply 2 to the 62nd bytes. The nothrow form must return null instead
            // of throwing, yet the failure is still reported.
            void* failed = ::operator new(size_t(1) << 62, std::nothrow);
            EXPECT_EQ(failed, nullptr);
            EXPECT_EQ(console.CountOf("MemoryLabel: NewDelete\nAllocation happend at: Line:0 in Overloaded New\n"), 2u);
        });
}

TEST(MemoryManager, WorkerThreadsAttachAndDetach)
{
    RunInChildProcess(
        []
        {
            Manager().AttachThread(0);
            // One allocator object serves all the threads, but what it returns for the stack and
            // the active state depends on the calling thread, so the worker can share this
            // pointer.
            TLSAllocator* temp = Manager().GetTempAllocator();
            std::thread worker(
                [temp]
                {
                    Manager().AttachThread(0);
                    EXPECT_TRUE(temp->IsActive());
                    EXPECT_EQ(temp->GetThreadStack()->GetBlockSize(), MemoryManager::kThreadStackSize);
                    // The main thread and this worker.
                    EXPECT_EQ(temp->AttachedThreadCount(), 2);
                    void* block = AllocateMemory(100, 16, kMemTempAlloc);
                    EXPECT_TRUE(temp->GetThreadStack()->InBlock(block));
                    FreeMemory(block, kMemTempAlloc);
                    Manager().DetachThread();
                    EXPECT_FALSE(temp->IsActive());
                });
            worker.join();
            // Read after the join, so the worker's detach has certainly finished by now.
            EXPECT_TRUE(Manager().IsReady()) << "only the main thread tears down";
            EXPECT_EQ(temp->AttachedThreadCount(), 1);

            std::thread sized(
                [temp]
                {
                    // A non-zero argument sets this thread's stack size directly in place of the
                    // default.
                    Manager().AttachThread(256 * KiB);
                    EXPECT_EQ(temp->GetThreadStack()->GetBlockSize(), 256 * KiB);
                    Manager().ThreadEndOfFrame();
                    Manager().DetachThread();
                });
            sized.join();
        });
}
