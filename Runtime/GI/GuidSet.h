#pragma once
// A set of 16-byte keys (data keys or kit GUIDs) with a content hash, so
// "did anything change" is one comparison. Entries start with the key; a
// payload may follow. Insertions append; sorting drops repeated keys.
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/SpookyHash.h"

#include <algorithm>
#include <cstdint>

// A key with a 32-bit value, and a key with sixteen bytes.
struct GuidSetValueEntry
{
    Hash128 key;
    std::int32_t value = 0;
};
struct GuidSetPairEntry
{
    Hash128 key;
    Hash128 second;
};

inline const Hash128& GuidSetKeyOf(const Hash128& entry)
{
    return entry;
}
template <class Entry> const Hash128& GuidSetKeyOf(const Entry& entry)
{
    return entry.key;
}

// First 64-bit little-endian word, then the second, both unsigned.
inline bool GuidSetKeyLess(const Hash128& a, const Hash128& b)
{
    return a.hashData.u64[0] != b.hashData.u64[0] ? a.hashData.u64[0] < b.hashData.u64[0]
                                                  : a.hashData.u64[1] < b.hashData.u64[1];
}

template <class Entry> class GuidSet
{
public:
    explicit GuidSet(MemoryLabel label = kMemGI) : m_Entries(label) {}

    void Insert(const Entry& entry)
    {
        m_Entries.push_back(entry);
        m_NeedsSort = true;
        m_Changed = true;
    }

    void Sort()
    {
        if (!m_NeedsSort)
            return;
        if (m_Entries.size() >= 2)
        {
            std::stable_sort(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b)
                             { return GuidSetKeyLess(GuidSetKeyOf(a), GuidSetKeyOf(b)); });
            // The first of a run of equal keys stays.
            auto end = std::unique(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b)
                                   { return GuidSetKeyOf(a) == GuidSetKeyOf(b); });
            m_Entries.resize_uninitialized(typename dynamic_array<Entry>::size_type(end - m_Entries.begin()));
        }
        m_NeedsSort = false;
    }

    // The last entry takes the removed one's place: the set is resorted on
    // the next sort.
    void Remove(const Hash128& key)
    {
        const Entry* found = Find(key);
        if (found == nullptr)
            return;
        Entry* slot = m_Entries.begin() + (found - m_Entries.begin());
        *slot = m_Entries.back();
        m_Entries.pop_back();
        m_NeedsSort = true;
        m_Changed = true;
    }

    // Sorts, then searches.
    const Entry* Find(const Hash128& key)
    {
        Sort();
        const Entry* at = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, [](const Entry& e, const Hash128& k)
                                           { return GuidSetKeyLess(GuidSetKeyOf(e), k); });
        return at != m_Entries.end() && GuidSetKeyOf(*at) == key ? at : nullptr;
    }
    bool Contains(const Hash128& key) { return Find(key) != nullptr; }

    void Clear()
    {
        m_Entries.clear();
        m_NeedsSort = false;
        m_Changed = true;
    }

    // Each key of the sorted set fed through the 128-bit hash, the running
    // hash as the seeds; zero for a set that never changed.
    const Hash128& GetHash()
    {
        if (m_Changed)
        {
            Sort();
            std::uint64_t h1 = 0, h2 = 0;
            for (const Entry& entry : m_Entries)
                SpookyHash::Hash128(GuidSetKeyOf(entry).hashData.bytes, 16, h1, h2);
            m_Hash.hashData.u64[0] = h1;
            m_Hash.hashData.u64[1] = h2;
            m_Changed = false;
        }
        return m_Hash;
    }

    // Keys of wanted missing from current go to added, entries of current
    // whose keys are missing from wanted to removed; the sum of both lists'
    // sizes. Equal hashes answer 0 and leave both lists as they are.
    template <class WantedEntry, class AddedList, class RemovedList>
    static std::size_t Diff(GuidSet& current, GuidSet<WantedEntry>& wanted, AddedList& added, RemovedList& removed)
    {
        if (current.GetHash() == wanted.GetHash())
            return 0;
        current.Sort();
        wanted.Sort();
        const Entry* c = current.begin();
        const Entry* cEnd = current.end();
        const WantedEntry* w = wanted.begin();
        const WantedEntry* wEnd = wanted.end();
        while (c != cEnd || w != wEnd)
        {
            if (w == wEnd || (c != cEnd && GuidSetKeyLess(GuidSetKeyOf(*c), GuidSetKeyOf(*w))))
                removed.push_back(*c++);
            else if (c == cEnd || GuidSetKeyLess(GuidSetKeyOf(*w), GuidSetKeyOf(*c)))
                added.push_back(GuidSetKeyOf(*w++));
            else
            {
                ++c;
                ++w;
            }
        }
        return std::size_t(added.size()) + std::size_t(removed.size());
    }

    // Appends every entry of other (marking this set for sorting and
    // rehashing).
    void Append(const GuidSet& other)
    {
        for (const Entry& entry : other.m_Entries)
            Insert(entry);
    }

    const Entry* begin() const { return m_Entries.begin(); }
    const Entry* end() const { return m_Entries.end(); }
    std::size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    bool NeedsSort() const { return m_NeedsSort; }

private:
    template <class> friend class GuidSet;

    dynamic_array<Entry> m_Entries;
    bool m_NeedsSort = false;
    Hash128 m_Hash;
    bool m_Changed = false;
};
