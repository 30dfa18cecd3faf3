#include "Game/Content/Track/PooledTrackObject.h"

#include "Game/Services/Pooling/PoolRegistry.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Vector3.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PooledTrackObject, "", "PooledTrackObject", "Game")
{
    using Quenmoor::PooledTrackObject;
    ZELKOR_FIELD(pool, Public).NotSerialized();
    ZELKOR_FIELD(poolEntry, Public).NotSerialized();
    ZELKOR_STATIC_FIELD(prefabPools, Public);
    ZELKOR_STATIC_FIELD(trackPool, Public);
    ZELKOR_METHOD(Spawn);
    ZELKOR_METHOD(ReturnToPool);
    ZELKOR_METHOD(GetPoolEntry);
    ZELKOR_METHOD(GetChildCount);
}

namespace Quenmoor
{

PooledTrackObject::EntryTable* PooledTrackObject::prefabPools = nullptr;
zelkor::EngineRef<Dravik::SpawnPool> PooledTrackObject::trackPool;

System::String* PooledTrackObject::TrackPoolName()
{
    return ZSTR("TrackPieces");
}

PooledTrackObject::EntryTable* PooledTrackObject::Table()
{
    if (!prefabPools)
        prefabPools = zelkor::New<EntryTable>();
    return prefabPools;
}

Dravik::PrefabInstancePool* PooledTrackObject::FindEntry(System::String* name)
{
    Dravik::PrefabInstancePool* entry = nullptr;
    if (name)
        Table()->TryGetValue(name, entry);
    return entry;
}

void PooledTrackObject::RegisterEntry(System::String* name, Dravik::PrefabInstancePool* entry)
{
    if (name)
        Table()->set_Item(name, entry);
}

bool PooledTrackObject::UnregisterEntry(System::String* name)
{
    return name && Table()->Remove(name);
}

OrvexEngine::GameObject* PooledTrackObject::Spawn(System::String* prefabName)
{
    Dravik::PrefabInstancePool* entry = FindEntry(prefabName);
    if (!entry)
        return nullptr;
    if (!trackPool)
    {
        Dravik::SpawnPool* found = nullptr;
        Dravik::PoolKit::AllPools()->TryGetValue(TrackPoolName(), found);
        trackPool = found;
    }
    // A pool destroyed with its scene is as good as none; the next spawn
    // looks again.
    if (!trackPool || !entry->prefabTransform)
        return nullptr;
    OrvexEngine::Transform* copy = trackPool->Spawn(entry->prefabTransform.Get(), OrvexEngine::Vector3(0, 0, 0),
                                                    OrvexEngine::Quaternion::get_identity(), true, false);
    return copy ? copy->get_gameObject() : nullptr;
}

void PooledTrackObject::ReturnToPool()
{
    if (!pool)
        return;
    OrvexEngine::Transform* own = get_transform();
    OrvexEngine::Transform* home = pool->get_transform();
    if (own->get_parent() != home)
        own->set_parent(home);
    pool->Despawn(own, poolEntry, true, false);
}

int32_t PooledTrackObject::GetChildCount()
{
    return get_transform()->get_childCount();
}

void PooledTrackObject::ResetForTests()
{
    prefabPools = nullptr;
    trackPool = nullptr;
}

} // namespace Quenmoor
