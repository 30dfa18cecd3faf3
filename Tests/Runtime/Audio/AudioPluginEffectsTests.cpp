// Effect definitions from plug-in libraries: the list, the checks of the
// supplied records, instances and the forwarding of the kit's callbacks.
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Player/NativePluginCallbacks.h"
#include "Tests/Runtime/Audio/AudioTestLog.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace audiotest;

// Captures the log for one scope. Clearing on entry matters where a test counts messages, because
// entries from an earlier scope would be added to the count.
struct LogCapture
{
    LogCapture()
    {
        ClearLog();
        SetLogEntryHandler(CaptureLog, false);
    }
    ~LogCapture() { SetLogEntryHandler(nullptr, false); }
};

// What each fake library reports, read by its callback.
std::vector<AudioEffectDefinition*> g_LibraryA;
// Both lists hold plain pointers to definitions that live on a test's stack, so SetUp empties them
// before the next test's libraries are registered.
std::vector<AudioEffectDefinition*> g_LibraryB;

// Hands out the vector's own storage and returns the number of entries. The array is valid only
// until the vector is next assigned or cleared, so a test that changes the list has to refresh the
// definitions afterwards.
int ReportA(void* out)
{
    *static_cast<AudioEffectDefinitionArray*>(out) = g_LibraryA.data();
    return static_cast<int>(g_LibraryA.size());
}
int ReportB(void* out)
{
    *static_cast<AudioEffectDefinitionArray*>(out) = g_LibraryB.data();
    return static_cast<int>(g_LibraryB.size());
}

// What the fake callbacks saw, plus the answer they are to give. SetUp replaces it with a fresh
// one, so counts start at 0 in each test.
struct Recorded
{
    int creates = 0;
    int releases = 0;
    // First side buffer sample at each process call, taken before Halve overwrites it.
    std::vector<float> sideSeen;
    float lastParameter = 0;
    // Returned by RecordCreate and SetParameter; a test sets it to nonzero to play a failing
    // plug-in.
    int result = 0;
};
Recorded g_Recorded;

int RecordCreate(AudioEffectState*)
{
    ++g_Recorded.creates;
    return g_Recorded.result;
}
int RecordRelease(AudioEffectState*)
{
    ++g_Recorded.releases;
    return 0;
}
// Writes length x inChannels samples and ignores the output channel count, so it suits only
// effects whose input and output have the same number of channels.
int Halve(AudioEffectState* state, float* in, float* out, unsigned int length, int inChannels, int)
{
    for (unsigned int i = 0; i < length * static_cast<unsigned int>(inChannels); ++i)
        out[i] = in[i] * 0.5f;
    if (state->sideBuffer)
    {
        g_Recorded.sideSeen.push_back(state->sideBuffer[0]);
        // The mark 5 can be told apart from the 7 a test puts in and from the 0 left by clearing.
        state->sideBuffer[0] = 5.0f;
    }
    return 0;
}
int SetParameter(AudioEffectState*, int, float value)
{
    g_Recorded.lastParameter = value;
    return g_Recorded.result;
}

AudioEffectParameterDefinition g_Gain{"Gain", "dB", "How loud", -80.0f, 10.0f, 0.0f, 1.0f, 1.0f};

// Builds a record that passes the checks; tests then spoil single fields. Value initialisation
// leaves the other callbacks null, and copying at most size - 1 characters into the zeroed name
// keeps its terminator.
AudioEffectDefinition Definition(const char* name, uint32_t flags = 0)
{
    AudioEffectDefinition d{};
    d.structSize = sizeof(AudioEffectDefinition);
    d.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    d.flags = flags;
    std::strncpy(d.name, name, sizeof(d.name) - 1);
    d.create = &RecordCreate;
    d.release = &RecordRelease;
    d.process = &Halve;
    d.numParameters = 1;
    d.parameterDefinitions = &g_Gain;
    d.setFloatParameter = &SetParameter;
    return d;
}

// Two fake libraries over a manually mixed manager. A test fills g_LibraryA and g_LibraryB before
// calling Start, since the list is expected to be complete once the system is up.
struct PluginEffects : ::testing::Test
{
    void SetUp() override
    {
        ClearNativePluginCallbacks();
        g_LibraryA.clear();
        g_LibraryB.clear();
        g_Recorded = Recorded();
        // The order of registration gives the libraries their numbers: ReportA is library 0 in the
        // logged errors.
        RegisterNativePluginCallbacks({nullptr, &ReportA});
        RegisterNativePluginCallbacks({nullptr, &ReportB});
        manager.SetOutputType(AudioKit::OUTPUT_MANUAL);
    }
    void TearDown() override
    {
        manager.CloseSystem();
        ClearNativePluginCallbacks();
    }
    AudioKit::System* Start()
    {
        EXPECT_TRUE(manager.InitSystem());
        return manager.GetFMODSystem();
    }
    // The buffer holds interleaved stereo, hence two floats a frame.
    void Mix(unsigned int frames)
    {
        std::vector<float> out(2 * frames);
        manager.GetFMODSystem()->mixManual(out.data(), frames);
    }

    // Must stay declared before the reference below, because members are initialised in
    // declaration order and the reference is taken from the model.
    AudioObjectModel model;
    AudioManager& manager = *model.manager;
};
} // namespace

TEST_F(PluginEffects, OneHandlePerNameAndADroppedDefinitionOutlivedByItsInstances)
{
    AudioEffectDefinition echo = Definition("Echo");
    AudioEffectDefinition echoAgain = Definition("Echo");
    AudioEffectDefinition chorus = Definition("Chorus");
    g_LibraryA = {&echo, &chorus};
    g_LibraryB = {&echoAgain};
    AudioKit::System* system = Start();
    AudioEffectDefinitionList& list = manager.GetEffectDefinitions();
    // Library A reports two records and B one, but the second Echo adds no handle: 1 + 2 + 0 = 3.
    ASSERT_EQ(list.Count(), 3u); // MasterDSP, Echo, Chorus
    EXPECT_STREQ(list.At(0)->GetName(), "MasterDSP");
    AudioEffectHandle* handle = list.Find("Echo");
    ASSERT_NE(handle, nullptr);
    AudioEffectDescription* description = handle->GetDescription();
    AudioKit::DSP* dsp = handle->CreateEffectDSP(system, nullptr, 0);
    ASSERT_NE(dsp, nullptr);
    EXPECT_EQ(g_Recorded.creates, 1);
    EXPECT_EQ(CountEffectInstances(*description), 1);

    // Echo is no longer reported: its handle goes, the instance keeps working.
    g_LibraryA = {&chorus};
    g_LibraryB.clear();
    manager.RefreshEffectDefinitions();
    EXPECT_EQ(list.Find("Echo"), nullptr);
    EXPECT_NE(list.Find("Chorus"), nullptr);
    EXPECT_EQ(list.Count(), 2u);
    // With the handle gone, the one reference left belongs to the living DSP. That keeps the
    // description readable here although the list no longer knows it.
    EXPECT_EQ(description->references.load(), 1);
    AudioKit::ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    master->addDSP(dsp);
    Mix(64);
    EXPECT_EQ(dsp->setParameter(0, 3.0f), AudioKit::OK);
    EXPECT_EQ(g_Recorded.lastParameter, 3.0f);
    // The plug-in's release callback still runs, and runs once, for an instance whose definition
    // has left the list.
    EXPECT_EQ(dsp->release(), AudioKit::OK);
    EXPECT_EQ(g_Recorded.releases, 1);
}

TEST_F(PluginEffects, ParametersBecomeKitParameterRecords)
{
    AudioEffectDefinition echo = Definition("Echo");
    g_LibraryA = {&echo};
    AudioKit::System* system = Start();
    AudioKit::DSP* dsp = manager.GetEffectDefinitions().Find("Echo")->CreateEffectDSP(system, nullptr, 0);
    ASSERT_NE(dsp, nullptr);
    AudioKit::DSPParameterDesc desc;
    ASSERT_EQ(dsp->getParameterInfo(0, &desc), AudioKit::OK);
    EXPECT_STREQ(desc.name, "Gain");
    EXPECT_STREQ(desc.label, "dB");
    EXPECT_STREQ(desc.description, "How loud");
    EXPECT_EQ(desc.min, -80.0f);
    EXPECT_EQ(desc.max, 10.0f);
    dsp->release();
}

TEST_F(PluginEffects, TheSpatializerIsPickedByNameAndStartsWithIdentityMatrices)
{
    AudioEffectDefinition plain = Definition("Space");
    AudioEffectDefinition space = Definition("Space3D", kAudioEffectIsSpatializer);
    g_LibraryA = {&plain, &space};
    AudioKit::System* system = Start();
    manager.m_SpatializerPlugin = "Space";
    // The name matches a reported effect, but without kAudioEffectIsSpatializer it does not count.
    EXPECT_EQ(manager.GetSpatializerDefinition(), nullptr); // not a spatializer
    manager.m_SpatializerPlugin = "Space3D";
    AudioEffectHandle* handle = manager.GetSpatializerDefinition();
    ASSERT_NE(handle, nullptr);
    AudioSpatializerData* block = nullptr;
    // The extra argument receives the instance's spatializer block, through which the matrices are
    // read.
    AudioKit::DSP* dsp = handle->CreateEffectDSP(system, nullptr, 0, &block);
    ASSERT_NE(dsp, nullptr);
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 16; ++i)
    {
        // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, in row or column order
        // alike.
        const float identity = i % 5 == 0 ? 1.0f : 0.0f;
        EXPECT_EQ(block->listenerMatrix[i], identity) << i;
        EXPECT_EQ(block->sourceMatrix[i], identity) << i;
    }
    dsp->release();
}

TEST_F(PluginEffects, PluginFailuresAreResult80AndAMissingStateIs36)
{
    AudioEffectDefinition echo = Definition("Echo");
    g_LibraryA = {&echo};
    AudioKit::System* system = Start();
    AudioEffectHandle* handle = manager.GetEffectDefinitions().Find("Echo");
    // The create callback now reports failure. The caller gets null and ERR_PLUGIN, and no
    // half-made instance may stay counted on the description.
    g_Recorded.result = 1;
    AudioKit::Result result = AudioKit::OK;
    EXPECT_EQ(handle->CreateEffectDSP(system, nullptr, 0, nullptr, &result), nullptr);
    EXPECT_EQ(result, AudioKit::ERR_PLUGIN);
    EXPECT_EQ(CountEffectInstances(*handle->GetDescription()), 0);

    g_Recorded.result = 0;
    AudioKit::DSP* dsp = handle->CreateEffectDSP(system, nullptr, 0);
    ASSERT_NE(dsp, nullptr);
    // A different nonzero value than before, to show that the plug-in's own code is not passed on:
    // 1 and 2 both become ERR_PLUGIN.
    g_Recorded.result = 2;
    EXPECT_EQ(dsp->setParameter(0, 1.0f), AudioKit::ERR_PLUGIN);
    // Fetched before the user data is cleared, because the same pointer has to be put back for the
    // release.
    AudioEffectState* state = GetEffectState(dsp);
    dsp->setUserData(nullptr);
    EXPECT_EQ(dsp->setParameter(0, 1.0f), AudioKit::ERR_INVALID_HANDLE);
    EXPECT_EQ(dsp->reset(), AudioKit::ERR_INVALID_HANDLE);
    // Put back so the release frees it.
    dsp->setUserData(state);
    dsp->release();
}

TEST_F(PluginEffects, TheSideBufferIsClearedAfterAContinuousBlockAndBeforeAnyOther)
{
    AudioEffectDefinition keeper = Definition("Keeper", kAudioEffectKeepsSideBuffer);
    g_LibraryA = {&keeper};
    AudioKit::System* system = Start();
    AudioKit::DSP* dsp = manager.GetEffectDefinitions().Find("Keeper")->CreateEffectDSP(system, nullptr, 0);
    ASSERT_NE(dsp, nullptr);
    AudioEffectState* state = GetEffectState(dsp);
    // The definition's flag must show up in the instance's state.
    ASSERT_NE(state->flags & kAudioEffectStateSideBufferFlag, 0u);
    // Room for one block of 64 stereo frames, filled with 7 so that a clear is visible.
    std::vector<float> side(2 * 64, 7.0f);
    state->sideBuffer = side.data();
    AudioKit::ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    master->addDSP(dsp);

    // First block: the position starts at creation, so 0 -> 0 is no
    // advance by the length: cleared before.
    Mix(64);
    EXPECT_EQ(side[0], 5.0f);
    // Continuous: the plug-in sees what it left, cleared after.
    Mix(64);
    EXPECT_EQ(side[0], 0.0f);
    side[0] = 7.0f;
    Mix(64);
    EXPECT_EQ(side[0], 0.0f);
    // A block the DSP missed: the next one is not continuous.
    dsp->remove();
    Mix(64);
    master->addDSP(dsp);
    side[0] = 7.0f;
    Mix(64);
    // Block by block: 7 is cleared before the call, so 0 is seen; the 5 left behind is seen next
    // and then cleared; the new 7 is seen and cleared; after the gap the 7 is cleared first, so 0
    // is seen and 5 remains.
    EXPECT_EQ(g_Recorded.sideSeen, (std::vector<float>{0.0f, 5.0f, 7.0f, 0.0f}));
    EXPECT_EQ(side[0], 5.0f);
    dsp->release();
}

TEST_F(PluginEffects, MasterDSPCountsAndCopies)
{
    const AudioEffectDefinition& master = GetMasterDSPDefinition();
    EXPECT_STREQ(master.name, "MasterDSP");
    EXPECT_EQ(master.create, nullptr);
    std::atomic<uint64_t> counter{10};
    AudioEffectState state{};
    state.dspClock = &counter;
    float in[6] = {1, 2, 3, 4, 5, 6};
    float out[6] = {};
    EXPECT_EQ(master.process(&state, in, out, 3, 2, 2), 0);
    // The clock counts frames and not samples: 10 + 3 = 13, although six samples were copied.
    EXPECT_EQ(counter.load(), 13u);
    EXPECT_EQ(std::vector<float>(out, out + 6), std::vector<float>(in, in + 6));
}

TEST_F(PluginEffects, BadRecordsAreDroppedWithAnErrorNamingTheLibrary)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*spoil)(AudioEffectDefinition&);
    } cases[] = {
        {"record size 99", [](AudioEffectDefinition& d) { d.structSize = 99; }},
        {"record size one short", [](AudioEffectDefinition& d) { d.structSize = sizeof(AudioEffectDefinition) - 1; }},
        {"parameter size 55", [](AudioEffectDefinition& d) { d.parameterStructSize = 55; }},
        {"257 parameters", [](AudioEffectDefinition& d) { d.numParameters = 257; }},
        {"parameters missing", [](AudioEffectDefinition& d) { d.parameterDefinitions = nullptr; }},
        {"unterminated name", [](AudioEffectDefinition& d) { std::memset(d.name, 'x', sizeof(d.name)); }},
        {"no process", [](AudioEffectDefinition& d) { d.process = nullptr; }},
    };
    for (const Case& c : cases)
    {
        // One capture for each case, so the counts of 1 below concern this case alone.
        LogCapture log;
        AudioEffectDefinition good = Definition("Good");
        AudioEffectDefinition bad = Definition("Bad");
        c.spoil(bad);
        // The null entry in the middle must be dropped with its own error, and neither it nor the
        // bad record may stop the good one after them from being read.
        g_LibraryA = {&bad, nullptr, &good};
        manager.RefreshEffectDefinitions();
        AudioEffectDefinitionList& list = manager.GetEffectDefinitions();
        // MasterDSP and Good remain.
        EXPECT_EQ(list.Count(), 2u) << c.what;
        EXPECT_NE(list.Find("Good"), nullptr) << c.what;
        EXPECT_EQ(list.Find("Bad"), nullptr) << c.what;
        EXPECT_EQ(CountLogged("Audio plug-in library 0: effect definition 0 was dropped"), 1) << c.what;
        EXPECT_EQ(CountLogged("Audio plug-in library 0: effect definition 1 was dropped"), 1) << c.what;
    }
    // With audio disabled the list is empty.
    manager.m_DisableAudio = true;
    manager.RefreshEffectDefinitions();
    EXPECT_EQ(manager.GetEffectDefinitions().Count(), 0u);
}
