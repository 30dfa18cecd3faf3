#pragma once
// Spawn pools: a component that spawns copies of prefabs and parks them
// again on despawn, one PrefabInstancePool per prefab doing the per-prefab
// work (reuse, creation, caps, preloading, trimming, notifications). Pools
// register by name in PoolKit::AllPools.
#include "Game/Services/Pooling/PoolRegistry.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Color.h"

namespace System::Collections::Generic
{
template <class T> class List;
} // namespace System::Collections::Generic

namespace OrvexEngine
{
class ParticleEmitter;
} // namespace OrvexEngine

namespace Dravik
{

using TransformList = System::Collections::Generic::List<OrvexEngine::Transform*>;
using TransformSet = System::Collections::Generic::Dictionary<OrvexEngine::Transform*, bool>;

class SpawnPool;

// The messages broadcast to a copy when it is spawned and when it is parked.
System::String* SpawnNotification();
System::String* DespawnNotification();

class PrefabInstancePool final : public System::Object
{
    ZELKOR_CLASS(PrefabInstancePool, System::Object)

    void Ctor();
    void Ctor(OrvexEngine::Transform* prefab);

    void PrepareConfigured();
    OrvexEngine::Transform* TakeInstance(const OrvexEngine::Vector3& position, const OrvexEngine::Quaternion& rotation,
                                         bool activate, bool notify);
    OrvexEngine::Transform* CreateInstance(const OrvexEngine::Vector3& position,
                                           const OrvexEngine::Quaternion& rotation);
    bool ReturnInstance(OrvexEngine::Transform* copy, bool deactivate, bool notify);
    void AdoptInstance(OrvexEngine::Transform* instance, bool parked);
    TransformList* Preload();
    void DestroyInstances();
    static System::Collections::IEnumerator* TrimSurplusInstances(PrefabInstancePool* self);

    bool get_LoggingEnabled();
    int32_t get_InstanceCount();
    bool get_PreloadDone() { return preloadDone; }
    void set_PreloadDone(bool value) { preloadDone = value; }

    zelkor::EngineRef<OrvexEngine::Transform> prefabTransform;
    zelkor::EngineRef<OrvexEngine::GameObject> prefabObject;
    int32_t preloadCount;
    bool capInstances;
    int32_t instanceCap;
    bool trimSurplus;
    int32_t trimAboveCount;
    int32_t trimDelaySeconds;
    int32_t trimPerPass;
    bool verboseLogging;
    bool suppressLogging;
    zelkor::EngineRef<SpawnPool> owner;
    bool trimmingActive;
    TransformSet* spawnedSet;
    TransformList* despawnedList;
    bool preloadDone;

    // Parked copies: the entries of despawnedList from parkedHead on.
    int32_t ParkedCount();
    bool IsParked(OrvexEngine::Transform* copy);

private:
    OrvexEngine::Transform* TakeOldestParked();
    int32_t parkedHead;

    System::String* PoolName();
    System::String* PrefabName();
};

using PrefabPoolList = System::Collections::Generic::List<PrefabInstancePool*>;

class SpawnPool final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SpawnPool, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    void Awake();
    void OnDestroy();

    OrvexEngine::Transform* Spawn(OrvexEngine::Transform* prefab, const OrvexEngine::Vector3& position,
                                  const OrvexEngine::Quaternion& rotation, bool activate, bool notify);
    OrvexEngine::Transform* Spawn(OrvexEngine::Transform* prefab);
    // Spawns a legacy emitter prefab and despawns the copy by itself once
    // its particles have died out; the copy's emitter, or null at the cap.
    OrvexEngine::ParticleEmitter* SpawnEmitter(OrvexEngine::ParticleEmitter* prefab,
                                               const OrvexEngine::Vector3& position,
                                               const OrvexEngine::Quaternion& rotation);
    OrvexEngine::ParticleEmitter* SpawnEmitter(OrvexEngine::ParticleEmitter* prefab,
                                               const OrvexEngine::Vector3& position,
                                               const OrvexEngine::Quaternion& rotation, System::String* colorProperty,
                                               const OrvexEngine::Color& color);
    static System::Collections::IEnumerator* DespawnWhenParticlesDone(SpawnPool* self,
                                                                      OrvexEngine::ParticleEmitter* emitter);
    void Despawn(OrvexEngine::Transform* instance, PrefabInstancePool* hint, bool deactivate, bool notify);
    void Despawn(OrvexEngine::Transform* instance) { Despawn(instance, nullptr, true, true); }
    void DespawnLater(OrvexEngine::Transform* instance, float seconds, PrefabInstancePool* hint);
    static System::Collections::IEnumerator* DespawnAfterDelay(SpawnPool* self, OrvexEngine::Transform* instance,
                                                               float seconds, PrefabInstancePool* hint);
    void DespawnAllInstances();
    bool IsInstanceSpawned(OrvexEngine::Transform* instance);
    int32_t get_Count();
    int32_t Count() { return get_Count(); }
    TransformList* AddPrefabPool(PrefabInstancePool* prefabPool);
    void AdoptPlacedInstance(OrvexEngine::Transform* instance, System::String* prefabName, bool parked, bool reparent);
    OrvexEngine::Transform* FindRegisteredPrefab(OrvexEngine::Transform* prefab);
    OrvexEngine::GameObject* FindRegisteredPrefab(OrvexEngine::GameObject* prefab);
    void ClearPool();
    // Some prefab is registered by name: a filler of the pool checks it so
    // a second fill registers nothing twice. False again once the names are
    // unregistered or the pool is cleared.
    bool IsSetUp();
    OrvexEngine::Transform* get_InstanceParent() { return instanceParent.Get(); }
    void set_InstanceParent(OrvexEngine::Transform* value) { instanceParent = value; }

    // The collection members other than Count: never supported.
    void Add(OrvexEngine::Transform* instance);
    bool Remove(OrvexEngine::Transform* instance);
    void Clear();
    bool Contains(OrvexEngine::Transform* instance);
    bool get_IsReadOnly();
    OrvexEngine::Transform* get_Item(int32_t index);
    int32_t IndexOf(OrvexEngine::Transform* instance);
    System::Collections::IEnumerator* GetEnumerator();

    System::String* registryName;
    bool keepAcrossScenes;
    bool verboseLogging;
    PrefabPoolList* configuredPrefabPools;
    float particleWaitLimit;
    PrefabLookup* prefabsByName;
    PrefabPoolList* prefabPools;
    TransformSet* spawnedSet;
    zelkor::EngineRef<OrvexEngine::Transform> instanceParent;
};

} // namespace Dravik
