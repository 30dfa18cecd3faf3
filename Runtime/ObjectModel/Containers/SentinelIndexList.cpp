#include "Runtime/ObjectModel/Containers/SentinelIndexList.h"

SentinelIndexList::SentinelIndexList(MemoryLabel label) : m_Entries(label), m_FirstFree(1)
{
    m_Entries.push_back(kIndexMask);
}

std::uint32_t SentinelIndexList::Allocate()
{
    if (m_FirstFree < 0)
    {
        // Used again after Destroy: start over like a fresh list.
        m_Entries.push_back(kIndexMask);
        m_FirstFree = 1;
    }
    const std::uint32_t index = std::uint32_t(m_FirstFree);
    if (index == m_Entries.size())
        m_Entries.push_back((index + 1) & kIndexMask);
    std::uint32_t& slot = m_Entries[index];
    m_FirstFree = std::int32_t(slot & kIndexMask);
    const std::uint32_t generation = ((slot >> 24) + 1) & 0xFF;
    slot = index | (generation << 24);
    return slot;
}

void SentinelIndexList::FreeIndex(std::uint32_t index)
{
    if (index == 0 || index >= m_Entries.size() || m_FirstFree < 0)
        return;
    std::uint32_t& slot = m_Entries[index];
    slot = (slot & ~kIndexMask) | (std::uint32_t(m_FirstFree) & kIndexMask);
    m_FirstFree = std::int32_t(index);
}

void SentinelIndexList::FreeAll()
{
    for (std::uint32_t i = 1; i < m_Entries.size(); ++i)
        if ((m_Entries[i] & kIndexMask) == i)
            FreeIndex(i);
}

void SentinelIndexList::Destroy()
{
    m_Entries.clear();
    m_Entries.shrink_to_fit();
    m_FirstFree = -1;
}
