/*
 * Runs one audio kit system from start-up to shutdown: it configures the kit from the stored
 * settings, updates it every frame, and closes and rebuilds it when a setting or the output device
 * calls for that. AwakeFromLoad decides between a first start, a reload and a plain volume update,
 * and InitSystem and CloseSystem do the building and the teardown around one kit object that is
 * reused. Sources wait in one list and move to the playing list during Update, which also carries
 * out resets requested through atomic flags. Pauses are recorded in DSP ticks, so that absolute
 * start times can be shifted by the time spent paused. A non-null master channel group is the sign
 * of a running system, and the frame and fixed updates do nothing without it.
 */
#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioObjectWalk.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioSourceListNode.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// InitSystem seeds this with the kit's own DSP clock, so after a restart counting goes on from the
// clock of the new run.
std::atomic<uint64_t> dspTickCounter{0};

namespace
{

// Stays 0 until InitSystem has run; after that InitSystem and every Update publish the kit's
// current rate here. Atomic because threads other than the main one may read it.
std::atomic<int> g_OutputSampleRate{0};
std::atomic<int> g_DSPBufferSizeSetting{0};
std::atomic<int> g_PlayerStateWord{3};
AudioManager::ConfigurationChangedInvoker g_ConfigurationChangedInvoker = nullptr;

// Walks a list taking the next node first, so the visited entry may leave it.
template <class T, class Visit> void ForEachSafe(SoundList<T>& list, Visit visit)
{
    // The next pointer is read before the visit, so a visit may unlink its own entry or move it to
    // another list. It must not unlink the entry after its own, because that one is already held
    // as the next stop.
    for (SoundListNode<T>* node = list.first(); node != list.end();)
    {
        SoundListNode<T>* next = node->next;
        visit(*node->data);
        node = next;
    }
}

template <class T> void UnlinkAll(SoundList<T>& list)
{
    // Ends because each Unlink takes the first node out. The nodes are members of the listed
    // objects, so nothing is freed here.
    while (!list.empty())
        list.first()->Unlink();
}

} // namespace

int GetAudioOutputSampleRate()
{
    // Relaxed order is enough: the rate is a lone value and no other data is published along with
    // it.
    return g_OutputSampleRate.load(std::memory_order_relaxed);
}

int GetAudioPlayerStateWord()
{
    return g_PlayerStateWord.load(std::memory_order_relaxed);
}

AudioManager* GetAudioManagerPtr()
{
    // Slot lookup alone gives only the base type, so the class ID is compared before the
    // static_cast. A manager of another class in the slot gives null instead of a wrongly typed
    // pointer.
    GameManager* manager = GetGameManagerIfExists(kAudioManager);
    return manager && manager->GetClassIDVirtual() == kClassIDAudioManager ? static_cast<AudioManager*>(manager)
                                                                           : nullptr;
}

void RegisterAudioClasses()
{
    // AudioListener is the one class here that also passes an InitializeClass callback; the others
    // register with their bases alone.
    RegisterClassInitCallbacks(AudioManager::kClassID, &AudioManager::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
    RegisterClassInitCallbacks(AudioClip::kClassID, &AudioClip::RegisterClassWithBases, nullptr, nullptr, nullptr);
    RegisterClassInitCallbacks(AudioListener::kClassID, &AudioListener::RegisterClassWithBases,
                               &AudioListener::InitializeClass, nullptr, nullptr);
    RegisterClassInitCallbacks(AudioSource::kClassID, &AudioSource::RegisterClassWithBases, nullptr, nullptr, nullptr);
}

namespace
{
// Copied into m_OutputType when a manager is constructed, so a later change reaches new managers
// only. The WAV path and the clock below are instead read at every kit start-up, so an existing
// manager picks them up on its next reload.
AudioKit::OutputType g_DefaultOutputType = AudioKit::OUTPUT_AUTODETECT;
std::string g_DefaultWavOutputPath;
AudioKit::OutputClock g_DefaultOutputClock = nullptr;
} // namespace

void AudioManager::SetDefaultOutputType(AudioKit::OutputType output)
{
    g_DefaultOutputType = output;
}

void AudioManager::SetDefaultWavOutputPath(const std::string& path)
{
    g_DefaultWavOutputPath = path;
}

void AudioManager::SetDefaultOutputClock(AudioKit::OutputClock clock)
{
    g_DefaultOutputClock = clock;
}

AudioManager::AudioManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_OutputType(g_DefaultOutputType)
{
}

// The nodes belong to listeners, sources and mixers that may outlive the manager, so they are
// detached before the list heads are destroyed. The kit goes last, through the same cleanup that
// may already have run.
AudioManager::~AudioManager()
{
    UnlinkAll(m_Listeners);
    UnlinkAll(m_PlayingSources);
    UnlinkAll(m_ScheduledSources);
    UnlinkAll(m_AudioMixers);
    UnlinkAll(m_ReverbZones);
    MainThreadCleanup();
}

void AudioManager::MainThreadCleanup()
{
    // CloseSystem leaves the kit object alive for a reload; only here is it released. Nulling the
    // pointer makes a second call, such as the one from the destructor, do nothing.
    CloseSystem();
    if (m_FMODSystem)
        m_FMODSystem->release();
    m_FMODSystem = nullptr;
}

// Puts back the same values as the member initializers in the class, so the two sets must be
// changed together. A running kit is not touched: the values reach it at the next AwakeFromLoad.
void AudioManager::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = 2;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
}

void AudioManager::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    AwakeFromLoad();
}

// The order and the name strings describe the stored settings, so changing either affects data
// that was already saved. Some names are spelled out and others are member names; they have to
// stay exactly as they are.
template <class TransferFunction> void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", 0x800);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    // The string has a variable length and the bool is a single byte, so the position is aligned
    // again after each of them.
    transfer.Align();
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(AudioManager)

void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    // Non-finite values take their defaults; clamping alone would keep NaN.
    auto clampFloat = [](float& v, float lo, float hi, float fallback)
    { v = std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; };
    // With these bounds a volume of 1.7 becomes 1.0 and one of -0.2 becomes 0.0, while NaN or
    // infinity becomes the fallback 1.0.
    clampFloat(m_Volume, 0.0f, 1.0f, 1.0f);
    clampFloat(m_RolloffScale, 0.0f, 1.0f, 1.0f);
    clampFloat(m_DopplerFactor, 0.0f, 1.0f, 1.0f);
    m_DefaultSpeakerMode = std::clamp(m_DefaultSpeakerMode, 1, 7);
    // Zero is kept for the rate and the buffer size because SetupOutput reads it as "use the kit's
    // own value". A stored rate of 192000 becomes 96000, and -1 becomes 0.
    m_SampleRate = std::clamp(m_SampleRate, 0, 96000);
    m_DSPBufferSize = std::clamp(m_DSPBufferSize, 0, 8192);
    // At least one virtual and one real voice stay, since the two counts go straight into the
    // kit's init and software channel calls.
    m_VirtualVoiceCount = std::clamp(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = std::clamp(m_RealVoiceCount, 1, 255);
}

// Turns a kit result into a bool so that start-up steps can be chained. A failure is logged and
// kept as the last error; a success does not clear an earlier one. The step text is joined
// directly to the kit's error text, which is why the callers' strings end in a space.
bool AudioManager::CheckResult(AudioKit::Result result, const char* step)
{
    if (result == AudioKit::OK)
        return true;
    m_LastErrorString = AudioKit::ErrorString(result);
    m_LastError = result;
    const std::string message = std::string(step) + m_LastErrorString;
    LogMessage(message.c_str(), 0, "", 0, kLogModeError);
    return false;
}

// Sets everything the kit has to know before init, then calls init. The order matters: output and
// driver come first because the speaker mode depends on the driver's capabilities, and the voice
// counts come last. The first step without a fallback that fails ends it with false.
bool AudioManager::SetupOutput()
{
    AudioKit::System* kit = m_FMODSystem;
    kit->setOutput(m_OutputType);
    kit->setOutputClock(g_DefaultOutputClock);
    if (!g_DefaultWavOutputPath.empty())
        kit->setWavOutputPath(g_DefaultWavOutputPath);
    // The manual output has no real device to ask, so its driver count and capabilities are
    // supplied before they are queried below.
    if (m_OutputType == AudioKit::OUTPUT_MANUAL)
        kit->setManualDriverCaps(m_ManualDriverCount, m_ManualDriverCaps);
    int drivers = 0;
    if (!CheckResult(kit->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    // Without a driver the silent output is chosen and m_DriverSpeakerMode keeps its earlier
    // value, which is 2 on a first start.
    if (drivers == 0 || m_DisableAudio)
    {
        if (!CheckResult(kit->setOutput(AudioKit::OUTPUT_NOSOUND), "FMOD failed to initialize nosound device ... "))
            return false;
    }
    else
    {
        if (!CheckResult(kit->getDriverCaps(0, &m_DriverCaps), "FMOD failed to get driver capabilities ... "))
            return false;
        m_DriverSpeakerMode = m_DriverCaps.speakerMode;
    }
    // These record the settings as requested, not what the kit settles on: a sample rate of 0
    // stays 0 here even though the kit runs at a real rate. AwakeFromLoad compares the settings
    // with them, so storing the kit's answers instead would make it see a change where there is
    // none.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    // A driver with fewer speakers wins, silently; mode 7 is passed on.
    if (m_DriverSpeakerMode < m_DefaultSpeakerMode && m_DefaultSpeakerMode != 7)
        m_ActiveSpeakerMode = m_DriverSpeakerMode;
    // With a driver mode of 2, a setting of 6 arrives here as 2, a setting of 1 stays 1, and 7
    // stays 7. A refusal by the kit is only a warning, because stereo is tried next.
    if (kit->setSpeakerMode(m_ActiveSpeakerMode) != AudioKit::OK)
    {
        LogMessage("FMOD could not set speaker mode to the one specified in the project settings. Falling back to "
                   "stereo.",
                   0, "", 0, kLogModeWarning);
        if (!CheckResult(kit->setSpeakerMode(AudioKit::SPEAKERMODE_STEREO), "FMOD failed to set speaker mode ... "))
            return false;
    }
    // Zero leaves the kit's own buffer length in place. Otherwise the current values are read
    // first so that the buffer count can be handed back unchanged and only the length differs.
    if (m_DSPBufferSize != 0)
    {
        unsigned int length = 0;
        int count = 0;
        if (!CheckResult(kit->getDSPBufferSize(&length, &count), "FMOD failed to get DSP Buffer size ... "))
            return false;
        if (!CheckResult(kit->setDSPBufferSize(static_cast<unsigned int>(m_DSPBufferSize), count),
                         "FMOD failed to set DSP Buffer size ... "))
            return false;
    }
    int rate = 0;
    AudioKit::SpeakerMode mode = AudioKit::SPEAKERMODE_STEREO;
    if (!CheckResult(kit->getSoftwareFormat(&rate, &mode, nullptr), "FMOD failed to get driver capabilities ... "))
        return false;
    // A setting of 0 means the rate the kit just reported. If the kit rejects the requested rate
    // as an invalid parameter, its own rate is tried once more; other errors go straight to the
    // check below.
    AudioKit::Result r = kit->setSoftwareFormat(m_ActiveSampleRate != 0 ? m_ActiveSampleRate : rate, mode);
    if (r == AudioKit::ERR_INVALID_PARAM)
        r = kit->setSoftwareFormat(rate, mode);
    if (!CheckResult(r, "FMOD failed to get driver capabilities ... "))
        return false;
    // Real voices are those the kit mixes, virtual voices those that may exist at once. With the
    // defaults, 512 channels can be playing while 32 are heard.
    if (!CheckResult(kit->setSoftwareChannels(m_RealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;
    if (kit->init(m_VirtualVoiceCount, 0, nullptr) != AudioKit::OK)
    {
        LogMessage("FMOD failed to initialize the output device, attempting to initialize the null output.", 0, "", 0,
                   kLogModeError);
        // A device that will not open must not stop the start-up, so init is repeated on the
        // silent output. Only a second failure is returned to the caller.
        kit->setOutput(AudioKit::OUTPUT_NOSOUND);
        if (!CheckResult(kit->init(m_VirtualVoiceCount, 0, nullptr), "FMOD failed to initialize ... "))
            return false;
    }
    // Read back from the kit because the fallbacks above may have left an output other than the
    // one requested.
    kit->getOutput(&m_SelectedOutput);
    return true;
}

// Builds a running system: kit object, output, master group, master DSP, fixed groups, sound
// manager. On failure it returns false and leaves what was already made in the members, where
// CloseSystem checks each group and the master DSP for null before releasing it.
bool AudioManager::InitSystem()
{
    if (m_DisableAudio)
        return false;
    // After CloseSystem the kit object still exists, so a reload skips creation and configures the
    // same one again.
    if (!m_FMODSystem && !CheckResult(AudioKit::System_Create(&m_FMODSystem), "FMOD failed to initialize ... "))
        return false;
    if (!SetupOutput())
        return false;
    AudioKit::System* kit = m_FMODSystem;
    // Measured in PCM samples, so at 48000 Hz the 64000 samples hold about 1.3 seconds of a
    // stream.
    if (!CheckResult(kit->setStreamBufferSize(64000, AudioKit::TIMEUNIT_PCM), "FMOD failed to initialize ... "))
        return false;
    if (!CheckResult(kit->getMasterChannelGroup(&m_ChannelGroup_FMODMaster),
                     "FMOD failed to setup channel groups ... "))
        return false;
    int rate = 0;
    kit->getSoftwareFormat(&rate, nullptr, nullptr);
    // Published now so that start clocks can be computed before the first Update.
    g_OutputSampleRate = rate;
    g_DSPBufferSizeSetting = m_DSPBufferSize;
    unsigned int hi = 0, lo = 0;
    kit->getDSPClock(&hi, &lo);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // With hi 1 and lo 5 the result is 4294967301.
    dspTickCounter = static_cast<uint64_t>(hi) << 32 | lo;

    // Has to come before the lookup of the master effect, which searches the refreshed list.
    RefreshEffectDefinitions();
    // Without such a definition m_MasterDSP stays null and start-up goes on.
    if (AudioEffectHandle* master = m_EffectDefinitions.Find("MasterDSP"))
    {
        AudioKit::Result created = AudioKit::OK;
        m_MasterDSP = master->CreateEffectDSP(kit, nullptr, 0, nullptr, &created);
        SOUND_KIT_CHECK(created, "m_FMODSystem->createDSP(&desc, &m_MasterDSP)", nullptr);
        if (m_MasterDSP)
            SOUND_KIT_CHECK(m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP),
                            "m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL)", nullptr);
    }
    const char* step = "FMOD failed to setup channel groups ... ";
    // Builds two branches under the master group, FX and NoFX, each with an IgnoreVol group that
    // holds a UseVol group. AwakeFromLoad sets the listener volume on the UseVol groups only, so
    // sound routed to an IgnoreVol group directly is not scaled by it. The chain stops at the
    // first failure, so no group is attached before all four exist.
    if (!CheckResult(kit->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume), step) ||
        !CheckResult(kit->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVolume), step) ||
        !CheckResult(kit->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume), step) ||
        !CheckResult(kit->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume), step) ||
        !CheckResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume), step) ||
        !CheckResult(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume), step) ||
        !CheckResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume), step) ||
        !CheckResult(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume), step))
        return false;
    // The kit's reverb passes its input through and sits on no DSP path of
    // its own, so there is nothing to reroute.
    kit->update();
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    // Created last, once the kit and its groups are complete; CloseSystem destroys it before it
    // closes the kit.
    m_SoundManager = std::make_unique<SoundManager>(kit);
    return true;
}

// Takes the running system down from its users to the kit: script filters, mixers, sources, fixed
// groups, master DSP, clip sounds, sound manager, and then the kit. The kit object itself survives
// for ReloadSystem, and without one the call does nothing.
void AudioManager::CloseSystem()
{
    if (!m_FMODSystem)
        return;
    // Script filters keep their bypass state across the reset; their DSPs
    // (and a source playing one) go first.
    AudioCustomFilter::SaveAndReleaseAll();
    ForEachSafe(m_AudioMixers, [](AudioMixer& mixer) { mixer.ReleaseRuntime(); });
    // Sources hold groups below the fixed ones and channels on clip sounds:
    // both go before the kit frees what they point at.
    CleanupAudioSourcesForSystemClose();
    // Null entries are skipped because a start-up that failed halfway leaves some of the groups
    // unmade.
    AudioKit::ChannelGroup* groups[] = {m_ChannelGroup_FX_IgnoreVolume, m_ChannelGroup_NoFX_IgnoreVolume,
                                        m_ChannelGroup_FX_UseVolume, m_ChannelGroup_NoFX_UseVolume};
    for (AudioKit::ChannelGroup* g : groups)
        if (g)
            g->release();
    m_ChannelGroup_FX_IgnoreVolume = m_ChannelGroup_NoFX_IgnoreVolume = nullptr;
    m_ChannelGroup_FX_UseVolume = m_ChannelGroup_NoFX_UseVolume = nullptr;
    if (m_MasterDSP)
        m_MasterDSP->release();
    m_MasterDSP = nullptr;
    // The master group belongs to the kit, so the pointer is dropped without a release. While it
    // is null, Update, GetDSPClock and the pause methods treat the system as not running.
    m_ChannelGroup_FMODMaster = nullptr;
    // Clip sounds go only after the sources have been cleaned up, since channels play on these
    // sounds.
    ForEachAudioObjectOfClass<SampleClip>(kClassIDSampleClip, [](SampleClip& clip) { clip.ReleaseSound(); });
    m_SoundManager.reset();
    m_FMODSystem->close();
}

// Closes and starts the kit, then restores its users in order of dependence: script filters, clip
// sounds, the sources that play those sounds, and the listeners' filters. Finally it reports the
// change to the script side.
void AudioManager::ReloadSystem()
{
    if (!m_FMODSystem)
        return;
    CloseSystem();
    InitSystem();
    AudioCustomFilter::RecreateAll();
    ForEachAudioObjectOfClass<SampleClip>(kClassIDSampleClip, [](SampleClip& clip) { clip.CreateSound(); });
    WakeAudioSourcesAfterSystemReset();
    ForEachSafe(m_Listeners, [](AudioListener& listener) { listener.ApplyFilters(); });
    // Raised here because a reload caused by a settings change has no device event behind it. The
    // script is then told deviceWasChanged false, unless the device callback raised that flag as
    // well.
    m_ConfigurationChanged = true;
    NotifyConfigurationChanged();
}

// Brings the kit in line with the settings. It may run any number of times: it starts the system
// if none is running, reloads it if a setting fixed at start-up differs, and otherwise only
// applies volume and 3D factors.
void AudioManager::AwakeFromLoad()
{
    if (m_DisableAudio)
        return;
    if (!m_FMODSystem || !m_ChannelGroup_FMODMaster)
    {
        InitSystem();
        m_ListenerPaused = false;
        // The master group shows whether start-up got far enough to go on.
        if (!m_ChannelGroup_FMODMaster)
            return;
    }
    // Repeats the speaker choice of SetupOutput so that the comparison is like with like. With a
    // setting of 6 on a driver of mode 2 both sides are 2; comparing the raw setting would reload
    // on every wake-up. Change the two places together.
    int speakerMode = m_DefaultSpeakerMode;
    if (m_DriverSpeakerMode < m_DefaultSpeakerMode && m_DefaultSpeakerMode != 7)
        speakerMode = m_DriverSpeakerMode;
    // These values can only be given to the kit before its init, so a difference needs a full
    // reload. Straight after InitSystem they match.
    if (m_SampleRate != m_ActiveSampleRate || m_DSPBufferSize != m_ActiveDSPBufferSize ||
        speakerMode != m_ActiveSpeakerMode || m_VirtualVoiceCount != m_ActiveVirtualVoiceCount ||
        m_RealVoiceCount != m_ActiveRealVoiceCount)
        ReloadSystem();
    m_AppliedVolume = m_Volume;
    // Checked one by one because the groups can be null even when the master group exists, after a
    // start-up that stopped in between.
    if (m_ChannelGroup_FX_UseVolume)
        m_ChannelGroup_FX_UseVolume->setVolume(m_Volume);
    if (m_ChannelGroup_NoFX_UseVolume)
        m_ChannelGroup_NoFX_UseVolume->setVolume(m_Volume);
    // The middle argument, the distance factor, is fixed at 1, so one world unit counts as one
    // metre.
    if (m_FMODSystem)
        m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

void AudioManager::Update()
{
    if (!m_FMODSystem || !m_ChannelGroup_FMODMaster)
        return;
    const float deltaTime = GetDeltaTime();
    // Mixers run first, then waiting sources start, so that a source started in this frame already
    // gets its Update in the playing walk below. Listeners come before sources, which lets sources
    // work with this frame's listener state.
    ForEachSafe(m_AudioMixers, [&](AudioMixer& mixer) { mixer.Update(deltaTime); });
    StartScheduledSources();
    ForEachSafe(m_Listeners, [](AudioListener& listener) { listener.Update(); });
    ForEachSafe(m_PlayingSources, [](AudioSourceListNode& source) { source.Update(); });
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr);
    g_OutputSampleRate = rate;
    // The player's pause is the flag the word follows.
    g_PlayerStateWord = m_SystemPaused ? 1 : 3;
    // The kit is updated after all of its users, so it takes in the changes they made in this
    // frame.
    m_FMODSystem->update();
    // exchange reads and clears the flag in one step, so a request raised from another thread at
    // that moment is either handled now or kept for the next frame. The reload waits until here
    // because no list is being walked any more.
    if (m_ResetRequested.exchange(false))
        ReloadSystem();
    // Reports device changes that needed no reload. After a reload the flag has already been
    // taken, so the script is not called twice for one change.
    NotifyConfigurationChanged();
}

void AudioManager::FixedUpdate()
{
    if (!m_FMODSystem || !m_ChannelGroup_FMODMaster)
        return;
    ForEachSafe(m_Listeners, [](AudioListener& listener) { listener.FixedUpdate(); });
    ForEachSafe(m_PlayingSources, [](AudioSourceListNode& source) { source.FixedUpdate(); });
}

namespace
{
// Seconds times the rate as ticks; a product past the clock's range (or an
// infinite time) saturates instead of converting out of range.
uint64_t TicksFor(double seconds, double rate)
{
    // 1.5 seconds at 48000 Hz give 72000 ticks. The limit is 2^64, and the test is written in the
    // negative so that NaN, for example infinity times a rate of 0, also lands in the saturating
    // branch.
    const double ticks = seconds * rate;
    if (!(ticks < 18446744073709551616.0))
        return UINT64_MAX;
    return static_cast<uint64_t>(ticks);
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    // The comparison is made by subtraction because a + b itself could wrap around to a small
    // clock value, which would lie in the past.
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// The start clock of a requested time: a positive time counts on the clock
// without the paused ticks, a negative one from now. Kept in unsigned 64
// bits, exact past 2^53 ticks.
uint64_t StartClockFor(double time, uint64_t now, uint64_t pausedTicks, double rate)
{
    // At 48000 Hz with 24000 paused ticks, a time of 2 gives 24000 + 96000 = 120000. A time of
    // -0.5 at clock 100000 gives 100000 + 24000 = 124000, and the paused ticks play no part.
    if (time > 0)
        return SaturatingAdd(pausedTicks, TicksFor(time, rate));
    if (time < 0)
        return SaturatingAdd(now, TicksFor(-time, rate));
    return 0;
}
} // namespace

// Moves every waiting source to the playing list and gives those with a start time their start
// clock. Clock and rate are read once, so sources scheduled with the same delay from now get the
// same start tick.
void AudioManager::StartScheduledSources()
{
    const uint64_t now = GetDSPClock();
    const double rate = static_cast<double>(GetAudioOutputSampleRate());
    ForEachSafe(m_ScheduledSources,
                [&](AudioSourceListNode& source)
                {
                    const double time = source.m_ScheduledTime;
                    // Time 0 means no set start: no delay is put on the channel.
                    if (time != 0)
                    {
                        const uint64_t start = StartClockFor(time, now, m_PausedTicks, rate);
                        // The kit takes the 64-bit clock as two 32-bit halves. The delay is set
                        // before ApplyPauseState below, so the start clock is in place when the
                        // pause state is applied.
                        if (SoundChannelInstance* channel = source.GetMainChannelInstance())
                            channel->setDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, static_cast<uint32_t>(start >> 32),
                                              static_cast<uint32_t>(start));
                        source.m_ScheduledStartSet = true;
                    }
                    // Taken out first: the source may look at its lists.
                    source.m_ScheduledNode.Unlink();
                    m_PlayingSources.push_back(source.m_PlayingNode);
                    // Position and pause state are brought up to date only once the source is in
                    // the playing list.
                    source.Update3D();
                    source.ApplyPauseState();
                });
    UnlinkAll(m_ScheduledSources);
}

void AudioManager::AddListener(AudioListener& listener)
{
    // The lists have no lock, so the thread check is what keeps them consistent. The other methods
    // that add or remove entries start with the same check.
    if (!CheckMainThread("AudioManager::AddListener"))
        return;
    m_Listeners.push_back(listener.m_Node);
}

void AudioManager::RemoveListener(AudioListener& listener)
{
    if (!CheckMainThread("AudioManager::RemoveListener"))
        return;
    listener.m_Node.Unlink();
}

AudioListener* AudioManager::GetCurrentListener()
{
    return m_Listeners.front();
}

void AudioManager::AddPlayingSource(AudioSourceListNode& source)
{
    if (!CheckMainThread("AudioManager::AddPlayingSource"))
        return;
    m_PlayingSources.push_back(source.m_PlayingNode);
}

void AudioManager::ScheduleSource(AudioSourceListNode& source, double time)
{
    if (!CheckMainThread("AudioManager::ScheduleSource"))
        return;
    // Waiting and playing use separate nodes, so a source that is already playing can also be
    // waiting; its place in the playing list does not change until the start is carried out.
    source.m_ScheduledNode.Unlink();
    source.m_ScheduledTime = time;
    m_ScheduledSources.push_back(source.m_ScheduledNode);
}

void AudioManager::RemoveSource(AudioSourceListNode& source)
{
    if (!CheckMainThread("AudioManager::RemoveSource"))
        return;
    // Both nodes are unlinked without asking which list holds the source, as it may be in either,
    // both or none.
    source.m_PlayingNode.Unlink();
    source.m_ScheduledNode.Unlink();
}

void AudioManager::RemoveScheduled(AudioSourceListNode& source)
{
    if (!CheckMainThread("AudioManager::RemoveScheduled"))
        return;
    source.m_ScheduledNode.Unlink();
}

// Covers playing sources and mixers; sources still waiting to start are not visited.
void AudioManager::RerouteAll()
{
    ForEachSafe(m_PlayingSources, [](AudioSourceListNode& source) { source.ApplyGroupRouting(); });
    ForEachSafe(m_AudioMixers, [](AudioMixer& mixer) { mixer.ConnectOutput(); });
}

void AudioManager::AddMixer(AudioMixer& mixer)
{
    if (!CheckMainThread("AudioManager::AddMixer"))
        return;
    m_AudioMixers.push_back(mixer.m_Node);
}

void AudioManager::RemoveMixer(AudioMixer& mixer)
{
    if (!CheckMainThread("AudioManager::RemoveMixer"))
        return;
    mixer.m_Node.Unlink();
}

bool AudioManager::IsPausedFor(const AudioSourceListNode& source) const
{
    // During a listener pause a source that ignores it keeps playing, but a system pause stops
    // that source too.
    return m_SystemPaused || (m_ListenerPaused && !source.GetIgnoreListenerPause());
}

void AudioManager::SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward,
                                         const Vector3f& up)
{
    if (!m_FMODSystem || !m_ChannelGroup_FMODMaster)
        return;
    const AudioKit::Vector pos{position.x, position.y, position.z};
    const AudioKit::Vector vel{velocity.x, velocity.y, velocity.z};
    const AudioKit::Vector fwd{forward.x, forward.y, forward.z};
    const AudioKit::Vector upward{up.x, up.y, up.z};
    SOUND_KIT_CHECK(m_FMODSystem->set3DListenerAttributes(0, &pos, &vel, &fwd, &upward),
                    "m_FMODSystem->set3DListenerAttributes(0, &pos, &vel, &forward, &up)", nullptr);
}

// An empty setting means that no spatializer is chosen, so the effect list is not searched.
AudioEffectHandle* AudioManager::GetSpatializerDefinition() const
{
    if (m_SpatializerPlugin.empty())
        return nullptr;
    return m_EffectDefinitions.FindSpatializer(m_SpatializerPlugin);
}

// Only reads from the kit and raises atomic flags. The reset itself is left to Update, because
// ReloadSystem walks main-thread lists and would close the kit from inside its own callback.
AudioKit::Result AudioManager::OnSystemCallback(int type)
{
    if (type != kSystemCallbackDeviceListChanged || !m_FMODSystem)
        return AudioKit::OK;
    int drivers = 0;
    AudioKit::Result result = m_FMODSystem->getNumDrivers(&drivers);
    // When no driver is left, no flag is raised and the current output stays as it is.
    if (result != AudioKit::OK || drivers == 0)
        return result;
    // The kit plays on driver 0 whenever it has one: selecting it is
    // reading its capabilities.
    AudioKit::DriverCaps caps;
    result = m_FMODSystem->getDriverCaps(0, &caps);
    // Raised even if reading the capabilities failed, so the script side hears of the device
    // change in both cases. Only the failure also asks for a reset.
    m_ConfigurationChanged = true;
    m_DeviceWasChanged = true;
    if (result != AudioKit::OK)
    {
        const std::string message = Format("Default audio device was changed, but the audio system failed to "
                                           "initialize it (%s). Attempting to reset sound system.",
                                           AudioKit::ErrorString(result));
        LogWarning(message.c_str());
        m_ResetRequested = true;
    }
    return result;
}

void AudioManager::SetConfigurationChangedInvoker(ConfigurationChangedInvoker invoker)
{
    g_ConfigurationChangedInvoker = invoker;
}

// Takes the pending change, then calls the script method with the device flag. Both flags are
// cleared before the call, so a change made by the script itself counts as a new one and can lead
// back here through ReloadSystem.
void AudioManager::NotifyConfigurationChanged()
{
    if (!m_ConfigurationChanged.exchange(false))
        return;
    const bool deviceWasChanged = m_DeviceWasChanged.exchange(false);
    // The counter holds the nesting depth: the outer call sees 0 and a call from inside the script
    // sees 1, and both go through. A third sees 2 and is logged instead, which ends an endless
    // loop of scripts changing settings in response to changes.
    if (m_ConfigurationRecursion++ < 2)
    {
        ScriptingClassPtr klass = ScriptingFindClass("OrvexEngine.dll", "OrvexEngine", "AudioSettings");
        ScriptingMethodPtr method =
            klass ? ScriptingFindMethod(klass, "InvokeOnAudioConfigurationChanged", 1) : nullptr;
        // If the class, the method or the invoker is absent, the notification is dropped quietly;
        // the flags stay cleared.
        if (method && g_ConfigurationChangedInvoker)
            g_ConfigurationChangedInvoker(method, deviceWasChanged);
    }
    else
    {
        LogError("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls "
                 "have been aborted after two recursions. Use the deviceWasChanged argument to only call "
                 "AudioSettings.SetConfiguration in response to device changes.");
    }
    // Runs on the error path too, so the depth returns to 0 once the outermost call is done.
    --m_ConfigurationRecursion;
}

// Gives 0 when no system is running, a value that a freshly started clock can give as well, so it
// is no test for a running system.
uint64_t AudioManager::GetDSPClock() const
{
    if (!m_FMODSystem || !m_ChannelGroup_FMODMaster)
        return 0;
    unsigned int hi = 0, lo = 0;
    m_FMODSystem->getDSPClock(&hi, &lo);
    return static_cast<uint64_t>(hi) << 32 | lo;
}

uint64_t AudioManager::ScheduledStartClock(double time) const
{
    // Uses the same rule as StartScheduledSources, so the answer agrees with the clock a source is
    // given there, apart from the ticks that pass in between. A time of 0 gives 0.
    return StartClockFor(time, GetDSPClock(), m_PausedTicks, static_cast<double>(GetAudioOutputSampleRate()));
}

void AudioManager::SetSystemPaused(bool paused)
{
    // A repeated call with the same value returns early. The flag is set before PauseUpdate, which
    // reads both pause flags to see whether sound is paused at all. GetAudioPlayerStateWord
    // follows only at the next Update.
    if (m_SystemPaused == paused)
        return;
    m_SystemPaused = paused;
    PauseUpdate();
    ApplyPauseStateOfSources();
}

void AudioManager::SetListenerPaused(bool paused)
{
    if (m_ListenerPaused == paused)
        return;
    m_ListenerPaused = paused;
    PauseUpdate();
    ApplyPauseStateOfSources();
}

void AudioManager::ApplyPauseStateOfSources()
{
    if (!m_FMODSystem || !m_ChannelGroup_FMODMaster)
        return;
    ForEachSafe(m_PlayingSources, [](AudioSourceListNode& source) { source.ApplyPauseState(); });
}

// Keeps m_PausedTicks, the total that StartClockFor adds to absolute times. System pause and
// listener pause count as one span while they overlap. If the listener pauses at 1000, the system
// at 1500, the listener resumes at 2000 and the system at 3000, the total grows by 2000, not by
// 1000 plus 1500.
void AudioManager::PauseUpdate()
{
    if (!m_FMODSystem || !m_ChannelGroup_FMODMaster)
        return;
    const uint64_t now = GetDSPClock();
    // A flag beside the clock: a pause that begins at clock 0 still counts.
    const bool paused = m_ListenerPaused || m_SystemPaused;
    if (paused && !m_PauseRecorded)
    {
        m_PauseStartClock = now;
        m_PauseRecorded = true;
    }
    if (!paused && m_PauseRecorded)
    {
        // Added only when the last pause ends, so m_PausedTicks does not include a pause still in
        // progress. A start at 1000 that ends at 1500 adds 500; if a reset restarted the clock and
        // it now reads 300, 300 is added.
        m_PausedTicks += PausedSpan(m_PauseStartClock, now);
        m_PauseStartClock = 0;
        m_PauseRecorded = false;
    }
}

// ---- Sounds of clips fed from a download or a queue ----

#include "Runtime/Audio/AudioClipRules.h"

#include <vector>

namespace
{
constexpr unsigned int kDownloadDecodeBufferSize = 16384;
constexpr unsigned int kQueueDecodeBufferSize = 4096;

void StoreSoundCreationError(AudioKit::Result result, std::string& text, int& code)
{
    // Codes above 95 get a fixed text instead of a lookup, while the code itself is stored
    // unchanged. Unlike CheckResult, this writes nothing to the log.
    text = result > 95 ? "Unknown error." : AudioKit::ErrorString(result);
    code = result;
}
} // namespace

// Copies what the download holds so far into memory and lets the kit open that. An open or read
// error, an empty download and a refusal by the kit all end at the same place: the error is stored
// and null is returned.
AudioKit::Sound* AudioManager::CreateSoundFromDownload(WWW* download, int suggestedType, int format,
                                                       int frequency, int channels, bool stream, bool compressed)
{
    if (!m_FMODSystem || !m_ChannelGroup_FMODMaster)
        return nullptr;
    // The kit opens whole sounds from memory: the download is read through
    // its file callbacks, a decode buffer at a time.
    std::vector<uint8_t> bytes;
    AudioDownloadCursor* cursor = nullptr;
    uint64_t fileSize = 0;
    AudioKit::Result r = static_cast<AudioKit::Result>(AudioDownloadOpen(download, &cursor, &fileSize));
    if (r == AudioKit::OK)
    {
        std::vector<uint8_t> block(kDownloadDecodeBufferSize);
        for (;;)
        {
            uint32_t count = 0;
            const int read = AudioDownloadRead(download, cursor, block.data(), kDownloadDecodeBufferSize, &count);
            // The bytes are added before the result is looked at, because the read that reports
            // the end may still deliver some. A download of 40000 bytes arrives as 16384, 16384
            // and 7232.
            bytes.insert(bytes.end(), block.begin(), block.begin() + count);
            if (read != AudioKit::OK)
            {
                // End of the data so far; anything else is the error.
                if (read != 22)
                    r = static_cast<AudioKit::Result>(read);
                break;
            }
        }
        // Reached after every successful open, whatever the loop ended on, so the cursor is not
        // leaked.
        AudioDownloadClose(download, cursor);
    }
    // No bytes yet counts as not ready rather than as a broken file, which lets the caller tell
    // the two apart by the last error.
    if (r == AudioKit::OK && bytes.empty())
        r = AudioKit::ERR_NOTREADY;
    AudioKit::Sound* sound = nullptr;
    if (r == AudioKit::OK)
    {
        // Streaming takes precedence: with both flags set, the compressed flag has no effect.
        uint32_t mode =
            stream ? AudioKit::CREATESTREAM : (compressed ? AudioKit::CREATECOMPRESSEDSAMPLE : AudioKit::CREATESAMPLE);
        mode |= AudioKit::OPENMEMORY | AudioKit::SOFTWARE | AudioKit::MODE_3D | AudioKit::LOOP_NORMAL;
        AudioKit::CreateSoundInfo info;
        info.length = bytes.size();
        info.suggestedsoundtype = static_cast<AudioKit::SoundType>(suggestedType);
        info.format = static_cast<AudioKit::SoundFormat>(format);
        info.defaultfrequency = frequency;
        info.numchannels = channels;
        // Ties the kit sound to the download by a raw pointer; ownership is not passed on.
        info.userdata = download;
        r = m_FMODSystem->createSound(reinterpret_cast<const char*>(bytes.data()), mode, &info, &sound);
        if (r == AudioKit::OK && sound)
            sound->setMode(AudioKit::LOOP_OFF);
    }
    if (r != AudioKit::OK)
    {
        StoreSoundCreationError(r, m_LastErrorString, m_LastError);
        return nullptr;
    }
    return sound;
}

// Makes a stream whose samples come from the clip's QueuedPCMRead callback instead of from file
// data.
AudioKit::Sound* AudioManager::CreateQueuedSound(AudioClip* clip)
{
    if (!m_FMODSystem || !m_ChannelGroup_FMODMaster)
        return nullptr;
    AudioKit::CreateSoundInfo info;
    // The kit's user sounds have a fixed length: one decode buffer of
    // 16-bit mono samples stands in for the unbounded stream.
    info.length = kQueueDecodeBufferSize;
    // The length is in bytes and the frames in samples: 4096 bytes are 2048 frames of 16-bit mono,
    // about 93 ms at 22050 Hz.
    info.userFrames = kQueueDecodeBufferSize / sizeof(int16_t);
    info.format = AudioKit::SOUND_FORMAT_PCM16;
    info.defaultfrequency = 22050;
    info.numchannels = 1;
    info.pcmreadcallback = &AudioClip::QueuedPCMRead;
    // The kit keeps only this raw pointer and hands it to no owner, so the clip must outlive the
    // sound that reads from it.
    info.userdata = clip;
    const uint32_t mode =
        AudioKit::OPENUSER | AudioKit::CREATESTREAM | AudioKit::SOFTWARE | AudioKit::MODE_3D | AudioKit::LOOP_NORMAL;
    AudioKit::Sound* sound = nullptr;
    const AudioKit::Result r = m_FMODSystem->createSound(nullptr, mode, &info, &sound);
    if (r != AudioKit::OK)
    {
        StoreSoundCreationError(r, m_LastErrorString, m_LastError);
        return nullptr;
    }
    sound->setUserData(clip);
    return sound;
}
