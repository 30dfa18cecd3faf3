// Audio from script: clips made and filled by script, the source's natives
// and their guards, and the configuration event, over the kit's manual
// output with the script manager up.
#include "Platform/AudioKit/AudioKitImpl.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Audio/AudioTestLog.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using audiotest::CountLogged;
using OrvexEngine::AudioClipReaderCallback;
using ScriptClip = OrvexEngine::AudioClip;
using ScriptSource = OrvexEngine::AudioSource;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// What the script readers and the configuration handler saw.
std::vector<int32_t> g_ReadLengths;
// Holds one flag per event call, so its size counts the calls; SetUp empties it because it
// outlives a single test.
std::vector<bool> g_ConfigurationCalls;

// Runs from 0.25 to 0.349 and repeats after 100 samples; index 197, for instance, gives 0.25 +
// 0.097 = 0.347. No value is zero, so a clip that plays can be told from a silent one.
float Ramp(int32_t i)
{
    return 0.25f + static_cast<float>(i % 100) * 0.001f;
}

void WriteRamp(System::Array<float>* data)
{
    // The recorded length tells both how much was asked for and, by the number of entries, how
    // often the reader ran.
    g_ReadLengths.push_back(data->get_Length());
    for (int32_t i = 0; i < data->get_Length(); ++i)
        (*data)[i] = Ramp(i);
}

// Writes a full-scale sample before throwing, so if a failed read were kept in part, the silence
// check would hear it.
void ThrowWhileReading(System::Array<float>* data)
{
    (*data)[0] = 1.0f;
    zelkor::Raise<System::InvalidOperationException>("reader failed");
}

void RecordConfiguration(bool deviceWasChanged)
{
    g_ConfigurationCalls.push_back(deviceWasChanged);
}

// Runs the object engine with audio and scripts together. The output is manual, so time advances
// when a test mixes frames and results do not depend on a sound device or on timing. One speaker
// with a source and its script object is ready for each test.
class AudioBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        audiotest::ClearLog();
        g_ReadLengths.clear();
        g_ConfigurationCalls.clear();
        // The standard list's entry for the script behaviour is left out and replaced by one with
        // its own initialize and cleanup functions, so the class is not registered twice.
        std::vector<ExtraClass> classes;
        for (const ExtraClass& entry : objecttest::StandardTestClasses())
            if (entry.classID != ZelkorBehaviour::kClassID)
                classes.push_back(entry);
        classes.push_back(ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass));
        classes.push_back(ClassOf<ZelkorManager>());
        for (ExtraClass audio :
             {ClassOf<AudioManager>(), ClassOf<AudioClip>(), ClassOf<AudioListener>(), ClassOf<AudioSource>()})
            classes.push_back(audio);
        // Set before the audio manager is created, since it is the default a new manager starts
        // from.
        AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
        objecttest::StartObjectEngine(classes);
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        audio = static_cast<AudioManager*>(CreateGameManager(kClassIDAudioManager));
        SetGameManager(kAudioManager, audio);
        scripts =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        scripts->Reset();
        // The names must be in place before the manager wakes, because waking builds its class
        // table from them.
        scripts->SetAssemblyNames({"OrvexEngine.dll"});
        {
            ConsoleCapture quiet; // the table's reports of classes the scripting API lacks
            scripts->WakeAfterLoad(kAwakeMadeInCode);
        }
        // The event belongs to the script domain and not to this fixture, so a handler left
        // subscribed would outlive the test.
        System::AppDomain::get_CurrentDomain()->remove_UnhandledException(System::UnhandledExceptionEventHandler::Bind(
            &OrvexEngine::UnhandledExceptionHandler::NativeUnhandledExceptionHandlerOverload2));
        SetGameManager(kZelkorManager, scripts);
        // A static event, cleared here and again in TearDown so that no subscriber passes from one
        // test to another.
        OrvexEngine::AudioSettings::OnAudioConfigurationChanged = nullptr;
        SetLogEntryHandler(audiotest::CaptureLog, false);

        // Created inactive so that play-on-awake can be switched off before activation wakes the
        // source.
        speaker = objecttest::NewGameObject("Speaker", false);
        source = objecttest::AddComponent<AudioSource>(*speaker);
        source->m_PlayOnAwake = false;
        speaker->Activate();
        script = static_cast<ScriptSource*>(ToZelkor(GetOrCreateScriptObjectOf(source)));
        ASSERT_NE(script, nullptr);
    }
    void TearDown() override
    {
        SetLogEntryHandler(nullptr, false);
        OrvexEngine::AudioSettings::OnAudioConfigurationChanged = nullptr;
        // Drops queued calls before the engine stops, as they could refer to objects about to be
        // destroyed. The null check covers a set-up that ended early.
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->ClearAll();
        objecttest::StopObjectEngine();
    }

    // One mono clip at 48 kHz made by script.
    static ScriptClip* NewScriptClip(int32_t samples, AudioClipReaderCallback* reader)
    {
        return ScriptClip::Create(System::String::New("generated"), samples, 1, 48000, false, reader, nullptr);
    }
    // The loudest sample of `frames` stereo frames of output.
    float MixPeak(unsigned int frames)
    {
        // Two floats per frame, one for each side: 960 frames need 1920 floats and last 20 ms at
        // 48 kHz. Besides measuring, a call moves the output clock on by that many frames.
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        audio->GetFMODSystem()->mixManual(out.data(), frames);
        float peak = 0.0f;
        for (float s : out)
            peak = std::max(peak, std::fabs(s));
        return peak;
    }
    // The output clock value at which the main channel starts, or 0 if there is no channel. The
    // high half is widened to 64 bits before the shift, which would otherwise lose it.
    uint64_t StartDelay()
    {
        SoundChannelInstance* main = source->GetMainChannelInstance();
        if (main == nullptr)
            return 0;
        uint32_t hi = 0, lo = 0;
        main->getDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, &hi, &lo);
        return static_cast<uint64_t>(hi) << 32 | lo;
    }

    // A member, so it exists before SetUp runs and until after TearDown.
    ConsoleCapture console; // the warnings these tests provoke
    AudioManager* audio = nullptr;
    ZelkorManager* scripts = nullptr;
    GameObject* speaker = nullptr;
    AudioSource* source = nullptr;
    ScriptSource* script = nullptr;
};

TEST_F(AudioBindingTest, ScriptClipsPlayWhatTheirReaderWrites)
{
    ScriptClip* clip = NewScriptClip(4800, AudioClipReaderCallback::Bind(&WriteRamp));
    auto* engineClip = static_cast<AudioClip*>(ScriptingObjectGetCachedPtr(ToScripting(clip)));
    ASSERT_NE(engineClip, nullptr);
    // Checked before anything plays: the reader runs while the clip is created, once and for the
    // full length.
    EXPECT_EQ(g_ReadLengths, std::vector<int32_t>{4800});
    // The kit's sound holds exactly what the reader wrote.
    ASSERT_FALSE(engineClip->GetSound().IsNull());
    const std::vector<float>& samples = engineClip->GetSound().Get()->m_Sound->impl()->audio->samples;
    ASSERT_EQ(samples.size(), 4800u);
    // A step of 97 against a period of 100 lands on a different part of the ramp at each check, so
    // shifted or repeated blocks would be noticed.
    for (int32_t i = 0; i < 4800; i += 97)
        EXPECT_EQ(samples[static_cast<size_t>(i)], Ramp(i)) << i;
    EXPECT_EQ(clip->get_loadState(), 2);
    // 4800 samples at 48000 per second last 0.1 seconds.
    EXPECT_FLOAT_EQ(clip->get_length(), 0.1f);

    // With no spatial blend the speaker's position does not affect the level, so the peak depends
    // on the samples.
    script->set_spatialBlend(0.0f);
    script->set_clip(clip);
    EXPECT_EQ(script->get_clip(), clip);
    script->Play();
    audio->Update();
    // The limit is well below the ramp's lowest value of 0.25, which leaves room for level lost in
    // the mix.
    EXPECT_GT(MixPeak(960), 0.1f);

    // Without a reader, or with one that throws (logged), the clip is silent.
    for (AudioClipReaderCallback* reader :
         {static_cast<AudioClipReaderCallback*>(nullptr), AudioClipReaderCallback::Bind(&ThrowWhileReading)})
    {
        script->Stop();
        script->set_clip(NewScriptClip(4800, reader));
        script->Play();
        audio->Update();
        EXPECT_EQ(MixPeak(960), 0.0f);
    }
    // The exception is logged and does not escape to the caller that made the clip.
    EXPECT_EQ(CountLogged("reader failed"), 1);
    // Still the single entry of the first clip: neither the missing reader nor the throwing one
    // reaches WriteRamp.
    EXPECT_EQ(g_ReadLengths.size(), 1u);

    // The same at the length whose exchange array is kept between reads: a
    // clip without a reader after one with a reader is silent too.
    script->Stop();
    script->set_clip(NewScriptClip(4096, AudioClipReaderCallback::Bind(&WriteRamp)));
    script->Play();
    audio->Update();
    // Proves that the ramp was really played at this length; without it the silence check below
    // could pass for the wrong reason.
    EXPECT_GT(MixPeak(960), 0.1f);
    script->Stop();
    script->set_clip(NewScriptClip(4096, nullptr));
    script->Play();
    audio->Update();
    EXPECT_EQ(MixPeak(960), 0.0f) << "the last read's samples were played again";
}

TEST_F(AudioBindingTest, ScriptClipsRefuseWhatCannotPlay)
{
    using System::ArgumentException;
    // No samples, no channels, no sample rate and no name are refused in turn; a null name raises
    // a null reference instead of an argument error.
    EXPECT_THROW(NewScriptClip(0, nullptr), zelkor::Thrown<ArgumentException>);
    EXPECT_THROW(ScriptClip::Create(System::String::New("c"), 10, 0, 48000, false, nullptr, nullptr),
                 zelkor::Thrown<ArgumentException>);
    EXPECT_THROW(ScriptClip::Create(System::String::New("c"), 10, 1, 0, false, nullptr, nullptr),
                 zelkor::Thrown<ArgumentException>);
    EXPECT_THROW(ScriptClip::Create(nullptr, 10, 1, 48000, false, nullptr, nullptr),
                 zelkor::Thrown<System::NullReferenceException>);
    // A format the mixer cannot take is logged and makes no sound.
    ScriptClip* tooMany = ScriptClip::Create(System::String::New("c"), 10, 9, 48000, false, nullptr, nullptr);
    // Nine channels pass the argument checks, so the script gets a clip object whose engine clip
    // has no sound, and the log entry is the sole report.
    EXPECT_EQ(CountLogged("Cannot create a script clip"), 1);
    EXPECT_EQ(static_cast<AudioClip*>(ScriptingObjectGetCachedPtr(ToScripting(tooMany)))->GetSound().IsNull(), true);
}

TEST_F(AudioBindingTest, DelayedPlayWarnsOnceAndStartsThatManySamplesLater)
{
    // A silent clip is enough, as this test reads the start clock and not the samples.
    script->set_clip(NewScriptClip(48000, nullptr));
    script->Play();
    audio->Update();
    EXPECT_EQ(CountLogged("Delayed playback"), 0);
    EXPECT_TRUE(script->get_isPlaying());

    script->Stop();
    EXPECT_FALSE(script->get_isPlaying());
    // Moves the output clock to 1000, so the expected start shows that the delay is counted from
    // the current clock and not from zero.
    MixPeak(1000);
    // The argument counts samples at 44.1 kHz whatever the output rate: 44100 is one second, hence
    // 48000 output samples; 22050 would be 24000.
    script->Play(44100);
    audio->Update();
    EXPECT_EQ(CountLogged("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"),
              1);
    // One second at the output's 48 kHz after the clock of the update.
    EXPECT_EQ(StartDelay(), 1000u + 48000u);

    script->Pause();
    EXPECT_TRUE(source->IsPaused());
    script->UnPause();
    EXPECT_FALSE(source->IsPaused());
}

TEST_F(AudioBindingTest, SettersForwardAndNonFiniteValuesAreRefused)
{
    script->set_volume(0.5f);
    script->set_pitch(1.5f);
    script->set_minDistance(2.0f);
    script->set_maxDistance(30.0f);
    script->set_loop(true);
    script->set_playOnAwake(true);
    script->set_priority(7);
    script->set_bypassEffects(true);
    script->set_bypassListenerEffects(true);
    script->set_bypassReverbZones(true);
    EXPECT_EQ(script->get_volume(), 0.5f);
    EXPECT_TRUE(script->get_loop());
    EXPECT_TRUE(source->m_PlayOnAwake);
    EXPECT_EQ(source->GetPriority(), 7);
    EXPECT_TRUE(source->m_BypassEffects && source->m_BypassListenerEffects && source->m_BypassReverbZones);

    // Leaves just the messages of the loop below to be counted.
    audiotest::ClearLog();
    // Each setter gets NaN once and an infinity twice, one of each sign, which is where the
    // expected counts of 1 and 2 come from.
    for (float bad : {kNaN, kInf, -kInf})
    {
        script->set_volume(bad);
        script->set_pitch(bad);
        script->set_minDistance(bad);
        script->set_maxDistance(bad);
        script->set_spatialBlend(bad);
        script->set_reverbZoneMix(bad);
    }
    // The values set at the top must survive all three rounds, so a refused value is dropped and
    // not clamped.
    EXPECT_EQ(source->GetVolume(), 0.5f);
    EXPECT_EQ(source->GetPitch(), 1.5f);
    EXPECT_EQ(source->GetMinDistance(), 2.0f);
    EXPECT_EQ(source->GetMaxDistance(), 30.0f);
    for (const char* setting : {"volume", "pitch", "minDistance", "maxDistance", "spatialBlend", "reverbZoneMix"})
    {
        const std::string name = setting;
        EXPECT_EQ(CountLogged("Attempt to set " + name + " to NaN value from script ignored!"), 1) << setting;
        EXPECT_EQ(CountLogged("Attempt to set " + name + " to infinite value from script ignored!"), 2) << setting;
    }

    // The blend and the mix become one constant key, limited to their range.
    struct Case
    {
        // The two values set by script, followed by the key values expected in the curves.
        float blend, mix, blendKey, mixKey;
    };
    // The blend is held to 0 to 1 and the mix to 0 to 1.1: 2.0 becomes 1.0 and 1.1, negatives
    // become 0, and 1.05 is kept for the mix though it is above 1.
    for (const Case& c : {Case{2.0f, 2.0f, 1.0f, 1.1f}, Case{-3.0f, -1.0f, 0.0f, 0.0f}, Case{0.4f, 1.05f, 0.4f, 1.05f}})
    {
        script->set_spatialBlend(c.blend);
        script->set_reverbZoneMix(c.mix);
        // Setting again must replace the key and not add another; the key is also read by index
        // below, so its presence is asserted first.
        ASSERT_EQ(source->m_PanLevelCustomCurve.GetKeyCount(), 1);
        ASSERT_EQ(source->m_ReverbZoneMixCustomCurve.GetKeyCount(), 1);
        const Keyframe& blend = source->m_PanLevelCustomCurve.GetKey(0);
        EXPECT_EQ(blend.time, 0.0f);
        EXPECT_EQ(blend.value, c.blendKey) << c.blend;
        EXPECT_EQ(blend.inSlope, 0.0f);
        EXPECT_EQ(blend.outSlope, 0.0f);
        // Read away from the key's time of 0, so the result shows that the curve is flat.
        EXPECT_EQ(source->m_PanLevelCustomCurve.Evaluate(0.7f), c.blendKey) << c.blend;
        EXPECT_EQ(source->m_ReverbZoneMixCustomCurve.GetKey(0).value, c.mixKey) << c.mix;
    }
}

TEST_F(AudioBindingTest, DeadReceiversRaiseAndMissingClipsAreIgnored)
{
    ScriptClip* clip = NewScriptClip(480, nullptr);
    // One-shots of a null or destroyed clip do nothing, even on a dead source.
    script->PlayOneShot(nullptr);
    EXPECT_EQ(source->GetOneShotCount(), 0);
    script->PlayOneShot(clip, 0.5f);
    EXPECT_EQ(source->GetOneShotCount(), 1);

    // Destroys the engine clip alone; the script object stays and now stands for nothing, which
    // the following calls must cope with.
    DestroyObjectHighLevel(static_cast<AudioClip*>(ScriptingObjectGetCachedPtr(ToScripting(clip))));
    script->PlayOneShot(clip, 1.0f);
    EXPECT_THROW(clip->get_length(), zelkor::Thrown<System::NullReferenceException>);
    script->set_clip(clip);
    // Assigning a destroyed clip leaves the source with none, and no exception is raised.
    EXPECT_EQ(script->get_clip(), nullptr);

    DestroyObjectHighLevel(speaker);
    // The clip is looked at before the source, so a null clip returns quietly even though the
    // speaker has been destroyed.
    script->PlayOneShot(nullptr, 1.0f);
    using System::NullReferenceException;
    EXPECT_THROW(script->Play(), zelkor::Thrown<NullReferenceException>);
    EXPECT_THROW(script->set_pitch(2.0f), zelkor::Thrown<NullReferenceException>);
    EXPECT_THROW(script->get_isPlaying(), zelkor::Thrown<NullReferenceException>);
    EXPECT_THROW(script->Pause(), zelkor::Thrown<NullReferenceException>);
    // The pitch guard comes first: a refused value only warns.
    script->set_pitch(kNaN);
    EXPECT_EQ(CountLogged("Attempt to set pitch to NaN value from script ignored!"), 1);
    // A script object made without an engine object behind it raises the same exception as one
    // whose engine object was destroyed.
    auto* unbound = static_cast<ScriptSource*>(zelkor_object_new(zelkor::ClassOf<ScriptSource>()));
    EXPECT_THROW(unbound->set_volume(1.0f), zelkor::Thrown<NullReferenceException>);
}

TEST_F(AudioBindingTest, ADeviceListChangeCallsTheScriptEventOnce)
{
    audio->GetFMODSystem()->setManualDriverCaps(1, AudioKit::DriverCaps());
    // Nothing subscribed: nothing happens.
    audio->OnSystemCallback(AudioManager::kSystemCallbackDeviceListChanged);
    audio->Update();

    OrvexEngine::AudioSettings::OnAudioConfigurationChanged =
        OrvexEngine::AudioConfigurationChangedCallback::Bind(&RecordConfiguration);
    // One change followed by two updates. The single entry expected below shows that the second
    // update does not repeat the event and that the change made before anyone subscribed is not
    // delivered late.
    audio->OnSystemCallback(AudioManager::kSystemCallbackDeviceListChanged);
    audio->Update();
    audio->Update();
    EXPECT_EQ(g_ConfigurationCalls, std::vector<bool>{true});
}
} // namespace

TEST_F(AudioBindingTest, TheListenerScriptClassIsFoundAndAddedOverTheEngineListener)
{
    using ScriptListener = OrvexEngine::AudioListener;
    // Deriving from the behaviour class gives the listener its enabled property, used at the end
    // of this test.
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<ScriptListener>()), zelkor::ClassOf<OrvexEngine::Behaviour>());
    auto* object = static_cast<OrvexEngine::GameObject*>(ToZelkor(GetOrCreateScriptObjectOf(speaker)));
    ASSERT_NE(object, nullptr);
    ScriptListener* added = object->AddComponent<ScriptListener>();
    ASSERT_NE(added, nullptr);
    auto* engine = static_cast<AudioListener*>(ScriptingObjectGetCachedPtr(ToScripting(added)));
    ASSERT_NE(engine, nullptr);
    // The engine component sits on the same game object whose script object was asked to add it.
    EXPECT_EQ(engine->GetGameObjectPtr(), speaker);
    System::Array<ScriptListener*>* found = OrvexEngine::Object::FindObjectsOfType<ScriptListener>();
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->Length(), 1);
    // The search returns the script object that AddComponent gave, so script code can compare
    // listeners by reference.
    EXPECT_EQ((*found)[0], added);
    EXPECT_TRUE(added->get_enabled());
    added->set_enabled(false);
    // Read on the engine component to show that the script's setter reaches it.
    EXPECT_FALSE(engine->GetEnabled());
}
