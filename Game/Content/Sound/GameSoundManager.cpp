/*
 * Plays one-shot sounds, looping sounds and music through engine audio sources, and scales them by
 * two volumes kept in PlayerPrefs. Awake publishes the shared instance and loads the clips, and
 * Start then builds the channels and applies the stored volumes, so requests that need a channel
 * must come after Start. One-shots go from an id through GetClip and MarkPlayed to a source.
 * Fading loops instead put a VolumeFade in fadeIns or fadeOuts, and UpdateFades later moves the
 * volume and starts or stops the source. Update drives those fades and switches the loops tied to
 * the runner's state.
 */
#include "Game/Content/Sound/GameSoundManager.h"

#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Time.h"

#include "Game/UIKit/Interaction/UIFillBar.h"
#include <algorithm>
#include <cmath>
#include <string>

// Makes the fields known to the script runtime under these names. Sealed matches the final class
// in the header, and a field added there needs its own entry here to be registered.
ZELKOR_REGISTER_CLASS(Quenmoor::VolumeFade, "", "VolumeFade", "Game")
{
    using Quenmoor::VolumeFade;
    b.Sealed();
    ZELKOR_FIELD(channel, Public);
    ZELKOR_FIELD(duration, Public);
    ZELKOR_FIELD(level, Public);
    ZELKOR_FIELD(remaining, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SoundChannel, "", "SoundChannel", "Game")
{
    using Quenmoor::SoundChannel;
    b.Sealed();
    ZELKOR_FIELD(fade, Public);
    ZELKOR_FIELD(source, Public);
    ZELKOR_FIELD(owner, Public);
}

// Unlike the two classes above, this one is not marked sealed, as its declaration is not final.
// Only the methods listed at the end are registered; the others are reached from C++ alone.
ZELKOR_REGISTER_CLASS(Quenmoor::GameSoundManager, "", "GameSoundManager", "Game")
{
    using Quenmoor::GameSoundManager;
    ZELKOR_FIELD(clips, Private);
    ZELKOR_FIELD(musicSource, Public);
    ZELKOR_FIELD(effectSource, Public);
    ZELKOR_FIELD(voiceSource, Public);
    ZELKOR_FIELD(effect4LoopSource, Public);
    ZELKOR_FIELD(effect8LoopSource, Public);
    ZELKOR_FIELD(comboSource, Public);
    ZELKOR_FIELD(effect3LoopSource, Public);
    ZELKOR_FIELD(extraEffectSourceA, Public);
    ZELKOR_FIELD(effect7LoopSource, Public);
    ZELKOR_FIELD(state2LoopSource, Public);
    ZELKOR_FIELD(ambientSourceA, Public);
    ZELKOR_FIELD(ambientSourceB, Public);
    ZELKOR_FIELD(switchSourceA, Public);
    ZELKOR_FIELD(switchSourceB, Public);
    ZELKOR_FIELD(switchSourceC, Public);
    ZELKOR_FIELD(switchSourceD, Public);
    ZELKOR_FIELD(state6LoopSource, Public);
    ZELKOR_FIELD(extraEffectSourceB, Public);
    ZELKOR_FIELD(state7LoopSource, Public);
    ZELKOR_FIELD(fadeSource, Private);
    ZELKOR_FIELD(fadeChannel, Private);
    ZELKOR_FIELD(loopChannels, Private);
    ZELKOR_FIELD(setupMusic, Private);
    ZELKOR_FIELD(runMusic, Private);
    ZELKOR_FIELD(setupMusicPath, Public);
    ZELKOR_FIELD(runMusicPath, Public);
    ZELKOR_FIELD(effectsVolumeBar, Public);
    ZELKOR_FIELD(musicVolumeBar, Public);
    ZELKOR_FIELD(longSoundTimer, Private);
    ZELKOR_FIELD(playedThisFrame, Private);
    ZELKOR_FIELD(fadeIns, Private);
    ZELKOR_FIELD(fadeOuts, Private);
    ZELKOR_FIELD(musicVolume, Private);
    ZELKOR_FIELD(effectsVolume, Private);
    ZELKOR_FIELD(state2LoopForced, Private);
    ZELKOR_FIELD(state6LoopForced, Private);
    ZELKOR_FIELD(state7LoopForced, Private);
    ZELKOR_FIELD(state6LoopLevel, Public);
    ZELKOR_FIELD(state6LoopPitch, Public);
    ZELKOR_FIELD(state2LoopLevel, Public);
    ZELKOR_FIELD(state2LoopPitch, Public);
    ZELKOR_FIELD(state7LoopLevel, Public);
    ZELKOR_FIELD(state7LoopPitch, Public);
    ZELKOR_FIELD(ambientChannels, Private);
    ZELKOR_FIELD(comboTimer, Private);
    ZELKOR_FIELD(comboCount, Private);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(PlaySound);
    ZELKOR_METHOD(PlayVoice);
    ZELKOR_METHOD(PlayCombo);
    ZELKOR_METHOD(SetMusicVolume);
    ZELKOR_METHOD(SetEffectsVolume);
    ZELKOR_METHOD(PauseLoops);
    ZELKOR_METHOD(ResumeLoops);
}

namespace Quenmoor
{

using OrvexEngine::AudioClip;
using OrvexEngine::AudioSource;

zelkor::EngineRef<GameSoundManager> GameSoundManager::instance;

namespace
{

// Indexed by SoundId, so the order must match the enum exactly. Each name is also the last part of
// a resource path: id 37 gives VoiceLong and loads "Sounds/VoiceLong". Renaming an entry therefore
// changes which clip is loaded.
constexpr const char* kSoundIdNames[kSoundIdCount] = {
    "TickB",     "Effect01",  "PickupCollect", "Effect03",     "Effect04",  "Effect05",      "Confirm",  "Effect07",
    "Effect08",  "Effect09",  "Effect10",      "Effect11",     "Effect12",  "PickupSpecial", "Effect14", "Effect15",
    "Effect16",  "Effect17",  "Effect18",      "Effect19",     "Effect20",  "Effect21",      "Effect22", "Effect23",
    "Effect24",  "Effect25",  "Effect26",      "Effect27",     "Effect28",  "Effect29",      "Effect30", "TickA",
    "Effect32",  "VoiceA",    "VoiceB",        "VoiceC",       "VoiceD",    "VoiceLong",     "VoiceF",   "AltVoiceA",
    "AltVoiceB", "AltVoiceC", "AltVoiceD",     "AltVoiceLong", "AltVoiceF", "Effect45"};

// Asks the engine's own conversion whether the object can be used, rather than comparing the
// pointer with null. The helpers below all rest on it, so their callers may pass a source that was
// never assigned.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// A stored volume the preferences may hold: clamped into 0..1, the default
// when it is not a number.
float SaneVolume(float value, float fallback)
{
    // The NaN test has to come first, because std::clamp compares with less-than and would hand a
    // NaN straight back. A value of 1.7 becomes 1 and -0.2 becomes 0.
    return std::isnan(value) ? fallback : std::clamp(value, 0.0f, 1.0f);
}

void SetVolume(AudioSource* source, float volume)
{
    if (Live(source))
        source->set_volume(volume);
}

void SetVolumeAndPitch(AudioSource* source, float volume, float pitch)
{
    if (!Live(source))
        return;
    source->set_volume(volume);
    source->set_pitch(pitch);
}

void StopSource(AudioSource* source)
{
    if (Live(source))
        source->Stop();
}

bool IsPlaying(AudioSource* source)
{
    return Live(source) && source->get_isPlaying();
}

// Plays or stops the source so that it plays exactly while `on`.
void Follow(AudioSource* source, bool on)
{
    // Acts only on a mismatch, so Update can call this each frame without calling Play again on a
    // loop that is already running.
    if (!Live(source) || source->get_isPlaying() == on)
        return;
    if (on)
        source->Play();
    else
        source->Stop();
}

void PauseSource(AudioSource* source, bool pause)
{
    if (!Live(source))
        return;
    if (pause)
        source->Pause();
    else
        source->UnPause();
}

} // namespace

const char* SoundIdName(int32_t id)
{
    // Both bounds are checked because the id is a plain integer, and the array has no entry for -1
    // or 46.
    return id >= 0 && id < kSoundIdCount ? kSoundIdNames[id] : "";
}

void VolumeFade::Ctor(SoundChannel* newChannel, float newLevel, float newDuration)
{
    Object::Ctor();
    Set(newChannel, newLevel, newDuration);
}

// Restarts the record with its whole duration still to run. UpdateFades counts remaining down and
// divides it by duration to find how far the fade has come.
void VolumeFade::Set(SoundChannel* newChannel, float newLevel, float newDuration)
{
    channel = newChannel;
    level = newLevel;
    duration = newDuration;
    remaining = newDuration;
}

// The channel and its fade point at each other for their whole life. The one record is refilled by
// Set for each new fade, so starting a fade allocates nothing.
void SoundChannel::Ctor(AudioSource* newSource)
{
    Object::Ctor();
    source = newSource;
    fade = zelkor::New<VolumeFade>();
    fade->channel = this;
}

// The owner is cleared before the source is tested, so the channel gives up its owner even when
// its source is gone. Dropping the clip means that a later user must set one before playing.
void SoundChannel::Stop()
{
    owner = nullptr;
    if (!Live(source.Get()))
        return;
    source->Stop();
    source->set_clip(nullptr);
}

// Creates the lists empty, so code that walks them before Awake or Start finds nothing instead of
// a null list. The level fields are factors on the effects volume, not final volumes.
void GameSoundManager::Ctor()
{
    ZelkorBehaviour::Ctor();
    clips = System::Collections::Generic::List<zelkor::EngineRef<AudioClip>>::New();
    loopChannels = Channels::New();
    ambientChannels = Channels::New();
    playedThisFrame = System::Collections::Generic::List<zelkor::EngineRef<AudioClip>>::New();
    fadeIns = Fades::New();
    fadeOuts = Fades::New();
    setupMusicPath = ZSTR("");
    runMusicPath = ZSTR("");
    musicVolume = kDefaultMusicVolume;
    effectsVolume = kDefaultEffectsVolume;
    state6LoopLevel = 0.05f;
    state6LoopPitch = 1.0f;
    state2LoopLevel = 1.0f;
    state2LoopPitch = 1.0f;
    state7LoopLevel = 0.08f;
    state7LoopPitch = 1.0f;
}

void GameSoundManager::Awake()
{
    // The first scene's level set-up runs in the same start phase as this
    // manager and subscribes to it at once, so the first manager to wake is
    // the instance already; Start publishes it again.
    if (!Live(instance.Get()))
        instance = this;
    LoadClips();
}

// Clearing first makes a repeated call rebuild the list instead of appending a second set of
// clips.
void GameSoundManager::LoadClips()
{
    clips->Clear();
    for (int32_t id = 0; id < kSoundIdCount; ++id)
    {
        System::String* path = System::String::Concat(ClipFolder(), System::String::New(SoundIdName(id)));
        auto* clip = zelkor::As<AudioClip>(OrvexEngine::Resources::Load<AudioClip>(path));
        // A missing clip leaves its id silent.
        if (!Live(clip))
            Dravik::DravikLog::LogWarning(ZSTR("Sound"), ZSTR("No sound clip at {0}"), path);
        // Added even when the load failed, because GetClip uses the id as the list position.
        // Skipping a missing clip at id 5 would make id 6 play from position 5, and shift every
        // later sound with it.
        clips->Add(clip);
    }
}

// Checks against the list's real length, so an id asked for before LoadClips has run gives null.
// Callers need only test for null, since a clip that is no longer live is turned into null as
// well.
AudioClip* GameSoundManager::GetClip(int32_t id)
{
    if (id < 0 || id >= clips->get_Count())
        return nullptr;
    AudioClip* clip = clips->get_Item(id).Get();
    return Live(clip) ? clip : nullptr;
}

// Replaces whatever Awake published, so the last manager to start holds the instance. The fade
// source is created before the volumes are applied because ApplyEffectsVolume also sets its
// volume.
void GameSoundManager::Start()
{
    instance = this;
    OrvexEngine::GameObject* object = get_gameObject();
    fadeSource = object->AddComponent<AudioSource>();
    fadeChannel = zelkor::New<SoundChannel>(fadeSource.Get());
    using OrvexEngine::PlayerPrefs;
    // Goes through the Apply method and not SetEffectsVolume, so loading the stored value leaves
    // no journal line. The cleaned value is written back: a stored 1.4 becomes 1 in the
    // preferences too.
    ApplyEffectsVolume(PlayerPrefs::GetFloat(EffectsVolumeKey(), kDefaultEffectsVolume));
    musicVolume = SaneVolume(PlayerPrefs::GetFloat(MusicVolumeKey(), kDefaultMusicVolume), kDefaultMusicVolume);
    PlayerPrefs::SetFloat(MusicVolumeKey(), musicVolume);
    SetVolume(musicSource.Get(), musicVolume);
    if (Live(effectsVolumeBar.Get()))
    {
        effectsVolumeBar->set_value(effectsVolume);
        UITools::set_uiSoundVolume(effectsVolume);
    }
    if (Live(musicVolumeBar.Get()))
        musicVolumeBar->set_value(musicVolume);
    // Both channel lists are emptied before they are filled. The ambient channels wrap the two
    // assigned sources, while the loop channels get newly added ones.
    ambientChannels->Clear();
    ambientChannels->Add(zelkor::New<SoundChannel>(ambientSourceA.Get()));
    ambientChannels->Add(zelkor::New<SoundChannel>(ambientSourceB.Get()));
    loopChannels->Clear();
    // The number of channels limits how many SetLoop sounds can run at once. With four busy, a
    // fifth start request is dropped.
    for (int32_t i = 0; i < 4; ++i)
        loopChannels->Add(MakeLoopChannel());
}

// Adds a looping source that does not play on awake, so it stays silent until UpdateFades starts
// it. It has no clip yet; SetLoop assigns one each time it claims the channel.
SoundChannel* GameSoundManager::MakeLoopChannel()
{
    auto* source = get_gameObject()->AddComponent<AudioSource>();
    source->set_playOnAwake(false);
    source->set_spatialBlend(0.0f);
    source->set_reverbZoneMix(0.0f);
    source->set_loop(true);
    source->set_bypassEffects(true);
    source->set_bypassListenerEffects(true);
    source->set_bypassReverbZones(true);
    return zelkor::New<SoundChannel>(source);
}

// Compares clips and not ids, so two ids that resolved to the same clip would count as one.
// Returns false for a clip already listed, and Update empties the list.
bool GameSoundManager::MarkPlayed(AudioClip* clip)
{
    for (const zelkor::EngineRef<AudioClip>& played : *playedThisFrame)
        if (played.Get() == clip)
            return false;
    playedThisFrame->Add(clip);
    return true;
}

// The line is built only while recording, which spares frequent one-shots the string work. It is
// written before Play makes its checks, so a request that ends up silent is still recorded.
void GameSoundManager::PlaySound(int32_t soundId, float volume, float pitch, AudioSource* source)
{
    if (SeamJournal::IsRecording())
        SoundJournal().Record("GameSoundManager.PlaySound " + std::to_string(soundId) + " " + JournalNumber(volume) +
                              " " + JournalNumber(pitch));
    Play(soundId, volume, pitch, source);
}

void GameSoundManager::Play(int32_t soundId, float volume, float pitch, AudioSource* source)
{
    if (!get_enabled())
        return;
    AudioClip* clip = GetClip(soundId);
    if (!clip)
        return;
    // The two long voice lines share one timer, so neither can start while the other is sounding.
    // With a clip of 4 seconds, further requests for either are refused until Update has counted
    // the 4 seconds down.
    if (soundId == static_cast<int32_t>(SoundId::VoiceLong) || soundId == static_cast<int32_t>(SoundId::AltVoiceLong))
    {
        if (longSoundTimer > 0.0f)
            return;
        longSoundTimer = clip->get_length();
    }
    if (!MarkPlayed(clip))
        return;
    // The caller's source is optional; without a live one the sound goes to the common effect
    // source.
    AudioSource* target = Live(source) ? source : effectSource.Get();
    if (!Live(target))
        return;
    // Pitch is set on the source and not passed with the one-shot, so it stays there until the
    // next sound on that source sets its own.
    target->set_pitch(pitch);
    target->PlayOneShot(clip, volume * effectsVolume);
}

// Adding 6 moves from a voice to its alternate: VoiceA is 33 and AltVoiceA 39, VoiceLong is 37 and
// AltVoiceLong 43. This holds only for ids 33 to 38, so the two groups in SoundId must keep the
// same order and size. The id is not checked here, but GetClip rejects a sum past 45.
void GameSoundManager::PlayVoice(int32_t soundId, bool alternate, float volume, float pitch)
{
    const int32_t played = alternate ? soundId + 6 : soundId;
    if (SeamJournal::IsRecording())
        SoundJournal().Record("GameSoundManager.PlayVoice " + std::to_string(played) + " " + JournalNumber(volume) +
                              " " + JournalNumber(pitch));
    Play(played, volume, pitch, voiceSource.Get());
}

// Differs from Play in three ways: it works while the component is disabled, uses only the effect
// source and does not multiply by effectsVolume. The volume passed in must therefore already
// include the player's setting.
void GameSoundManager::PlayTick(int32_t soundId, float volume, float pitch)
{
    AudioClip* clip = GetClip(soundId);
    if (!clip || !MarkPlayed(clip))
        return;
    AudioSource* target = effectSource.Get();
    if (!Live(target))
        return;
    target->set_pitch(pitch);
    target->PlayOneShot(clip, volume);
}

void GameSoundManager::PlayTickA(float volume, float pitch)
{
    PlayTick(static_cast<int32_t>(SoundId::TickA), volume, pitch);
}

void GameSoundManager::PlayTickB(float volume, float pitch)
{
    PlayTick(static_cast<int32_t>(SoundId::TickB), volume, pitch);
}

// The flow's names, each with its journal line.
void GameSoundManager::SubscribeToPause(GameControllerBase* controller)
{
    SoundJournal().Record("GameSoundManager.SubscribeToPause");
    RegisterWithController(controller);
}

void GameSoundManager::UnsubscribeFromPause(GameControllerBase* controller)
{
    SoundJournal().Record("GameSoundManager.UnsubscribeFromPause");
    UnregisterFromController(controller);
}

// Music is not among the sources StopAll stops, so a track that is playing goes on.
void GameSoundManager::StopRunSounds()
{
    SoundJournal().Record("GameSoundManager.StopRunSounds");
    StopAll();
}

void GameSoundManager::OnRunStart()
{
    SoundJournal().Record("GameSoundManager.OnRunStart");
    PlayRunMusic();
}

// Stops the music outright instead of pausing it, and ResumeRunSounds plays the run track afresh.
// Two journal lines result, since StopMusic writes its own. The loops are handled separately by
// PauseLoops.
void GameSoundManager::PauseRunSounds()
{
    SoundJournal().Record("GameSoundManager.PauseRunSounds");
    StopMusic();
}

void GameSoundManager::ResumeRunSounds()
{
    SoundJournal().Record("GameSoundManager.ResumeRunSounds");
    PlayRunMusic();
}

void GameSoundManager::ResetRunState()
{
    SoundJournal().Record("GameSoundManager.ResetRunState");
    StopAll();
}

void GameSoundManager::StartMenuMusic()
{
    SoundJournal().Record("GameSoundManager.StartMenuMusic");
    PlaySetupMusic();
}

void GameSoundManager::PlayCountdownTick()
{
    SoundJournal().Record("GameSoundManager.PlayCountdownTick");
    // Passes effectsVolume as the volume because PlayTick does not apply it.
    PlayTickB(effectsVolume, 1.0f);
}

// Raises the pitch while calls follow each other within kComboWindow, and starts again at 0 after
// a longer gap. The count and timer change before the source is checked, so a streak is kept even
// with no source to play it.
void GameSoundManager::PlayCombo()
{
    comboCount = comboTimer <= kComboWindow ? comboCount + 1 : 0;
    comboTimer = 0.0f;
    AudioSource* source = comboSource.Get();
    if (!Live(source))
        return;
    // Each step adds 0.1: count 0 gives 0.5, count 5 gives 1.0 and count 49 gives 5.4. The
    // remainder brings count 50 back to 0.5, which keeps a long streak from raising the pitch
    // without end.
    source->set_pitch(0.5f + static_cast<float>(comboCount % 50) / 10.0f);
    AudioClip* clip = source->get_clip();
    if (Live(clip))
        source->PlayOneShot(clip, 1.0f);
}

// Records the volume as requested, before it is clamped, so the journal can show a value outside
// 0..1.
void GameSoundManager::SetEffectsVolume(float volume)
{
    SoundJournal().Record("GameSoundManager.SetEffectsVolume " + std::to_string(volume));
    ApplyEffectsVolume(volume);
}

// Cleans, stores and spreads the new volume. The first group of sources takes it as it is, while
// the state loops and the ambient sources take a fraction. With 0.8, the state 6 loop at its
// default level of 0.05 gets 0.04 and an ambient source gets 0.1.
void GameSoundManager::ApplyEffectsVolume(float volume)
{
    const float v = SaneVolume(volume, kDefaultEffectsVolume);
    effectsVolume = v;
    OrvexEngine::PlayerPrefs::SetFloat(EffectsVolumeKey(), v);
    // The effect 4 and effect 8 loops get the plain volume here, but Update overwrites it on each
    // pass while their boost is on.
    for (Source* source : {&effectSource, &effect4LoopSource, &effect8LoopSource, &comboSource, &effect3LoopSource,
                           &extraEffectSourceA, &effect7LoopSource, &switchSourceA, &switchSourceB, &switchSourceC,
                           &switchSourceD, &voiceSource, &extraEffectSourceB})
        SetVolume(source->Get(), v);
    SetVolumeAndPitch(state6LoopSource.Get(), v * state6LoopLevel, state6LoopPitch);
    SetVolumeAndPitch(state7LoopSource.Get(), v * state7LoopLevel, state7LoopPitch);
    SetVolumeAndPitch(state2LoopSource.Get(), v * state2LoopLevel, state2LoopPitch);
    // The divisor matches the 1/8 that SetAmbient and SetFadeClip put into a fade's level, so a
    // sound at full request has the same loudness whether this line or a finished fade set it.
    // Change them together.
    SetVolumeAndPitch(ambientSourceA.Get(), v / 8.0f, 1.0f);
    SetVolumeAndPitch(ambientSourceB.Get(), v / 8.0f, 1.0f);
    SetVolume(fadeSource.Get(), v / 8.0f);
}

void GameSoundManager::SetMusicVolume(float volume)
{
    SoundJournal().Record("GameSoundManager.SetMusicVolume " + std::to_string(volume));
    ApplyMusicVolume(volume);
}

void GameSoundManager::ApplyMusicVolume(float volume)
{
    musicVolume = SaneVolume(volume, kDefaultMusicVolume);
    OrvexEngine::PlayerPrefs::SetFloat(MusicVolumeKey(), musicVolume);
    SetVolume(musicSource.Get(), musicVolume);
}

// Sets the flag and the loudness only; Update starts or stops the source through Follow. A
// negative volume or pitch selects the default. With an effects volume of 0.75, a level of 1 and a
// requested 0.4, the source gets 0.3. Switching off puts the default level and pitch back for when
// the runner's state starts the loop.
void GameSoundManager::SetState2Loop(bool on, float volume, float pitch)
{
    state2LoopForced = on;
    SetVolumeAndPitch(state2LoopSource.Get(),
                      effectsVolume * (on && volume >= 0.0f ? state2LoopLevel * volume : state2LoopLevel),
                      on && pitch >= 0.0f ? pitch : state2LoopPitch);
}

// Neither Update nor StopAll touches these sources, so whoever turns a loop on must also turn it
// off. The volume is refreshed only when the loop changes state.
void GameSoundManager::SetSwitchLoop(AudioSource* source, bool on)
{
    if (!Live(source) || source->get_isPlaying() == on)
        return;
    source->set_volume(effectsVolume);
    if (on)
        source->Play();
    else
        source->Stop();
}

// For each track a live clip wins over the path, and with neither the track becomes null. Music
// that is already playing is not changed; the choice counts from the next PlaySetupMusic or
// PlayRunMusic.
void GameSoundManager::SetMusicClips(AudioClip* setup, AudioClip* run)
{
    auto choose = [](AudioClip* given, System::String* path) -> AudioClip*
    {
        if (Live(given))
            return given;
        if (path && path->get_Length() > 0)
            return zelkor::As<AudioClip>(OrvexEngine::Resources::Load<AudioClip>(path));
        return nullptr;
    };
    setupMusic = choose(setup, setupMusicPath);
    runMusic = choose(run, runMusicPath);
}

void GameSoundManager::PlaySetupMusic()
{
    AudioSource* source = musicSource.Get();
    if (!Live(source))
        return;
    // Stopping comes before the clip is tested, so having no set-up track gives silence and not a
    // leftover run track. PlayRunMusic follows the same order.
    source->Stop();
    if (Live(setupMusic.Get()))
    {
        source->set_clip(setupMusic.Get());
        source->Play();
    }
}

void GameSoundManager::PlayRunMusic()
{
    AudioSource* source = musicSource.Get();
    if (!Live(source))
        return;
    source->Stop();
    if (Live(runMusic.Get()))
    {
        source->set_clip(runMusic.Get());
        source->Play();
    }
}

void GameSoundManager::StopMusic()
{
    SoundJournal().Record("GameSoundManager.StopMusic");
    StopSource(musicSource.Get());
}

// Unlike StopMusic, also lets go of both tracks, so later play requests stay silent until
// SetMusicClips chooses again.
void GameSoundManager::ForgetMusic()
{
    StopSource(musicSource.Get());
    setupMusic = nullptr;
    runMusic = nullptr;
}

void GameSoundManager::StopEffects()
{
    StopSource(effectSource.Get());
}

void GameSoundManager::StopAll()
{
    for (Source* source : {&effectSource, &voiceSource, &ambientSourceA, &ambientSourceB, &state2LoopSource,
                           &state6LoopSource, &state7LoopSource, &fadeSource})
        StopSource(source->Get());
    // If the flag stayed set, Follow in Update would start the loop again right after it was
    // stopped.
    state2LoopForced = false;
    // The lists must be emptied as well as the sources stopped, because UpdateFades calls Play on
    // any listed fade-in whose source is not playing.
    for (Fades* fades : {fadeIns, fadeOuts})
    {
        for (VolumeFade* fade : *fades)
            if (fade && fade->channel)
                StopSource(fade->channel->source.Get());
        fades->Clear();
    }
    // The loop channels lose owner and clip as well. The ambient sources above are only stopped,
    // since SoundChannel::Stop would also remove their clip, and SetAmbient never assigns one.
    for (int32_t i = loopChannels->get_Count() - 1; i >= 0; --i)
        loopChannels->get_Item(i)->Stop();
    if (fadeChannel)
        fadeChannel->Stop();
}

// The caller need not know which list holds the record, because removing an item that a list does
// not contain changes nothing.
void GameSoundManager::Withdraw(VolumeFade* fade)
{
    fadeIns->Remove(fade);
    fadeOuts->Remove(fade);
}

// Only queues the fade; the source starts in UpdateFades. The level is relative to the effects
// volume, so a volume change during the fade is taken into account.
void GameSoundManager::FadeIn(SoundChannel* channel, float level, float duration)
{
    // The channel has one record: a fade still running in either list is
    // replaced, never listed twice.
    Withdraw(channel->fade);
    channel->fade->Set(channel, level, duration);
    fadeIns->Add(channel->fade);
}

// Divides the effects volume out of the current volume, because UpdateFades multiplies it in
// again. A source at 0.06 with an effects volume of 0.75 gives level 0.08, so the fade begins
// where the sound is now, even halfway through a fade-in. The zero test avoids a division by zero.
// The source must be live, which the callers check first.
void GameSoundManager::FadeOut(SoundChannel* channel, float duration)
{
    const float level = effectsVolume > 0.0f ? channel->source->get_volume() / effectsVolume : 0.0f;
    Withdraw(channel->fade);
    channel->fade->Set(channel, level, duration);
    fadeOuts->Add(channel->fade);
}

// Starting claims the first usable channel, and stopping fades out the first channel with the
// given owner. The clip must be live in both cases, although a stop matches by owner alone.
void GameSoundManager::SetLoop(AudioClip* clip, OrvexEngine::Object* owner, bool start, float volume, float pitch,
                               float duration)
{
    if (!Live(clip))
        return;
    if (start)
    {
        for (SoundChannel* channel : *loopChannels)
        {
            // A channel is taken only while its owner is live and its source is playing. One whose
            // owner has gone is reused even if it is still sounding.
            if (Live(channel->owner.Get()) && IsPlaying(channel->source.Get()))
                continue;
            if (!Live(channel->source.Get()))
                continue;
            channel->owner = owner;
            channel->source->set_volume(0.0f);
            channel->source->set_pitch(pitch >= 0.0f ? pitch : 1.0f);
            channel->source->set_clip(clip);
            // A requested 0.4 becomes level 0.05, which at an effects volume of 0.75 ends at
            // 0.0375. A negative volume counts as 1.
            FadeIn(channel, volume >= 0.0f ? volume / 8.0f : 1.0f / 8.0f, duration);
            return;
        }
        return;
    }
    for (SoundChannel* channel : *loopChannels)
        if (channel->owner.Get() == owner)
        {
            if (Live(channel->source.Get()))
                FadeOut(channel, duration);
            return;
        }
}

void GameSoundManager::FadeLoopingSound(OrvexEngine::GameObject* owner, bool fadeIn, float volume, float pitch,
                                        float time)
{
    SoundJournal().Record(std::string("GameSoundManager.FadeLoopingSound ") + (fadeIn ? "in" : "out"));
    SetAmbient(owner, fadeIn, volume, pitch, time);
}

// Works like SetLoop on the two ambient channels, but takes no clip: each source plays the one it
// already has.
void GameSoundManager::SetAmbient(OrvexEngine::Object* owner, bool start, float volume, float pitch, float duration)
{
    if (start)
    {
        for (SoundChannel* channel : *ambientChannels)
        {
            if ((Live(channel->owner.Get()) && IsPlaying(channel->source.Get())) || !Live(channel->source.Get()))
                continue;
            channel->owner = owner;
            channel->source->set_volume(0.0f);
            channel->source->set_pitch(pitch >= 0.0f ? pitch : 1.0f);
            FadeIn(channel, volume >= 0.0f ? volume / 8.0f : 1.0f / 8.0f, duration);
            return;
        }
        return;
    }
    for (SoundChannel* channel : *ambientChannels)
        if (channel->owner.Get() == owner && Live(channel->source.Get()))
        {
            FadeOut(channel, duration);
            return;
        }
    // Reached when no channel with a live source belongs to this owner. The first ambient sound
    // still playing is then faded out, whoever started it, so a stop request can end a loop under
    // a different owner.
    for (SoundChannel* channel : *ambientChannels)
        if (IsPlaying(channel->source.Get()))
        {
            FadeOut(channel, duration);
            return;
        }
}

// One channel serves all callers, so a new start cuts off the sound in progress instead of finding
// a free source. When stopping, only the duration is used and the other arguments are ignored.
void GameSoundManager::SetFadeClip(AudioClip* clip, bool start, bool loop, float volume, float pitch, float duration)
{
    if (!fadeChannel || !Live(fadeSource.Get()))
        return;
    AudioSource* source = fadeSource.Get();
    if (!start)
    {
        FadeOut(fadeChannel, duration);
        return;
    }
    if (source->get_isPlaying())
    {
        Withdraw(fadeChannel->fade);
        source->Stop();
    }
    fadeChannel->owner = nullptr;
    source->set_volume(0.0f);
    source->set_pitch(pitch >= 0.0f ? pitch : 1.0f);
    source->set_clip(clip);
    source->set_loop(loop);
    FadeIn(fadeChannel, volume >= 0.0f ? volume / 8.0f : 1.0f / 8.0f, duration);
}

// Moves every listed fade on by one step. Both loops run backwards because a finished fade is
// removed by index, which must not shift the entries still to be visited.
void GameSoundManager::UpdateFades(float deltaTime)
{
    for (int32_t i = fadeOuts->get_Count() - 1; i >= 0; --i)
    {
        VolumeFade* fade = fadeOuts->get_Item(i);
        AudioSource* source = fade->channel->source.Get();
        fade->remaining -= deltaTime;
        // With level 0.08, 0.5 of 2 seconds left and an effects volume of 0.75, the share is 0.25
        // and the volume 0.015. A duration of 0 gives share 0 without dividing, and the fade ends
        // in the same pass.
        const float share = fade->duration > 0.0f ? std::max(fade->remaining, 0.0f) / fade->duration : 0.0f;
        SetVolume(source, fade->level * share * effectsVolume);
        if (fade->remaining <= 0.0f)
        {
            // Clearing the owner keeps a later stop request from matching this channel by its
            // former owner.
            fade->channel->owner = nullptr;
            StopSource(source);
            fadeOuts->RemoveAt(i);
        }
    }
    for (int32_t i = fadeIns->get_Count() - 1; i >= 0; --i)
    {
        VolumeFade* fade = fadeIns->get_Item(i);
        AudioSource* source = fade->channel->source.Get();
        float volume = 0.0f;
        if (fade->duration > 0.0f)
        {
            fade->remaining -= deltaTime;
            // The share grows as remaining shrinks: 0.5 seconds into a 2 second fade to level
            // 0.125, with an effects volume of 0.75, it is 0.25 and the volume about 0.023.
            volume = effectsVolume * fade->level * (1.0f - std::max(fade->remaining, 0.0f) / fade->duration);
        }
        else
        {
            // A fade without length jumps to its full level, and the zero makes the test below
            // remove it in this pass.
            fade->remaining = 0.0f;
            volume = fade->level * effectsVolume;
        }
        if (Live(source))
        {
            source->set_volume(volume);
            // Playback begins at the first step with an audible volume. If the effects volume is 0
            // for the whole fade, the source is never started.
            if (volume > 0.0f && !source->get_isPlaying())
                source->Play();
        }
        if (fade->remaining <= 0.0f)
            fadeIns->RemoveAt(i);
    }
}

void GameSoundManager::Update()
{
    GameControllerBase* controller = GameRegistry::gameController.Get();
    if (!Live(controller))
        return;
    if (!controller->HasLiveRunner())
        return;
    const bool paused = controller->IsPaused();
    const RunnerState state = controller->GetRunnerState();
    // Shared condition for the loops that follow the runner. A loop's forced flag is tested
    // outside it, so forcing does not depend on the runner's state.
    const bool audible = !paused && !controller->IsSafeToSave() && state != RunnerState::Dead;
    const bool blocked = controller->IsRunnerLoopBlocked();
    Follow(effect3LoopSource.Get(), controller->IsRunnerKindActive(3) && audible);
    Follow(effect7LoopSource.Get(), controller->IsRunnerKindActive(7) && audible);
    Follow(state2LoopSource.Get(), state2LoopForced || (state == RunnerState::PropRide && audible));
    Follow(state6LoopSource.Get(),
           state6LoopForced || (state == RunnerState::SurfaceFollowRide && !blocked && audible));
    Follow(state7LoopSource.Get(), state7LoopForced || (state == RunnerState::RollRide && !blocked && audible));
    // The two boost loops differ only in source, kind and how far the volume rises, so one body
    // serves both.
    const struct
    {
        Source* source;
        int32_t kind;
        float rise;
    } boosts[] = {{&effect4LoopSource, 4, 0.3f}, {&effect8LoopSource, 8, 0.5f}};
    for (const auto& boost : boosts)
    {
        const bool on = controller->IsRunnerKindActive(boost.kind) && audible;
        Follow(boost.source->Get(), on);
        if (!on)
            continue;
        float progress = 0.0f;
        const bool timed = controller->GetRunnerBoostProgress(boost.kind, progress);
        // With progress 0.5, kind 4 gets 0.1 + 0.3 * 0.5 = 0.25 of the effects volume. A boost
        // without timing gets the full rise: 0.4 for kind 4 and 0.6 for kind 8.
        SetVolume(boost.source->Get(), effectsVolume * (timed ? 0.1f + boost.rise * progress : 0.1f + boost.rise));
    }
    playedThisFrame->Clear();
    const float deltaTime = OrvexEngine::Time::get_deltaTime();
    if (longSoundTimer > 0.0f)
        longSoundTimer -= deltaTime;
    comboTimer += deltaTime;
    // Fades stand still during a pause and go on from the same remaining time afterwards. The two
    // timers above are not held back by this test.
    if (!paused)
        UpdateFades(deltaTime);
}

void GameSoundManager::RegisterWithController(GameControllerBase* controller)
{
    if (!Live(controller))
        return;
    controller->AddPauseListeners(GameControllerBase::PausedHandler::Bind<&GameSoundManager::PauseLoops>(this),
                                  GameControllerBase::ResumedHandler::Bind<&GameSoundManager::ResumeLoops>(this));
}

// Builds the handlers from the same two methods and the same object as RegisterWithController, so
// the two calls must be changed together.
void GameSoundManager::UnregisterFromController(GameControllerBase* controller)
{
    if (!Live(controller))
        return;
    controller->RemovePauseListeners(GameControllerBase::PausedHandler::Bind<&GameSoundManager::PauseLoops>(this),
                                     GameControllerBase::ResumedHandler::Bind<&GameSoundManager::ResumeLoops>(this));
}

// The journal line carries the flow's name, OnRunPaused, and not this method's. The effect 3, 4, 7
// and 8 loops are left out because Update stops them itself once the controller reports a pause.
void GameSoundManager::PauseLoops()
{
    SoundJournal().Record("GameSoundManager.OnRunPaused");
    for (Source* source :
         {&ambientSourceA, &ambientSourceB, &state2LoopSource, &state6LoopSource, &state7LoopSource, &fadeSource})
        PauseSource(source->Get(), true);
    for (SoundChannel* channel : *loopChannels)
        PauseSource(channel->source.Get(), true);
}

// Must cover the same sources as PauseLoops, since one that is paused there but missing here would
// stay paused.
void GameSoundManager::ResumeLoops()
{
    SoundJournal().Record("GameSoundManager.OnRunResumed");
    for (Source* source :
         {&ambientSourceA, &ambientSourceB, &state2LoopSource, &state6LoopSource, &state7LoopSource, &fadeSource})
        PauseSource(source->Get(), false);
    for (SoundChannel* channel : *loopChannels)
        PauseSource(channel->source.Get(), false);
}

} // namespace Quenmoor
