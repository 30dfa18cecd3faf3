#pragma once
// GameSoundManager: the game's one sound component. One-shots by sound id
// (each clip at most once a frame), the loops that follow the runner's state
// each frame, fades on a few reusable channels, the two music tracks and the
// two stored volumes. Everything else reaches it through GetInstance(),
// the first manager to wake (and the last to start).
//
// Every request from the rest of the game is also written to SoundJournal()
// as one line ("GameSoundManager.PlaySound id volume pitch", ...), so the
// game's tests over the stand-in scene can see what was asked for without
// audio.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

#include <cstdint>

namespace OrvexEngine
{
class AudioClip;
class AudioSource;
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

class GameControllerBase;
class UIFillBar;

// The clips by id; each clip is the resource "Sounds/" + the member's name.
// 0 and 31 are the ticks, 6 the confirmation, 33 to 38 the runner's voice
// and 39 to 44 the same six in the alternate voice.
enum class SoundId : int32_t
{
    TickB = 0,
    Effect01,
    PickupCollect,
    Effect03,
    Effect04,
    Effect05,
    Confirm,
    Effect07,
    Effect08,
    Effect09,
    Effect10,
    Effect11,
    Effect12,
    PickupSpecial,
    Effect14,
    Effect15,
    Effect16,
    Effect17,
    Effect18,
    Effect19,
    Effect20,
    Effect21,
    Effect22,
    Effect23,
    Effect24,
    Effect25,
    Effect26,
    Effect27,
    Effect28,
    Effect29,
    Effect30,
    TickA,
    Effect32,
    VoiceA,
    VoiceB,
    VoiceC,
    VoiceD,
    VoiceLong,
    VoiceF,
    AltVoiceA,
    AltVoiceB,
    AltVoiceC,
    AltVoiceD,
    AltVoiceLong,
    AltVoiceF,
    Effect45,
};

constexpr int32_t kSoundIdCount = 46;
// The member name of an id (empty outside 0..45).
const char* SoundIdName(int32_t id);

class SoundChannel;

// One fade: the channel it drives, its length and what is left of it, and
// the loop's level relative to the effects volume.
class VolumeFade final : public System::Object
{
    ZELKOR_CLASS(VolumeFade, System::Object)

    void Ctor() { Object::Ctor(); }
    void Ctor(SoundChannel* channel, float level, float duration);
    void Set(SoundChannel* channel, float level, float duration);

    SoundChannel* channel;
    float duration;
    float level;
    float remaining;
};

// A reusable source for fading loops; owner is null while it is free.
class SoundChannel final : public System::Object
{
    ZELKOR_CLASS(SoundChannel, System::Object)

    void Ctor(OrvexEngine::AudioSource* source);
    void Stop();

    VolumeFade* fade;
    zelkor::EngineRef<OrvexEngine::AudioSource> source;
    zelkor::EngineRef<OrvexEngine::Object> owner;
};

class GameSoundManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameSoundManager, OrvexEngine::ZelkorBehaviour)

    using Source = zelkor::EngineRef<OrvexEngine::AudioSource>;
    using Fades = System::Collections::Generic::List<VolumeFade*>;
    using Channels = System::Collections::Generic::List<SoundChannel*>;

    static constexpr float kDefaultMusicVolume = 0.5f;
    static constexpr float kDefaultEffectsVolume = 0.75f;
    static constexpr float kComboWindow = 0.5f;
    static System::String* MusicVolumeKey() { return ZSTR("MusicVolume"); }
    static System::String* EffectsVolumeKey() { return ZSTR("EffectsVolume"); }
    static System::String* ClipFolder() { return ZSTR("Sounds/"); }

    void Ctor();
    static GameSoundManager* GetInstance() { return instance.Get(); }

    void Awake();
    void Start();
    void Update();
    void LoadClips();
    OrvexEngine::AudioClip* GetClip(int32_t id);

    // One-shots.
    void PlaySound(int32_t soundId, float volume, float pitch, OrvexEngine::AudioSource* source);
    void PlayVoice(int32_t soundId, bool alternate, float volume, float pitch);
    void PlayTickA(float volume, float pitch);
    void PlayTickB(float volume, float pitch);
    void PlayCombo();

    // Fading loops.
    void SetAmbient(OrvexEngine::Object* owner, bool start, float volume, float pitch, float duration);
    void SetLoop(OrvexEngine::AudioClip* clip, OrvexEngine::Object* owner, bool start, float volume, float pitch,
                 float duration);
    void SetFadeClip(OrvexEngine::AudioClip* clip, bool start, bool loop, float volume, float pitch, float duration);
    void UpdateFades(float deltaTime);

    // Loops switched by callers or forced on.
    void SetSwitchLoopA(bool on) { SetSwitchLoop(switchSourceA.Get(), on); }
    void SetSwitchLoopB(bool on) { SetSwitchLoop(switchSourceB.Get(), on); }
    void SetSwitchLoopC(bool on) { SetSwitchLoop(switchSourceC.Get(), on); }
    void SetSwitchLoopD(bool on) { SetSwitchLoop(switchSourceD.Get(), on); }
    // The prize wheel's sounds: its tick and stop are the two ticks, its spin
    // and approach loops the first two switched loops.
    void PlayWheelTick(float volume, float pitch) { PlayTickA(volume, pitch); }
    void PlayWheelStop(float volume, float pitch) { PlayTickB(volume, pitch); }
    void SetWheelSpinLoop(bool on) { SetSwitchLoopA(on); }
    void SetWheelApproachLoop(bool on) { SetSwitchLoopB(on); }
    void SetState2Loop(bool on, float volume, float pitch);
    bool IsState6LoopForced() { return state6LoopForced; }
    void SetState6LoopForced(bool value) { state6LoopForced = value; }
    bool IsState7LoopForced() { return state7LoopForced; }
    void SetState7LoopForced(bool value) { state7LoopForced = value; }

    // Music.
    void SetMusicClips(OrvexEngine::AudioClip* setup, OrvexEngine::AudioClip* run);
    void PlaySetupMusic();
    void PlayRunMusic();
    void StopMusic();
    void ForgetMusic();
    void StopEffects();
    void StopAll();

    // Volumes, kept in the preferences; values outside 0..1 are clamped and
    // a value that is not a number becomes the default.
    float GetMusicVolume() { return musicVolume; }
    float GetEffectsVolume() { return effectsVolume; }
    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);

    // The controller's paused and resumed events.
    void RegisterWithController(GameControllerBase* controller);
    void UnregisterFromController(GameControllerBase* controller);
    void PauseLoops();
    void ResumeLoops();

    // The game flow's names for the operations above.
    void SubscribeToPause(GameControllerBase* controller);
    void UnsubscribeFromPause(GameControllerBase* controller);
    void OnRunPaused() { PauseLoops(); }
    void OnRunResumed() { ResumeLoops(); }
    void StopRunSounds();
    void FadeLoopingSound(OrvexEngine::GameObject* owner, bool fadeIn, float volume, float pitch, float time);
    void OnRunStart();
    void PauseRunSounds();
    void ResumeRunSounds();
    void PlayCountdownTick();
    void ResetRunState();
    void StartMenuMusic();

    System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::AudioClip>>* clips;
    Source musicSource;
    Source effectSource;
    Source voiceSource;
    Source effect4LoopSource;
    Source effect8LoopSource;
    Source comboSource;
    Source effect3LoopSource;
    Source extraEffectSourceA;
    Source effect7LoopSource;
    Source state2LoopSource;
    Source ambientSourceA;
    Source ambientSourceB;
    Source switchSourceA;
    Source switchSourceB;
    Source switchSourceC;
    Source switchSourceD;
    Source state6LoopSource;
    Source extraEffectSourceB;
    Source state7LoopSource;
    Source fadeSource;
    SoundChannel* fadeChannel;
    Channels* loopChannels;
    zelkor::EngineRef<OrvexEngine::AudioClip> setupMusic;
    zelkor::EngineRef<OrvexEngine::AudioClip> runMusic;
    System::String* setupMusicPath;
    System::String* runMusicPath;
    zelkor::EngineRef<UIFillBar> effectsVolumeBar;
    zelkor::EngineRef<UIFillBar> musicVolumeBar;
    float longSoundTimer;
    System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::AudioClip>>* playedThisFrame;
    Fades* fadeIns;
    Fades* fadeOuts;
    float musicVolume;
    float effectsVolume;
    bool state2LoopForced;
    bool state6LoopForced;
    bool state7LoopForced;
    float state6LoopLevel;
    float state6LoopPitch;
    float state2LoopLevel;
    float state2LoopPitch;
    float state7LoopLevel;
    float state7LoopPitch;
    Channels* ambientChannels;
    float comboTimer;
    int32_t comboCount;

    static zelkor::EngineRef<GameSoundManager> instance;

private:
    // Steps 2 to 5 of a one-shot, without the journal line.
    void Play(int32_t soundId, float volume, float pitch, OrvexEngine::AudioSource* source);
    void PlayTick(int32_t soundId, float volume, float pitch);
    bool MarkPlayed(OrvexEngine::AudioClip* clip);
    void SetSwitchLoop(OrvexEngine::AudioSource* source, bool on);
    void ApplyEffectsVolume(float volume);
    void ApplyMusicVolume(float volume);
    void FadeIn(SoundChannel* channel, float level, float duration);
    void FadeOut(SoundChannel* channel, float duration);
    void Withdraw(VolumeFade* fade);
    SoundChannel* MakeLoopChannel();
};

} // namespace Quenmoor
