#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

// A short lock for the ownership registry's stripes: uncontended it costs one
// exchange; a waiter yields after a short spin.
class SpinLock
{
public:
    void Lock()
    {
        for (int spins = 0; m_Locked.exchange(true, std::memory_order_acquire);)
        {
            while (m_Locked.load(std::memory_order_relaxed))
            {
                if (++spins > 64)
                    std::this_thread::yield();
            }
        }
    }
    void Unlock() { m_Locked.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_Locked{false};
};

// Which blocks an allocator handed out: one bit per 16-byte granule of the
// 48-bit user address space, in a radix tree whose tables come from the
// low-level allocator on demand. The three lowest table levels and the
// leaves keep the layout of the 32-bit design (8 KiB per leaf); two levels
// above them cover bits 32 to 47. Upper tables are created lock-free and kept
// until destruction. Each 64 MiB span belongs to one of kStripes stripes,
// whose lock guards the span's leaves and whose counters hold the
// statistics of its blocks, so threads working in different regions do not
// meet. A leaf that marks nothing goes back to its stripe's small cache.
template <class LowLevel> class BlockRegistry
{
public:
    static constexpr int kLevels = 5;
    static constexpr int kLevelShift[kLevels] = {39, 32, 25, 18, 13};
    static constexpr int kLevelBits[kLevels] = {9, 7, 7, 7, 5};
    static constexpr int kAddressBits = 48;
    static constexpr int kStripes = 64;
    static constexpr int kCachedLeavesPerStripe = 256;

    struct Leaf
    {
        uint32_t words[16];
        uint32_t liveBlocks;
    };
    static_assert(sizeof(Leaf) == 68);

    struct Statistics
    {
        size_t liveAllocations = 0;
        size_t bytesInUse = 0;
        size_t bytesReserved = 0;
        size_t peakBytesInUse = 0;
        size_t bookkeepingBytes = 0;
    };

    BlockRegistry() = default;
    ~BlockRegistry()
    {
        FreeTable(m_Root, 0);
        for (Stripe& stripe : m_Stripes)
        {
            while (stripe.cachedLeaves != nullptr)
            {
                CachedLeaf* next = stripe.cachedLeaves->next;
                LowLevel::Free(stripe.cachedLeaves, sizeof(Leaf));
                stripe.cachedLeaves = next;
            }
        }
    }
    BlockRegistry(const BlockRegistry&) = delete;
    BlockRegistry& operator=(const BlockRegistry&) = delete;

    // Marks the block and counts it; false when a table cannot be created
    // or the address lies outside the covered space.
    bool Add(const void* pointer, size_t bytes, size_t bookkeeping, size_t reserved)
    {
        LockedSlot locked;
        if (!Lock(pointer, true, locked))
            return false;
        Leaf* leaf = static_cast<Leaf*>(*locked.slot);
        if (leaf == nullptr)
        {
            leaf = NewLeaf(*locked.stripe);
            if (leaf == nullptr)
            {
                locked.stripe->lock.Unlock();
                return false;
            }
            *locked.slot = leaf;
            locked.stripe->statistics.bookkeepingBytes += sizeof(Leaf);
        }
        leaf->words[WordIndex(locked.address)] |= BitOf(locked.address);
        ++leaf->liveBlocks;
        Statistics& s = locked.stripe->statistics;
        ++s.liveAllocations;
        s.bytesInUse += bytes;
        s.bookkeepingBytes += bookkeeping;
        s.bytesReserved += reserved;
        if (s.bytesInUse > s.peakBytesInUse)
            s.peakBytesInUse = s.bytesInUse;
        locked.stripe->lock.Unlock();
        return true;
    }

    // Unmarks the block when it is marked; sizes(pointer) then gives the
    // (bytes, bookkeeping, reserved) to uncount, read while the block is
    // still known to be owned.
    template <class Sizes> bool Remove(const void* pointer, Sizes sizes)
    {
        LockedSlot locked;
        if (!Lock(pointer, false, locked))
            return false;
        Leaf* leaf = static_cast<Leaf*>(*locked.slot);
        if (!IsMarked(leaf, locked.address))
        {
            locked.stripe->lock.Unlock();
            return false;
        }
        leaf->words[WordIndex(locked.address)] &= ~BitOf(locked.address);
        Statistics& s = locked.stripe->statistics;
        if (--leaf->liveBlocks == 0)
        {
            *locked.slot = nullptr;
            ReleaseLeaf(*locked.stripe, leaf);
            s.bookkeepingBytes -= sizeof(Leaf);
        }
        size_t bytes = 0, bookkeeping = 0, reserved = 0;
        sizes(pointer, bytes, bookkeeping, reserved);
        --s.liveAllocations;
        s.bytesInUse -= bytes;
        s.bookkeepingBytes -= bookkeeping;
        s.bytesReserved -= reserved;
        locked.stripe->lock.Unlock();
        return true;
    }

    bool Contains(const void* pointer)
    {
        LockedSlot locked;
        if (!Lock(pointer, false, locked))
            return false;
        const bool marked = IsMarked(static_cast<const Leaf*>(*locked.slot), locked.address);
        locked.stripe->lock.Unlock();
        return marked;
    }

    // The sum over the stripes; the peak is the sum of the stripes' peaks,
    // an upper bound of the allocator's.
    Statistics Sum()
    {
        Statistics total;
        for (Stripe& stripe : m_Stripes)
        {
            stripe.lock.Lock();
            const Statistics& s = stripe.statistics;
            total.liveAllocations += s.liveAllocations;
            total.bytesInUse += s.bytesInUse;
            total.bytesReserved += s.bytesReserved;
            total.peakBytesInUse += s.peakBytesInUse;
            total.bookkeepingBytes += s.bookkeepingBytes;
            stripe.lock.Unlock();
        }
        total.bookkeepingBytes += m_TableBytes.load(std::memory_order_relaxed);
        return total;
    }

    static constexpr size_t TableBytes(int level) { return (size_t(1) << kLevelBits[level]) * sizeof(void*); }

private:
    struct CachedLeaf
    {
        CachedLeaf* next;
    };
    struct alignas(64) Stripe
    {
        SpinLock lock;
        CachedLeaf* cachedLeaves = nullptr;
        int cachedLeafCount = 0;
        Statistics statistics;
    };

    struct LockedSlot
    {
        uintptr_t address = 0;
        void** slot = nullptr;
        Stripe* stripe = nullptr;
    };

    // Finds the leaf slot of a granule and locks its stripe; false, with
    // nothing locked, outside the covered space or where a table is missing.
    bool Lock(const void* pointer, bool create, LockedSlot& locked)
    {
        locked.address = reinterpret_cast<uintptr_t>(pointer);
        if ((locked.address >> kAddressBits) != 0 || (!create && (locked.address & 15) != 0))
            return false;
        locked.slot = LeafSlot(locked.address, create);
        if (locked.slot == nullptr)
            return false;
        locked.stripe = &StripeOf(locked.address);
        locked.stripe->lock.Lock();
        return true;
    }

    static size_t WordIndex(uintptr_t address) { return (address >> 9) & 15; }
    static uint32_t BitOf(uintptr_t address) { return 1u << ((address >> 4) & 31); }
    static bool IsMarked(const Leaf* leaf, uintptr_t address)
    {
        return leaf != nullptr && (leaf->words[WordIndex(address)] & BitOf(address)) != 0;
    }

    static size_t Index(uintptr_t address, int level)
    {
        return (address >> kLevelShift[level]) & ((size_t(1) << kLevelBits[level]) - 1);
    }

    // By 64 MiB span: the system heap serves each thread from spans of its
    // own, so threads mostly keep to their own stripes and cache lines. A
    // span holds whole leaves, as the stripe lock requires.
    static constexpr int kStripeSpanShift = 26;
    Stripe& StripeOf(uintptr_t address)
    {
        const uint64_t span = uint64_t(address >> kStripeSpanShift);
        return m_Stripes[(span * 0x9E3779B97F4A7C15ull) >> (64 - 6)];
    }

    // The slot that holds the leaf of the address, creating the upper
    // tables when asked; null when a table is missing or cannot be made.
    void** LeafSlot(uintptr_t address, bool create)
    {
        void** slot = &m_Root;
        for (int level = 0; level < kLevels; ++level)
        {
            std::atomic_ref<void*> entry(*slot);
            void* table = entry.load(std::memory_order_acquire);
            if (table == nullptr)
            {
                if (!create)
                    return nullptr;
                void* made = LowLevel::Calloc(1, TableBytes(level));
                if (made == nullptr)
                    return nullptr;
                if (entry.compare_exchange_strong(table, made, std::memory_order_acq_rel))
                {
                    table = made;
                    m_TableBytes.fetch_add(TableBytes(level), std::memory_order_relaxed);
                }
                else
                {
                    LowLevel::Free(made, TableBytes(level));
                }
            }
            slot = static_cast<void**>(table) + Index(address, level);
        }
        return slot;
    }

    Leaf* NewLeaf(Stripe& stripe)
    {
        if (stripe.cachedLeaves != nullptr)
        {
            CachedLeaf* cached = stripe.cachedLeaves;
            stripe.cachedLeaves = cached->next;
            --stripe.cachedLeafCount;
            Leaf* leaf = reinterpret_cast<Leaf*>(cached);
            *leaf = Leaf{};
            return leaf;
        }
        return static_cast<Leaf*>(LowLevel::Calloc(1, sizeof(Leaf)));
    }

    void ReleaseLeaf(Stripe& stripe, Leaf* leaf)
    {
        if (stripe.cachedLeafCount < kCachedLeavesPerStripe)
        {
            CachedLeaf* cached = reinterpret_cast<CachedLeaf*>(leaf);
            cached->next = stripe.cachedLeaves;
            stripe.cachedLeaves = cached;
            ++stripe.cachedLeafCount;
            return;
        }
        LowLevel::Free(leaf, sizeof(Leaf));
    }

    static void FreeTable(void* table, int level)
    {
        if (table == nullptr)
            return;
        void** entries = static_cast<void**>(table);
        const size_t count = size_t(1) << kLevelBits[level];
        for (size_t i = 0; i < count; ++i)
        {
            if (entries[i] == nullptr)
                continue;
            if (level + 1 < kLevels)
                FreeTable(entries[i], level + 1);
            else
                LowLevel::Free(entries[i], sizeof(Leaf));
        }
        LowLevel::Free(table, TableBytes(level));
    }

    void* m_Root = nullptr;
    std::atomic<size_t> m_TableBytes{0};
    Stripe m_Stripes[kStripes];
};
