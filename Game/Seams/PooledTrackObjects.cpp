/*
 * Spawns pooled pieces by name and provides track props that only journal what is asked of them. A
 * piece is found in two steps: the name table gives an entry, and the entry's prefab is then
 * spawned from the one shared piece pool. Both the table and the pool must be set before
 * SpawnByName can return an object. Props do not touch the pools; each is a new game object whose
 * fields carry its state.
 */
#include "Game/Seams/PooledTrackObjects.h"

#include "Game/Services/Pooling/SpawnPool.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Quaternion.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PooledPrefab, "", "PooledPrefab", "Game")
{
    using Quenmoor::PooledPrefab;
    ZELKOR_FIELD(pool, Public).NotSerialized();
    ZELKOR_FIELD(poolEntry, Public).NotSerialized();
    ZELKOR_STATIC_FIELD(entries, Public);
    ZELKOR_STATIC_FIELD(piecePool, Public);
    ZELKOR_METHOD(SpawnByName);
    ZELKOR_METHOD(Despawn);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TrackObject, "", "TrackObject", "Game")
{
    using Quenmoor::TrackObject;
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(active, Public).NotSerialized();
    ZELKOR_FIELD(earlyRemoval, Public).NotSerialized();
    ZELKOR_FIELD(released, Public).NotSerialized();
    ZELKOR_STATIC_FIELD(failSpawns, Public);
    ZELKOR_METHOD(SetVisible);
    ZELKOR_METHOD(SetShadow);
    ZELKOR_METHOD(SetLocalOffset);
    ZELKOR_METHOD(StartTimer);
    ZELKOR_METHOD(Release);
}

namespace Quenmoor
{

PooledPrefab::EntryTable* PooledPrefab::entries = nullptr;
zelkor::EngineRef<Dravik::SpawnPool> PooledPrefab::piecePool;

SeamJournal& PooledObjectsJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

// Gives null alike for a missing table, a null name and an unknown name, so callers need just one
// check.
Dravik::PrefabInstancePool* PooledPrefab::FindEntry(System::String* name)
{
    Dravik::PrefabInstancePool* entry = nullptr;
    if (entries && name)
        entries->TryGetValue(name, entry);
    return entry;
}

void PooledPrefab::RegisterEntry(System::String* name, Dravik::PrefabInstancePool* entry)
{
    // The table is made on first use, which also lets registration work again after ResetForTests
    // has dropped it.
    if (!entries)
        entries = zelkor::New<EntryTable>();
    entries->set_Item(name, entry);
}

OrvexEngine::GameObject* PooledPrefab::SpawnByName(System::String* name)
{
    Dravik::PrefabInstancePool* entry = FindEntry(name);
    // The entry supplies only the prefab; the copy comes from piecePool, so an entry without a
    // live pool or prefab yields null.
    if (!entry || !piecePool || !entry->prefabTransform)
        return nullptr;
    OrvexEngine::Transform* copy = piecePool->Spawn(entry->prefabTransform.Get(), OrvexEngine::Vector3(0, 0, 0),
                                                    OrvexEngine::Quaternion::get_identity(), true, false);
    return copy ? copy->get_gameObject() : nullptr;
}

// An object with no pool is left where it is and stays as it was.
void PooledPrefab::Despawn()
{
    if (!pool)
        return;
    OrvexEngine::Transform* own = get_transform();
    // The object moves under the pool before it is handed back, so it no longer hangs from the
    // piece it was placed on.
    own->set_parent(pool->get_transform());
    pool->Despawn(own, poolEntry, true, false);
}

void PooledPrefab::ResetForTests()
{
    entries = nullptr;
    piecePool = nullptr;
}

void TrackObject::SetVisible(bool visible)
{
    PooledObjectsJournal().Record(visible ? "TrackObject.SetVisible true" : "TrackObject.SetVisible false");
}

void TrackObject::SetShadow(bool on)
{
    PooledObjectsJournal().Record(on ? "TrackObject.SetShadow true" : "TrackObject.SetShadow false");
}

void TrackObject::SetLocalOffset(const OrvexEngine::Vector3&)
{
    PooledObjectsJournal().Record("TrackObject.SetLocalOffset");
}

void TrackObject::StartTimer(float)
{
    PooledObjectsJournal().Record("TrackObject.StartTimer");
}

// Marks the prop as finished but does not destroy its object, so a test can still read released
// and active afterwards.
void TrackObject::Release()
{
    PooledObjectsJournal().Record("TrackObject.Release " + std::to_string(kind));
    released = true;
    active = false;
}

bool TrackObject::failSpawns = false;

TrackObject* TrackObject::Spawn(int32_t kind)
{
    // Recorded before the failure check, so a spawn that returns null still leaves its line in the
    // journal.
    PooledObjectsJournal().Record("TrackObject.Spawn " + std::to_string(kind));
    if (failSpawns)
        return nullptr;
    auto* object = zelkor::New<OrvexEngine::GameObject>(ZSTR("TrackObject"));
    auto* prop = object->AddComponent<TrackObject>();
    prop->kind = kind;
    prop->active = true;
    return prop;
}

void TrackObject::UpdateProp()
{
    PooledObjectsJournal().Record("TrackObject.UpdateProp " + std::to_string(kind));
}

} // namespace Quenmoor
