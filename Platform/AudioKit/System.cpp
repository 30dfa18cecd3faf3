// The system object, sounds, channels, groups and DSPs of the kit.
#include "Platform/AudioKit/AudioKitImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace AudioKit
{
using Lock = std::lock_guard<std::recursive_mutex>;

namespace
{
// Sounds, groups and DSPs answer until released; a channel refuses once it
// has ended.
template <class Impl> bool IsLive(const Impl&)
{
    return true;
}
// Being a non-template, this overload wins over the template above when Store, StoreInRange or
// Load is called with a Channel::Impl. That is how the shared accessors refuse an ended channel
// with no channel-specific code of their own.
bool IsLive(const Channel::Impl& channel)
{
    return channel.alive;
}

// The plain accessors: one field written or read under the system lock.
template <class Impl, class T> Result Store(Impl& impl, T Impl::*field, std::type_identity_t<T> value)
{
    // Taken before the liveness test, because a channel can end on another thread between the test
    // and the write. T is deduced from the field alone; type_identity_t keeps the value out of
    // deduction, so an argument of another type converts to the field's type instead of clashing
    // with it.
    Lock lock(impl.system->lock);
    if (!IsLive(impl))
        return ERR_INVALID_HANDLE;
    impl.*field = value;
    return OK;
}

// A finite value, clamped into [low, high]; anything else is refused.
template <class Impl> Result StoreInRange(Impl& impl, float Impl::*field, float value, float low, float high)
{
    Lock lock(impl.system->lock);
    if (!IsLive(impl))
        return ERR_INVALID_HANDLE;
    // Tested before the clamp because std::clamp would let NaN through: its comparisons are all
    // false and it returns the value unchanged. For Channel::setFrequency, 2000000 is stored as
    // 1536000 and gives OK, while NaN gives ERR_INVALID_PARAM and leaves the old frequency.
    if (!std::isfinite(value))
        return ERR_INVALID_PARAM;
    impl.*field = std::clamp(value, low, high);
    return OK;
}

template <class Impl, class T> Result Load(Impl& impl, T Impl::*field, T* out)
{
    Lock lock(impl.system->lock);
    if (!IsLive(impl))
        return ERR_INVALID_HANDLE;
    // A null `out` is accepted, so a caller can use a getter just to test whether the handle is
    // live. On a dead channel `out` is not written.
    if (out)
        *out = impl.*field;
    return OK;
}
} // namespace

// Takes a plain int so that codes without a case can be passed too. The result is a string
// literal: it is not null and must not be freed.
const char* ErrorString(int result)
{
    switch (result)
    {
    case OK:
        return "No errors.";
    case ERR_CHANNEL_ALLOC:
        return "Error trying to allocate a channel.";
    case ERR_FILE_BAD:
        return "Error loading file.";
    case ERR_FILE_NOTFOUND:
        return "File not found.";
    case ERR_FORMAT:
        return "Unsupported file or audio format.";
    case ERR_INITIALIZED:
        return "Cannot call this command after System::init.";
    case ERR_INVALID_HANDLE:
        return "An invalid object handle was used.";
    case ERR_INVALID_PARAM:
        return "An invalid parameter was passed to this function.";
    case ERR_MEMORY:
        return "Not enough memory or resources.";
    case ERR_NOTREADY:
        return "Operation could not be performed because specified sound/DSP connection is not ready.";
    case ERR_OUTPUT_INIT:
        return "Error initializing output device.";
    case ERR_PLUGIN:
        return "An error occurred in a DSP plugin.";
    case ERR_UNINITIALIZED:
        return "This command failed because System::init was not called.";
    default:
        break;
    }
    // Other positive codes up to 95 still count as errors of the kit. Anything left, such as -1 or
    // 96 when no case matches it, is reported as unknown.
    if (result > 0 && result <= 95)
        return "The audio kit reported an error.";
    return "Unknown error.";
}

int SpeakerModeChannels(int mode)
{
    switch (mode)
    {
    case SPEAKERMODE_MONO:
        return 1;
    case SPEAKERMODE_QUAD:
        return 4;
    case SPEAKERMODE_SURROUND:
        return 5;
    case SPEAKERMODE_5POINT1:
        return 6;
    case SPEAKERMODE_7POINT1:
        return 8;
    // Stereo and unrecognised modes share this branch, so the result is at least 1 for any input.
    default:
        return 2;
    }
}

// Walks from the group up to its root and stops at the first muted one, so muting a parent
// silences its descendants without changing their own flags. A null group gives false. The walk
// ends because ChannelGroup::addGroup refuses cycles. It takes no lock, so the caller must hold
// the system lock.
bool GroupChainMuted(const ChannelGroup::Impl* g)
{
    for (; g; g = g->parent ? g->parent->impl() : nullptr)
        if (g->mute)
            return true;
    return false;
}

// Same upward walk as for mute: a group that is not paused itself still counts as paused under a
// paused ancestor.
bool GroupChainPaused(const ChannelGroup::Impl* g)
{
    for (; g; g = g->parent ? g->parent->impl() : nullptr)
        if (g->paused)
            return true;
    return false;
}

float GroupChainPitch(const ChannelGroup::Impl* g)
{
    float pitch = 1.0f;
    for (; g; g = g->parent ? g->parent->impl() : nullptr)
        pitch *= g->pitch;
    return pitch;
}

// ---- Sound ----

Sound::Sound(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl))
{
    // The back pointer lets code that holds only the Impl reach the public object, as OpenSound
    // does when it passes the sound to the read callback.
    m_Impl->owner = this;
}
Sound::~Sound() = default;

Result Sound::release()
{
    // Copied to a local because the erase below destroys this object and m_Impl with it, while the
    // lock must still be released through the system afterwards.
    System::Impl* sys = m_Impl->system;
    Lock lock(sys->lock);
    // Channels playing this sound or its sub-sounds stop first (their end
    // callbacks run here).
    std::vector<Sound*> family{this};
    for (auto& sub : m_Impl->subSounds)
        family.push_back(sub.get());
    // Must come before the erase: channels hold a raw pointer to the sound, and an end callback
    // can still ask its channel for it.
    for (auto& ch : sys->channels)
        if (ch->impl()->alive && std::find(family.begin(), family.end(), ch->impl()->sound) != family.end())
            ch->stop();
    // A sub-sound is owned by its parent's list, not by the system's. The erase destroys `this`,
    // so the method returns at once and touches no member after it. Releasing a bank destroys its
    // remaining sub-sounds along with it.
    if (Sound* parent = m_Impl->parent)
    {
        auto& subs = parent->impl()->subSounds;
        for (auto it = subs.begin(); it != subs.end(); ++it)
            if (it->get() == this)
            {
                subs.erase(it);
                return OK;
            }
        return OK;
    }
    for (auto it = sys->sounds.begin(); it != sys->sounds.end(); ++it)
        if (it->get() == this)
        {
            sys->sounds.erase(it);
            return OK;
        }
    return ERR_INVALID_HANDLE;
}

Result Sound::getOpenState(OpenState* state)
{
    return Load(*m_Impl, &Impl::state, state);
}

Result Sound::getNumSubSounds(int* count)
{
    // The count comes from the parsed bank entries, not from the sub-sounds opened so far. A ready
    // sound that is not a bank reports 0.
    Lock lock(m_Impl->system->lock);
    if (m_Impl->state != OPENSTATE_READY)
        return ERR_NOTREADY;
    if (count)
        *count = static_cast<int>(m_Impl->entries.size());
    return OK;
}

// Opens a new Sound on each call, even for an index that was opened before. The parent owns the
// result, which lives until it or the parent is released.
Result Sound::getSubSound(int index, Sound** sub)
{
    System::Impl* sys = m_Impl->system;
    Lock lock(sys->lock);
    if (!sub)
        return ERR_INVALID_PARAM;
    *sub = nullptr;
    if (m_Impl->state != OPENSTATE_READY)
        return ERR_NOTREADY;
    // This check is what lets OpenSubSound index the entries with no test of its own.
    if (index < 0 || static_cast<size_t>(index) >= m_Impl->entries.size())
        return ERR_INVALID_PARAM;
    auto impl = std::make_unique<Sound::Impl>();
    impl->system = sys;
    impl->parent = this;
    impl->mode = m_Impl->mode;
    impl->type = SOUND_TYPE_BANK;
    impl->info.initialsubsound = index;
    auto sound = std::make_unique<Sound>(std::move(impl));
    Sound* result = sound.get();
    if (m_Impl->mode & NONBLOCKING)
    {
        // Nothing is decoded in this call. The caller gets the handle straight away with OK and
        // has to watch getOpenState, since getLength answers ERR_NOTREADY until the state is ready
        // and audio is present.
        result->impl()->state = OPENSTATE_LOADING;
        result->impl()->pendingOpen = true;
    }
    else
    {
        // On failure the unique_ptr drops the half-built sound, and *sub stays null as set above.
        // That is why the sound joins the parent's list only after this step.
        const Result r = sys->OpenSubSound(*result->impl());
        if (r != OK)
            return r;
    }
    m_Impl->subSounds.push_back(std::move(sound));
    *sub = result;
    return OK;
}

Result Sound::getLength(unsigned int* length, TimeUnit unit)
{
    Lock lock(m_Impl->system->lock);
    if (!length)
        return ERR_INVALID_PARAM;
    // A bank has entries but no audio of its own, so it gets ERR_NOTREADY here even when its state
    // is ready. Ask one of its sub-sounds instead.
    if (m_Impl->state != OPENSTATE_READY || !m_Impl->audio)
        return ERR_NOTREADY;
    const DecodedAudio& a = *m_Impl->audio;
    // A frame is one sample for each channel, so the length does not depend on the channel count.
    // 66150 frames at 44100 Hz give 1500 ms, with fractions of a millisecond cut off. A PCM length
    // beyond 32 bits is capped at 0xFFFFFFFF.
    const uint64_t frames = a.Frames();
    if (unit == TIMEUNIT_PCM)
        *length = static_cast<unsigned int>(std::min<uint64_t>(frames, 0xFFFFFFFFu));
    else if (unit == TIMEUNIT_MS)
        *length = a.rate > 0 ? static_cast<unsigned int>(frames * 1000 / static_cast<uint64_t>(a.rate)) : 0;
    else
        return ERR_INVALID_PARAM;
    return OK;
}

Result Sound::getDefaults(float* frequency, int* priority)
{
    // Without decoded audio, as for a bank or a sound still loading, the frequency is 0 and the
    // call still returns OK. The priority is a constant, the middle of the 0 to 256 range that
    // Channel::setPriority accepts.
    Lock lock(m_Impl->system->lock);
    if (frequency)
        *frequency = m_Impl->audio ? static_cast<float>(m_Impl->audio->rate) : 0.0f;
    if (priority)
        *priority = 128;
    return OK;
}

Result Sound::getFormat(SoundType* type, SoundFormat* format, int* channels, int* bits)
{
    // Does not look at the open state: before any audio exists the channel count reads 0 and the
    // other values are whatever the Impl holds.
    Lock lock(m_Impl->system->lock);
    if (type)
        *type = m_Impl->type;
    if (format)
        *format = m_Impl->format;
    if (channels)
        *channels = m_Impl->audio ? m_Impl->audio->channels : 0;
    if (bits)
        *bits = m_Impl->bits;
    return OK;
}

Result Sound::getMode(uint32_t* mode)
{
    return Load(*m_Impl, &Impl::mode, mode);
}

Result Sound::setMode(uint32_t mode)
{
    Lock lock(m_Impl->system->lock);
    // Only the loop bits are replaced; the rest of the argument is ignored, so the open flags such
    // as OPENMEMORY or NONBLOCKING survive. Unlike Channel::setMode, an argument with no loop bit
    // clears the current ones.
    m_Impl->mode =
        (m_Impl->mode & ~(LOOP_OFF | LOOP_NORMAL | LOOP_BIDI)) | (mode & (LOOP_OFF | LOOP_NORMAL | LOOP_BIDI));
    return OK;
}

Result Sound::setLoopPoints(unsigned int start, TimeUnit startUnit, unsigned int end, TimeUnit endUnit)
{
    Lock lock(m_Impl->system->lock);
    // Loop points are in PCM frames only. Equal start and end are accepted, and the end is the
    // last frame of the loop, the convention SetFullLoop follows.
    if (startUnit != TIMEUNIT_PCM || endUnit != TIMEUNIT_PCM || start > end)
        return ERR_INVALID_PARAM;
    m_Impl->loopStart = start;
    m_Impl->loopEnd = end;
    return OK;
}

Result Sound::getLoopPoints(unsigned int* start, TimeUnit startUnit, unsigned int* end, TimeUnit endUnit)
{
    Lock lock(m_Impl->system->lock);
    if (startUnit != TIMEUNIT_PCM || endUnit != TIMEUNIT_PCM)
        return ERR_INVALID_PARAM;
    if (start)
        *start = m_Impl->loopStart;
    if (end)
        *end = m_Impl->loopEnd;
    return OK;
}

Result Sound::setUserData(void* data)
{
    return Store(*m_Impl, &Impl::userData, data);
}

Result Sound::getUserData(void** data)
{
    return Load(*m_Impl, &Impl::userData, data);
}

Result Sound::getSystemObject(System** system)
{
    if (system)
        *system = m_Impl->system->owner;
    return OK;
}

// ---- Opening ----

namespace
{
// Reads `length` bytes from `offset`; a length of 0 means up to the end of the file. With a
// 1000-byte file, offset 200 and length 0, it reads 800 bytes. `error` is written only on failure:
// ERR_FILE_NOTFOUND when the file cannot be opened, ERR_FILE_BAD for a bad range or a short read.
bool ReadFileRange(const std::string& path, uint64_t offset, uint64_t length, std::vector<uint8_t>& out, Result& error)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
    {
        error = ERR_FILE_NOTFOUND;
        return false;
    }
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long end = ok ? std::ftell(f) : -1;
    const uint64_t size = end < 0 ? 0 : static_cast<uint64_t>(end);
    // An offset past the end leaves the length at 0, and the range test below then rejects it.
    // That test compares with size - offset, which cannot wrap because offset <= size is checked
    // first; adding offset and length could.
    if (length == 0 && offset <= size)
        length = size - offset;
    // The range must lie inside the file.
    ok = ok && end >= 0 && offset <= size && length <= size - offset && length <= (uint64_t(1) << 40);
    if (ok)
    {
        out.resize(length);
        ok = fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out.data(), 1, length, f) == length;
    }
    std::fclose(f);
    if (!ok)
        error = ERR_FILE_BAD;
    return ok;
}

bool LooksLikeOgg(const std::vector<uint8_t>& b)
{
    return b.size() >= 4 && std::memcmp(b.data(), "OggS", 4) == 0;
}

bool LooksLikeMPEG(const std::vector<uint8_t>& b)
{
    // An ID3 tag may stand before the first audio frame, so it counts as MPEG without a sync word
    // being seen.
    if (b.size() >= 3 && std::memcmp(b.data(), "ID3", 3) == 0)
        return true;
    // An MPEG frame starts with eleven set bits: all of the first byte and the top three of the
    // second. FF FB passes, since FB & E0 is E0; FF 1B does not.
    return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
}

void SetFullLoop(Sound::Impl& s)
{
    const uint64_t frames = s.audio ? s.audio->Frames() : 0;
    s.loopStart = 0;
    // The end is inclusive, so 48000 frames loop from 0 to 47999. With no frames both points are
    // 0, which avoids the wrap of 0 - 1.
    s.loopEnd = frames ? static_cast<unsigned int>(std::min<uint64_t>(frames - 1, 0xFFFFFFFFu)) : 0;
}
} // namespace

// Fills `s` from a read callback, from memory or from a file, choosing the decoder by content
// rather than by file name. It does not touch s.state, which is left to the caller; OpenSubSound,
// in contrast, sets the state itself.
Result System::Impl::OpenSound(Sound::Impl& s)
{
    Result error = OK;
    if (s.mode & OPENUSER)
    {
        const CreateSoundInfo& info = s.info;
        if (info.numchannels < 1 || info.numchannels > 8 || info.defaultfrequency < 8000 ||
            info.defaultfrequency > 192000)
            return ERR_INVALID_PARAM;
        auto audio = std::make_shared<DecodedAudio>();
        audio->channels = info.numchannels;
        audio->rate = info.defaultfrequency;
        // The buffer starts as silence, so frames the callback leaves alone, or a missing
        // callback, play as zeros. The callback is called once for the whole length at open time,
        // not as playback proceeds.
        audio->samples.assign(static_cast<size_t>(info.userFrames) * info.numchannels, 0.0f);
        if (info.pcmreadcallback && info.userFrames)
            info.pcmreadcallback(s.owner, audio->samples.data(), info.userFrames);
        s.audio = audio;
        s.type = SOUND_TYPE_USER;
        s.format = SOUND_FORMAT_PCMFLOAT;
        s.bits = 32;
        SetFullLoop(s);
        return OK;
    }
    // With OPENMEMORY the bytes must already be in s.bytes when this is called.
    if (!(s.mode & OPENMEMORY) && !ReadFileRange(s.path, s.info.fileoffset, s.info.length, s.bytes, error))
        return error;
    // A caller that asked for a bank gets ERR_FORMAT for any other content, even for an Ogg or
    // MPEG stream that could be decoded.
    if (s.info.suggestedsoundtype == SOUND_TYPE_BANK && !LooksLikeBank(s.bytes.data(), s.bytes.size()))
        return ERR_FORMAT;
    if (LooksLikeBank(s.bytes.data(), s.bytes.size()))
    {
        std::string why;
        if (!ParseBank(s.bytes.data(), s.bytes.size(), s.entries, why))
            return ERR_FILE_BAD;
        // A bank returns with its bytes kept and no audio, because OpenSubSound later decodes each
        // entry straight from them. Plain sounds drop their bytes once decoded.
        s.type = SOUND_TYPE_BANK;
        return OK;
    }
    auto audio = std::make_shared<DecodedAudio>();
    if (LooksLikeOgg(s.bytes))
    {
        if (!DecodeVorbis(s.bytes.data(), s.bytes.size(), *audio))
            return ERR_FILE_BAD;
        s.type = SOUND_TYPE_OGGVORBIS;
        s.format = SOUND_FORMAT_VORBIS;
    }
    else if (LooksLikeMPEG(s.bytes))
    {
        if (!DecodeMPEG(s.bytes.data(), s.bytes.size(), *audio))
            return ERR_FILE_BAD;
        s.type = SOUND_TYPE_MPEG;
        s.format = SOUND_FORMAT_MPEG;
    }
    else
        return ERR_FORMAT;
    // A nominal depth: the compressed stream has no fixed sample size of its own.
    s.bits = 16;
    s.audio = audio;
    s.bytes.clear();
    s.bytes.shrink_to_fit();
    SetFullLoop(s);
    return OK;
}

// Decodes one bank entry from the parent's bytes into audio of its own. It needs a valid parent
// and index, and relies on ParseBank having checked that the entry's data lies inside the bank.
Result System::Impl::OpenSubSound(Sound::Impl& s)
{
    const Sound::Impl& bank = *s.parent->impl();
    const BankEntry& e = bank.entries[static_cast<size_t>(s.info.initialsubsound)];
    const uint8_t* data = bank.bytes.data() + e.dataOffset;
    const size_t size = static_cast<size_t>(e.dataSize);
    auto audio = std::make_shared<DecodedAudio>();
    bool ok = false;
    switch (e.codec)
    {
    case BANK_CODEC_PCM:
        ok = DecodePCM(data, size, e.channels, e.bits, (e.flags & kBankFlagFloat) != 0, e.frames, *audio);
        // The float flag takes precedence over the bit depth. Without it, a depth other than 8, 16
        // or 24 is labelled PCM32.
        s.format = (e.flags & kBankFlagFloat) ? SOUND_FORMAT_PCMFLOAT
                   : e.bits == 8              ? SOUND_FORMAT_PCM8
                   : e.bits == 16             ? SOUND_FORMAT_PCM16
                   : e.bits == 24             ? SOUND_FORMAT_PCM24
                                              : SOUND_FORMAT_PCM32;
        s.bits = e.bits;
        break;
    case BANK_CODEC_IMAADPCM:
        ok = DecodeIMAADPCM(data, size, e.channels, e.blockAlign, e.frames, *audio);
        s.format = SOUND_FORMAT_IMAADPCM;
        s.bits = 4;
        break;
    case BANK_CODEC_VORBIS:
    case BANK_CODEC_MPEG:
        // A damaged stream keeps what decoded; nothing at all plays as silence.
        ok = e.codec == BANK_CODEC_VORBIS ? DecodeVorbis(data, size, *audio) : DecodeMPEG(data, size, *audio);
        // A failed decode, or a channel count that differs from the entry's, empties the samples,
        // and the open still succeeds. Such a sub-sound is ready with zero frames, whereas bad PCM
        // or ADPCM data makes the open fail.
        if (!ok || audio->channels != e.channels)
            audio->samples.clear();
        ok = true;
        s.format = e.codec == BANK_CODEC_VORBIS ? SOUND_FORMAT_VORBIS : SOUND_FORMAT_MPEG;
        s.bits = 16;
        break;
    default:
        break;
    }
    if (!ok)
    {
        // Recorded in the state as well as returned, so that a sub-sound whose handle was already
        // given out shows the failure through getOpenState.
        s.state = OPENSTATE_ERROR;
        return ERR_FILE_BAD;
    }
    // The entry's channel count and rate replace whatever the decoder reported, so the bank has
    // the last word on playback speed.
    audio->channels = e.channels;
    audio->rate = static_cast<int>(e.rate);
    s.audio = audio;
    SetFullLoop(s);
    const uint64_t frames = audio->Frames();
    // The entry's loop is used only if it is not empty and its inclusive end lies inside the
    // decoded audio. With 1000 frames, 100 to 999 is kept, while 100 to 1000 falls back to the
    // full loop of 0 to 999.
    if (e.loopEnd > e.loopStart && e.loopEnd < frames)
    {
        s.loopStart = e.loopStart;
        s.loopEnd = e.loopEnd;
    }
    s.state = OPENSTATE_READY;
    return OK;
}

// ---- Channel ----

Channel::Channel(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl))
{
    m_Impl->owner = this;
}
Channel::~Channel() = default;

// A macro rather than a function because the lock must live until the calling method ends and the
// return must leave that method. The last statement has no semicolon, so the use supplies it.
#define AUDIOKIT_CHANNEL_LOCK()                                                                                        \
    Lock lock(m_Impl->system->lock);                                                                                   \
    if (!m_Impl->alive)                                                                                                \
    return ERR_INVALID_HANDLE

// Runs the end callback at most once for the callback that was set, then drops the channel's
// references. Takes no lock itself; the caller must hold the system lock, as stop does.
void System::Impl::EndChannel(Channel::Impl& c)
{
    c.ended = true;
    // Cleared before the callback so a stop from inside it does nothing.
    ChannelCallback callback = c.callback;
    c.callback = nullptr;
    if (callback)
        callback(c.owner, CHANNEL_CALLBACKTYPE_END, nullptr, nullptr);
    // Cleared after the callback, so that inside it the channel still answers calls such as
    // getUserData and getCurrentSound. From here on its methods return ERR_INVALID_HANDLE.
    c.alive = false;
    c.sound = nullptr;
    c.dsp = nullptr;
    c.audio.reset();
    c.userData = nullptr;
}

Result Channel::stop()
{
    AUDIOKIT_CHANNEL_LOCK();
    // True while the end callback runs, as EndChannel has cleared it by then. If the channel is
    // marked ended but a callback is still set, stop goes on and delivers it.
    if (m_Impl->ended && !m_Impl->callback)
        return OK;
    m_Impl->system->EndChannel(*m_Impl);
    return OK;
}

Result Channel::isPlaying(bool* playing)
{
    // Unlike the other getters, this writes the result for a dead channel too: the caller gets
    // false together with ERR_INVALID_HANDLE.
    Lock lock(m_Impl->system->lock);
    if (playing)
        *playing = m_Impl->alive && !m_Impl->ended;
    return m_Impl->alive ? OK : ERR_INVALID_HANDLE;
}

Result Channel::setPaused(bool paused)
{
    return Store(*m_Impl, &Impl::paused, paused);
}

Result Channel::getPaused(bool* paused)
{
    return Load(*m_Impl, &Impl::paused, paused);
}

Result Channel::setVolume(float volume)
{
    // A non-finite volume becomes silence instead of an error, which keeps NaN out of the mix.
    // Finite values are stored as given, including negative ones and those above 1.
    return Store(*m_Impl, &Impl::volume, std::isfinite(volume) ? volume : 0.0f);
}

Result Channel::getVolume(float* volume)
{
    return Load(*m_Impl, &Impl::volume, volume);
}

Result Channel::setFrequency(float frequency)
{
    return StoreInRange(*m_Impl, &Impl::frequency, frequency, 0.0f, 1536000.0f);
}

Result Channel::getFrequency(float* frequency)
{
    return Load(*m_Impl, &Impl::frequency, frequency);
}

Result Channel::setPan(float pan)
{
    // Out-of-range pans are clamped, so 3.0 becomes 1.0; a non-finite pan becomes the centre.
    return Store(*m_Impl, &Impl::pan, std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f);
}

Result Channel::setMute(bool mute)
{
    return Store(*m_Impl, &Impl::mute, mute);
}

Result Channel::setPriority(int priority)
{
    AUDIOKIT_CHANNEL_LOCK();
    if (priority < 0 || priority > 256)
        return ERR_INVALID_PARAM;
    m_Impl->priority = priority;
    return OK;
}

Result Channel::setMode(uint32_t mode)
{
    AUDIOKIT_CHANNEL_LOCK();
    // Loop, 2D/3D and rolloff bits are three separate groups. A group is replaced only when the
    // argument has a bit of it, so passing MODE_3D alone keeps the loop and rolloff settings.
    const uint32_t loopBits = LOOP_OFF | LOOP_NORMAL | LOOP_BIDI;
    if (mode & loopBits)
        m_Impl->mode = (m_Impl->mode & ~loopBits) | (mode & loopBits);
    if (mode & (MODE_2D | MODE_3D))
        m_Impl->mode = (m_Impl->mode & ~(MODE_2D | MODE_3D)) | (mode & (MODE_2D | MODE_3D));
    const uint32_t rolloffBits = ROLLOFF_LOG | ROLLOFF_LINEAR | ROLLOFF_CUSTOM;
    if (mode & rolloffBits)
        m_Impl->mode = (m_Impl->mode & ~rolloffBits) | (mode & rolloffBits);
    return OK;
}

Result Channel::setPosition(unsigned int position, TimeUnit unit)
{
    AUDIOKIT_CHANNEL_LOCK();
    if (!m_Impl->audio)
        return ERR_INVALID_PARAM;
    uint64_t frame = position;
    // Widened to 64 bits before multiplying: 100000 ms at 48000 Hz is 4.8 billion, more than 32
    // bits hold. 1500 ms at 44100 Hz gives frame 66150.
    if (unit == TIMEUNIT_MS)
        frame = static_cast<uint64_t>(position) * static_cast<uint64_t>(m_Impl->audio->rate) / 1000;
    else if (unit != TIMEUNIT_PCM)
        return ERR_INVALID_PARAM;
    // The frame count itself is already out of range, so the last valid position is Frames() - 1
    // and audio with no frames accepts none. A refused seek leaves the position as it was.
    if (frame >= m_Impl->audio->Frames())
        return ERR_INVALID_PARAM;
    m_Impl->position = static_cast<double>(frame);
    return OK;
}

Result Channel::getPosition(unsigned int* position, TimeUnit unit)
{
    AUDIOKIT_CHANNEL_LOCK();
    if (!position)
        return ERR_INVALID_PARAM;
    // The position is kept as a double and can lie between frames; the caller gets the frame it
    // has reached. Milliseconds need audio with a known rate, so a channel without audio can be
    // asked in PCM units only.
    const double frame = std::floor(m_Impl->position);
    if (unit == TIMEUNIT_PCM)
        *position = static_cast<unsigned int>(frame);
    else if (unit == TIMEUNIT_MS && m_Impl->audio && m_Impl->audio->rate > 0)
        *position = static_cast<unsigned int>(frame * 1000.0 / m_Impl->audio->rate);
    else
        return ERR_INVALID_PARAM;
    return OK;
}

Result Channel::setDelay(DelayType type, unsigned int hi, unsigned int lo)
{
    AUDIOKIT_CHANNEL_LOCK();
    // The type is used directly as an array index, so a value cast from elsewhere has to be
    // stopped here.
    if (type < 0 || type > 3)
        return ERR_INVALID_PARAM;
    m_Impl->delayHi[type] = hi;
    m_Impl->delayLo[type] = lo;
    return OK;
}

Result Channel::getDelay(DelayType type, unsigned int* hi, unsigned int* lo)
{
    AUDIOKIT_CHANNEL_LOCK();
    if (type < 0 || type > 3)
        return ERR_INVALID_PARAM;
    if (hi)
        *hi = m_Impl->delayHi[type];
    if (lo)
        *lo = m_Impl->delayLo[type];
    return OK;
}

Result Channel::setChannelGroup(ChannelGroup* group)
{
    AUDIOKIT_CHANNEL_LOCK();
    // A null group means the master group, so this call does not leave the channel without one.
    m_Impl->group = group ? group : m_Impl->system->master;
    return OK;
}

Result Channel::getChannelGroup(ChannelGroup** group)
{
    return Load(*m_Impl, &Impl::group, group);
}

namespace
{
bool Finite(const Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

Result Channel::set3DAttributes(const Vector* pos, const Vector* vel)
{
    AUDIOKIT_CHANNEL_LOCK();
    // Both vectors are checked before either is stored, so a bad velocity does not leave a new
    // position behind. A null argument keeps the current value.
    if ((pos && !Finite(*pos)) || (vel && !Finite(*vel)))
        return ERR_INVALID_PARAM;
    if (pos)
        m_Impl->pos = *pos;
    if (vel)
        m_Impl->vel = *vel;
    return OK;
}

Result Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    AUDIOKIT_CHANNEL_LOCK();
    // A minimum of 0 and equal distances are allowed. The pair is stored together or not at all,
    // which keeps minimum <= maximum.
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance) || minDistance < 0 || maxDistance < minDistance)
        return ERR_INVALID_PARAM;
    m_Impl->minDistance = minDistance;
    m_Impl->maxDistance = maxDistance;
    return OK;
}

Result Channel::get3DMinMaxDistance(float* minDistance, float* maxDistance)
{
    AUDIOKIT_CHANNEL_LOCK();
    if (minDistance)
        *minDistance = m_Impl->minDistance;
    if (maxDistance)
        *maxDistance = m_Impl->maxDistance;
    return OK;
}

Result Channel::set3DPanLevel(float level)
{
    return StoreInRange(*m_Impl, &Impl::panLevel, level, 0.0f, 1.0f);
}

Result Channel::set3DSpread(float degrees)
{
    return StoreInRange(*m_Impl, &Impl::spread, degrees, 0.0f, 360.0f);
}

Result Channel::set3DDopplerLevel(float level)
{
    return StoreInRange(*m_Impl, &Impl::dopplerLevel, level, 0.0f, 5.0f);
}

Result Channel::setReverbProperties(const ReverbChannelProperties* properties)
{
    AUDIOKIT_CHANNEL_LOCK();
    if (!properties)
        return ERR_INVALID_PARAM;
    m_Impl->reverb = *properties;
    return OK;
}

Result Channel::getReverbProperties(ReverbChannelProperties* properties)
{
    AUDIOKIT_CHANNEL_LOCK();
    if (!properties)
        return ERR_INVALID_PARAM;
    *properties = m_Impl->reverb;
    return OK;
}

Result Channel::setCallback(ChannelCallback callback)
{
    return Store(*m_Impl, &Impl::callback, callback);
}

Result Channel::setUserData(void* data)
{
    return Store(*m_Impl, &Impl::userData, data);
}

Result Channel::getUserData(void** data)
{
    return Load(*m_Impl, &Impl::userData, data);
}

Result Channel::isVirtual(bool* isVirtual)
{
    return Load(*m_Impl, &Impl::isVirtual, isVirtual);
}

Result Channel::getCurrentSound(Sound** sound)
{
    return Load(*m_Impl, &Impl::sound, sound);
}

Result Channel::getAudibility3D(float* gain)
{
    return Load(*m_Impl, &Impl::gain3D, gain);
}

// ---- ChannelGroup ----

ChannelGroup::ChannelGroup(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl))
{
    m_Impl->owner = this;
}
ChannelGroup::~ChannelGroup() = default;

Result ChannelGroup::release()
{
    System::Impl* sys = m_Impl->system;
    Lock lock(sys->lock);
    // The master group is the fallback parent for channels and groups, so it cannot be released.
    if (this == sys->master)
        return ERR_INVALID_HANDLE;
    // Children and channels move to this group's parent.
    ChannelGroup* parent = m_Impl->parent ? m_Impl->parent : sys->master;
    // Groups and channels refer to this group by raw pointer, so both lists are redirected before
    // the erase frees it.
    for (auto& g : sys->groups)
        if (g->impl()->parent == this)
            g->impl()->parent = parent;
    for (auto& c : sys->channels)
        if (c->impl()->group == this)
            c->impl()->group = parent;
    // The DSPs are detached, not released: they stay in the system's list and can be added to
    // another group.
    for (DSP* d : m_Impl->dsps)
        d->impl()->group = nullptr;
    for (auto it = sys->groups.begin(); it != sys->groups.end(); ++it)
        if (it->get() == this)
        {
            sys->groups.erase(it);
            return OK;
        }
    return ERR_INVALID_HANDLE;
}

Result ChannelGroup::addGroup(ChannelGroup* child)
{
    Lock lock(m_Impl->system->lock);
    if (!child || child == m_Impl->system->master)
        return ERR_INVALID_PARAM;
    // Climbs from this group to the root. If A is the parent of B, B->addGroup(A) visits B and
    // then A, finds the child and refuses. Adding a group to itself fails on the first step. The
    // walks in the GroupChain functions depend on this to end.
    for (ChannelGroup* g = this; g; g = g->impl()->parent)
        if (g == child)
            return ERR_INVALID_PARAM; // would make a cycle
    // Links run only from child to parent, so overwriting this one also takes the child out of its
    // former group.
    child->impl()->parent = this;
    return OK;
}

Result ChannelGroup::getParentGroup(ChannelGroup** parent)
{
    return Load(*m_Impl, &Impl::parent, parent);
}

Result ChannelGroup::setVolume(float volume)
{
    return Store(*m_Impl, &Impl::volume, std::isfinite(volume) ? volume : 0.0f);
}

Result ChannelGroup::getVolume(float* volume)
{
    return Load(*m_Impl, &Impl::volume, volume);
}

Result ChannelGroup::setPitch(float pitch)
{
    Lock lock(m_Impl->system->lock);
    // Bad values are refused here rather than replaced as in setVolume. Zero is accepted.
    if (!std::isfinite(pitch) || pitch < 0)
        return ERR_INVALID_PARAM;
    m_Impl->pitch = pitch;
    return OK;
}

Result ChannelGroup::getPitch(float* pitch)
{
    return Load(*m_Impl, &Impl::pitch, pitch);
}

Result ChannelGroup::setMute(bool mute)
{
    return Store(*m_Impl, &Impl::mute, mute);
}

Result ChannelGroup::getMute(bool* mute)
{
    return Load(*m_Impl, &Impl::mute, mute);
}

Result ChannelGroup::setPaused(bool paused)
{
    return Store(*m_Impl, &Impl::paused, paused);
}

Result ChannelGroup::addDSP(DSP* dsp, int index)
{
    Lock lock(m_Impl->system->lock);
    if (!dsp || dsp->impl()->released)
        return ERR_INVALID_PARAM;
    // A DSP sits in one chain at a time. It is removed first even when it is already in this
    // group, and the index applies to the chain after that. With {A, B, C}, adding A at 1 gives
    // {B, A, C}; at 2 the index equals the new size, so A goes to the end.
    if (ChannelGroup* old = dsp->impl()->group)
    {
        auto& list = old->impl()->dsps;
        list.erase(std::remove(list.begin(), list.end(), dsp), list.end());
    }
    dsp->impl()->group = this;
    auto& chain = m_Impl->dsps;
    if (index < 0 || static_cast<size_t>(index) >= chain.size())
        chain.push_back(dsp);
    else
        chain.insert(chain.begin() + index, dsp);
    return OK;
}

Result ChannelGroup::getNumDSPs(int* count)
{
    Lock lock(m_Impl->system->lock);
    if (count)
        *count = static_cast<int>(m_Impl->dsps.size());
    return OK;
}

Result ChannelGroup::getDSP(int index, DSP** dsp)
{
    Lock lock(m_Impl->system->lock);
    if (!dsp)
        return ERR_INVALID_PARAM;
    *dsp = nullptr;
    if (index < 0 || static_cast<size_t>(index) >= m_Impl->dsps.size())
        return ERR_INVALID_PARAM;
    *dsp = m_Impl->dsps[static_cast<size_t>(index)];
    return OK;
}

Result ChannelGroup::getNumChannels(int* count)
{
    Lock lock(m_Impl->system->lock);
    int n = 0;
    // Counts the live channels assigned directly to this group; those in child groups are not
    // included.
    for (auto& c : m_Impl->system->channels)
        if (c->impl()->alive && c->impl()->group == this)
            ++n;
    if (count)
        *count = n;
    return OK;
}

Result ChannelGroup::getName(std::string* name)
{
    return Load(*m_Impl, &Impl::name, name);
}

// ---- DSP ----

DSP::DSP(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl))
{
    m_Impl->owner = this;
}
DSP::~DSP() = default;

DSPState DSP::Impl::State()
{
    // The plugin callbacks get a fresh snapshot of the clock, rate and block size. userData
    // travels as plugindata, so callers copy it back after a callback that may have replaced it.
    // Build it under the system lock.
    DSPState state{owner, userData};
    state.clock = system->dspClock;
    state.samplerate = system->rate;
    state.blocklength = system->blockFrames;
    return state;
}

Result DSP::release()
{
    System::Impl* sys = m_Impl->system;
    // The lock waits for a block in progress, so the DSP is never freed under it.
    Lock lock(sys->lock);
    // The lock is recursive, so a plugin's release callback could call release again on the same
    // thread. The flag, set before that callback runs, turns the second call away and also makes
    // addDSP refuse the DSP.
    if (m_Impl->released)
        return ERR_INVALID_HANDLE;
    if (ChannelGroup* g = m_Impl->group)
    {
        auto& list = g->impl()->dsps;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    // Channels playing this DSP stop before the plugin's release callback, so their end callbacks
    // run while the plugin still has its data.
    for (auto& c : sys->channels)
        if (c->impl()->alive && c->impl()->dsp == this)
            c->stop();
    m_Impl->released = true;
    if (m_Impl->description.release)
    {
        DSPState state = m_Impl->State();
        m_Impl->description.release(&state);
    }
    for (auto it = sys->dsps.begin(); it != sys->dsps.end(); ++it)
        if (it->get() == this)
        {
            sys->dsps.erase(it);
            return OK;
        }
    return ERR_INVALID_HANDLE;
}

Result DSP::remove()
{
    // Only detaches the DSP: the system still owns it and addDSP can place it again. Without a
    // group this does nothing and returns OK.
    Lock lock(m_Impl->system->lock);
    if (ChannelGroup* g = m_Impl->group)
    {
        auto& list = g->impl()->dsps;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_Impl->group = nullptr;
    return OK;
}

Result DSP::getChannelGroup(ChannelGroup** group)
{
    return Load(*m_Impl, &Impl::group, group);
}

Result DSP::setMix(float mix)
{
    return StoreInRange(*m_Impl, &Impl::mix, mix, 0.0f, 16.0f);
}

Result DSP::getMix(float* mix)
{
    return Load(*m_Impl, &Impl::mix, mix);
}

Result DSP::reset()
{
    Lock lock(m_Impl->system->lock);
    if (!m_Impl->description.reset)
        return OK;
    DSPState state = m_Impl->State();
    const Result r = m_Impl->description.reset(&state);
    // A reset may allocate new plugin data or drop the old. Without this copy the next callback
    // would be given the stale pointer.
    m_Impl->userData = state.plugindata;
    return r;
}

Result DSP::setPosition(unsigned int position)
{
    Lock lock(m_Impl->system->lock);
    if (!m_Impl->description.setposition)
        return OK;
    DSPState state = m_Impl->State();
    const Result r = m_Impl->description.setposition(&state, position);
    m_Impl->userData = state.plugindata;
    return r;
}

Result DSP::getNumParameters(int* count)
{
    if (count)
        *count = m_Impl->description.numparameters;
    return OK;
}

Result DSP::getParameterInfo(int index, DSPParameterDesc* desc)
{
    if (index < 0 || index >= m_Impl->description.numparameters || !desc)
        return ERR_INVALID_PARAM;
    *desc = m_Impl->description.paramdesc[index];
    return OK;
}

Result DSP::setBypass(bool bypass)
{
    return Store(*m_Impl, &Impl::bypass, bypass);
}

Result DSP::getBypass(bool* bypass)
{
    return Load(*m_Impl, &Impl::bypass, bypass);
}

Result DSP::setActive(bool active)
{
    return Store(*m_Impl, &Impl::active, active);
}

Result DSP::getActive(bool* active)
{
    return Load(*m_Impl, &Impl::active, active);
}

Result DSP::setParameter(int index, float value)
{
    Lock lock(m_Impl->system->lock);
    if (index < 0 || static_cast<size_t>(index) >= m_Impl->parameters.size())
        return ERR_INVALID_PARAM;
    // Stored before the plugin is told, so a DSP with no setparameter callback still remembers its
    // value. The value is not clamped here, and it stays stored even if the callback returns an
    // error.
    m_Impl->parameters[static_cast<size_t>(index)] = value;
    if (!m_Impl->description.setparameter)
        return OK;
    DSPState state = m_Impl->State();
    const Result r = m_Impl->description.setparameter(&state, index, value);
    m_Impl->userData = state.plugindata;
    return r;
}

Result DSP::getParameter(int index, float* value)
{
    Lock lock(m_Impl->system->lock);
    if (index < 0 || static_cast<size_t>(index) >= m_Impl->parameters.size())
        return ERR_INVALID_PARAM;
    // The stored value is the answer unless the plugin's getparameter overwrites this copy; the
    // parameter list itself is not updated from it. The text the plugin writes is scratch space
    // and is dropped.
    float stored = m_Impl->parameters[static_cast<size_t>(index)];
    Result r = OK;
    if (m_Impl->description.getparameter)
    {
        DSPState state = m_Impl->State();
        char text[32] = {};
        r = m_Impl->description.getparameter(&state, index, &stored, text);
        m_Impl->userData = state.plugindata;
    }
    // Written even when the plugin returned an error, so check the result before using the value.
    if (value)
        *value = stored;
    return r;
}

Result DSP::getType(DSPType* type)
{
    if (type)
        *type = m_Impl->type;
    return OK;
}

Result DSP::getUserData(void** data)
{
    // This is the same pointer that the plugin callbacks see as plugindata, so setUserData
    // replaces the plugin's own data too.
    return Load(*m_Impl, &Impl::userData, data);
}

Result DSP::setUserData(void* data)
{
    return Store(*m_Impl, &Impl::userData, data);
}
} // namespace AudioKit
