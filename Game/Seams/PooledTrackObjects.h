#pragma once
// Stand-ins for what the track uses of the game's content (subsystem 15)
// until it is built: PooledPrefab, the base of pooled track pieces (its
// pool and pool entry, the class-wide table of entries by prefab name and
// the one piece pool), and TrackObject, an object placed on a piece.
// Journal: PooledObjectsJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace System::Collections::Generic
{
template <class K, class V> class Dictionary;
} // namespace System::Collections::Generic

namespace OrvexEngine
{
class GameObject;
}

namespace Dravik
{
class PrefabInstancePool;
class SpawnPool;
} // namespace Dravik

namespace Quenmoor
{

SeamJournal& PooledObjectsJournal();

class PooledPrefab : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PooledPrefab, OrvexEngine::ZelkorBehaviour)

    using EntryTable = System::Collections::Generic::Dictionary<System::String*, Dravik::PrefabInstancePool*>;

    // A copy of the prefab registered under name, spawned from the pool at
    // the origin with no rotation; null for an unknown name or no pool.
    static OrvexEngine::GameObject* SpawnByName(System::String* name);
    // The entry registered under name, or null.
    static Dravik::PrefabInstancePool* FindEntry(System::String* name);
    // Makes the pool's entry for a prefab known under name (the region
    // manager's pool set-up does this).
    static void RegisterEntry(System::String* name, Dravik::PrefabInstancePool* entry);
    // Back under the pool and despawned; nothing without a pool.
    void Despawn();

    zelkor::EngineRef<Dravik::SpawnPool> pool;
    Dravik::PrefabInstancePool* poolEntry;

    static EntryTable* entries;
    static zelkor::EngineRef<Dravik::SpawnPool> piecePool;
    static void ResetForTests();
};

class TrackObject : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TrackObject, OrvexEngine::ZelkorBehaviour)

    // Overridden by the pick-ups (Pickup), which the spawners place where
    // the scene registers their pool.
    virtual void SetVisible(bool visible);
    virtual void SetShadow(bool on);
    virtual void SetLocalOffset(const OrvexEngine::Vector3& offset);
    virtual void StartTimer(float time);
    virtual void Release();

    // A prop of kind from the props pool (a fresh object here); null when a
    // test has spawning fail.
    static TrackObject* Spawn(int32_t kind);
    // The prop's per-frame update, whether it still runs (a collected coin
    // flying off), and whether it may go before its piece is recycled.
    virtual void UpdateProp();
    virtual bool IsPropActive() { return active; }
    virtual bool AllowsEarlyRemoval() { return earlyRemoval; }

    int32_t kind;
    bool active;
    bool earlyRemoval;
    bool released;
    static bool failSpawns;
    static void ResetForTests() { failSpawns = false; }
};

} // namespace Quenmoor
