// RegionManager: filling the piece pool and the prop pool from the loaded
// zones, and emptying them again.
#include "Game/Content/Track/PooledTrackObject.h"
#include "Game/Services/Pooling/PoolRegistry.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Track/Pickup.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackPieceLayout.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Quenmoor
{

using System::String;

namespace
{
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// A piece prefab can be pooled when its layout has a path with detail points.
bool HasDetailedPath(OrvexEngine::GameObject* prefab)
{
    // One path with a single detail point is enough; null paths and paths without points are
    // passed over.
    TrackPieceLayout* layout = prefab->GetComponent<TrackPieceLayout>();
    if (!Alive(layout) || !layout->Paths)
        return false;
    for (LayoutPath* path : *layout->Paths)
        if (path && path->DetailPoints && path->DetailPoints->get_Count() > 0)
            return true;
    return false;
}

// Gives null both for an unknown name and for a registered pool whose object is no longer alive,
// so callers need a single check.
Dravik::SpawnPool* FindPool(String* name)
{
    Dravik::SpawnPool* pool = nullptr;
    if (!Dravik::PoolKit::AllPools()->TryGetValue(name, pool) || !Alive(pool))
        return nullptr;
    return pool;
}

Dravik::PrefabInstancePool* MakeEntry(OrvexEngine::GameObject* prefab, int32_t preload)
{
    auto* entry = zelkor::New<Dravik::PrefabInstancePool>(prefab->get_transform());
    entry->preloadCount = preload;
    return entry;
}

// Registers the prefabs listed on the owner's PropPoolList. An owner without such a list is passed
// over without an error.
void RegisterProps(Dravik::SpawnPool* pool, OrvexEngine::Component* owner)
{
    if (!Alive(owner))
        return;
    PropPoolList* list = owner->GetComponent<PropPoolList>();
    if (!Alive(list) || !list->Prefabs)
        return;
    for (const zelkor::EngineRef<OrvexEngine::GameObject>& prefab : *list->Prefabs)
    {
        if (!prefab)
            continue;
        // The region and several zones may list the same prefab; it gets one pool, with one
        // instance preloaded.
        if (!pool->FindRegisteredPrefab(prefab.Get()))
            pool->AddPrefabPool(MakeEntry(prefab.Get(), 1));
        // The placement asks for a prop by kind: the prefab's own kind names it.
        Pickup* pickup = prefab->GetComponent<Pickup>();
        // The range check guards the array index. A later prefab of the same kind replaces an
        // earlier one, so a zone's prop wins over the region's, because CreatePools registers the
        // zones last.
        if (Alive(pickup) && pickup->kind >= 0 && pickup->kind < Pickup::kKindCount)
            Pickup::kindPrefabs[pickup->kind] = prefab->get_transform();
    }
}
} // namespace

// The first rule that matches decides: the variant's own count, then Kind, then Category, then the
// piece's features. An own count of 3 is used as it is, but 0 or 1 counts as unset and falls
// through to the rules.
int32_t RegionManager::PreloadCountFor(PieceDefinition* definition, int32_t ownCount)
{
    if (ownCount > 1)
        return ownCount;
    if (definition->Kind == 1)
        return 1;
    if (definition->Kind == 2)
        return 2;
    switch (definition->Category)
    {
    case 1:
    case 3:
        return 2;
    case 2:
        return 7;
    case 4:
    case 5:
    case 6:
    case 7:
        return 1;
    default:
        break;
    }
    // Reached only by categories the switch does not name. A plain piece gets 7, one with an
    // obstacle, a turn, a visibility flag or a fork gets 5.
    if (!definition->IsObstacle() && !definition->IsTurning() && !definition->VisibilityFlagA &&
        !definition->VisibilityFlagB && !definition->ForkA)
        return 7;
    return 5;
}

// The two pools are filled independently: a missing piece pool is logged and the props are still
// registered. Both must be filled before they are set up, as a pool already set up is refused.
void RegionManager::CreatePools()
{
    RegionManager* instance = zelkor::As<RegionManager>(Instance.Get());
    if (!Alive(instance))
    {
        LogError(ZSTR("There is no region manager to fill the pools"));
        return;
    }
    Dravik::SpawnPool* piecePool = FindPool(PiecePoolName());
    if (!piecePool || piecePool->IsSetUp())
        LogError(ZSTR("The piece pool {0} is missing or already set up"), PiecePoolName());
    else
    {
        for (const zelkor::EngineRef<ZoneRecord>& zone : *instance->ZoneRecords)
        {
            if (!zone || !zone->Definitions)
                continue;
            for (PieceDefinition* definition : *zone->Definitions)
            {
                if (!definition || !definition->Variants)
                    continue;
                definition->Prepare(nullptr);
                for (PieceVariant* variant : *definition->Variants)
                {
                    if (!variant || String::IsNullOrEmpty(variant->Name) || !variant->Prefab)
                        continue;
                    OrvexEngine::GameObject* prefab = variant->Prefab.Get();
                    // The first variant registered under a name keeps it; a later one with the
                    // same name is skipped, even if its prefab differs.
                    if (!HasDetailedPath(prefab) || PooledTrackObject::FindEntry(variant->Name))
                        continue;
                    // Built even if the prefab already has a pool, because the name needs an
                    // entry. For two variants on one prefab with counts 5 and 7, the pool keeps
                    // the 5 of the first.
                    Dravik::PrefabInstancePool* entry =
                        MakeEntry(prefab, PreloadCountFor(definition, variant->PreloadCount));
                    // Variants sharing a prefab share its pool; the name
                    // still spawns it.
                    if (!piecePool->FindRegisteredPrefab(prefab))
                        piecePool->AddPrefabPool(entry);
                    PooledTrackObject::RegisterEntry(variant->Name, entry);
                }
            }
        }
        // Pooling is switched on only after the entries are registered, and stays as it was if the
        // piece pool was refused.
        PooledTrackObject::trackPool = piecePool;
        TrackPiece::SetUsePool(true);
    }
    Dravik::SpawnPool* propPool = FindPool(PropPoolName());
    if (!propPool || propPool->IsSetUp())
    {
        LogError(ZSTR("The prop pool {0} is missing or already set up"), PropPoolName());
        return;
    }
    // Only the first region record supplies props, and it goes before the zones so that theirs can
    // replace its prefabs by kind.
    if (instance->RegionRecords->get_Count() > 0)
        RegisterProps(propPool, (*instance->RegionRecords)[0].Get());
    for (const zelkor::EngineRef<ZoneRecord>& zone : *instance->ZoneRecords)
        RegisterProps(propPool, zone.Get());
}

// Walks the variants without the checks CreatePools makes, so it also passes names that were never
// registered. The prop pool, the prefabs by kind and the use of the pool by TrackPiece are not
// changed here.
void RegionManager::UnregisterPieces(Dravik::SpawnPool* piecePool)
{
    for (const zelkor::EngineRef<ZoneRecord>& zone : *ZoneRecords)
    {
        if (!zone || !zone->Definitions)
            continue;
        for (PieceDefinition* definition : *zone->Definitions)
            if (definition && definition->Variants)
                for (PieceVariant* variant : *definition->Variants)
                    if (variant && variant->Name)
                        PooledTrackObject::UnregisterEntry(variant->Name);
    }
    // Comes after the names are gone and needs a piecePool that is not null.
    piecePool->DespawnAllInstances();
}

} // namespace Quenmoor
