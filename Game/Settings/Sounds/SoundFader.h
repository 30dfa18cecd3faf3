#pragma once
// SoundFader: a pooled sound object's own lifetime. It starts its clip at a
// volume, moves the volume linearly to a target over a duration on the game
// clock, stops when a fade-out ends or a non-looping clip has played out,
// and hands its object back to its pool in the same frame step. SoundPool
// is the named prefab pool of these objects, with play, fade and stop by
// sound name.
#include "Game/Settings/Support/NamedPrefabPool.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class AudioSource;
}

namespace Quenmoor
{

class SoundFader : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SoundFader, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kClipLoaded = 2;

    void Ctor();
    void Init();
    virtual void Restart();
    virtual void Release();
    void Play(float volume);
    void PlayAtVolume(float volume);
    void FadeIn(float from, float to, float duration);
    void FadeTo(float to, float duration, bool stopAtEnd);
    virtual void Stop();
    void UpdateFade();
    // The frame step: the lifetime, the fade, then a pending release.
    void Update();
    // Starts the clip when it is loaded and not playing; a non-looping clip
    // gets its length as the lifetime.
    void StartClip();
    // A duration that is negative or not finite is 0 (the end value at
    // once), logged once a fader.
    float UsableDuration(float duration);

    System::String* soundName;
    zelkor::EngineRef<PooledItem> poolItem;
    bool releasePending;
    float startTime;
    float lifetime;
    bool stopped;
    zelkor::EngineRef<OrvexEngine::AudioSource> source;
    float targetVolume;
    float fadeDuration;
    float fadeStartTime;
    float fadeFromVolume;
    bool stopWhenFaded;
    float currentVolume;
    bool badDurationLogged;
};

class SoundPool : public NamedPrefabPool
{
    ZELKOR_CLASS(SoundPool, NamedPrefabPool)

    void Awake() { Setup(); }
    // Marks the pool a sound pool, then loads its prefabs (named after them).
    void Setup();
    // A prefab serves the sound of its own name.
    bool Matches(OrvexEngine::GameObject* prefab, System::String* name) override;
    void OnCreated(PooledItem* item) override { OnItemCreated(item); }
    void OnSpawned(PooledItem* item) override { OnItemActivated(item); }
    void OnItemCreated(PooledItem* item);
    void OnItemActivated(PooledItem* item);

    // The object of that name, taken from the pool (made when needed), and
    // its fader; null when no object or prefab has the name.
    SoundFader* FindFader(System::String* name);
    SoundFader* PlaySound(System::String* name, float volume, float fadeTime);
    void FadeIn(SoundFader* fader, float from, float to, float duration);
    void FadeTo(SoundFader* fader, float to, float duration, bool stopWhenFaded);
    void StopSound(SoundFader* fader);
    static bool IsSound(OrvexEngine::GameObject* object, System::String* name);

    bool isSoundPool;
};

} // namespace Quenmoor
