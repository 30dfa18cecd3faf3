#pragma once
// The component that plays clips at its game object's position: its stored
// settings and their rules, the two kit groups it routes its channels
// through, playback of the main sound and of one-shots, and the per-frame
// push of its 3D state into every channel it plays.
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Audio/AudioSourceListNode.h"
#include "Runtime/Audio/AudioSourceSpatial.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/ObjectModel/Maths/AnimationCurve.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <cstdint>

class AudioClip;

constexpr int kClassIDAudioSource = 82;

// The stored type of a source's mixer output; no mixer class is built, so
// the reference is kept and never followed.
struct AudioMixerGroupReference
{
    static constexpr int kClassID = 273;
    static constexpr const char* kPPtrTypeName = "PPtr<AudioMixerGroup>";
};

class AudioSource : public AudioBehaviour, public ISoundChannelOwner, public AudioSourceListNode
{
    ORVEX_OBJECT_CLASS(AudioSource, AudioBehaviour, kClassIDAudioSource)
public:
    AudioSource(MemoryLabel label, ObjectCreationMode mode);
    ~AudioSource() override;

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void MainThreadCleanup() override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Stop and release the groups: the kit system is about to close.
    void CleanupForSystemClose();
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Setters: store, then apply to every live channel.
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetPriority(int priority);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void SetDopplerLevel(float level);
    void SetLoop(bool loop);
    void SetMute(bool mute);
    void SetSpatialize(bool spatialize);
    void SetBypassEffects(bool bypass);
    void SetBypassListenerEffects(bool bypass);
    void SetBypassReverbZones(bool bypass);
    void SetAudioClip(AudioClip* clip);
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    void SetIgnoreListenerVolume(bool ignore);
    void SetIgnoreListenerPause(bool ignore);

    float GetVolume() const { return m_Volume; }
    float GetPitch() const { return m_Pitch; }
    int GetPriority() const { return m_Priority; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    float GetDopplerLevel() const { return m_DopplerLevel; }
    bool GetLoop() const { return m_Loop; }
    bool GetMute() const { return m_Mute; }
    AudioClip* GetAudioClip() const;
    bool GetIgnoreListenerPause() const override { return m_IgnoreListenerPause; }
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }

    // Playback. time: 0 at the next audio update, negative that many
    // seconds after it, positive at that audio-clock time.
    void Play(double time = 0.0);
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    void Stop(bool stopOneShots);
    // The script filters of the game object at the head of the wet group's
    // chain (those a listener holds stay there), and out of it again.
    void AttachFilters();
    void DetachFilters();
    // Disabled: every script filter of the game object not held by a
    // listener lets its DSP go (a new one is made at the next play).
    void ReleaseScriptFilters();
    AudioKit::DSP* GetPlayingDSP() const { return m_PlayingDSP; }
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const { return m_Paused; }
    void OnChannelEnded(SoundChannelInstance* channel) override;
    // Main channel position, in seconds and in PCM samples.
    float GetSecPosition() const;
    void SetSecPosition(float seconds);
    uint32_t GetSamplePosition() const;
    void SetSamplePosition(uint32_t position);

    // The manager's system and listener pause reach the channels.
    void ApplyPauseState() override;
    void Update3D() override { UpdateChannels3D(); }
    void ApplyGroupRouting() override { Route(); }
    // Pushes position, attenuation, curves and reverb send into every live
    // channel, or into one.
    void UpdateChannels3D();
    void UpdateChannel3D(SoundChannelInstance& channel);
    // Group routing under the manager's groups.
    void Route();
    // The attenuation at the current listener's distance.
    float GetAttenuationAtListener();

    SoundChannelInstance* GetMainChannelInstance() override { return m_MainChannel.Get(); }
    int GetOneShotCount() const;
    AudioKit::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    AudioKit::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    // An end delay was set on the main channel in DSP-clock ticks; a pause
    // of the manager moves it as it moves the start.
    bool GetScheduledEndSet() const { return m_ScheduledEndSet; }
    void SetScheduledEndSet(bool set) { m_ScheduledEndSet = set; }

    // Stored settings (names as stored).
    PPtr<AudioMixerGroupReference> m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    int m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan2D = 0.0f;
    int m_RolloffMode = kRolloffLogarithmic;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;

private:
    // Without a clip: the first script filter of the game object plays as
    // the main sound. False (and a warning) when none can.
    bool PlayFilterAsSound();

    struct OneShot
    {
        SoundChannel channel;
        SoundListNode<OneShot> node{this};
    };

    void ApplyAllProperties();
    void ApplyVolume(SoundChannelInstance& channel);
    void EnsureGroups();
    void ReleaseGroups();
    void ReleaseSpatializer();
    void ClearChannelOwners();
    // Calls f on the main instance (when live) and on every live one-shot.
    template <class F> void ForEachChannel(F&& f);
    bool IsActiveAndEnabled() const;
    void Update3D(bool fixedStep);
    struct Motion
    {
        Vector3f position;
        Vector3f velocity;
        float distance;
    };
    Motion CurrentMotion() const;
    void PushSpatial(SoundChannelInstance& channel, const Motion& motion);
    void UpdateSpatializerMatrices();
    Vector3f CurrentPosition() const;
    float ListenerDistance(const Vector3f& position) const;
    float AttenuationAt(float distance);
    bool DrivenByPhysics();
    void RebuildOldRolloffCurve(float minVolume, float maxVolume, float rolloffFactor);

    SoundList<OneShot> m_OneShots;
    SoundChannel m_MainChannel;
    AudioKit::ChannelGroup* m_DryGroup = nullptr;
    AudioKit::ChannelGroup* m_WetGroup = nullptr;
    AudioKit::DSP* m_PlayingDSP = nullptr;
    AudioKit::DSP* m_SpatializerDSP = nullptr;
    AudioSpatializerData* m_SpatializerData = nullptr;
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    uint64_t m_PauseStartClock = 0;
    bool m_PauseRecorded = false;
    int m_RigidbodyMode = 0;
    uint32_t m_StartPositionPCM = 0;
    bool m_Paused = true;
    bool m_IgnoreListenerPause = false;
    bool m_IgnoreListenerVolume = false;
    bool m_ScheduledEndSet = false;
    bool m_UpgradedFromOldData = false;
};

// Around a close of the kit system: every source stops and lets go of its
// groups (they belong to the closed system), and after the system is made
// again every source wakes with mode 0, which reapplies its properties.
void CleanupAudioSourcesForSystemClose();
void WakeAudioSourcesAfterSystemReset();

// The kit's rolloff callback: the owning source's attenuation at its
// listener distance, 1 for a channel no source owns.
float AudioSourceRolloffCallback(AudioKit::Channel* channel, float distance);
