#pragma once
// PooledTrackObject: the base of track objects that come from and go back to
// a pool instead of being made and destroyed. A class-wide table maps prefab
// names to the pool's prefab records (the region manager fills it when it
// sets the pools up); spawning by name goes through the one track pool.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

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

class PooledTrackObject : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PooledTrackObject, OrvexEngine::ZelkorBehaviour)

    using EntryTable = System::Collections::Generic::Dictionary<System::String*, Dravik::PrefabInstancePool*>;

    // The name the scene registers the track's pool under.
    static System::String* TrackPoolName();

    // A copy of the prefab registered under name, spawned from the track pool
    // at the origin with no rotation; null for an unknown name, a null entry
    // or no track pool.
    static OrvexEngine::GameObject* Spawn(System::String* prefabName);
    // The entry registered under name, or null.
    static Dravik::PrefabInstancePool* FindEntry(System::String* name);
    // Makes the pool's entry for a prefab known under name.
    static void RegisterEntry(System::String* name, Dravik::PrefabInstancePool* entry);
    // Forgets the entry under name; false when there was none.
    static bool UnregisterEntry(System::String* name);

    // Back under the pool's transform and despawned; nothing without a pool.
    void ReturnToPool();
    Dravik::PrefabInstancePool* GetPoolEntry() { return poolEntry; }
    int32_t GetChildCount();

    zelkor::EngineRef<Dravik::SpawnPool> pool;
    Dravik::PrefabInstancePool* poolEntry;

    static EntryTable* prefabPools;
    static zelkor::EngineRef<Dravik::SpawnPool> trackPool;
    static void ResetForTests();

private:
    static EntryTable* Table();
};

} // namespace Quenmoor
