/*
 * Plays pooled sounds and moves their volume frame by frame until they return to the pool.
 * SoundPool spawns an item by name, sets its SoundFader's volume state and starts the clip; from
 * then on the fader's Update drives it. Stopping has two stages: Stop halts the source and raises
 * releasePending, and Update then gives the item back through its owner. Init must have found the
 * pool item and audio source before playing, fading or updating, because those steps use them
 * without a test.
 */
#include "Game/Settings/Sounds/SoundFader.h"

#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::SoundFader, "", "SoundFader", "Game")
{
    using Quenmoor::SoundFader;
    ZELKOR_FIELD(soundName, Public);
    ZELKOR_FIELD(poolItem, Public).NotSerialized();
    ZELKOR_FIELD(releasePending, Public).NotSerialized();
    ZELKOR_FIELD(startTime, Public).NotSerialized();
    ZELKOR_FIELD(lifetime, Public).NotSerialized();
    ZELKOR_FIELD(stopped, Public).NotSerialized();
    ZELKOR_FIELD(source, Public).NotSerialized();
    ZELKOR_FIELD(targetVolume, Public).NotSerialized();
    ZELKOR_FIELD(fadeDuration, Public).NotSerialized();
    ZELKOR_FIELD(fadeStartTime, Public).NotSerialized();
    ZELKOR_FIELD(fadeFromVolume, Public).NotSerialized();
    ZELKOR_FIELD(stopWhenFaded, Public).NotSerialized();
    ZELKOR_FIELD(currentVolume, Public).NotSerialized();
    ZELKOR_FIELD(badDurationLogged, Private).NotSerialized();
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(Restart);
    ZELKOR_METHOD(Release);
    ZELKOR_METHOD(Play);
    ZELKOR_METHOD(PlayAtVolume);
    ZELKOR_METHOD(FadeIn);
    ZELKOR_METHOD(FadeTo);
    ZELKOR_METHOD(Stop);
    ZELKOR_METHOD(UpdateFade);
    ZELKOR_METHOD(Update);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SoundPool, "", "SoundPool", "Game")
{
    using Quenmoor::SoundPool;
    ZELKOR_FIELD(isSoundPool, Public).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(FindFader);
    ZELKOR_METHOD(PlaySound);
    ZELKOR_METHOD(FadeIn);
    ZELKOR_METHOD(FadeTo);
    ZELKOR_METHOD(StopSound);
    ZELKOR_METHOD(IsSound);
}

namespace Quenmoor
{

using OrvexEngine::Time;

// ---- SoundFader -------------------------------------------------------------------------

void SoundFader::Ctor()
{
    ZelkorBehaviour::Ctor();
    // Negative means no age limit, because Update compares the age only with a lifetime above 0;
    // StartClip replaces it for a non-looping clip.
    lifetime = -1.0f;
}

void SoundFader::Init()
{
    poolItem = GetComponent<PooledItem>();
    source = GetComponent<OrvexEngine::AudioSource>();
}

void SoundFader::Restart()
{
    // A stop left over from the item's last use must not release it again in its new one.
    releasePending = false;
    startTime = Time::get_time();
}

void SoundFader::Release()
{
    // Starting playback again after Stop clears stopped, so a release still pending is dropped and
    // the item stays in use.
    if (!stopped)
        return;
    PooledItem* item = poolItem.operator->();
    item->owner.operator->()->Release(item);
}

float SoundFader::UsableDuration(float duration)
{
    // NaN fails the first comparison and infinity the second test. The 0 returned makes UpdateFade
    // go straight to the target, without dividing by the duration.
    if (duration >= 0.0f && std::isfinite(duration))
        return duration;
    if (!badDurationLogged)
    {
        badDurationLogged = true;
        Dravik::DravikLog::LogError(ZSTR("SoundFader"), ZSTR("A fade of {0} has no usable duration; it ends at once"),
                                    soundName ? soundName : System::String::Empty());
    }
    return 0.0f;
}

void SoundFader::StartClip()
{
    OrvexEngine::AudioSource* audio = source.operator->();
    OrvexEngine::AudioClip* clip = audio->get_clip();
    if (!clip)
        return;
    // The lifetime is measured from startTime, set by Restart: a 3-second clip restarted at 10 is
    // stopped in the first frame after 13.
    if (!audio->get_loop())
        lifetime = clip->get_length();
    if (!audio->get_isPlaying() && clip->get_loadState() == kClipLoaded)
        audio->Play();
}

void SoundFader::Play(float volume)
{
    source.operator->()->set_volume(volume);
    StartClip();
}

void SoundFader::PlayAtVolume(float volume)
{
    stopped = false;
    targetVolume = volume;
    Play(volume);
}

void SoundFader::FadeIn(float from, float to, float duration)
{
    fadeFromVolume = currentVolume = from;
    source.operator->()->set_volume(from);
    targetVolume = to;
    fadeDuration = UsableDuration(duration);
    fadeStartTime = Time::get_time();
    stopWhenFaded = false;
}

void SoundFader::FadeTo(float to, float duration, bool stopAtEnd)
{
    // Starting from the volume reached so far avoids a jump when a fade is replaced: a rise from 0
    // to 1 caught at 0.4 and sent to 0 falls from 0.4.
    fadeFromVolume = currentVolume;
    source.operator->()->set_volume(currentVolume);
    targetVolume = to;
    fadeDuration = UsableDuration(duration);
    fadeStartTime = Time::get_time();
    stopWhenFaded = stopAtEnd;
}

void SoundFader::Stop()
{
    stopped = true;
    // Only a request: Update does the release, so the item is not handed back in the middle of a
    // caller's work.
    releasePending = true;
    source.operator->()->Stop();
    stopWhenFaded = false;
    fadeDuration = 0.0f;
}

void SoundFader::UpdateFade()
{
    OrvexEngine::AudioSource* audio = source.operator->();
    if (targetVolume == currentVolume)
    {
        // Written even when settled, so a volume set directly on the source lasts only until the
        // next fade step.
        audio->set_volume(currentVolume);
        return;
    }
    // Fading from 0.2 to 1.0 over 2 seconds gives 0.2 + 0.25 * 0.8 = 0.4 after half a second.
    const float elapsed = Time::get_time() - fadeStartTime;
    // Also catches a duration of 0, which keeps the division below from dividing by zero.
    if (elapsed >= fadeDuration)
    {
        currentVolume = targetVolume;
        if (stopWhenFaded)
            Stop();
    }
    else
        currentVolume = fadeFromVolume + elapsed / fadeDuration * (targetVolume - fadeFromVolume);
    audio->set_volume(currentVolume);
}

void SoundFader::Update()
{
    if (!poolItem.operator->()->inUse)
        return;
    if (!releasePending)
    {
        if (lifetime > 0.0f && Time::get_time() - startTime > lifetime)
            Stop();
        else
            UpdateFade();
    }
    // A separate test, not an else, so a Stop made just above is released in this same frame.
    if (releasePending)
    {
        Release();
        releasePending = false;
    }
}

// ---- SoundPool --------------------------------------------------------------------------

void SoundPool::Setup()
{
    isSoundPool = true;
    renameFromPrefabs = true;
    LoadPrefabs();
}

bool SoundPool::Matches(OrvexEngine::GameObject* prefab, System::String* name)
{
    return prefab && name && System::String::Equals(prefab->get_name(), name);
}

void SoundPool::OnItemCreated(PooledItem* item)
{
    // The fader's Release reaches the pool through this owner, so it must be set before the item
    // can be returned.
    item->owner = this;
    if (SoundFader* fader = item->GetComponent<SoundFader>())
        fader->Init();
}

void SoundPool::OnItemActivated(PooledItem* item)
{
    item->get_gameObject()->SetActive(true);
    if (SoundFader* fader = item->GetComponent<SoundFader>())
        fader->Restart();
}

SoundFader* SoundPool::FindFader(System::String* name)
{
    PooledItem* item = Spawn(name);
    return item ? item->GetComponent<SoundFader>() : nullptr;
}

SoundFader* SoundPool::PlaySound(System::String* name, float volume, float fadeTime)
{
    SoundFader* fader = FindFader(name);
    if (!fader)
        return nullptr;
    OrvexEngine::AudioSource* audio = fader->source.operator->();
    // The fade state is set before StartClip, so the clip begins silent rather than at the volume
    // of its last use.
    if (fadeTime > 0.0f)
    {
        fader->fadeFromVolume = fader->currentVolume = 0.0f;
        fader->targetVolume = volume;
        fader->fadeDuration = fader->UsableDuration(fadeTime);
        fader->fadeStartTime = OrvexEngine::Time::get_time();
        fader->stopWhenFaded = false;
        audio->set_volume(0.0f);
    }
    else
    {
        // No fade left over from earlier use pulls the volume away again.
        fader->currentVolume = volume;
        audio->set_volume(volume);
    }
    fader->stopped = false;
    fader->targetVolume = volume;
    fader->StartClip();
    return fader;
}

void SoundPool::FadeIn(SoundFader* fader, float from, float to, float duration)
{
    zelkor::NotNull(fader)->FadeIn(from, to, duration);
}

void SoundPool::FadeTo(SoundFader* fader, float to, float duration, bool stopWhenFaded)
{
    zelkor::NotNull(fader)->FadeTo(to, duration, stopWhenFaded);
}

void SoundPool::StopSound(SoundFader* fader)
{
    // A missing fader is ignored here, whereas FadeIn and FadeTo insist on one.
    if (zelkor::EngineRef<SoundFader>(fader))
        fader->Stop();
}

bool SoundPool::IsSound(OrvexEngine::GameObject* object, System::String* name)
{
    if (!zelkor::EngineRef<OrvexEngine::GameObject>(object))
        return false;
    SoundFader* fader = object->GetComponent<SoundFader>();
    // A fader without a name is no sound of any name.
    return fader && fader->soundName && name && System::String::Equals(fader->soundName, name);
}

} // namespace Quenmoor
