#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"

#include "Runtime/ObjectModel/Objects/IDToObjectMapGeneration.h"

#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <atomic>
#include <cstring>

namespace
{
IDToObjectMap* s_GlobalIDToObjectMap = nullptr;
// relaxed: changed and read under the object lock; atomic only so that
// maps outside the lock (a tool's own) cannot tear it.
std::atomic<uint64_t> s_Generation{1};

void NextGeneration()
{
    s_Generation.fetch_add(1, std::memory_order_relaxed);
}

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

// Outside the purge, a live bucket's padding holds the number of its
// entry's slot in the live list.
uint32_t LiveIndex(const Entry& entry)
{
    return Destination(entry);
}

void SetLiveIndex(Entry& entry, uint32_t index)
{
    SetDestination(entry, index);
}

using LiveSlot = IDToObjectMap::LiveSlot;
static_assert(sizeof(LiveSlot) == 16, "a live slot is 16 bytes");

// Holes in the middle of the live list are closed once they outnumber the
// entries (so a walk reads at most twice the slots it needs) and there are
// at least this many.
constexpr size_t kMinLiveHolesToCompact = 32;
constexpr size_t kMinLiveCapacity = 64;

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

// On every insert and erase, so defined before them to be inlined.
inline void IDToObjectMap::AppendLiveSlot(Entry& bucket)
{
    if (m_Live == nullptr || m_LiveTail - m_LiveHead == m_LiveMask + 1) [[unlikely]]
        GrowLiveSlots();
    m_Live[m_LiveTail & m_LiveMask] = LiveSlot{bucket.second, bucket.first, uint32_t(&bucket - m_Buckets)};
    SetLiveIndex(bucket, m_LiveTail);
    ++m_LiveTail;
}

inline void IDToObjectMap::RemoveLiveSlot(const Entry& bucket)
{
    LiveSlot& slot = m_Live[LiveIndex(bucket) & m_LiveMask];
    slot.object = nullptr;
    slot.instanceID = kDeletedKey;
    ++m_LiveHoles;
    while (m_LiveHead != m_LiveTail && m_Live[m_LiveHead & m_LiveMask].instanceID == kDeletedKey)
    {
        ++m_LiveHead;
        --m_LiveHoles;
    }
    while (m_LiveHead != m_LiveTail && m_Live[(m_LiveTail - 1) & m_LiveMask].instanceID == kDeletedKey)
    {
        --m_LiveTail;
        --m_LiveHoles;
    }
    if (m_LiveHoles >= kMinLiveHolesToCompact && m_LiveHoles > LiveSlotCount() - m_LiveHoles) [[unlikely]]
        CompactLiveSlots();
}

IDToObjectMap::IDToObjectMap(size_type bucketCount)
{
    // Asked for just under half of bucketCount entries, as the library's
    // constructor is, so a power of two of 32 or more comes out unchanged.
    const size_type wanted = bucketCount < 32 ? 32 : bucketCount;
    m_BucketCount = MinBuckets(wanted / 2 - 1, 0);
    m_Buckets = AllocateBuckets(m_BucketCount);
    m_EnlargeThreshold = size_type(float(m_BucketCount) * kEnlargeFactor);
    NextGeneration();
}

IDToObjectMap::~IDToObjectMap()
{
    NextGeneration();
    FreeMemory(m_Buckets, kMemSTL);
    if (m_Live != nullptr)
        FreeMemory(m_Live, kMemSTL);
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
    AppendLiveSlot(*target);
    NextGeneration();
    PrefetchAheadOfRuntimeID(m_Buckets, m_BucketCount, entry.first);
    return {iterator(target, m_Buckets + m_BucketCount), true};
}

IDToObjectMap::size_type IDToObjectMap::erase(int instanceID)
{
    const size_type hint = m_EraseHint;
    m_EraseHint = ~size_type(0);
    if (hint < m_BucketCount && m_Buckets[hint].first == instanceID && !IsFree(instanceID))
    {
        // Erases in bucket order need no fetching ahead.
        m_Buckets[hint].first = kDeletedKey;
        ++m_Deleted;
        RemoveLiveSlot(m_Buckets[hint]);
        NextGeneration();
        return 1;
    }
    Entry* entry = size() != 0 ? Locate(instanceID) : nullptr;
    if (entry == nullptr)
        return 0;
    entry->first = kDeletedKey;
    ++m_Deleted;
    RemoveLiveSlot(*entry);
    NextGeneration();
    PrefetchAheadOfRuntimeID(m_Buckets, m_BucketCount, instanceID);
    return 1;
}

void IDToObjectMap::erase(iterator position)
{
    m_EraseHint = ~size_type(0);
    if (position == end() || IsFree(position->first))
        return;
    position->first = kDeletedKey;
    ++m_Deleted;
    RemoveLiveSlot(*position);
    NextGeneration();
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
        const uint32_t live = LiveIndex(entry);
        SetLiveIndex(buckets[bucket], live);
        m_Live[live & m_LiveMask].bucket = uint32_t(bucket);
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
        m_Live[LiveIndex(entry) & m_LiveMask].bucket = uint32_t(bucket);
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
    // The padding held destinations; it names the live slots again.
    for (uint32_t live = m_LiveHead; live != m_LiveTail; ++live)
    {
        const LiveSlot& slot = m_Live[live & m_LiveMask];
        if (slot.instanceID != kDeletedKey)
            SetLiveIndex(m_Buckets[slot.bucket], live);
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

void IDToObjectMap::GrowLiveSlots()
{
    const size_type capacity = m_Live == nullptr ? kMinLiveCapacity : size_type(m_LiveMask + 1) * 2;
    void* memory = AllocateMemory(capacity * sizeof(LiveSlot), 16, kMemSTL, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        AbortOnContainerOutOfMemory();
    LiveSlot* slots = static_cast<LiveSlot*>(memory);
    const uint32_t mask = uint32_t(capacity - 1);
    // Every slot keeps its number, so no bucket changes.
    for (uint32_t live = m_LiveHead; live != m_LiveTail; ++live)
        slots[live & mask] = m_Live[live & m_LiveMask];
    if (m_Live != nullptr)
        FreeMemory(m_Live, kMemSTL);
    m_Live = slots;
    m_LiveMask = mask;
}

// Moves every entry's slot towards the oldest over the holes, keeping
// their order, and points each moved entry's bucket at its new number.
void IDToObjectMap::CompactLiveSlots()
{
    constexpr uint32_t kPrefetchDistance = 16;
    uint32_t kept = m_LiveHead;
    for (uint32_t live = m_LiveHead; live != m_LiveTail; ++live)
    {
        const LiveSlot& ahead = m_Live[(live + kPrefetchDistance) & m_LiveMask];
        if (uint32_t(m_LiveTail - live) > kPrefetchDistance && ahead.instanceID != kDeletedKey)
            __builtin_prefetch(&m_Buckets[ahead.bucket], 1);
        const LiveSlot slot = m_Live[live & m_LiveMask];
        if (slot.instanceID == kDeletedKey)
            continue;
        if (kept != live)
        {
            m_Live[kept & m_LiveMask] = slot;
            SetLiveIndex(m_Buckets[slot.bucket], kept);
        }
        ++kept;
    }
    m_LiveTail = kept;
    m_LiveHoles = 0;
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

uint64_t IDToObjectMapGeneration()
{
    return s_Generation.load(std::memory_order_relaxed);
}

IDToObjectMap* GetGlobalIDToObjectMap()
{
    return s_GlobalIDToObjectMap;
}
