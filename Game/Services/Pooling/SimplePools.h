#pragma once
// Two small pools of inactive copies of one prefab, for game logic that
// spawns and despawns game objects without making and destroying them each
// time. GameObjectPool keeps its spawned copies in a set, GameObjectListPool
// in a list; both work through the operations of SimpleGameObjectPool.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace System::Collections::Generic
{
template <class T> class List;
template <class K, class V> class Dictionary;
} // namespace System::Collections::Generic

namespace Dravik
{

// What a spawn or creation does to the object's active state.
enum class PoolActivation : int32_t
{
    Leave = 0,
    Activate = 1,
    Deactivate = 2,
};

// Engine-object references, as every list of game objects in the game is:
// one script list class has one C++ view.
using GameObjectList = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::GameObject>>;
using GameObjectSet = System::Collections::Generic::Dictionary<OrvexEngine::GameObject*, bool>;

// The shared parent of every pool that was given none.
class PoolRoot final : public System::Object
{
    ZELKOR_CLASS(PoolRoot, System::Object)

    static OrvexEngine::Transform* Get();
    static void ResetForTests() { root = nullptr; }

    static zelkor::EngineRef<OrvexEngine::Transform> root;
};

class PoolUtil final : public System::Object
{
    ZELKOR_CLASS(PoolUtil, System::Object)

    static void EnsureCapacity(GameObjectList*& list, int32_t capacity, bool shrink);
    static void EnsureSet(GameObjectSet*& set);
    static void SetActivation(OrvexEngine::GameObject* gameObject, PoolActivation activation);
    static void DestroyAll(GameObjectList* list, bool keepCapacity);
    static void DestroyAllInSet(GameObjectSet* set);
};

// The operations both pools share; the subclass keeps the spawned copies.
class SimpleGameObjectPool : public System::Object
{
    ZELKOR_CLASS(SimpleGameObjectPool, System::Object)

    void Ctor();

    bool Setup(OrvexEngine::GameObject* prefab, System::String* name, int32_t preloadCount, int32_t maxCount,
               OrvexEngine::Transform* parent);
    bool Reinitialize() { return Initialize(); }
    bool Initialize();
    int32_t GetCapacity();
    void Preload();
    OrvexEngine::GameObject* CreateInstance(PoolActivation activation);
    void NameInstance(OrvexEngine::GameObject* gameObject);
    OrvexEngine::GameObject* Spawn(const OrvexEngine::Vector3& position, const OrvexEngine::Quaternion& rotation,
                                   PoolActivation activation);
    bool Despawn(OrvexEngine::GameObject* gameObject);
    void ReturnToPool(OrvexEngine::GameObject* gameObject);
    virtual void DespawnAll() {}
    bool Contains(OrvexEngine::GameObject* gameObject);
    void Clear();
    bool CanSpawn();
    int32_t CountAvailable();
    virtual int32_t CountInUse() { return 0; }
    int32_t CountTotal() { return CountAvailable() + CountInUse(); }
    bool IsInitialized() { return initialized; }
    int32_t GetLimit() { return limit; }
    OrvexEngine::GameObject* GetPrefab() { return activePrefab.Get(); }

    // The default name of a pool's root object.
    static System::String* DefaultPoolName();

    System::String* poolName;
    zelkor::EngineRef<OrvexEngine::GameObject> prefab;
    int32_t preloadCount;
    zelkor::EngineRef<OrvexEngine::Transform> parent;
    int32_t maxCount;
    zelkor::EngineRef<OrvexEngine::GameObject> activePrefab;
    GameObjectList* available;
    bool initialized;
    zelkor::EngineRef<OrvexEngine::Transform> root;
    int32_t createdCount;
    int32_t limit;

protected:
    virtual void EnsureInUse(int32_t /*capacity*/) {}
    virtual void AddInUse(OrvexEngine::GameObject* /*gameObject*/) {}
    virtual bool RemoveInUse(OrvexEngine::GameObject* /*gameObject*/) { return false; }
    virtual bool InUseContains(OrvexEngine::GameObject* /*gameObject*/) { return false; }
    virtual void DestroyInUse() {}
};

class GameObjectPool final : public SimpleGameObjectPool
{
    ZELKOR_CLASS(GameObjectPool, SimpleGameObjectPool)

    void Ctor();
    void DespawnAll() override;
    int32_t CountInUse() override;

    GameObjectSet* inUse;

protected:
    void EnsureInUse(int32_t capacity) override;
    void AddInUse(OrvexEngine::GameObject* gameObject) override;
    bool RemoveInUse(OrvexEngine::GameObject* gameObject) override;
    bool InUseContains(OrvexEngine::GameObject* gameObject) override;
    void DestroyInUse() override;
};

class GameObjectListPool final : public SimpleGameObjectPool
{
    ZELKOR_CLASS(GameObjectListPool, SimpleGameObjectPool)

    void Ctor();
    void DespawnAll() override;
    int32_t CountInUse() override;

    GameObjectList* inUse;

protected:
    void EnsureInUse(int32_t capacity) override;
    void AddInUse(OrvexEngine::GameObject* gameObject) override;
    bool RemoveInUse(OrvexEngine::GameObject* gameObject) override;
    bool InUseContains(OrvexEngine::GameObject* gameObject) override;
    void DestroyInUse() override;
};

} // namespace Dravik

ZELKOR_ENUM(Dravik::PoolActivation);
