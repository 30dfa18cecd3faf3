#pragma once
// The storage of the temporary render-texture pool: the textures given back
// (oldest first, with the frame they came back in) and those lent out.
#include "Runtime/ObjectModel/Memory/MemoryPoolAllocator.h"

#include <functional>
#include <list>
#include <set>

class RenderTexture;

struct TempRenderTexturePool
{
    struct IdleEntry
    {
        int textureInstanceID;
        int frameStamp;
    };
    using IdleList = std::list<IdleEntry, MemoryPoolAllocator<IdleEntry>>;
    using HandedOutSet = std::set<int, std::less<int>, MemoryPoolAllocator<int>>;

    // The pool's work; defined by the render loops library
    // (Runtime/RenderLoops/TempRenderTextures.cpp), which owns the textures.
    // width or height 0 or below: the current camera's size (divided by
    // -value when negative). Null for an unsupported request.
    RenderTexture* Acquire(int width, int height, int depthBuffer, int format, int flags = 0, int readWrite = 0,
                           int antiAliasing = 1);
    void Release(RenderTexture* texture);
    // Advances the frame counter and destroys the given-back textures older
    // than maxAge frames.
    void GarbageCollect(int maxAge);
    void ReleaseAll();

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
