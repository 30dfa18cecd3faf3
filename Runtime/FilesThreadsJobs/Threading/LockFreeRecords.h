#pragma once
// The job queue's lock-free building blocks: records in pooled arrays,
// addressed by 32-bit indices, so that a compare-and-swap word of 64 bits
// holds {index, version}. Every successful update raises the version, which
// keeps a record that was popped and pushed again (ABA) from passing for the
// one a thread saw before. Included by the job queue, the director and
// their tests.
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <new>

namespace LockFree
{
inline uint64_t Pack(uint32_t index, uint32_t version)
{
    return (uint64_t(version) << 32) | index;
}
inline uint32_t IndexOf(uint64_t word)
{
    return uint32_t(word);
}
inline uint32_t VersionOf(uint64_t word)
{
    return uint32_t(word >> 32);
}
} // namespace LockFree

// Records of one type; index 0 is null. The arrays double in size and never
// move or shrink while the pool lives, so an index read from a stale word
// still names readable memory. Records are constructed once and reused.
template <class T> class RecordPool
{
public:
    explicit RecordPool(MemoryLabel label) : m_Label(label), m_Next(1)
    {
        // relaxed: the pool is published with the object that owns it.
        for (std::atomic<T*>& chunk : m_Chunks)
            chunk.store(nullptr, std::memory_order_relaxed);
    }
    ~RecordPool()
    {
        // relaxed: destruction comes after every user has finished.
        for (int chunk = 0; chunk < kChunkCount; ++chunk)
        {
            if (T* records = m_Chunks[chunk].load(std::memory_order_relaxed))
            {
                for (uint64_t i = 0; i < ChunkLength(chunk); ++i)
                    records[i].~T();
                FreeMemory(records, m_Label);
            }
        }
    }
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    T& operator[](uint32_t index) const
    {
        const uint64_t position = uint64_t(index) + kFirstChunkLength;
        const int chunk = int(std::bit_width(position)) - 1 - kFirstChunkShift;
        // acquire: pairs with the release of a new chunk (constructed records).
        return m_Chunks[chunk].load(std::memory_order_acquire)[position - ChunkLength(chunk)];
    }

    // Null where this thread cannot see the record's chunk yet: an index
    // read from a stale link during a walk the caller will throw away.
    T* TryGet(uint32_t index) const
    {
        const uint64_t position = uint64_t(index) + kFirstChunkLength;
        const int chunk = int(std::bit_width(position)) - 1 - kFirstChunkShift;
        // acquire: as in operator[].
        T* records = m_Chunks[chunk].load(std::memory_order_acquire);
        return records != nullptr ? &records[position - ChunkLength(chunk)] : nullptr;
    }

    // A record never handed out before. Memory that cannot be had stops the
    // program after the memory manager's report: scheduling has no failure.
    uint32_t Allocate()
    {
        // relaxed: only uniqueness matters; the chunk is published below.
        const uint32_t index = m_Next.fetch_add(1, std::memory_order_relaxed);
        if (index == 0)
            AbortOnContainerOutOfMemory();
        const uint64_t position = uint64_t(index) + kFirstChunkLength;
        const int chunk = int(std::bit_width(position)) - 1 - kFirstChunkShift;
        if (m_Chunks[chunk].load(std::memory_order_acquire) == nullptr)
        {
            const uint64_t length = ChunkLength(chunk);
            T* records = static_cast<T*>(AllocateMemory(size_t(length * sizeof(T)), 64, m_Label));
            if (records == nullptr)
                AbortOnContainerOutOfMemory();
            for (uint64_t i = 0; i < length; ++i)
                new (&records[i]) T();
            T* expected = nullptr;
            // acq_rel: publishes the constructed records; a loser sees the winner's.
            if (!m_Chunks[chunk].compare_exchange_strong(expected, records, std::memory_order_acq_rel))
            {
                for (uint64_t i = 0; i < length; ++i)
                    records[i].~T();
                FreeMemory(records, m_Label);
            }
        }
        return index;
    }

    // The index of a record of this pool; 0 for any other address.
    uint32_t IndexOf(const void* address) const
    {
        const uintptr_t value = reinterpret_cast<uintptr_t>(address);
        for (int chunk = 0; chunk < kChunkCount; ++chunk)
        {
            const T* records = m_Chunks[chunk].load(std::memory_order_acquire);
            if (records == nullptr)
                break;
            const uintptr_t begin = reinterpret_cast<uintptr_t>(records);
            const uint64_t length = ChunkLength(chunk);
            if (value < begin || value >= begin + length * sizeof(T) || (value - begin) % sizeof(T) != 0)
                continue;
            const uint64_t index = ChunkLength(chunk) + (value - begin) / sizeof(T) - kFirstChunkLength;
            return index <= AllocatedCount() ? uint32_t(index) : 0;
        }
        return 0;
    }

    // How many records were ever handed out.
    // relaxed: a count for walks and statistics, not a publication.
    uint32_t AllocatedCount() const { return m_Next.load(std::memory_order_relaxed) - 1; }

private:
    static constexpr int kFirstChunkShift = 8;
    static constexpr uint64_t kFirstChunkLength = uint64_t(1) << kFirstChunkShift;
    // Enough doublings to reach every 32-bit index.
    static constexpr int kChunkCount = 33 - kFirstChunkShift;

    static uint64_t ChunkLength(int chunk) { return kFirstChunkLength << chunk; }

    MemoryLabel m_Label;
    std::atomic<uint32_t> m_Next;
    std::atomic<T*> m_Chunks[kChunkCount];
};

// A stack of pool records linked through their `next` index.
template <class T> class LockFreeStack
{
public:
    explicit LockFreeStack(RecordPool<T>& pool) : m_Pool(pool), m_Head(0) {}

    void Push(uint32_t record) { PushChain(record, record); }

    // first .. last already linked through `next`.
    void PushChain(uint32_t first, uint32_t last)
    {
        // relaxed: the compare-and-swap below checks the head; acq_rel there
        // publishes the pushed records and orders after earlier pops.
        uint64_t head = m_Head.load(std::memory_order_relaxed);
        do
        {
            m_Pool[last].next.store(LockFree::IndexOf(head), std::memory_order_relaxed);
        } while (!m_Head.compare_exchange_weak(head, LockFree::Pack(first, LockFree::VersionOf(head) + 1),
                                               std::memory_order_acq_rel, std::memory_order_relaxed));
    }

    // 0 when empty.
    uint32_t Pop()
    {
        // acquire (here and at the swaps): the popped record's contents.
        uint64_t head = m_Head.load(std::memory_order_acquire);
        while (LockFree::IndexOf(head) != 0)
        {
            // The record may be popped and reused meanwhile; the version
            // then fails the swap and the stale link is never used
            // (relaxed for that reason).
            const uint32_t next = m_Pool[LockFree::IndexOf(head)].next.load(std::memory_order_relaxed);
            if (m_Head.compare_exchange_weak(head, LockFree::Pack(next, LockFree::VersionOf(head) + 1),
                                             std::memory_order_acq_rel, std::memory_order_acquire))
                return LockFree::IndexOf(head);
        }
        return 0;
    }

    // Up to limit records from the top in one swap, linked first .. last
    // through `next`; 0 when empty. The walk stops before the first record
    // that accept(firstRecord, record) refuses. The records walked may be
    // popped and reused meanwhile, but then the version fails the swap and
    // the walk is thrown away: while the version stands, nobody changed the
    // stack (relaxed loads of next for that reason; the acquire of the head
    // brought the links of every push before it).
    template <class Accept> uint32_t PopUpTo(uint32_t limit, uint32_t& last, uint32_t& taken, Accept accept)
    {
        uint64_t head = m_Head.load(std::memory_order_acquire);
        while (LockFree::IndexOf(head) != 0)
        {
            const uint32_t first = LockFree::IndexOf(head);
            const T& firstRecord = m_Pool[first];
            uint32_t end = first;
            uint32_t count = 1;
            uint32_t next = firstRecord.next.load(std::memory_order_relaxed);
            while (count < limit && next != 0)
            {
                const T* record = m_Pool.TryGet(next);
                if (record == nullptr || !accept(firstRecord, *record))
                    break;
                end = next;
                ++count;
                next = record->next.load(std::memory_order_relaxed);
            }
            if (m_Head.compare_exchange_weak(head, LockFree::Pack(next, LockFree::VersionOf(head) + 1),
                                             std::memory_order_acq_rel, std::memory_order_acquire))
            {
                last = end;
                taken = count;
                return first;
            }
        }
        return 0;
    }

    // The whole list, linked through `next`; 0 when empty.
    uint32_t PopAll()
    {
        uint64_t head = m_Head.load(std::memory_order_acquire);
        while (!m_Head.compare_exchange_weak(head, LockFree::Pack(0, LockFree::VersionOf(head) + 1),
                                             std::memory_order_acq_rel, std::memory_order_acquire))
        {
        }
        return LockFree::IndexOf(head);
    }

    bool IsEmpty() const { return LockFree::IndexOf(m_Head.load(std::memory_order_acquire)) == 0; }

    // The head record, for walks over a stack nobody changes meanwhile.
    uint32_t PeekHead() const { return LockFree::IndexOf(m_Head.load(std::memory_order_acquire)); }

private:
    RecordPool<T>& m_Pool;
    alignas(64) std::atomic<uint64_t> m_Head;
};

// A queue of pool records, each carrying one `payload` word. It always holds
// one dummy record; a dequeue hands back the old dummy carrying the payload
// of the record that was dequeued, which becomes the new dummy.
template <class T> class LockFreeQueue
{
public:
    explicit LockFreeQueue(RecordPool<T>& pool) : m_Pool(pool)
    {
        const uint32_t dummy = pool.Allocate();
        // relaxed: the queue is published with the object that owns it.
        pool[dummy].next.store(0, std::memory_order_relaxed);
        m_Head.store(LockFree::Pack(dummy, 0), std::memory_order_relaxed);
        m_Tail.store(dummy, std::memory_order_relaxed);
    }

    void Enqueue(uint32_t record) { EnqueueChain(record, record); }

    // first .. last already linked through `next`.
    void EnqueueChain(uint32_t first, uint32_t last)
    {
        // relaxed: published by the release below. acq_rel on the tail:
        // enqueuers after this one link onto a record they see complete.
        m_Pool[last].next.store(0, std::memory_order_relaxed);
        const uint32_t previous = m_Tail.exchange(last, std::memory_order_acq_rel);
        // release: a dequeue that reaches first sees its payload.
        m_Pool[previous].next.store(first, std::memory_order_release);
    }

    // 0 when empty (or while an enqueue has not linked its records yet).
    uint32_t Dequeue()
    {
        // acquire (head and next): pair with the enqueue's release.
        uint64_t head = m_Head.load(std::memory_order_acquire);
        for (;;)
        {
            const uint32_t dummy = LockFree::IndexOf(head);
            const uint32_t next = m_Pool[dummy].next.load(std::memory_order_acquire);
            if (next == 0)
                return 0;
            // relaxed: ordered by the acquire of next above.
            const auto payload = m_Pool[next].payload.load(std::memory_order_relaxed);
            if (m_Head.compare_exchange_weak(head, LockFree::Pack(next, LockFree::VersionOf(head) + 1),
                                             std::memory_order_acq_rel, std::memory_order_acquire))
            {
                // relaxed: the record is this thread's now.
                m_Pool[dummy].payload.store(payload, std::memory_order_relaxed);
                return dummy;
            }
        }
    }

    // No element linked yet; a hint while other threads enqueue.
    bool IsEmpty() const
    {
        // acquire: pairs with the enqueue's release of next.
        return m_Pool[LockFree::IndexOf(m_Head.load(std::memory_order_acquire))].next.load(std::memory_order_acquire) ==
               0;
    }

    // The dummy record (the elements follow through `next`), for walks over
    // a queue nobody changes meanwhile.
    uint32_t PeekDummy() const { return LockFree::IndexOf(m_Head.load(std::memory_order_acquire)); }

private:
    RecordPool<T>& m_Pool;
    alignas(64) std::atomic<uint64_t> m_Head;
    alignas(64) std::atomic<uint32_t> m_Tail;
};
