#pragma once
// Small integer handles: a 24-bit slot index and an 8-bit generation that
// grows on each reuse of the slot, so that a stale handle can be told from
// a live one. Index 0 is never handed out.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <cstdint>

class SentinelIndexList
{
public:
    static constexpr std::uint32_t kIndexMask = 0xFFFFFF;

    explicit SentinelIndexList(MemoryLabel label = kMemDynamicArray);
    ~SentinelIndexList() { Destroy(); }
    SentinelIndexList(const SentinelIndexList&) = delete;
    SentinelIndexList& operator=(const SentinelIndexList&) = delete;

    std::uint32_t Allocate();
    std::uint32_t AllocateIndex() { return Allocate() & kIndexMask; }
    // No check: test IsValid first where the handle may be stale.
    void Free(std::uint32_t handle) { FreeIndex(handle & kIndexMask); }
    void FreeIndex(std::uint32_t index);
    bool IsValid(std::uint32_t handle) const
    {
        const std::uint32_t index = handle & kIndexMask;
        return index < m_Entries.size() && m_Entries[index] == handle;
    }
    void FreeAll();
    void Destroy();

    size_t SlotCount() const { return m_Entries.size(); }

private:
    dynamic_array<std::uint32_t> m_Entries;
    std::int32_t m_FirstFree;
};
