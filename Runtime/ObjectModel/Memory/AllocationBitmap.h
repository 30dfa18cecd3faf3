#pragma once
#include <cstddef>
#include <cstdint>

// One bit per 16-byte granule of the 48-bit user address space, in a radix
// tree whose tables come from the low-level allocator on demand. The three
// lowest table levels and the leaves keep the layout of the 32-bit design
// (8 KiB per leaf); two levels above them cover bits 32 to 47. Not locked:
// the owner serialises access.
template <class LowLevel>
class AllocationBitmap
{
public:
    static constexpr int kLevels = 5;
    static constexpr int kLevelShift[kLevels] = {39, 32, 25, 18, 13};
    static constexpr int kLevelBits[kLevels] = {9, 7, 7, 7, 5};
    static constexpr int kAddressBits = 48;

    struct Leaf
    {
        uint32_t words[16];
        uint32_t liveBlocks;
    };
    static_assert(sizeof(Leaf) == 68);

    AllocationBitmap() = default;
    ~AllocationBitmap() { FreeTable(m_Root, 0); }
    AllocationBitmap(const AllocationBitmap&) = delete;
    AllocationBitmap& operator=(const AllocationBitmap&) = delete;

    // Marks the granule of pointer; false when a table cannot be created or
    // the address lies outside the covered space. Adds the bytes of created
    // tables to bookkeeping.
    bool Set(const void* pointer, size_t& bookkeeping)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
        if ((address >> kAddressBits) != 0)
            return false;
        void** slot = reinterpret_cast<void**>(&m_Root);
        for (int level = 0; level < kLevels; ++level)
        {
            if (*slot == nullptr)
            {
                const size_t bytes = TableBytes(level);
                *slot = LowLevel::Calloc(1, bytes);
                if (*slot == nullptr)
                    return false;
                bookkeeping += bytes;
            }
            slot = static_cast<void**>(*slot) + Index(address, level);
        }
        if (*slot == nullptr)
        {
            *slot = LowLevel::Calloc(1, sizeof(Leaf));
            if (*slot == nullptr)
                return false;
            bookkeeping += sizeof(Leaf);
        }
        Leaf* leaf = static_cast<Leaf*>(*slot);
        leaf->words[(address >> 9) & 15] |= 1u << ((address >> 4) & 31);
        ++leaf->liveBlocks;
        return true;
    }

    bool Test(const void* pointer) const
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
        if ((address >> kAddressBits) != 0 || (address & 15) != 0)
            return false;
        void* table = m_Root;
        for (int level = 0; level < kLevels; ++level)
        {
            if (table == nullptr)
                return false;
            table = static_cast<void**>(table)[Index(address, level)];
        }
        if (table == nullptr)
            return false;
        const Leaf* leaf = static_cast<const Leaf*>(table);
        return ((leaf->words[(address >> 9) & 15] >> ((address >> 4) & 31)) & 1u) != 0;
    }

    // Clears the granule; false when it was not marked. A leaf that no
    // longer marks anything is freed; upper tables are kept.
    bool Clear(const void* pointer, size_t& bookkeeping)
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
        if ((address >> kAddressBits) != 0 || (address & 15) != 0)
            return false;
        void** slot = reinterpret_cast<void**>(&m_Root);
        for (int level = 0; level < kLevels; ++level)
        {
            if (*slot == nullptr)
                return false;
            slot = static_cast<void**>(*slot) + Index(address, level);
        }
        Leaf* leaf = static_cast<Leaf*>(*slot);
        if (leaf == nullptr)
            return false;
        uint32_t& word = leaf->words[(address >> 9) & 15];
        const uint32_t bit = 1u << ((address >> 4) & 31);
        if ((word & bit) == 0)
            return false;
        word &= ~bit;
        if (--leaf->liveBlocks == 0)
        {
            LowLevel::Free(leaf, sizeof(Leaf));
            *slot = nullptr;
            bookkeeping -= sizeof(Leaf);
        }
        return true;
    }

    static constexpr size_t TableBytes(int level) { return (size_t(1) << kLevelBits[level]) * sizeof(void*); }

private:
    static size_t Index(uintptr_t address, int level)
    {
        return (address >> kLevelShift[level]) & ((size_t(1) << kLevelBits[level]) - 1);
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
};
