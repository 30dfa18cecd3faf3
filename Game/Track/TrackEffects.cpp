#include "Game/Track/TrackEffects.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RideProp.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"
#include "ScriptingAPI/Physics/Physics.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::TriggerEffectEntry, "", "TriggerEffectEntry", "Game")
{
    using Quenmoor::TriggerEffectEntry;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(Chance, Public);
    ZELKOR_FIELD(PlayMode, Public);
    ZELKOR_FIELD(Particles, Public);
    ZELKOR_FIELD(Source, Public);
    ZELKOR_FIELD(Clip, Public);
    ZELKOR_FIELD(Volume, Public);
    ZELKOR_FIELD(Pitch, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ParticleSoundTrigger, "", "ParticleSoundTrigger", "Game")
{
    using Quenmoor::ParticleSoundTrigger;
    ZELKOR_FIELD(Effects, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::OwnedSoundTrigger, "", "OwnedSoundTrigger", "Game")
{
    using Quenmoor::OwnedSoundTrigger;
    ZELKOR_FIELD(Mode, Public);
    ZELKOR_FIELD(Pitch, Public);
    ZELKOR_FIELD(Volume, Public);
    ZELKOR_FIELD(FadeTime, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::AmbientSoundTrigger, "", "AmbientSoundTrigger", "Game")
{
    using Quenmoor::AmbientSoundTrigger;
    ZELKOR_FIELD(Clip, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::AnimationSpeedTrigger, "", "AnimationSpeedTrigger", "Game")
{
    using Quenmoor::AnimationSpeedTrigger;
    ZELKOR_FIELD(SpeedMode, Public);
    ZELKOR_FIELD(Targets, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RegionFadeTrigger, "", "RegionFadeTrigger", "Game")
{
    using Quenmoor::RegionFadeTrigger;
    ZELKOR_FIELD(Mode, Public);
    ZELKOR_FIELD(Amount, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TrackObjectTag, "", "TrackObjectTag", "Game")
{
    using Quenmoor::TrackObjectTag;
    ZELKOR_FIELD(ObjectKind, Public);
    ZELKOR_FIELD(Value, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::AnimatedTrackObject, "", "AnimatedTrackObject", "Game")
{
    using Quenmoor::AnimatedTrackObject;
    ZELKOR_FIELD(Animation, Public);
    ZELKOR_FIELD(State, Public).NotSerialized();
    ZELKOR_FIELD(Clip, Public);
    ZELKOR_FIELD(ClipName, Public);
    ZELKOR_FIELD(FallbackClip, Public);
    ZELKOR_FIELD(ParticleSystems, Public);
    ZELKOR_FIELD(Body, Public);
    ZELKOR_FIELD(Sphere, Public);
    ZELKOR_FIELD(Trigger, Public);
    ZELKOR_FIELD(Reach, Public);
    ZELKOR_FIELD(Remaining, Public);
    ZELKOR_FIELD(SoundsPrepared, Public).NotSerialized();
    ZELKOR_FIELD(EventsInstalled, Public).NotSerialized();
    ZELKOR_FIELD(ParticleEvents, Public);
    ZELKOR_FIELD(SoundEvents, Public);
    ZELKOR_FIELD(ShakeEvents, Public);
    ZELKOR_METHOD(Play);
    ZELKOR_METHOD(SetReach);
    ZELKOR_METHOD(UpdateDistance);
    ZELKOR_METHOD(PrepareSounds);
    ZELKOR_METHOD(PlayParticleEvent);
    ZELKOR_METHOD(PlaySoundEvent);
    ZELKOR_METHOD(PlayShakeEvent);
    ZELKOR_METHOD(PlayParticleSystem);
}

ZELKOR_REGISTER_CLASS(Quenmoor::AnimatedTrackObject::ParticleEvent, "", "ParticleEvent", "Game")
{
    using Quenmoor::AnimatedTrackObject;
    b.NestedIn<AnimatedTrackObject>();
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(Time, Public);
    ZELKOR_FIELD(Systems, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::AnimatedTrackObject::SoundEvent, "", "SoundEvent", "Game")
{
    using Quenmoor::AnimatedTrackObject;
    b.NestedIn<AnimatedTrackObject>();
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(Time, Public);
    ZELKOR_FIELD(Clip, Public);
    ZELKOR_FIELD(MinDistance, Public);
    ZELKOR_FIELD(MaxDistance, Public);
    ZELKOR_FIELD(Volume, Public);
    ZELKOR_FIELD(Source, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::AnimatedTrackObject::ShakeEvent, "", "ShakeEvent", "Game")
{
    using Quenmoor::AnimatedTrackObject;
    b.NestedIn<AnimatedTrackObject>();
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(Time, Public);
    ZELKOR_FIELD(Amplitude, Public);
    ZELKOR_FIELD(Duration, Public);
    ZELKOR_FIELD(Frequency, Public);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::AudioSource;
using OrvexEngine::ParticleSystem;

namespace
{

bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

float EffectsVolume()
{
    GameSoundManager* sound = GameSoundManager::GetInstance();
    return Alive(sound) ? sound->effectsVolume : 1.0f;
}

void FadeOwnedSound(OrvexEngine::GameObject* owner, int32_t mode, float volume, float pitch, float time)
{
    if (GameSoundManager* sound = GameSoundManager::GetInstance(); Alive(sound))
        sound->FadeLoopingSound(owner, mode == 1, volume, pitch, time);
}

// Play-on-awake off, emission on, and the first frame with its children.
void Prime(ParticleSystem* system)
{
    if (!Alive(system))
        return;
    system->set_playOnAwake(false);
    system->set_enableEmission(true);
    system->Simulate(0.0f, true, true);
}

void StopAndClear(ParticleSystem* system)
{
    system->set_playOnAwake(false);
    system->set_enableEmission(true);
    system->Stop();
    system->Clear();
}

} // namespace

// ---- Triggers ----------------------------------------------------------------------

void TriggerEffectEntry::Ctor()
{
    Object::Ctor();
    Chance = 1.0f;
    Volume = 1.0f;
    Pitch = 1.0f;
}

void ParticleSoundTrigger::Ctor()
{
    DistanceTrigger::Ctor();
    Effects = System::Collections::Generic::List<TriggerEffectEntry*>::New();
}

bool ParticleSoundTrigger::Fires(float chance)
{
    if (chance <= 0.0f)
        return false;
    if (chance >= 1.0f)
        return true;
    return TrackRandom::Get()->Value() <= chance;
}

float ParticleSoundTrigger::RandomStartTime(float duration)
{
    const float span = duration > 0.0f ? duration : kFallbackDuration;
    // Value is below 1, but its product with span may round up to span.
    return std::min(TrackRandom::Get()->Value() * span, std::nextafter(span, 0.0f));
}

void ParticleSoundTrigger::OnReached(float, float)
{
    if (!Effects)
        return;
    for (int32_t i = 0; i < Effects->get_Count(); ++i)
    {
        TriggerEffectEntry* entry = (*Effects)[i];
        ParticleSystem* system = entry ? entry->Particles.Get() : nullptr;
        if (!Alive(system) || !system->get_gameObject()->get_activeInHierarchy() || !Fires(entry->Chance))
            continue;
        if (entry->PlayMode == TriggerEffectEntry::kPlayFromRandomTime)
            system->Simulate(RandomStartTime(system->get_duration()), true, true);
        else
            system->Simulate(0.0f, true, true);
        system->Play();
        if (AudioSource* source = entry->Source.Get(); Alive(source))
        {
            source->set_loop(false);
            source->set_volume(entry->Volume * EffectsVolume());
            source->set_pitch(entry->Pitch);
            source->set_clip(entry->Clip.Get());
            source->Play();
        }
    }
}

void ParticleSoundTrigger::OnCancelled()
{
    if (!Effects)
        return;
    for (int32_t i = 0; i < Effects->get_Count(); ++i)
        if (TriggerEffectEntry* entry = (*Effects)[i]; entry && Alive(entry->Particles.Get()))
            StopAndClear(entry->Particles.Get());
}

void OwnedSoundTrigger::Ctor()
{
    DistanceTrigger::Ctor();
    Mode = 1;
    Pitch = 1.0f;
    Volume = 1.0f;
    FadeTime = 0.25f;
}

void OwnedSoundTrigger::OnReached(float, float)
{
    FadeOwnedSound(get_gameObject(), Mode, Volume, Pitch, FadeTime);
}

void OwnedSoundTrigger::OnCancelled()
{
    FadeOwnedSound(get_gameObject(), 0, Volume, Pitch, FadeTime);
}

void AnimationSpeedTrigger::Ctor()
{
    DistanceTrigger::Ctor();
    Targets = System::Collections::Generic::List<zelkor::EngineRef<AnimatedTrackObject>>::New();
}

float AnimationSpeedTrigger::SpeedFactor(int32_t mode, float a, float x)
{
    if (mode == -1)
        return OrvexEngine::Mathf::Lerp(1.0f, x > 1.0f ? 2.0f * x : 2.0f, x);
    if (mode == 0)
        return std::max(1.0f, a);
    return 1.0f;
}

void AnimationSpeedTrigger::OnReached(float a, float x)
{
    if (!Targets)
        return;
    const float factor = SpeedFactor(SpeedMode, a, x);
    for (int32_t i = 0; i < Targets->get_Count(); ++i)
        if (AnimatedTrackObject* target = (*Targets)[i].Get(); Alive(target))
            target->Play(factor);
}

void RegionFadeTrigger::Ctor()
{
    DistanceTrigger::Ctor();
    Amount = 1.0f;
}

void RegionFadeTrigger::OnReached(float, float)
{
    TrackManager* manager = RegionManager::GetTrackManager();
    if (!Alive(manager) || Mode == 0)
        return;
    manager->SetRegionFadeAmount(Mode == 1 ? Amount : 1.0f);
}

void TrackObjectTag::Ctor()
{
    ZelkorBehaviour::Ctor();
    Value = 12;
}

// ---- AnimatedTrackObject -----------------------------------------------------------

void AnimatedTrackObject::ParticleEvent::Ctor()
{
    Object::Ctor();
    Systems = ParticleList::New();
}

void AnimatedTrackObject::SoundEvent::Ctor()
{
    Object::Ctor();
    MinDistance = kDefaultMinDistance;
    MaxDistance = kDefaultMaxDistance;
    Volume = 1.0f;
}

void AnimatedTrackObject::Ctor()
{
    ZelkorBehaviour::Ctor();
    ParticleSystems = ParticleList::New();
    ParticleEvents = List<ParticleEvent*>::New();
    SoundEvents = List<SoundEvent*>::New();
    ShakeEvents = List<ShakeEvent*>::New();
}

void AnimatedTrackObject::ShowFirstFrame()
{
    if (!State)
        return;
    State->set_enabled(true);
    State->set_time(0.0f);
    State->set_speed(0.0f);
    State->set_weight(1.0f);
    Animation->Sample();
    State->set_enabled(false);
}

void AnimatedTrackObject::Awake()
{
    Animation = get_gameObject()->GetComponent<OrvexEngine::Animation>();
    if (Animation)
    {
        if (!Alive(Animation->get_clip()) && FallbackClip)
            Animation->set_clip(FallbackClip.Get());
        if (OrvexEngine::AnimationClip* clip = Animation->get_clip(); Alive(clip))
        {
            Clip = clip;
            ClipName = clip->get_name();
            State = Animation->GetState(ClipName);
        }
        if (State)
            ShowFirstFrame();
        else
            DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} has no animation state to play"),
                                get_gameObject()->get_name());
    }
    for (int32_t i = 0; i < ParticleSystems->get_Count(); ++i)
        Prime((*ParticleSystems)[i].Get());
    Body = get_gameObject()->GetComponent<OrvexEngine::Rigidbody>();
    Sphere = get_gameObject()->GetComponent<OrvexEngine::SphereCollider>();
    Trigger = get_gameObject()->GetComponent<AnimationSpeedTrigger>();
}

void AnimatedTrackObject::OnEnable()
{
    if (Animation)
    {
        ShowFirstFrame();
        // A sphere trigger of its own holds the start back for the runner.
        const bool suppressed = Alive(get_gameObject()->GetComponent<AnimationSpeedTrigger>());
        TrackObjectTag* tag = get_gameObject()->GetComponent<TrackObjectTag>();
        if (!suppressed && (Animation->get_playAutomatically() || !Alive(tag) || tag->StartsOnItsOwn()))
            Play(1.0f);
    }
    for (int32_t i = 0; i < ParticleSystems->get_Count(); ++i)
        Prime((*ParticleSystems)[i].Get());
}

template <class E> void AnimatedTrackObject::InstallEvents(List<E*>* events, System::String* receiver)
{
    OrvexEngine::AnimationClip* clip = Clip.Get();
    if (!events || !Alive(clip))
        return;
    const float length = clip->get_length();
    for (int32_t i = 0; i < events->get_Count(); ++i)
    {
        E* entry = (*events)[i];
        if (!entry || !(entry->Time >= 0.0f && entry->Time < length))
            continue;
        bool present = false;
        if (System::Array<OrvexEngine::AnimationEvent*>* existing = clip->get_events())
            for (int32_t k = 0; k < existing->get_Length() && !present; ++k)
            {
                OrvexEngine::AnimationEvent* event = (*existing)[k];
                present = event && event->get_time() == entry->Time &&
                          System::String::Equals(event->get_functionName(), receiver);
            }
        if (present)
            continue;
        auto* event = zelkor::New<OrvexEngine::AnimationEvent>();
        event->set_time(entry->Time);
        event->set_functionName(receiver);
        event->set_intParameter(i);
        clip->AddEvent(event);
    }
}

void AnimatedTrackObject::Play(float speedFactor)
{
    if (!Animation)
        return;
    PrepareSounds();
    if (State)
    {
        State->set_speed(1.0f);
        State->set_speed(State->get_speed() * speedFactor);
    }
    if (!Animation->get_isPlaying())
        Animation->Play();
    if (EventsInstalled)
        return;
    InstallEvents(ParticleEvents, ParticleReceiver());
    InstallEvents(SoundEvents, SoundReceiver());
    InstallEvents(ShakeEvents, ShakeReceiver());
    EventsInstalled = true;
}

void AnimatedTrackObject::PrepareSounds()
{
    if (SoundsPrepared)
        return;
    for (int32_t i = 0; i < ParticleEvents->get_Count(); ++i)
        if (ParticleEvent* entry = (*ParticleEvents)[i]; entry && entry->Systems)
            for (int32_t k = 0; k < entry->Systems->get_Count(); ++k)
                Prime((*entry->Systems)[k].Get());
    for (int32_t i = 0; i < SoundEvents->get_Count(); ++i)
    {
        SoundEvent* entry = (*SoundEvents)[i];
        if (!entry)
            continue;
        if (!entry->Source)
            entry->Source = get_gameObject()->AddComponent<AudioSource>();
        AudioSource* source = entry->Source.Get();
        if (entry->Clip && Alive(source))
        {
            source->set_minDistance(entry->MinDistance == 0.0f ? kDefaultMinDistance : entry->MinDistance);
            source->set_maxDistance(entry->MaxDistance == 0.0f ? kDefaultMaxDistance : entry->MaxDistance);
            source->set_playOnAwake(false);
            source->set_clip(entry->Clip.Get());
        }
    }
    SoundsPrepared = true;
}

void AnimatedTrackObject::PlayParticleEvent(int32_t index)
{
    if (index < 0 || index >= ParticleEvents->get_Count() || !(*ParticleEvents)[index])
        return;
    ParticleList* systems = (*ParticleEvents)[index]->Systems;
    for (int32_t k = 0; systems && k < systems->get_Count(); ++k)
        if (ParticleSystem* system = (*systems)[k].Get(); Alive(system))
            system->Play(true);
}

void AnimatedTrackObject::PlaySoundEvent(int32_t index)
{
    if (index < 0 || index >= SoundEvents->get_Count() || !(*SoundEvents)[index])
        return;
    SoundEvent* entry = (*SoundEvents)[index];
    AudioSource* source = entry->Source.Get();
    if (!Alive(source))
        return;
    if (entry->Clip)
        source->set_clip(entry->Clip.Get());
    if (!Alive(source->get_clip()))
        return;
    source->set_volume(EffectsVolume() * entry->Volume);
    source->Play();
}

void AnimatedTrackObject::PlayShakeEvent(int32_t index)
{
    if (index < 0 || index >= ShakeEvents->get_Count() || !(*ShakeEvents)[index])
        return;
    QMGameRunner* controller = QMGameRunner::Current().Get();
    auto* rig = Alive(controller) ? zelkor::As<CameraRig>(controller->GetCameraRig()) : nullptr;
    if (!Alive(rig))
        return;
    ShakeEvent* entry = (*ShakeEvents)[index];
    rig->Shake(entry->Amplitude, entry->Duration, entry->Frequency);
}

void AnimatedTrackObject::PlayParticleSystem(int32_t index)
{
    if (index < 0 || index >= ParticleSystems->get_Count())
        return;
    if (ParticleSystem* system = (*ParticleSystems)[index].Get(); Alive(system))
        system->Play(true);
}

void AnimatedTrackObject::PrepareTrigger()
{
    if (!Sphere || !Body)
        return;
    if (!Trigger)
    {
        AnimationSpeedTrigger* made = get_gameObject()->AddComponent<AnimationSpeedTrigger>();
        made->Offset = Sphere->get_radius();
        made->Targets = System::Collections::Generic::List<zelkor::EngineRef<AnimatedTrackObject>>::New();
        made->Targets->Add(this);
        Trigger = made;
        for (OrvexEngine::Transform* node = get_transform(); Alive(node); node = node->get_parent())
            if (auto* layout = node->get_gameObject()->GetComponent<TrackPieceLayout>(); Alive(layout))
            {
                if (!layout->Triggers)
                    layout->Triggers = zelkor::New<TrackPieceLayout::TriggerList>(1);
                layout->Triggers->Add(made);
                break;
            }
    }
    else if (auto* trigger = zelkor::As<AnimationSpeedTrigger>(Trigger.Get()); trigger && trigger->Targets)
        trigger->Targets->Add(this);
    Sphere->set_enabled(false);
    Body->set_isKinematic(true);
    Body->set_detectCollisions(false);
}

void AnimatedTrackObject::SetReach(float distance)
{
    if (!Sphere)
        return;
    PrepareTrigger();
    Reach = Sphere->get_radius() - (get_transform()->get_localPosition() - Sphere->get_center()).get_magnitude();
    Remaining = distance - Reach;
}

void AnimatedTrackObject::UpdateDistance(float distance, float speedFactor)
{
    const float old = Remaining;
    Remaining = distance - Reach;
    if (Sphere && old > 0.0f && Remaining <= 0.0f)
        Play(speedFactor);
}

} // namespace Quenmoor
