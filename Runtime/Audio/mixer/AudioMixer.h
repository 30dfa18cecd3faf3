#pragma once
// A mixer: its compiled description, its output (a group of another mixer,
// or the device) and its live runtime, made on first use. No engine class
// makes mixers; whoever does adds them to the audio manager, which updates
// them every frame and reroutes them when outputs change.
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Audio/sound/SoundTypes.h"

#include <memory>
#include <string>
#include <vector>

class AudioMixer
{
public:
    AudioMixer(std::string name, std::vector<uint8_t> description);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The runtime, made on first use (then mute, solo, bypass and routing
    // are applied); false without a usable description or a kit system. A
    // description that fails its checks is reported once.
    bool EnsureRuntime();
    // Attaches the master group under the output group's channel group, or
    // under the device's master.
    void ConnectOutput();
    // The channel group a source playing into the group attaches to
    // ("MuteGroup" while the group is muted); null when unknown.
    AudioKit::ChannelGroup* GetGroupChannelGroup(const MixerGroupIdentifier& group);
    // Along this mixer and its outputs: each runtime's master made active.
    void WakeChain();
    void Update(float deltaTime);
    void ReleaseRuntime();
    AudioMixerRuntime* GetRuntime() const { return m_Runtime.get(); }

    std::string m_Name;
    std::vector<uint8_t> m_Description;
    // The group of another mixer this one plays into; none: the device.
    AudioMixer* m_OutputMixer = nullptr;
    bool m_HasOutputGroup = false;
    MixerGroupIdentifier m_OutputGroup{};
    int m_StartSnapshot = 0;
    bool m_EnableSuspend = false;
    float m_SuspendThreshold = -80.0f; // dB
    SoundListNode<AudioMixer> m_Node{this};

private:
    std::unique_ptr<AudioMixerRuntime> m_Runtime;
    bool m_DescriptionReported = false;
};
