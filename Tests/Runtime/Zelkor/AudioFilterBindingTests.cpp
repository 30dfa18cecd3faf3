// Script audio filters: behaviours with "OnAudioFilterRead" in a source's or
// listener's chain and as a source's sound, over the kit's manual output.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "Tests/Runtime/Audio/AudioTestLog.h"
#include "Tests/Runtime/Zelkor/ScriptManagerTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace AudioFilterTests
{
// Lengths of the blocks HalvingFilter was given, one entry per call, counting samples over both
// channels: a mix of 512 frames adds 1024. It outlives a test, so SetUp empties it.
std::vector<int32_t> g_Lengths;
// Addresses of the arrays behind those blocks, at the same index as in g_Lengths. They are
// compared for identity and not dereferenced, so a later test step can tell a reused array from a
// fresh one.
std::vector<const void*> g_Arrays;

// Halves every sample it is given.
class HalvingFilter : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(HalvingFilter, OrvexEngine::ZelkorBehaviour)
    void OnAudioFilterRead(System::Array<float>* data, int32_t)
    {
        g_Lengths.push_back(data->get_Length());
        // Recorded on each call, even when the array is the same one as before; the reuse test
        // needs one entry per block.
        g_Arrays.push_back(data);
        for (int32_t i = 0; i < data->get_Length(); ++i)
            (*data)[i] *= 0.5f;
    }
};

// Writes a constant: a sound of its own.
class ToneFilter : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ToneFilter, OrvexEngine::ZelkorBehaviour)
    void OnAudioFilterRead(System::Array<float>* data, int32_t)
    {
        for (int32_t i = 0; i < data->get_Length(); ++i)
            (*data)[i] = 0.5f;
    }
};

// Changes the first sample and then raises. The 9.0 is far above the other levels in these tests,
// so a peak of 0.25 proves that the half-done write did not reach the output.
class ThrowingFilter : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ThrowingFilter, OrvexEngine::ZelkorBehaviour)
    void OnAudioFilterRead(System::Array<float>* data, int32_t)
    {
        (*data)[0] = 9.0f;
        zelkor::Raise<System::InvalidOperationException>("filter failed");
    }
};
} // namespace AudioFilterTests

// The tests add these scripts by the class name given here, as in AddScript(*speaker,
// "HalvingFilter"), so a renamed class needs the new name in both places.
ZELKOR_REGISTER_CLASS(AudioFilterTests::HalvingFilter, "BridgeTests", "HalvingFilter", "ZelkorBridgeTests") {}
ZELKOR_REGISTER_CLASS(AudioFilterTests::ToneFilter, "BridgeTests", "ToneFilter", "ZelkorBridgeTests") {}
ZELKOR_REGISTER_CLASS(AudioFilterTests::ThrowingFilter, "BridgeTests", "ThrowingFilter", "ZelkorBridgeTests") {}

namespace
{
using AudioFilterTests::g_Arrays;
using AudioFilterTests::g_Lengths;
using audiotest::CountLogged;

// Reader callback of the test clip. A constant level makes the expected peak independent of where
// in the clip a mix starts: 0.25 unfiltered, 0.125 after one HalvingFilter.
void WriteQuarter(System::Array<float>* data)
{
    for (int32_t i = 0; i < data->get_Length(); ++i)
        (*data)[i] = 0.25f;
}

// Sets up an audio manager and an active speaker with a silent source. A test adds a clip, a
// filter or both, calls Play() and then measures what Mix() pulls out.
class AudioFilterTest : public scriptmanagertest::ScriptManagerTest
{
protected:
    void AddMoreClasses(std::vector<ExtraClass>& classes) override
    {
        for (ExtraClass audio :
             {ClassOf<AudioManager>(), ClassOf<AudioClip>(), ClassOf<AudioListener>(), ClassOf<AudioSource>()})
            classes.push_back(audio);
        // With the manual output the tests pull each block themselves through Mix(), so block
        // sizes and the number of filter calls are theirs to choose.
        AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    }
    void SetUp() override
    {
        ScriptManagerTest::SetUp();
        // The behaviours reach their filters through the audio module.
        static const bool registered = (RegisterAudioModule(), true);
        (void)registered;
        // Runs for each test and is paired with the cleanups in TearDown, while the registration
        // above happens once per process through its static.
        GetModuleRegistry()->initializers.Invoke();
        ASSERT_NE(GetAudioInterface(), nullptr);
        audiotest::ClearLog();
        g_Lengths.clear();
        g_Arrays.clear();
        audio = static_cast<AudioManager*>(CreateGameManager(kClassIDAudioManager));
        SetGameManager(kAudioManager, audio);
        ASSERT_NE(audio->GetFMODSystem(), nullptr);
        SetLogEntryHandler(audiotest::CaptureLog, false);
        // Created inactive so that m_PlayOnAwake is already off when Activate() runs; otherwise
        // the source could start before the test calls Play().
        speaker = objecttest::NewGameObject("Speaker", false);
        source = objecttest::AddComponent<AudioSource>(*speaker);
        source->m_PlayOnAwake = false;
        speaker->Activate();
    }
    void TearDown() override
    {
        // The capturing handler is taken out first, so messages logged during the teardown below
        // no longer go to it.
        SetLogEntryHandler(nullptr, false);
        ScriptManagerTest::TearDown();
        GetModuleRegistry()->cleanups.Invoke();
    }
    // A looping mono clip of 0.25 on the source.
    void GiveClip()
    {
        auto* clip = OrvexEngine::AudioClip::Create(System::String::New("quarter"), 48000, 1, 48000, false,
                                                    OrvexEngine::AudioClipReaderCallback::Bind(&WriteQuarter));
        // The script-side clip is only a wrapper; the source needs the native clip that the
        // wrapper's cached pointer refers to.
        source->SetAudioClip(static_cast<AudioClip*>(ScriptingObjectGetCachedPtr(ToScripting(clip))));
        source->SetLoop(true);
    }
    // Pulls one mix of the given number of frames. The output has two floats per frame, so 512
    // frames need room for 1024 samples.
    std::vector<float> Mix(unsigned int frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        audio->GetFMODSystem()->mixManual(out.data(), frames);
        return out;
    }
    // Largest absolute sample of a fresh mix. Each call advances the output and runs the filters
    // again, so it also adds to g_Lengths, g_Arrays and the log.
    float Peak(unsigned int frames)
    {
        float peak = 0.0f;
        for (float s : Mix(frames))
            peak = std::max(peak, std::fabs(s));
        return peak;
    }
    void Play()
    {
        source->Play(0.0);
        // The manager is updated before the first mix, so a test can measure directly after
        // Play().
        audio->Update();
    }

    ConsoleCapture console;
    AudioManager* audio = nullptr;
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;
};
} // namespace

TEST_F(AudioFilterTest, ANewFilterIsBypassedUntilItsBehaviourRuns)
{
    ZelkorBehaviour* filter = AddScript(*speaker, "HalvingFilter");
    ASSERT_NE(filter, nullptr);
    // Disabled before the DSP exists, so the first bypass read shows the state given at creation
    // and not one set by a later switch.
    filter->SetEnabled(false);
    AudioKit::DSP* dsp = filter->GetOrCreateAudioCustomFilterDSP();
    ASSERT_NE(dsp, nullptr);
    bool bypass = false;
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    filter->SetEnabled(true);
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    filter->SetEnabled(false);
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);

    // A reset of the kit keeps the state on the filter's new DSP.
    audio->ReloadSystem();
    // Fetched again because dsp belongs to the system before the reload. This getter, unlike the
    // creating one above, shows that the reload itself made the new DSP.
    AudioKit::DSP* again = filter->GetAudioCustomFilterDSP();
    ASSERT_NE(again, nullptr);
    again->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    filter->SetEnabled(true);
    again->getBypass(&bypass);
    EXPECT_FALSE(bypass);
}

TEST_F(AudioFilterTest, TheSourceChainRunsTheScriptOnEveryBlockWhateverItsSize)
{
    GiveClip();
    ASSERT_NE(AddScript(*speaker, "HalvingFilter"), nullptr);
    Play();
    EXPECT_FLOAT_EQ(Peak(512), 0.125f);
    // The block count is a running total that other mixes have already raised, so only the
    // difference across the next mix is meaningful.
    const uint64_t before = AudioCustomFilter::GetProcessedBlockCount();
    // Larger than the start-up block: a fresh array of that size.
    EXPECT_FLOAT_EQ(Peak(3000), 0.125f);
    EXPECT_EQ(AudioCustomFilter::GetProcessedBlockCount() - before, 1u);
    // Two samples per frame: 512 frames give 1024 and 3000 frames give 6000. The large request
    // arrives as one block and is not split.
    EXPECT_EQ(g_Lengths, (std::vector<int32_t>{1024, 6000}));
}

TEST_F(AudioFilterTest, BlocksOfAnotherLengthThanTheBufferReuseOneArray)
{
    GiveClip();
    ASSERT_NE(AddScript(*speaker, "HalvingFilter"), nullptr);
    Play();
    // A clock-paced headless mix: 800 frames each 1/60 s frame, with a block
    // of the buffer's length and one of a third length between them.
    for (unsigned int frames : {800u, 800u, 800u, 1024u, 800u, 800u, 600u, 600u})
        EXPECT_FLOAT_EQ(Peak(frames), 0.125f) << frames;
    // Each entry is frames times two: 800 gives 1600, 1024 gives 2048 and 600 gives 1200.
    EXPECT_EQ(g_Lengths, (std::vector<int32_t>{1600, 1600, 1600, 2048, 1600, 1600, 1200, 1200}));
    ASSERT_EQ(g_Arrays.size(), 8u);
    // Entries 4 and 5 come after the 2048 block at index 3, so the array for 1600 samples must
    // survive a block of the buffer's own length.
    for (size_t i : {1u, 2u, 4u, 5u})
        EXPECT_EQ(g_Arrays[i], g_Arrays[0]) << i;
    EXPECT_NE(g_Arrays[3], g_Arrays[0]);
    // Once the length changes to 1200, the second block of that length gets the array made for the
    // first.
    EXPECT_EQ(g_Arrays[7], g_Arrays[6]);
}

TEST_F(AudioFilterTest, ADisabledBehaviourLeavesTheBlockAsTheKitGaveIt)
{
    GiveClip();
    ZelkorBehaviour* filter = AddScript(*speaker, "HalvingFilter");
    Play();
    // Disabling also bypasses the DSP, which would hide the check inside the filter; the bypass is
    // therefore lifted by hand next.
    filter->SetEnabled(false);
    // Even when the DSP runs, a disabled behaviour writes nothing.
    filter->GetAudioCustomFilterDSP()->setBypass(false);
    EXPECT_FLOAT_EQ(Peak(256), 0.25f);
    EXPECT_TRUE(g_Lengths.empty());
}

TEST_F(AudioFilterTest, AThrowingScriptIsLoggedOnEveryBlockAndWritesNothing)
{
    GiveClip();
    ASSERT_NE(AddScript(*speaker, "ThrowingFilter"), nullptr);
    Play();
    EXPECT_FLOAT_EQ(Peak(256), 0.25f);
    EXPECT_FLOAT_EQ(Peak(256), 0.25f);
    // Two mixes give two entries: a failure neither switches the filter off nor silences later
    // reports.
    EXPECT_EQ(CountLogged("filter failed"), 2);
}

TEST_F(AudioFilterTest, ASourceWithoutAClipPlaysItsFilterUntilStopped)
{
    ZelkorBehaviour* tone = AddScript(*speaker, "ToneFilter");
    Play();
    EXPECT_FLOAT_EQ(Peak(256), 0.5f);
    EXPECT_TRUE(source->IsPlaying());
    // Without a clip the source plays the filter's own DSP as its sound, so both getters must
    // return the same object.
    EXPECT_EQ(source->GetPlayingDSP(), tone->GetAudioCustomFilterDSP());
    source->Stop(true);
    EXPECT_EQ(source->GetPlayingDSP(), nullptr);
    EXPECT_EQ(Peak(256), 0.0f);
    // Destroying the behaviour while it plays stops the source first.
    Play();
    EXPECT_FLOAT_EQ(Peak(256), 0.5f);
    // The playing DSP belongs to this behaviour, so the source has to let go of it before the
    // behaviour is gone.
    DestroyObjectHighLevel(tone);
    EXPECT_EQ(source->GetPlayingDSP(), nullptr);
    EXPECT_EQ(Peak(256), 0.0f);
}

TEST_F(AudioFilterTest, TheListenerChainFiltersTheWholeMix)
{
    GiveClip();
    // The filter sits beside the listener and not on the speaker, so the drop from 0.25 to 0.125
    // can only come from the listener's chain. The object is activated once both components are on
    // it.
    GameObject* ears = objecttest::NewGameObject("Ears", false);
    objecttest::AddComponent<AudioListener>(*ears);
    ASSERT_NE(AddScript(*ears, "HalvingFilter"), nullptr);
    ears->Activate();
    Play();
    EXPECT_FLOAT_EQ(Peak(256), 0.125f);
}

TEST_F(AudioFilterTest, AFailedDSPCreationIsLoggedWithTheFiltersPath)
{
    ZelkorBehaviour* filter = AddScript(*speaker, "HalvingFilter");
    // Closing makes createDSP fail while GetFMODSystem() still returns an object to call it on.
    audio->CloseSystem(); // the kit object stays, not initialised
    EXPECT_EQ(filter->GetOrCreateAudioCustomFilterDSP(), nullptr);
    // The message is matched in two parts, leaving the text between them unchecked.
    EXPECT_GE(CountLogged("Runtime/Audio/AudioCustomFilter("), 1);
    EXPECT_GE(CountLogged(") : Error executing GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP) ("), 1);
}
