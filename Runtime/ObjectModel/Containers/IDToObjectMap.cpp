#include "Runtime/ObjectModel/Containers/IDToObjectMap.h"

#include "Runtime/ObjectModel/Objects/Object.h"

namespace
{
IDToObjectMap* s_GlobalIDToObjectMap = nullptr;

// The library's table for n expected entries doubles once n exceeds half
// its buckets; ask for just under half to get exactly bucketCount.
size_t ExpectedEntriesFor(size_t bucketCount)
{
    return bucketCount / 2 - 1;
}
} // namespace

IDToObjectMap::IDToObjectMap(size_type bucketCount)
    : dense_hash_map(ExpectedEntriesFor(bucketCount < 32 ? 32 : bucketCount))
{
    set_empty_key(kEmptyKey);
    set_deleted_key(kDeletedKey);
}

IDToObjectMap::size_type IDToObjectMap::erase(int instanceID)
{
    const size_type erased = Base::erase(instanceID);
    KeepSize();
    return erased;
}

void IDToObjectMap::erase(iterator position)
{
    Base::erase(position);
    KeepSize();
}

// Setting the shrink factor again resets the thresholds, which drops the
// shrink an erase leaves pending for the next insert. The factor itself
// stays: it also decides, when erased buckets fill the table, whether the
// purge doubles it or keeps its size.
void IDToObjectMap::KeepSize()
{
    min_load_factor(min_load_factor());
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
