#pragma once
// The visual effects on the runner's character: eight theme-effect slots,
// whose prefabs come from the prefab table of the current zone (else of the
// region), and six power-up effect slots, whose prefabs are the power-up
// pool's prefab list by slot. Every instance comes from a pool of the pool
// kit, hangs under the character's model (or a given transform) and goes
// back to its pool when detached.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Dravik
{
class SpawnPool;
} // namespace Dravik

namespace OrvexEngine
{
class GameObject;
class ParticleSystem;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class CharacterBase;

// The theme effects by slot; the runner uses 1 to 4.
enum class ThemeEffectId : int32_t
{
    Landing = 0,
    Slide = 1,
    Crash = 2,
    Ride = 3,
    RideStart = 4,
    Spare5 = 5,
    Spare6 = 6,
    Spare7 = 7,
};

// One entry of a zone's or region's theme-effect prefab table.
class ThemeEffectPrefab final : public System::Object
{
    ZELKOR_CLASS(ThemeEffectPrefab, System::Object)

    ThemeEffectId id;
    zelkor::EngineRef<OrvexEngine::Transform> prefab;
};

// On the zone's (or region's) game object: the prefabs of its theme effects.
class ThemeEffectPrefabTable : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ThemeEffectPrefabTable, OrvexEngine::ZelkorBehaviour)

    System::Collections::Generic::List<ThemeEffectPrefab*>* entries;
};

class RunnerEffectAttachments : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RunnerEffectAttachments, OrvexEngine::ZelkorBehaviour)

    using TransformSlots = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::Transform>>;
    using ObjectList = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::GameObject>>;

    static constexpr int32_t kThemeSlots = 8;
    static constexpr int32_t kPowerupSlots = 6;
    static System::String* ThemePoolName() { return ZSTR("ThemeEffects"); }
    static System::String* PowerupPoolName() { return ZSTR("PowerupEffects"); }
    static System::String* LogTag() { return ZSTR("Effects"); }

    void Ctor();
    void Awake();

    // Null (and an error) when neither the zone nor the region has a prefab.
    OrvexEngine::Transform* AttachThemeEffect(int32_t id, float lifetime, bool despawnAfterLifetime,
                                              OrvexEngine::Transform* parent);
    // The later of two entries with the id wins; null without a table.
    static OrvexEngine::Transform* FindThemePrefab(int32_t id, bool useZone);
    void DetachThemeEffect(int32_t id);
    OrvexEngine::Transform* AttachPowerupEffect(int32_t slot, float lifetime, bool despawnAfterLifetime);
    void DetachPowerupEffect(int32_t slot);
    bool HasThemeEffect(int32_t id);
    bool HasPowerupEffect(int32_t slot);
    // Whether any slot holds an instance.
    bool HasAnyEffect();
    OrvexEngine::ParticleSystem* PowerupEffectParticles(int32_t slot);
    void PlaceThemeEffect(int32_t id, OrvexEngine::Transform* target, OrvexEngine::Vector3 localPosition);
    void SetPowerupEffectOffset(OrvexEngine::Vector3 localPosition);
    // The sideways part of the power-up effects' offset, kept beside the rest.
    void SetLateralOffset(float x);
    void DetachAll();
    void DetachAllPowerupEffects();
    void ClearThemePool();
    void PauseEffects();
    void ResumeEffects();

    ObjectList* extraEffectObjects;
    zelkor::EngineRef<CharacterBase> character;
    OrvexEngine::Vector3 effectOffset;
    TransformSlots* themeEffects;
    TransformSlots* powerupEffects;
    zelkor::EngineRef<Dravik::SpawnPool> themePool;
    zelkor::EngineRef<Dravik::SpawnPool> powerupPool;

private:
    OrvexEngine::Transform* Place(Dravik::SpawnPool* pool, OrvexEngine::Transform* prefab,
                                  OrvexEngine::Transform* parent, float lifetime, bool despawnAfterLifetime);
    static void Detach(TransformSlots* slots, int32_t index, Dravik::SpawnPool* pool);
    static void SetParticles(OrvexEngine::GameObject* object, bool play);
    void SetAllParticles(bool play);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::ThemeEffectId);
