/*
 * Keeps the sounds opened on the kit apart from the clips that use them and from the channels that
 * play them. SoundHandle and SoundChannel are small references holding one shared-data pointer;
 * the state sits in SoundHandle::Instance and SoundChannelInstance. The manager hands out handles
 * and keeps lists of loading, loaded and disposed sounds, while a channel can be listed both with
 * its sound and with the manager. Lists are intrusive, so these objects must stay at one address,
 * and copying them is deleted.
 */
#pragma once
// Sounds the kit opened for the engine, the counted handles clips hold on
// them, and the channels playing them. Main thread only.
#include "Runtime/Audio/sound/SoundTypes.h"
#include "Runtime/FilesThreadsJobs/FileSystems/StreamedResource.h"
#include "Runtime/FilesThreadsJobs/Utilities/WeakPtr.h"

#include <cstdint>

class SoundChannelInstance;
class SoundManager;
class SoundHandle;

// What a sound needs of the clip it serves; the audio clip implements it.
class ISoundClip
{
public:
    virtual ~ISoundClip() = default;
    // The context object of log messages.
    virtual const Object* GetContextObject() const = 0;
    virtual int GetCompressionFormat() const = 0;
    virtual float GetLengthSeconds() const = 0;
    virtual int GetFrequency() const = 0;
    virtual bool IsPreloaded() const = 0;
    virtual bool HoldsDynamicData() const = 0;
    virtual void UnloadDynamicAudioData() = 0;
    virtual SoundHandle* GetSoundHandle() = 0;

    // One node means the clip is in the list at most once: pushing it again moves it to the end.
    // The node unlinks itself when destroyed, so a clip that dies while registered leaves no
    // dangling entry.
    SoundListNode<ISoundClip> m_ModifiedNode{this};
};

// Whoever adopted a channel hears when it ends.
class ISoundChannelOwner
{
public:
    virtual ~ISoundChannelOwner() = default;
    virtual void OnChannelEnded(SoundChannelInstance* channel) = 0;
};

enum SoundFlags : uint32_t
{
    kSoundShareable = 1u << 0,
    kSoundInstancePerChannel = 1u << 1,
};

// A weak reference to a channel instance: null once the channel ended.
class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(SoundChannelInstance* instance);
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    static SoundChannel Create(const SoundHandle& handle, bool paused);

    // Passes on what Get() returns, so a reference whose channel ended gives null here. Test
    // IsValid() first, and test again after a call that may have ended the channel.
    SoundChannelInstance* operator->() const { return Get(); }
    SoundChannelInstance* Get() const;
    bool IsValid() const { return Get() != nullptr; }
    explicit operator bool() const { return IsValid(); }

private:
    WeakPtrSharedData* m_Shared = nullptr;
};

class SoundHandle
{
public:
    // The values rise with progress, but failure lies above success: a test such as state >=
    // LoadStateLoaded would let failed sounds through. IsLoaded() and IsFailed() compare for
    // equality for that reason.
    enum LoadState : int32_t
    {
        LoadStateNone = 0,
        LoadStateOpeningContainer = 1,
        LoadStateOpeningSubSound = 2,
        LoadStateLoaded = 3,
        LoadStateFailed = 4,
    };

    class Instance;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    Instance* operator->() const { return Get(); }
    Instance* Get() const;
    bool IsNull() const { return Get() == nullptr; }
    void Release();

    // Paused unless asked otherwise, which leaves the caller time to set volume, pitch or position
    // before anything is heard.
    SoundChannel CreateChannel(bool paused = true);

private:
    WeakPtrSharedData* m_Shared = nullptr;
};

namespace SoundHandleAPI
{
SoundHandle::LoadState GetLoadState(const SoundHandle& handle);
float GetLengthMS(const SoundHandle& handle);
} // namespace SoundHandleAPI

class SoundHandle::Instance
{
public:
    Instance(SoundManager& manager, ISoundClip* clip);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void Dispose();
    void ReleaseIfNotReferenced();
    void UpdateLoadState();

    // The only list node of an instance, shared by the loading, loaded and disposed lists. Since
    // push_back unlinks first, an instance is in one of them at a time, and a walk that moves
    // instances must fetch the next node before moving the current one.
    SoundListNode<Instance> m_Node{this};
    SoundUserDataGeneric m_UserData;
    int32_t m_SubsoundIndex = -1;
    SoundList<SoundChannelInstance> m_Channels;
    AudioKit::Sound* m_FSB = nullptr;
    AudioKit::Sound* m_Sound = nullptr;
    SoundHandle::LoadState m_LoadState = SoundHandle::LoadStateNone;
    uint32_t m_Mode = 0;
    ISoundClip* m_Clip = nullptr;
    uint32_t m_SoundFlags = 0;
    StreamedResource m_Resource;
    SoundList<SoundChannelInstance> m_PendingChannels;
    // A ring of one at the start: an instance without siblings points to itself both ways, so
    // linking and unlinking need no null checks. Plain pointers do not unlink themselves as list
    // nodes do; LeaveSiblings() is the way out of the ring.
    Instance* m_SiblingNext = this;
    Instance* m_SiblingPrev = this;
    bool m_Disposed = false;
    WeakPtrSharedData* m_SharedData = nullptr;

    // A reference, so an instance belongs to one manager for life and the manager has to outlive
    // it.
    SoundManager& m_Manager;

    const Object* Context() const { return m_Clip ? m_Clip->GetContextObject() : nullptr; }
    bool IsLoaded() const { return m_LoadState == SoundHandle::LoadStateLoaded; }
    bool IsFailed() const { return m_LoadState == SoundHandle::LoadStateFailed; }
    void LeaveSiblings();
    void InsertSiblingBefore(Instance* other);
    // Plays m_Sound paused on a free kit channel; logs as the play paths do.
    AudioKit::Result PlayPaused(AudioKit::Channel** channel);
};

class SoundManager
{
public:
    // The kit system every sound is opened on (owned by the audio manager).
    explicit SoundManager(AudioKit::System* system);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    SoundHandle GetHandle(const StreamedResource& resource, int32_t subsoundIndex, uint32_t mode, uint32_t flags,
                          ISoundClip* clip, bool forceNew = false);
    AudioKit::Result createSound(const char* name, uint32_t mode, AudioKit::CreateSoundInfo* info, SoundHandle& output,
                                 uint32_t flags, ISoundClip* clip);
    SoundHandle GetHandleFromFMODSound(AudioKit::Sound* sound, uint32_t flags, ISoundClip* clip);

    void Update();
    void UpdateChannels();
    void DisposeSound(SoundHandle::Instance* instance);
    void FlushDisposedSounds();
    bool AwaitLoading(SoundHandle::Instance* instance);
    void RegisterModifiedClip(ISoundClip* clip);
    void UnloadDynamicClip(ISoundClip* clip);
    void DynamicUnload(SoundHandle::Instance* instance);
    void OnExitPlayMode();

    AudioKit::System* GetSystem() const { return m_System; }

    // The heads own nothing. Destroying a list only takes its head out of the ring and deletes no
    // element.
    SoundList<SoundChannelInstance> m_AllChannels;
    SoundList<SoundHandle::Instance> m_LoadingSounds;
    SoundList<SoundHandle::Instance> m_LoadedSounds;
    SoundList<SoundHandle::Instance> m_DisposedSounds;
    SoundList<ISoundClip> m_ModifiedClips;

private:
    void DestroyInstance(SoundHandle::Instance* instance);
    AudioKit::System* m_System;
};

// The one manager, made by the audio manager; null when audio is off.
SoundManager* GetSoundManager();

// Clips of compression format 7 loop inside the encoder delay.
void SetEncoderDelayLoopPoints(ISoundClip* clip, AudioKit::Sound* sound);

// Stops the process when a loop of the sound manager has run for more than
// 15 seconds: a wedged kit.
void CheckStuckLoop(double startSeconds, const char* file, int line);

class SoundChannelInstance
{
public:
    // Holds the latest value of each parameter, not a history of calls: a second set overwrites
    // the first. The zero defaults mean nothing by themselves; a bit in m_DirtyFlags marks a slot
    // that was really set.
    struct ParameterBuffer
    {
        enum Dirty : uint32_t
        {
            kPosition3D = 1u << 0,
            kVelocity3D = 1u << 1,
            kDopplerLevel = 1u << 2,
            kMinMaxDistance = 1u << 3,
            kPanLevel = 1u << 4,
            kSpread = 1u << 5,
            kChannelGroup = 1u << 6,
            kDelay0 = 1u << 7, // one per delay type, 7 to 10
            kPan = 1u << 11,
            kPositionPCM = 1u << 12,
            kPriority = 1u << 13,
            kReverb = 1u << 14,
            kMute = 1u << 15,
            kLoop = 1u << 16,
            // Stands apart from the parameter bits 0 to 16, leaving 17 to 30 free. The unsigned
            // literal matters, as bit 31 does not fit a signed 32-bit value.
            kSomethingPending = 1u << 31,
        };

        AudioKit::Vector pos{0, 0, 0};
        AudioKit::Vector vel{0, 0, 0};
        float dopplerlevel = 0;
        float minDist = 0;
        float maxDist = 0;
        float panlevel = 0;
        float spread = 0;
        AudioKit::ChannelGroup* group = nullptr;
        // Indexed by delay type, in step with the bits from kDelay0: type 2 uses slot 2 and bit 7
        // + 2 = 9. One bit covers both halves, so hi and lo have to be written together.
        uint32_t delayhi[4] = {};
        uint32_t delaylo[4] = {};
        float pan = 0;
        uint32_t position_pcm = 0;
        int32_t priority = 0;
        AudioKit::ReverbChannelProperties reverbproperties{};
        uint8_t mute = 0;
        uint8_t loop = 0;
        uint32_t m_DirtyFlags = 0;

        void Apply(AudioKit::Channel* channel, const Object* context);
    };

    SoundChannelInstance(const SoundHandle& handle, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    void SetFMODChannel(AudioKit::Channel* channel);
    AudioKit::Channel* GetFMODChannel() const { return m_FMODChannel; }
    void ApplyBufferedParameters();
    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void Update();
    void Stop();

    AudioKit::Result set3DAttributes(const AudioKit::Vector* pos, const AudioKit::Vector* vel);
    AudioKit::Result set3DDopplerLevel(float level);
    AudioKit::Result set3DMinMaxDistance(float minDistance, float maxDistance);
    AudioKit::Result set3DPanLevel(float level);
    AudioKit::Result set3DSpread(float degrees);
    AudioKit::Result setChannelGroup(AudioKit::ChannelGroup* group);
    AudioKit::Result setDelay(AudioKit::DelayType type, uint32_t hi, uint32_t lo);
    AudioKit::Result setMute(bool mute);
    AudioKit::Result setPan(float pan);
    AudioKit::Result setPriority(int priority);
    AudioKit::Result setReverbProperties(const AudioKit::ReverbChannelProperties* properties);
    AudioKit::Result SetLoop(bool loop);
    AudioKit::Result SetPositionPCM(uint32_t position);
    AudioKit::Result getDelay(AudioKit::DelayType type, uint32_t* hi, uint32_t* lo) const;
    AudioKit::Result getReverbProperties(AudioKit::ReverbChannelProperties* out);
    AudioKit::Result isPlaying(bool* playing);

    // Stores before updating, because UpdateVolume() takes no argument and can only find the new
    // value in the member. SetPitch() and SetPaused() keep the same order.
    void SetVolume(float volume)
    {
        m_SourceVolume = volume;
        UpdateVolume();
    }
    void SetPitch(float pitch)
    {
        m_Pitch = pitch;
        UpdatePitch();
    }
    void SetPaused(bool paused)
    {
        m_Paused = paused;
        UpdatePauseState();
    }

    // Static because the kit calls a plain function without an instance; the owner is reached
    // through the user data carried by the channel.
    static AudioKit::Result FMODChannelCallback(AudioKit::Channel* channel, AudioKit::ChannelCallbackType type,
                                                void* data1, void* data2);

    ParameterBuffer m_Parameters;
    SoundUserDataGeneric m_UserData;
    AudioKit::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Handle;
    // Three nodes let a channel be in three lists at once: the playing and pending lists of its
    // sound and the manager's list of all channels. Leaving one does not disturb the others.
    SoundListNode<SoundChannelInstance> m_ChannelsNode{this};
    SoundListNode<SoundChannelInstance> m_PendingNode{this};
    SoundListNode<SoundChannelInstance> m_AllNode{this};
    float m_SourceVolume = 1.0f;
    float m_OneShotVolumeScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    bool m_Paused = false;
    bool m_Stopped = false;
    // A plain pointer that does not notice the owner's death: an owner that goes first must be
    // cleared here, or the end of the channel would be reported to freed memory.
    ISoundChannelOwner* m_OwnerSource = nullptr;
    // Has no initializer here, unlike its neighbours, so setting it falls to the constructor.
    uint32_t m_IsOneShot : 1;
    WeakPtrSharedData* m_SharedData = nullptr;

private:
    const Object* Context() const;
    void MarkPending(uint32_t flag);
};
