/*
 * Gives a clip its sound and lets it go again, from one of several sources: a range in a resource
 * file, a download, queued samples or a script reader. AudioClip::CreateSound picks the path by
 * the legacy data: without it the resource path in SampleClip runs, with it CreateLegacySound
 * decides. New sounds go in through SetSound and old ones leave through ReleaseSound or
 * UnloadAudioData, and the back links to the clip are cut before the handle lets an instance go.
 * One lock shared by all clips guards the sample queues.
 */
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Meshes/Web/WWW.h"

#include "Runtime/Audio/AudioClipRules.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/FilesThreadsJobs/FileSystems/AssetBundleFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>

namespace
{
const char* const kClipSourcePath = "Runtime/Audio/AudioClip";
const char* const kArchivePrefix = "archive:/";
constexpr size_t kArchivePrefixLength = 9;
constexpr int kLoadModeSkipSound = 1 << 5;
constexpr size_t kQueueReserve = 65536;

AudioManager* EnabledAudioManager()
{
    // Null stands both for a missing manager and for disabled audio, so callers need one test
    // only.
    AudioManager* manager = GetAudioManagerPtr();
    return manager && !manager->m_DisableAudio ? manager : nullptr;
}

bool IsTrackerType(int type)
{
    return type == 10 || type == 12 || type == 17 || type == 21;
}

std::string LowerExtension(const std::string& url)
{
    std::string extension = GetPathNameExtension(url);
    // tolower is undefined for negative values other than EOF, and a plain char may be signed, so
    // each character goes through unsigned char first.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

AudioClip::ScriptHooks g_ScriptHooks;

// Script clips: the kit fills the sound through this reader, which hands
// the buffer to the script's reader through the bridge's hook.
AudioKit::Result ScriptPCMRead(AudioKit::Sound* sound, float* data, unsigned int frames)
{
    void* userData = nullptr;
    if (sound)
        sound->getUserData(&userData);
    const auto* generic = static_cast<const SoundUserDataGeneric*>(userData);
    // The user data is an untyped pointer and its meaning varies: QueuedPCMRead reads it as the
    // clip itself. The tag is therefore compared before the object is cast to an instance.
    if (!generic || generic->tag != SoundInstanceUserDataTag())
        return static_cast<AudioKit::Result>(22);
    auto* instance = static_cast<SoundHandle::Instance*>(generic->object);
    // DetachSound nulls the instance's clip link, so a sound that outlives its clip ends here with
    // an error instead of reaching a dead object.
    auto* clip = instance && instance->m_Clip ? dynamic_cast<AudioClip*>(instance->m_Clip) : nullptr;
    if (!clip)
        return static_cast<AudioKit::Result>(22);
    if (!clip->GetLegacyData())
    {
        LogError(
            Format("Trying to call %s on non-legacy AudioClip!",
                   "static AudioKit::Result AudioClip::ScriptPCMReadCallback(AudioKit::Sound *, float *, unsigned int)")
                .c_str(),
            clip);
        return static_cast<AudioKit::Result>(22);
    }
    const int channels = clip->m_Channels > 0 ? clip->m_Channels : 0;
    // The hook is given a count of floats, not of frames: 512 frames of stereo make 1024.
    if (g_ScriptHooks.read && data && frames && channels)
        g_ScriptHooks.read(*clip, data, static_cast<size_t>(frames) * static_cast<size_t>(channels));
    return AudioKit::OK;
}
} // namespace

std::mutex& AudioClipQueueLock()
{
    // A function-local static is built on first use, and the language guarantees that this happens
    // once even when several threads arrive together.
    static std::mutex lock;
    return lock;
}

// ---- SampleClip ----

SampleClip::~SampleClip()
{
    ReleaseSound();
}

// Adds no field of its own; the values that Reset sets are serialized by AudioClip::Transfer.
template <class TransferFunction> void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
ORVEX_IMPLEMENT_TRANSFER(SampleClip)

void SampleClip::Reset()
{
    Super::Reset();
    m_LoadType = 0;
    m_Channels = 0;
    m_Frequency = 0;
    m_BitsPerSample = 0;
    m_Length = 0.0f;
    m_IsTrackerFormat = false;
    m_SubsoundIndex = 0;
    m_PreloadAudioData = true;
    m_LoadInBackground = false;
    m_Legacy3D = false;
    m_Resource = StreamedResource();
    m_CompressionFormat = 0;
}

void SampleClip::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // The mode is tested as a set of bits. A clip woken with the skip bit has no sound yet, but
    // CreateChannel can still make one on demand.
    if ((static_cast<int>(mode) & kLoadModeSkipSound) == 0)
        CreateSound();
}

void SampleClip::MainThreadCleanup()
{
    ReleaseSound();
    m_ModifiedNode.Unlink();
    Super::MainThreadCleanup();
}

void SampleClip::ReleaseSound()
{
    // Detaching finds the instances through m_Sound, so it has to run before the handle is
    // released.
    DetachSound();
    m_Sound.Release();
}

void SampleClip::SetSound(const SoundHandle& sound)
{
    // Assigning the instance already held must keep its links to this clip. For a different one,
    // the detach has to run while m_Sound still names the old instance.
    if (sound.Get() != m_Sound.Get())
        DetachSound();
    m_Sound = sound;
}

// Channels can keep a sound (and its siblings) alive after the clip lets go:
// they must not reach the clip through it any more.
void SampleClip::DetachSound()
{
    SoundHandle::Instance* first = m_Sound.Get();
    if (!first)
        return;
    SoundHandle::Instance* instance = first;
    // The siblings form a ring, so the walk ends on coming back to the first, and an instance that
    // is its own next is handled once. Only links that name this clip are cleared; those of
    // another clip stay.
    do
    {
        if (instance->m_Clip == this)
            instance->m_Clip = nullptr;
        if (instance->m_Sound)
        {
            void* userData = nullptr;
            if (instance->m_Sound->getUserData(&userData) == AudioKit::OK && userData == this)
                instance->m_Sound->setUserData(nullptr);
        }
        instance = instance->m_SiblingNext;
    } while (instance != first);
}

int SampleClip::GetEffectiveLoadType() const
{
    return EffectiveLoadType(m_LoadType, m_Channels, m_CompressionFormat, m_Length);
}

bool SampleClip::IsStreamed() const
{
    return GetEffectiveLoadType() == kStreaming;
}

// Fills resolved with a copy of the resource whose source is a path to open: archive paths go
// through the bundle redirect, others through the file system or, without one, the current
// directory. On false the error is already logged and resolved must not be used.
bool SampleClip::ResolveResource(StreamedResource& resolved) const
{
    const std::string& source = m_Resource.m_Source;
    resolved = m_Resource;
    // The path check must see the part inside the archive, so the prefix is cut off first:
    // archive:/a/b is tested as a/b.
    const bool inArchive = source.compare(0, kArchivePrefixLength, kArchivePrefix) == 0;
    const std::string inside = inArchive ? source.substr(kArchivePrefixLength) : source;
    if (!IsSafeRelativePath(inside))
    {
        LogError(Format("The resource path of the AudioClip leaves the data folder and is refused: %s", source.c_str())
                     .c_str(),
                 this);
        return false;
    }
    if (inArchive)
    {
        std::string target;
        // Without a redirect, resolved keeps the archive path it was copied with.
        if (GetAssetBundleFileSystem().GetRedirect(source, target))
            resolved.m_Source = target;
    }
    else if (FileSystem* fileSystem = GetFileSystemPointer())
        resolved.m_Source = fileSystem->ResolvePath(source.c_str());
    else
        resolved.m_Source = AppendPathName(GetCurrentDirectory(), source);

    // A file the kit cannot find is its error to report; one that is there
    // must hold the whole range.
    struct stat info;
    if (::stat(resolved.m_Source.c_str(), &info) == 0 && S_ISREG(info.st_mode))
    {
        const uint64_t fileSize = static_cast<uint64_t>(info.st_size);
        // The offset is tested first so that the subtraction cannot wrap, and comparing with the
        // remainder avoids a sum that could overflow. In a file of 1000 bytes, offset 900 with
        // size 200 is refused because only 100 bytes remain. A size of zero is refused too.
        if (m_Resource.m_Size == 0 || m_Resource.m_Offset > fileSize ||
            m_Resource.m_Size > fileSize - m_Resource.m_Offset)
        {
            LogError(Format("The resource of the AudioClip (offset %llu, size %llu) lies outside its file %s",
                            static_cast<unsigned long long>(m_Resource.m_Offset),
                            static_cast<unsigned long long>(m_Resource.m_Size), source.c_str())
                         .c_str(),
                     this);
            return false;
        }
    }
    return true;
}

void SampleClip::CreateSound()
{
    // A clip that is not preloaded passes only once LoadAudioData has set m_AudioDataLoaded.
    // Returning here leaves the current sound as it is.
    if (!EnabledAudioManager() || !(m_PreloadAudioData || m_AudioDataLoaded) || m_Resource.m_Source.empty())
        return;
    CreateSoundFromResource();
}

void SampleClip::CreateSoundFromResource()
{
    SoundManager* sounds = GetSoundManager();
    if (!sounds)
        return;
    const ClipSoundRequest request = MakeClipSoundRequest(m_LoadType, m_Channels, m_CompressionFormat, m_Length,
                                                          m_IsTrackerFormat, m_LoadInBackground);
    if (request.backgroundTrackerRefused)
        LogError("At present background loading of tracked music files is not supported and will therefore block "
                 "the system. Consider changing the load type of the AudioClip such that it is loaded when the scene "
                 "is initialized.",
                 this);
    if (!request.create)
        return;
    StreamedResource resolved;
    if (!ResolveResource(resolved))
    {
        // A refused resource also drops the sound held so far, while a request that asks for no
        // creation keeps it.
        ReleaseSound();
        return;
    }
    SetSound(sounds->GetHandle(resolved, m_SubsoundIndex, request.mode, request.soundFlags, this));
}

// Makes the sound on demand when the clip has none. A startTime of 0 means no delay; if setting
// the delay fails, the error is logged and the channel is returned all the same.
SoundChannel SampleClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (!EnabledAudioManager())
        return SoundChannel();
    if (m_Sound.IsNull())
        CreateSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (startTime != 0 && channel)
    {
        // The kit takes the 64-bit clock value as two 32-bit halves, high half first: 0x100000002
        // is passed as 1 and 2.
        const AudioKit::Result r =
            channel->setDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, static_cast<uint32_t>(startTime >> 32),
                              static_cast<uint32_t>(startTime & 0xFFFFFFFFu));
        if (r != AudioKit::OK)
            LogKitError(r, kClipSourcePath, __LINE__,
                        "channel->setDelay (FMOD_DELAYTYPE_DSPCLOCK_START, Orvex_HiWord(startTime), "
                        "Orvex_LoWord(startTime))",
                        this);
    }
    return channel;
}

// False means that there was nothing to start, because the clip is preloaded or already marked as
// loaded. With audio disabled the result is true and nothing changes.
bool SampleClip::LoadAudioData()
{
    if (!EnabledAudioManager())
        return true;
    if (m_AudioDataLoaded || m_PreloadAudioData)
        return false;
    // Set before the creation, since SampleClip::CreateSound turns away a clip that is neither
    // preloaded nor marked as loaded.
    m_AudioDataLoaded = true;
    CreateSound();
    if (SoundManager* sounds = GetSoundManager())
        sounds->RegisterModifiedClip(this);
    return true;
}

bool SampleClip::UnloadAudioData()
{
    if (!EnabledAudioManager())
        return true;
    if (m_PreloadAudioData)
    {
        LogError("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().", this);
        return false;
    }
    if (!m_AudioDataLoaded)
        return true;
    // An unfinished load only earns a warning; the unload goes ahead in every state.
    const SoundHandle::LoadState state = GetLoadState();
    if (state != SoundHandle::LoadStateLoaded && state != SoundHandle::LoadStateFailed)
        LogWarning("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, "
                   "some scripts may be doing too many dynamic load/unload operations which will negatively affect "
                   "performance.",
                   this);
    m_AudioDataLoaded = false;
    // The links are cut while m_Sound still names the instances. The handle itself is kept until
    // the manager has handled the unload.
    DetachSound();
    if (SoundManager* sounds = GetSoundManager())
        sounds->UnloadDynamicClip(this);
    m_Sound.Release();
    return true;
}

SoundHandle::LoadState SampleClip::GetLoadState() const
{
    if (!EnabledAudioManager())
        return SoundHandle::LoadStateNone;
    return SoundHandleAPI::GetLoadState(m_Sound);
}

// ---- AudioClip ----

AudioClip::~AudioClip()
{
    // MainThreadCleanup nulls this pointer when it gives up the reference, so this release covers
    // a clip destroyed while still holding its download.
    if (m_LegacyData && m_LegacyData->download)
        m_LegacyData->download->Release();
}

template <class TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    // The order of these calls and the Align steps form the serialized layout, so moving a field
    // changes how stored clips are read. The loaded flag and the legacy data are runtime state and
    // are not written.
    Super::Transfer(transfer);
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(AudioClip)

void AudioClip::MainThreadCleanup()
{
    if (m_LegacyData && m_LegacyData->download)
    {
        WWW* download = m_LegacyData->download;
        // Nulled before the release, so the destructor does not give up the same reference a
        // second time.
        m_LegacyData->download = nullptr;
        download->SetFeedsAudioClip(false);
        download->Release();
    }
    Super::MainThreadCleanup();
}

AudioClipLegacyData& AudioClip::EnsureLegacyData()
{
    if (!m_LegacyData)
        m_LegacyData = std::make_unique<AudioClipLegacyData>();
    return *m_LegacyData;
}

void AudioClip::CreateSound()
{
    if (!EnabledAudioManager())
    {
        // With audio disabled an existing sound is dropped, not just left alone.
        ReleaseSound();
        return;
    }
    if (!m_LegacyData)
    {
        SampleClip::CreateSound();
        return;
    }
    CreateLegacySound();
}

// Needs the legacy data to exist. Download or queue comes first, then the script reader; legacy
// data with neither flag set falls back to the resource file.
void AudioClip::CreateLegacySound()
{
    AudioManager* manager = EnabledAudioManager();
    SoundManager* sounds = GetSoundManager();
    if (!manager || !sounds)
        return;
    AudioClipLegacyData& data = *m_LegacyData;
    if (data.fromDownload)
    {
        if (!data.download)
        {
            // With no download attached, only a clip marked as queue-fed gets a sound; any other
            // keeps what it has.
            if (data.isStream)
                SetSound(sounds->GetHandleFromFMODSound(manager->CreateQueuedSound(this), 0, this));
            return;
        }
        if (!data.streamFlag)
        {
            // A download that is not streamed has to be complete, so until its progress reaches 1
            // the clip has no sound. IsReadyToPlay can try again later.
            if (data.download->GetProgress() != 1.0f)
            {
                ReleaseSound();
                return;
            }
        }
        AudioKit::Sound* sound =
            manager->CreateSoundFromDownload(data.download, data.audioType, data.format, m_Frequency, m_Channels,
                                             data.streamFlag, data.compressedFlag);
        SetSound(sounds->GetHandleFromFMODSound(sound, 0, this));
        return;
    }
    if (data.createdByScript)
    {
        const uint32_t mode = AudioKit::OPENUSER |
                              (data.scriptStream ? AudioKit::CREATESTREAM : AudioKit::CREATESAMPLE) |
                              AudioKit::SOFTWARE | AudioKit::MODE_3D | AudioKit::LOOP_NORMAL;
        AudioKit::CreateSoundInfo exinfo;
        exinfo.suggestedsoundtype = static_cast<AudioKit::SoundType>(data.audioType);
        exinfo.format = static_cast<AudioKit::SoundFormat>(data.format);
        exinfo.numchannels = m_Channels;
        exinfo.defaultfrequency = m_Frequency;
        const int samples = data.sampleCount > 0 ? data.sampleCount : 0;
        // The length is in bytes, at 4 per float sample: 48000 frames of stereo give 384000.
        // Negative counts become 0 before the cast, which would otherwise turn them into huge
        // values.
        exinfo.length = static_cast<uint64_t>(samples) * static_cast<uint64_t>(m_Channels > 0 ? m_Channels : 0) * 4u;
        exinfo.userFrames = static_cast<unsigned int>(samples);
        exinfo.pcmreadcallback = &ScriptPCMRead;
        SoundHandle created;
        const AudioKit::Result r = sounds->createSound(GetName(), mode, &exinfo, created, 0, this);
        if (r != AudioKit::OK)
            LogKitError(r, kClipSourcePath, __LINE__,
                        "GetSoundManager()->createSound(GetName(), mode, &exinfo, m_Sound, 0, this)", this);
        SetSound(created);
        return;
    }
    SampleClip::CreateSound();
}

void AudioClip::SetScriptHooks(const ScriptHooks& hooks)
{
    g_ScriptHooks = hooks;
}

// Sets up the clip as script-fed and creates its sound at once. Out-of-range arguments are refused
// before any field changes; a true result means that the clip holds a sound.
bool AudioClip::InitFromScript(const std::string& name, int lengthSamples, int channels, int frequency, bool stream)
{
    // The kit's user sounds take 1 to 8 channels at 8 to 192 kHz.
    if (lengthSamples <= 0 || channels < 1 || channels > 8 || frequency < 8000 || frequency > 192000)
    {
        LogError(Format("Cannot create a script clip of %d samples, %d channels at %d Hz", lengthSamples, channels,
                        frequency)
                     .c_str(),
                 this);
        return false;
    }
    SetName(name.c_str());
    m_Channels = channels;
    m_Frequency = frequency;
    // Divided as double so that long clips lose less precision: 22050 samples at 44100 Hz give 0.5
    // seconds.
    m_Length = static_cast<float>(static_cast<double>(lengthSamples) / frequency);
    AudioClipLegacyData& data = EnsureLegacyData();
    data.createdByScript = true;
    data.scriptStream = stream;
    data.sampleCount = lengthSamples;
    data.format = AudioKit::SOUND_FORMAT_PCMFLOAT;
    CreateSound();
    return !m_Sound.IsNull();
}

// The stored length answers for clips without legacy data and whenever audio is disabled. A
// queue-fed clip has no known end and reports 0; other legacy clips ask the sound, so 2500 ms
// becomes 2.5.
float AudioClip::GetLength() const
{
    if (!EnabledAudioManager() || !m_LegacyData)
        return m_Length;
    if (m_LegacyData->isStream)
        return 0.0f;
    return SoundHandleAPI::GetLengthMS(m_Sound) * 0.001f;
}

// More than a query for legacy clips: while the state is not 0, each call on a clip fed by a
// download or queue tries to create the sound again. Script-made clips count as ready at once.
bool AudioClip::IsReadyToPlay()
{
    if (!m_LegacyData)
        return GetLoadState() == SoundHandle::LoadStateLoaded;
    AudioClipLegacyData& data = *m_LegacyData;
    if ((!data.download && !data.isStream) || data.createdByScript || data.readyState == 0)
        return true;
    CreateSound();
    // State 0 ends the attempts; 3 makes the next call try again.
    data.readyState = m_Sound.IsNull() ? 3 : 0;
    return data.readyState == 0;
}

// Legacy clips report only 2 or 0, so a failed one looks the same as one still waiting, and asking
// may create the sound. Other clips report 1 while opening, 2 when loaded, 3 on failure and 0
// otherwise.
int AudioClip::GetScriptLoadState()
{
    if (m_LegacyData)
        return IsReadyToPlay() ? 2 : 0;
    switch (GetLoadState())
    {
    case SoundHandle::LoadStateOpeningContainer:
    case SoundHandle::LoadStateOpeningSubSound:
        return 1;
    case SoundHandle::LoadStateLoaded:
        return 2;
    case SoundHandle::LoadStateFailed:
        return 3;
    default:
        return 0;
    }
}

// Attaches a download, a sample queue or both. The type and streaming checks run before the
// download is retained, so a refusal leaves the reference count and any earlier download
// untouched.
bool AudioClip::InitStream(WWW* download, bool queued, bool stream, bool compressed, int audioType)
{
    AudioClipLegacyData& data = EnsureLegacyData();
    if (download)
    {
        const std::string url = download->GetUrl() ? download->GetUrl() : "";
        // An explicit type wins; the URL is examined only when the caller passes 0.
        const int type = audioType != 0 ? audioType : AudioTypeFromName(url.c_str());
        if (type == 0)
        {
            LogError(
                Format("Unable to determine the audio type from the URL (%s) . Please specify the type.", url.c_str())
                    .c_str(),
                this);
            return false;
        }
        if (stream && IsTrackerType(type))
        {
            LogError("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded "
                     "before they can play.",
                     this);
            return false;
        }
        if (type == AudioKit::SOUND_TYPE_OGGVORBIS)
        {
            LogError(Format("Streaming of '%s' on this platform is not supported", LowerExtension(url).c_str()).c_str(),
                     this);
            return false;
        }
        data.audioType = type;
        // Retained before the old one is released: if the same download is passed again, its count
        // cannot drop to zero in between.
        download->Retain();
        if (data.download)
            data.download->Release();
        data.download = download;
        download->SetFeedsAudioClip(true);
        data.fromDownload = true;
        data.streamFlag = stream;
        data.compressedFlag = compressed;
        {
            // Reserving can move the buffer, so it needs the same lock as the code that reads and
            // fills the queue.
            std::lock_guard<std::mutex> lock(AudioClipQueueLock());
            data.queuedData.reserve(kQueueReserve);
        }
        CreateSound();
    }
    // Must be set before the creation below, as CreateLegacySound makes a queued sound only for a
    // clip with this flag.
    data.isStream = queued;
    if (queued)
    {
        data.fromDownload = true;
        CreateSound();
    }
    return true;
}

// Takes all the bytes or none: with 100 queued and 128 wanted it returns false and the queue stays
// whole. Taken bytes leave from the front, so samples come out in the order QueueData added them.
bool AudioClip::TakeQueuedData(void* out, size_t size)
{
    std::lock_guard<std::mutex> lock(AudioClipQueueLock());
    if (!m_LegacyData || m_LegacyData->queuedData.size() < size)
        return false;
    std::vector<uint8_t>& queue = m_LegacyData->queuedData;
    std::memcpy(out, queue.data(), size);
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(size));
    return true;
}

// Copies the bytes to the end of the queue, so the caller may reuse its buffer after the call.
void AudioClip::QueueData(const void* bytes, size_t size)
{
    AudioClipLegacyData& data = EnsureLegacyData();
    std::lock_guard<std::mutex> lock(AudioClipQueueLock());
    const auto* begin = static_cast<const uint8_t*>(bytes);
    data.queuedData.insert(data.queuedData.end(), begin, begin + size);
}

AudioKit::Result AudioClip::QueuedPCMRead(AudioKit::Sound* sound, float* data, unsigned int frames)
{
    void* userData = nullptr;
    if (sound)
        sound->getUserData(&userData);
    if (!userData)
        return static_cast<AudioKit::Result>(23);
    // The queue holds 16-bit mono samples.
    std::vector<int16_t> samples(frames);
    // Each frame takes 2 bytes, so 1024 frames need 2048. With fewer queued the kit is told that
    // the data is not ready, and the samples stay for a later read.
    if (!static_cast<AudioClip*>(userData)->TakeQueuedData(samples.data(), samples.size() * sizeof(int16_t)))
        return AudioKit::ERR_NOTREADY;
    // Dividing by 32768 maps the 16-bit range to floats from -1 up to just under 1: -32768 gives
    // -1.0 and 16384 gives 0.5.
    for (unsigned int i = 0; i < frames; ++i)
        data[i] = static_cast<float>(samples[i]) / 32768.0f;
    return AudioKit::OK;
}
