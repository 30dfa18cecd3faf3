#pragma once
// What the audio manager needs of a source it keeps in its lists of playing
// sources and of sources waiting to start. The audio source implements it;
// the manager calls nothing else on a source.
#include "Runtime/Audio/sound/SoundTypes.h"

class SoundChannelInstance;

class AudioSourceListNode
{
public:
    AudioSourceListNode() = default;
    AudioSourceListNode(const AudioSourceListNode&) = delete;
    AudioSourceListNode& operator=(const AudioSourceListNode&) = delete;

    // The manager's per-frame and fixed-step calls to every playing source
    // (the source runs its 3D update in the one its rigidbody mode picks).
    virtual void Update() = 0;
    virtual void FixedUpdate() = 0;
    // Position, velocity and distance values pushed to every live channel.
    virtual void Update3D() = 0;
    // Pauses or resumes the channels after the manager's pause flags changed
    // (moving scheduled delays by the time spent paused).
    virtual void ApplyPauseState() = 0;
    // Routes the source's groups again (the manager's groups were rebuilt).
    virtual void ApplyGroupRouting() = 0;
    // The manager's listener pause leaves this source running.
    virtual bool GetIgnoreListenerPause() const = 0;
    // The main channel's instance, or null: a scheduled start sets its
    // DSP-clock start delay.
    virtual SoundChannelInstance* GetMainChannelInstance() = 0;

    // Membership of the manager's playing list and waiting list.
    SoundListNode<AudioSourceListNode> m_PlayingNode{this};
    SoundListNode<AudioSourceListNode> m_ScheduledNode{this};
    // The requested start time in seconds, stored by ScheduleSource: 0 the
    // next audio update, negative that long after it, positive when the
    // unpaused audio clock reaches it.
    double m_ScheduledTime = 0.0;
    // A DSP-clock start delay was set on the main channel.
    bool m_ScheduledStartSet = false;

protected:
    ~AudioSourceListNode() = default;
};
