// A script audio filter beside a native DSP doing the same gain, both on the
// kit's master group mixing 1,024-frame stereo blocks by hand: the script's
// share is the array copies, the lock and the invocation. And one second of
// 48 kHz stereo through a mixer of 8 groups with faders, beside the same
// channels through plain kit groups and beside a plain gain loop over the
// same samples.
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Audio/MixerDescriptionWriter.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <vector>

namespace AudioBench
{
// Halves the samples in place, the same arithmetic as NativeGain, so the two Filter benchmarks
// differ in what surrounds the gain and not in the gain.
class Gain final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Gain, OrvexEngine::ZelkorBehaviour)
    void OnAudioFilterRead(System::Array<float>* data, int32_t)
    {
        // The length covers the samples of all channels together, and a gain treats them alike, so
        // the channel count parameter stays unnamed.
        const int32_t n = data->get_Length();
        float* samples = &(*data)[0];
        for (int32_t i = 0; i < n; ++i)
            samples[i] *= 0.5f;
    }
};
} // namespace AudioBench

// The namespace and class name given here are the ones EnsureWorld looks up, and the last name
// matches the AudioBenchmarks.dll entry in its assembly list.
ZELKOR_REGISTER_CLASS(AudioBench::Gain, "AudioBench", "Gain", "AudioBenchmarks") {}

namespace
{
// Counted in frames: a stereo buffer for one block holds 2,048 floats.
constexpr unsigned int kBlock = 1024;

int Quiet(int, const char*, va_list)
{
    return 0;
}

// Borrowed pointers into the object model that EnsureWorld brings up. Filter_Script checks filter
// for null before using it.
struct World
{
    AudioManager* audio = nullptr;
    ZelkorBehaviour* filter = nullptr;
};

// The lambda runs on the first call only, and later calls return the same world, so the benchmarks
// share one audio system. Whatever a benchmark attaches or plays must therefore be taken off again
// before it returns.
World& EnsureWorld()
{
    static World s_World = []
    {
        // The collector has to be initialised before it may be told that other threads will
        // register with it.
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_init("AudioBenchmarks");
        // Set before the AudioManager is created further down, because this is the default it
        // starts with. With manual output the benchmarks drive the mixing themselves through
        // mixManual.
        AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
        BringUpObjectModel({ClassOf<TextAsset>(), ClassOf<ZelkorScript>(),
                            ClassOf<ZelkorBehaviour>(&ZelkorBehaviour::InitializeClass, &ZelkorBehaviour::CleanupClass),
                            ClassOf<ZelkorManager>(), ClassOf<AudioManager>()});
        // Registration comes before the Invoke on the next line, which can only run initializers
        // that are already in the registry.
        RegisterAudioModule();
        GetModuleRegistry()->initializers.Invoke();
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        World world;
        auto* scripts =
            static_cast<ZelkorManager*>(Produce(ZelkorManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        scripts->Reset();
        // The assembly names are in place before WakeAfterLoad runs on the manager.
        scripts->SetAssemblyNames({"OrvexEngine.dll", "AudioBenchmarks.dll"});
        // Console output is swallowed from here until the audio manager has been created; the
        // handler is then reset to null.
        SetConsoleHandler(&Quiet);
        scripts->WakeAfterLoad(kAwakeMadeInCode);
        SetGameManager(kZelkorManager, scripts);
        world.audio = static_cast<AudioManager*>(CreateGameManager(kClassIDAudioManager));
        SetGameManager(kAudioManager, world.audio);
        SetConsoleHandler(nullptr);
        auto* gameObject =
            static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        gameObject->Reset();
        ScriptingClassPtr klass = zelkor_class_from_name(nullptr, "AudioBench", "Gain");
        ScriptingObjectPtr type =
            ToScripting(reinterpret_cast<ZelkorObject*>(zelkor_type_get_object(zelkor_class_get_type(klass))));
        // The object is activated first, so the script component is added to an object that is
        // already active.
        gameObject->Activate();
        ScriptingObjectPtr added = AddComponentByScriptType(*gameObject, type);
        world.filter = static_cast<ZelkorBehaviour*>(ScriptingObjectGetCachedPtr(added));
        return world;
    }();
    return s_World;
}

// Writes from one buffer to another, where the script works in place. The loop covers frames times
// channels: 1,024 stereo frames make 2,048 multiplications.
AudioKit::Result NativeGain(AudioKit::DSPState*, const float* in, float* out, unsigned int frames, int channels)
{
    for (unsigned int i = 0; i < frames * static_cast<unsigned int>(channels); ++i)
        out[i] = in[i] * 0.5f;
    return AudioKit::OK;
}

// The master group carries just the one DSP under test (and the sample counter).
void MixWith(benchmark::State& state, AudioKit::DSP* dsp)
{
    AudioKit::System* kit = EnsureWorld().audio->GetFMODSystem();
    AudioKit::ChannelGroup* master = nullptr;
    kit->getMasterChannelGroup(&master);
    // The DSP must not be null and stays the caller's: this function attaches it and detaches it
    // again but never releases it.
    master->addDSP(dsp);
    // Two floats per frame for interleaved stereo, allocated outside the loop so that the timing
    // covers the mixing alone.
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        kit->mixManual(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    // The master group is shared by all benchmarks here, so a DSP left attached would add its cost
    // to the next measurement.
    dsp->remove();
    // Items are frames, not single samples: each iteration counts 1,024.
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void Filter_Script(benchmark::State& state)
{
    World& world = EnsureWorld();
    AudioKit::DSP* dsp = world.filter ? world.filter->GetOrCreateAudioCustomFilterDSP() : nullptr;
    if (!dsp)
    {
        state.SkipWithError("no script filter");
        return;
    }
    // A bypassed DSP would let the signal through without calling the script, and the loop would
    // then time an empty filter.
    dsp->setBypass(false);
    // The count is not reset between runs, and the library may call this function several times
    // while it settles on an iteration count, so only the difference from this value belongs to
    // the run.
    const uint64_t before = AudioCustomFilter::GetProcessedBlockCount();
    MixWith(state, dsp);
    // Every block went through the script.
    state.counters["script_blocks_per_mix"] =
        double(AudioCustomFilter::GetProcessedBlockCount() - before) / double(state.iterations());
}
BENCHMARK(Filter_Script);

void Filter_NativeDSP(benchmark::State& state)
{
    AudioKit::System* kit = EnsureWorld().audio->GetFMODSystem();
    AudioKit::DSPDescription description;
    description.read = &NativeGain;
    AudioKit::DSP* dsp = nullptr;
    kit->createDSP(&description, &dsp);
    MixWith(state, dsp);
    // Released only after MixWith has taken it off the master group.
    dsp->release();
}
BENCHMARK(Filter_NativeDSP);

// Seven sources, one for each child group; with the master group they make the eight groups of the
// mixer benchmark.
constexpr int kSources = 7;
constexpr unsigned int kSecond = 48000;

// A sawtooth that repeats every 100 values: index 0 gives -0.25, index 50 gives 0 and index 99
// gives 0.245. The index starts from 0 again on each call.
AudioKit::Result FillTone(AudioKit::Sound*, float* data, unsigned int frames)
{
    // The remainder is cast to int before 50 is subtracted; in unsigned arithmetic the lower half
    // of the ramp would wrap to huge values.
    for (unsigned int i = 0; i < frames; ++i)
        data[i] = 0.25f * float(int(i % 100) - 50) / 50.0f;
    return AudioKit::OK;
}

// Starts one sound per group and returns the channels in the order of the groups. The sounds loop,
// so the caller has to stop the channels.
std::vector<AudioKit::Channel*> PlayInto(const std::vector<AudioKit::ChannelGroup*>& groups)
{
    AudioKit::System* kit = EnsureWorld().audio->GetFMODSystem();
    std::vector<AudioKit::Channel*> channels;
    for (AudioKit::ChannelGroup* group : groups)
    {
        AudioKit::CreateSoundInfo info;
        info.numchannels = 2;
        info.defaultfrequency = 48000;
        info.userFrames = kSecond;
        info.pcmreadcallback = &FillTone;
        AudioKit::Sound* sound = nullptr;
        // No name is passed because the data comes from the callback. Looping keeps the one-second
        // sound playing through however many iterations are run.
        kit->createSound(nullptr, AudioKit::OPENUSER | AudioKit::MODE_2D | AudioKit::LOOP_NORMAL, &info, &sound);
        AudioKit::Channel* channel = nullptr;
        kit->playSound(sound, group, false, &channel);
        channels.push_back(channel);
    }
    return channels;
}

void MixOneSecond(benchmark::State& state)
{
    AudioKit::System* kit = EnsureWorld().audio->GetFMODSystem();
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        // 48,000 is not a multiple of 1,024: the loop mixes 46 full blocks (47,104 frames) and
        // then a last one of 896, so an iteration is exactly one second.
        for (unsigned int done = 0; done < kSecond; done += kBlock)
            kit->mixManual(out.data(), std::min(kBlock, kSecond - done));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSecond);
}

void OneSecond_Mixer8Groups(benchmark::State& state)
{
    std::vector<std::pair<std::string, int32_t>> children;
    for (int i = 0; i < kSources; ++i)
        children.push_back({"Group" + std::to_string(i), 0});
    mixertest::DescriptionPlan plan = mixertest::Groups(children);
    // Starts at 1 to leave group 0 at its own volume. A fader at -6 dB is a factor of 10^(-6/20),
    // about 0.5012, the gain OneSecond_PlainGainLoop uses.
    for (size_t g = 1; g < plan.groups.size(); ++g)
        plan.snapshots[0].values[plan.groups[g].volume] = -6.0f;
    AudioMixer mixer("Bench", mixertest::WriteMixerDescription(plan));
    if (!mixer.EnsureRuntime())
    {
        state.SkipWithError("no mixer");
        return;
    }
    std::vector<AudioKit::ChannelGroup*> groups;
    // For i from 1 to 7 the first word of the id runs from 2 to 8.
    for (int i = 1; i <= kSources; ++i)
        groups.push_back(mixer.GetGroupChannelGroup({uint32_t(i + 1), 0xA0, 0xB0, 0xC0}));
    std::vector<AudioKit::Channel*> channels = PlayInto(groups);
    MixOneSecond(state);
    // The channels are stopped while the mixer still exists, since it is destroyed on return, and
    // so that looping sounds do not play on into later benchmarks.
    for (AudioKit::Channel* c : channels)
        c->stop();
}
BENCHMARK(OneSecond_Mixer8Groups);

void OneSecond_PlainKitGroups(benchmark::State& state)
{
    AudioKit::System* kit = EnsureWorld().audio->GetFMODSystem();
    AudioKit::ChannelGroup* master = nullptr;
    kit->getMasterChannelGroup(&master);
    std::vector<AudioKit::ChannelGroup*> groups;
    for (int i = 0; i < kSources; ++i)
    {
        AudioKit::ChannelGroup* g = nullptr;
        kit->createChannelGroup("Plain", &g);
        master->addGroup(g);
        // Close to the mixer's -6 dB (0.5 against 0.5012), so both sides apply a real gain and
        // neither can skip it as unity.
        g->setVolume(0.5f);
        groups.push_back(g);
    }
    std::vector<AudioKit::Channel*> channels = PlayInto(groups);
    MixOneSecond(state);
    for (AudioKit::Channel* c : channels)
        c->stop();
    // The groups go last, once the channels playing into them have been stopped.
    for (AudioKit::ChannelGroup* g : groups)
        g->release();
}
BENCHMARK(OneSecond_PlainKitGroups);

void OneSecond_PlainGainLoop(benchmark::State& state)
{
    std::vector<float> tone(size_t(kSecond) * 2);
    // FillTone does not touch its sound argument, so null will do. The count passed is 96,000, the
    // floats of one stereo second.
    FillTone(nullptr, tone.data(), unsigned(tone.size()));
    std::vector<float> out(tone.size());
    for (auto _ : state)
    {
        // The sources are summed into out, so without clearing it the sum would grow from one
        // iteration to the next. The clearing is part of the timed work.
        std::fill(out.begin(), out.end(), 0.0f);
        for (int s = 0; s < kSources; ++s)
        {
            const float gain = 0.5011872f;
            for (size_t i = 0; i < tone.size(); ++i)
                out[i] += tone[i] * gain;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kSecond);
}
BENCHMARK(OneSecond_PlainGainLoop);
} // namespace
