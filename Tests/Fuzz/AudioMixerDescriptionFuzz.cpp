// A compiled mixer description is outside data: whatever the bytes, the
// runtime is built or refused, and ten updates and a mixed block later it is
// released without touching memory outside the blob.
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Runtime/Audio/MixerDescriptionWriter.h"

#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace
{
using namespace mixertest;

// One audio manager is started for the whole run, and each input becomes a mixer that is added to
// it, driven for a few steps if its runtime can be built, and removed again. The seeds go from a
// description without named groups to one with several effects, two snapshots and exposed
// parameters, both turned into bytes by WriteMixerDescription.
int Silent(int, const char*, va_list)
{
    return 0;
}

// Set in LLVMFuzzerInitialize and shared by all inputs, so a test has to take its mixer off again
// before it returns.
AudioManager* g_Manager = nullptr;

std::vector<DescriptionPlan> Seeds()
{
    std::vector<DescriptionPlan> seeds;
    seeds.push_back(Groups({}));
    // Three groups are named here, yet groups[3] is used below, so Groups has to supply at least
    // one more than it is given.
    DescriptionPlan full = Groups({{"Voice", 0}, {"Music", 0}, {"Sfx", 2}});
    EffectPlan send;
    send.type = kMixerEffectSend;
    send.group = 1;
    send.sendTarget = 1;
    // The field holds what AddParameter returns for the level, not the level -3.0f itself.
    send.mixLevel = int32_t(AddParameter(full, -3.0f));
    EffectPlan duck;
    duck.type = kMixerEffectDuckVolume;
    duck.group = 2;
    for (int i = 0; i < 7; ++i)
        duck.parameters.push_back(AddParameter(full, 0.5f));
    EffectPlan receive;
    receive.type = kMixerEffectReceive;
    receive.group = 3;
    EffectPlan fader;
    fader.type = kMixerEffectEmbeddedFader;
    fader.group = 3;
    EffectPlan reverb;
    reverb.type = 2;
    reverb.group = 0;
    EffectPlan plugin;
    plugin.type = 1000;
    plugin.group = 2;
    full.effects = {send, duck, receive, fader, reverb, plugin};
    full.effectNames = {"Missing"};
    // Copied after the AddParameter calls above, so the second snapshot starts from what the first
    // holds once the parameters are in; each value is then lowered by 20.
    SnapshotPlan quiet = full.snapshots[0];
    for (float& v : quiet.values)
        v -= 20.0f;
    quiet.interpolation = 1;
    quiet.overrides = {{4, 0}, {5, 2}};
    full.snapshots.push_back(quiet);
    full.groups[2].mute = true;
    full.groups[3].solo = true;
    full.exposed = {0, 4};
    seeds.push_back(full);
    return seeds;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    BringUpObjectModel({ClassOf<AudioManager>()});
    g_Manager = static_cast<AudioManager*>(CreateGameManager(kClassIDAudioManager));
    SetGameManager(kAudioManager, g_Manager);
    g_Manager->MainThreadCleanup();
    g_Manager->SetOutputType(AudioKit::OUTPUT_MANUAL);
    // The system is started after the output type is set; it is the one the test requires and
    // mixes with.
    g_Manager->InitSystem();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (const DescriptionPlan& plan : Seeds())
        OrvexFuzzAddSeed(corpus, WriteMixerDescription(plan));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A missing system aborts instead of returning, because otherwise each input would pass
    // without reaching a mixer.
    if (!g_Manager || !g_Manager->GetFMODSystem())
        std::abort();
    {
        AudioMixer mixer("fuzz", std::vector<uint8_t>(data, data + size));
        // The length decides this setting, so no input byte is spent on it: 10 bytes turn it on,
        // 11 turn it off.
        mixer.m_EnableSuspend = size % 2 == 0;
        g_Manager->AddMixer(mixer);
        if (mixer.EnsureRuntime())
        {
            AudioMixerRuntime& runtime = *mixer.GetRuntime();
            runtime.TransitionToSnapshot(1, 0.05f);
            runtime.SetExposedParameter(0, -6.0f);
            std::vector<float> block(2 * 256);
            for (int i = 0; i < 10; ++i)
            {
                // Ten steps of 0.01 add up to 0.1, twice the 0.05 given to the transition, so the
                // updates run both during and after it. The block has room for two floats for each
                // of the 256 passed to mixManual.
                mixer.Update(0.01f);
                g_Manager->GetFMODSystem()->mixManual(block.data(), 256);
            }
        }
        // Runs whether or not the runtime was built, and inside the block, so the manager lets go
        // of the mixer before the mixer is destroyed.
        g_Manager->RemoveMixer(mixer);
    }
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 1000;
}
