#pragma once
// The owner of the audio kit's system: start-up from the audio settings with
// every fallback, the fixed group graph, the master DSP that counts output
// samples, pause bookkeeping in DSP ticks, and shutdown and reset. It keeps
// the lists of listeners and of playing and waiting sources and runs the
// audio part of every frame.
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Audio/sound/SoundTypes.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class WWW;

class AudioListener;
class AudioMixer;
class AudioReverbZone;
class AudioSourceListNode;
class SoundManager;
struct Vector3f;
struct ZelkorMethod;

// Output samples counted by the master DSP (mixer thread), read anywhere.
extern std::atomic<uint64_t> dspTickCounter;
int GetAudioOutputSampleRate();
// Set by every audio update: 1 while the player is paused, else 3.
int GetAudioPlayerStateWord();
// DSP ticks between a pause's start and now. A reset of the audio system
// restarts its clock at 0, so a clock behind the start counts from there.
inline uint64_t PausedSpan(uint64_t pauseStart, uint64_t now)
{
    return now >= pauseStart ? now - pauseStart : now;
}

constexpr int kClassIDAudioManager = 11;

// Global manager of slot 3, stored with its settings.
class AudioManager : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(AudioManager, GlobalGameManager, kClassIDAudioManager)
public:
    AudioManager(MemoryLabel label, ObjectCreationMode mode);
    ~AudioManager() override;

    void Reset() override;
    void CheckConsistency() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Settings (clamped by CheckConsistency).
    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_DopplerFactor = 1.0f;
    int m_DefaultSpeakerMode = 2;
    int m_SampleRate = 0;
    int m_DSPBufferSize = 0;
    int m_VirtualVoiceCount = 512;
    int m_RealVoiceCount = 32;
    std::string m_SpatializerPlugin;
    bool m_DisableAudio = false;

    // Start-up, shutdown and reset of the kit system.
    bool InitSystem();
    void CloseSystem();
    void ReloadSystem();
    // After a load or a settings change.
    void AwakeFromLoad();
    // The audio part of every frame (mixers, waiting sources, listeners,
    // sources, the kit, a requested reset, the configuration notification)
    // and of every fixed step (listeners and sources); nothing without a
    // system.
    void Update();
    void FixedUpdate();

    // The lists, main thread only: elsewhere a call logs and changes
    // nothing. The first listener is the current one.
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    AudioListener* GetCurrentListener();
    // Appends the source to the playing list; appending again moves it last.
    void AddPlayingSource(AudioSourceListNode& source);
    // Queues the source to start at `time` (seconds) at the next update,
    // replacing any start it was waiting for.
    void ScheduleSource(AudioSourceListNode& source, double time);
    // Out of both source lists, or out of the waiting list only.
    void RemoveSource(AudioSourceListNode& source);
    void RemoveScheduled(AudioSourceListNode& source);
    // Routes every playing source's groups again, and every mixer's output.
    void RerouteAll();
    // The mixers updated every frame; their runtimes go when the kit
    // system closes (and come back on their next use).
    void AddMixer(AudioMixer& mixer);
    void RemoveMixer(AudioMixer& mixer);
    // The system pause, or the listener pause unless the source ignores it.
    bool IsPausedFor(const AudioSourceListNode& source) const;
    // The kit's 3D listener 0.
    void SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward,
                               const Vector3f& up);
    // The spatializer plug-in effect named by m_SpatializerPlugin, or null.
    AudioEffectHandle* GetSpatializerDefinition() const;
    // The effect definitions the engine and the plug-in libraries report;
    // refreshed at every start-up of the kit system.
    AudioEffectDefinitionList& GetEffectDefinitions() { return m_EffectDefinitions; }
    void RefreshEffectDefinitions() { m_EffectDefinitions.Refresh(m_DisableAudio); }

    // The kit's system callback: a changed device list selects the default
    // driver and raises the flags the next update acts on; other types are
    // ignored. Safe on any thread.
    static constexpr int kSystemCallbackDeviceListChanged = 0;
    AudioKit::Result OnSystemCallback(int type);
    bool GetConfigurationChanged() const { return m_ConfigurationChanged; }
    bool GetDeviceWasChanged() const { return m_DeviceWasChanged; }
    bool GetResetRequested() const { return m_ResetRequested; }
    // Fires the script side's configuration notification when something
    // changed; a third nested call is cut off with an error.
    void NotifyConfigurationChanged();
    // How the script method is invoked with its one boolean argument; the
    // script bridge installs it (nothing is called until then).
    using ConfigurationChangedInvoker = void (*)(ZelkorMethod* method, bool deviceWasChanged);
    static void SetConfigurationChangedInvoker(ConfigurationChangedInvoker invoker);

    void SetSystemPaused(bool paused);
    void SetListenerPaused(bool paused);
    bool GetSystemPaused() const { return m_SystemPaused; }
    // The listener volume the wake-up last gave the two "UseVol" groups.
    float GetAppliedVolume() const { return m_AppliedVolume; }
    bool GetListenerPaused() const { return m_ListenerPaused; }
    uint64_t GetDSPClock() const;
    uint64_t GetPausedTicks() const { return m_PausedTicks; }
    // The DSP clock a source asked to start at `time` (seconds; positive:
    // on the unpaused clock, negative: that long from now) starts at.
    uint64_t ScheduledStartClock(double time) const;

    AudioKit::System* GetFMODSystem() const { return m_FMODSystem; }
    AudioKit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    AudioKit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    AudioKit::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    AudioKit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    AudioKit::DSP* GetMasterDSP() const { return m_MasterDSP; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    const std::string& GetLastErrorString() const { return m_LastErrorString; }
    int GetLastError() const { return m_LastError; }

    // The output the kit is asked for (tests choose the manual one); new
    // managers start with the default.
    void SetOutputType(AudioKit::OutputType output) { m_OutputType = output; }
    static void SetDefaultOutputType(AudioKit::OutputType output);
    // Every kit start-up from now on: the WAV output's file (empty: the
    // kit's own name) and the clock that paces the no-sound and WAV outputs
    // (null: real time). A headless shell sets both before the engine starts.
    static void SetDefaultWavOutputPath(const std::string& path);
    static void SetDefaultOutputClock(AudioKit::OutputClock clock);
    AudioKit::OutputType GetSelectedOutputType() const { return m_SelectedOutput; }
    // Driver answers of the manual output (tests steer them).
    void SetManualDrivers(int count, const AudioKit::DriverCaps& caps)
    {
        m_ManualDriverCount = count;
        m_ManualDriverCaps = caps;
    }

private:
    bool CheckResult(AudioKit::Result result, const char* step);
    bool SetupOutput();
    void PauseUpdate();
    void ApplyPauseStateOfSources();
    void StartScheduledSources();

    SoundList<AudioListener> m_Listeners;
    SoundList<AudioSourceListNode> m_PlayingSources;
    SoundList<AudioSourceListNode> m_ScheduledSources;
    // No engine class makes mixers; reverb zones have no class yet.
    SoundList<AudioMixer> m_AudioMixers;
    SoundList<AudioReverbZone> m_ReverbZones;
    std::atomic<bool> m_ConfigurationChanged{false};
    std::atomic<bool> m_DeviceWasChanged{false};
    std::atomic<bool> m_ResetRequested{false};
    int m_ConfigurationRecursion = 0;
    float m_AppliedVolume = 1.0f;

    AudioKit::System* m_FMODSystem = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_FMODMaster = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_FX_UseVolume = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_NoFX_UseVolume = nullptr;
    AudioKit::DSP* m_MasterDSP = nullptr;
    AudioKit::DriverCaps m_DriverCaps;
    int m_DriverSpeakerMode = 2;
    int m_ActiveSpeakerMode = 2;
    int m_ActiveSampleRate = 0;
    int m_ActiveDSPBufferSize = 0;
    int m_ActiveVirtualVoiceCount = 512;
    int m_ActiveRealVoiceCount = 32;
    std::string m_LastErrorString;
    int m_LastError = 0;
    bool m_ListenerPaused = false;
    bool m_SystemPaused = false;
    uint64_t m_PausedTicks = 0;
    uint64_t m_PauseStartClock = 0;
    bool m_PauseRecorded = false;
    std::unique_ptr<SoundManager> m_SoundManager;
    AudioEffectDefinitionList m_EffectDefinitions;
    AudioKit::OutputType m_OutputType;
    AudioKit::OutputType m_SelectedOutput = AudioKit::OUTPUT_AUTODETECT;
    int m_ManualDriverCount = 1;
    AudioKit::DriverCaps m_ManualDriverCaps;

public:
    // Kit sounds of clips fed from a download or a queue. Null on failure
    // (and without a system), the kit's error then being the last error.
    AudioKit::Sound* CreateSoundFromDownload(WWW* download, int suggestedType, int format,
                                             int frequency, int channels, bool stream, bool compressed);
    AudioKit::Sound* CreateQueuedSound(class AudioClip* clip);
};

// The manager in slot 3; null when there is none.
AudioManager* GetAudioManagerPtr();
// Adds the audio classes to the class registry.
void RegisterAudioClasses();
