/*
 * Draws the debug texture of one selected GI system over a rendered camera and can walk the
 * selection through the scene's GI renderers on a timer. The camera hook reaches the single heap
 * object and ends in Refresh, which steps if a step is due, compares the texture hash, makes the
 * texture again when it differs, then draws. Step builds the renderer list afresh, so currentIndex
 * is a position in a list that may have changed since. The view owns its texture, and cleanup
 * destroys it before the object.
 */
#include "Runtime/GI/GISystemDebugView.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/GI/GIDebugViews.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>

namespace
{
GISystemDebugView* s_View = nullptr;

void DestroyTexture(GISystemDebugView& view)
{
    if (view.texture != nullptr)
        DestroyObjectHighLevel(view.texture);
    view.texture = nullptr;
}
} // namespace

void GISystemDebugView::BuildRendererList(std::vector<GISystemDebugEntry>& list)
{
    list.clear();
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetSceneMapping();
    const int systemCount = int(mapping.m_Systems.size());
    for (const EnlightenRendererInformation& entry : mapping.m_Renderers)
    {
        // A terrain's chunks are the systems of its range; it is listed once,
        // by the first.
        bool chunk = false, firstChunk = false;
        for (const EnlightenTerrainChunksInformation& terrain : mapping.m_TerrainChunks)
        {
            const int count = terrain.numChunksInX * terrain.numChunksInY;
            // A 2 by 3 terrain with firstSystemId 10 covers ids 10 to 15: 10 is listed, 11 to 15
            // are skipped.
            if (entry.systemId >= terrain.firstSystemId && entry.systemId < terrain.firstSystemId + count)
            {
                chunk = true;
                firstChunk = entry.systemId == terrain.firstSystemId;
                break;
            }
        }
        if (chunk && !firstChunk)
            continue;
        GISystemDebugEntry listed;
        listed.renderer = entry.renderer.Dereference();
        // An id outside the systems leaves the guid at its default, yet the renderer is still
        // listed.
        if (entry.systemId >= 0 && entry.systemId < systemCount)
            listed.system = GIHashToGuid(mapping.m_Systems[std::size_t(entry.systemId)].inputSystemHash);
        list.push_back(listed);
    }
}

void GISystemDebugView::Step(int n)
{
    std::vector<GISystemDebugEntry> list;
    BuildRendererList(list);
    const int count = int(list.size());
    if (count == 0)
        return;
    // The remainder keeps the sign of n, so one correction either way is enough: with 5 entries at
    // index 1, n = -7 gives -2 + 1 = -1, then 4.
    int index = (n % count) + currentIndex;
    if (index >= count)
        index -= count;
    if (index < 0)
        index += count;
    // currentIndex may stem from a longer list: with 3 entries left and an old index of 9, a step
    // of 1 gives 10, then 7, and the clamp makes it 2.
    index = std::clamp(index, 0, count - 1);
    currentIndex = index;
    const GISystemDebugEntry& entry = list[std::size_t(index)];
    // A null renderer keeps the old selection, but the index has moved, so the next step goes past
    // it.
    if (entry.renderer != nullptr)
    {
        selectedRenderer = entry.renderer->GetInstanceID();
        systemGuid = entry.system;
    }
}

void GISystemDebugView::Refresh()
{
    GIRuntimeManager* manager = GetGIRuntimeManager();
    if (manager == nullptr)
        return;
    const double now = GetTimeSinceStartup();
    if (cycling && !paused && nextStepTime < now)
    {
        // Counted from now and not from the missed due time, so a long gap causes one step and no
        // burst.
        nextStepTime = now + double(interval);
        Step(1);
    }
    Object* renderer = GetObjectForInstanceID(selectedRenderer);
    if (renderer != nullptr)
    {
        const Hash128 guid = GIGuidToHash(systemGuid);
        const Hash128 hash = ComputeGIDebugTextureHash(*manager, guid, viewMode);
        if (hash != textureHash)
        {
            textureHash = Hash128();
            DestroyTexture(*this);
            texture = GetGIDebugTexture(*manager, guid, viewMode);
            ++texturesMade;
            textureHash = hash;
        }
    }
    if (texture == nullptr)
        return;
    // The view's filter mode holds for this draw only; the texture's own mode is put back below.
    const int savedFilter = texture->GetSettings().m_FilterMode;
    texture->SetFilterMode(filterMode);
    if (renderer != nullptr)
    {
        if (MeshRenderer* mesh = CastToMeshRenderer(renderer))
        {
            AABB bounds;
            mesh->GetWorldAABB(bounds);
            DrawWireBounds(bounds);
        }
        DrawGIDebugTexture(*texture, 1, renderer, viewMode, 1.0f);
    }
    texture->SetFilterMode(savedFilter);
}

void GISystemDebugView::OnCameraRendered(Camera&)
{
    if (!IsPlayerSimulating() || !HasGIRuntimeManager())
        return;
    Refresh();
}

GISystemDebugView& GetGISystemDebugView()
{
    // Made on first use; the reference is valid until CleanupGISystemDebugView.
    if (s_View == nullptr)
        InitializeGISystemDebugView();
    return *s_View;
}

bool HasGISystemDebugView()
{
    return s_View != nullptr;
}

void InitializeGISystemDebugView()
{
    if (s_View == nullptr)
        s_View = ORVEX_NEW(kMemGI, GISystemDebugView);
}

void CleanupGISystemDebugView()
{
    if (s_View == nullptr)
        return;
    DestroyTexture(*s_View);
    ORVEX_DELETE(kMemGI, s_View);
    s_View = nullptr;
}

void GISystemDebugViewCameraHook(Camera& camera)
{
    if (s_View != nullptr)
        s_View->OnCameraRendered(camera);
}
