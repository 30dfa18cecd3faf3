// Start-up fallbacks, the group graph and the DSP-tick bookkeeping.
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Tests/Runtime/Audio/AudioTestLog.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace audiotest;

// Scoped capture: the log is emptied before CaptureLog goes in, so a test sees just the entries
// made during this object's life. The destructor takes the handler out again, also when a failed
// ASSERT leaves the test early.
struct LogCapture
{
    LogCapture()
    {
        ClearLog();
        SetLogEntryHandler(CaptureLog, false);
    }
    ~LogCapture() { SetLogEntryHandler(nullptr, false); }
};

AudioKit::DriverCaps Caps(AudioKit::SpeakerMode mode)
{
    AudioKit::DriverCaps caps;
    caps.speakerMode = mode;
    return caps;
}
} // namespace

TEST(AudioManager, DisabledAudioCreatesNoSystem)
{
    AudioObjectModel model;
    AudioManager& manager = *model.manager;
    // The flag has to stand before AwakeFromLoad and InitSystem, which both run with it set here.
    // InitSystem then returns false, and GetDSPClock must still be callable without a system and
    // give 0.
    manager.m_DisableAudio = true;
    manager.SetOutputType(AudioKit::OUTPUT_MANUAL);
    manager.AwakeFromLoad();
    EXPECT_FALSE(manager.InitSystem());
    EXPECT_EQ(manager.GetFMODSystem(), nullptr);
    EXPECT_EQ(GetSoundManager(), nullptr);
    EXPECT_EQ(manager.GetDSPClock(), 0u);
}

TEST(AudioManager, NoDriversGiveTheNoSoundOutput)
{
    AudioObjectModel model;
    AudioManager& manager = *model.manager;
    manager.SetOutputType(AudioKit::OUTPUT_MANUAL);
    // Having no driver is not a failure: InitSystem still returns true, but the manual output
    // asked for above is replaced by OUTPUT_NOSOUND. The sound manager lives and dies with the
    // system in either case.
    manager.SetManualDrivers(0, Caps(AudioKit::SPEAKERMODE_STEREO));
    ASSERT_TRUE(manager.InitSystem());
    EXPECT_EQ(manager.GetSelectedOutputType(), AudioKit::OUTPUT_NOSOUND);
    EXPECT_NE(GetSoundManager(), nullptr);
    manager.CloseSystem();
    EXPECT_EQ(GetSoundManager(), nullptr);
}

TEST(AudioManager, SpeakerModeFollowsASmallerDriverSilentlyExceptSeven)
{
    // A setting of 5 on a stereo driver drops to 2, while 7 is kept on the same driver. 1 is
    // already below stereo and 5 fits into 7.1, so both of these stay as they are.
    struct Case
    {
        int setting;
        AudioKit::SpeakerMode driver;
        int active;
    } cases[] = {{5, AudioKit::SPEAKERMODE_STEREO, 2},
                 {7, AudioKit::SPEAKERMODE_STEREO, 7},
                 {1, AudioKit::SPEAKERMODE_STEREO, 1},
                 {5, AudioKit::SPEAKERMODE_7POINT1, 5}};
    AudioObjectModel model;
    AudioManager& manager = *model.manager;
    for (const Case& c : cases)
    {
        LogCapture log;
        // Each row starts from a closed system, so the mode, the output and the driver caps below
        // are all in place when InitSystem reads them.
        manager.CloseSystem();
        manager.m_DefaultSpeakerMode = c.setting;
        manager.SetOutputType(AudioKit::OUTPUT_MANUAL);
        manager.SetManualDrivers(1, Caps(c.driver));
        ASSERT_TRUE(manager.InitSystem()) << c.setting;
        EXPECT_EQ(manager.GetActiveSpeakerMode(), c.active) << c.setting;
        // The kit is asked too, because the manager's own record of the mode could differ from
        // what the system was really opened with.
        AudioKit::SpeakerMode kitMode = AudioKit::SPEAKERMODE_RAW;
        manager.GetFMODSystem()->getSpeakerMode(&kitMode);
        EXPECT_EQ(kitMode, c.active) << c.setting;
        // The capture is made anew in each pass, so an entry logged here belongs to this row
        // alone. Lowering 5 to 2 must not log anything.
        EXPECT_TRUE(LogIsEmpty()) << c.setting;
    }
}

TEST(AudioManager, GroupGraphAndMasterDSPCountOutputSamples)
{
    AudioObjectModel model;
    AudioManager& manager = *model.manager;
    manager.SetOutputType(AudioKit::OUTPUT_MANUAL);
    ASSERT_TRUE(manager.InitSystem());
    AudioKit::ChannelGroup* parent = nullptr;
    // Each UseVolume group hangs below its IgnoreVolume group. A volume set on the lower group
    // therefore leaves sources that play straight into the upper one alone.
    manager.GetChannelGroup_FX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, manager.GetChannelGroup_FX_IgnoreVolume());
    manager.GetChannelGroup_NoFX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, manager.GetChannelGroup_NoFX_IgnoreVolume());
    std::string name;
    manager.GetChannelGroup_NoFX_IgnoreVolume()->getName(&name);
    EXPECT_EQ(name, "NoFX_IgnoreVol");
    ASSERT_NE(manager.GetMasterDSP(), nullptr);

    // dspTickCounter is shared beyond this manager and may already hold ticks, so the test
    // compares a difference. The manager's own clock is compared as an absolute value.
    const uint64_t before = dspTickCounter;
    std::vector<float> out(2 * 700);
    // Both calls write from the start of the buffer; what counts is the number of frames. 300 +
    // 400 gives 700 ticks, one for each output frame rather than one for each call or each
    // channel.
    manager.GetFMODSystem()->mixManual(out.data(), 300);
    manager.GetFMODSystem()->mixManual(out.data(), 400);
    EXPECT_EQ(dspTickCounter - before, 700u);
    EXPECT_EQ(manager.GetDSPClock(), 700u);
}

// A manager mixing by hand at 48 kHz, its clock at 0.
static bool StartManualAt48k(AudioManager& manager)
{
    manager.SetOutputType(AudioKit::OUTPUT_MANUAL);
    // The rate must be set before InitSystem opens the system. The tick sums in the tests below
    // rest on it: half a second is 24000 ticks.
    manager.m_SampleRate = 48000;
    return manager.InitSystem();
}

TEST(AudioManager, ScheduledStartsCountFromNowOrFromTheUnpausedClock)
{
    AudioObjectModel model;
    AudioManager& manager = *model.manager;
    ASSERT_TRUE(StartManualAt48k(manager));
    std::vector<float> out(2 * 48000);
    AudioKit::System* kit = manager.GetFMODSystem();
    kit->mixManual(out.data(), 1000);
    // A negative time is a delay from the present clock: 1000 ticks already mixed plus 0.5 * 48000
    // gives 25000.
    EXPECT_EQ(manager.ScheduledStartClock(-0.5), 1000u + 24000u);

    // A 1 s pause moves a start on the unpaused clock by one second.
    manager.SetSystemPaused(true);
    // The DSP clock runs on while the system is paused, so these 48000 frames become paused ticks.
    // A start at 10.0 then lies at 480000 + 48000 = 528000; the 1000 ticks mixed before the pause
    // do not enter into it.
    kit->mixManual(out.data(), 48000);
    manager.SetSystemPaused(false);
    EXPECT_EQ(manager.GetPausedTicks(), 48000u);
    EXPECT_EQ(manager.ScheduledStartClock(10.0), 10u * 48000u + 48000u);
    // The listener pause counts the same way.
    manager.SetListenerPaused(true);
    kit->mixManual(out.data(), 100);
    manager.SetListenerPaused(false);
    // Both kinds of pause add to one total: 48000 from the system pause and 100 from the listener
    // pause.
    EXPECT_EQ(manager.GetPausedTicks(), 48100u);
}

TEST(AudioManager, APauseThatBeginsAtClockZeroIsCounted)
{
    AudioObjectModel model;
    AudioManager& manager = *model.manager;
    ASSERT_TRUE(StartManualAt48k(manager));
    ASSERT_EQ(manager.GetDSPClock(), 0u);
    std::vector<float> out(2 * 48000);
    // The pause starts at tick 0, which is a valid start and must not be taken for "no pause
    // open". If it were, the 48000 ticks would be lost and the start below would come one second
    // early.
    manager.SetListenerPaused(true);
    manager.GetFMODSystem()->mixManual(out.data(), 48000);
    manager.SetListenerPaused(false);
    EXPECT_EQ(manager.GetPausedTicks(), 48000u);
    EXPECT_EQ(manager.ScheduledStartClock(10.0), 10u * 48000u + 48000u);
}

TEST(AudioManager, APauseOpenAcrossASystemResetCountsFromTheNewClock)
{
    AudioObjectModel model;
    AudioManager& manager = *model.manager;
    ASSERT_TRUE(StartManualAt48k(manager));
    std::vector<float> out(2 * 48000);
    // This puts the start of the pause at tick 48000 of the old clock, well away from 0.
    manager.GetFMODSystem()->mixManual(out.data(), 48000);
    manager.SetListenerPaused(true);
    // The reload sets the clock back to 0 while the pause stays open. With the old start kept,
    // 4800 - 48000 would wrap round in unsigned arithmetic; counted from the new clock the pause
    // is 4800 ticks long.
    manager.ReloadSystem();
    ASSERT_EQ(manager.GetDSPClock(), 0u);
    manager.GetFMODSystem()->mixManual(out.data(), 4800);
    manager.SetListenerPaused(false);
    EXPECT_EQ(manager.GetPausedTicks(), 4800u);
    EXPECT_EQ(manager.ScheduledStartClock(1.0), 48000u + 4800u);
}

TEST(AudioManager, NonFiniteSettingsTakeTheirDefaults)
{
    AudioObjectModel model;
    AudioManager& manager = *model.manager;
    manager.m_Volume = std::numeric_limits<float>::quiet_NaN();
    manager.m_RolloffScale = 3.0f;
    manager.m_DopplerFactor = -std::numeric_limits<float>::infinity();
    manager.m_DefaultSpeakerMode = 12;
    manager.m_RealVoiceCount = 0;
    // NaN fails every ordered comparison, so a plain range clamp can let it through. Finite values
    // are corrected as well: a rolloff of 3 becomes 1, mode 12 becomes 7 and a real voice count of
    // 0 becomes 1.
    manager.CheckConsistency();
    EXPECT_EQ(manager.m_Volume, 1.0f);
    EXPECT_EQ(manager.m_RolloffScale, 1.0f);
    EXPECT_EQ(manager.m_DopplerFactor, 1.0f);
    EXPECT_EQ(manager.m_DefaultSpeakerMode, 7);
    EXPECT_EQ(manager.m_RealVoiceCount, 1);
}

namespace
{
// The stored settings, as data files hold them.
struct StoredAudioSettings
{
    // NaN here, the Doppler factor of 4 and the buffer size of 100000 are values that
    // CheckConsistency has to correct. The other settings must come through unchanged.
    float m_Volume = std::numeric_limits<float>::quiet_NaN();
    float rolloffScale = 0.5f;
    float dopplerFactor = 4.0f;
    int speakerMode = 5;
    int sampleRate = 44100;
    int dspBufferSize = 100000;
    int virtualVoices = 100;
    int realVoices = 16;
    std::string spatializer = "Spatial";
    bool disableAudio = true;

    static const char* GetTypeString() { return "AudioManager"; }
    static constexpr bool kMightContainReferences = false;
    // Each value is handed on under its name string, so member names such as rolloffScale or
    // realVoices need not match those of the manager.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Volume, "m_Volume", 0x800);
        transfer.Transfer(rolloffScale, "Rolloff Scale");
        transfer.Transfer(dopplerFactor, "Doppler Factor");
        transfer.Transfer(speakerMode, "Default Speaker Mode");
        transfer.Transfer(sampleRate, "m_SampleRate");
        transfer.Transfer(dspBufferSize, "m_DSPBufferSize");
        transfer.Transfer(virtualVoices, "m_VirtualVoiceCount");
        transfer.Transfer(realVoices, "m_RealVoiceCount");
        transfer.Transfer(spatializer, "m_SpatializerPlugin");
        // The string can have any length and the bool is smaller than a word, so the stream is
        // aligned after each of them.
        transfer.Align();
        transfer.Transfer(disableAudio, "m_DisableAudio");
        transfer.Align();
    }
};
} // namespace

TEST(AudioManager, StoredSettingsAreReadAndChecked)
{
    AudioObjectModel model;
    AudioManager& manager = *model.manager;
    StoredAudioSettings stored;
    convertingtest::ConvertIntoObject(stored, manager);
    // The read is followed by the check, as the corrections are expected after both: 4 becomes 1
    // for the Doppler factor and 100000 becomes 8192 for the buffer, while a rolloff of 0.5 stays.
    manager.CheckConsistency();
    EXPECT_EQ(manager.m_Volume, 1.0f); // NaN takes the default
    EXPECT_EQ(manager.m_RolloffScale, 0.5f);
    EXPECT_EQ(manager.m_DopplerFactor, 1.0f);
    EXPECT_EQ(manager.m_DefaultSpeakerMode, 5);
    EXPECT_EQ(manager.m_SampleRate, 44100);
    EXPECT_EQ(manager.m_DSPBufferSize, 8192);
    EXPECT_EQ(manager.m_VirtualVoiceCount, 100);
    EXPECT_EQ(manager.m_RealVoiceCount, 16);
    EXPECT_EQ(manager.m_SpatializerPlugin, "Spatial");
    EXPECT_TRUE(manager.m_DisableAudio);
    // m_DisableAudio came from the stored data, so waking the manager must leave it without a
    // system.
    manager.WakeAfterLoad(kAwakeFromLoader);
    EXPECT_EQ(manager.GetFMODSystem(), nullptr);
}
