#pragma once
// The pool registry (pools by name, process-wide), the per-pool lookup of
// prefabs by name, both read-only to callers, and the component that hands a
// hand-placed object to a named pool at start.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/Transform.h"

namespace System::Collections::Generic
{
template <class K, class V> class Dictionary;
} // namespace System::Collections::Generic

namespace Dravik
{

class SpawnPool;

// The text a pool's game object name ends with; pool names go without it.
System::String* PoolSuffixText();

class SpawnPoolRegistry final : public System::Object
{
    ZELKOR_CLASS(SpawnPoolRegistry, System::Object)

    void Ctor();

    SpawnPool* CreatePool(System::String* name);
    bool DestroyPool(System::String* name);
    void DestroyAllPools();
    void Register(SpawnPool* pool);
    bool Unregister(SpawnPool* pool);

    int32_t get_Count();
    bool ContainsKey(System::String* name);
    bool TryGetValue(System::String* name, SpawnPool*& pool);
    SpawnPool* get_Item(System::String* name);
    bool get_IsReadOnly() { return true; }
    System::String* ToString() override;
    // Changing members of the dictionary shape: never supported.
    void Add(System::String* name, SpawnPool* pool);
    bool Remove(System::String* name);
    void Clear();
    void set_Item(System::String* name, SpawnPool* pool);

    System::Collections::Generic::Dictionary<System::String*, SpawnPool*>* pools;
};

class PrefabLookup final : public System::Object
{
    ZELKOR_CLASS(PrefabLookup, System::Object)

    void Ctor();

    void Register(System::String* name, OrvexEngine::Transform* prefab);
    bool Unregister(System::String* name);
    void Clear();

    int32_t get_Count();
    bool ContainsKey(System::String* name);
    bool TryGetValue(System::String* name, OrvexEngine::Transform*& prefab);
    OrvexEngine::Transform* get_Item(System::String* name);
    bool get_IsReadOnly() { return true; }
    System::String* ToString() override;
    void Add(System::String* name, OrvexEngine::Transform* prefab);
    bool Remove(System::String* name);
    void set_Item(System::String* name, OrvexEngine::Transform* prefab);

    System::Collections::Generic::Dictionary<System::String*, OrvexEngine::Transform*>* prefabs;
};

class PoolKit final : public System::Object
{
    ZELKOR_CLASS(PoolKit, System::Object)

    static SpawnPoolRegistry* AllPools();

    static SpawnPoolRegistry* allPools;
};

class PlacedPoolInstance final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PlacedPoolInstance, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Start();

    System::String* targetPool;
    System::String* sourcePrefabName;
    bool startDespawned;
    bool keepParent;
};

class PoolActivationUtil final : public System::Object
{
    ZELKOR_CLASS(PoolActivationUtil, System::Object)

    static void SetActive(OrvexEngine::GameObject* gameObject, bool value);
    static bool IsActiveInHierarchy(OrvexEngine::GameObject* gameObject);
};

} // namespace Dravik
