/*
 * Turns a mixer description into a tree of kit channel groups with effect and fader DSPs, then
 * drives it from per-frame parameter evaluation. Build creates the groups, then all side buffers,
 * then the DSPs that point at them, and ends with a first evaluation. After that, Update advances
 * the transition and Evaluate sends only the changed values to the kit. The read callbacks run on
 * the mixer thread and work on the Effect and FaderState objects inside m_Effects and m_Groups, so
 * those vectors must keep their size for as long as the DSPs exist. Levels and gains reach the
 * callbacks as single floats, and each callback ramps towards the new value over one block.
 */
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr const char* kRuntimeFile = "audiomixerruntime";
// Marks an exposed parameter with no override. SetExposedParameter refuses values that are not
// finite, so a caller can't store this marker by accident.
const float kNotSet = -std::numeric_limits<float>::infinity();

// Kit errors here are printed and processing goes on.
#define MIXER_KIT_CHECK(call)                                                                                          \
    do                                                                                                                 \
    {                                                                                                                  \
        const AudioKit::Result mixerResult_ = (call);                                                                  \
        if (mixerResult_ != AudioKit::OK)                                                                              \
            PrintConsole("FMOD error in %s line %d: code=%s (%d)\n", kRuntimeFile, __LINE__,                           \
                         AudioKit::ErrorString(mixerResult_), int(mixerResult_));                                      \
    } while (0)

using Effect = AudioMixerRuntime::Effect;

// Fader gains, send levels and meter levels cross between the main thread
// and the mixer thread one float at a time; relaxed order is enough, as
// each is a value on its own.
std::atomic_ref<float> Shared(float& value)
{
    return std::atomic_ref<float>(value);
}
using FaderState = AudioMixerRuntime::FaderState;

// Counts interleaved samples, so 1024 frames of 2 channels give 2048. A negative channel count
// becomes 0 here, as casting it to size_t would give a huge length.
size_t BlockSamples(unsigned int frames, int channels)
{
    return static_cast<size_t>(frames) * static_cast<size_t>(std::max(channels, 0));
}

// Adds the input, scaled by the send level, to the side buffer of the target effect. It adds
// rather than assigns, so several sends can feed one target within a block; the target clears the
// buffer after reading it.
AudioKit::Result SendRead(AudioKit::DSPState* state, const float* in, float*, unsigned int frames, int channels)
{
    auto* e = static_cast<Effect*>(state->plugindata);
    if (!e || !e->target || frames == 0 || channels <= 0)
        return AudioKit::OK;
    // The side buffer was sized in Build for one block, so a longer block is cut to what fits.
    const size_t n = std::min(BlockSamples(frames, channels), e->targetSize);
    const float current = Shared(e->level).load(std::memory_order_relaxed);
    // The level moves in equal steps per frame to avoid a click. From 0 to 1 over 1024 frames,
    // frame 0 uses 0, frame 512 uses 0.5 and the last frame 1023/1024; the next block then starts
    // at exactly 1.
    const float step = (current - e->previousLevel) / static_cast<float>(frames);
    const size_t width = static_cast<size_t>(channels);
    for (size_t frame = 0; frame * width < n; ++frame)
    {
        const float level = e->previousLevel + step * static_cast<float>(frame);
        // All channels of a frame share one level. The inner bound also covers a last frame that
        // the buffer end cuts short.
        for (size_t i = frame * width; i < std::min(n, frame * width + width); ++i)
            e->target[i] += in[i] * level;
    }
    e->previousLevel = current;
    return AudioKit::OK;
}

// Mixes what the sends have gathered into the group's own signal.
AudioKit::Result ReceiveRead(AudioKit::DSPState* state, const float* in, float* out, unsigned int frames, int channels)
{
    auto* e = static_cast<Effect*>(state->plugindata);
    if (!e)
        return AudioKit::OK;
    const size_t n = std::min(BlockSamples(frames, channels), e->sideChain.size());
    for (size_t i = 0; i < n; ++i)
        out[i] = in[i] + e->sideChain[i];
    // What the sends added is used once.
    std::fill(e->sideChain.begin(), e->sideChain.end(), 0.0f);
    return AudioKit::OK;
}

// Gives the per-step factor of a one-pole follower that has 1% of the distance left after the
// given time. The step count includes the channels because DuckRead steps once per interleaved
// sample: 0.1 s at 48000 Hz with 2 channels is 9600 steps, a factor of about 0.00048. A time of
// zero gives 1, so the envelope jumps straight to its input.
float DuckCoefficient(float seconds, float rate, int channels)
{
    const float product = seconds * rate * static_cast<float>(channels);
    return product > 0.0f ? 1.0f - std::pow(0.01f, 1.0f / product) : 1.0f;
}

// Compressor whose detector can listen to the side buffer, so that sends from other groups push
// this one down. A single envelope follows the interleaved samples of all channels, which gives
// every channel the same gain curve and keeps the stereo image steady.
AudioKit::Result DuckRead(AudioKit::DSPState* state, const float* in, float* out, unsigned int frames, int channels)
{
    auto* e = static_cast<Effect*>(state->plugindata);
    if (!e || channels <= 0)
        return AudioKit::OK;
    const float rate = static_cast<float>(state->samplerate > 0 ? state->samplerate : e->rate);
    const float* p = e->duck;
    const float attack = DuckCoefficient(p[2], rate, channels);
    const float release = DuckCoefficient(p[3], rate, channels);
    const float makeup = std::pow(10.0f, p[4] * 0.05f);
    // Threshold and knee are divided by 10 because they are compared with power, while make-up
    // gain is an amplitude and uses 20. A threshold of -10 dB becomes a power of 0.1.
    const float threshold = std::pow(10.0f, p[0] / 10.0f);
    const float knee = std::pow(10.0f, p[5] / 10.0f);
    // The extra halving turns a power ratio into an amplitude gain. With ratio 2 the exponent is
    // -0.25, so a power 10 times over the threshold, 10 dB, gives 10^-0.25 = 0.56, a cut of 5 dB.
    const float exponent = (1.0f / p[1] - 1.0f) / 2.0f;
    // With a knee of 0 dB the two limits below meet at x = 1 and the knee branch is not entered;
    // the 1 merely keeps the division valid.
    const float width = p[5] > 0.0f ? p[5] : 1.0f;
    const size_t n = BlockSamples(frames, channels);
    float envelope = e->envelope;
    float gain = e->lastGain;
    for (size_t i = 0; i < n; ++i)
    {
        const float side = i < e->sideChain.size() ? e->sideChain[i] : 0.0f;
        // Blends the detector input: a mix of 0 listens to the group's own signal, 1 to the side
        // buffer alone.
        const float d = in[i] + (side - in[i]) * p[6];
        // The small constants keep power and envelope above zero during silence, so the envelope
        // does not sink into denormal numbers.
        const float power = d * d + 1e-11f;
        const float coefficient = envelope < power ? attack : release;
        envelope += (power - envelope) * coefficient + 1e-16f;
        const float x = envelope / threshold;
        if (x < 1.0f / knee)
            gain = makeup;
        else if (x < knee)
        {
            // Soft knee, quadratic in dB, that joins both neighbours without a step. With a 10 dB
            // knee, k runs from 0 at the lower limit, where the gain is plain make-up, to 20 at
            // the upper one, where the power becomes exponent * 1, the same as x^exponent at x =
            // 10.
            const float k = 10.0f * std::log10(x) + p[5];
            gain = makeup * std::pow(10.0f, (exponent * 0.025f / width) * k * k);
        }
        else
            gain = makeup * std::pow(x, exponent);
        out[i] = in[i] * gain;
    }
    // Envelope and gain carry over to the next block; restarting them would make the ducking pump
    // at the block rate.
    e->envelope = envelope;
    e->lastGain = gain;
    // The whole buffer is cleared, including any part this block did not reach, so the next sends
    // add onto silence.
    std::fill(e->sideChain.begin(), e->sideChain.end(), 0.0f);
    return AudioKit::OK;
}

// The index is the position in duck, which must match the row order in DuckParameters and the p[]
// uses in DuckRead. An index outside 0 to 6 is ignored and still reports OK.
AudioKit::Result DuckSetParameter(AudioKit::DSPState* state, int index, float value)
{
    auto* e = static_cast<Effect*>(state->plugindata);
    if (e && index >= 0 && index < 7)
        e->duck[index] = value;
    return AudioKit::OK;
}

AudioKit::Result DuckGetParameter(AudioKit::DSPState* state, int index, float* value, char*)
{
    auto* e = static_cast<Effect*>(state->plugindata);
    if (e && value && index >= 0 && index < 7)
        *value = e->duck[index];
    return AudioKit::OK;
}

// Applies a group's volume and, when asked, measures the result. The same callback serves the
// embedded fader and the fader at the end of a group; the flags in the state decide which of the
// two jobs it does.
AudioKit::Result FaderRead(AudioKit::DSPState* state, const float* in, float* out, unsigned int frames, int channels)
{
    auto* f = static_cast<FaderState*>(state->plugindata);
    if (!f || channels <= 0)
        return AudioKit::OK;
    const size_t n = BlockSamples(frames, channels);
    const float target = Shared(f->gain).load(std::memory_order_relaxed);
    // A gain within 0.001 of 1 counts as unity, and the multiplication is skipped.
    if ((f->flags & FaderState::kFader) != 0 && std::fabs(target - 1.0f) >= 0.001f && frames > 0)
    {
        const size_t width = static_cast<size_t>(channels);
        if (target == f->previousGain)
        {
            for (size_t i = 0; i < n; ++i)
                out[i] = in[i] * target;
        }
        else
        {
            const float step = (target - f->previousGain) / static_cast<float>(frames);
            for (unsigned int frame = 0; frame < frames; ++frame)
            {
                const float gain = f->previousGain + step * static_cast<float>(frame);
                for (size_t c = 0; c < width; ++c)
                    out[frame * width + c] = in[frame * width + c] * gain;
            }
        }
    }
    // Updated even when no scaling took place, so a later ramp starts from the last requested
    // gain.
    f->previousGain = target;
    if ((f->flags & FaderState::kMetering) != 0)
    {
        // The channel count is only known here, so the meters are sized on the mixer thread.
        // Existing levels survive, and new channels start at 0.
        f->channelLevels.resize(static_cast<size_t>(channels), 0.0f);
        float loudest = 0.0f;
        for (int c = 0; c < channels; ++c)
        {
            float& level = f->channelLevels[static_cast<size_t>(c)];
            // Walks one channel through the interleaved block; with 2 channels, channel 1 visits
            // samples 1, 3, 5 and so on.
            for (size_t i = static_cast<size_t>(c); i < n; i += static_cast<size_t>(channels))
            {
                const float power = out[i] * out[i];
                // Follows power rather than amplitude, rising with attack and falling with
                // release. The suspend threshold in Evaluate is compared with this power.
                level += (power - level) * (power > level ? f->attack : f->release);
            }
            loudest = std::max(loudest, level);
        }
        Shared(f->level).store(loudest, std::memory_order_relaxed);
    }
    return AudioKit::OK;
}

const AudioKit::DSPParameterDesc* DuckParameters()
{
    // Filled once, on first use, and static because the DSP description is given a pointer into
    // it. The defaults equal the initial values of Effect::duck and should be changed together
    // with them.
    static const std::array<AudioKit::DSPParameterDesc, 7> table = []
    {
        struct Row
        {
            const char* name;
            const char* unit;
            float min, max, defaultValue;
            const char* description;
            float scale, exponent;
        };
        static const Row rows[7] = {
            {"Threshold", "dB", -80, 0, -10, "Sidechain threshold above which ducking is applied", 1, 1},
            {"Ratio", "%", 0.2f, 10, 2, "Ducking ratio", 1, 1},
            {"Attack Time", "s", 0, 10, 0.1f, "Attack time for sidechain level detector", 1, 3},
            {"Release Time", "s", 0, 10, 0.3f, "Release time for sidechain level detector", 1, 3},
            {"Make-up Gain", "dB", -80, 40, 0, "Make-up gain", 1, 1},
            {"Knee", "dB", 0, 50, 10, "Sharpness of compression curve knee", 1, 1},
            {"Sidechain Mix", "%", 0, 1, 1,
             "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 100,
             1},
        };
        std::array<AudioKit::DSPParameterDesc, 7> out{};
        for (int i = 0; i < 7; ++i)
        {
            AudioKit::DSPParameterDesc& d = out[size_t(i)];
            // The table starts out zeroed and at most size - 1 characters are copied, so each name
            // and label keeps its terminating zero.
            std::strncpy(d.name, rows[i].name, sizeof(d.name) - 1);
            std::strncpy(d.label, rows[i].unit, sizeof(d.label) - 1);
            d.min = rows[i].min;
            d.max = rows[i].max;
            d.defaultval = rows[i].defaultValue;
            d.description = rows[i].description;
            d.displayscale = rows[i].scale;
            d.sliderexponent = rows[i].exponent;
        }
        return out;
    }();
    return table.data();
}

// Wraps a read callback and its state in a kit DSP. The state is passed as a raw pointer, so it
// must stay at its address until the DSP is released. The result stays null when the kit creates
// nothing, and callers test for that.
AudioKit::DSP* EngineDSP(AudioKit::System* system, const char* name, AudioKit::DSPReadCallback read, void* data,
                         bool duck = false)
{
    AudioKit::DSPDescription description;
    std::strncpy(description.name, name, sizeof(description.name) - 1);
    description.read = read;
    description.userdata = data;
    if (duck)
    {
        description.numparameters = 7;
        description.paramdesc = DuckParameters();
        description.setparameter = &DuckSetParameter;
        description.getparameter = &DuckGetParameter;
    }
    AudioKit::DSP* dsp = nullptr;
    MIXER_KIT_CHECK(system->createDSP(&description, &dsp));
    return dsp;
}
} // namespace

// With a = 0.99 and x = 1024 this gives about 0.004, the factor that leaves 1% of a distance after
// 1024 steps.
float AudioFastPow(float a, float x)
{
    if (x <= 0.0f)
        return 1.0f;
    // log2(1 - a) by its exponent and a polynomial of the mantissa.
    float base = 1.0f - a;
    // Written as a negated test so that NaN also takes this exit, along with a of 1 or more, where
    // the logarithm does not exist.
    if (!(base > 0.0f))
        return 1.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &base, 4);
    const int exponent = int((bits >> 23) & 0xFF) - 127;
    // Replaces the exponent bits with those of 1.0, which leaves the mantissa as a float in [1,
    // 2).
    uint32_t mantissaBits = (bits & 0x7FFFFF) | (127u << 23);
    float m = 0.0f;
    std::memcpy(&m, &mantissaBits, 4);
    const float u = m - 1.0f;
    // The three coefficients add up to 1, so the curve meets the next power of two without a jump.
    // For a base of 0.01 = 1.28 * 2^-7, u is 0.28 and the result about -6.643.
    float log2 = float(exponent) + 1.437907f * u + u * u * (0.194381f * u - 0.632288f);
    // A very small x makes the quotient huge; the limit keeps the integer conversion below in
    // range, and the result then is practically 1.
    log2 = std::max(log2 / x, -127.0f);
    // 2^log2 by its integer part and a polynomial of the fraction.
    const float whole = std::floor(log2);
    const float f = log2 - whole;
    const float power = std::ldexp(1.0f + 0.682270f * f + 0.317730f * f * f, int(whole));
    return 1.0f - power;
}

// The cut at -80 dB makes the bottom of the scale true silence, which EffectBypassed relies on
// when it compares a level with 0. For example, 0 dB gives 1 and -20 dB gives 0.1.
float MixerDecibelsToGain(float decibels)
{
    return decibels <= -80.0f ? 0.0f : std::pow(10.0f, decibels / 20.0f);
}

// The type picks the curve. At t = 0.25 from 0 to 1, type 0 gives 0.25, type 1 (smoothstep) 0.156,
// type 2 (square) 0.0625 and type 3 (square root) 0.5. Type 4 jumps to the target as soon as the
// transition has moved, type 5 only when it ends.
float MixerInterpolate(uint32_t type, float from, float to, float t)
{
    if (from == to)
        return to;
    switch (type)
    {
    case 0:
        return from + (to - from) * t;
    case 1:
    {
        const float c = std::clamp(t, 0.0f, 1.0f);
        return from + (to - from) * (3.0f * c * c - 2.0f * c * c * c);
    }
    case 2:
        return from + (to - from) * t * t;
    case 3:
        return from + (to - from) * std::sqrt(std::max(t, 0.0f));
    case 4:
        return t > 1e-9f ? to : from;
    case 5:
        return t < 1.0f ? from : to;
    default:
        return 0.0f;
    }
}

// Returns null without a system or without groups, since group 0 is the master and later code uses
// it unchecked. If Build fails halfway, the destructor releases what exists so far, which is why
// it tests each pointer.
std::unique_ptr<AudioMixerRuntime> AudioMixerRuntime::Create(const MixerDescription& description,
                                                             AudioKit::System* system, int startSnapshot,
                                                             bool autoSuspend)
{
    if (!system || description.groups.empty())
        return nullptr;
    std::unique_ptr<AudioMixerRuntime> runtime(new AudioMixerRuntime);
    runtime->m_Description = description;
    if (!runtime->Build(system, startSnapshot, autoSuspend))
        return nullptr;
    return runtime;
}

bool AudioMixerRuntime::Build(AudioKit::System* system, int startSnapshot, bool autoSuspend)
{
    m_System = system;
    const MixerDescription& d = m_Description;
    MIXER_KIT_CHECK(system->createChannelGroup("MuteGroup", &m_MuteGroup));
    if (!m_MuteGroup)
        return false;
    MIXER_KIT_CHECK(m_MuteGroup->setMute(true));
    int buffers = 0;
    system->getDSPBufferSize(&m_BlockLength, &buffers);
    int rate = 48000;
    system->getSoftwareFormat(&rate, nullptr, &m_Channels);
    const size_t sideSize = BlockSamples(m_BlockLength, m_Channels);

    m_Groups.resize(d.groups.size());
    for (size_t i = 0; i < d.groups.size(); ++i)
    {
        Group& g = m_Groups[i];
        MIXER_KIT_CHECK(system->createChannelGroup(d.groups[i].name.c_str(), &g.group));
        if (!g.group)
            return false;
        // The gain first belongs to the fader at the end of the group. An embedded fader among the
        // effects takes it over below, so that the volume is applied once.
        g.state[1].flags |= FaderState::kFader;
        // Relies on the description listing each parent before its children, as the parent's
        // channel group must already exist here.
        AudioKit::ChannelGroup* parent = i == 0 ? m_MuteGroup : m_Groups[size_t(d.groups[i].parent)].group;
        MIXER_KIT_CHECK(parent->addGroup(g.group));
    }

    // Sized once, before any pointer is taken: DSPs keep the addresses of these elements and sends
    // keep the address of a side buffer.
    m_Effects.resize(d.effects.size());
    for (size_t i = 0; i < d.effects.size(); ++i)
    {
        const MixerEffectInfo& info = d.effects[i];
        m_Effects[i].type = info.type;
        m_Effects[i].rate = rate;
        // Side buffers get a pass of their own because a send may target an effect that comes
        // later in the list.
        bool sideChain = info.type == kMixerEffectDuckVolume || info.type == kMixerEffectReceive;
        if (!sideChain && (info.type == 0 || info.type >= kMixerEffectFirstPlugin))
        {
            // Plug-ins that keep a side buffer take sends too.
            AudioManager* manager = GetAudioManagerPtr();
            AudioEffectHandle* handle =
                manager ? manager->GetEffectDefinitions().Find(info.pluginName.c_str()) : nullptr;
            sideChain = handle && (handle->GetDefinition().flags & kAudioEffectKeepsSideBuffer) != 0;
        }
        if (sideChain)
            m_Effects[i].sideChain.assign(sideSize, 0.0f);
    }

    for (size_t i = 0; i < d.effects.size(); ++i)
    {
        const MixerEffectInfo& info = d.effects[i];
        Effect& e = m_Effects[i];
        Group& g = m_Groups[info.group];
        switch (info.type)
        {
        case kMixerEffectDuckVolume:
            e.dsp = EngineDSP(system, "Duck Volume", &DuckRead, &e, true);
            break;
        case kMixerEffectReceive:
            e.dsp = EngineDSP(system, "Receive", &ReceiveRead, &e);
            break;
        case kMixerEffectSend:
            // A send needs a target that owns a side buffer; otherwise it gets no DSP and ends in
            // the error branch below.
            if (info.sendTarget >= 0 && !m_Effects[size_t(info.sendTarget)].sideChain.empty())
            {
                Effect& target = m_Effects[size_t(info.sendTarget)];
                e.target = target.sideChain.data();
                e.targetSize = target.sideChain.size();
                e.dsp = EngineDSP(system, "Send", &SendRead, &e);
            }
            break;
        case kMixerEffectEmbeddedFader:
            g.state[0].flags |= FaderState::kFader;
            // Moves the volume from the end of the group to this point of the chain, so effects on
            // the other side of it are not scaled by it.
            g.state[1].flags &= ~FaderState::kFader;
            g.state[0].attack = AudioFastPow(0.99f, float(m_BlockLength));
            g.state[0].release = AudioFastPow(0.9f, float(m_BlockLength));
            e.fader = &g.state[0];
            e.dsp = EngineDSP(system, "EmbeddedFader", &FaderRead, &g.state[0]);
            break;
        default:
            if (info.type == kMixerEffectPlainUnit || (info.type >= 1 && info.type < kMixerEffectFirstPlugin))
            {
                const int kitType = info.type == kMixerEffectPlainUnit ? int(AudioKit::DSP_TYPE_CUSTOM) : info.type;
                if (system->createDSPByType(static_cast<AudioKit::DSPType>(kitType), &e.dsp) != AudioKit::OK)
                {
                    e.dsp = nullptr;
                    LogError("Could not initialise internal audio effect");
                }
            }
            else
            {
                AudioManager* manager = GetAudioManagerPtr();
                AudioEffectHandle* handle =
                    manager ? manager->GetEffectDefinitions().Find(info.pluginName.c_str()) : nullptr;
                if (!handle)
                    LogError(Format("Audio effect %s could not be found. Check that the project contains the correct "
                                    "native audio plugin libraries and that the importer settings are set up "
                                    "correctly.",
                                    info.pluginName.c_str()));
                else
                {
                    e.dsp = handle->CreateEffectDSP(system, this, 0);
                    // Lets sends reach a plug-in: it reads the same buffer that SendRead adds to.
                    if (AudioEffectState* state = e.dsp ? GetEffectState(e.dsp) : nullptr)
                        if (!e.sideChain.empty())
                            state->sideBuffer = e.sideChain.data();
                }
            }
            break;
        }
        if (!e.dsp)
        {
            LogError(Format("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not "
                            "seem to support it.\n",
                            info.type));
            // The entry stays in m_Effects with a null DSP, so indices still match the
            // description; later loops skip it.
            continue;
        }
        // Held in bypass while the graph is incomplete; the loop near the end of Build lifts it
        // once the parameter arrays are ready.
        MIXER_KIT_CHECK(e.dsp->setBypass(true));
        MIXER_KIT_CHECK(g.group->addDSP(e.dsp));
    }

    // The master needs its end fader for metering even if an embedded fader has taken over its
    // gain.
    if (autoSuspend)
        m_Groups[0].state[1].flags |= FaderState::kMetering | FaderState::kAutoSuspend;
    for (Group& g : m_Groups)
    {
        FaderState& s = g.state[1];
        s.attack = AudioFastPow(0.99f, float(m_BlockLength));
        s.release = AudioFastPow(0.9f, float(m_BlockLength));
        // A group that neither scales nor meters here gets no end fader, so Group::fader can be
        // null.
        if ((s.flags & (FaderState::kFader | FaderState::kMetering)) == 0)
            continue;
        g.fader = EngineDSP(system, "VUFader", &FaderRead, &s);
        if (g.fader)
            MIXER_KIT_CHECK(g.group->addDSP(g.fader));
    }

    const size_t count = d.parameterCount;
    const size_t snapshots = d.snapshots.size();
    // An index out of range picks the nearest snapshot: with 3 snapshots, 9 starts at 2 and -1 at
    // 0.
    m_Snapshot = snapshots ? size_t(std::clamp(startSnapshot, 0, int(snapshots) - 1)) : 0;
    m_Start.assign(count, 0.0f);
    if (snapshots)
        m_Start = d.snapshots[m_Snapshot].values;
    m_Target = m_Current = m_Start;
    // NaN equals nothing, so the first Evaluate sees every parameter as changed and sends them
    // all.
    m_Previous.assign(count, std::numeric_limits<float>::quiet_NaN());
    m_Changed.assign(count, 1);
    m_Exposed.assign(d.exposedParameters.size(), kNotSet);
    m_OverrideTypes.resize(snapshots);
    for (size_t s = 0; s < snapshots; ++s)
    {
        m_OverrideTypes[s].assign(count, -1);
        const MixerSnapshotInfo& info = d.snapshots[s];
        for (size_t k = 0; k < info.overrideParameters.size(); ++k)
            m_OverrideTypes[s][info.overrideParameters[k]] = info.overrideTypes[k];
    }
    for (Effect& e : m_Effects)
        if (e.dsp)
        {
            // Starts from the mix the DSP already has, with both levels equal so that the first
            // block does not ramp.
            e.dsp->getMix(&e.level);
            e.previousLevel = e.level;
            MIXER_KIT_CHECK(e.dsp->setBypass(false));
        }
    ApplyMuteSolo();
    // Sends the start values without the suspend check, so a mixer is not put to sleep while it is
    // being built.
    Evaluate(0.0f, false);
    return true;
}

// Effect DSPs go first, then groups from last to first so that children go before their parents,
// then the mute group. The side buffers are members and outlive this body, so they are still there
// while the DSPs that use them are released.
AudioMixerRuntime::~AudioMixerRuntime()
{
    for (Effect& e : m_Effects)
        if (e.dsp)
            MIXER_KIT_CHECK(e.dsp->release());
    for (auto it = m_Groups.rbegin(); it != m_Groups.rend(); ++it)
    {
        if (it->fader)
            MIXER_KIT_CHECK(it->fader->release());
        if (it->group)
            MIXER_KIT_CHECK(it->group->release());
    }
    if (m_MuteGroup)
        MIXER_KIT_CHECK(m_MuteGroup->release());
}

// Starts from the current values, so interrupting a running transition causes no jump. Nothing
// reaches the kit until the next Update; a time of 0 or less then lands on the target at once.
void AudioMixerRuntime::TransitionToSnapshot(int index, float seconds)
{
    if (m_Description.snapshots.empty())
        return;
    m_Snapshot = size_t(std::clamp(index, 0, int(m_Description.snapshots.size()) - 1));
    m_Start = m_Current;
    m_Target = m_Description.snapshots[m_Snapshot].values;
    m_T = 0.0f;
    m_Length = seconds;
    m_Blend = false;
}

// Targets must have one value per parameter, or the call is ignored. The blend is linear for all
// parameters and stays in charge until TransitionToSnapshot is called.
void AudioMixerRuntime::TransitionToBlend(const std::vector<float>& targets, float seconds)
{
    if (targets.size() != m_Current.size())
        return;
    m_Start = m_Current;
    m_BlendTargets = targets;
    m_T = 0.0f;
    m_Length = seconds;
    m_Blend = true;
}

bool AudioMixerRuntime::SetExposedParameter(size_t index, float value)
{
    if (index >= m_Exposed.size() || !std::isfinite(value))
        return false;
    m_Exposed[index] = value;
    return true;
}

// When a snapshot or blend is in charge, the next Evaluate computes the parameter from its start
// and target again.
bool AudioMixerRuntime::ClearExposedParameter(size_t index)
{
    if (index >= m_Exposed.size())
        return false;
    m_Exposed[index] = kNotSet;
    return true;
}

// Changes the runtime's own copy of the description and applies it at once, without waiting for
// Update.
void AudioMixerRuntime::SetGroupState(size_t group, bool mute, bool solo, bool bypassEffects)
{
    if (group >= m_Description.groups.size())
        return;
    MixerGroupInfo& g = m_Description.groups[group];
    g.mute = mute;
    g.solo = solo;
    g.bypassEffects = bypassEffects;
    ApplyMuteSolo();
    ApplyBypass();
}

// Once any group is soloed, mute flags no longer count and whatever is not soloed, or under a
// soloed group, is muted. With master 0, groups 1 and 3 under it and 2 under 1, a solo on 1 leaves
// 1 and 2 audible and marks 0 and 3. Only the mark is set here; GroupTarget turns it into the mute
// group.
void AudioMixerRuntime::ApplyMuteSolo()
{
    const std::vector<MixerGroupInfo>& groups = m_Description.groups;
    bool anySolo = false;
    for (const MixerGroupInfo& g : groups)
        anySolo = anySolo || g.solo;
    // Parents come first, so one pass sees every ancestor's answer.
    std::vector<uint8_t> soloed(groups.size(), 0), muted(groups.size(), 0);
    for (size_t i = 0; i < groups.size(); ++i)
    {
        const bool parentSoloed = i > 0 && soloed[size_t(groups[i].parent)];
        const bool parentMuted = i > 0 && muted[size_t(groups[i].parent)];
        soloed[i] = groups[i].solo || parentSoloed;
        muted[i] = groups[i].mute || parentMuted;
        m_Groups[i].muted = anySolo ? !soloed[i] : muted[i] != 0;
    }
}

bool AudioMixerRuntime::EffectBypassed(size_t effect) const
{
    const MixerEffectInfo& info = m_Description.effects[effect];
    return m_Effects[effect].level == 0.0f || m_Description.groups[info.group].bypassEffects || info.bypass;
}

void AudioMixerRuntime::ApplyBypass()
{
    for (size_t i = 0; i < m_Effects.size(); ++i)
    {
        Effect& e = m_Effects[i];
        if (!e.dsp)
            continue;
        const bool bypass = EffectBypassed(i);
        const bool switched = e.type >= 0 || (e.type == kMixerEffectSend && e.level == 0.0f);
        bool current = false;
        // The kit's own state is read first, so setBypass is called only for a real change.
        e.dsp->getBypass(&current);
        if (switched && current != bypass)
            MIXER_KIT_CHECK(e.dsp->setBypass(bypass));
    }
}

void AudioMixerRuntime::Update(float deltaTime, float suspendThreshold)
{
    // With a length of 2 s, a frame of 0.5 s adds 0.25, and the position stops at 1. The test on
    // the length also prevents a division by zero.
    m_T = m_Length <= 0.0f ? 1.0f : std::min(1.0f, m_T + deltaTime / m_Length);
    Evaluate(suspendThreshold, true);
}

// The order matters: transition values first, exposed overrides on top, then the comparison with
// the last values sent, and only then the calls to the kit.
void AudioMixerRuntime::Evaluate(float suspendThreshold, bool suspendCheck)
{
    const MixerDescription& d = m_Description;
    const size_t count = m_Current.size();
    if (m_Blend)
    {
        for (size_t i = 0; i < count; ++i)
            m_Current[i] = m_Start[i] + (m_BlendTargets[i] - m_Start[i]) * m_T;
    }
    else if (!d.snapshots.empty())
    {
        const MixerSnapshotInfo& snapshot = d.snapshots[m_Snapshot];
        const std::vector<int64_t>& overrides = m_OverrideTypes[m_Snapshot];
        for (size_t i = 0; i < count; ++i)
        {
            // A parameter can have its own curve in the snapshot being entered; -1 means it uses
            // the snapshot's default.
            const uint32_t type = overrides[i] >= 0 ? uint32_t(overrides[i]) : snapshot.defaultInterpolation;
            m_Current[i] = MixerInterpolate(type, m_Start[i], m_Target[i], m_T);
        }
    }
    for (size_t k = 0; k < m_Exposed.size(); ++k)
        if (m_Exposed[k] != kNotSet)
            m_Current[d.exposedParameters[k]] = m_Exposed[k];
    // Comparing values once here lets several groups or effects share a parameter and all see the
    // same change.
    for (size_t i = 0; i < count; ++i)
        m_Changed[i] = !(m_Current[i] == m_Previous[i]);

    for (size_t i = 0; i < m_Groups.size(); ++i)
    {
        Group& g = m_Groups[i];
        const MixerGroupInfo& info = d.groups[i];
        if (m_Changed[info.volumeParameter])
        {
            const float gain = MixerDecibelsToGain(m_Current[info.volumeParameter]);
            // The fader applies it, ramped across its next block.
            for (FaderState& s : g.state)
                if ((s.flags & FaderState::kFader) != 0)
                    Shared(s.gain).store(gain, std::memory_order_relaxed);
        }
        if (m_Changed[info.pitchParameter])
            MIXER_KIT_CHECK(g.group->setPitch(m_Current[info.pitchParameter]));
    }

    for (size_t i = 0; i < m_Effects.size(); ++i)
    {
        Effect& e = m_Effects[i];
        const MixerEffectInfo& info = d.effects[i];
        if (!e.dsp)
            continue;
        if (info.mixLevelParameter >= 0 && m_Changed[size_t(info.mixLevelParameter)])
        {
            Shared(e.level).store(MixerDecibelsToGain(m_Current[size_t(info.mixLevelParameter)]),
                                  std::memory_order_relaxed);
            // A send's level is its own ramp; other effects scale what they pass on.
            if (e.type != kMixerEffectSend)
                MIXER_KIT_CHECK(e.dsp->setMix(e.level));
        }
        // The position in the list is the DSP's parameter index; for a duck effect these calls end
        // up in DuckSetParameter.
        for (size_t p = 0; p < info.parameters.size(); ++p)
            if (m_Changed[info.parameters[p]])
                MIXER_KIT_CHECK(e.dsp->setParameter(int(p), m_Current[info.parameters[p]]));
    }
    // Runs after the levels are updated, since a level of 0 is one of the reasons for bypass.
    ApplyBypass();
    m_Previous = m_Current;

    if (!suspendCheck)
        return;
    FaderState& master = m_Groups[0].state[1];
    if (AnyChannelPlaying())
        return;
    // Besides no channel playing, the measured power must have dropped below the threshold, so
    // that echo and reverb tails can fade out first. The suspended flag limits this to one call
    // until Wake clears it.
    if ((master.flags & FaderState::kAutoSuspend) != 0 &&
        Shared(master.level).load(std::memory_order_relaxed) < suspendThreshold && !master.suspended)
    {
        master.suspended = true;
        if (m_Groups[0].fader)
            MIXER_KIT_CHECK(m_Groups[0].fader->setActive(false));
    }
}

// A group whose query fails counts as having no channels.
bool AudioMixerRuntime::AnyChannelPlaying() const
{
    // Every group of this mixer lies under its master.
    for (const Group& g : m_Groups)
    {
        int n = 0;
        if (g.group && g.group->getNumChannels(&n) == AudioKit::OK && n > 0)
            return true;
    }
    return false;
}

// Clears the flag even when there is no fader or the fader is already active, and returns true if
// either the flag or the fader showed a suspended master. The block length is read again on
// reactivation.
bool AudioMixerRuntime::Wake()
{
    FaderState& master = m_Groups[0].state[1];
    const bool wasSuspended = master.suspended;
    master.suspended = false;
    if (m_Groups[0].fader)
    {
        bool active = true;
        m_Groups[0].fader->getActive(&active);
        if (!active)
        {
            MIXER_KIT_CHECK(m_Groups[0].fader->setActive(true));
            int buffers = 0;
            m_System->getDSPBufferSize(&m_BlockLength, &buffers);
            return true;
        }
    }
    return wasSuspended;
}

bool AudioMixerRuntime::IsSuspended() const
{
    return m_Groups[0].state[1].suspended;
}

int AudioMixerRuntime::FindGroup(const MixerGroupIdentifier& identifier) const
{
    for (size_t i = 0; i < m_Description.groups.size(); ++i)
        if (m_Description.groups[i].identifier == identifier)
            return int(i);
    return -1;
}

// Decides where a sound should play, so callers need no mute test of their own. An index out of
// range gives null.
AudioKit::ChannelGroup* AudioMixerRuntime::GroupTarget(size_t group) const
{
    if (group >= m_Groups.size())
        return nullptr;
    return m_Groups[group].muted ? m_MuteGroup : m_Groups[group].group;
}

// Reads the gain from whichever fader owns the volume. This is the requested gain, which the ramp
// on the mixer thread may not have reached yet. The index must be below GroupCount().
float AudioMixerRuntime::GetGroupGain(size_t group) const
{
    const Group& g = m_Groups[group];
    return (g.state[0].flags & FaderState::kFader) != 0 ? g.state[0].gain : g.state[1].gain;
}
