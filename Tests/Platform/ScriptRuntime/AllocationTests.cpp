// The allocation path: each thread's own free lists, refilled from the
// collector. They must give objects of the collector's own sizes, zeroed
// however the memory was left, and never hand out an object twice: not
// after a collection (what the lists hold is marked), not across threads,
// and not when a thread that ended leaves its lists to the next one.
#include "Tests/Platform/ScriptRuntime/TestSupport.h"

#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <unordered_set>
#include <vector>

namespace Tests
{

// Pointer-free (never scanned), so its memory comes back as it was left.
class Stamp final : public System::Object
{
    ZELKOR_CLASS(Stamp, System::Object)
    int64_t m_Owner;
    int64_t m_Index;
};

// Scanned, and of another size class.
class StampRef final : public System::Object
{
    ZELKOR_CLASS(StampRef, System::Object)
    Stamp* m_Tag;
    int64_t m_Index;
    int64_t m_Padding[10];
};

} // namespace Tests

ZELKOR_REGISTER_CLASS(Tests::Stamp, "Tests", "Stamp", "Tests")
{
    ZELKOR_FIELD(m_Owner, Public);
    ZELKOR_FIELD(m_Index, Public);
}

ZELKOR_REGISTER_CLASS(Tests::StampRef, "Tests", "StampRef", "Tests")
{
    ZELKOR_FIELD(m_Tag, Public);
    ZELKOR_FIELD(m_Index, Public);
    b.Hidden(&StampRef::m_Padding);
}

namespace
{

using Tests::Stamp;
using Tests::StampRef;
using zelkor::detail::AllocateAtomic;
using zelkor::detail::AllocateMemory;

bool AllZero(const void* memory, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(memory);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// Sizes around every granule boundary of the small size classes, and past them.
std::vector<size_t> Sizes()
{
    std::vector<size_t> sizes;
    for (size_t size = 1; size <= 416; ++size)
        sizes.push_back(size);
    for (size_t size : {500, 1024, 4000, 5000})
        sizes.push_back(size);
    return sizes;
}

TEST(Allocation, SizesMatchTheCollectorsAndMemoryComesZeroedWhateverItHeld)
{
    // Fill dropped memory of every size, let it be reclaimed, and allocate
    // again: recycled memory must come back zero, in the collector's size.
    constexpr int kPerSize = 64;
    zelkortest::RunOnAttachedThread(
        []
        {
            for (size_t size : Sizes())
                for (int i = 0; i < kPerSize; ++i)
                {
                    void* atomic = AllocateAtomic(size);
                    std::memset(atomic, 0xA5, GC_size(atomic));
                    void* scanned = AllocateMemory(size);
                    std::memset(scanned, 0, GC_size(scanned)); // scanned memory holds no stray references
                }
        });
    zelkortest::CollectFully();
    zelkortest::RunOnAttachedThread(
        []
        {
            for (size_t size : Sizes())
            {
                size_t expected = GC_size(GC_MALLOC_ATOMIC(size));
                ASSERT_EQ(GC_size(GC_MALLOC(size)), expected) << size;
                for (int i = 0; i < kPerSize; ++i)
                {
                    void* atomic = AllocateAtomic(size);
                    ASSERT_EQ(GC_size(atomic), expected) << size;
                    ASSERT_TRUE(AllZero(atomic, size)) << size;
                    void* scanned = AllocateMemory(size);
                    ASSERT_EQ(GC_size(scanned), expected) << size;
                    ASSERT_TRUE(AllZero(scanned, size)) << size;
                }
            }
        });
}

// Objects made by several threads at once, collections in between (the
// stress mode collects inside allocations), some kept and checked: no object
// is handed out twice, none kept is lost or overwritten. Then the same with
// new threads, which take over the lists the ended ones gave back.
TEST(Allocation, ThreadsAllocatingThroughCollectionsNeverShareAnObject)
{
    constexpr int kThreads = 4;
    constexpr int32_t kKept = 3000;
    constexpr int kDroppedPerKept = 3;
    uint32_t stress = zelkor::detail::CollectorStress();
    zelkor::detail::SetCollectorStress(997);
    for (int generation = 0; generation < 2; ++generation)
    {
        static System::Array<StampRef*>* s_Kept[kThreads]; // a global, scanned by the collector
        std::vector<std::thread> workers;
        for (int t = 0; t < kThreads; ++t)
            workers.emplace_back(
                [t]
                {
                    ZelkorThread* thread = zelkor_thread_attach(zelkor_domain_get());
                    s_Kept[t] = System::Array<StampRef*>::New(kKept);
                    for (int32_t i = 0; i < kKept; ++i)
                    {
                        for (int d = 0; d < kDroppedPerKept; ++d)
                        {
                            Stamp* dropped = zelkor::New<Stamp>();
                            dropped->m_Owner = -1;
                            zelkor::New<StampRef>()->m_Index = -1;
                        }
                        auto* ref = zelkor::New<StampRef>();
                        ref->m_Index = i;
                        ref->m_Tag = zelkor::New<Stamp>();
                        ref->m_Tag->m_Owner = t;
                        ref->m_Tag->m_Index = i;
                        s_Kept[t]->Data()[i] = ref;
                    }
                    zelkor_thread_detach(thread);
                });
        for (int round = 0; round < 20; ++round)
            zelkor_gc_collect();
        for (std::thread& worker : workers)
            worker.join();
        zelkor_gc_collect();

        std::unordered_set<const void*> seen;
        for (int t = 0; t < kThreads; ++t)
            for (int32_t i = 0; i < kKept; ++i)
            {
                StampRef* ref = s_Kept[t]->Data()[i];
                ASSERT_EQ(ref->GetClass(), zelkor::ClassOf<StampRef>());
                ASSERT_EQ(ref->m_Index, i);
                ASSERT_EQ(ref->m_Tag->GetClass(), zelkor::ClassOf<Stamp>());
                ASSERT_EQ(ref->m_Tag->m_Owner, t);
                ASSERT_EQ(ref->m_Tag->m_Index, i);
                ASSERT_TRUE(seen.insert(ref).second);
                ASSERT_TRUE(seen.insert(ref->m_Tag).second);
            }
        for (auto*& kept : s_Kept)
            kept = nullptr;
    }
    zelkor::detail::SetCollectorStress(stress);
}

// Collections between the pops of one list: what is still on it survives,
// so the collector's own entry (same size class and kind) never gets it
// while the list still holds it, and the list never hands out what the
// collector's entry gave.
TEST(Allocation, WhatAListHoldsSurvivesCollectionsUntilItIsHandedOut)
{
    zelkortest::RunOnAttachedThread(
        []
        {
            constexpr int kObjects = 2000;
            auto* ours = System::Array<Stamp*>::New(kObjects);
            auto** theirs = static_cast<void**>(GC_MALLOC(kObjects * sizeof(void*))); // kept from the stack
            std::unordered_set<const void*> seen;
            for (int i = 0; i < kObjects; ++i)
            {
                if (i % 50 == 0)
                    zelkor_gc_collect();
                Stamp* tag = zelkor::New<Stamp>();
                tag->m_Index = i;
                ours->Data()[i] = tag;
                theirs[i] = GC_MALLOC_ATOMIC(sizeof(Stamp));
                ASSERT_TRUE(seen.insert(tag).second);
                ASSERT_TRUE(seen.insert(theirs[i]).second);
            }
            for (int i = 0; i < kObjects; ++i)
                ASSERT_EQ(ours->Data()[i]->m_Index, i);
        });
}

} // namespace
