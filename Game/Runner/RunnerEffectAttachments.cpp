/*
 * Hangs pooled effects on the runner and remembers each one in a numbered slot, with one slot list
 * for theme effects and one for power-up effects. Attaching looks up a prefab, spawns it from the
 * matching pool through Place, and stores the instance in its slot; Detach gives it back to the
 * pool and empties the slot. Theme prefabs come from tables on the current zone or region,
 * power-up prefabs from the power-up pool's own configuration. Awake must run first, because it
 * fills the slot lists and finds the pools. Pausing and resuming walk the same slots plus a list
 * of extra objects.
 */
#include "Game/Runner/RunnerEffectAttachments.h"

#include "Game/Runner/CharacterBase.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Pooling/PoolRegistry.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/RegionRecord.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/ZoneRecord.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"

// The integer value of an id is also its index in themeEffects, so a new value needs a slot below
// kThemeSlots; AttachThemeEffect returns null for an id beyond the list.
ZELKOR_REGISTER_ENUM(Quenmoor::ThemeEffectId, "", "ThemeEffectId", "Game")
{
    using Quenmoor::ThemeEffectId;
    b.Value("Landing", ThemeEffectId::Landing);
    b.Value("Slide", ThemeEffectId::Slide);
    b.Value("Crash", ThemeEffectId::Crash);
    b.Value("Ride", ThemeEffectId::Ride);
    b.Value("RideStart", ThemeEffectId::RideStart);
    b.Value("Spare5", ThemeEffectId::Spare5);
    b.Value("Spare6", ThemeEffectId::Spare6);
    b.Value("Spare7", ThemeEffectId::Spare7);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ThemeEffectPrefab, "", "ThemeEffectPrefab", "Game")
{
    using Quenmoor::ThemeEffectPrefab;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(prefab, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ThemeEffectPrefabTable, "", "ThemeEffectPrefabTable", "Game")
{
    using Quenmoor::ThemeEffectPrefabTable;
    ZELKOR_FIELD(entries, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerEffectAttachments, "", "RunnerEffectAttachments", "Game")
{
    using Quenmoor::RunnerEffectAttachments;
    ZELKOR_FIELD(extraEffectObjects, Public);
    // From here on the fields are run-time state that Ctor and Awake set up, so they are kept out
    // of serialization; extraEffectObjects above is the one that is saved.
    ZELKOR_FIELD(character, Public).NotSerialized();
    ZELKOR_FIELD(effectOffset, Public).NotSerialized();
    ZELKOR_FIELD(themeEffects, Public).NotSerialized();
    ZELKOR_FIELD(powerupEffects, Public).NotSerialized();
    ZELKOR_FIELD(themePool, Public).NotSerialized();
    ZELKOR_FIELD(powerupPool, Public).NotSerialized();
    ZELKOR_METHOD(AttachThemeEffect);
    ZELKOR_METHOD(FindThemePrefab);
    ZELKOR_METHOD(DetachThemeEffect);
    ZELKOR_METHOD(AttachPowerupEffect);
    ZELKOR_METHOD(DetachPowerupEffect);
    ZELKOR_METHOD(HasThemeEffect);
    ZELKOR_METHOD(HasPowerupEffect);
    ZELKOR_METHOD(PowerupEffectParticles);
    ZELKOR_METHOD(PlaceThemeEffect);
    ZELKOR_METHOD(SetPowerupEffectOffset);
    ZELKOR_METHOD(DetachAll);
    ZELKOR_METHOD(DetachAllPowerupEffects);
    ZELKOR_METHOD(ClearThemePool);
    ZELKOR_METHOD(PauseEffects);
    ZELKOR_METHOD(ResumeEffects);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::SpawnPool;
using OrvexEngine::GameObject;
using OrvexEngine::ParticleSystem;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{

// Goes through the engine's own object test instead of comparing pointers, since a reference can
// be non-null while its engine object is already destroyed.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Replaces the list with one holding count empty references. The constructor argument reserves
// room without adding elements, so the Add loop is what makes indexes 0 to count - 1 assignable.
void Fill(RunnerEffectAttachments::TransformSlots*& slots, int32_t count)
{
    slots = zelkor::New<RunnerEffectAttachments::TransformSlots>(count);
    for (int32_t i = 0; i < count; ++i)
        slots->Add(zelkor::EngineRef<Transform>());
}

SpawnPool* FindPool(System::String* name)
{
    // Stays null when no pool is registered under the name, as TryGetValue then finds nothing.
    SpawnPool* pool = nullptr;
    Dravik::PoolKit::AllPools()->TryGetValue(name, pool);
    return pool;
}

bool InRange(RunnerEffectAttachments::TransformSlots* slots, int32_t index)
{
    return index >= 0 && index < zelkor::NotNull(slots)->get_Count();
}

// The slot's instance, null for an empty slot or one out of range.
Transform* At(RunnerEffectAttachments::TransformSlots* slots, int32_t index)
{
    if (!InRange(slots, index))
        return nullptr;
    Transform* instance = (*slots)[index].Get();
    return Alive(instance) ? instance : nullptr;
}

} // namespace

void RunnerEffectAttachments::Ctor()
{
    ZelkorBehaviour::Ctor();
    extraEffectObjects = zelkor::New<ObjectList>();
    effectOffset = Vector3::get_zero();
    // Both lists have capacity but no elements until Awake fills them, so before that InRange
    // refuses any index and the slots read as empty.
    themeEffects = zelkor::New<TransformSlots>(kThemeSlots);
    powerupEffects = zelkor::New<TransformSlots>(kPowerupSlots);
}

void RunnerEffectAttachments::Awake()
{
    character = GetComponent<CharacterBase>();
    Fill(themeEffects, kThemeSlots);
    Fill(powerupEffects, kPowerupSlots);
    // The pools are looked up once, here, so they must be registered by now. Without its pool a
    // power-up attach logs an error and returns null, while a theme attach that has found a prefab
    // stops at the null check in Place.
    themePool = FindPool(ThemePoolName());
    powerupPool = FindPool(PowerupPoolName());
}

Transform* RunnerEffectAttachments::Place(SpawnPool* pool, Transform* prefab, Transform* parent, float lifetime,
                                          bool despawnAfterLifetime)
{
    // Without a parent the effect goes on the character's model. The transform is read at each
    // spawn, so a model exchanged in the meantime is picked up.
    Transform* at = parent ? parent : zelkor::NotNull(character.Get())->modelTransform.Get();
    Transform* instance = zelkor::NotNull(pool)->Spawn(prefab, zelkor::NotNull(at)->get_position(),
                                                       Quaternion::get_identity(), true, true);
    if (!Alive(instance))
        return nullptr;
    // Parenting comes before the local pose, because the zero position and identity rotation are
    // meant relative to the new parent; the effect then sits exactly on it and follows it.
    instance->set_parent(at);
    instance->set_localRotation(Quaternion::get_identity());
    instance->set_localPosition(Vector3::get_zero());
    // The timer returns the instance to the pool but does not touch the slot, which keeps its
    // reference until a detach or the next attach. Without the flag, lifetime is ignored.
    if (despawnAfterLifetime)
        pool->DespawnLater(instance, lifetime, nullptr);
    return instance;
}

Transform* RunnerEffectAttachments::AttachThemeEffect(int32_t id, float lifetime, bool despawnAfterLifetime,
                                                      Transform* parent)
{
    // The zone's prefab takes precedence and the region's is the fallback. With no live zone, the
    // first lookup logs its own error even if the region then supplies the prefab.
    Transform* prefab = FindThemePrefab(id, true);
    if (!prefab)
        prefab = FindThemePrefab(id, false);
    if (!prefab)
    {
        DravikLog::LogError(LogTag(), ZSTR("No prefab for theme effect {0}"), id);
        return nullptr;
    }
    // Checked before spawning, so that no instance is taken from the pool that no slot could hold.
    if (!InRange(themeEffects, id))
        return nullptr;
    // The old instance goes back first; overwriting the slot would lose the reference needed to
    // return it.
    if (At(themeEffects, id))
        DetachThemeEffect(id);
    Transform* instance = Place(themePool.Get(), prefab, parent, lifetime, despawnAfterLifetime);
    (*themeEffects)[id] = instance;
    return instance;
}

Transform* RunnerEffectAttachments::FindThemePrefab(int32_t id, bool useZone)
{
    TrackManager* manager = RegionManager::GetTrackManager();
    OrvexEngine::ZelkorBehaviour* owner = nullptr;
    if (Alive(manager))
        owner = useZone ? static_cast<OrvexEngine::ZelkorBehaviour*>(manager->GetCurrentZone())
                        : static_cast<OrvexEngine::ZelkorBehaviour*>(manager->GetRegion());
    if (!Alive(owner) || !Alive(owner->get_gameObject()))
    {
        DravikLog::LogError(LogTag(), ZSTR("No {0} to take theme effect {1} from"),
                            useZone ? ZSTR("zone") : ZSTR("region"), id);
        return nullptr;
    }
    auto* table = owner->get_gameObject()->GetComponent<ThemeEffectPrefabTable>();
    // An owner without a table is not logged here; the caller reports an error once both the zone
    // and the region have given nothing.
    if (!Alive(table) || !table->entries)
        return nullptr;
    Transform* found = nullptr;
    // The loop runs to the end, so the last entry with a matching id wins: with id 2 at positions
    // 0 and 3, the prefab at position 3 is returned, or null if that one is empty.
    for (int32_t i = 0; i < table->entries->get_Count(); ++i)
    {
        ThemeEffectPrefab* entry = (*table->entries)[i];
        if (entry && static_cast<int32_t>(entry->id) == id)
            found = entry->prefab.Get();
    }
    return Alive(found) ? found : nullptr;
}

void RunnerEffectAttachments::Detach(TransformSlots* slots, int32_t index, SpawnPool* pool)
{
    Transform* instance = At(slots, index);
    if (!instance)
        return;
    if (Alive(pool))
    {
        // Moved under the pool first, so the instance stops following the runner and is not tied
        // to the life of the runner's model.
        instance->set_parent(pool->get_transform());
        // A timed despawn may have returned the instance already, and this test keeps it from
        // being despawned twice. The slot is emptied in either case, even when the pool is gone.
        if (pool->IsInstanceSpawned(instance))
            pool->Despawn(instance);
    }
    (*slots)[index] = nullptr;
}

void RunnerEffectAttachments::DetachThemeEffect(int32_t id)
{
    Detach(themeEffects, id, themePool.Get());
}

Transform* RunnerEffectAttachments::AttachPowerupEffect(int32_t slot, float lifetime, bool despawnAfterLifetime)
{
    SpawnPool* pool = powerupPool.Get();
    Transform* prefab = nullptr;
    // The slot number doubles as the position in the pool's configured prefab list: slot 2 spawns
    // the third entry. Reordering that list therefore changes which effect each slot shows.
    if (Alive(pool) && pool->configuredPrefabPools && slot >= 0 && slot < pool->configuredPrefabPools->get_Count())
        if (Dravik::PrefabInstancePool* entry = (*pool->configuredPrefabPools)[slot])
            prefab = entry->prefabTransform.Get();
    // One message covers a missing pool, an empty entry and a slot number out of range.
    if (!Alive(prefab) || !InRange(powerupEffects, slot))
    {
        DravikLog::LogError(LogTag(), ZSTR("No prefab for power-up effect {0}"), slot);
        return nullptr;
    }
    Transform* instance = Place(pool, prefab, nullptr, lifetime, despawnAfterLifetime);
    (*powerupEffects)[slot] = instance;
    return instance;
}

void RunnerEffectAttachments::DetachPowerupEffect(int32_t slot)
{
    Detach(powerupEffects, slot, powerupPool.Get());
}

bool RunnerEffectAttachments::HasThemeEffect(int32_t id)
{
    return At(themeEffects, id) != nullptr;
}

bool RunnerEffectAttachments::HasPowerupEffect(int32_t slot)
{
    return At(powerupEffects, slot) != nullptr;
}

bool RunnerEffectAttachments::HasAnyEffect()
{
    for (int32_t i = 0; i < zelkor::NotNull(themeEffects)->get_Count(); ++i)
        if (At(themeEffects, i))
            return true;
    for (int32_t i = 0; i < zelkor::NotNull(powerupEffects)->get_Count(); ++i)
        if (At(powerupEffects, i))
            return true;
    return false;
}

// Null when the slot is empty, and also when the instance has no particle system on it or below
// it, so callers must check the result.
ParticleSystem* RunnerEffectAttachments::PowerupEffectParticles(int32_t slot)
{
    Transform* instance = At(powerupEffects, slot);
    return instance ? instance->GetComponentInChildren<ParticleSystem>() : nullptr;
}

void RunnerEffectAttachments::PlaceThemeEffect(int32_t id, Transform* target, Vector3 localPosition)
{
    Transform* instance = At(themeEffects, id);
    if (!instance || !Alive(target))
        return;
    instance->set_position(target->get_position());
    instance->set_rotation(Quaternion::get_identity());
    instance->set_localPosition(localPosition);
    instance->set_localRotation(Quaternion::get_identity());
}

void RunnerEffectAttachments::SetPowerupEffectOffset(Vector3 localPosition)
{
    // Moves the instances held at this moment. Place starts later ones at zero, so the offset has
    // to be set again after an attach for them to take it.
    effectOffset = localPosition;
    for (int32_t i = 0; i < kPowerupSlots; ++i)
        if (Transform* instance = At(powerupEffects, i))
            instance->set_localPosition(effectOffset);
}

void RunnerEffectAttachments::SetLateralOffset(float x)
{
    // Changes x and keeps the stored y and z: an offset of (0, 1, 2) with x = 0.5 becomes (0.5, 1,
    // 2).
    SetPowerupEffectOffset(Vector3(x, effectOffset.y, effectOffset.z));
}

void RunnerEffectAttachments::DetachAll()
{
    for (int32_t i = 0; i < zelkor::NotNull(themeEffects)->get_Count(); ++i)
        DetachThemeEffect(i);
    DetachAllPowerupEffects();
}

void RunnerEffectAttachments::DetachAllPowerupEffects()
{
    for (int32_t i = 0; i < kPowerupSlots; ++i)
        DetachPowerupEffect(i);
}

void RunnerEffectAttachments::ClearThemePool()
{
    // Acts on the whole pool, not just on this runner's slots, and leaves the slot references in
    // place. A later detach finds those instances no longer spawned and merely empties their
    // slots.
    if (Alive(themePool.Get()) && themePool->get_Count() > 0)
        themePool->DespawnAllInstances();
}

void RunnerEffectAttachments::SetParticles(GameObject* object, bool play)
{
    System::Array<ParticleSystem*>* systems = object->GetComponentsInChildren<ParticleSystem>(false);
    if (!systems)
        return;
    for (int32_t i = 0; i < systems->get_Length(); ++i)
    {
        ParticleSystem* system = (*systems)[i];
        if (!Alive(system))
            continue;
        if (play)
            system->Play(true);
        else
            system->Pause(true);
    }
}

// Nothing records which systems were playing before a pause, so resuming calls Play on each live
// system found, including one that had been stopped earlier. Destroyed extra objects and empty
// slots are skipped.
void RunnerEffectAttachments::SetAllParticles(bool play)
{
    if (extraEffectObjects)
        for (int32_t i = 0; i < extraEffectObjects->get_Count(); ++i)
            if (GameObject* object = (*extraEffectObjects)[i].Get(); Alive(object))
                SetParticles(object, play);
    for (TransformSlots* slots : {themeEffects, powerupEffects})
        for (int32_t i = 0; i < zelkor::NotNull(slots)->get_Count(); ++i)
            if (Transform* instance = At(slots, i))
                SetParticles(instance->get_gameObject(), play);
}

void RunnerEffectAttachments::PauseEffects()
{
    SetAllParticles(false);
}

void RunnerEffectAttachments::ResumeEffects()
{
    SetAllParticles(true);
}

} // namespace Quenmoor
