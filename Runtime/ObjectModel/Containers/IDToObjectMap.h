#pragma once
#include "Runtime/ObjectModel/Containers/InstanceIDHash.h"
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"

#include <functional>
#include <sparsehash/dense_hash_map>
#include <utility>

class Object;

// Instance ID to object. -1 and -2 mark empty and deleted buckets, so they
// are never stored. Buckets live under label 58 "STL". The table doubles
// when more than half full and never shrinks on erase (erased buckets are
// purged at the same size).
class IDToObjectMap : public google::dense_hash_map<int, Object*, InstanceIDHash, std::equal_to<int>,
                                                    LabelledAllocator<std::pair<const int, Object*>, kMemSTL, 16>>
{
    using Base = google::dense_hash_map<int, Object*, InstanceIDHash, std::equal_to<int>,
                                        LabelledAllocator<std::pair<const int, Object*>, kMemSTL, 16>>;

public:
    static constexpr int kEmptyKey = -1;
    static constexpr int kDeletedKey = -2;

    // Sized so that it holds bucketCount buckets from the start (a power of
    // two, at least 32).
    explicit IDToObjectMap(size_type bucketCount = 32);

    iterator Find(int instanceID) { return find(instanceID); }
    const_iterator Find(int instanceID) const { return find(instanceID); }

    // The library shrinks the table on the first insert after erases while
    // under a fifth of it is live, down to 32 buckets; the map is sized so
    // that ordinary scenes never rehash it, so it keeps its size instead.
    size_type erase(int instanceID);
    void erase(iterator position);

private:
    void KeepSize();
};

// The object registry's map, created and destroyed with the object system.
// Its users hold the object lock while they change it.
constexpr size_t kGlobalIDToObjectMapBuckets = 0x20000;
void CreateGlobalIDToObjectMap();
void DestroyGlobalIDToObjectMap();
IDToObjectMap* GetGlobalIDToObjectMap();

// Starts fetching the bucket a lookup of the ID probes first, changing
// nothing: a caller erasing a run of IDs calls it a few IDs ahead. Computed
// from the public interface (the buckets end where end() points); should
// the layout differ, the fetch is merely wasted.
inline void PrefetchInstanceIDBucket(const IDToObjectMap& map, int instanceID)
{
    const size_t buckets = map.bucket_count();
    const auto* table = &*map.end() - buckets;
    __builtin_prefetch(table + (map.hash_funct()(instanceID) & (buckets - 1)));
}
