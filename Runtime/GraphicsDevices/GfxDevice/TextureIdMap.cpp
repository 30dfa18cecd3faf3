/*
 * Keeps one process-wide hash map behind free functions. Inserting creates the map on demand,
 * while lookup, removal and counting treat a missing map as an empty one, so they also work before
 * Initialize and after Destroy.
 */
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"

#include <sparsehash/dense_hash_map>

namespace
{
using Map = google::dense_hash_map<int, void*>;
Map* s_Map = nullptr;
} // namespace

void TextureIdMap::Initialize()
{
    if (s_Map != nullptr)
        return;
    s_Map = new Map(32);
    // dense_hash_map needs its empty key before the first insertion and its deleted key before the
    // first erase. Both are negative, which is why negative IDs are turned away below.
    s_Map->set_empty_key(-1);
    s_Map->set_deleted_key(-2);
}

void TextureIdMap::Destroy()
{
    delete s_Map;
    s_Map = nullptr;
}

void* TextureIdMap::Find(int textureID)
{
    if (s_Map == nullptr || textureID < 0)
        return nullptr;
    Map::const_iterator it = s_Map->find(textureID);
    return it == s_Map->end() ? nullptr : it->second;
}

void TextureIdMap::Insert(int textureID, void* record)
{
    // The map's own keys cannot be stored.
    if (textureID < 0)
        return;
    Initialize();
    (*s_Map)[textureID] = record;
}

void* TextureIdMap::Erase(int textureID)
{
    if (s_Map == nullptr || textureID < 0)
        return nullptr;
    Map::iterator it = s_Map->find(textureID);
    if (it == s_Map->end())
        return nullptr;
    void* record = it->second;
    s_Map->erase(it);
    return record;
}

int TextureIdMap::Count()
{
    return s_Map == nullptr ? 0 : int(s_Map->size());
}
