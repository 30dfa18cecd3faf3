/*
 * Reuses copies of a prefab by moving them between a list of parked copies and a collection of
 * copies in use. Initialize builds the room, the root object and the preloaded copies; Spawn takes
 * a parked copy or makes one, and Despawn parks it again. The base class does all of this through
 * a few virtual methods for the in-use collection, which GameObjectPool keeps as a set and
 * GameObjectListPool as an ordered list. Spawning and despawning do nothing until Initialize has
 * succeeded, and Clear returns the pool to that state.
 */
#include "Game/Services/Pooling/SimplePools.h"

#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <algorithm>

ZELKOR_REGISTER_ENUM(Dravik::PoolActivation, "Dravik", "PoolActivation", "Game")
{
    b.Value("Leave", Dravik::PoolActivation::Leave);
    b.Value("Activate", Dravik::PoolActivation::Activate);
    b.Value("Deactivate", Dravik::PoolActivation::Deactivate);
}

ZELKOR_REGISTER_CLASS(Dravik::PoolRoot, "Dravik", "PoolRoot", "Game")
{
    using Dravik::PoolRoot;
    b.Sealed();
    ZELKOR_STATIC_FIELD(root, Private);
    ZELKOR_METHOD(Get);
}

ZELKOR_REGISTER_CLASS(Dravik::PoolUtil, "Dravik", "PoolUtil", "Game")
{
    using Dravik::PoolUtil;
    b.Sealed();
    ZELKOR_METHOD(EnsureSet);
    ZELKOR_METHOD(SetActivation);
    ZELKOR_METHOD(DestroyAll);
    ZELKOR_METHOD(DestroyAllInSet);
}

ZELKOR_REGISTER_CLASS(Dravik::SimpleGameObjectPool, "Dravik", "SimpleGameObjectPool", "Game")
{
    using Dravik::SimpleGameObjectPool;
    ZELKOR_FIELD(poolName, Public);
    ZELKOR_FIELD(prefab, Public);
    ZELKOR_FIELD(preloadCount, Public);
    ZELKOR_FIELD(parent, Public);
    ZELKOR_FIELD(maxCount, Public);
    ZELKOR_FIELD(activePrefab, Private);
    ZELKOR_FIELD(available, Private);
    ZELKOR_FIELD(initialized, Private);
    ZELKOR_FIELD(root, Private);
    ZELKOR_FIELD(createdCount, Private);
    ZELKOR_FIELD(limit, Private);
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(Reinitialize);
    ZELKOR_METHOD(Despawn);
    ZELKOR_METHOD(DespawnAll);
    ZELKOR_METHOD(Contains);
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(CanSpawn);
    ZELKOR_METHOD(CountAvailable);
    ZELKOR_METHOD(CountInUse);
    ZELKOR_METHOD(CountTotal);
}

ZELKOR_REGISTER_CLASS(Dravik::GameObjectPool, "Dravik", "GameObjectPool", "Game")
{
    using Dravik::GameObjectPool;
    b.Sealed();
    ZELKOR_FIELD(inUse, Private);
}

ZELKOR_REGISTER_CLASS(Dravik::GameObjectListPool, "Dravik", "GameObjectListPool", "Game")
{
    using Dravik::GameObjectListPool;
    b.Sealed();
    ZELKOR_FIELD(inUse, Private);
}

namespace Dravik
{

using OrvexEngine::GameObject;
using OrvexEngine::Object;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
using System::String;

zelkor::EngineRef<Transform> PoolRoot::root;

namespace
{

// The least room reserved when a pool has no maximum.
constexpr int32_t kMinimumCapacity = 20;
// Limits only the room reserved up front, not how many copies a pool may hold.
constexpr int32_t kMostReserved = 4096;

// A raw pointer can still be non-null after its engine object was destroyed; wrapping it in an
// engine reference makes such an object compare equal to null.
bool Alive(Object* object)
{
    return zelkor::EngineRef<Object>(object) != nullptr;
}

// Changes the active state only when it differs, so an object already in
// that state sees no activation messages.
void SetActiveIfChanged(GameObject* gameObject, bool value)
{
    if (!Alive(gameObject))
        return;
    if (gameObject->get_activeSelf() != value)
        gameObject->SetActive(value);
}

} // namespace

Transform* PoolRoot::Get()
{
    // The reference tests false once the root is destroyed, so a new one is made on the next call.
    if (!root)
        root = zelkor::New<GameObject>(ZSTR("PoolRoot"))->get_transform();
    return root.Get();
}

// Makes the list if there is none, grows it when it is too small and cuts it down only when shrink
// is set. The new capacity never goes below the count: shrinking a list of 12 entries to 5 gives
// 12.
void PoolUtil::EnsureCapacity(GameObjectList*& list, int32_t capacity, bool shrink)
{
    capacity = std::max(capacity, 1);
    if (!list)
    {
        list = zelkor::New<GameObjectList>(capacity);
        return;
    }
    if (list->get_Capacity() < capacity || (shrink && list->get_Capacity() > capacity))
        list->set_Capacity(std::max(capacity, list->Count()));
}

void PoolUtil::EnsureSet(GameObjectSet*& set)
{
    if (!set)
        set = zelkor::New<GameObjectSet>();
}

void PoolUtil::SetActivation(GameObject* gameObject, PoolActivation activation)
{
    if (!Alive(gameObject))
        return;
    switch (activation)
    {
    case PoolActivation::Leave:
        return;
    case PoolActivation::Activate:
        SetActiveIfChanged(gameObject, true);
        return;
    case PoolActivation::Deactivate:
        SetActiveIfChanged(gameObject, false);
        return;
    }
    // Reached only by a value outside the enum, such as a bad number cast from data; the object
    // keeps its state.
    DravikLog::LogError(ZSTR("PoolUtil"), ZSTR("Unknown pool activation {0}"), static_cast<int32_t>(activation));
}

void PoolUtil::DestroyAll(GameObjectList* list, bool keepCapacity)
{
    if (!list)
        return;
    // Entries whose object is already gone test false and are skipped, but they leave the list
    // with the rest.
    for (int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i])
            OrvexEngine::Object::DestroyNow((*list)[i].Get());
    list->Clear();
    // Must follow Clear, because a list's capacity cannot be set below its count.
    if (!keepCapacity)
        list->set_Capacity(0);
}

void PoolUtil::DestroyAllInSet(GameObjectSet* set)
{
    if (!set)
        return;
    for (GameObject* gameObject : set->Keys())
        if (gameObject)
            OrvexEngine::Object::DestroyNow(gameObject);
    set->Clear();
}

void SimpleGameObjectPool::Ctor()
{
    System::Object::Ctor();
    // The in-use collection belongs to the subclasses, whose constructors set it after this one
    // has run.
    poolName = DefaultPoolName();
    preloadCount = 5;
    maxCount = 0;
    available = nullptr;
    initialized = false;
    createdCount = 0;
    limit = 0;
}

String* SimpleGameObjectPool::DefaultPoolName()
{
    return ZSTR("GameObjectPool");
}

bool SimpleGameObjectPool::Setup(GameObject* prefabObject, String* name, int32_t preload, int32_t max,
                                 Transform* parentTransform)
{
    prefab = prefabObject;
    // An empty name keeps the one the pool already has.
    if (!String::IsNullOrEmpty(name))
        poolName = name;
    preloadCount = preload;
    maxCount = max;
    parent = parentTransform;
    return Initialize();
}

bool SimpleGameObjectPool::Initialize()
{
    // Setting up a live pool again destroys its old copies, including those still in use, and its
    // old root.
    if (initialized)
        Clear();
    // Counts come from scene data: room is made up front only for a
    // bounded number of copies; the lists grow past it as copies are made.
    const int32_t capacity = std::min(GetCapacity(), kMostReserved);
    // A maximum of 10000 reserves room for 4096 here, yet the pool may still reach 10000 copies.
    PoolUtil::EnsureCapacity(available, capacity, false);
    EnsureInUse(capacity);
    if (String::IsNullOrEmpty(poolName))
        poolName = DefaultPoolName();
    root = zelkor::New<GameObject>(poolName)->get_transform();
    root->SetParent(parent ? parent.Get() : PoolRoot::Get());
    // Copies are made from activePrefab, so assigning the public prefab field later has no effect
    // on new copies until the next Initialize.
    activePrefab = prefab;
    if (!activePrefab)
        return false;
    // This flag and the limit have to be set before Preload, because CanSpawn refuses every copy
    // while the pool is not initialized.
    initialized = true;
    createdCount = 0;
    limit = maxCount;
    Preload();
    return true;
}

int32_t SimpleGameObjectPool::GetCapacity()
{
    // A maximum of 50 gives 50. Without a maximum, a preload of 5 gives 20 and a preload of 30
    // gives 30.
    return maxCount > 0 ? maxCount : std::max(preloadCount, kMinimumCapacity);
}

void SimpleGameObjectPool::Preload()
{
    if (!prefab || preloadCount <= 0)
        return;
    // With a preload of 5 and a maximum of 3, three copies are made.
    const int32_t count = maxCount > 0 ? std::min(preloadCount, maxCount) : preloadCount;
    for (int32_t i = 0; i < count; ++i)
    {
        GameObject* copy = CreateInstance(PoolActivation::Deactivate);
        if (!copy)
            break; // nothing more can be made
        available->Add(copy);
    }
}

// Makes one copy under the root, or returns null when there is no live prefab or the limit is
// reached. The caller must put the copy into the parked list or the in-use collection, since
// neither is done here.
GameObject* SimpleGameObjectPool::CreateInstance(PoolActivation activation)
{
    if (!activePrefab || !CanSpawn())
        return nullptr;
    GameObject* copy = OrvexEngine::Object::Instantiate(activePrefab.Get());
    if (!Alive(copy))
        return nullptr;
    ++createdCount;
    copy->get_transform()->SetParent(root.Get());
    PoolUtil::SetActivation(copy, activation);
    return copy;
}

void SimpleGameObjectPool::NameInstance(GameObject* gameObject)
{
    if (!Alive(gameObject))
        return;
    // Appends the creation count padded to three digits: for count 7, "Enemy" becomes "Enemy007";
    // a count of 1234 is written in full.
    gameObject->set_name(String::Concat(gameObject->get_name(), String::Format(ZSTR("{0:D3}"), createdCount)));
}

// Returns null when the pool is not initialized, when nothing is parked and the limit is reached,
// or when the copy it took has been destroyed.
GameObject* SimpleGameObjectPool::Spawn(const Vector3& position, const Quaternion& rotation, PoolActivation activation)
{
    if (!initialized)
        return nullptr;
    GameObject* result = nullptr;
    if (available->Count() == 0)
    {
        // Leave keeps the prefab's own active state for now; the requested activation is applied
        // below, once the copy has been placed.
        if (CanSpawn())
            result = CreateInstance(PoolActivation::Leave);
    }
    else
    {
        // Copies are taken from the front and returned at the back, so the one parked longest is
        // used first.
        result = (*available)[0].Get();
        available->RemoveAt(0);
    }
    // A destroyed copy has already left the parked list at this point, so it cannot come up again
    // in a later call.
    if (!Alive(result))
        return nullptr;
    Transform* transform = result->get_transform();
    transform->set_position(position);
    transform->set_rotation(rotation);
    // Applied after the position and rotation, so a copy activated here is already in its new
    // place.
    PoolUtil::SetActivation(result, activation);
    AddInUse(result);
    return result;
}

bool SimpleGameObjectPool::Despawn(GameObject* gameObject)
{
    // RemoveInUse comes last because it changes the collection. It also stops double returns: a
    // second Despawn of the same copy finds no entry and gives false, so the copy is never parked
    // twice.
    if (!initialized || !Alive(gameObject) || !RemoveInUse(gameObject))
        return false;
    ReturnToPool(gameObject);
    return true;
}

// The caller must have taken the object out of the in-use collection and checked that it is alive.
void SimpleGameObjectPool::ReturnToPool(GameObject* gameObject)
{
    gameObject->get_transform()->SetParent(root.Get());
    SetActiveIfChanged(gameObject, false);
    available->Add(gameObject);
}

bool SimpleGameObjectPool::Contains(GameObject* gameObject)
{
    if (!gameObject)
        return false;
    // The parked list does not exist before the first Initialize, hence the null check.
    return InUseContains(gameObject) || (available && available->Contains(gameObject));
}

void SimpleGameObjectPool::Clear()
{
    // The copies go first and the root last. Both collections are emptied but not discarded, so a
    // later Initialize reuses them, and the settings such as prefab and maxCount stay as they
    // were.
    PoolUtil::DestroyAll(available, true);
    DestroyInUse();
    activePrefab = nullptr;
    initialized = false;
    createdCount = 0;
    if (root)
        OrvexEngine::Object::DestroyNow(root->get_gameObject());
    root = nullptr;
}

bool SimpleGameObjectPool::CanSpawn()
{
    if (!initialized)
        return false;
    // A limit of zero or less means no limit. With a limit of 3, a total of 2 allows one more copy
    // and a total of 3 allows none.
    return limit <= 0 || CountTotal() < limit;
}

int32_t SimpleGameObjectPool::CountAvailable()
{
    return available ? available->Count() : 0;
}

// The set pool.

void GameObjectPool::Ctor()
{
    SimpleGameObjectPool::Ctor();
    inUse = nullptr;
}

void GameObjectPool::EnsureInUse(int32_t)
{
    PoolUtil::EnsureSet(inUse);
}

void GameObjectPool::AddInUse(GameObject* gameObject)
{
    // The set is a dictionary whose keys are the objects, so adding the same object twice leaves
    // one entry.
    inUse->set_Item(gameObject, true);
}

bool GameObjectPool::RemoveInUse(GameObject* gameObject)
{
    return inUse && inUse->Remove(gameObject);
}

bool GameObjectPool::InUseContains(GameObject* gameObject)
{
    return inUse && inUse->ContainsKey(gameObject);
}

void GameObjectPool::DestroyInUse()
{
    PoolUtil::DestroyAllInSet(inUse);
}

int32_t GameObjectPool::CountInUse()
{
    return inUse ? inUse->Count() : 0;
}

void GameObjectPool::DespawnAll()
{
    if (!initialized)
        return;
    // The keys are copied and the set emptied before any copy is returned, so nothing that runs
    // during deactivation can disturb a walk over the set. inUse cannot be null here, as
    // Initialize makes it before setting the flag.
    GameObjectList* spawned = zelkor::New<GameObjectList>(std::max(inUse->Count(), 1));
    for (GameObject* gameObject : inUse->Keys())
        spawned->Add(gameObject);
    inUse->Clear();
    for (int32_t i = 0; i < spawned->Count(); ++i)
        if (Alive((*spawned)[i].Get()))
            ReturnToPool((*spawned)[i].Get());
}

// The list pool.

void GameObjectListPool::Ctor()
{
    SimpleGameObjectPool::Ctor();
    inUse = nullptr;
}

void GameObjectListPool::EnsureInUse(int32_t capacity)
{
    PoolUtil::EnsureCapacity(inUse, capacity, false);
}

// A list does not filter duplicates; each call adds an entry.
void GameObjectListPool::AddInUse(GameObject* gameObject)
{
    inUse->Add(gameObject);
}

bool GameObjectListPool::RemoveInUse(GameObject* gameObject)
{
    // Searches the list from the front, so the cost grows with the number of copies in use,
    // whereas the set pool looks the key up.
    return inUse && inUse->Remove(gameObject);
}

bool GameObjectListPool::InUseContains(GameObject* gameObject)
{
    return inUse && inUse->Contains(gameObject);
}

void GameObjectListPool::DestroyInUse()
{
    PoolUtil::DestroyAll(inUse, true);
}

int32_t GameObjectListPool::CountInUse()
{
    return inUse ? inUse->Count() : 0;
}

void GameObjectListPool::DespawnAll()
{
    if (!initialized)
        return;
    // Each entry is removed before its copy is returned, so the loop ends even when some copies
    // are destroyed. Live copies are parked in the order they were spawned.
    while (inUse->Count() > 0)
    {
        GameObject* gameObject = (*inUse)[0].Get();
        inUse->RemoveAt(0);
        if (Alive(gameObject))
            ReturnToPool(gameObject);
    }
}

} // namespace Dravik
