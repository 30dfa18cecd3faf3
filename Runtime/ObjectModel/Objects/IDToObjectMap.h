#pragma once
#include "Runtime/ObjectModel/Objects/InstanceIDHash.h"

#include <cstddef>
#include <cstdint>
#include <utility>

class Object;

// Instance ID to object: an open-addressed table of 16-byte buckets (key and
// value in one bucket) probed with growing steps (1, 2, 3, ...) from the
// hashed bucket. -1 and -2 mark empty and deleted buckets, so they are never
// stored. Buckets live under label 58 "STL" with alignment 16.
//
// Placement, growth and iteration order are those of the sparsehash dense
// map with the engine's size policy: the table doubles when more than half
// full; erased buckets count towards that until they are purged, which
// happens instead of doubling when under 40 % of the doubled table would be
// live; it never shrinks on erase. The purge rebuilds the table in place
// (no second table, so no fresh pages to fault in) and leaves every entry
// where a rebuild into a fresh table would have put it.
class IDToObjectMap
{
public:
    struct Entry
    {
        int first;
        Object* second;
    };
    using key_type = int;
    using mapped_type = Object*;
    using value_type = Entry;
    using size_type = size_t;

    static constexpr int kEmptyKey = -1;
    static constexpr int kDeletedKey = -2;

    // Steps over empty and erased buckets, in bucket order. Never change an
    // entry's key through it.
    template <class Bucket> class Iterator
    {
    public:
        Iterator() = default;
        Iterator(Bucket* position, Bucket* end) : m_Position(position), m_End(end) { SkipFree(); }
        template <class Other> Iterator(const Iterator<Other>& other) : m_Position(other.m_Position), m_End(other.m_End)
        {
        }
        Bucket& operator*() const { return *m_Position; }
        Bucket* operator->() const { return m_Position; }
        Iterator& operator++()
        {
            ++m_Position;
            SkipFree();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator previous = *this;
            ++*this;
            return previous;
        }
        template <class Other> bool operator==(const Iterator<Other>& other) const
        {
            return m_Position == other.m_Position;
        }
        template <class Other> bool operator!=(const Iterator<Other>& other) const
        {
            return m_Position != other.m_Position;
        }

    private:
        template <class> friend class Iterator;
        friend class IDToObjectMap;
        void SkipFree()
        {
            while (m_Position != m_End && (m_Position->first == kEmptyKey || m_Position->first == kDeletedKey))
                ++m_Position;
        }
        Bucket* m_Position = nullptr;
        Bucket* m_End = nullptr;
    };
    using iterator = Iterator<Entry>;
    using const_iterator = Iterator<const Entry>;

    // Holds bucketCount buckets from the start (a power of two, at least 32).
    explicit IDToObjectMap(size_type bucketCount = 32);
    ~IDToObjectMap();
    IDToObjectMap(const IDToObjectMap&) = delete;
    IDToObjectMap& operator=(const IDToObjectMap&) = delete;

    // Every entry also has a slot in one array, the live list, which a walk
    // over all objects reads instead of the buckets (a few times smaller,
    // and in the order the entries were inserted, which is mostly the order
    // of the objects in memory). Each slot names the bucket holding its
    // entry, so bucket order can be rebuilt from it. An erased entry leaves
    // a hole (key kDeletedKey, no object): holes at either end go at once
    // (the list is a ring, so erasing the oldest entries moves nothing),
    // the others when they outnumber the entries. The value is read from
    // the slot too, so change an entry's object by erasing and inserting
    // it, not through an iterator.
    struct LiveSlot
    {
        Object* object;
        int instanceID;
        uint32_t bucket;
    };
    // Slots, holes included, oldest first.
    size_type LiveSlotCount() const { return size_type(m_LiveTail - m_LiveHead); }
    const LiveSlot& LiveSlotAt(size_type i) const { return m_Live[(m_LiveHead + uint32_t(i)) & m_LiveMask]; }

    iterator begin() { return iterator(m_Buckets, m_Buckets + m_BucketCount); }
    iterator end() { return iterator(m_Buckets + m_BucketCount, m_Buckets + m_BucketCount); }
    const_iterator begin() const { return const_iterator(m_Buckets, m_Buckets + m_BucketCount); }
    const_iterator end() const { return const_iterator(m_Buckets + m_BucketCount, m_Buckets + m_BucketCount); }

    size_type size() const { return m_Used - m_Deleted; }
    bool empty() const { return size() == 0; }
    size_type bucket_count() const { return m_BucketCount; }
    int empty_key() const { return kEmptyKey; }
    int deleted_key() const { return kDeletedKey; }

    // Starts fetching the bucket a lookup of the ID probes first. Always
    // inlined: a call that only fetches changes nothing the compiler can
    // see, and it drops such calls.
    [[gnu::always_inline]] void PrefetchHomeBucket(int instanceID) const
    {
        if (m_BucketCount != 0)
            __builtin_prefetch(&m_Buckets[InstanceIDHash()(instanceID) & (m_BucketCount - 1)]);
    }
    iterator find(int instanceID);
    const_iterator find(int instanceID) const;
    iterator Find(int instanceID) { return find(instanceID); }
    const_iterator Find(int instanceID) const { return find(instanceID); }

    // An existing key keeps its value.
    std::pair<iterator, bool> insert(const Entry& entry);
    size_type erase(int instanceID);
    void erase(iterator position);
    // Room for count entries in all: the library's resize, growing (or
    // purging) once now where inserts up to count would have grown step by
    // step.
    void Reserve(size_type count);
    // The bucket the next erase by ID looks in first: a caller that knows
    // where its entries are (the collector, from the live list) spares the
    // hashed lookup. Every erase uses up the hint; one that does not hold
    // the ID only costs the lookup it was to spare.
    void HintNextErase(size_type bucket) { m_EraseHint = bucket; }
    // Starts fetching the live slot of the entry in the bucket, which its
    // erase writes: a caller erasing in bucket order calls it a few
    // entries ahead. Always inlined, as PrefetchHomeBucket.
    [[gnu::always_inline]] void PrefetchLiveSlotOfBucket(size_type bucket) const
    {
        if (bucket >= m_BucketCount)
            return;
        uint32_t live;
        __builtin_memcpy(&live, reinterpret_cast<const unsigned char*>(&m_Buckets[bucket]) + sizeof(int), sizeof(live));
        if (uint32_t(live - m_LiveHead) < uint32_t(m_LiveTail - m_LiveHead))
            __builtin_prefetch(&m_Live[live & m_LiveMask], 1);
    }

private:
    // The bucket holding the key, or null.
    Entry* Locate(int instanceID) const;
    // Makes room for one more entry: doubles the table or purges its erased
    // buckets when used ones (live and erased) would pass half of it.
    void MakeRoomForOne();
    void Rebuild(size_type bucketCount);
    void PurgeInPlace();
    // The live list: a slot for the entry just stored in the bucket, and
    // the hole an erased entry leaves.
    void AppendLiveSlot(Entry& bucket);
    void RemoveLiveSlot(const Entry& bucket);
    void GrowLiveSlots();
    void CompactLiveSlots();

    Entry* m_Buckets = nullptr;
    size_type m_BucketCount = 0;
    size_type m_Used = 0;    // live and erased buckets
    size_type m_Deleted = 0; // erased buckets
    size_type m_EnlargeThreshold = 0;
    // The live list's slots are numbered on from the first ever (wrapping
    // at 2^32), a bucket's padding holds its entry's number, and number n
    // sits at n & m_LiveMask.
    LiveSlot* m_Live = nullptr;
    uint32_t m_LiveMask = 0;
    uint32_t m_LiveHead = 0;
    uint32_t m_LiveTail = 0;
    size_type m_LiveHoles = 0;
    size_type m_EraseHint = ~size_type(0);
};

// The object registry's map, created and destroyed with the object system.
// Its users hold the object lock while they change it.
constexpr size_t kGlobalIDToObjectMapBuckets = 0x20000;
void CreateGlobalIDToObjectMap();
void DestroyGlobalIDToObjectMap();
IDToObjectMap* GetGlobalIDToObjectMap();

// Starts fetching the bucket a lookup of the ID probes first, changing
// nothing: a caller erasing a run of IDs calls it a few IDs ahead.
[[gnu::always_inline]] inline void PrefetchInstanceIDBucket(const IDToObjectMap& map, int instanceID)
{
    map.PrefetchHomeBucket(instanceID);
}
