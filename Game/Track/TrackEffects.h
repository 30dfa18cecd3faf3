#pragma once
// The distance triggers of track pieces that play effects when the runner
// reaches them (particle bursts with one-shot sounds, looping sounds faded
// through the sound manager, a speed for animated track objects, the
// region's fade amount), and AnimatedTrackObject, the obstacle or pick-up
// that plays its animation as the runner comes near and fires particle,
// sound and camera-shake events along it.
#include "Game/Track/TrackPieceLayout.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Animation;
class AnimationClip;
class AnimationState;
class AudioClip;
class AudioSource;
class ParticleSystem;
class Rigidbody;
class SphereCollider;
} // namespace OrvexEngine

namespace Quenmoor
{

class AnimatedTrackObject;

class TriggerEffectEntry final : public System::Object
{
    ZELKOR_CLASS(TriggerEffectEntry, System::Object)

    static constexpr int32_t kPlayFromStart = 0;
    static constexpr int32_t kPlayFromRandomTime = 1;

    void Ctor();

    float Chance;
    int32_t PlayMode;
    zelkor::EngineRef<OrvexEngine::ParticleSystem> Particles;
    zelkor::EngineRef<OrvexEngine::AudioSource> Source;
    zelkor::EngineRef<OrvexEngine::AudioClip> Clip;
    float Volume;
    float Pitch;
};

class ParticleSoundTrigger : public DistanceTrigger
{
    ZELKOR_CLASS(ParticleSoundTrigger, DistanceTrigger)

    // The start time of a system without a positive duration.
    static constexpr float kFallbackDuration = 5.0f;

    void Ctor();
    void OnReached(float a, float b) override;
    void OnCancelled() override;
    // Whether an entry of chance fires; a draw only for 0 < chance < 1.
    static bool Fires(float chance);
    // The time a system of duration starts at in the random play mode.
    static float RandomStartTime(float duration);

    System::Collections::Generic::List<TriggerEffectEntry*>* Effects;
};

// A looping sound owned by the trigger's object, faded in (Mode 1) or out.
class OwnedSoundTrigger : public DistanceTrigger
{
    ZELKOR_CLASS(OwnedSoundTrigger, DistanceTrigger)

    void Ctor();
    void OnReached(float a, float b) override;
    void OnCancelled() override;

    int32_t Mode;
    float Pitch;
    float Volume;
    float FadeTime;
};

// The owned sound's fades, with the clip the object's sound plays.
class AmbientSoundTrigger : public OwnedSoundTrigger
{
    ZELKOR_CLASS(AmbientSoundTrigger, OwnedSoundTrigger)

    zelkor::EngineRef<OrvexEngine::AudioClip> Clip;
};

class AnimationSpeedTrigger : public DistanceTrigger
{
    ZELKOR_CLASS(AnimationSpeedTrigger, DistanceTrigger)

    void Ctor();
    void OnReached(float a, float x) override;
    static float SpeedFactor(int32_t mode, float a, float x);

    int32_t SpeedMode;
    System::Collections::Generic::List<zelkor::EngineRef<AnimatedTrackObject>>* Targets;
};

class RegionFadeTrigger : public DistanceTrigger
{
    ZELKOR_CLASS(RegionFadeTrigger, DistanceTrigger)

    void Ctor();
    void OnReached(float a, float b) override;

    int32_t Mode;
    float Amount;
};

// Whether a placed object starts its animation on its own when enabled.
class TrackObjectTag : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TrackObjectTag, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    bool StartsOnItsOwn() { return ObjectKind != 5 && ObjectKind != 11; }

    int32_t ObjectKind;
    int32_t Value;
};

class AnimatedTrackObject : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(AnimatedTrackObject, OrvexEngine::ZelkorBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;
    using ParticleList = List<zelkor::EngineRef<OrvexEngine::ParticleSystem>>;

    class ParticleEvent;
    class SoundEvent;
    class ShakeEvent;

    static constexpr float kDefaultMinDistance = 1.0f;
    static constexpr float kDefaultMaxDistance = 50.0f;

    void Ctor();
    void Awake();
    void OnEnable();
    void Play(float speedFactor);
    void SetReach(float distance);
    void UpdateDistance(float distance, float speedFactor);
    void PrepareSounds();
    void PlayParticleEvent(int32_t index);
    void PlaySoundEvent(int32_t index);
    void PlayShakeEvent(int32_t index);
    void PlayParticleSystem(int32_t index);

    static System::String* ParticleReceiver() { return ZSTR("PlayParticleEvent"); }
    static System::String* SoundReceiver() { return ZSTR("PlaySoundEvent"); }
    static System::String* ShakeReceiver() { return ZSTR("PlayShakeEvent"); }

    zelkor::EngineRef<OrvexEngine::Animation> Animation;
    OrvexEngine::AnimationState* State;
    zelkor::EngineRef<OrvexEngine::AnimationClip> Clip;
    System::String* ClipName;
    zelkor::EngineRef<OrvexEngine::AnimationClip> FallbackClip;
    ParticleList* ParticleSystems;
    zelkor::EngineRef<OrvexEngine::Rigidbody> Body;
    zelkor::EngineRef<OrvexEngine::SphereCollider> Sphere;
    // Held as its base: the speed trigger's targets list describes this
    // class, and this field describing the trigger's would close the loop.
    zelkor::EngineRef<DistanceTrigger> Trigger;
    float Reach;
    float Remaining;
    bool SoundsPrepared;
    bool EventsInstalled;
    List<ParticleEvent*>* ParticleEvents;
    List<SoundEvent*>* SoundEvents;
    List<ShakeEvent*>* ShakeEvents;

private:
    void ShowFirstFrame();
    void PrepareTrigger();
    template <class E> void InstallEvents(List<E*>* events, System::String* receiver);
};

class AnimatedTrackObject::ParticleEvent final : public System::Object
{
    ZELKOR_CLASS(ParticleEvent, System::Object)

    void Ctor();

    float Time;
    ParticleList* Systems;
};

class AnimatedTrackObject::SoundEvent final : public System::Object
{
    ZELKOR_CLASS(SoundEvent, System::Object)

    void Ctor();

    float Time;
    zelkor::EngineRef<OrvexEngine::AudioClip> Clip;
    float MinDistance;
    float MaxDistance;
    float Volume;
    zelkor::EngineRef<OrvexEngine::AudioSource> Source;
};

class AnimatedTrackObject::ShakeEvent final : public System::Object
{
    ZELKOR_CLASS(ShakeEvent, System::Object)

    float Time;
    float Amplitude;
    float Duration;
    float Frequency;
};

} // namespace Quenmoor
