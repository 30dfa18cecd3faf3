// The mixer runtime over the kit's manual output: the description checks,
// construction and routing, the per-frame evaluation, mute, solo and bypass,
// and the engine's own effects.
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Player/NativePluginCallbacks.h"
#include "Tests/Runtime/Audio/AudioTestLog.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Runtime/Audio/MixerDescriptionWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace audiotest;
using namespace mixertest;

// Clearing comes before the handler is installed, so the counts in a test start from zero. Tests
// that check messages create this before the steps that log them.
struct LogCapture
{
    LogCapture()
    {
        ClearLog();
        SetLogEntryHandler(CaptureLog, false);
    }
    ~LogCapture() { SetLogEntryHandler(nullptr, false); }
};

// FillConstant makes no use of its sound argument, so the value reaches it through this global.
// Two sounds of different values can play together only if the first has been filled before
// PlayConstant sets the global for the second; the ducking test relies on this with 0.5 and 0.1.
float g_Constant = 0.0f;
AudioKit::Result FillConstant(AudioKit::Sound*, float* data, unsigned int frames)
{
    // The sounds are mono, so one frame is one float.
    for (unsigned int i = 0; i < frames; ++i)
        data[i] = g_Constant;
    return AudioKit::OK;
}

struct MixerTest : ::testing::Test
{
    void SetUp() override
    {
        // Plug-ins registered by an earlier test would otherwise still be found by name, and the
        // test that expects a missing effect depends on an empty list.
        ClearNativePluginCallbacks();
        manager.SetOutputType(AudioKit::OUTPUT_MANUAL);
        manager.m_SampleRate = 48000;
        ASSERT_TRUE(manager.InitSystem());
        kit = manager.GetFMODSystem();
    }
    void TearDown() override
    {
        // The mixers go first, because their runtimes work with groups and DSPs that belong to the
        // system CloseSystem takes down.
        mixers.clear();
        manager.CloseSystem();
    }
    AudioMixer& Make(const DescriptionPlan& plan, const char* name = "Mix")
    {
        // Held by unique_ptr, a mixer keeps its address when the vector grows. Both the reference
        // returned here and the one given to the manager would dangle if the mixers were stored by
        // value and a second Make moved them. The runtime is not asked for here; tests set their
        // options and then call EnsureRuntime.
        mixers.push_back(std::make_unique<AudioMixer>(name, WriteMixerDescription(plan)));
        manager.AddMixer(*mixers.back());
        return *mixers.back();
    }
    // A looping mono sound of one value, playing into the group.
    AudioKit::Channel* PlayConstant(AudioKit::ChannelGroup* group, float value)
    {
        g_Constant = value;
        AudioKit::CreateSoundInfo info;
        info.numchannels = 1;
        info.defaultfrequency = 48000;
        // One second of sound, looped, gives a constant level however long a test mixes. With
        // MODE_2D no distance comes into it, so the peak can be compared with the value directly.
        info.userFrames = 48000;
        info.pcmreadcallback = &FillConstant;
        AudioKit::Sound* sound = nullptr;
        EXPECT_EQ(
            kit->createSound(nullptr, AudioKit::OPENUSER | AudioKit::MODE_2D | AudioKit::LOOP_NORMAL, &info, &sound),
            AudioKit::OK);
        AudioKit::Channel* channel = nullptr;
        EXPECT_EQ(kit->playSound(sound, group, false, &channel), AudioKit::OK);
        return channel;
    }
    std::vector<float> Mix(unsigned int frames)
    {
        // The output is interleaved stereo, two floats for each frame.
        std::vector<float> out(size_t(frames) * 2);
        kit->mixManual(out.data(), frames);
        return out;
    }
    static float Peak(const std::vector<float>& out)
    {
        float peak = 0.0f;
        for (float s : out)
            peak = std::max(peak, std::fabs(s));
        return peak;
    }
    // Builds the identifier of a group from its index, in step with what the description writer
    // stores: index 0 is the master, with 1 in the first word. An index past the last group, such
    // as 7 in a mixer of two, gives an identifier that matches nothing.
    static MixerGroupIdentifier Id(size_t group) { return {uint32_t(group + 1), 0xA0, 0xB0, 0xC0}; }

    // Must be declared before manager, which is bound to an object inside it; members are
    // initialised in the order of declaration.
    AudioObjectModel model;
    AudioManager& manager = *model.manager;
    AudioKit::System* kit = nullptr;
    std::vector<std::unique_ptr<AudioMixer>> mixers;
};
} // namespace

TEST(MixerDescription, EveryOffsetCountAndIndexIsChecked)
{
    // Groups puts the master in front as group 0, so Music is 1 and Voice is 2. The three groups
    // bring two parameters each, which makes 0 to 5 the valid parameter indices and 6 the first
    // bad one below.
    DescriptionPlan good = Groups({{"Music", 0}, {"Voice", 0}});
    EffectPlan send;
    send.type = kMixerEffectSend;
    send.group = 1;
    // A send target is an index into the effect list, not a group: 1 is the receive. With two
    // effects, 2 is the first index out of range.
    send.sendTarget = 1;
    EffectPlan receive;
    receive.type = kMixerEffectReceive;
    receive.group = 2;
    receive.parameters = {0};
    good.effects = {send, receive};
    good.exposed = {1};
    MixerDescription parsed;
    std::string why;
    const std::vector<uint8_t> bytes = WriteMixerDescription(good);
    ASSERT_TRUE(ReadMixerDescription(bytes.data(), bytes.size(), parsed, why)) << why;
    EXPECT_EQ(parsed.groups[2].name, "Voice");
    EXPECT_EQ(parsed.effects[1].parameters, std::vector<uint32_t>{0});

    // Each row spoils one thing in a fresh copy of the good plan, which has just been shown to
    // parse, so a refusal can be put down to that change.
    struct Case
    {
        const char* what;
        void (*spoil)(DescriptionPlan&);
    } planCases[] = {
        {"group 0 with a parent", [](DescriptionPlan& d) { d.groups[0].parent = 0; }},
        {"a parent after its child", [](DescriptionPlan& d) { d.groups[1].parent = 2; }},
        {"a parent of -1 past group 0", [](DescriptionPlan& d) { d.groups[2].parent = -1; }},
        {"volume parameter out of range", [](DescriptionPlan& d) { d.groups[1].volume = 99; }},
        {"effect group out of range", [](DescriptionPlan& d) { d.effects[0].group = 3; }},
        {"send target out of range", [](DescriptionPlan& d) { d.effects[0].sendTarget = 2; }},
        {"effect parameter out of range", [](DescriptionPlan& d) { d.effects[1].parameters = {6}; }},
        {"mix level out of range", [](DescriptionPlan& d) { d.effects[1].mixLevel = 6; }},
        {"plug-in without a name", [](DescriptionPlan& d) { d.effects[1].type = 1000; }},
        {"override parameter out of range",
         [](DescriptionPlan& d) {
             d.snapshots[0].overrides = {{1, 7}};
         }},
        {"exposed parameter out of range", [](DescriptionPlan& d) { d.exposed = {6}; }},
        {"no groups",
         [](DescriptionPlan& d)
         {
             d.groups.clear();
             // The effects have to go as well. They name groups 1 and 2, and left in place they
             // would be refused for a bad group index instead.
             d.effects.clear();
         }},
        {"parameters without a snapshot", [](DescriptionPlan& d) { d.snapshots.clear(); }},
    };
    for (const Case& c : planCases)
    {
        DescriptionPlan plan = good;
        c.spoil(plan);
        const std::vector<uint8_t> b = WriteMixerDescription(plan);
        EXPECT_FALSE(ReadMixerDescription(b.data(), b.size(), parsed, why)) << c.what;
    }
    // Damage to the bytes themselves: truncation, a table pointing outside,
    // a name table without its last terminator, a group without a name.
    struct ByteCase
    {
        const char* what;
        void (*spoil)(std::vector<uint8_t>&);
    } byteCases[] = {
        {"shorter than the header", [](std::vector<uint8_t>& b) { b.resize(40); }},
        {"truncated tables", [](std::vector<uint8_t>& b) { b.resize(b.size() - 5); }},
        {"group table past the end",
         [](std::vector<uint8_t>& b)
         {
             // Sets the two low bytes of a little-endian offset, which makes it at least 0xFFF0 =
             // 65520, far beyond the end of this small description.
             b[4] = 0xF0;
             b[5] = 0xFF;
         }},
        {"effect count too large",
         [](std::vector<uint8_t>& b)
         {
             b[12] = 0xFF;
             b[13] = 0xFF;
         }},
        {"group names unterminated",
         [](std::vector<uint8_t>& b)
         {
             uint32_t at = 0, size = 0;
             // An offset counts from the position of its own field, so the names start at 32 + at
             // and their last terminator is at 32 + at + size - 1. Overwriting that byte leaves
             // the last name open.
             std::memcpy(&at, b.data() + 32, 4);
             std::memcpy(&size, b.data() + 36, 4);
             b[32 + at + size - 1] = 'x';
         }},
        {"one group name short",
         [](std::vector<uint8_t>& b)
         {
             uint32_t size = 0;
             std::memcpy(&size, b.data() + 36, 4);
             // Five letters and the terminator make 6 bytes. The shortened table still ends in a
             // terminator, so it is the number of names, two for three groups, that gives it away.
             size -= 6; // drops "Voice\0"
             std::memcpy(b.data() + 36, &size, 4);
         }},
    };
    for (const ByteCase& c : byteCases)
    {
        std::vector<uint8_t> b = bytes;
        c.spoil(b);
        EXPECT_FALSE(ReadMixerDescription(b.data(), b.size(), parsed, why)) << c.what;
    }
}

TEST_F(MixerTest, ABadDescriptionIsReportedOnceAndBuildsNothing)
{
    LogCapture log;
    std::vector<uint8_t> bytes = WriteMixerDescription(Groups({{"Music", 0}}));
    // 30 bytes do not even hold the header, as a size of 40 is already too short.
    bytes.resize(30);
    mixers.push_back(std::make_unique<AudioMixer>("Broken", bytes));
    AudioMixer& mixer = *mixers.back();
    EXPECT_FALSE(mixer.EnsureRuntime());
    // The second call fails again but adds no entry: the message is counted once over both calls.
    // Update then reports the lack of a runtime with a message of its own.
    EXPECT_FALSE(mixer.EnsureRuntime());
    EXPECT_EQ(CountLogged("AudioMixer Broken: the compiled mixer description is unusable"), 1);
    EXPECT_EQ(mixer.GetRuntime(), nullptr);
    mixer.Update(0.1f);
    EXPECT_EQ(CountLogged("Mixer is not initialized"), 1);
}

TEST_F(MixerTest, OutputRoutingFallsBackToTheDevice)
{
    LogCapture log;
    AudioMixer& top = Make(Groups({{"Music", 0}}), "Top");
    AudioMixer& sub = Make(Groups({}), "Sub");
    // The output fields are set before EnsureRuntime, which connects the master group by them.
    // Once the runtime exists, a changed output takes effect through ConnectOutput, as further
    // down.
    sub.m_HasOutputGroup = true;
    sub.m_OutputMixer = &top;
    sub.m_OutputGroup = Id(1);
    ASSERT_TRUE(sub.EnsureRuntime());
    AudioKit::ChannelGroup* parent = nullptr;
    sub.GetRuntime()->GetMasterGroup()->getParentGroup(&parent);
    EXPECT_EQ(parent, top.GetGroupChannelGroup(Id(1)));
    EXPECT_TRUE(LogIsEmpty());

    // Top has groups 0 and 1 only, so this identifier finds nothing. The mixer is then moved from
    // Top's group to the device's master group rather than left where it was.
    sub.m_OutputGroup = Id(7);
    sub.ConnectOutput();
    EXPECT_EQ(CountLogged("Invalid AudioMixerGroup output for mixer: Sub, routing directly to device output."), 1);
    AudioKit::ChannelGroup* device = nullptr;
    kit->getMasterChannelGroup(&device);
    sub.GetRuntime()->GetMasterGroup()->getParentGroup(&parent);
    EXPECT_EQ(parent, device);
    // It plays there.
    PlayConstant(sub.GetGroupChannelGroup(Id(0)), 0.25f);
    EXPECT_FLOAT_EQ(Peak(Mix(256)), 0.25f);
}

TEST_F(MixerTest, EffectsThatCannotBeMadeAreReported)
{
    LogCapture log;
    DescriptionPlan plan = Groups({{"Music", 0}});
    EffectPlan plugin;
    // Type 1000 is a plug-in that is looked up by its entry in effectNames, so the description
    // itself is valid and the failure comes when the effect is made. Type 55 has no effect behind
    // it at all.
    plugin.type = 1000;
    plugin.group = 1;
    EffectPlan unknown;
    unknown.type = 55;
    unknown.group = 1;
    plan.effects = {plugin, unknown};
    plan.effectNames = {"Nope"};
    AudioMixer& mixer = Make(plan);
    // An effect that cannot be made does not stop the runtime from being built. Its slot stays
    // null, so callers of GetEffectDSP have to check the result.
    ASSERT_TRUE(mixer.EnsureRuntime());
    // Each failure logs two entries: first its cause, which differs between a plug-in and an
    // internal type, then the general line with the type number.
    EXPECT_EQ(CountLogged("Audio effect Nope could not be found. Check that the project contains the correct native "
                          "audio plugin libraries and that the importer settings are set up correctly."),
              1);
    EXPECT_EQ(CountLogged("Could not initialise internal audio effect"), 1);
    EXPECT_EQ(CountLogged("AudioMixer: Instantiation of DSP effect of type 1000 failed."), 1);
    EXPECT_EQ(CountLogged("AudioMixer: Instantiation of DSP effect of type 55 failed."), 1);
    EXPECT_EQ(mixer.GetRuntime()->GetEffectDSP(0), nullptr);
}

TEST_F(MixerTest, WithoutASystemEveryOperationSaysItIsNotInitialized)
{
    LogCapture log;
    AudioMixer& mixer = Make(Groups({}));
    manager.CloseSystem();
    manager.MainThreadCleanup(); // the kit object goes too
    mixer.Update(0.1f);
    EXPECT_EQ(mixer.GetGroupChannelGroup(Id(0)), nullptr);
    mixer.ConnectOutput();
    mixer.WakeChain();
    // One entry for each of the four calls: Update, GetGroupChannelGroup, ConnectOutput and
    // WakeChain. The message is not held back after the first time.
    EXPECT_EQ(CountLogged("Mixer is not initialized"), 4);
    // The old kit object is gone, so the fixture's pointer must be fetched again once a new system
    // is open.
    ASSERT_TRUE(manager.InitSystem());
    kit = manager.GetFMODSystem();
}

TEST_F(MixerTest, SnapshotTransitionsFollowTheirInterpolation)
{
    // One parameter per interpolation type, 0 -> 1, plus an unknown type.
    DescriptionPlan plan = Groups({});
    SnapshotPlan to = plan.snapshots[0];
    std::vector<uint32_t> params;
    for (uint32_t type = 0; type <= 6; ++type)
        params.push_back(AddParameter(plan, 0.0f));
    // Copied again after the loop, since AddParameter extends the values of the plan's snapshots.
    // A copy from before it would be too short for the indices written below.
    to = plan.snapshots[0];
    for (uint32_t type = 0; type <= 6; ++type)
    {
        to.values[params[type]] = 1.0f;
        // An override pairs an interpolation type with a parameter index, so each of the seven
        // parameters moves by its own type.
        to.overrides.push_back({type, params[type]});
    }
    plan.snapshots.push_back(to);
    AudioMixer& mixer = Make(plan);
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer.GetRuntime();

    runtime.TransitionToSnapshot(1, 1.0f);
    mixer.Update(0.25f);
    const float t = 0.25f;
    // At t = 0.25 the linear type gives 0.25, the smooth one 0.1875 - 0.03125 = 0.15625, the
    // square 0.0625 and the root 0.5. Type 4 has already jumped to the target, and type 5 still
    // holds the start value.
    const float expected[] = {t, 3 * t * t - 2 * t * t * t, t * t, std::sqrt(t), 1.0f, 0.0f, 0.0f};
    for (uint32_t type = 0; type <= 6; ++type)
        EXPECT_NEAR(runtime.GetParameter(params[type]), expected[type], 1e-6f) << type;
    // 0.25 + 0.75 completes the transition of length 1, and this is where type 5 makes its jump.
    mixer.Update(0.75f);
    for (uint32_t type = 0; type <= 5; ++type)
        EXPECT_EQ(runtime.GetParameter(params[type]), 1.0f) << type;
    EXPECT_EQ(runtime.GetParameter(params[6]), 0.0f); // any other type gives 0

    // Length 0: at once, and type 4 only after the smallest step.
    runtime.TransitionToSnapshot(0, 0.0f);
    mixer.Update(0.0f);
    for (uint32_t type = 0; type <= 5; ++type)
        EXPECT_EQ(runtime.GetParameter(params[type]), 0.0f) << type;
    // Type 4 jumps once t passes a tiny threshold that lies between these two values, so at t = 0
    // it still gives the start value.
    EXPECT_EQ(MixerInterpolate(4, 0.0f, 1.0f, 1e-9f), 0.0f);
    EXPECT_EQ(MixerInterpolate(4, 0.0f, 1.0f, 2e-9f), 1.0f);
    EXPECT_EQ(MixerInterpolate(9, 0.5f, 0.5f, 0.5f), 0.5f); // equal ends win over the type
}

TEST_F(MixerTest, ExposedOverridesAndVolumesInDecibels)
{
    DescriptionPlan plan = Groups({{"Music", 0}});
    // SetExposedParameter takes a position in this list, not a parameter index: 0 stands for
    // parameter 2. The list has one entry, so position 1 is refused at the end of the test.
    plan.exposed = {2}; // Music's volume
    AudioMixer& mixer = Make(plan);
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer.GetRuntime();
    PlayConstant(mixer.GetGroupChannelGroup(Id(1)), 0.5f);
    // -6 dB gives a gain of about 0.501 and +3 dB about 1.413, so volumes can also amplify. -80 dB
    // counts as silence, where the formula alone would still give 0.0001.
    for (const float db : {-6.0f, -80.0f, -90.0f, 3.0f})
    {
        ASSERT_TRUE(runtime.SetExposedParameter(0, db));
        mixer.Update(0.02f);
        EXPECT_EQ(runtime.GetParameter(2), db);
        const float gain = db <= -80.0f ? 0.0f : std::pow(10.0f, db / 20.0f);
        EXPECT_FLOAT_EQ(runtime.GetGroupGain(1), gain) << db;
        Mix(256); // the fader ramps across one block
        EXPECT_NEAR(Peak(Mix(256)), 0.5f * gain, 1e-6f) << db;
    }
    // Without the override the parameter falls back to its snapshot value of 0 dB at the next
    // Update, not to the last value set.
    runtime.ClearExposedParameter(0);
    mixer.Update(0.02f);
    EXPECT_EQ(runtime.GetParameter(2), 0.0f);
    EXPECT_FALSE(runtime.SetExposedParameter(1, 0.0f));
}

TEST_F(MixerTest, MuteAndSoloDecideWhereSourcesGo)
{
    // Master, A, B, and C under A.
    DescriptionPlan plan = Groups({{"A", 0}, {"B", 0}, {"C", 1}});
    AudioMixer& mixer = Make(plan);
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer.GetRuntime();

    // The flags are mute, solo and bypass effects, in this order. A muted group is not turned
    // down; GetGroupChannelGroup hands out the shared mute group in its place, so the choice is
    // made when a source asks where to play.
    runtime.SetGroupState(1, true, false, false); // mute A
    EXPECT_EQ(mixer.GetGroupChannelGroup(Id(1)), runtime.GetMuteGroup());
    EXPECT_EQ(mixer.GetGroupChannelGroup(Id(3)), runtime.GetMuteGroup()); // under A
    EXPECT_NE(mixer.GetGroupChannelGroup(Id(2)), runtime.GetMuteGroup());
    // A source sent there is silent.
    PlayConstant(mixer.GetGroupChannelGroup(Id(1)), 0.5f);
    EXPECT_EQ(Peak(Mix(256)), 0.0f);

    // Solo B: mute flags no longer count; all but B are muted.
    runtime.SetGroupState(2, false, true, false);
    const bool mutedWithSoloB[] = {true, false, false, true};
    for (size_t g = 0; g < 4; ++g)
        EXPECT_EQ(runtime.IsGroupMuted(g), g == 1 || g == 3 ? true : mutedWithSoloB[g]) << g;
    // Solo A too: C follows its soloed parent.
    runtime.SetGroupState(1, true, true, false);
    EXPECT_FALSE(runtime.IsGroupMuted(1));
    EXPECT_FALSE(runtime.IsGroupMuted(3));
    EXPECT_FALSE(runtime.IsGroupMuted(2));
    // Solo is passed down to children but not up to a parent: the master counts as muted although
    // both A and B below it are soloed.
    EXPECT_TRUE(runtime.IsGroupMuted(0));
}

TEST_F(MixerTest, AnEffectAtMixLevelZeroIsBypassed)
{
    DescriptionPlan plan = Groups({{"Music", 0}});
    EffectPlan unit;
    unit.type = 2; // the kit's reverb
    unit.group = 1;
    // AddParameter returns the index of the new parameter. It starts at 0 dB, so the effect is
    // active at first.
    unit.mixLevel = int32_t(AddParameter(plan, 0.0f));
    plan.effects = {unit};
    plan.exposed = {uint32_t(unit.mixLevel)};
    AudioMixer& mixer = Make(plan);
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer.GetRuntime();
    AudioKit::DSP* dsp = runtime.GetEffectDSP(0);
    ASSERT_NE(dsp, nullptr);
    // Preset to the opposite of what is expected, so a getter that leaves the variable untouched
    // cannot pass.
    bool bypass = true;
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    // -80 dB is the floor at which the gain becomes 0. The bypass follows in the next Update, and
    // a level of -3 dB lifts it again with a mix of about 0.708.
    runtime.SetExposedParameter(0, -80.0f);
    mixer.Update(0.02f);
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    runtime.SetExposedParameter(0, -3.0f);
    mixer.Update(0.02f);
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    float mix = 0.0f;
    dsp->getMix(&mix);
    EXPECT_FLOAT_EQ(mix, std::pow(10.0f, -3.0f / 20.0f));
    // The group's bypass-effects flag bypasses it as well.
    runtime.SetGroupState(1, false, false, true);
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);
}

TEST_F(MixerTest, DuckVolumePublishesItsParameters)
{
    DescriptionPlan plan = Groups({{"Music", 0}});
    EffectPlan duck;
    duck.type = kMixerEffectDuckVolume;
    duck.group = 1;
    plan.effects = {duck};
    AudioMixer& mixer = Make(plan);
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioKit::DSP* dsp = mixer.GetRuntime()->GetEffectDSP(0);
    ASSERT_NE(dsp, nullptr);
    // The order of the rows is the order of the parameter indices, which stored plans and
    // getParameter use; index 6 is the side-chain mix. Its display scale of 100 shows the range 0
    // to 1 as a percentage.
    struct Row
    {
        const char* name;
        const char* unit;
        float min, max, defaultValue, scale, exponent;
    } rows[] = {{"Threshold", "dB", -80, 0, -10, 1, 1},   {"Ratio", "%", 0.2f, 10, 2, 1, 1},
                {"Attack Time", "s", 0, 10, 0.1f, 1, 3},  {"Release Time", "s", 0, 10, 0.3f, 1, 3},
                {"Make-up Gain", "dB", -80, 40, 0, 1, 1}, {"Knee", "dB", 0, 50, 10, 1, 1},
                {"Sidechain Mix", "%", 0, 1, 1, 100, 1}};
    int count = 0;
    dsp->getNumParameters(&count);
    // The loop and the table both count on seven parameters, so a different number has to stop the
    // test here.
    ASSERT_EQ(count, 7);
    for (int i = 0; i < 7; ++i)
    {
        AudioKit::DSPParameterDesc d;
        ASSERT_EQ(dsp->getParameterInfo(i, &d), AudioKit::OK);
        EXPECT_STREQ(d.name, rows[i].name);
        EXPECT_STREQ(d.label, rows[i].unit);
        EXPECT_EQ(d.min, rows[i].min) << i;
        EXPECT_EQ(d.max, rows[i].max) << i;
        EXPECT_EQ(d.defaultval, rows[i].defaultValue) << i;
        EXPECT_EQ(d.displayscale, rows[i].scale) << i;
        EXPECT_EQ(d.sliderexponent, rows[i].exponent) << i;
        // The plan gives the ducker no parameters, so it must start from the defaults it
        // publishes. -1 is none of these defaults, which exposes a getter that writes nothing.
        float value = -1.0f;
        dsp->getParameter(i, &value);
        EXPECT_EQ(value, rows[i].defaultValue) << i;
    }
    AudioKit::DSPParameterDesc mixDesc;
    dsp->getParameterInfo(6, &mixDesc);
    EXPECT_STREQ(mixDesc.description, "Sidechain/source mix. If set to 100% the compressor detects level entirely "
                                      "from sidechain signal.");
}

namespace
{
// The ducking gain curve evaluated directly, sample by sample.
std::vector<float> DirectDuck(const std::vector<float>& in, const std::vector<float>& side, float rate, int channels)
{
    const float threshold = -10, ratio = 2, attackTime = 0.1f, releaseTime = 0.3f, makeupDb = 0, kneeDb = 10,
                sideMix = 1;
    auto coefficient = [&](float seconds)
    {
        // The time is turned into steps: 0.1 s * 48000 * 2 = 9600. After that many steps 0.01 of
        // the distance to the target is left. A time of 0 gives a coefficient of 1, and the
        // envelope follows at once.
        const float product = seconds * rate * float(channels);
        return product > 0 ? 1.0f - std::pow(0.01f, 1.0f / product) : 1.0f;
    };
    const float attack = coefficient(attackTime), release = coefficient(releaseTime);
    // Make-up gain acts on amplitude and is divided by 20 (times 0.05); threshold and knee are
    // compared with the squared signal and are divided by 10. This gives T = 0.1 and K = 10. The
    // exponent e is halved to turn power back into amplitude: (0.5 - 1) / 2 = -0.25.
    const float makeup = std::pow(10.0f, makeupDb * 0.05f), T = std::pow(10.0f, threshold / 10.0f),
                K = std::pow(10.0f, kneeDb / 10.0f), e = (1.0f / ratio - 1.0f) / 2.0f, w = kneeDb;
    float envelope = 0.0f;
    std::vector<float> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        const float d = in[i] + (side[i] - in[i]) * sideMix;
        // The small constants here and in the next line keep the envelope above zero when the
        // input is silent.
        const float p = d * d + 1e-11f;
        envelope += (p - envelope) * (envelope < p ? attack : release) + 1e-16f;
        const float x = envelope / T;
        float gain = makeup;
        // The knee reaches from x = 0.1 to x = 10, 10 dB to either side of the threshold; below it
        // just the make-up gain applies. The pieces join without a step: at the lower end the
        // square is 0, and at x = 10 the factor (e * 0.0025) * 20 * 20 equals e, the same as
        // pow(10, e).
        if (x >= 1.0f / K && x < K)
            gain = makeup * std::pow(10.0f, (e * 0.025f / w) * std::pow(10.0f * std::log10(x) + kneeDb, 2.0f));
        else if (x >= K)
            gain = makeup * std::pow(x, e);
        out[i] = in[i] * gain;
    }
    return out;
}
} // namespace

TEST_F(MixerTest, ASideChainAboveTheThresholdDucksBySendAndGainCurve)
{
    // Voice sends into Music's ducker; Voice itself folds in at volume 0,
    // so the output is Music alone. Voice is made first, so its send runs
    // before the ducker reads the block.
    DescriptionPlan plan = Groups({{"Voice", 0}, {"Music", 0}});
    EffectPlan send;
    send.type = kMixerEffectSend;
    send.group = 1;
    // Effect 1 is the ducker, which thus takes the place of a receive as the target. The level of
    // 0 dB sends Voice at full strength.
    send.sendTarget = 1;
    send.mixLevel = int32_t(AddParameter(plan, 0.0f));
    EffectPlan duck;
    duck.type = kMixerEffectDuckVolume;
    duck.group = 2;
    plan.effects = {send, duck};
    AudioMixer& mixer = Make(plan);
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioKit::ChannelGroup* voice = mixer.GetGroupChannelGroup(Id(1));
    // The send taps the signal ahead of this volume, so the ducker still gets 0.5 while nothing of
    // Voice is heard directly.
    voice->setVolume(0.0f);                                // its chain still runs
    PlayConstant(voice, 0.5f);                             // -6 dB: above the -10 dB threshold
    PlayConstant(mixer.GetGroupChannelGroup(Id(2)), 0.1f); // the music
    const unsigned int frames = 1024;
    std::vector<float> out = Mix(frames);
    out.resize(size_t(frames) * 2);
    const std::vector<float> expected =
        DirectDuck(std::vector<float>(out.size(), 0.1f), std::vector<float>(out.size(), 0.5f), 48000.0f, 2);
    // The odd step makes the samples checked alternate between the left and the right channel.
    for (size_t i = 0; i < out.size(); i += 101)
        EXPECT_NEAR(out[i], expected[i], 1e-4f) << i;
    // 1024 frames are about 21 ms of a 100 ms attack, so the envelope is still rising: it reaches
    // about 0.156, x about 1.56 and the gain about 0.81. That is already below the limit of 0.9.
    EXPECT_LT(out.back(), 0.1f * 0.9f); // it ducked
}

TEST_F(MixerTest, ASendRampsItsLevelAndAReceiveAddsIt)
{
    DescriptionPlan plan = Groups({{"Voice", 0}, {"Return", 0}});
    EffectPlan send;
    send.type = kMixerEffectSend;
    send.group = 1;
    send.sendTarget = 1;
    send.mixLevel = int32_t(AddParameter(plan, 0.0f));
    EffectPlan receive;
    receive.type = kMixerEffectReceive;
    receive.group = 2;
    plan.effects = {send, receive};
    plan.exposed = {uint32_t(send.mixLevel)};
    AudioMixer& mixer = Make(plan);
    ASSERT_TRUE(mixer.EnsureRuntime());
    AudioMixerRuntime& runtime = *mixer.GetRuntime();
    AudioKit::ChannelGroup* voice = mixer.GetGroupChannelGroup(Id(1));
    // With the direct path silenced, what is heard has gone through the send and come back in
    // Return.
    voice->setVolume(0.0f); // its chain still runs
    PlayConstant(voice, 0.5f);
    const unsigned int frames = 512;
    EXPECT_FLOAT_EQ(Peak(Mix(frames)), 0.5f); // level 1: all of it returns
    // To -6 dB: the next block ramps from 1 down to the new level.
    runtime.SetExposedParameter(0, -6.0f);
    mixer.Update(0.02f);
    const float level = std::pow(10.0f, -6.0f / 20.0f);
    const std::vector<float> out = Mix(frames);
    // The level runs in a straight line over the block: at frame 256 it is halfway between 1 and
    // 0.501, so the output is about 0.375. Frame 511 is still one step short of the target, which
    // the following block holds throughout.
    for (unsigned int f : {0u, 128u, 256u, 511u})
        EXPECT_NEAR(out[f * 2], 0.5f * (1.0f + (level - 1.0f) * float(f) / float(frames)), 1e-6f) << f;
    EXPECT_NEAR(Peak(Mix(frames)), 0.5f * level, 1e-6f);
}

TEST_F(MixerTest, AnIdleMixerSuspendsAndWakes)
{
    AudioMixer& mixer = Make(Groups({}));
    mixer.m_EnableSuspend = true;
    mixer.m_SuspendThreshold = -60.0f;
    ASSERT_TRUE(mixer.EnsureRuntime());
    // Nothing plays, so this mixes silence, well below the -60 dB threshold, before Update decides
    // whether to suspend.
    Mix(1024);
    mixer.Update(0.02f);
    EXPECT_TRUE(mixer.GetRuntime()->IsSuspended());
    bool active = true;
    // Suspending switches the master's fader DSP to inactive, so the state is checked in the kit
    // as well as in the runtime's own flag.
    mixer.GetRuntime()->GetFaderDSP(0)->getActive(&active);
    EXPECT_FALSE(active);
    mixer.WakeChain();
    EXPECT_FALSE(mixer.GetRuntime()->IsSuspended());
    // A channel playing into it keeps it awake.
    PlayConstant(mixer.GetGroupChannelGroup(Id(0)), 0.0f);
    mixer.Update(0.02f);
    EXPECT_FALSE(mixer.GetRuntime()->IsSuspended());
}

TEST(MixerMaths, FastPowAndDecibels)
{
    EXPECT_EQ(AudioFastPow(0.99f, 0.0f), 1.0f);
    for (const float a : {0.5f, 0.9f, 0.99f})
        for (const float x : {1.0f, 10.0f, 1024.0f})
            EXPECT_NEAR(AudioFastPow(a, x), 1.0f - std::pow(1.0f - a, 1.0f / x), 0.01f) << a << " " << x;
    // The floor belongs to the silent side: exactly -80 dB already gives 0.
    EXPECT_EQ(MixerDecibelsToGain(-80.0f), 0.0f);
    EXPECT_EQ(MixerDecibelsToGain(-120.0f), 0.0f);
    EXPECT_FLOAT_EQ(MixerDecibelsToGain(-20.0f), 0.1f);
}
