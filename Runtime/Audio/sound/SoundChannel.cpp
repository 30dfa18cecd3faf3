/*
 * Keeps the settings of one playback in an instance that may exist before the kit has given it a
 * channel, and hands out counted weak handles to it. A setter stores its value first; with a kit
 * channel attached it also sends the value at once, otherwise it raises a dirty flag. Attaching a
 * channel flushes the flagged values, then sets volume, pitch and pause state, in that order. The
 * instance can end through the kit's end callback or through the teardown of its sound, and from
 * then on the handles that remain resolve to null.
 */
#include "Runtime/Audio/sound/SoundManager.h"

#include <algorithm>

namespace
{
class ChannelSharedData : public WeakPtrSharedData
{
public:
    using WeakPtrSharedData::WeakPtrSharedData;
};

// The kit's loop modes for the loop flag.
uint32_t LoopMode(bool loop)
{
    return loop ? AudioKit::LOOP_NORMAL : AudioKit::LOOP_OFF;
}
} // namespace

// ---- SoundChannel ----

SoundChannel::SoundChannel(SoundChannelInstance* instance)
{
    // An instance without a shared block gives an empty handle, just as a null pointer does.
    // Otherwise the handle takes its own reference on the block, which the destructor drops. The
    // handle does not own the instance.
    if (instance && instance->m_SharedData)
    {
        m_Shared = instance->m_SharedData;
        m_Shared->Retain();
    }
}

SoundChannel::SoundChannel(const SoundChannel& other) : m_Shared(other.m_Shared)
{
    // Copies point at one block, so they go empty together when the instance is destroyed.
    if (m_Shared)
        m_Shared->Retain();
}

SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    // Covers self-assignment and two empty handles as well as two handles to one instance. The
    // reference count stays as it is.
    if (other.m_Shared == m_Shared)
        return *this;
    if (other.m_Shared)
        other.m_Shared->Retain();
    if (m_Shared)
        m_Shared->Release();
    m_Shared = other.m_Shared;
    return *this;
}

SoundChannel::~SoundChannel()
{
    if (m_Shared)
        m_Shared->Release();
}

// Null means either an empty handle or an instance that has been destroyed, since the instance
// clears the block's target in its destructor. Test the result on each use instead of keeping the
// pointer.
SoundChannelInstance* SoundChannel::Get() const
{
    return m_Shared ? static_cast<SoundChannelInstance*>(m_Shared->GetTarget()) : nullptr;
}

// The new instance is listed with the manager but belongs to no sound's channel list, and it has
// no kit channel until SetFMODChannel is called. Dropping the returned handle does not delete it,
// because the instance holds a reference on the block itself.
SoundChannel SoundChannel::Create(const SoundHandle& handle, bool paused)
{
    if (!CheckMainThread("SoundChannel SoundChannel::Create(const SoundHandle &, bool)"))
        return SoundChannel();
    return SoundChannel(new SoundChannelInstance(handle, paused));
}

// ---- SoundChannelInstance ----

SoundChannelInstance::SoundChannelInstance(const SoundHandle& handle, bool paused)
    : m_Handle(handle), m_Paused(paused), m_IsOneShot(0)
{
    // The kit gives back a bare void pointer, so the record carries a tag by which
    // FMODChannelCallback can recognise a channel's record before it casts the object pointer.
    m_UserData.tag = SoundChannelUserDataTag();
    m_UserData.object = this;
    m_UserData.tagString = SoundChannelUserDataString();
    m_SharedData = new ChannelSharedData(this);
    // Without a manager the channel is in no list, so UpdateChannels does not visit it and a
    // postponed seek is not retried.
    if (SoundManager* manager = GetSoundManager())
        manager->m_AllChannels.push_back(m_AllNode);
}

SoundChannelInstance::~SoundChannelInstance()
{
    // The owner pointer is cleared before the call, so a Stop made from inside OnChannelEnded does
    // not notify the owner a second time.
    if (ISoundChannelOwner* owner = m_OwnerSource)
    {
        m_OwnerSource = nullptr;
        owner->OnChannelEnded(this);
    }
    m_ChannelsNode.Unlink();
    m_PendingNode.Unlink();
    m_AllNode.Unlink();
    // Handles may outlive the instance. Clearing the target first makes their Get return null, and
    // the block itself stays until the last reference goes.
    m_SharedData->SetTarget(nullptr);
    m_SharedData->Release();
    m_SharedData = nullptr;
    // This may have been the last outside reference to the sound, in which case a loaded or failed
    // sound is queued for disposal here. The channel has already left the sound's lists by then.
    m_Handle.Release();
}

// Supplies the object that log messages are attached to. It is null once the sound behind the
// handle is gone, so callers must accept a message without an object.
const Object* SoundChannelInstance::Context() const
{
    SoundHandle::Instance* instance = m_Handle.Get();
    return instance ? instance->Context() : nullptr;
}

// Passing null just detaches: the stored settings stay, and later setters go back to buffering.
void SoundChannelInstance::SetFMODChannel(AudioKit::Channel* channel)
{
    if (!CheckMainThread("void SoundChannelInstance::SetFMODChannel(FMOD::Channel *)"))
        return;
    m_FMODChannel = channel;
    if (!channel)
        return;
    // The record goes in before the callback, because a callback that finds no record returns
    // without deleting the instance.
    SOUND_KIT_CHECK(channel->setUserData(&m_UserData), "fmodchannel->setUserData(&m_UserData)", Context());
    SOUND_KIT_CHECK(channel->setCallback(FMODChannelCallback), "fmodchannel->setCallback(FMODChannelCallback)",
                    Context());
    // The base frequency has to be read before the buffered parameters are applied, since
    // UpdatePitch multiplies by it.
    SOUND_KIT_CHECK(channel->getFrequency(&m_BaseFrequency), "fmodchannel->getFrequency(&m_BaseFrequency)", Context());
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    if (!CheckMainThread("void SoundChannelInstance::ApplyBufferedParameters()") || !m_FMODChannel)
        return;
    // Apply does nothing when no value is pending, but the three updates below run each time,
    // because volume, pitch and pause state live in the instance and have no dirty flags. Pause
    // state goes last, so a channel that was started paused is not heard before its other settings
    // are in place.
    m_Parameters.Apply(m_FMODChannel, Context());
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

void SoundChannelInstance::UpdateVolume()
{
    if (!CheckMainThread("void SoundChannelInstance::UpdateVolume()") || !m_FMODChannel)
        return;
    // The one-shot scale counts for one-shots alone. With a source volume of 0.5 and a scale of
    // 0.5, a one-shot plays at 0.25 and any other channel at 0.5.
    const float mixVolume = m_IsOneShot ? m_SourceVolume * m_OneShotVolumeScale : m_SourceVolume;
    SOUND_KIT_CHECK(m_FMODChannel->setVolume(mixVolume), "m_FMODChannel->setVolume(mixVolume)", Context());
}

void SoundChannelInstance::UpdatePitch()
{
    if (!CheckMainThread("void SoundChannelInstance::UpdatePitch()") || !m_FMODChannel)
        return;
    // Pitch is a factor on the frequency the channel had when it was attached, not on the current
    // one, so repeated calls do not add up. A base of 44100 with pitch 1.5 sends 66150.
    SOUND_KIT_CHECK(m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency),
                    "m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency)", Context());
}

void SoundChannelInstance::UpdatePauseState()
{
    if (!CheckMainThread("void SoundChannelInstance::UpdatePauseState()") || !m_FMODChannel)
        return;
    SOUND_KIT_CHECK(m_FMODChannel->setPaused(m_Paused), "m_FMODChannel->setPaused(paused)", Context());
}

void SoundChannelInstance::Update()
{
    if (!CheckMainThread("void SoundChannelInstance::Update()") || !m_FMODChannel)
        return;
    if (m_Parameters.m_DirtyFlags & ParameterBuffer::kPositionPCM)
    {
        // The flag is cleared on success alone. Any failure leaves it set without a log entry, and
        // the seek is tried again on the next pass.
        if (m_FMODChannel->setPosition(m_Parameters.position_pcm, AudioKit::TIMEUNIT_PCM) == AudioKit::OK)
            m_Parameters.m_DirtyFlags &= ~ParameterBuffer::kPositionPCM;
    }
}

void SoundChannelInstance::Stop()
{
    if (!CheckMainThread("void SoundChannelInstance::Stop()"))
        return;
    // A waiting channel has no kit channel that could report its end, so the owner is told here.
    // The object is not deleted: m_Stopped makes SoundManager::Update skip it, and it stays in the
    // sound's channel list until the sound is torn down.
    if (m_PendingNode.IsInList())
    {
        if (ISoundChannelOwner* owner = m_OwnerSource)
        {
            m_OwnerSource = nullptr;
            owner->OnChannelEnded(this);
        }
        m_Stopped = true;
    }
    // Stopping can make the kit run the end callback, which deletes this object. Callers must
    // treat the channel as gone afterwards; the sound's destructor, for one, just compares the
    // pointer with the front of its list.
    if (m_FMODChannel)
        SOUND_KIT_CHECK(m_FMODChannel->stop(), "m_FMODChannel->stop()", Context());
}

// With a channel attached the setter sends the value itself, so an older pending mark is dropped.
// Without one, the value's own flag is raised together with kSomethingPending, which Apply tests
// before it looks at any other flag.
void SoundChannelInstance::MarkPending(uint32_t flag)
{
    if (m_FMODChannel)
        m_Parameters.m_DirtyFlags &= ~flag;
    else
        m_Parameters.m_DirtyFlags |= flag | ParameterBuffer::kSomethingPending;
}

// Returns from the function it is placed in, so it fits methods that return AudioKit::Result. It
// has to stand before the first write to m_Parameters, so that a call from another thread leaves
// the buffer untouched.
#define SOUND_CHANNEL_ENTRY(signature)                                                                                 \
    if (!CheckMainThread(signature))                                                                                   \
    return AudioKit::ERR_INVALID_PARAM

// Ends the enclosing method in every case, so it must be the last statement. The call expression,
// with its arguments, is evaluated only when a channel is attached; otherwise the stored value is
// enough and the result is OK.
#define SOUND_CHANNEL_CALL(call, text)                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!m_FMODChannel)                                                                                            \
            return AudioKit::OK;                                                                                       \
        const AudioKit::Result r_ = (call);                                                                            \
        if (r_ != AudioKit::OK)                                                                                        \
            LogKitError(r_, __FILE__, __LINE__, text, Context());                                                      \
        return r_;                                                                                                     \
    } while (0)

AudioKit::Result SoundChannelInstance::set3DAttributes(const AudioKit::Vector* pos, const AudioKit::Vector* vel)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR *, const FMOD_VECTOR *)");
    // A null vector leaves its stored half alone, so position and velocity can be set separately.
    // On an attached channel the pointers are passed on as given, null included.
    if (pos)
    {
        m_Parameters.pos = *pos;
        MarkPending(ParameterBuffer::kPosition3D);
    }
    if (vel)
    {
        m_Parameters.vel = *vel;
        MarkPending(ParameterBuffer::kVelocity3D);
    }
    SOUND_CHANNEL_CALL(m_FMODChannel->set3DAttributes(pos, vel), "m_FMODChannel->set3DAttributes(pos, vel)");
}

AudioKit::Result SoundChannelInstance::set3DDopplerLevel(float level)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::set3DDopplerLevel(float)");
    m_Parameters.dopplerlevel = level;
    MarkPending(ParameterBuffer::kDopplerLevel);
    SOUND_CHANNEL_CALL(m_FMODChannel->set3DDopplerLevel(level), "m_FMODChannel->set3DDopplerLevel(dopplerlevel)");
}

AudioKit::Result SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float, float)");
    m_Parameters.minDist = minDistance;
    m_Parameters.maxDist = maxDistance;
    MarkPending(ParameterBuffer::kMinMaxDistance);
    // The kit wants 0 <= min <= max.
    const float sentMin = minDistance > 0.0f ? minDistance : 0.0f;
    // A minimum of 5 with a maximum of 2 sends 5 and 5, and a minimum of -1 with a maximum of 10
    // sends 0 and 10. The buffer keeps the numbers as they were given.
    const float sentMax = std::max(sentMin, maxDistance);
    SOUND_CHANNEL_CALL(m_FMODChannel->set3DMinMaxDistance(sentMin, sentMax),
                       "m_FMODChannel->set3DMinMaxDistance(minDist, maxDist)");
}

AudioKit::Result SoundChannelInstance::set3DPanLevel(float level)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::set3DPanLevel(float)");
    m_Parameters.panlevel = level;
    MarkPending(ParameterBuffer::kPanLevel);
    // The limit applies to what is sent, not to what is stored: 1.3 reaches the kit as 1.0 while
    // panlevel stays 1.3.
    SOUND_CHANNEL_CALL(m_FMODChannel->set3DPanLevel(std::clamp(level, 0.0f, 1.0f)),
                       "m_FMODChannel->set3DPanLevel(panlevel)");
}

AudioKit::Result SoundChannelInstance::set3DSpread(float degrees)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::set3DSpread(float)");
    m_Parameters.spread = degrees;
    MarkPending(ParameterBuffer::kSpread);
    SOUND_CHANNEL_CALL(m_FMODChannel->set3DSpread(std::clamp(degrees, 0.0f, 360.0f)),
                       "m_FMODChannel->set3DSpread(spread)");
}

AudioKit::Result SoundChannelInstance::setChannelGroup(AudioKit::ChannelGroup* group)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup *)");
    // Just the pointer is kept, so the group must stay alive until a channel is attached and the
    // buffer has been applied.
    m_Parameters.group = group;
    MarkPending(ParameterBuffer::kChannelGroup);
    SOUND_CHANNEL_CALL(m_FMODChannel->setChannelGroup(group), "m_FMODChannel->setChannelGroup(group)");
}

AudioKit::Result SoundChannelInstance::setDelay(AudioKit::DelayType type, uint32_t hi, uint32_t lo)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE, unsigned int, unsigned int)");
    // The type indexes the four-entry delay arrays and shifts the flag below, so values outside 0
    // to 3 are refused before either is touched.
    if (type < 0 || type > 3)
        return AudioKit::ERR_INVALID_PARAM;
    m_Parameters.delayhi[type] = hi;
    m_Parameters.delaylo[type] = lo;
    // The flags of the four delay types must be consecutive bits starting at kDelay0. Type 2, for
    // example, marks kDelay0 shifted left by two, the same bit Apply tests.
    MarkPending(ParameterBuffer::kDelay0 << type);
    SOUND_CHANNEL_CALL(m_FMODChannel->setDelay(type, hi, lo), "m_FMODChannel->setDelay(delaytype, delayhi, delaylo)");
}

AudioKit::Result SoundChannelInstance::setMute(bool mute)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::setMute(bool)");
    m_Parameters.mute = mute;
    MarkPending(ParameterBuffer::kMute);
    SOUND_CHANNEL_CALL(m_FMODChannel->setMute(mute), "m_FMODChannel->setMute(mute)");
}

AudioKit::Result SoundChannelInstance::setPan(float pan)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::setPan(float)");
    m_Parameters.pan = pan;
    MarkPending(ParameterBuffer::kPan);
    SOUND_CHANNEL_CALL(m_FMODChannel->setPan(pan), "m_FMODChannel->setPan(pan)");
}

AudioKit::Result SoundChannelInstance::setPriority(int priority)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::setPriority(int)");
    m_Parameters.priority = priority;
    MarkPending(ParameterBuffer::kPriority);
    SOUND_CHANNEL_CALL(m_FMODChannel->setPriority(priority), "m_FMODChannel->setPriority(priority)");
}

AudioKit::Result SoundChannelInstance::setReverbProperties(const AudioKit::ReverbChannelProperties* properties)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES *)");
    // Null keeps the stored properties and marks nothing, yet it is still passed on when a channel
    // is attached.
    if (properties)
    {
        m_Parameters.reverbproperties = *properties;
        MarkPending(ParameterBuffer::kReverb);
    }
    SOUND_CHANNEL_CALL(m_FMODChannel->setReverbProperties(properties),
                       "m_FMODChannel->setReverbProperties(reverbproperties)");
}

AudioKit::Result SoundChannelInstance::SetLoop(bool loop)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::SetLoop(bool)");
    m_Parameters.loop = loop;
    MarkPending(ParameterBuffer::kLoop);
    SOUND_CHANNEL_CALL(m_FMODChannel->setMode(LoopMode(loop)),
                       "m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)");
}

AudioKit::Result SoundChannelInstance::SetPositionPCM(uint32_t position)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int)");
    m_Parameters.position_pcm = position;
    MarkPending(ParameterBuffer::kPositionPCM);
    if (!m_FMODChannel)
        return AudioKit::OK;
    // MarkPending has just cleared any older postponed seek, so this position replaces it and
    // Update cannot jump back to the earlier one.
    const AudioKit::Result r = m_FMODChannel->setPosition(position, AudioKit::TIMEUNIT_PCM);
    if (r == AudioKit::ERR_NOTREADY)
        // A stream not ready yet: Update retries every frame.
        m_Parameters.m_DirtyFlags |= ParameterBuffer::kPositionPCM | ParameterBuffer::kSomethingPending;
    else if (r != AudioKit::OK)
        LogKitError(r, __FILE__, __LINE__, "result", Context());
    // Seek failures are logged or retried but not returned. A caller cannot tell from the result
    // whether the position has taken effect.
    return AudioKit::OK;
}

AudioKit::Result SoundChannelInstance::getDelay(AudioKit::DelayType type, uint32_t* hi, uint32_t* lo) const
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE, unsigned int *, unsigned int *)");
    if (type < 0 || type > 3)
        return AudioKit::ERR_INVALID_PARAM;
    // The values come from the buffer and not from the kit, so they are what setDelay last stored,
    // with or without a channel. Either output pointer may be null.
    if (hi)
        *hi = m_Parameters.delayhi[type];
    if (lo)
        *lo = m_Parameters.delaylo[type];
    return AudioKit::OK;
}

AudioKit::Result SoundChannelInstance::getReverbProperties(AudioKit::ReverbChannelProperties* out)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES *)");
    // The stored copy is written first, so a caller gets an answer even without a channel. With
    // one attached, the kit is then asked to fill the same structure.
    if (out)
        *out = m_Parameters.reverbproperties;
    SOUND_CHANNEL_CALL(m_FMODChannel->getReverbProperties(out), "m_FMODChannel->getReverbProperties(reverbproperties)");
}

AudioKit::Result SoundChannelInstance::isPlaying(bool* playing)
{
    SOUND_CHANNEL_ENTRY("FMOD_RESULT SoundChannelInstance::isPlaying(bool *)");
    // A channel that is still waiting for its sound reports false. It needs its own branch because
    // SOUND_CHANNEL_CALL would return OK and leave the output unwritten.
    if (!m_FMODChannel)
    {
        if (playing)
            *playing = false;
        return AudioKit::OK;
    }
    SOUND_CHANNEL_CALL(m_FMODChannel->isPlaying(playing), "m_FMODChannel->isPlaying(playing)");
}

void SoundChannelInstance::ParameterBuffer::Apply(AudioKit::Channel* channel, const Object* context)
{
    if (!channel || !(m_DirtyFlags & kSomethingPending))
        return;
    m_DirtyFlags &= ~kSomethingPending;
    // The kit call is an argument, so it has run before the flag is cleared. The flag goes
    // whatever the result: a refused value is logged once and not sent again. The logged line is
    // the one inside this lambda, so the text is what tells the calls apart.
    auto send = [&](uint32_t flag, AudioKit::Result r, const char* text)
    {
        m_DirtyFlags &= ~flag;
        if (r != AudioKit::OK)
            LogKitError(r, __FILE__, __LINE__, text, context);
    };
    if (m_DirtyFlags & kMute)
        send(kMute, channel->setMute(mute != 0), "channel->setMute(mute)");
    if (m_DirtyFlags & kLoop)
    {
        channel->setMode(LoopMode(loop != 0));
        m_DirtyFlags &= ~kLoop;
    }
    if (m_DirtyFlags & kPositionPCM)
        send(kPositionPCM, channel->setPosition(position_pcm, AudioKit::TIMEUNIT_PCM),
             "channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM)");
    if (m_DirtyFlags & kChannelGroup)
        send(kChannelGroup, channel->setChannelGroup(group), "channel->setChannelGroup(group)");
    if (m_DirtyFlags & kPriority)
        send(kPriority, channel->setPriority(priority), "channel->setPriority(priority)");
    if (m_DirtyFlags & kReverb)
        send(kReverb, channel->setReverbProperties(&reverbproperties),
             "channel->setReverbProperties(&reverbproperties)");
    // Indexed by delay type, so the loop below can log the call that matches the type it sent.
    static const char* const delayTexts[4] = {
        "",
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START], "
        "delaylo[FMOD_DELAYTYPE_DSPCLOCK_START])",
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END], "
        "delaylo[FMOD_DELAYTYPE_DSPCLOCK_END])",
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[FMOD_DELAYTYPE_DSPCLOCK_PAUSE], "
        "delaylo[FMOD_DELAYTYPE_DSPCLOCK_PAUSE])"};
    // A buffered delay of type 0 (end in milliseconds) is never sent.
    for (int type = 1; type <= 3; ++type)
        if (m_DirtyFlags & (kDelay0 << type))
            send(kDelay0 << type,
                 channel->setDelay(static_cast<AudioKit::DelayType>(type), delayhi[type], delaylo[type]),
                 delayTexts[type]);
    if (m_DirtyFlags & kPan)
        send(kPan, channel->setPan(pan), "channel->setPan(pan)");
    // One kit call carries both vectors, so both flags are cleared together.
    if (m_DirtyFlags & kPosition3D)
        send(kPosition3D | kVelocity3D, channel->set3DAttributes(&pos, &vel), "channel->set3DAttributes(&pos, &vel)");
    if (m_DirtyFlags & kDopplerLevel)
        send(kDopplerLevel, channel->set3DDopplerLevel(dopplerlevel), "channel->set3DDopplerLevel(dopplerlevel)");
    if (m_DirtyFlags & kMinMaxDistance)
        send(kMinMaxDistance, channel->set3DMinMaxDistance(minDist, maxDist),
             "channel->set3DMinMaxDistance(minDist, maxDist)");
    if (m_DirtyFlags & kPanLevel)
        send(kPanLevel, channel->set3DPanLevel(panlevel), "channel->set3DPanLevel(panlevel)");
    if (m_DirtyFlags & kSpread)
        send(kSpread, channel->set3DSpread(spread), "channel->set3DSpread(spread)");
}

AudioKit::Result SoundChannelInstance::FMODChannelCallback(AudioKit::Channel* channel,
                                                           AudioKit::ChannelCallbackType type, void*, void*)
{
    if (!CheckMainThread("static FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL *, "
                         "FMOD_CHANNEL_CALLBACKTYPE, void *, void *)"))
        return AudioKit::OK;
    void* data = nullptr;
    SOUND_KIT_CHECK(channel->getUserData(&data), "fmodchannel->getUserData ((void**)&userData)", nullptr);
    SoundUserDataGeneric* userData = static_cast<SoundUserDataGeneric*>(data);
    // Ends other than a channel's own are filtered out here: a missing record, a record with
    // another tag, and every event type but the end of playback return OK with nothing changed.
    if (!userData || userData->tag != SoundChannelUserDataTag() || type != AudioKit::CHANNEL_CALLBACKTYPE_END)
        return AudioKit::OK;
    if (SoundChannelInstance* instance = static_cast<SoundChannelInstance*>(userData->object))
    {
        // The record is detached first, so a later callback on this kit channel finds null.
        // m_FMODChannel is cleared before the delete, because the destructor notifies the owner,
        // and a setter called from there must buffer its value and not reach for the ended
        // channel.
        SOUND_KIT_CHECK(channel->setUserData(nullptr), "fmodchannel->setUserData(NULL)", nullptr);
        instance->m_FMODChannel = nullptr;
        delete instance;
    }
    return AudioKit::OK;
}
