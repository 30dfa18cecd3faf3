#pragma once
// The storage of the temporary render-texture pool: the textures given back
// (oldest first, with the frame they came back in) and those lent out.
#include "Runtime/ObjectModel/Memory/MemoryPoolAllocator.h"

#include <functional>
#include <list>
#include <set>

struct TempRenderTexturePool
{
    struct IdleEntry
    {
        int textureInstanceID;
        int frameStamp;
    };
    using IdleList = std::list<IdleEntry, MemoryPoolAllocator<IdleEntry>>;
    using HandedOutSet = std::set<int, std::less<int>, MemoryPoolAllocator<int>>;

    IdleList idle;
    HandedOutSet handedOut;
    int createdCount = 0;
    int frameCounter = 0;
};

// Null until CreateTempRenderTexturePool and after its destruction.
TempRenderTexturePool* GetTempRenderTexturePool();
void CreateTempRenderTexturePool();
// Frees the nodes and the record; the textures they name are untouched.
// Harmless without a record.
void DestroyTempRenderTexturePool();
