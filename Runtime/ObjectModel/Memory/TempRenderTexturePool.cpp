/*
 * Keeps one pool record in g_Pool: a second create leaves the existing record, and destroying it
 * allows a new create.
 */
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"

namespace
{
TempRenderTexturePool* g_Pool = nullptr;
}

TempRenderTexturePool* GetTempRenderTexturePool()
{
    return g_Pool;
}

void CreateTempRenderTexturePool()
{
    if (g_Pool == nullptr)
        g_Pool = new TempRenderTexturePool();
}

void DestroyTempRenderTexturePool()
{
    delete g_Pool;
    g_Pool = nullptr;
}
