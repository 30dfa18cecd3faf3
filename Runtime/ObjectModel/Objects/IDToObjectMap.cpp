#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"

#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cstring>

namespace
{
IDToObjectMap* s_GlobalIDToObjectMap = nullptr;

using Entry = IDToObjectMap::Entry;
static_assert(sizeof(Entry) == 16 && offsetof(Entry, second) == 8, "a bucket is 16 bytes, 4 of them padding");

constexpr float kEnlargeFactor = 0.5f;
constexpr float kShrinkFactor = 0.2f;
constexpr size_t kMinBuckets = 4;

// The sizing rule of the dense map this table keeps the behaviour of: the
// smallest power of two, at least minimum, whose half exceeds count. The
// float products are the library's, so the growth points are its own.
size_t MinBuckets(size_t count, size_t minimum)
{
    size_t buckets = kMinBuckets;
    while (buckets < minimum || count >= size_t(float(buckets) * kEnlargeFactor))
        buckets *= 2;
    return buckets;
}

bool IsFree(int key)
{
    return key == IDToObjectMap::kEmptyKey || key == IDToObjectMap::kDeletedKey;
}

Entry* AllocateBuckets(size_t count)
{
    void* memory = AllocateMemory(count * sizeof(Entry), 16, kMemSTL, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        AbortOnContainerOutOfMemory();
    Entry* buckets = static_cast<Entry*>(memory);
    for (size_t i = 0; i < count; ++i)
        buckets[i] = Entry{IDToObjectMap::kEmptyKey, nullptr};
    return buckets;
}

// The purge keeps each live bucket's new position in the bucket's own
// padding while it reorders the table.
uint32_t Destination(const Entry& entry)
{
    uint32_t value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&entry) + sizeof(int), sizeof(value));
    return value;
}

void SetDestination(Entry& entry, uint32_t value)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&entry) + sizeof(int), &value, sizeof(value));
}

// Whole buckets, padding included.
void SwapBuckets(Entry& a, Entry& b)
{
    unsigned char held[sizeof(Entry)];
    std::memcpy(held, &a, sizeof(Entry));
    std::memcpy(static_cast<void*>(&a), &b, sizeof(Entry));
    std::memcpy(static_cast<void*>(&b), held, sizeof(Entry));
}

// Run-time IDs are handed out in steps of -2, so objects made (and often
// destroyed) one after another use the next lower IDs next. On a table
// larger than the caches each insert and erase waits on its bucket, longer
// than the caller's work for one object takes; fetching the home bucket of
// the ID after next now lets that wait overlap two calls' work.
// Always inlined: a call that only fetches changes nothing the compiler can
// see, and it drops such calls.
constexpr int kPrefetchIDsAhead = 2;

[[gnu::always_inline]] inline void PrefetchAheadOfRuntimeID(const Entry* buckets, size_t bucketCount, int instanceID)
{
    if (instanceID > 0 || instanceID < INT32_MIN + 2 * kPrefetchIDsAhead)
        return;
    __builtin_prefetch(&buckets[InstanceIDHash()(instanceID - 2 * kPrefetchIDsAhead) & (bucketCount - 1)], 1, 3);
}
} // namespace

IDToObjectMap::IDToObjectMap(size_type bucketCount)
{
    // Asked for just under half of bucketCount entries, as the library's
    // constructor is, so a power of two of 32 or more comes out unchanged.
    const size_type wanted = bucketCount < 32 ? 32 : bucketCount;
    m_BucketCount = MinBuckets(wanted / 2 - 1, 0);
    m_Buckets = AllocateBuckets(m_BucketCount);
    m_EnlargeThreshold = size_type(float(m_BucketCount) * kEnlargeFactor);
}

IDToObjectMap::~IDToObjectMap()
{
    FreeMemory(m_Buckets, kMemSTL);
}

IDToObjectMap::Entry* IDToObjectMap::Locate(int instanceID) const
{
    const size_type mask = m_BucketCount - 1;
    size_type bucket = InstanceIDHash()(instanceID) & mask;
    for (size_type probes = 1;; ++probes)
    {
        Entry& entry = m_Buckets[bucket];
        if (entry.first == kEmptyKey)
            return nullptr;
        if (entry.first == instanceID && instanceID != kDeletedKey)
            return &entry;
        bucket = (bucket + probes) & mask;
    }
}

IDToObjectMap::iterator IDToObjectMap::find(int instanceID)
{
    Entry* entry = size() != 0 ? Locate(instanceID) : nullptr;
    return entry != nullptr ? iterator(entry, m_Buckets + m_BucketCount) : end();
}

IDToObjectMap::const_iterator IDToObjectMap::find(int instanceID) const
{
    const Entry* entry = size() != 0 ? Locate(instanceID) : nullptr;
    return entry != nullptr ? const_iterator(entry, m_Buckets + m_BucketCount) : end();
}

std::pair<IDToObjectMap::iterator, bool> IDToObjectMap::insert(const Entry& entry)
{
    // The marker keys would turn the bucket they land in into a free one.
    if (IsFree(entry.first))
        return {end(), false};
    // Room first, even when the key is present: the growth points count
    // insert calls, as the library's do.
    MakeRoomForOne();
    const size_type mask = m_BucketCount - 1;
    size_type bucket = InstanceIDHash()(entry.first) & mask;
    Entry* firstErased = nullptr;
    for (size_type probes = 1;; ++probes)
    {
        Entry& slot = m_Buckets[bucket];
        if (slot.first == entry.first)
            return {iterator(&slot, m_Buckets + m_BucketCount), false};
        if (slot.first == kEmptyKey)
            break;
        if (slot.first == kDeletedKey && firstErased == nullptr)
            firstErased = &slot;
        bucket = (bucket + probes) & mask;
    }
    // The first erased bucket on the way is reused.
    Entry* target = firstErased;
    if (target != nullptr)
        --m_Deleted;
    else
    {
        target = &m_Buckets[bucket];
        ++m_Used;
    }
    *target = entry;
    PrefetchAheadOfRuntimeID(m_Buckets, m_BucketCount, entry.first);
    return {iterator(target, m_Buckets + m_BucketCount), true};
}

IDToObjectMap::size_type IDToObjectMap::erase(int instanceID)
{
    Entry* entry = size() != 0 ? Locate(instanceID) : nullptr;
    if (entry == nullptr)
        return 0;
    entry->first = kDeletedKey;
    ++m_Deleted;
    PrefetchAheadOfRuntimeID(m_Buckets, m_BucketCount, instanceID);
    return 1;
}

void IDToObjectMap::erase(iterator position)
{
    if (position == end() || IsFree(position->first))
        return;
    position->first = kDeletedKey;
    ++m_Deleted;
}

void IDToObjectMap::MakeRoomForOne()
{
    if (m_Used + 1 <= m_EnlargeThreshold)
        return;
    const size_type needed = MinBuckets(m_Used + 1, 0);
    if (needed <= m_BucketCount)
        return;
    const size_type live = size();
    size_type resizeTo = MinBuckets(live + 1, m_BucketCount);
    // Growing anyway when the doubled table would still be 40 % live.
    if (resizeTo < needed && live + 1 >= size_type(float(resizeTo * 2) * kShrinkFactor))
        resizeTo *= 2;
    if (resizeTo == m_BucketCount)
        PurgeInPlace();
    else
        Rebuild(resizeTo);
}

// Live entries in bucket order into a fresh table, each at the first empty
// bucket of its probe sequence.
void IDToObjectMap::Rebuild(size_type bucketCount)
{
    Entry* buckets = AllocateBuckets(bucketCount);
    const size_type mask = bucketCount - 1;
    for (size_type i = 0; i < m_BucketCount; ++i)
    {
        const Entry& entry = m_Buckets[i];
        if (IsFree(entry.first))
            continue;
        size_type bucket = InstanceIDHash()(entry.first) & mask;
        for (size_type probes = 1; buckets[bucket].first != kEmptyKey; ++probes)
            bucket = (bucket + probes) & mask;
        buckets[bucket] = entry;
    }
    FreeMemory(m_Buckets, kMemSTL);
    m_Buckets = buckets;
    m_BucketCount = bucketCount;
    m_Used = m_Used - m_Deleted;
    m_Deleted = 0;
    m_EnlargeThreshold = size_type(float(m_BucketCount) * kEnlargeFactor);
}

// The same result as Rebuild at the same size, without a second table: a
// first pass places the live entries, in bucket order, on a bitmap of taken
// buckets and notes each one's destination in its padding; a second pass
// moves every entry to its destination along the permutation's cycles
// (whatever sits at a destination is not yet where it belongs, so it is
// swapped out and followed), turning every bucket left over into an empty
// one.
void IDToObjectMap::PurgeInPlace()
{
    const size_type count = m_BucketCount;
    const size_type mask = count - 1;
    const size_type words = (count + 63) / 64;
    uint64_t* taken = static_cast<uint64_t*>(
        AllocateMemory(words * sizeof(uint64_t), 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    if (taken == nullptr)
    {
        Rebuild(count);
        return;
    }
    std::memset(taken, 0, words * sizeof(uint64_t));
    for (size_type i = 0; i < count; ++i)
    {
        Entry& entry = m_Buckets[i];
        if (IsFree(entry.first))
            continue;
        size_type bucket = InstanceIDHash()(entry.first) & mask;
        for (size_type probes = 1; (taken[bucket / 64] >> (bucket % 64)) & 1u; ++probes)
            bucket = (bucket + probes) & mask;
        taken[bucket / 64] |= uint64_t(1) << (bucket % 64);
        SetDestination(entry, uint32_t(bucket));
    }
    FreeMemory(taken, kMemTempAlloc);

    for (size_type i = 0; i < count; ++i)
    {
        for (;;)
        {
            Entry& entry = m_Buckets[i];
            if (IsFree(entry.first))
            {
                entry = Entry{kEmptyKey, nullptr};
                break;
            }
            const uint32_t destination = Destination(entry);
            if (destination == i)
                break;
            SwapBuckets(entry, m_Buckets[destination]);
        }
    }
    m_Used = m_Used - m_Deleted;
    m_Deleted = 0;
}

void IDToObjectMap::Reserve(size_type count)
{
    if (count <= m_Used)
        return;
    const size_type delta = count - m_Used;
    if (m_Used + delta <= m_EnlargeThreshold)
        return;
    const size_type needed = MinBuckets(m_Used + delta, 0);
    if (needed <= m_BucketCount)
        return;
    const size_type live = size();
    size_type resizeTo = MinBuckets(live + delta, m_BucketCount);
    if (resizeTo < needed && live + delta >= size_type(float(resizeTo * 2) * kShrinkFactor))
        resizeTo *= 2;
    if (resizeTo == m_BucketCount)
        PurgeInPlace();
    else
        Rebuild(resizeTo);
}

void CreateGlobalIDToObjectMap()
{
    if (s_GlobalIDToObjectMap == nullptr)
        s_GlobalIDToObjectMap = ORVEX_NEW(kMemSTL, IDToObjectMap, kGlobalIDToObjectMapBuckets);
}

void DestroyGlobalIDToObjectMap()
{
    ORVEX_DELETE(kMemSTL, s_GlobalIDToObjectMap);
    s_GlobalIDToObjectMap = nullptr;
}

IDToObjectMap* GetGlobalIDToObjectMap()
{
    return s_GlobalIDToObjectMap;
}
