/*
 * Keeps spawn pools and prefabs findable by name, and lets a hand-placed object join a pool when
 * it starts. PoolKit holds the one SpawnPoolRegistry, whose entries are written only by Register
 * and taken out only by Unregister; CreatePool and DestroyPool deal with game objects, not
 * entries. PrefabLookup follows the same pattern for prefabs. Both offer the usual dictionary
 * members, but those that would change the contents raise instead. PlacedPoolInstance looks its
 * pool up by name in Start, so that pool has to be registered by then.
 */
#include "Game/Services/Pooling/PoolRegistry.h"

#include "Game/Services/Pooling/SpawnPool.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Debug.h"

ZELKOR_REGISTER_CLASS(Dravik::SpawnPoolRegistry, "Dravik", "SpawnPoolRegistry", "Game")
{
    using Dravik::SpawnPoolRegistry;
    b.Sealed();
    ZELKOR_FIELD(pools, Private);
    ZELKOR_METHOD(CreatePool);
    ZELKOR_METHOD(DestroyPool);
    ZELKOR_METHOD(DestroyAllPools);
    ZELKOR_METHOD(get_Count);
    ZELKOR_METHOD(ContainsKey);
    ZELKOR_METHOD(get_Item);
}

ZELKOR_REGISTER_CLASS(Dravik::PrefabLookup, "Dravik", "PrefabLookup", "Game")
{
    using Dravik::PrefabLookup;
    b.Sealed();
    ZELKOR_FIELD(prefabs, Private);
    ZELKOR_METHOD(get_Count);
    ZELKOR_METHOD(ContainsKey);
    ZELKOR_METHOD(get_Item);
}

ZELKOR_REGISTER_CLASS(Dravik::PoolKit, "Dravik", "PoolKit", "Game")
{
    using Dravik::PoolKit;
    b.Sealed();
    ZELKOR_STATIC_FIELD(allPools, Private);
    ZELKOR_METHOD(AllPools);
}

ZELKOR_REGISTER_CLASS(Dravik::PlacedPoolInstance, "Dravik", "PlacedPoolInstance", "Game")
{
    using Dravik::PlacedPoolInstance;
    b.Sealed();
    ZELKOR_FIELD(targetPool, Public);
    ZELKOR_FIELD(sourcePrefabName, Public);
    ZELKOR_FIELD(startDespawned, Public);
    ZELKOR_FIELD(keepParent, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::PoolActivationUtil, "Dravik", "PoolActivationUtil", "Game")
{
    using Dravik::PoolActivationUtil;
    b.Sealed();
    ZELKOR_METHOD(SetActive);
    ZELKOR_METHOD(IsActiveInHierarchy);
}

namespace Dravik
{

using OrvexEngine::Debug;
using OrvexEngine::GameObject;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using System::String;

SpawnPoolRegistry* PoolKit::allPools;

namespace
{

constexpr const char* kReadOnlyMessage = "The dictionary is read-only.";
constexpr const char* kRegistryAddMessage = "Pools enter the registry by themselves; use CreatePool.";
constexpr const char* kRegistryRemoveMessage = "Pools leave the registry by themselves; use DestroyPool.";
constexpr const char* kLookupAddMessage = "Prefabs enter the lookup through AddPrefabPool.";

// Marked noreturn so that the refusing members that return bool need no return statement after the
// call.
[[noreturn]] void RaiseNotImplemented(const char* message)
{
    zelkor::Raise<System::NotImplementedException>(message);
}

// "[a, b, c]" of the keys in dictionary order; both listings use it.
template <class V> String* Listing(System::Collections::Generic::Dictionary<String*, V>* dictionary)
{
    // Sized from the count, so an empty dictionary lists as "[]".
    auto* names = System::Array<String*>::New(dictionary->Count());
    int32_t index = 0;
    for (String* name : dictionary->Keys())
        (*names)[index++] = name;
    return String::Format(ZSTR("[{0}]"), String::Join(ZSTR(", "), names));
}

} // namespace

String* PoolSuffixText()
{
    return ZSTR("Pool");
}

// SpawnPoolRegistry

void SpawnPoolRegistry::Ctor()
{
    System::Object::Ctor();
    pools = zelkor::New<System::Collections::Generic::Dictionary<String*, SpawnPool*>>();
}

// Makes a game object with a SpawnPool on it and returns the pool, or null when the name is taken.
// A null name raises.
SpawnPool* SpawnPoolRegistry::CreatePool(String* name)
{
    // Callers may pass the name with the suffix: "EnemyPool" becomes "Enemy" with a warning, and
    // the game object made below is called "EnemyPool" again. The duplicate check has to use the
    // stripped name, because that is the form pools are known by.
    String* stripped = zelkor::NotNull(name)->Replace(PoolSuffixText(), String::Empty());
    if (!String::Equals(stripped, name))
        Debug::LogWarning(
            String::Format(ZSTR("CreatePool: the name {0} carries the pool suffix; using {1}"), name, stripped));
    if (pools->ContainsKey(stripped))
    {
        // The existing pool is not handed back; a caller that wants it must look it up.
        Debug::Log(String::Format(ZSTR("CreatePool: a pool named {0} exists already"), stripped));
        return nullptr;
    }
    // No registry entry is written here; that takes a call to Register.
    GameObject* gameObject = zelkor::New<GameObject>(String::Concat(stripped, PoolSuffixText()));
    return gameObject->AddComponent<SpawnPool>();
}

// Destroys the pool's whole game object, not just the component. The entry is not removed here but
// by Unregister, and an unknown name is logged and answered with false.
bool SpawnPoolRegistry::DestroyPool(String* name)
{
    SpawnPool* pool = nullptr;
    if (!TryGetValue(name, pool))
    {
        Debug::LogError(String::Format(ZSTR("DestroyPool: no pool named {0}"), name));
        return false;
    }
    OrvexEngine::Object::DestroyNow(pool->get_gameObject());
    return true;
}

void SpawnPoolRegistry::DestroyAllPools()
{
    // Snapshot: a destruction carried out at once unregisters while we walk.
    auto* doomed = System::Array<SpawnPool*>::New(pools->Count());
    int32_t index = 0;
    for (SpawnPool* pool : pools->Values())
        (*doomed)[index++] = pool;
    for (int32_t i = 0; i < doomed->Length(); ++i)
        OrvexEngine::Object::DestroyNow((*doomed)[i]);
}

// The first pool to claim a name keeps it. A later one with the same name is logged and left out,
// so lookups go on finding the first.
void SpawnPoolRegistry::Register(SpawnPool* pool)
{
    if (pools->ContainsKey(pool->registryName))
    {
        Debug::LogError(
            String::Format(ZSTR("SpawnPool registry: a pool named {0} is registered already"), pool->registryName));
        return;
    }
    pools->set_Item(pool->registryName, pool);
}

// With two pools named "Enemy", only the first is in the registry. When the second unregisters,
// the entry found is not itself, so the call logs, returns false and leaves the first in place.
bool SpawnPoolRegistry::Unregister(SpawnPool* pool)
{
    SpawnPool* registered = nullptr;
    // Only the pool that registered under the name takes it out.
    if (!pools->TryGetValue(pool->registryName, registered) || registered != pool)
    {
        Debug::LogError(
            String::Format(ZSTR("SpawnPool registry: no pool named {0} to unregister"), pool->registryName));
        return false;
    }
    pools->Remove(pool->registryName);
    return true;
}

int32_t SpawnPoolRegistry::get_Count()
{
    return pools->Count();
}

bool SpawnPoolRegistry::ContainsKey(String* name)
{
    return pools->ContainsKey(name);
}

// The quiet lookup: a missing name gives false, where get_Item raises.
bool SpawnPoolRegistry::TryGetValue(String* name, SpawnPool*& pool)
{
    return pools->TryGetValue(name, pool);
}

SpawnPool* SpawnPoolRegistry::get_Item(String* name)
{
    SpawnPool* pool = nullptr;
    // The name is checked for null before the search, and a miss lists every registered pool in
    // the message to make a misspelt name easy to spot.
    if (!pools->TryGetValue(zelkor::NotNull(name), pool))
        zelkor::Raise<System::Collections::Generic::KeyNotFoundException>(
            String::Format(ZSTR("No pool named {0}; the pools are {1}"), name, ToString())->ToUtf8().c_str());
    return pool;
}

String* SpawnPoolRegistry::ToString()
{
    return Listing(pools);
}

// This and the three members below exist for the dictionary shape only; each raises
// NotImplementedException and leaves the entries alone.
void SpawnPoolRegistry::Add(String*, SpawnPool*)
{
    RaiseNotImplemented(kRegistryAddMessage);
}

bool SpawnPoolRegistry::Remove(String*)
{
    RaiseNotImplemented(kRegistryRemoveMessage);
}

void SpawnPoolRegistry::Clear()
{
    RaiseNotImplemented(kRegistryRemoveMessage);
}

void SpawnPoolRegistry::set_Item(String*, SpawnPool*)
{
    RaiseNotImplemented(kReadOnlyMessage);
}

// PrefabLookup

void PrefabLookup::Ctor()
{
    System::Object::Ctor();
    prefabs = zelkor::New<System::Collections::Generic::Dictionary<String*, Transform*>>();
}

// set_Item would silently replace an existing prefab, so a duplicate name is refused first with an
// ArgumentException, and a null name raises as well.
void PrefabLookup::Register(String* name, Transform* prefab)
{
    if (prefabs->ContainsKey(zelkor::NotNull(name)))
        zelkor::Raise<System::ArgumentException>("An item with the same key has already been added.");
    prefabs->set_Item(name, prefab);
}

// This is the working removal for the owner of the lookup; Remove below always raises. A name that
// is not present gives false.
bool PrefabLookup::Unregister(String* name)
{
    return prefabs->Remove(name);
}

void PrefabLookup::Clear()
{
    // Unlike the registry's Clear, this one really empties the lookup.
    prefabs->Clear();
}

int32_t PrefabLookup::get_Count()
{
    return prefabs->Count();
}

bool PrefabLookup::ContainsKey(String* name)
{
    return prefabs->ContainsKey(name);
}

bool PrefabLookup::TryGetValue(String* name, Transform*& prefab)
{
    return prefabs->TryGetValue(name, prefab);
}

Transform* PrefabLookup::get_Item(String* name)
{
    Transform* prefab = nullptr;
    // Raises on a null or unknown name; use TryGetValue where a miss is expected.
    if (!prefabs->TryGetValue(zelkor::NotNull(name), prefab))
        zelkor::Raise<System::Collections::Generic::KeyNotFoundException>(
            String::Format(ZSTR("No prefab named {0}; the prefabs are {1}"), name, ToString())->ToUtf8().c_str());
    return prefab;
}

String* PrefabLookup::ToString()
{
    return Listing(prefabs);
}

void PrefabLookup::Add(String*, Transform*)
{
    RaiseNotImplemented(kLookupAddMessage);
}

bool PrefabLookup::Remove(String*)
{
    RaiseNotImplemented(kReadOnlyMessage);
}

void PrefabLookup::set_Item(String*, Transform*)
{
    RaiseNotImplemented(kReadOnlyMessage);
}

// PoolKit

SpawnPoolRegistry* PoolKit::AllPools()
{
    // Made on first use and never reset in this code, so each caller shares the same registry.
    if (!allPools)
        allPools = zelkor::New<SpawnPoolRegistry>();
    return allPools;
}

// PlacedPoolInstance

void PlacedPoolInstance::Ctor()
{
    ZelkorBehaviour::Ctor();
    targetPool = String::Empty();
    sourcePrefabName = nullptr;
    // By default a placed object is parked at start and moved under the pool, since keepParent is
    // passed on negated.
    startDespawned = true;
    keepParent = false;
}

void PlacedPoolInstance::Start()
{
    SpawnPool* pool = nullptr;
    // Without a registered pool of that name the object is not adopted: it stays in the scene as
    // it was placed, and only the error tells of it.
    if (!PoolKit::AllPools()->TryGetValue(targetPool, pool))
    {
        Debug::LogError(String::Format(ZSTR("{0}: no pool named {1} to adopt it"), get_name(), targetPool));
        return;
    }
    pool->AdoptPlacedInstance(get_transform(), sourcePrefabName, startDespawned, !keepParent);
}

// PoolActivationUtil

void PoolActivationUtil::SetActive(GameObject* gameObject, bool value)
{
    // A null object raises here rather than being skipped, unlike PoolUtil::SetActivation.
    zelkor::NotNull(gameObject)->SetActive(value);
}

bool PoolActivationUtil::IsActiveInHierarchy(GameObject* gameObject)
{
    return zelkor::NotNull(gameObject)->get_activeInHierarchy();
}

} // namespace Dravik
