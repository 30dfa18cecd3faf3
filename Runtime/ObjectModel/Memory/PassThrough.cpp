/*
 * With ORVEX_MEMORY_PASSTHROUGH defined, gives every block its own system allocation and records
 * it in one table for the whole process. Each entry names the allocator that may release the block
 * and the one whose counters it is charged to. Table and counters change together under one spin
 * lock. When an allocator goes away, Orphan clears it from the entries, and ReleaseOrphan can free
 * the blocks left without an owner.
 */
#include "Runtime/ObjectModel/Memory/PassThrough.h"

#if defined(ORVEX_MEMORY_PASSTHROUGH)
#include "Runtime/ObjectModel/Memory/AllocationBitmap.h"
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"

#include <cstdlib>
#include <cstring>

// Open addressing with linear probing and backward-shift deletion. Keys are
// stored inverted: the leak checker scans this table like any other memory,
// and plain addresses here would keep every leaked block reachable.
class PassThroughRegistry
{
public:
    // A key of 0 marks an empty slot. Inverted, only the address with all bits set would give 0,
    // and no block starts there.
    struct Entry
    {
        uintptr_t key;
        PassThrough::Block block;
    };

    static PassThroughRegistry& Get()
    {
        // Zero-initialised static storage: usable from the first static
        // initialiser on, never destroyed.
        static PassThroughRegistry registry;
        return registry;
    }

    void Lock() { m_Lock.Lock(); }
    void Unlock() { m_Lock.Unlock(); }

    // The entry may be used only under the lock and until the next Insert or Erase, which can move
    // entries. The search ends because at least half the slots are empty.
    Entry* Find(const void* pointer)
    {
        if (m_Capacity == 0 || pointer == nullptr)
            return nullptr;
        const uintptr_t key = KeyOf(pointer);
        for (size_t i = Home(key);; i = (i + 1) & (m_Capacity - 1))
        {
            if (m_Entries[i].key == 0)
                return nullptr;
            if (m_Entries[i].key == key)
                return &m_Entries[i];
        }
    }

    // The pointer must not be in the table yet; duplicates are not looked for. The table stays at
    // most half full: 2048 entries fit into 4096 slots, and the next one doubles it.
    bool Insert(const void* pointer, const PassThrough::Block& block)
    {
        if ((m_Count + 1) * 2 > m_Capacity && !Grow())
            return false;
        Place(Entry{KeyOf(pointer), block});
        ++m_Count;
        return true;
    }

    void Erase(Entry* entry)
    {
        size_t hole = size_t(entry - m_Entries);
        m_Entries[hole].key = 0;
        --m_Count;
        for (size_t i = (hole + 1) & (m_Capacity - 1); m_Entries[i].key != 0; i = (i + 1) & (m_Capacity - 1))
        {
            const size_t home = Home(m_Entries[i].key);
            // Move the entry into the hole unless its home lies between the
            // hole and it (cyclically).
            const bool stays = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
            // With the hole at 5, an entry at 6 whose home is 5 moves back, since a search for it
            // would stop at the hole; one whose home is 6 stays. The second form covers a run that
            // wraps past the last slot.
            if (!stays)
            {
                m_Entries[hole] = m_Entries[i];
                m_Entries[i].key = 0;
                hole = i;
            }
        }
    }

    // The function may change a block's fields but must not insert or erase, which would move
    // entries during the walk.
    template <class Function> void ForEach(Function function)
    {
        for (size_t i = 0; i < m_Capacity; ++i)
            if (m_Entries[i].key != 0)
                function(m_Entries[i]);
    }

private:
    static uintptr_t KeyOf(const void* pointer) { return ~reinterpret_cast<uintptr_t>(pointer); }
    // Aligned addresses differ little in their low bits; the product carries differences upward,
    // and the shift takes the slot from there. The mask needs a capacity that is a power of two.
    size_t Home(uintptr_t key) const
    {
        const uint64_t mixed = uint64_t(key) * 0x9E3779B97F4A7C15ull;
        return size_t(mixed >> 20) & (m_Capacity - 1);
    }
    void Place(const Entry& entry)
    {
        size_t i = Home(entry.key);
        while (m_Entries[i].key != 0)
            i = (i + 1) & (m_Capacity - 1);
        m_Entries[i] = entry;
    }
    bool Grow()
    {
        const size_t capacity = m_Capacity == 0 ? 4096 : m_Capacity * 2;
        // Taken from calloc directly, as an engine allocator could come back to this table while
        // its lock is held. On failure the old table remains in use.
        Entry* entries = static_cast<Entry*>(std::calloc(capacity, sizeof(Entry)));
        if (entries == nullptr)
            return false;
        Entry* old = m_Entries;
        const size_t oldCapacity = m_Capacity;
        // The new table is installed before the entries are placed, because Place and Home work on
        // the members.
        m_Entries = entries;
        m_Capacity = capacity;
        for (size_t i = 0; i < oldCapacity; ++i)
            if (old[i].key != 0)
                Place(old[i]);
        std::free(old);
        return true;
    }

    SpinLock m_Lock;
    Entry* m_Entries = nullptr;
    size_t m_Capacity = 0;
    size_t m_Count = 0;
};

namespace
{
class RegistryLock
{
public:
    RegistryLock() : m_Registry(PassThroughRegistry::Get()) { m_Registry.Lock(); }
    ~RegistryLock() { m_Registry.Unlock(); }
    PassThroughRegistry* operator->() { return &m_Registry; }

private:
    PassThroughRegistry& m_Registry;
};
} // namespace

// The statistics of a pass-through allocator live in its base counters,
// changed only under the registry's lock.
class PassThroughAccounting
{
public:
    static void Add(BaseAllocator* owner, size_t bytes, size_t bookkeeping, size_t reserved)
    {
        owner->RegisterAllocation(bytes, bookkeeping, reserved);
    }
    static void Remove(BaseAllocator* owner, size_t bytes, size_t bookkeeping, size_t reserved)
    {
        owner->RegisterRelease(bytes, bookkeeping, reserved);
    }
};

namespace PassThrough
{
// The owner decides who may release the block, while accountedTo carries its statistics. The
// charge is only stored, for Release to hand back.
void* Allocate(BaseAllocator* owner, size_t size, size_t alignment, size_t bookkeeping, size_t charge,
               BaseAllocator* accountedTo)
{
    if (accountedTo == nullptr)
        accountedTo = owner;
    if (alignment < 16)
        alignment = 16;
    void* pointer = nullptr;
    // Size zero asks for one byte, so it too gets an address of its own; the table still records
    // 0.
    if (posix_memalign(&pointer, alignment, size == 0 ? 1 : size) != 0)
        return nullptr;
    RegistryLock registry;
    if (!registry->Insert(pointer, Block{owner, accountedTo, size, bookkeeping, charge}))
    {
        std::free(pointer);
        return nullptr;
    }
    PassThroughAccounting::Add(accountedTo, size, bookkeeping, 0);
    return pointer;
}

// Returns false and leaves the block alone when the pointer is null, unknown or another
// allocator's.
bool Release(BaseAllocator* owner, void* pointer, size_t* charge)
{
    {
        RegistryLock registry;
        PassThroughRegistry::Entry* entry = registry->Find(pointer);
        if (entry == nullptr || entry->block.owner != owner)
            return false;
        if (charge != nullptr)
            *charge = entry->block.charge;
        if (entry->block.accountedTo != nullptr)
            PassThroughAccounting::Remove(entry->block.accountedTo, entry->block.size, entry->block.bookkeeping, 0);
        // Erased before the free, since the heap may give the address to another thread at once,
        // whose Insert would then meet the old entry.
        registry->Erase(entry);
    }
    std::free(pointer);
    return true;
}

bool Owns(const BaseAllocator* owner, const void* pointer)
{
    RegistryLock registry;
    PassThroughRegistry::Entry* entry = registry->Find(pointer);
    return entry != nullptr && entry->block.owner == owner;
}

// Copies the record out, because an entry must not be used after the lock is released.
bool Find(const void* pointer, Block& block)
{
    RegistryLock registry;
    PassThroughRegistry::Entry* entry = registry->Find(pointer);
    if (entry == nullptr)
        return false;
    block = entry->block;
    return true;
}

size_t SizeOf(const void* pointer)
{
    Block block;
    return Find(pointer, block) ? block.size : 0;
}

// The pointer must be a block of this owner. Going through the owner's own Allocate and Deallocate
// keeps its accounting right; if the new block fails, the old one stays.
void* MoveBlock(BaseAllocator& owner, void* pointer, size_t size, size_t alignment)
{
    const size_t oldSize = SizeOf(pointer);
    void* moved = owner.Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, pointer, oldSize < size ? oldSize : size);
    owner.Deallocate(pointer);
    return moved;
}

// Both fields are tested, as they may name different allocators. A stale address left here could
// match a later allocator built in the same place.
void Orphan(const BaseAllocator* owner)
{
    RegistryLock registry;
    registry->ForEach(
        [owner](PassThroughRegistry::Entry& entry)
        {
            if (entry.block.owner == owner)
                entry.block.owner = nullptr;
            if (entry.block.accountedTo == owner)
                entry.block.accountedTo = nullptr;
        });
}

// Refuses blocks that still have an owner; those must go through Release.
bool ReleaseOrphan(void* pointer)
{
    {
        RegistryLock registry;
        PassThroughRegistry::Entry* entry = registry->Find(pointer);
        if (entry == nullptr || entry->block.owner != nullptr)
            return false;
        registry->Erase(entry);
    }
    std::free(pointer);
    return true;
}
} // namespace PassThrough
#endif

#if defined(ORVEX_MEMORY_PASSTHROUGH)
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

// The sanitizer run's test programs attach their main thread as the
// player's start-up does (Tests/Common/TestMain.cpp).
void OrvexSanitizeAttachMainThread(MemoryManager& manager)
{
    // Set before the attach, as the main thread's first attach sets up the built-in allocators.
    MainThreadID = Thread::GetCurrentThreadID();
    manager.AttachThread(0);
}
#endif
