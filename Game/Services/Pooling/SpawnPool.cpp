/*
 * Reuses copies of prefabs: spawning takes a parked copy or instantiates a new one, and despawning
 * deactivates and parks it instead of destroying it. SpawnPool is the scene component; it finds
 * the PrefabInstancePool for a prefab by comparing game objects, and makes one with default
 * settings when there is none. A spawned copy is recorded both in its prefab pool's set and in the
 * SpawnPool's set, and the two have to change together. AddPrefabPool must set the owner before a
 * prefab pool can create, park or preload copies. Coroutines on the SpawnPool trim surplus copies
 * and carry out delayed despawns.
 */
#include "Game/Services/Pooling/SpawnPool.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"
#include "ScriptingAPI/RuntimeUtilities/EngineErrors.h"

ZELKOR_REGISTER_CLASS(Dravik::PrefabInstancePool, "Dravik", "PrefabInstancePool", "Game")
{
    using Dravik::PrefabInstancePool;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(prefabTransform, Public);
    ZELKOR_FIELD(prefabObject, Public);
    ZELKOR_FIELD(preloadCount, Public);
    ZELKOR_FIELD(capInstances, Public);
    ZELKOR_FIELD(instanceCap, Public);
    ZELKOR_FIELD(trimSurplus, Public);
    ZELKOR_FIELD(trimAboveCount, Public);
    ZELKOR_FIELD(trimDelaySeconds, Public);
    ZELKOR_FIELD(trimPerPass, Public);
    ZELKOR_FIELD(verboseLogging, Public);
    ZELKOR_FIELD(suppressLogging, Private);
    ZELKOR_FIELD(owner, Private);
    ZELKOR_FIELD(trimmingActive, Private);
    ZELKOR_FIELD(spawnedSet, Private);
    ZELKOR_FIELD(despawnedList, Private);
    ZELKOR_FIELD(preloadDone, Private);
    ZELKOR_METHOD(PrepareConfigured);
    ZELKOR_METHOD(TakeInstance);
    ZELKOR_METHOD(ReturnInstance);
    ZELKOR_METHOD(Preload);
    ZELKOR_METHOD(DestroyInstances);
    ZELKOR_METHOD(get_InstanceCount);
}

ZELKOR_REGISTER_CLASS(Dravik::SpawnPool, "Dravik", "SpawnPool", "Game")
{
    using Dravik::SpawnPool;
    using OrvexEngine::Transform;
    b.Sealed();
    ZELKOR_FIELD(registryName, Public);
    ZELKOR_FIELD(keepAcrossScenes, Public);
    ZELKOR_FIELD(verboseLogging, Public);
    ZELKOR_FIELD(configuredPrefabPools, Public);
    ZELKOR_FIELD(particleWaitLimit, Public);
    ZELKOR_FIELD(prefabsByName, Private);
    ZELKOR_FIELD(prefabPools, Private);
    ZELKOR_FIELD(spawnedSet, Private);
    ZELKOR_FIELD(instanceParent, Private);
    ZELKOR_METHOD(DespawnLater);
    ZELKOR_METHOD(DespawnAllInstances);
    ZELKOR_METHOD(IsInstanceSpawned);
    ZELKOR_METHOD(get_Count);
    ZELKOR_METHOD(AddPrefabPool);
    ZELKOR_METHOD(ClearPool);
    ZELKOR_METHOD(IsSetUp);
}

namespace Dravik
{

using OrvexEngine::Debug;
using OrvexEngine::GameObject;
using OrvexEngine::Object;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
using System::String;
using System::Collections::IEnumerator;

namespace
{

// The comparison goes through EngineRef because a raw pointer can be non-null while the engine
// object behind it has been destroyed.
bool Alive(Object* object)
{
    return zelkor::EngineRef<Object>(object) != nullptr;
}

// Lets log lines name an object that may be gone: get_name is called only on a live one, otherwise
// the text "null" is used.
String* NameOf(Object* object)
{
    return Alive(object) ? object->get_name() : ZSTR("null");
}

void Broadcast(Transform* copy, String* message)
{
    // Handlers are optional: DontRequireReceiver keeps a copy with no method of that name from
    // being reported as an error.
    copy->BroadcastMessage(message, nullptr, OrvexEngine::SendMessageOptions::DontRequireReceiver);
}

// Being noreturn, it lets the value-returning members at the end of this file call it without a
// return statement after it.
[[noreturn]] void RaiseNotImplemented(const char* message)
{
    zelkor::Raise<System::NotImplementedException>(message);
}

} // namespace

// The text is the method name that scripts on the copy must implement, so changing it silently
// cuts them off: a missing receiver is not reported.
String* SpawnNotification()
{
    return ZSTR("OnSpawned");
}

String* DespawnNotification()
{
    return ZSTR("OnDespawned");
}

// PrefabInstancePool

void PrefabInstancePool::Ctor()
{
    System::Object::Ctor();
    preloadCount = 1;
    capInstances = false;
    instanceCap = 100;
    trimSurplus = false;
    trimAboveCount = 50;
    trimDelaySeconds = 60;
    trimPerPass = 5;
    verboseLogging = false;
    suppressLogging = false;
    trimmingActive = false;
    spawnedSet = zelkor::New<TransformSet>();
    despawnedList = zelkor::New<TransformList>();
    preloadDone = false;
    parkedHead = 0;
}

// Leaves the owner unset, so the pool must go through AddPrefabPool before TakeInstance or Preload
// is called on it.
void PrefabInstancePool::Ctor(Transform* prefab)
{
    Ctor();
    prefabTransform = prefab;
    prefabObject = zelkor::NotNull(prefab)->get_gameObject();
}

String* PrefabInstancePool::PoolName()
{
    return owner->registryName;
}

String* PrefabInstancePool::PrefabName()
{
    return NameOf(prefabObject.Get());
}

// Suppression wins over both verbose flags; Preload uses it to stay quiet for each copy. When not
// suppressed, the owner is read, so it has to be set.
bool PrefabInstancePool::get_LoggingEnabled()
{
    if (suppressLogging)
        return false;
    return owner->verboseLogging || verboseLogging;
}

// Counts spawned and parked copies together. Both the instance cap and the trim threshold are
// measured against this sum.
int32_t PrefabInstancePool::get_InstanceCount()
{
    return spawnedSet->Count() + ParkedCount();
}

// Readies a pool that came from configuration and not through the prefab constructor. The
// collections are replaced, which would forget existing copies, so this belongs before
// AddPrefabPool, as in Awake.
void PrefabInstancePool::PrepareConfigured()
{
    prefabObject = prefabTransform ? prefabTransform->get_gameObject() : nullptr;
    spawnedSet = zelkor::New<TransformSet>();
    despawnedList = zelkor::New<TransformList>();
    parkedHead = 0;
}

int32_t PrefabInstancePool::ParkedCount()
{
    // Slots before parkedHead are already spent. With 40 entries and parkedHead at 10, 30 copies
    // are parked.
    return despawnedList->Count() - parkedHead;
}

bool PrefabInstancePool::IsParked(Transform* copy)
{
    // IndexOf gives -1 for an unknown copy, which is below parkedHead as that is never negative.
    // Taken slots are nulled, so a copy parked again is found at its new position and not at its
    // old one. The search is linear.
    return copy && despawnedList->IndexOf(copy) >= parkedHead;
}

// The list is consumed from its front through a start index, compacted
// once half of it is spent: taking 10,000 parked copies in a row must not
// move the rest each time.
Transform* PrefabInstancePool::TakeOldestParked()
{
    // The caller must have checked that ParkedCount() is above zero. Nulling the slot also keeps
    // IsParked from finding a copy that has been taken.
    Transform* copy = (*despawnedList)[parkedHead];
    (*despawnedList)[parkedHead] = nullptr;
    ++parkedHead;
    // Nothing is left, so the list starts afresh. A list of 10 copies ends here without ever being
    // compacted.
    if (parkedHead == despawnedList->Count())
    {
        despawnedList->Clear();
        parkedHead = 0;
    }
    else if (parkedHead >= 32 && parkedHead * 2 >= despawnedList->Count())
    {
        // With 100 entries and none added, this runs when parkedHead reaches 50; with 40 entries
        // it runs at 32 and leaves 8. The minimum of 32 spares short lists the move.
        despawnedList->RemoveRange(0, parkedHead);
        parkedHead = 0;
    }
    return copy;
}

// Parked copies are used before new ones are made, so reuse still works when the cap is reached.
// Returns null if nothing is parked and CreateInstance makes nothing.
Transform* PrefabInstancePool::TakeInstance(const Vector3& position, const Quaternion& rotation, bool activate,
                                            bool notify)
{
    Transform* copy = nullptr;
    if (ParkedCount() > 0)
    {
        copy = TakeOldestParked();
        // A parked copy destroyed from outside is dropped, so counts and caps
        // stay true, before the failure is raised.
        if (!Alive(copy))
            zelkor::Raise<OrvexEngine::DestroyedObjectError>(
                "A parked copy of this pool was destroyed from outside the pool; it cannot be spawned again.");
        spawnedSet->set_Item(copy, true);
        if (get_LoggingEnabled())
            Debug::Log(
                String::Format(ZSTR("SpawnPool {0} ({1}): reusing {2}"), PoolName(), PrefabName(), NameOf(copy)));
        // Placed before activation, so that code run on activation already sees the new position
        // and rotation.
        copy->set_position(position);
        copy->set_rotation(rotation);
        if (activate)
            copy->get_gameObject()->SetActive(true);
    }
    else
    {
        copy = CreateInstance(position, rotation);
    }
    // Sent after activation, since an inactive copy would not hear it. The handlers run before
    // SpawnPool::Spawn has added the copy to its own set.
    if (copy && notify)
        Broadcast(copy, SpawnNotification());
    return copy;
}

Transform* PrefabInstancePool::CreateInstance(const Vector3& position, const Quaternion& rotation)
{
    // Parked copies count towards the cap too. TakeInstance gets here only with none parked, but
    // Preload does so with parked ones: a cap of 5 and a preload count of 8 gives five copies, and
    // the sixth call returns null.
    if (capInstances && get_InstanceCount() >= instanceCap)
    {
        if (get_LoggingEnabled())
            Debug::Log(
                String::Format(ZSTR("SpawnPool {0} ({1}): the instance cap is reached"), PoolName(), PrefabName()));
        return nullptr;
    }
    Transform* parent = owner->instanceParent.Get();
    // A zero position and an identity rotation stand for "not given" and are replaced by the
    // parent's. With the parent at (5, 0, 0), preloaded copies are created there.
    const Vector3 at = position == Vector3(0, 0, 0) ? zelkor::NotNull(parent)->get_position() : position;
    const Quaternion turned =
        rotation == Quaternion::get_identity() ? zelkor::NotNull(parent)->get_rotation() : rotation;
    auto* copy = zelkor::Cast<Transform>(
        OrvexEngine::Object::Internal_InstantiateSingleOverload2(prefabTransform.Get(), at, turned));
    // Checked before the copy is recorded, so a failed instantiation does not change the counts.
    if (!Alive(copy))
        return nullptr;
    copy->set_parent(parent);
    spawnedSet->set_Item(copy, true);
    if (get_LoggingEnabled())
        Debug::Log(String::Format(ZSTR("SpawnPool {0} ({1}): created {2}"), PoolName(), PrefabName(), NameOf(copy)));
    return copy;
}

// Moves a copy from the spawned set to the end of the parked list. It does not check that the copy
// was spawned, so callers must: a copy that is already parked would be listed twice. Despawn tests
// the set first, and Preload passes a copy it has just created.
bool PrefabInstancePool::ReturnInstance(Transform* copy, bool deactivate, bool notify)
{
    SpawnPool* pool = zelkor::NotNull(owner.Get());
    GameObject* gameObject = copy->get_gameObject();
    if (get_LoggingEnabled())
        Debug::Log(String::Format(ZSTR("SpawnPool {0} ({1}): parking {2} (active: {3})"), PoolName(), PrefabName(),
                                  NameOf(copy), gameObject->get_activeInHierarchy()));
    spawnedSet->Remove(copy);
    despawnedList->Add(copy);
    copy->set_parent(pool->get_transform());
    if (notify)
    {
        // An inactive object receives no messages.
        if (!gameObject->get_activeInHierarchy())
            gameObject->SetActive(true);
        Broadcast(copy, DespawnNotification());
    }
    // Comes after the broadcast, because the despawn handlers need the object active.
    if (deactivate)
        gameObject->SetActive(false);
    // The flag allows one trimming coroutine at a time; the coroutine clears it when it finishes.
    // With a threshold of 50, a return while the pool holds 51 copies starts it, even if the other
    // 50 are still spawned.
    if (!trimmingActive && trimSurplus && get_InstanceCount() > trimAboveCount)
    {
        trimmingActive = true;
        pool->StartCoroutine(TrimSurplusInstances(this));
    }
    return true;
}

// Takes in an object that this pool did not create. It then counts like the others, but the cap is
// not checked, no notification is sent and the parent is left to the caller.
void PrefabInstancePool::AdoptInstance(Transform* instance, bool parked)
{
    if (parked)
    {
        instance->get_gameObject()->SetActive(false);
        despawnedList->Add(instance);
    }
    else
    {
        spawnedSet->set_Item(instance, true);
    }
}

// Returns just the copies made by this call, and an empty list when it refuses.
TransformList* PrefabInstancePool::Preload()
{
    TransformList* result = zelkor::New<TransformList>();
    if (preloadDone)
    {
        Debug::Log(String::Format(ZSTR("SpawnPool {0} ({1}): already preloaded"), PoolName(), PrefabName()));
        return result;
    }
    if (!prefabTransform || !prefabObject)
    {
        Debug::LogError(String::Format(ZSTR("SpawnPool {0}: a prefab pool has no prefab to preload"), PoolName()));
        return result;
    }
    suppressLogging = true;
    // Copies the pool already holds count: with 4 present and a preload count of 10, six are made.
    // Creating adds one to the total and parking leaves it unchanged, so each pass gets one closer
    // to the end.
    while (get_InstanceCount() < preloadCount)
    {
        Transform* copy = CreateInstance(Vector3(0, 0, 0), Quaternion::get_identity());
        if (!copy)
        {
            // Nothing more can be made (a cap below the preload count).
            Debug::LogError(String::Format(ZSTR("SpawnPool {0} ({1}): a preloaded copy could not be created"),
                                           PoolName(), PrefabName()));
            break;
        }
        // Parking with notify set means a preloaded copy receives the despawn notification before
        // it has ever been spawned.
        ReturnInstance(copy, true, true);
        result->Add(copy);
    }
    // Reached after the break as well, so a preload cut short by the cap does not leave the pool
    // silent.
    suppressLogging = false;
    if (trimSurplus && get_InstanceCount() > trimAboveCount)
        Debug::LogWarning(String::Format(
            ZSTR("SpawnPool {0} ({1}): the preload count is above the trim threshold; trimming will undo it"),
            PoolName(), PrefabName()));
    return result;
}

void PrefabInstancePool::DestroyInstances()
{
    // Starts at parkedHead because the slots before it hold null and would be reported as copies
    // destroyed elsewhere.
    for (int32_t i = parkedHead; i < despawnedList->Count(); ++i)
    {
        Transform* copy = (*despawnedList)[i];
        if (Alive(copy))
            OrvexEngine::Object::DestroyNow(copy->get_gameObject());
        else if (get_LoggingEnabled())
            Debug::Log(String::Concat(ZSTR("A parked copy was already destroyed: "), PrefabName()));
    }
    for (Transform* copy : spawnedSet->Keys())
    {
        if (Alive(copy))
            OrvexEngine::Object::DestroyNow(copy->get_gameObject());
        else if (get_LoggingEnabled())
            Debug::Log(String::Concat(ZSTR("A spawned copy was already destroyed: "), PrefabName()));
    }
    spawnedSet->Clear();
    despawnedList->Clear();
    parkedHead = 0;
    // The pool is unusable from here on until it is given a prefab and an owner again. The owner
    // goes last, as the log calls in the loops above read it.
    prefabTransform = nullptr;
    prefabObject = nullptr;
    owner = nullptr;
}

// Destroys parked copies in passes until the total is down to trimAboveCount. With 62 copies, 12
// or more of them parked, a threshold of 50, 5 per pass and a 60 s delay, the total is 57 after 60
// s, 52 after 120 s and 50 after 180 s; the check at 240 s ends it.
IEnumerator* PrefabInstancePool::TrimSurplusInstances(PrefabInstancePool* self)
{
    if (self->get_LoggingEnabled())
        Debug::Log(String::Format(ZSTR("SpawnPool {0} ({1}): trimming in {2} s"), self->PoolName(), self->PrefabName(),
                                  self->trimDelaySeconds));
    // Waiting before the first pass gives copies parked in a short burst the chance to be reused.
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(static_cast<float>(self->trimDelaySeconds));
    for (;;)
    {
        if (self->get_InstanceCount() <= self->trimAboveCount)
        {
            if (self->get_LoggingEnabled())
                Debug::Log(String::Format(ZSTR("SpawnPool {0} ({1}): trimming finished"), self->PoolName(),
                                          self->PrefabName()));
            // From now on ReturnInstance may start a new coroutine if the total rises above the
            // threshold again.
            self->trimmingActive = false;
            co_yield nullptr;
            co_return;
        }
        for (int32_t i = 0; i < self->trimPerPass; ++i)
        {
            // Tested again for each copy, so the last pass stops exactly at the threshold instead
            // of removing its full share.
            if (self->get_InstanceCount() <= self->trimAboveCount)
                break;
            if (self->ParkedCount() == 0)
            {
                if (self->get_LoggingEnabled())
                    Debug::Log(String::Format(ZSTR("SpawnPool {0} ({1}): nothing parked to trim; next pass in {2} s"),
                                              self->PoolName(), self->PrefabName(), self->trimDelaySeconds));
                // Spawned copies are never trimmed. This leaves just the current pass; the outer
                // loop waits and tries again, as copies may have been parked by then.
                break;
            }
            // A copy destroyed from outside needs no further step: taking it off the list already
            // lowers the count.
            Transform* copy = self->TakeOldestParked();
            if (Alive(copy))
                OrvexEngine::Object::DestroyNow(copy->get_gameObject());
            if (self->get_LoggingEnabled())
                Debug::Log(String::Format(ZSTR("SpawnPool {0} ({1}): trimmed a copy above {2}, {3} left"),
                                          self->PoolName(), self->PrefabName(), self->trimAboveCount,
                                          self->get_InstanceCount()));
        }
        co_yield zelkor::New<OrvexEngine::WaitForSeconds>(static_cast<float>(self->trimDelaySeconds));
    }
}

// SpawnPool

void SpawnPool::Ctor()
{
    ZelkorBehaviour::Ctor();
    registryName = String::Empty();
    keepAcrossScenes = false;
    verboseLogging = false;
    configuredPrefabPools = zelkor::New<PrefabPoolList>();
    particleWaitLimit = 60.0f;
    prefabsByName = zelkor::New<PrefabLookup>();
    prefabPools = zelkor::New<PrefabPoolList>();
    spawnedSet = zelkor::New<TransformSet>();
}

// Order matters here: the instance parent and the registry name must be set before the configured
// pools are added, because adding one preloads its copies.
void SpawnPool::Awake()
{
    if (keepAcrossScenes)
        OrvexEngine::Object::DontDestroyOnLoad(get_gameObject());
    instanceParent = get_transform();
    if (String::IsNullOrEmpty(registryName))
    {
        String* name = get_transform()->get_name();
        name = name->Replace(PoolSuffixText(), String::Empty());
        // Instantiated objects carry this ending, so a pool object named "Enemies(Clone)" is
        // registered as "Enemies".
        name = name->Replace(ZSTR("(Clone)"), String::Empty());
        registryName = name;
    }
    if (verboseLogging)
        Debug::Log(String::Format(ZSTR("SpawnPool {0}: setting up"), registryName));
    if (configuredPrefabPools)
    {
        for (int32_t i = 0; i < configuredPrefabPools->Count(); ++i)
        {
            PrefabInstancePool* configured = (*configuredPrefabPools)[i];
            if (!configured || !configured->prefabTransform)
            {
                Debug::LogWarning(
                    String::Format(ZSTR("SpawnPool {0}: a configured prefab pool has no prefab"), registryName));
                continue;
            }
            // Must come before AddPrefabPool: it fills in prefabObject, without which Preload
            // refuses and later lookups by prefab fail.
            configured->PrepareConfigured();
            AddPrefabPool(configured);
        }
    }
    // Registered last, so that whoever finds the pool gets one with its name set and its copies
    // preloaded.
    PoolKit::AllPools()->Register(this);
}

void SpawnPool::OnDestroy()
{
    if (verboseLogging)
        Debug::Log(String::Format(ZSTR("SpawnPool {0}: destroyed"), registryName));
    // Unregistered first, so the pool can no longer be looked up while its copies are being
    // destroyed.
    PoolKit::AllPools()->Unregister(this);
    ClearPool();
}

Transform* SpawnPool::Spawn(Transform* prefab, const Vector3& position, const Quaternion& rotation, bool activate,
                            bool notify)
{
    GameObject* prefabGameObject = zelkor::NotNull(prefab)->get_gameObject();
    for (int32_t i = 0; i < prefabPools->Count(); ++i)
    {
        PrefabInstancePool* prefabPool = (*prefabPools)[i];
        if (!prefabPool || !(prefabPool->prefabObject == prefabGameObject))
            continue;
        Transform* instance = prefabPool->TakeInstance(position, rotation, activate, notify);
        // A null result, such as a reached cap, goes straight to the caller; no second pool is
        // tried or made for the prefab.
        if (!instance)
            return nullptr;
        // Parked copies sit under this component's own transform, which differs from
        // instanceParent if that was set to something else after Awake.
        if (!(zelkor::EngineRef<Transform>(instance->get_parent()) == instanceParent.Get()))
            instance->set_parent(instanceParent.Get());
        spawnedSet->set_Item(instance, true);
        return instance;
    }
    // An unknown prefab gets a pool with the constructor's defaults: preload 1, no cap, no
    // trimming. AddPrefabPool therefore parks one copy, and TakeInstance below picks up that one.
    auto* prefabPool = zelkor::New<PrefabInstancePool>(prefab);
    AddPrefabPool(prefabPool);
    Transform* instance = prefabPool->TakeInstance(position, rotation, activate, notify);
    if (!instance)
        return nullptr;
    instance->set_parent(instanceParent.Get());
    spawnedSet->set_Item(instance, true);
    return instance;
}

Transform* SpawnPool::Spawn(Transform* prefab)
{
    return Spawn(prefab, Vector3(0, 0, 0), Quaternion::get_identity(), true, true);
}

// With a hint only that prefab pool is examined, which saves the search; a wrong hint logs an
// error and does not fall back to the others. An instance that no pool knows is logged and left as
// it is.
void SpawnPool::Despawn(Transform* instance, PrefabInstancePool* hint, bool deactivate, bool notify)
{
    auto returnTo = [&](PrefabInstancePool* prefabPool)
    {
        // The despawn handlers run inside this call, while the instance is still in this
        // component's own set.
        prefabPool->ReturnInstance(instance, deactivate, notify);
        spawnedSet->Remove(instance);
    };
    auto alreadyDespawned = [&]
    {
        Debug::LogError(
            String::Format(ZSTR("SpawnPool {0}: {1} has already been despawned"), registryName, NameOf(instance)));
    };
    if (hint)
    {
        if (hint->spawnedSet->ContainsKey(instance))
            returnTo(hint);
        else if (hint->IsParked(instance))
            alreadyDespawned();
        else
            Debug::LogError(String::Format(ZSTR("SpawnPool {0}: {1} was not spawned by this pool"), registryName,
                                           NameOf(instance)));
        return;
    }
    for (int32_t i = 0; i < prefabPools->Count(); ++i)
    {
        PrefabInstancePool* prefabPool = (*prefabPools)[i];
        if (!prefabPool)
            continue;
        // The set is asked first because IsParked has to scan the parked list.
        if (prefabPool->spawnedSet->ContainsKey(instance))
        {
            returnTo(prefabPool);
            return;
        }
        if (prefabPool->IsParked(instance))
        {
            alreadyDespawned();
            return;
        }
    }
    Debug::LogError(
        String::Format(ZSTR("SpawnPool {0}: {1} was not spawned by this pool"), registryName, NameOf(instance)));
}

using OrvexEngine::ParticleAnimator;
using OrvexEngine::ParticleEmitter;

ParticleEmitter* SpawnPool::SpawnEmitter(ParticleEmitter* prefab, const Vector3& position, const Quaternion& rotation)
{
    // A null property name means the material's colour is left alone.
    return SpawnEmitter(prefab, position, rotation, nullptr, OrvexEngine::Color());
}

ParticleEmitter* SpawnPool::SpawnEmitter(ParticleEmitter* prefab, const Vector3& position, const Quaternion& rotation,
                                         String* colorProperty, const OrvexEngine::Color& color)
{
    Transform* instance = Spawn(zelkor::NotNull(prefab)->get_transform(), position, rotation, true, true);
    if (!instance)
        return nullptr;
    // A pooled copy must outlive its particles: the pool, not the animator,
    // ends it.
    if (zelkor::EngineRef<ParticleAnimator> animator = instance->GetComponent<ParticleAnimator>(); animator != nullptr)
        animator->set_autodestruct(false);
    ParticleEmitter* emitter = zelkor::NotNull(instance->GetComponent<ParticleEmitter>());
    if (colorProperty)
    {
        OrvexEngine::Renderer* renderer = zelkor::NotNull(emitter->GetComponent<OrvexEngine::Renderer>());
        zelkor::NotNull(renderer->get_material())->SetColorByName(colorProperty, color);
    }
    // Needed for reused copies: DespawnWhenParticlesDone switched emission off before parking
    // them.
    emitter->set_emit(true);
    StartCoroutine(DespawnWhenParticlesDone(this, emitter));
    return emitter;
}

IEnumerator* SpawnPool::DespawnWhenParticlesDone(SpawnPool* self, ParticleEmitter* emitter)
{
    // Gives the emitter a frame to produce its first particles; a count of zero read at once would
    // end the effect before it began.
    co_yield nullptr;
    co_yield zelkor::New<OrvexEngine::WaitForEndOfFrame>();
    float elapsed = 0.0f;
    while (emitter->get_particleCount() > 0)
    {
        elapsed += OrvexEngine::Time::get_deltaTime();
        // Passing the limit only logs a warning. The copy stays spawned until its last particle is
        // gone.
        if (elapsed > self->particleWaitLimit)
            Debug::LogWarning(String::Format(ZSTR("SpawnPool {0}: particles still alive after {1} s"),
                                             self->registryName, self->particleWaitLimit));
        co_yield nullptr;
    }
    emitter->set_emit(false);
    self->Despawn(emitter->get_transform(), nullptr, true, true);
    co_yield nullptr;
}

// The wait runs as a coroutine on this component, so ClearPool cancels it.
void SpawnPool::DespawnLater(Transform* instance, float seconds, PrefabInstancePool* hint)
{
    StartCoroutine(DespawnAfterDelay(this, instance, seconds, hint));
}

IEnumerator* SpawnPool::DespawnAfterDelay(SpawnPool* self, Transform* instance, float seconds, PrefabInstancePool* hint)
{
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(seconds);
    PrefabInstancePool* prefabPool = hint;
    // Searched after the wait, so prefab pools added in the meantime are included.
    if (!prefabPool)
    {
        for (int32_t i = 0; i < self->prefabPools->Count(); ++i)
        {
            PrefabInstancePool* each = (*self->prefabPools)[i];
            if (!each)
                continue;
            // Assigned before the test, so if no pool knows the instance, the last one examined
            // remains and the checks below end in the error message. It stays null only when there
            // are no prefab pools.
            prefabPool = each;
            if (each->IsParked(instance) || each->spawnedSet->ContainsKey(instance))
                break;
        }
    }
    if (!prefabPool)
        co_return;
    const bool spawned = prefabPool->spawnedSet->ContainsKey(instance);
    const bool parked = prefabPool->IsParked(instance);
    if (spawned && !parked)
        self->Despawn(instance, prefabPool, true, true);
    else if (!spawned && parked)
        co_return; // despawned in the meantime
    else
        Debug::LogError(String::Format(ZSTR("SpawnPool {0}: cannot despawn {1} later: its pool does not know it"),
                                       self->registryName, NameOf(instance)));
}

// Works on a snapshot of the keys, because Despawn removes entries from spawnedSet and would
// disturb a direct iteration.
void SpawnPool::DespawnAllInstances()
{
    TransformList* instances = zelkor::New<TransformList>();
    for (Transform* instance : spawnedSet->Keys())
        instances->Add(instance);
    for (int32_t i = 0; i < instances->Count(); ++i)
        Despawn((*instances)[i], nullptr, true, true);
}

bool SpawnPool::IsInstanceSpawned(Transform* instance)
{
    return instance && spawnedSet->ContainsKey(instance);
}

int32_t SpawnPool::get_Count()
{
    return spawnedSet->Count();
}

// Returns the copies preloaded by this call; the list is empty when the pool is refused or makes
// none.
TransformList* SpawnPool::AddPrefabPool(PrefabInstancePool* prefabPool)
{
    TransformList* result = zelkor::New<TransformList>();
    if (FindRegisteredPrefab(prefabPool->prefabTransform.Get()))
    {
        // A second pool for the same prefab would have no owner to preload
        // into; it is refused.
        Debug::LogError(String::Format(ZSTR("SpawnPool {0}: the prefab {1} already has a prefab pool"), registryName,
                                       NameOf(prefabPool->prefabTransform.Get())));
        return result;
    }
    // Set before Preload, which reads the owner for the parent of new copies, the log names and
    // the trimming coroutine.
    prefabPool->owner = this;
    prefabPools->Add(prefabPool);
    prefabsByName->Register(prefabPool->prefabTransform->get_name(), prefabPool->prefabTransform.Get());
    if (prefabPool->get_PreloadDone())
        return result;
    if (verboseLogging)
        Debug::Log(String::Format(ZSTR("SpawnPool {0}: preloading {1} of {2}"), registryName, prefabPool->preloadCount,
                                  NameOf(prefabPool->prefabTransform.Get())));
    TransformList* made = prefabPool->Preload();
    for (int32_t i = 0; i < made->Count(); ++i)
        result->Add((*made)[i]);
    return result;
}

// Brings an object that already exists under the first prefab pool whose prefab has the given
// name. The match is by name because no prefab reference is passed in.
void SpawnPool::AdoptPlacedInstance(Transform* instance, String* prefabName, bool parked, bool reparent)
{
    for (int32_t i = 0; i < prefabPools->Count(); ++i)
    {
        PrefabInstancePool* prefabPool = (*prefabPools)[i];
        if (!prefabPool)
            continue;
        if (!prefabPool->prefabObject)
        {
            Debug::LogError(ZSTR("SpawnPool: a prefab pool has lost its prefab"));
            return;
        }
        if (!String::Equals(prefabPool->prefabObject->get_name(), prefabName))
            continue;
        prefabPool->AdoptInstance(instance, parked);
        if (verboseLogging)
            Debug::Log(String::Format(ZSTR("SpawnPool {0}: adopted {1}"), registryName, NameOf(instance)));
        if (reparent)
            instance->set_parent(instanceParent.Get());
        // A parked instance belongs only in the prefab pool's list; this set holds spawned ones.
        if (!parked)
            spawnedSet->set_Item(instance, true);
        return;
    }
    Debug::LogError(String::Format(ZSTR("SpawnPool {0}: no prefab pool for the prefab {1}"), registryName, prefabName));
}

// Compares game objects, not transforms, and returns the prefab transform held by the matching
// pool. A pool that has lost its prefab is logged and passed over, so the rest are still searched.
Transform* SpawnPool::FindRegisteredPrefab(Transform* prefab)
{
    for (int32_t i = 0; i < prefabPools->Count(); ++i)
    {
        PrefabInstancePool* prefabPool = (*prefabPools)[i];
        if (!prefabPool)
            continue;
        if (!prefabPool->prefabObject)
        {
            Debug::LogError(String::Format(ZSTR("SpawnPool {0}: a prefab pool has lost its prefab"), registryName));
            continue;
        }
        if (prefabPool->prefabObject == zelkor::NotNull(prefab)->get_gameObject())
            return prefabPool->prefabTransform.Get();
    }
    return nullptr;
}

// The same search for callers that hold the game object. A null prefab matches nothing, since
// pools without a prefab object are skipped before the comparison.
GameObject* SpawnPool::FindRegisteredPrefab(GameObject* prefab)
{
    for (int32_t i = 0; i < prefabPools->Count(); ++i)
    {
        PrefabInstancePool* prefabPool = (*prefabPools)[i];
        if (!prefabPool)
            continue;
        if (!prefabPool->prefabObject)
        {
            Debug::LogError(String::Format(ZSTR("SpawnPool {0}: a prefab pool has lost its prefab"), registryName));
            continue;
        }
        if (prefabPool->prefabObject == prefab)
            return prefabPool->prefabObject.Get();
    }
    return nullptr;
}

void SpawnPool::ClearPool()
{
    // Has to come first: waiting trim and despawn coroutines would otherwise resume on prefab
    // pools whose owner and prefab are cleared below.
    StopAllCoroutines();
    spawnedSet->Clear();
    for (int32_t i = 0; i < prefabPools->Count(); ++i)
        if (PrefabInstancePool* prefabPool = (*prefabPools)[i])
            prefabPool->DestroyInstances();
    prefabPools->Clear();
    prefabsByName->Clear();
}

// Turns true when the first prefab is registered and false again after ClearPool.
bool SpawnPool::IsSetUp()
{
    return prefabsByName && prefabsByName->get_Count() > 0;
}

// This and the collection members below only raise. Copies enter through Spawn or
// AdoptPlacedInstance and leave through Despawn, which keep both spawned sets in step; a plain add
// or remove would not.
void SpawnPool::Add(Transform*)
{
    RaiseNotImplemented("A spawn pool is filled by spawning, not by adding.");
}

bool SpawnPool::Remove(Transform*)
{
    RaiseNotImplemented("A spawn pool is emptied by despawning, not by removing.");
}

void SpawnPool::Clear()
{
    RaiseNotImplemented("Use DespawnAllInstances or ClearPool to empty a spawn pool.");
}

bool SpawnPool::Contains(Transform*)
{
    RaiseNotImplemented(nullptr);
}

bool SpawnPool::get_IsReadOnly()
{
    RaiseNotImplemented(nullptr);
}

Transform* SpawnPool::get_Item(int32_t)
{
    RaiseNotImplemented(nullptr);
}

int32_t SpawnPool::IndexOf(Transform*)
{
    RaiseNotImplemented(nullptr);
}

IEnumerator* SpawnPool::GetEnumerator()
{
    RaiseNotImplemented(nullptr);
}

} // namespace Dravik
