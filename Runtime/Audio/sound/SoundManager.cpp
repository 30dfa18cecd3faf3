/*
 * Opens sounds through the kit, shares them between handles and frees them when no handle is left.
 * Each sound instance sits in one of three lists, loading, loaded or disposed, and changes list by
 * having its single node pushed onto another. Update drives this: it polls opening sounds, starts
 * the channels that waited for them, and deletes disposed ones once they have finished opening.
 * Disposal therefore just queues an instance, and the memory goes on a later step. The work
 * belongs to the main thread, and the manager must be updated regularly for nonblocking sounds to
 * become playable.
 */
#include "Runtime/Audio/sound/SoundManager.h"

#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{

// Not an owning pointer. The most recently constructed manager is stored here, and it is null
// before the first one and after that one's destruction.
SoundManager* g_SoundManager = nullptr;

// Hashes the characters without the terminator. Equal text gives an equal tag, so the code that
// writes a record and the code that checks it agree as long as both use the same string function.
uint32_t TagOf(const char* text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text, static_cast<int>(std::strlen(text))));
}

// Read from a monotonic clock, so a change of the system time cannot trip the loop guard.
// Differences between two readings are what counts; a single value has no calendar meaning.
double SecondsNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string Format(const char* format, const char* a, const char* b = "")
{
    // Longer messages are cut to 1023 characters plus the terminator. The format may use up to two
    // string fields; with one field the second argument is ignored.
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), format, a, b);
    return buffer;
}

class InstanceSharedData : public WeakPtrSharedData
{
public:
    using WeakPtrSharedData::WeakPtrSharedData;
};
} // namespace

const char* SoundInstanceUserDataString()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";
}

const char* SoundChannelUserDataString()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
}

uint32_t SoundInstanceUserDataTag()
{
    // Computed on the first call and kept, so later comparisons in callbacks cost no hashing.
    static const uint32_t tag = TagOf(SoundInstanceUserDataString());
    return tag;
}

uint32_t SoundChannelUserDataTag()
{
    static const uint32_t tag = TagOf(SoundChannelUserDataString());
    return tag;
}

// Reports a call from another thread and returns false. Callers then leave before touching any
// state and hand back their own neutral result, such as an empty handle, zero or an error code.
bool CheckMainThread(const char* signature)
{
    if (CurrentThreadIsMainThread())
        return true;
    const std::string message = Format("Function %s may only be called from main thread!", signature);
    LogMessage(message.c_str(), 0, "", 0, kLogModeError);
    return false;
}

// File and line are those of the caller, so the log entry leads to the failed kit call and not to
// this helper.
void LogKitError(AudioKit::Result result, const char* file, int line, const char* callText, const Object* context)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), "%s(%d) : Error executing %s (%s)", file, line, callText,
                  AudioKit::ErrorString(result));
    LogMessage(buffer, 0, file, line, kLogModeError, context);
}

// Ends the process when a loop has run for more than 15 seconds, so that a list that no longer
// shrinks cannot hang the program. A loop begun at 100.0 still continues at 115.0 and is ended at
// 115.1.
void CheckStuckLoop(double startSeconds, const char* file, int line)
{
    if (SecondsNow() - startSeconds <= 15.0)
        return;
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "Stuck in loop at %s line %d", file, line);
    PrintConsole("%s\n", buffer);
    LogError(buffer);
    std::exit(1);
}
#define SOUND_STUCK_LOOP(start) CheckStuckLoop(start, __FILE__, __LINE__)

SoundManager* GetSoundManager()
{
    return g_SoundManager;
}

void SetEncoderDelayLoopPoints(ISoundClip* clip, AudioKit::Sound* sound)
{
    if (!clip || !sound || clip->GetCompressionFormat() != 7)
        return;
    // A clip of 2 seconds at 44100 gives 88200 + 2112 = 90312, so the loop runs from sample 2112
    // to 90312.
    const float end = clip->GetLengthSeconds() * static_cast<float>(clip->GetFrequency()) + 2112.0f;
    // A stored length that is negative or not a number sets no loop; one
    // past the kit's range loops to its last sample.
    if (!(end >= 2112.0f))
        return;
    // Converting a float of 4294967296 or more to a 32-bit unsigned integer is undefined in C++,
    // so the comparison has to come before the cast.
    const unsigned int last = end >= 4294967296.0f ? 0xFFFFFFFFu : static_cast<unsigned int>(end);
    sound->setLoopPoints(2112, AudioKit::TIMEUNIT_PCM, last, AudioKit::TIMEUNIT_PCM);
}

// ---- SoundHandle ----

SoundHandle::SoundHandle(Instance* instance)
{
    if (instance && instance->m_SharedData)
    {
        m_Shared = instance->m_SharedData;
        m_Shared->Retain();
    }
}

SoundHandle::SoundHandle(const SoundHandle& other) : m_Shared(other.m_Shared)
{
    if (m_Shared)
        m_Shared->Retain();
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (other.m_Shared == m_Shared)
        return *this;
    if (other.m_Shared)
        other.m_Shared->Retain();
    // Release is used instead of a plain reference drop because the old sound may now be without
    // handles and has to be queued for disposal.
    Release();
    m_Shared = other.m_Shared;
    return *this;
}

SoundHandle::~SoundHandle()
{
    Release();
}

SoundHandle::Instance* SoundHandle::Get() const
{
    return m_Shared ? static_cast<Instance*>(m_Shared->GetTarget()) : nullptr;
}

void SoundHandle::Release()
{
    if (!m_Shared)
        return;
    // The instance must be looked up while m_Shared is still set. The pointer stays valid after
    // the reference is dropped, because the instance holds its own reference and disposal just
    // queues it.
    Instance* old = Get();
    WeakPtrSharedData* shared = m_Shared;
    m_Shared = nullptr;
    shared->Release();
    if (old)
        old->ReleaseIfNotReferenced();
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    if (!CheckMainThread("SoundChannel SoundHandle::CreateChannel(bool)"))
        return SoundChannel();
    Instance* instance = Get();
    if (!instance || instance->IsFailed())
        return SoundChannel();
    // The handle is passed by reference because the instance may point it at a newly opened
    // sibling. After the call this handle can refer to a different instance than before.
    return instance->CreateChannel(*this, paused);
}

SoundHandle::LoadState SoundHandleAPI::GetLoadState(const SoundHandle& handle)
{
    if (!CheckMainThread("SoundHandle::LoadState SoundHandleAPI::GetLoadState() const"))
        return SoundHandle::LoadStateNone;
    SoundHandle::Instance* instance = handle.Get();
    // LoadStateNone also stands for an empty handle or a sound that is already gone.
    return instance ? instance->m_LoadState : SoundHandle::LoadStateNone;
}

float SoundHandleAPI::GetLengthMS(const SoundHandle& handle)
{
    if (!CheckMainThread("float SoundHandleAPI::GetLengthMS() const"))
        return 0.0f;
    SoundHandle::Instance* instance = handle.Get();
    // Zero is returned for a sound that is still opening, failed or gone, so zero does not prove
    // that a sound is empty. A failed length query also gives zero unless the kit wrote a value.
    if (!instance || !instance->IsLoaded() || !instance->m_Sound)
        return 0.0f;
    unsigned int length = 0;
    SOUND_KIT_CHECK(instance->m_Sound->getLength(&length, AudioKit::TIMEUNIT_MS),
                    "instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_MS)", instance->Context());
    return static_cast<float>(length);
}

// ---- SoundHandle::Instance ----

SoundHandle::Instance::Instance(SoundManager& manager, ISoundClip* clip) : m_Clip(clip), m_Manager(manager)
{
    m_UserData.tag = SoundInstanceUserDataTag();
    m_UserData.object = this;
    m_UserData.tagString = SoundInstanceUserDataString();
    // The instance keeps one reference on its own block. A count of 1 therefore means that no
    // handle is left, which is what ReleaseIfNotReferenced tests.
    m_SharedData = new InstanceSharedData(this);
}

SoundHandle::Instance::~Instance()
{
    const double start = SecondsNow();
    // Each pass has to remove the front channel, or the guard ends the process. Deleting a channel
    // unlinks it from this list.
    while (!m_Channels.empty())
    {
        SOUND_STUCK_LOOP(start);
        SoundChannelInstance* channel = m_Channels.front();
        // Neither kind can expect an end callback, since the channel was stopped while waiting or
        // has no kit channel, so it is deleted directly.
        if (channel->m_Stopped || !channel->m_FMODChannel)
        {
            delete channel;
            continue;
        }
        channel->Stop();
        // The kit's end callback destroys it; one the kit did not report
        // goes here.
        if (m_Channels.front() == channel)
            delete channel;
    }
    // After Dispose the block is already gone and this is skipped. It matters for instances that
    // are destroyed without having been disposed first.
    if (m_SharedData)
    {
        m_SharedData->SetTarget(nullptr);
        m_SharedData->Release();
        m_SharedData = nullptr;
    }
    LeaveSiblings();
    // With a container, m_Sound is one of its sub-sounds and is not released separately. It is
    // released by itself when there is no container, as for sounds from createSound or
    // GetHandleFromFMODSound.
    if (m_FSB)
        SOUND_KIT_CHECK(m_FSB->release(), "m_FSB->release()", Context());
    else if (m_Sound)
        SOUND_KIT_CHECK(m_Sound->release(), "m_Sound->release()", Context());
    m_Node.Unlink();
}

// The siblings form a circular list in which a lone instance is its own neighbour on both sides.
// Leaving twice is harmless, because the second call writes the links back to themselves.
void SoundHandle::Instance::LeaveSiblings()
{
    m_SiblingPrev->m_SiblingNext = m_SiblingNext;
    m_SiblingNext->m_SiblingPrev = m_SiblingPrev;
    m_SiblingNext = m_SiblingPrev = this;
}

// The other instance leaves its old ring first, then goes between this one and its predecessor. If
// this one was alone, both of its links end up at the other, and both of the other's at this one.
void SoundHandle::Instance::InsertSiblingBefore(Instance* other)
{
    other->LeaveSiblings();
    other->m_SiblingNext = this;
    other->m_SiblingPrev = m_SiblingPrev;
    m_SiblingPrev->m_SiblingNext = other;
    m_SiblingPrev = other;
}

void SoundHandle::Instance::Dispose()
{
    if (!CheckMainThread("void SoundHandle::Instance::Dispose()"))
        return;
    const double start = SecondsNow();
    for (SoundListNode<SoundChannelInstance>* n = m_Channels.first(); n != m_Channels.end();)
    {
        SOUND_STUCK_LOOP(start);
        // Stopping a channel can delete it together with its node, so the successor is read first.
        SoundListNode<SoundChannelInstance>* next = n->next;
        n->data->Stop();
        n = next;
    }
    // Handles go empty at once, although the instance lives on until the disposed list is
    // processed. The null block also makes later ReleaseIfNotReferenced calls do nothing.
    if (m_SharedData)
    {
        m_SharedData->SetTarget(nullptr);
        m_SharedData->Release();
        m_SharedData = nullptr;
    }
    LeaveSiblings();
    m_Manager.DisposeSound(this);
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (!CheckMainThread("void SoundHandle::Instance::ReleaseIfNotReferenced()"))
        return;
    // Channels hold a handle too, so a sound in use has a count above 1. A sound that is still
    // opening is left alone; Update asks again once it has loaded.
    if (m_SharedData && m_SharedData->GetRefCount() == 1 && (IsLoaded() || IsFailed()))
        m_Manager.DisposeSound(this);
}

// Moves the instance at most one step per call: from opening the container to opening the
// sub-sound, and from there to loaded. A container without sub-sounds goes straight to loaded.
// Loaded and failed are final here, and a state query that itself fails changes nothing, so the
// next call asks again.
void SoundHandle::Instance::UpdateLoadState()
{
    if (!CheckMainThread("void SoundHandle::Instance::UpdateLoadState()"))
        return;
    AudioKit::OpenState state = AudioKit::OPENSTATE_LOADING;
    if (m_LoadState == SoundHandle::LoadStateOpeningContainer)
    {
        if (!m_FSB || m_FSB->getOpenState(&state) != AudioKit::OK)
            return;
        if (state == AudioKit::OPENSTATE_READY)
        {
            SOUND_KIT_CHECK(m_FSB->setUserData(&m_UserData), "m_FSB->setUserData(&m_UserData)", Context());
            int numSubSounds = 0;
            SOUND_KIT_CHECK(m_FSB->getNumSubSounds(&numSubSounds), "m_FSB->getNumSubSounds(&numSubSounds)", Context());
            if (numSubSounds <= 0)
            {
                // The container is itself the playable sound. Its pointer is moved, not copied, so
                // that the destructor releases it once.
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = SoundHandle::LoadStateLoaded;
            }
            else
            {
                const AudioKit::Result r = m_FSB->getSubSound(m_SubsoundIndex, &m_Sound);
                if (r == AudioKit::OK)
                    m_LoadState = SoundHandle::LoadStateOpeningSubSound;
                // An index the container does not have never opens; other
                // failures are retried on the next update.
                else if (r == AudioKit::ERR_INVALID_PARAM)
                    m_LoadState = SoundHandle::LoadStateFailed;
            }
        }
        else if (state == AudioKit::OPENSTATE_ERROR)
            m_LoadState = SoundHandle::LoadStateFailed;
    }
    else if (m_LoadState == SoundHandle::LoadStateOpeningSubSound)
    {
        if (!m_Sound || m_Sound->getOpenState(&state) != AudioKit::OK)
            return;
        if (state == AudioKit::OPENSTATE_READY)
        {
            SOUND_KIT_CHECK(m_Sound->setUserData(&m_UserData), "m_Sound->setUserData(&m_UserData)", Context());
            m_LoadState = SoundHandle::LoadStateLoaded;
        }
        else if (state == AudioKit::OPENSTATE_ERROR)
            m_LoadState = SoundHandle::LoadStateFailed;
    }
}

AudioKit::Result SoundHandle::Instance::PlayPaused(AudioKit::Channel** channel)
{
    // Started paused, so the buffered settings can be applied before anything is heard.
    // SetFMODChannel sets the wanted pause state afterwards.
    const AudioKit::Result r = m_Manager.GetSystem()->playSound(m_Sound, nullptr, true, channel);
    if (r == AudioKit::ERR_CHANNEL_ALLOC)
        LogWarning("Ran out of virtual channels. Sound will not be played.", Context());
    else if (r == AudioKit::ERR_NOTREADY)
        LogWarning(Format("Streaming system overload -- deferring playback. FMOD Error: %s", AudioKit::ErrorString(r)),
                   Context());
    else if (r != AudioKit::OK)
        LogError(Format("Sound could not be played. FMOD Error: %s", AudioKit::ErrorString(r)), Context());
    return r;
}

// Ends in one of three ways: a channel that plays, a channel that waits for its sound to open, or
// an empty handle when the sound failed, was disposed or could not be started. The handle may be
// changed to refer to a sibling.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    if (!CheckMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)"))
        return SoundChannel();
    if (IsFailed())
        return SoundChannel();
    if (m_Disposed)
    {
        LogError("Error: Trying to play disposed sound!\n", Context());
        return SoundChannel();
    }
    if ((m_SoundFlags & kSoundInstancePerChannel) && !m_Channels.empty())
    {
        // A stream plays once per instance: a second playback opens a sibling.
        SoundHandle sibling = m_Manager.GetHandle(m_Resource, m_SubsoundIndex, m_Mode, m_SoundFlags, m_Clip, true);
        Instance* created = sibling.Get();
        if (!created)
            return SoundChannel();
        // Joining the ring is what lets DynamicUnload find the sibling later, starting from any
        // member.
        InsertSiblingBefore(created);
        if (created->IsFailed())
        {
            created->Dispose();
            return SoundChannel();
        }
        handle = sibling;
        // The recursion goes one level deep: the new sibling has no channels yet, so the
        // per-channel branch is not taken again.
        if (created->IsLoaded())
            return created->CreateChannel(handle, paused);
        SoundChannelInstance* channel = new SoundChannelInstance(handle, paused);
        // A waiting channel is in two lists. The pending list tells Update what to start when the
        // sound is ready, and the channel list lets the sound stop or delete it.
        created->m_PendingChannels.push_back(channel->m_PendingNode);
        created->m_Channels.push_back(channel->m_ChannelsNode);
        return SoundChannel(channel);
    }
    if (!IsLoaded())
    {
        SoundChannelInstance* channel = new SoundChannelInstance(handle, paused);
        m_PendingChannels.push_back(channel->m_PendingNode);
        m_Channels.push_back(channel->m_ChannelsNode);
        return SoundChannel(channel);
    }
    SoundChannelInstance* channel = new SoundChannelInstance(handle, paused);
    AudioKit::Channel* kitChannel = nullptr;
    const AudioKit::Result r = PlayPaused(&kitChannel);
    if (r == AudioKit::OK && kitChannel)
    {
        // Attaching sends the buffered settings and then the pause state, so the channel may
        // become audible within this call.
        channel->SetFMODChannel(kitChannel);
        m_Channels.push_back(channel->m_ChannelsNode);
        return SoundChannel(channel);
    }
    if (r == AudioKit::ERR_NOTREADY)
    {
        m_PendingChannels.push_back(channel->m_PendingNode);
        m_Channels.push_back(channel->m_ChannelsNode);
        return SoundChannel(channel);
    }
    // This channel was not added to the sound's lists. Deleting it also takes it off the manager's
    // list and drops its handle.
    delete channel;
    return SoundChannel();
}

// ---- SoundManager ----

SoundManager::SoundManager(AudioKit::System* system) : m_System(system)
{
    g_SoundManager = this;
}

SoundManager::~SoundManager()
{
    double start = SecondsNow();
    // Sounds that are still opening cannot be freed, so the destructor first keeps updating until
    // each has loaded or failed.
    while (!m_LoadingSounds.empty())
    {
        SOUND_STUCK_LOOP(start);
        Update();
        if (m_System)
            m_System->update();
    }
    start = SecondsNow();
    while (SoundHandle::Instance* instance = m_LoadedSounds.front())
    {
        SOUND_STUCK_LOOP(start);
        instance->Dispose();
        // DisposeSound ignores an instance that is already marked, which would leave it at the
        // front and keep this loop from ending. It is therefore moved to the disposed list by
        // hand.
        if (m_LoadedSounds.front() == instance) // disposed once already
            m_DisposedSounds.push_back(instance->m_Node);
    }
    FlushDisposedSounds();
    // Channels and clips that remain are unlinked, not deleted, so that their nodes do not refer
    // to list heads that are about to disappear.
    while (!m_AllChannels.empty())
        m_AllChannels.first()->Unlink();
    while (!m_ModifiedClips.empty())
        m_ModifiedClips.first()->Unlink();
    // A newer manager may have taken the global pointer, and it must not be cleared by the older
    // one.
    if (g_SoundManager == this)
        g_SoundManager = nullptr;
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int32_t subsoundIndex, uint32_t mode,
                                    uint32_t flags, ISoundClip* clip, bool forceNew)
{
    if (!CheckMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, "
                         "SoundFlags, PPtr<SampleClip>, bool)"))
        return SoundHandle();
    if (!forceNew)
    {
        for (SoundListNode<SoundHandle::Instance>* n = m_LoadedSounds.first(); n != m_LoadedSounds.end(); n = n->next)
        {
            SoundHandle::Instance* i = n->data;
            // Resource, sub-sound index and mode must all match, and the existing instance must
            // have been opened as shareable; the flags of the new request are not compared. Just
            // the loaded list is searched, so a sound that is still opening is not shared.
            if (i->m_Resource == resource && i->m_SubsoundIndex == subsoundIndex && i->m_Mode == mode &&
                (i->m_SoundFlags & kSoundShareable))
                return SoundHandle(i);
        }
    }
    auto* instance = new SoundHandle::Instance(*this, clip);
    instance->m_LoadState = SoundHandle::LoadStateOpeningContainer;
    instance->m_SubsoundIndex = subsoundIndex;
    instance->m_Mode = mode;
    instance->m_SoundFlags = flags;
    instance->m_Resource = resource;
    // A blocking sound is listed as loaded from the start because its opening is completed below,
    // before the handle is returned. A nonblocking one waits for Update.
    const bool nonBlocking = (mode & AudioKit::NONBLOCKING) != 0;
    (nonBlocking ? m_LoadingSounds : m_LoadedSounds).push_back(instance->m_Node);

    // Offsets and sizes stay 64-bit, so resources past 4 GiB read the right bytes.
    AudioKit::CreateSoundInfo info;
    info.length = resource.m_Size;
    info.fileoffset = resource.m_Offset;
    info.userdata = &instance->m_UserData;
    info.suggestedsoundtype = nonBlocking ? AudioKit::SOUND_TYPE_UNKNOWN : AudioKit::SOUND_TYPE_BANK;
    AudioKit::Result r = m_System ? m_System->createSound(resource.m_Source.c_str(), mode, &info, &instance->m_FSB)
                                  : AudioKit::ERR_UNINITIALIZED;
    // The type given above was a hint, and a format error leads to one more try without it. A
    // missing system yields a different error, so m_System is valid in this branch.
    if (r == AudioKit::ERR_FORMAT)
    {
        info.suggestedsoundtype = AudioKit::SOUND_TYPE_UNKNOWN;
        r = m_System->createSound(resource.m_Source.c_str(), mode, &info, &instance->m_FSB);
    }
    if (r != AudioKit::OK)
    {
        LogError(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", resource.m_Source.c_str(),
                        AudioKit::ErrorString(r)),
                 clip ? clip->GetContextObject() : nullptr);
        DestroyInstance(instance);
        return SoundHandle();
    }
    if (!nonBlocking && !AwaitLoading(instance))
    {
        DestroyInstance(instance);
        return SoundHandle();
    }
    // A container without sub-sounds has had its pointer moved to m_Sound by now, so whichever of
    // the two is set is used.
    SetEncoderDelayLoopPoints(clip, instance->m_FSB ? instance->m_FSB : instance->m_Sound);
    return SoundHandle(instance);
}

AudioKit::Result SoundManager::createSound(const char* name, uint32_t mode, AudioKit::CreateSoundInfo* info,
                                           SoundHandle& output, uint32_t flags, ISoundClip* clip)
{
    if (!CheckMainThread("FMOD_RESULT SoundManager::createSound(const char *, FMOD_MODE, FMOD_CREATESOUNDEXINFO *, "
                         "SoundHandle &, SoundFlags, PPtr<SampleClip>)"))
        return AudioKit::ERR_INVALID_PARAM;
    auto* instance = new SoundHandle::Instance(*this, clip);
    // Marked loaded at once, whatever the mode. A nonblocking sound still enters the loading list,
    // and the next Update moves it to the loaded list without polling it.
    instance->m_LoadState = SoundHandle::LoadStateLoaded;
    instance->m_SoundFlags = flags;
    instance->m_Mode = mode;
    ((mode & AudioKit::NONBLOCKING) ? m_LoadingSounds : m_LoadedSounds).push_back(instance->m_Node);
    // Overwrites the caller's userdata field with a pointer into the instance, so the structure
    // must not be reused as if it were unchanged.
    if (info)
        info->userdata = &instance->m_UserData;
    const AudioKit::Result r =
        m_System ? m_System->createSound(name, mode, info, &instance->m_Sound) : AudioKit::ERR_UNINITIALIZED;
    if (r != AudioKit::OK)
    {
        // Whatever the output handle referred to before is let go on failure too, so the caller
        // does not go on using the previous sound. The error is returned and not logged here.
        output = SoundHandle();
        DestroyInstance(instance);
        return r;
    }
    SetEncoderDelayLoopPoints(clip, instance->m_Sound);
    output = SoundHandle(instance);
    return AudioKit::OK;
}

SoundHandle SoundManager::GetHandleFromFMODSound(AudioKit::Sound* sound, uint32_t flags, ISoundClip* clip)
{
    if (!CheckMainThread("SoundHandle SoundManager::GetHandleFromFMODSound(FMOD::Sound *, SoundFlags, "
                         "PPtr<SampleClip>)"))
        return SoundHandle();
    if (!sound)
        return SoundHandle();
    // One kit sound gets one instance. A second instance would release the same sound again when
    // it is destroyed.
    for (SoundListNode<SoundHandle::Instance>* n = m_LoadedSounds.first(); n != m_LoadedSounds.end(); n = n->next)
        if (n->data->IsLoaded() && n->data->m_Sound == sound)
            return SoundHandle(n->data);
    auto* instance = new SoundHandle::Instance(*this, clip);
    // The instance takes over the sound and releases it in its destructor, so the caller must not
    // release it as well.
    instance->m_Sound = sound;
    instance->m_SoundFlags = flags;
    SOUND_KIT_CHECK(sound->getMode(&instance->m_Mode), "sound->getMode(&instance->m_Mode)", instance->Context());
    instance->m_LoadState = SoundHandle::LoadStateLoaded;
    m_LoadedSounds.push_back(instance->m_Node);
    return SoundHandle(instance);
}

void SoundManager::DestroyInstance(SoundHandle::Instance* instance)
{
    delete instance;
}

// True means that the sound has not failed. That includes a null instance and a sound that is
// still opening after both polls.
bool SoundManager::AwaitLoading(SoundHandle::Instance* instance)
{
    if (!CheckMainThread("bool SoundManager::AwaitLoading(SoundHandle::Instance *)"))
        return false;
    if (!instance)
        return true;
    if (instance->IsLoaded() || instance->IsFailed())
        return !instance->IsFailed();
    // Two polls match the two steps of a blocking open: the first takes the container to its
    // sub-sound, the second takes the sub-sound to loaded.
    instance->UpdateLoadState();
    if (instance->IsLoaded() || instance->IsFailed())
        return !instance->IsFailed();
    instance->UpdateLoadState();
    return !instance->IsFailed();
}

void SoundManager::UpdateChannels()
{
    if (!CheckMainThread("void SoundManager::UpdateChannels()"))
        return;
    const double start = SecondsNow();
    for (SoundListNode<SoundChannelInstance>* n = m_AllChannels.first(); n != m_AllChannels.end();)
    {
        SOUND_STUCK_LOOP(start);
        SoundListNode<SoundChannelInstance>* next = n->next;
        n->data->Update();
        n = next;
    }
}

void SoundManager::Update()
{
    if (!CheckMainThread("void SoundManager::Update()"))
        return;
    UpdateChannels();
    double start = SecondsNow();
    for (SoundListNode<SoundHandle::Instance>* n = m_LoadingSounds.first(); n != m_LoadingSounds.end();)
    {
        SOUND_STUCK_LOOP(start);
        // The instance may be moved to another list below, which rewrites its node, so the
        // successor is read beforehand.
        SoundListNode<SoundHandle::Instance>* next = n->next;
        SoundHandle::Instance* instance = n->data;
        instance->UpdateLoadState();
        if (instance->IsLoaded())
        {
            // The two flags separate a sound nobody waited for from one whose waiting channels
            // were all stopped. Two stopped channels give true and false, and the sound is
            // disposed; no waiting channels give false and false, and it is kept.
            const bool hadPending = !instance->m_PendingChannels.empty();
            bool attempted = false;
            const double pendingStart = SecondsNow();
            for (SoundListNode<SoundChannelInstance>* p = instance->m_PendingChannels.first();
                 p != instance->m_PendingChannels.end();)
            {
                SOUND_STUCK_LOOP(pendingStart);
                SoundListNode<SoundChannelInstance>* pnext = p->next;
                SoundChannelInstance* channel = p->data;
                // A stopped channel leaves the pending list here but remains in the sound's
                // channel list, whose owner deletes it.
                if (channel->m_Stopped)
                {
                    p->Unlink();
                    p = pnext;
                    continue;
                }
                attempted = true;
                AudioKit::Channel* kitChannel = nullptr;
                if (instance->PlayPaused(&kitChannel) == AudioKit::OK && kitChannel)
                {
                    // Attaching applies the buffered values, then volume,
                    // pitch and pause state.
                    channel->SetFMODChannel(kitChannel);
                    p->Unlink();
                }
                p = pnext;
            }
            // Every waiting channel was stopped before the sound was ready.
            if (hadPending && !attempted)
                instance->Dispose();
            else
            {
                m_LoadedSounds.push_back(instance->m_Node);
                // Its last handle may have gone while it was opening.
                instance->ReleaseIfNotReferenced();
            }
        }
        else if (instance->IsFailed())
            instance->Dispose();
        n = next;
    }
    // Runs after the loading list, so a sound disposed above is freed in the same call if it has
    // loaded or failed.
    start = SecondsNow();
    for (SoundListNode<SoundHandle::Instance>* n = m_DisposedSounds.first(); n != m_DisposedSounds.end();)
    {
        SOUND_STUCK_LOOP(start);
        SoundListNode<SoundHandle::Instance>* next = n->next;
        SoundHandle::Instance* instance = n->data;
        // One disposed while opening is no longer polled elsewhere: it must
        // still finish opening before it can be freed.
        if (!instance->IsLoaded() && !instance->IsFailed())
            instance->UpdateLoadState();
        if (instance->IsLoaded() || instance->IsFailed())
            delete instance;
        n = next;
    }
}

void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (!CheckMainThread("void SoundManager::DisposeSound(SoundHandle::Instance *)"))
        return;
    // The mark keeps an instance from being queued twice, as when the last handle goes after an
    // explicit Dispose.
    if (!instance || instance->m_Disposed)
        return;
    // Pushing the node takes it out of the loading or loaded list, so GetHandle no longer finds
    // and shares this instance.
    m_DisposedSounds.push_back(instance->m_Node);
    instance->m_Disposed = true;
}

// Blocks until every disposed sound has been freed. The pause between rounds gives opens still in
// progress time to finish without a busy loop, and the 15-second guard limits the total wait.
void SoundManager::FlushDisposedSounds()
{
    if (!CheckMainThread("void SoundManager::FlushDisposedSounds()"))
        return;
    const double start = SecondsNow();
    while (!m_DisposedSounds.empty())
    {
        SOUND_STUCK_LOOP(start);
        Update();
        if (m_System)
            m_System->update();
        if (!m_DisposedSounds.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void SoundManager::RegisterModifiedClip(ISoundClip* clip)
{
    if (!CheckMainThread("void SoundManager::RegisterModifiedClip(SampleClip *)") || !clip)
        return;
    m_ModifiedClips.push_back(clip->m_ModifiedNode);
}

void SoundManager::UnloadDynamicClip(ISoundClip* clip)
{
    if (!CheckMainThread("void SoundManager::UnloadDynamicClip(SampleClip *)") || !clip)
        return;
    // The clip may have no handle, or one whose instance is already gone. It leaves the modified
    // list in either case.
    if (SoundHandle* handle = clip->GetSoundHandle())
        if (SoundHandle::Instance* instance = handle->Get())
            DynamicUnload(instance);
    clip->m_ModifiedNode.Unlink();
}

void SoundManager::DynamicUnload(SoundHandle::Instance* instance)
{
    if (!CheckMainThread("void SoundManager::DynamicUnload(SoundHandle::Instance *)") || !instance)
        return;
    const double start = SecondsNow();
    // Walk the sibling ring backwards, disposing each, until back at the start.
    while (instance->m_SiblingPrev != instance)
    {
        SOUND_STUCK_LOOP(start);
        // Dispose takes the instance out of the ring, so the predecessor changes on each pass. In
        // a ring of three the loop runs twice, and the starting instance is disposed last.
        instance->m_SiblingPrev->Dispose();
    }
    instance->Dispose();
}

void SoundManager::OnExitPlayMode()
{
    if (!CheckMainThread("void SoundManager::OnExitPlayMode()"))
        return;
    const double start = SecondsNow();
    for (SoundListNode<ISoundClip>* n = m_ModifiedClips.first(); n != m_ModifiedClips.end();)
    {
        SOUND_STUCK_LOOP(start);
        // Read before either branch runs, because both can take the clip off the list.
        SoundListNode<ISoundClip>* next = n->next;
        ISoundClip* clip = n->data;
        // Clips that are preloaded or hold no dynamic data are just forgotten. The others are
        // asked to unload their data.
        if (clip->IsPreloaded() || !clip->HoldsDynamicData())
            n->Unlink();
        else
            clip->UnloadDynamicAudioData();
        n = next;
    }
}
