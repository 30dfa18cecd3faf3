/*
 * Turns a mixer's stored description into a live runtime the first time one is needed, then
 * routes, wakes and updates it. Routing, group lookup, waking and updating return early while
 * audio is disabled, then go through EnsureRuntime and log an error if it fails. EnsureRuntime and
 * ConnectOutput call each other, and looking up an output group can build the other mixer's
 * runtime in the same way.
 */
#include "Runtime/Audio/mixer/AudioMixer.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"

#include <cmath>

namespace
{
AudioKit::System* EnabledSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager && !manager->m_DisableAudio ? manager->GetFMODSystem() : nullptr;
}

bool AudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return !manager || manager->m_DisableAudio;
}
} // namespace

AudioMixer::AudioMixer(std::string name, std::vector<uint8_t> description)
    : m_Name(std::move(name)), m_Description(std::move(description))
{
}

AudioMixer::~AudioMixer()
{
    m_Node.Unlink();
    ReleaseRuntime();
}

bool AudioMixer::EnsureRuntime()
{
    if (AudioDisabled())
        return false;
    // This ends the recursion: m_Runtime is already set when ConnectOutput calls back in here.
    if (m_Runtime)
        return true;
    AudioKit::System* system = EnabledSystem();
    if (!system)
        return false;
    MixerDescription description;
    std::string why;
    if (!ReadMixerDescription(m_Description.data(), m_Description.size(), description, why))
    {
        // A failed description is parsed again on each call, but its reason is logged only the
        // first time.
        if (!m_DescriptionReported)
            LogError(
                Format("AudioMixer %s: the compiled mixer description is unusable (%s).", m_Name.c_str(), why.c_str()));
        m_DescriptionReported = true;
        return false;
    }
    m_Runtime = AudioMixerRuntime::Create(description, system, m_StartSnapshot, m_EnableSuspend);
    if (!m_Runtime)
        return false;
    m_Runtime->ApplyMuteSolo();
    m_Runtime->ApplyBypass();
    ConnectOutput();
    return true;
}

void AudioMixer::ConnectOutput()
{
    if (AudioDisabled())
        return;
    if (!EnsureRuntime())
    {
        LogError("Mixer is not initialized");
        return;
    }
    AudioKit::System* system = EnabledSystem();
    AudioKit::ChannelGroup* target = nullptr;
    system->getMasterChannelGroup(&target);
    if (m_HasOutputGroup)
    {
        AudioKit::ChannelGroup* group =
            m_OutputMixer && m_OutputMixer != this ? m_OutputMixer->GetGroupChannelGroup(m_OutputGroup) : nullptr;
        if (group)
            target = group;
        else
            LogError(Format("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.",
                            m_Name.c_str()));
    }
    // Say A plays into B and B into A. Building A builds B, which attaches under A first; A's own
    // attachment under B is then refused and A goes to the device.
    if (target && target->addGroup(m_Runtime->GetMasterGroup()) != AudioKit::OK)
    {
        // A cycle of mixers: the device takes it instead.
        system->getMasterChannelGroup(&target);
        target->addGroup(m_Runtime->GetMasterGroup());
    }
}

AudioKit::ChannelGroup* AudioMixer::GetGroupChannelGroup(const MixerGroupIdentifier& group)
{
    if (AudioDisabled())
        return nullptr;
    if (!EnsureRuntime())
    {
        LogError("Mixer is not initialized");
        return nullptr;
    }
    const int index = m_Runtime->FindGroup(group);
    return index < 0 ? nullptr : m_Runtime->GroupTarget(size_t(index));
}

void AudioMixer::WakeChain()
{
    if (AudioDisabled())
        return;
    // A chain longer than the mixers there can be is a cycle.
    int steps = 0;
    // A mixer without an output group ends the walk; in a cycle the step limit does, after waking
    // the same mixers repeatedly.
    for (AudioMixer* mixer = this; mixer && steps < 1024;
         mixer = mixer->m_HasOutputGroup ? mixer->m_OutputMixer : nullptr)
    {
        ++steps;
        if (!mixer->EnsureRuntime())
        {
            LogError("Mixer is not initialized");
            return;
        }
        mixer->m_Runtime->Wake();
    }
}

void AudioMixer::Update(float deltaTime)
{
    if (AudioDisabled())
        return;
    if (!EnsureRuntime())
    {
        LogError("Mixer is not initialized");
        return;
    }
    // Decibels become a power ratio, hence the division by 10: -80 dB gives 10^-8. With suspending
    // off the threshold is 0.
    const float threshold = m_EnableSuspend ? std::pow(10.0f, m_SuspendThreshold / 10.0f) : 0.0f;
    m_Runtime->Update(deltaTime, threshold);
}

void AudioMixer::ReleaseRuntime()
{
    // The description stays, so the next EnsureRuntime builds a fresh runtime from it.
    m_Runtime.reset();
}
