#pragma once
// A compiled mixer description as a live graph: one kit channel group per
// mixer group under its parent, the effects as DSPs in their groups'
// chains, and the parameters evaluated every frame (snapshot transitions,
// exposed overrides, volumes and pitches, effect parameters, mute, solo
// and bypass).
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/mixer/AudioMixerDescription.h"

#include <memory>
#include <vector>

// 1 for x <= 0, else 1 - (1 - a)^(1 / x), by polynomial log2 and exp2.
float AudioFastPow(float a, float x);
// dB to linear gain: 0 at -80 dB or below.
float MixerDecibelsToGain(float decibels);
// One parameter between its transition start and target at position t.
float MixerInterpolate(uint32_t type, float from, float to, float t);

class AudioMixerRuntime
{
public:
    // Fader state of a group (two per group) and of an embedded fader.
    struct FaderState
    {
        enum Flags : uint32_t
        {
            kFader = 1u << 0,
            kMetering = 1u << 1,
            kAutoSuspend = 1u << 2,
        };
        uint32_t flags = 0;
        float gain = 1.0f;
        float previousGain = 1.0f;
        float level = 0.0f; // smoothed power, the loudest channel
        bool suspended = false;
        float attack = 1.0f;
        float release = 1.0f;
        std::vector<float> channelLevels;
    };

    static std::unique_ptr<AudioMixerRuntime> Create(const MixerDescription& description, AudioKit::System* system,
                                                     int startSnapshot, bool autoSuspend);
    ~AudioMixerRuntime();
    AudioMixerRuntime(const AudioMixerRuntime&) = delete;
    AudioMixerRuntime& operator=(const AudioMixerRuntime&) = delete;

    void Update(float deltaTime, float suspendThreshold);
    void TransitionToSnapshot(int index, float seconds);
    // Every parameter from where it is towards its target.
    void TransitionToBlend(const std::vector<float>& targets, float seconds);
    // Overrides by exposed-parameter index; false when out of range.
    bool SetExposedParameter(size_t index, float value);
    bool ClearExposedParameter(size_t index);
    void SetGroupState(size_t group, bool mute, bool solo, bool bypassEffects);
    // Mute from mute and solo flags, then bypass of every effect.
    void ApplyMuteSolo();
    void ApplyBypass();
    // Reactivates a suspended master; true when it was inactive.
    bool Wake();

    // -1 when no group has the identifier.
    int FindGroup(const MixerGroupIdentifier& identifier) const;
    // The group's channel group, or "MuteGroup" while it is muted.
    AudioKit::ChannelGroup* GroupTarget(size_t group) const;
    AudioKit::ChannelGroup* GetMasterGroup() const { return m_Groups.empty() ? nullptr : m_Groups[0].group; }
    AudioKit::ChannelGroup* GetMuteGroup() const { return m_MuteGroup; }
    AudioKit::DSP* GetEffectDSP(size_t effect) const { return m_Effects[effect].dsp; }
    AudioKit::DSP* GetFaderDSP(size_t group) const { return m_Groups[group].fader; }
    float GetParameter(size_t index) const { return m_Current[index]; }
    float GetGroupGain(size_t group) const;
    bool IsGroupMuted(size_t group) const { return m_Groups[group].muted; }
    bool IsSuspended() const;
    float GetTransitionPosition() const { return m_T; }
    size_t GroupCount() const { return m_Groups.size(); }
    const MixerDescription& Description() const { return m_Description; }

    struct Effect
    {
        AudioKit::DSP* dsp = nullptr;
        int32_t type = 0;
        std::vector<float> sideChain;
        float level = 1.0f;
        float previousLevel = 1.0f;
        float* target = nullptr; // a send's target buffer
        size_t targetSize = 0;
        FaderState* fader = nullptr; // an embedded fader's state
        // "Duck Volume": its seven parameters and what persists per block.
        float duck[7] = {-10.0f, 2.0f, 0.1f, 0.3f, 0.0f, 10.0f, 1.0f};
        float envelope = 0.0f;
        float lastGain = 1.0f;
        int rate = 48000;
    };

private:
    struct Group
    {
        AudioKit::ChannelGroup* group = nullptr;
        AudioKit::DSP* fader = nullptr;
        FaderState state[2];
        bool muted = false;
    };

    AudioMixerRuntime() = default;
    bool Build(AudioKit::System* system, int startSnapshot, bool autoSuspend);
    void Evaluate(float suspendThreshold, bool suspendCheck);
    bool EffectBypassed(size_t effect) const;
    bool AnyChannelPlaying() const;

    MixerDescription m_Description;
    AudioKit::System* m_System = nullptr;
    std::vector<Group> m_Groups;
    std::vector<Effect> m_Effects;
    std::vector<float> m_Start, m_Target, m_Current, m_Previous;
    std::vector<uint8_t> m_Changed;
    std::vector<float> m_Exposed;
    std::vector<std::vector<int64_t>> m_OverrideTypes; // per snapshot and parameter, -1 none
    float m_T = 1.0f;
    float m_Length = 0.0f;
    bool m_Blend = false;
    std::vector<float> m_BlendTargets;
    size_t m_Snapshot = 0;
    AudioKit::ChannelGroup* m_MuteGroup = nullptr;
    unsigned int m_BlockLength = 1024;
    int m_Channels = 2;
};
