// The shadow maps of local lights kept for the later cameras of a frame.
#include "Runtime/Camera/Light.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"

#include <vector>

namespace
{
struct Entry
{
    int lightInstanceID;
    CachedShadowData data;
};

struct Cache
{
    // Holds at most one entry per light ID, because StoreCachedShadowData overwrites a match
    // before it would append.
    std::vector<Entry> entries;
    int frame = 0;
};

Cache& GetCache()
{
    static Cache s_Cache;
    return s_Cache;
}

// The current frame, or false when frames are not counted.
bool CurrentFrame(int& frame)
{
    const TimeManager* time = GetTimeManager();
    if (time == nullptr)
        return false;
    frame = time->GetRenderFrameCount();
    return true;
}

// Drops what an earlier frame kept.
Cache* CacheForThisFrame()
{
    int frame = 0;
    if (!CurrentFrame(frame))
    {
        // Without a frame count nothing could expire, so the cache is emptied and callers get
        // null, which they treat as a miss or a refused store.
        ReleaseCachedShadowData();
        return nullptr;
    }
    Cache& cache = GetCache();
    // The first lookup or store of a new frame empties the cache: with 7 recorded and the counter
    // at 8, the maps of frame 7 go back to the pool.
    if (cache.frame != frame)
    {
        ReleaseCachedShadowData();
        cache.frame = frame;
    }
    return &cache;
}
} // namespace

// The result points into the vector, so a later store, release or new frame can leave it dangling.
const CachedShadowData* FindCachedShadowData(const Light& light)
{
    Cache* cache = CacheForThisFrame();
    if (cache == nullptr)
        return nullptr;
    for (const Entry& entry : cache->entries)
        if (entry.lightInstanceID == light.GetInstanceID())
            return &entry.data;
    return nullptr;
}

// After true the cache hands the map to the pool itself; after false it has kept nothing.
bool StoreCachedShadowData(const Light& light, const CachedShadowData& data)
{
    Cache* cache = CacheForThisFrame();
    if (cache == nullptr || data.shadowMap == nullptr)
        return false;
    for (Entry& entry : cache->entries)
        if (entry.lightInstanceID == light.GetInstanceID())
        {
            // A second map for the light this frame replaces the first.
            if (TempRenderTexturePool* pool = GetTempRenderTexturePool();
                pool != nullptr && entry.data.shadowMap != data.shadowMap)
                pool->Release(entry.data.shadowMap);
            entry.data = data;
            return true;
        }
    cache->entries.push_back(Entry{light.GetInstanceID(), data});
    return true;
}

void ReleaseCachedShadowData()
{
    Cache& cache = GetCache();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    for (Entry& entry : cache.entries)
        if (pool != nullptr && entry.data.shadowMap != nullptr)
            pool->Release(entry.data.shadowMap);
    cache.entries.clear();
}
