// The system object's set-up, per-frame update, the float mixer and the
// outputs.
#include "Platform/AudioKit/AudioKitImpl.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace AudioKit
{
using Lock = std::lock_guard<std::recursive_mutex>;

// The caller owns the new system and ends it with release(). Calling close() alone stops it but
// keeps the object, which can then be set up and initialised again.
Result System_Create(System** system)
{
    if (!system)
        return ERR_INVALID_PARAM;
    *system = new System();
    return OK;
}

System::System() : m_Impl(std::make_unique<Impl>())
{
    m_Impl->owner = this;
}
System::~System()
{
    // Returns at once when the system is not initialised, so one that was closed beforehand is not
    // torn down twice.
    close();
}

Result System::release()
{
    // The destructor runs close() first. The object must have come from new, and neither this
    // method nor the caller may touch it afterwards.
    delete this;
    return OK;
}

// Opens a method that may only run before init. The lock it declares lasts to the end of that
// method, and the semicolon at the place of use completes the return. The output and its buffers
// are sized from these settings, so they must not change under a running mixer.
#define AUDIOKIT_BEFORE_INIT()                                                                                         \
    Lock lock(m_Impl->lock);                                                                                           \
    if (m_Impl->initialised)                                                                                           \
    return ERR_INITIALIZED

// The opposite gate, for calls that need the channels, the master group or the clock that init
// sets up. It too leaves the lock held for the rest of the method.
#define AUDIOKIT_AFTER_INIT()                                                                                          \
    Lock lock(m_Impl->lock);                                                                                           \
    if (!m_Impl->initialised)                                                                                          \
    return ERR_UNINITIALIZED

Result System::setOutput(OutputType output)
{
    AUDIOKIT_BEFORE_INIT();
    if (output < OUTPUT_AUTODETECT || output > OUTPUT_SDL2)
        return ERR_INVALID_PARAM;
    m_Impl->output = output;
    return OK;
}

Result System::getOutput(OutputType* output)
{
    Lock lock(m_Impl->lock);
    if (output)
        *output = m_Impl->output;
    return OK;
}

Result System::setSoftwareFormat(int rate, SpeakerMode speakerMode)
{
    AUDIOKIT_BEFORE_INIT();
    if (rate < 8000 || rate > 192000 || speakerMode < SPEAKERMODE_RAW || speakerMode > SPEAKERMODE_PROLOGIC)
        return ERR_INVALID_PARAM;
    m_Impl->rate = rate;
    m_Impl->speakerMode = speakerMode;
    // The count is kept beside the mode because the mixer sizes and strides its buffers by it. The
    // two have to change together.
    m_Impl->outputChannels = SpeakerModeChannels(speakerMode);
    return OK;
}

Result System::setSpeakerMode(int speakerMode)
{
    AUDIOKIT_BEFORE_INIT();
    if (speakerMode < SPEAKERMODE_RAW || speakerMode > SPEAKERMODE_PROLOGIC)
        return ERR_INVALID_PARAM;
    m_Impl->speakerMode = static_cast<SpeakerMode>(speakerMode);
    m_Impl->outputChannels = SpeakerModeChannels(speakerMode);
    return OK;
}

Result System::getSpeakerMode(SpeakerMode* speakerMode)
{
    Lock lock(m_Impl->lock);
    if (speakerMode)
        *speakerMode = m_Impl->speakerMode;
    return OK;
}

Result System::setStreamBufferSize(unsigned int bytes, TimeUnit)
{
    // Streams decode whole at open; the size is only checked.
    return bytes == 0 ? ERR_INVALID_PARAM : OK;
}

Result System::setSoftwareChannels(int realVoices)
{
    AUDIOKIT_BEFORE_INIT();
    if (realVoices < 0 || realVoices > 4096)
        return ERR_INVALID_PARAM;
    // Zero is accepted: the next update then makes each playing channel virtual, so that sounds
    // move on in time without being heard.
    m_Impl->realVoices = realVoices;
    return OK;
}

Result System::setDSPBufferSize(unsigned int frames, int count)
{
    AUDIOKIT_BEFORE_INIT();
    // The upper limit also keeps the block size within the 16-bit field in which SDL takes it.
    if (frames < 64 || frames > 16384 || count < 2 || count > 16)
        return ERR_INVALID_PARAM;
    m_Impl->blockFrames = frames;
    m_Impl->blockCount = count;
    return OK;
}

Result System::getDSPBufferSize(unsigned int* frames, int* count)
{
    Lock lock(m_Impl->lock);
    if (frames)
        *frames = m_Impl->blockFrames;
    if (count)
        *count = m_Impl->blockCount;
    return OK;
}

Result System::setWavOutputPath(const std::string& path)
{
    AUDIOKIT_BEFORE_INIT();
    m_Impl->wavPath = path;
    return OK;
}

Result System::setOutputClock(OutputClock clock)
{
    AUDIOKIT_BEFORE_INIT();
    m_Impl->outputClock = clock;
    return OK;
}

Result System::setManualDriverCaps(int driverCount, const DriverCaps& caps)
{
    Lock lock(m_Impl->lock);
    // A negative count is stored as 0, which getNumDrivers() then reports for the manual output.
    m_Impl->manualDriverCount = std::max(0, driverCount);
    m_Impl->manualCaps = caps;
    return OK;
}

namespace
{
bool SDLAudioAvailable()
{
    // Starts SDL's audio part on first need and leaves it running, so later calls find it already
    // up.
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    return true;
}
} // namespace

Result System::getNumDrivers(int* count)
{
    Lock lock(m_Impl->lock);
    if (!count)
        return ERR_INVALID_PARAM;
    // The answer depends on the selected output. Autodetect is counted like SDL, because that is
    // what StartOutput() tries first. SDL can return a negative number when it cannot list
    // devices, which is turned into 0, and the remaining outputs count as one driver.
    switch (m_Impl->output)
    {
    case OUTPUT_MANUAL:
        *count = m_Impl->manualDriverCount;
        break;
    case OUTPUT_SDL2:
    case OUTPUT_AUTODETECT:
        *count = SDLAudioAvailable() ? std::max(0, SDL_GetNumAudioDevices(0)) : 0;
        break;
    default:
        *count = 1;
        break;
    }
    return OK;
}

Result System::getDriverCaps(int driver, DriverCaps* caps)
{
    Lock lock(m_Impl->lock);
    if (!caps || driver < 0)
        return ERR_INVALID_PARAM;
    *caps = m_Impl->output == OUTPUT_MANUAL ? m_Impl->manualCaps : DriverCaps{};
    return OK;
}

// Builds the channel slots and the master group, then starts the output, in that order because the
// mixer may run as soon as the output does. The lock is held until the method returns, so a first
// block on another thread waits until the system is marked as initialised.
Result System::init(int maxChannels, unsigned int, void*)
{
    AUDIOKIT_BEFORE_INIT();
    if (maxChannels < 1 || maxChannels > 4096)
        return ERR_INVALID_PARAM;
    Impl& s = *m_Impl;
    s.channels.clear();
    for (int i = 0; i < maxChannels; ++i)
    {
        // The slots are made once and reused. Their number is therefore the limit on channels
        // alive at the same time, virtual ones included.
        auto impl = std::make_unique<Channel::Impl>();
        impl->system = &s;
        s.channels.push_back(std::make_unique<Channel>(std::move(impl)));
    }
    auto master = std::make_unique<ChannelGroup::Impl>();
    master->system = &s;
    master->name = "ChannelGroup";
    s.groups.push_back(std::make_unique<ChannelGroup>(std::move(master)));
    s.master = s.groups.back().get();
    // Has to restart along with the output clock's base: MixPacedOutput() compares this count with
    // the time since StartOutput().
    s.dspClock = 0;
    const Result r = s.StartOutput();
    if (r != OK)
    {
        // Undoes the set-up, so that a failed init can be tried again, for instance with another
        // output.
        s.channels.clear();
        s.groups.clear();
        s.master = nullptr;
        return r;
    }
    s.initialised = true;
    return OK;
}

Result System::close()
{
    {
        // The lock is given up again before the output is stopped. StopOutput() waits for the
        // mixer to finish, and the mixer needs this lock, so holding it here could block both for
        // ever.
        Lock lock(m_Impl->lock);
        if (!m_Impl->initialised)
            return OK;
    }
    m_Impl->StopOutput();
    Lock lock(m_Impl->lock);
    // Channels stop before the sounds are destroyed, because a channel refers to its sound by a
    // raw pointer.
    for (auto& c : m_Impl->channels)
        if (c->impl()->alive)
            c->stop();
    m_Impl->sounds.clear();
    // Custom DSPs still alive get their release callback, newest first.
    while (!m_Impl->dsps.empty())
        m_Impl->dsps.back()->release();
    // Groups and channels go last, after the DSP release callbacks have run. The master pointer
    // refers into the group list and is cleared with it.
    m_Impl->groups.clear();
    m_Impl->channels.clear();
    m_Impl->master = nullptr;
    m_Impl->initialised = false;
    return OK;
}

Result System::createStream(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound)
{
    return createSound(nameOrData, mode | CREATESTREAM, info, sound);
}

// Builds the sound in a local owner and hands it to the system only at the end. When an open
// fails, the sound is destroyed on return and the caller's pointer stays null.
Result System::createSound(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound)
{
    AUDIOKIT_AFTER_INIT();
    if (!sound)
        return ERR_INVALID_PARAM;
    *sound = nullptr;
    // Only a user sound may come without a name or data. Memory and user sounds both need the
    // info, which for memory gives the byte count.
    if (!(mode & OPENUSER) && !nameOrData)
        return ERR_INVALID_PARAM;
    if ((mode & (OPENMEMORY | OPENUSER)) && !info)
        return ERR_INVALID_PARAM;
    auto impl = std::make_unique<Sound::Impl>();
    impl->system = m_Impl.get();
    impl->mode = mode;
    if (info)
    {
        impl->info = *info;
        // The sound's user data from the start: a user sound's reader runs
        // while it opens, before anyone could set it.
        impl->userData = info->userdata;
    }
    impl->info.cbsize = sizeof(CreateSoundInfo);
    if (mode & OPENMEMORY)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(nameOrData);
        // The bytes are copied, so the caller may free its buffer as soon as this returns, even
        // when the open is put off.
        impl->bytes.assign(bytes, bytes + info->length);
    }
    else if (!(mode & OPENUSER))
        impl->path = nameOrData;
    auto owned = std::make_unique<Sound>(std::move(impl));
    Sound::Impl& s = *owned->impl();
    // Reports OK before anything has been opened. Success or failure shows later in the sound's
    // state, after an update() has done the work.
    if (mode & NONBLOCKING)
    {
        s.state = OPENSTATE_LOADING;
        s.pendingOpen = true;
    }
    else
    {
        const Result r = m_Impl->OpenSound(s);
        if (r != OK)
            return r;
        s.state = OPENSTATE_READY;
    }
    *sound = owned.get();
    m_Impl->sounds.push_back(std::move(owned));
    return OK;
}

namespace
{
// An ended channel is still alive until update() has handled its end, so its slot is not given out
// before that. Returns null when no slot is free.
Channel* FreeChannel(System::Impl& s)
{
    for (auto& c : s.channels)
        if (!c->impl()->alive)
            return c.get();
    return nullptr;
}

// Puts the whole slot back to its defaults, so that no clock, callback or 3D value of the last
// sound leaks into the next one. The owner link is saved across the wipe, as it belongs to the
// slot and not to the sound.
void ResetChannel(Channel::Impl& c, System::Impl& s)
{
    Channel* owner = c.owner;
    c = Channel::Impl{};
    c.owner = owner;
    c.system = &s;
    c.alive = true;
}
} // namespace

Result System::playSound(Sound* sound, ChannelGroup* group, bool paused, Channel** channel)
{
    AUDIOKIT_AFTER_INIT();
    if (channel)
        *channel = nullptr;
    if (!sound)
        return ERR_INVALID_PARAM;
    Sound::Impl& s = *sound->impl();
    // A sound whose open failed gives ERR_FILE_BAD, while one still waiting for update() gives
    // ERR_NOTREADY and can be tried again.
    if (s.state != OPENSTATE_READY || !s.audio)
        return s.state == OPENSTATE_ERROR ? ERR_FILE_BAD : ERR_NOTREADY;
    Channel* free = FreeChannel(*m_Impl);
    if (!free)
        return ERR_CHANNEL_ALLOC;
    Channel::Impl& c = *free->impl();
    ResetChannel(c, *m_Impl);
    c.sound = sound;
    // The channel takes its own share of the samples and its own copy of mode and loop points.
    // Later changes to those fields of the sound do not reach a channel already playing.
    c.audio = s.audio;
    c.frequency = static_cast<float>(s.audio->rate);
    c.mode = s.mode;
    c.loopStart = s.loopStart;
    c.loopEnd = s.loopEnd;
    c.paused = paused;
    // Without a group the channel goes to the master, so it has a buffer to mix into.
    c.group = group ? group : m_Impl->master;
    if (channel)
        *channel = free;
    return OK;
}

// Takes a channel slot like a sound does, but leaves sound and audio empty. The mixer tells the
// two kinds apart by the dsp pointer.
Result System::playDSP(DSP* dsp, ChannelGroup* group, bool paused, Channel** channel)
{
    AUDIOKIT_AFTER_INIT();
    if (channel)
        *channel = nullptr;
    if (!dsp)
        return ERR_INVALID_PARAM;
    Channel* free = FreeChannel(*m_Impl);
    if (!free)
        return ERR_CHANNEL_ALLOC;
    Channel::Impl& c = *free->impl();
    ResetChannel(c, *m_Impl);
    c.dsp = dsp;
    c.frequency = static_cast<float>(m_Impl->rate);
    c.paused = paused;
    c.group = group ? group : m_Impl->master;
    if (channel)
        *channel = free;
    return OK;
}

Result System::createChannelGroup(const char* name, ChannelGroup** group)
{
    AUDIOKIT_AFTER_INIT();
    if (!group)
        return ERR_INVALID_PARAM;
    auto impl = std::make_unique<ChannelGroup::Impl>();
    impl->system = m_Impl.get();
    impl->name = name ? name : "";
    // New groups hang below the master, so their sound reaches the output without further set-up.
    impl->parent = m_Impl->master;
    m_Impl->groups.push_back(std::make_unique<ChannelGroup>(std::move(impl)));
    *group = m_Impl->groups.back().get();
    return OK;
}

Result System::getMasterChannelGroup(ChannelGroup** group)
{
    AUDIOKIT_AFTER_INIT();
    if (group)
        *group = m_Impl->master;
    return OK;
}

Result System::createDSP(const DSPDescription* description, DSP** dsp)
{
    AUDIOKIT_AFTER_INIT();
    if (!description || !dsp)
        return ERR_INVALID_PARAM;
    *dsp = nullptr;
    // A positive count without descriptions is refused, since the defaults are read from that
    // array below.
    if (description->numparameters < 0 || (description->numparameters > 0 && !description->paramdesc))
        return ERR_INVALID_PARAM;
    auto impl = std::make_unique<DSP::Impl>();
    impl->system = m_Impl.get();
    impl->type = DSP_TYPE_CUSTOM;
    impl->description = *description;
    impl->userData = description->userdata;
    const size_t count = static_cast<size_t>(description->numparameters);
    // There are at least 16 slots, even for a unit that declares fewer. A unit with 3 parameters
    // gets 16 values, the first 3 from its defaults and the rest zero.
    impl->parameters.assign(std::max<size_t>(16, count), 0.0f);
    for (size_t i = 0; i < count; ++i)
        impl->parameters[i] = description->paramdesc[i].defaultval;
    auto made = std::make_unique<DSP>(std::move(impl));
    if (description->create)
    {
        // The callback may put its own data into the state, which is copied back so that later
        // callbacks receive it. If it fails, the unit has not yet joined the list and is destroyed
        // on return, with the caller's pointer still null.
        DSPState state = made->impl()->State();
        const Result r = description->create(&state);
        made->impl()->userData = state.plugindata;
        if (r != OK)
            return r;
    }
    m_Impl->dsps.push_back(std::move(made));
    *dsp = m_Impl->dsps.back().get();
    return OK;
}

Result System::createDSPByType(DSPType type, DSP** dsp)
{
    AUDIOKIT_AFTER_INIT();
    if (!dsp)
        return ERR_INVALID_PARAM;
    *dsp = nullptr;
    // Built in: the reverb and a plain unit, both passing their input through.
    if (type != DSP_TYPE_SFXREVERB && type != DSP_TYPE_CUSTOM)
        return ERR_FORMAT;
    auto impl = std::make_unique<DSP::Impl>();
    impl->system = m_Impl.get();
    impl->type = type;
    // Cuts the name to the size of the field and always ends it with a zero.
    std::snprintf(impl->description.name, sizeof(impl->description.name), "%s",
                  type == DSP_TYPE_SFXREVERB ? "SFX Reverb" : "Unit");
    m_Impl->dsps.push_back(std::make_unique<DSP>(std::move(impl)));
    *dsp = m_Impl->dsps.back().get();
    return OK;
}

Result System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    AUDIOKIT_AFTER_INIT();
    // Splits the 64-bit frame count into two halves: a clock of 4294967301 gives 1 in hi and 5 in
    // lo. Both are read under one lock and so belong to the same moment.
    if (hi)
        *hi = static_cast<unsigned int>(m_Impl->dspClock >> 32);
    if (lo)
        *lo = static_cast<unsigned int>(m_Impl->dspClock);
    return OK;
}

Result System::getSoftwareFormat(int* rate, SpeakerMode* speakerMode, int* channels)
{
    Lock lock(m_Impl->lock);
    if (rate)
        *rate = m_Impl->rate;
    if (speakerMode)
        *speakerMode = m_Impl->speakerMode;
    if (channels)
        *channels = m_Impl->outputChannels;
    return OK;
}

Result System::getChannelsPlaying(int* count)
{
    AUDIOKIT_AFTER_INIT();
    int n = 0;
    // Paused and virtual channels count as playing. Ended ones do not, even though their slots are
    // still taken until the next update.
    for (auto& c : m_Impl->channels)
        if (c->impl()->alive && !c->impl()->ended)
            ++n;
    if (count)
        *count = n;
    return OK;
}

Result System::set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    Lock lock(m_Impl->lock);
    // Infinite and NaN values are refused first, since a NaN would pass the comparisons that
    // follow. The distance factor must be above zero because it scales the speed of sound.
    if (!std::isfinite(dopplerScale) || !std::isfinite(distanceFactor) || !std::isfinite(rolloffScale) ||
        dopplerScale < 0 || distanceFactor <= 0 || rolloffScale < 0)
        return ERR_INVALID_PARAM;
    m_Impl->dopplerScale = dopplerScale;
    m_Impl->distanceFactor = distanceFactor;
    m_Impl->rolloffScale = rolloffScale;
    return OK;
}

Result System::get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale)
{
    Lock lock(m_Impl->lock);
    if (dopplerScale)
        *dopplerScale = m_Impl->dopplerScale;
    if (distanceFactor)
        *distanceFactor = m_Impl->distanceFactor;
    if (rolloffScale)
        *rolloffScale = m_Impl->rolloffScale;
    return OK;
}

Result System::set3DNumListeners(int count)
{
    Lock lock(m_Impl->lock);
    if (count < 1 || count > 4)
        return ERR_INVALID_PARAM;
    m_Impl->listenerCount = count;
    return OK;
}

Result System::set3DListenerAttributes(int listener, const Vector* pos, const Vector* vel, const Vector* forward,
                                       const Vector* up)
{
    Lock lock(m_Impl->lock);
    // The index is checked against the four fixed slots and not the current listener count, so a
    // listener can be placed before the count is raised. A null vector leaves its old value.
    if (listener < 0 || listener >= 4)
        return ERR_INVALID_PARAM;
    Impl::Listener& l = m_Impl->listeners[listener];
    if (pos)
        l.pos = *pos;
    if (vel)
        l.vel = *vel;
    if (forward)
        l.forward = *forward;
    if (up)
        l.up = *up;
    return OK;
}

Result System::set3DRolloffCallback(RolloffCallback callback)
{
    Lock lock(m_Impl->lock);
    m_Impl->rolloff = callback;
    return OK;
}

Result System::setUserData(void* data)
{
    Lock lock(m_Impl->lock);
    m_Impl->userData = data;
    return OK;
}

Result System::getUserData(void** data)
{
    Lock lock(m_Impl->lock);
    if (data)
        *data = m_Impl->userData;
    return OK;
}

// ---- Per-frame update (the caller's thread) ----

namespace
{
Vector Sub(const Vector& a, const Vector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector Cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Works out a channel's distance gain, pan and Doppler factor as seen from listener 0. The raw
// results are stored, and the 3D pan level is applied only when they are read.
void Update3D(System::Impl& s, Channel::Impl& c)
{
    const System::Impl::Listener& l = s.listeners[0];
    const Vector toSource = Sub(c.pos, l.pos);
    const float distance = std::sqrt(Dot(toSource, toSource));
    float gain = 1.0f;
    if (c.mode & ROLLOFF_CUSTOM)
        gain = s.rolloff ? s.rolloff(c.owner, distance) : 1.0f;
    else if (c.mode & ROLLOFF_LINEAR)
    {
        // Full level up to the minimum distance, silence from the maximum, a straight line
        // between: with 10 and 110, a distance of 60 gives 0.5. The first two cases also keep the
        // division away from equal limits.
        if (distance <= c.minDistance)
            gain = 1.0f;
        else if (distance >= c.maxDistance)
            gain = 0.0f;
        else
            gain = (c.maxDistance - distance) / (c.maxDistance - c.minDistance);
    }
    else
    {
        // Inverse rolloff, which stops falling at the maximum distance. With a minimum of 1 and a
        // scale of 1, a distance of 5 gives 1 / (1 + 4) = 0.2. A minimum of zero has no reference
        // level, so any distance beyond it is silent.
        const float d = std::min(distance, c.maxDistance);
        if (d > c.minDistance && c.minDistance > 0)
            gain = c.minDistance / (c.minDistance + s.rolloffScale * (d - c.minDistance));
        else if (d > c.minDistance)
            gain = 0.0f;
    }
    // The gain may come from a callback, so a NaN or infinite value becomes silence and the rest
    // is held between 0 and 1.
    c.gain3D = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
    // Pan from the source's side in the listener's frame (left-handed).
    float pan = 0.0f;
    // A source exactly at the listener has no direction and stays in the centre, which also avoids
    // dividing by zero.
    if (distance > 0)
    {
        // With up along y and forward along z this points along positive x. A source at (3, 0, 4)
        // is 5 away and gets a pan of 3 / 5 = 0.6 to the right. The length is divided out because
        // the listener's vectors need not be of unit length.
        const Vector right = Cross(l.up, l.forward);
        const float rightLength = std::sqrt(Dot(right, right));
        if (rightLength > 0)
            pan = Dot(toSource, right) / (rightLength * distance);
    }
    // A wide spread pulls the image to the centre.
    pan *= 1.0f - std::min(c.spread, 180.0f) / 180.0f;
    c.pan3D = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // Doppler shift along the line between listener and source.
    float doppler = 1.0f;
    if (distance > 0 && c.dopplerLevel > 0 && s.dopplerScale > 0)
    {
        // 340 metres a second, converted to the caller's distance units.
        const float speedOfSound = 340.0f * s.distanceFactor;
        const Vector u{toSource.x / distance, toSource.y / distance, toSource.z / distance};
        const float listenerSpeed = Dot(l.vel, u);
        const float sourceSpeed = Dot(c.vel, u);
        // Both speeds are measured along the direction from listener to source, so a positive
        // listener speed means approaching and a positive source speed means receding. A source
        // receding at 34 gives 340 / 374, or about 0.91 of the pitch. The lower bound keeps the
        // divisor positive for sources at or above the speed of sound.
        const float shift = (speedOfSound + listenerSpeed) / std::max(speedOfSound + sourceSpeed, 1e-3f);
        doppler = 1.0f + (shift - 1.0f) * c.dopplerLevel * s.dopplerScale;
    }
    // Limits the factor so that the mixer's step stays finite and positive for extreme speeds.
    c.doppler = std::isfinite(doppler) ? std::clamp(doppler, 0.1f, 10.0f) : 1.0f;
}

// The 3D pan level blends between 2D and 3D: at 0 a channel keeps its full
// level and pitch wherever it is, at 1 it takes the whole distance gain and
// Doppler shift.
float BlendedGain3D(const Channel::Impl& c)
{
    // A distance gain of 0.2 at a pan level of 0.5 gives 1 - 0.8 * 0.5 = 0.6. Channels without the
    // 3D mode ignore the stored results.
    return (c.mode & MODE_3D) ? 1.0f + (c.gain3D - 1.0f) * c.panLevel : 1.0f;
}
float BlendedDoppler(const Channel::Impl& c)
{
    return (c.mode & MODE_3D) ? 1.0f + (c.doppler - 1.0f) * c.panLevel : 1.0f;
}
} // namespace

Result System::update()
{
    AUDIOKIT_AFTER_INIT();
    Impl& s = *m_Impl;
    // Non-blocking opens complete here, on the caller's thread.
    for (size_t i = 0; i < s.sounds.size(); ++i)
    {
        Sound::Impl& snd = *s.sounds[i]->impl();
        if (snd.pendingOpen)
        {
            // Cleared before the attempt, so a failed open is not repeated at each update.
            snd.pendingOpen = false;
            snd.state = s.OpenSound(snd) == OK ? OPENSTATE_READY : OPENSTATE_ERROR;
        }
        for (auto& sub : snd.subSounds)
            if (sub->impl()->pendingOpen)
            {
                sub->impl()->pendingOpen = false;
                s.OpenSubSound(*sub->impl());
            }
    }
    // 3D gains, pans and Doppler (the rolloff callback runs here, never on
    // the mixer thread).
    for (auto& ch : s.channels)
    {
        Channel::Impl& c = *ch->impl();
        if (c.alive && !c.ended && (c.mode & MODE_3D))
            Update3D(s, c);
    }
    // Real voices by priority (lower first), then by audibility.
    std::vector<Channel::Impl*> playing;
    // Paused channels are in this list too and take up real voices by the same ranking.
    for (auto& ch : s.channels)
        if (ch->impl()->alive && !ch->impl()->ended)
            playing.push_back(ch->impl());
    // The sort is stable, so channels equal in priority and level keep their slot order and do not
    // swap between real and virtual from one update to the next.
    std::stable_sort(playing.begin(), playing.end(),
                     [](const Channel::Impl* a, const Channel::Impl* b)
                     {
                         if (a->priority != b->priority)
                             return a->priority < b->priority;
                         return a->volume * BlendedGain3D(*a) > b->volume * BlendedGain3D(*b);
                     });
    // With 32 real voices, places 0 to 31 are heard and the channel at place 32 goes virtual. The
    // flag is set for each playing channel, so one that moves up the list becomes audible again.
    for (size_t i = 0; i < playing.size(); ++i)
        playing[i]->isVirtual = static_cast<int>(i) >= s.realVoices;
    // A paced output mixes here, with this update's gains and voices, so the
    // ends it finds are reported below.
    s.MixPacedOutput();
    // Ends found by the mixer are reported here.
    for (auto& ch : s.channels)
        if (ch->impl()->alive && ch->impl()->ended)
            s.EndChannel(*ch->impl());
    return OK;
}

// ---- The mixer ----

void System::Impl::MixChannel(Channel::Impl& c, unsigned int frames)
{
    // A paused group holds its channels where they are: the position does not move, and the clocks
    // below are not looked at.
    if (GroupChainPaused(c.group ? c.group->impl() : nullptr))
        return;
    const uint64_t start =
        static_cast<uint64_t>(c.delayHi[DELAYTYPE_DSPCLOCK_START]) << 32 | c.delayLo[DELAYTYPE_DSPCLOCK_START];
    const uint64_t end =
        static_cast<uint64_t>(c.delayHi[DELAYTYPE_DSPCLOCK_END]) << 32 | c.delayLo[DELAYTYPE_DSPCLOCK_END];
    const uint64_t pauseAt =
        static_cast<uint64_t>(c.delayHi[DELAYTYPE_DSPCLOCK_PAUSE]) << 32 | c.delayLo[DELAYTYPE_DSPCLOCK_PAUSE];
    float* target = (c.group ? c.group : master)->impl()->buffer.data();
    const int outCh = outputChannels;
    // Silent channels still run through the loops below without adding anything. Their position,
    // loops and end stay on time, so they come back at the right place once unmuted or made real.
    const bool silent = c.mute || GroupChainMuted(c.group ? c.group->impl() : nullptr) || c.isVirtual;
    const float gain = c.volume * BlendedGain3D(c);
    // Blends the set pan with the computed one by the pan level: 0.5 and -0.5 at level 0.5 meet in
    // the centre.
    const float pan = (c.mode & MODE_3D) ? (1.0f - c.panLevel) * c.pan + c.panLevel * c.pan3D : c.pan;
    // Panning lowers only the far side. In the centre both sides are at 1, and a pan of 0.5 gives
    // 0.5 on the left and 1 on the right.
    const float leftGain = std::min(1.0f, 1.0f - pan);
    const float rightGain = std::min(1.0f, 1.0f + pan);
    const float pitch = GroupChainPitch(c.group ? c.group->impl() : nullptr);
    // Source frames per output frame, which covers both pitch and rate conversion. A 44100 Hz
    // sound on a 48000 Hz output moves 0.91875 frames each time.
    const double step = static_cast<double>(c.frequency) * pitch * BlendedDoppler(c) / rate;

    if (c.dsp)
    {
        // A DSP played as a channel generates into the target.
        DSP::Impl& d = *c.dsp->impl();
        if (!d.description.read || c.paused)
            return;
        // The unit gets silence as its input and writes to a buffer of its own, so that its output
        // can be scaled and added to what other channels have already put into the group.
        std::vector<float> in(static_cast<size_t>(frames) * outCh, 0.0f);
        std::vector<float> out(in.size(), 0.0f);
        DSPState state = d.State();
        d.description.read(&state, in.data(), out.data(), frames, outCh);
        // The callback may have replaced its data pointer, which is kept for the next call.
        d.userData = state.plugindata;
        if (!silent)
            for (size_t i = 0; i < out.size(); ++i)
                target[i] += out[i] * gain;
        return;
    }
    const DecodedAudio& a = *c.audio;
    const int srcCh = a.channels;
    const uint64_t total = a.Frames();
    // The loop end is the last frame played, not the one after it. Loop points outside the sound
    // turn looping off, which keeps the reads below within the samples.
    const bool looping = (c.mode & LOOP_NORMAL) && c.loopEnd >= c.loopStart && c.loopEnd < total;
    // The frames of this block the channel sounds in, from its clocks.
    unsigned int begin = 0;
    unsigned int stop = frames;
    bool endsHere = false;
    bool pausesHere = false;
    // A clock of 1024 and an end of 1500 stop the channel after 476 frames. An end that has
    // already passed gives 0, so nothing more sounds. One that falls exactly on the block's far
    // edge is left to the next block.
    if (end && end < dspClock + frames)
    {
        stop = end > dspClock ? static_cast<unsigned int>(end - dspClock) : 0;
        endsHere = true;
    }
    if (pauseAt && pauseAt < dspClock + frames)
    {
        const unsigned int at = pauseAt > dspClock ? static_cast<unsigned int>(pauseAt - dspClock) : 0;
        // The earlier of the two times wins. When the pause comes first the channel must not be
        // ended, and when both fall on the same frame the end is taken.
        if (at < stop)
        {
            stop = at;
            pausesHere = true;
            endsHere = false;
        }
    }
    // Frames before the start are left untouched: a clock of 4096 and a start of 4196 begin at
    // frame 100. A start beyond this block gives begin equal to stop, so both loops do nothing.
    if (start && start > dspClock)
        begin = static_cast<unsigned int>(std::min<uint64_t>(start - dspClock, stop));
    const float leftScale = gain * leftGain;
    const float rightScale = gain * rightGain;
    const float* samples = a.samples.data();
    // The common case, mono or stereo into stereo, in a loop of its own.
    auto stereoOut = [&](auto channelCount) -> bool
    {
        // The source's channel count is a compile-time constant here. Mono reads the same sample
        // for both sides, because kCh - 1 is then 0.
        constexpr int kCh = decltype(channelCount)::value;
        double position = c.position;
        const double totalFrames = static_cast<double>(total);
        const double loopLimit = static_cast<double>(c.loopEnd) + 1.0;
        float* o = target + static_cast<size_t>(begin) * 2;
        for (unsigned int i = begin; i < stop; ++i, o += 2)
        {
            if (position >= totalFrames)
            {
                // The position is worked on in a local copy, so it must be written back on this
                // exit as well as at the end.
                c.position = position;
                c.ended = true;
                return false;
            }
            const uint64_t index = static_cast<uint64_t>(position);
            const float frac = static_cast<float>(position - static_cast<double>(index));
            const float* sa = samples + index * kCh;
            float l = sa[0];
            float r = sa[kCh - 1];
            // The following frame is looked up only when the position lies between two frames, and
            // is then blended in by the fraction.
            if (frac != 0.0f)
            {
                uint64_t next = index + 1;
                // At the end of a loop the neighbour is the loop's first frame, so the join is
                // smooth. Without a loop the sound fades towards zero past its last frame.
                if (looping && next > c.loopEnd)
                    next = c.loopStart;
                const float* sb = next < total ? samples + next * kCh : nullptr;
                const float nl = sb ? sb[0] : 0.0f;
                const float nr = sb ? sb[kCh - 1] : 0.0f;
                l = l + (nl - l) * frac;
                r = r + (nr - r) * frac;
            }
            if (!silent)
            {
                o[0] += l * leftScale;
                o[1] += r * rightScale;
            }
            position += step;
            // With a loop from 100 to 199 the limit is 200 and the length 100, so position 200.5
            // goes back to 100.5. Keeping the fraction holds the pitch steady, and fmod also
            // covers steps longer than the loop.
            if (looping && position >= loopLimit)
            {
                const double length = loopLimit - c.loopStart;
                position = std::fmod(position - c.loopStart, length) + c.loopStart;
            }
        }
        c.position = position;
        return true;
    };
    if (outCh == 2 && (srcCh == 1 || srcCh == 2))
    {
        const bool whole =
            srcCh == 1 ? stereoOut(std::integral_constant<int, 1>{}) : stereoOut(std::integral_constant<int, 2>{});
        // The sound ran out inside the block and is already marked as ended, so the clock handling
        // at the bottom is skipped.
        if (!whole)
            return;
        begin = stop; // the general loop below has nothing left
    }
    for (unsigned int i = begin; i < stop; ++i)
    {
        if (c.position >= static_cast<double>(total))
        {
            c.ended = true;
            return;
        }
        const uint64_t index = static_cast<uint64_t>(c.position);
        const float frac = static_cast<float>(c.position - static_cast<double>(index));
        const float* sa = samples + index * srcCh;
        const float* sb = nullptr;
        if (frac != 0.0f)
        {
            uint64_t next = index + 1;
            if (looping && next > c.loopEnd)
                next = c.loopStart;
            sb = next < total ? samples + next * srcCh : nullptr;
        }
        if (!silent)
        {
            float* o = target + static_cast<size_t>(i) * outCh;
            if (outCh == 2 && srcCh <= 2)
            {
                float l = sa[0];
                float r = sa[srcCh - 1];
                if (frac != 0.0f)
                {
                    const float nl = sb ? sb[0] : 0.0f;
                    const float nr = sb ? sb[srcCh - 1] : 0.0f;
                    l = l + (nl - l) * frac;
                    r = r + (nr - r) * frac;
                }
                o[0] += l * leftScale;
                o[1] += r * rightScale;
            }
            else
            {
                // Other layouts are folded by channel number. Into stereo, even source channels go
                // left and odd ones right. Mono goes to each output channel. Otherwise the number
                // wraps round: with six channels into four, channels 4 and 5 are added to 0 and 1.
                // Pan applies only to stereo output.
                for (int ch = 0; ch < srcCh; ++ch)
                {
                    const float v0 = sa[ch];
                    const float v = frac == 0.0f ? v0 : v0 + ((sb ? sb[ch] : 0.0f) - v0) * frac;
                    if (outCh == 2)
                        o[ch & 1] += v * ((ch & 1) ? rightScale : leftScale);
                    else if (srcCh == 1)
                    {
                        for (int k = 0; k < outCh; ++k)
                            o[k] += v * gain;
                    }
                    else
                        o[ch % outCh] += v * gain;
                }
            }
        }
        c.position += step;
        // The same wrap as in the stereo loop, with the loop end counted as a played frame.
        if (looping && c.position >= static_cast<double>(c.loopEnd) + 1.0)
        {
            const double length = static_cast<double>(c.loopEnd) + 1.0 - c.loopStart;
            c.position = std::fmod(c.position - c.loopStart, length) + c.loopStart;
        }
    }
    if (endsHere)
        c.ended = true;
    else if (pausesHere)
    {
        // The pause time is used up here. Left in place, it would lie in the past once the channel
        // is resumed and pause it again at once.
        c.paused = true;
        c.delayHi[DELAYTYPE_DSPCLOCK_PAUSE] = c.delayLo[DELAYTYPE_DSPCLOCK_PAUSE] = 0;
    }
    else if (stop == frames && c.position >= static_cast<double>(total))
        c.ended = true;
}

// Mixes one block and moves the clock on. Channels add into their group's buffer, groups then fold
// into their parents, and the master's result overwrites out, which must hold frames times
// outputChannels floats. The caller holds the lock.
void System::Impl::Mix(float* out, unsigned int frames)
{
    const size_t samples = static_cast<size_t>(frames) * outputChannels;
    for (auto& g : groups)
    {
        ChannelGroup::Impl& gi = *g->impl();
        // Cleared for each block, because the channels and child groups only add to it.
        gi.buffer.assign(samples, 0.0f);
        gi.depth = 0;
        // The limit of 64 also ends the walk if the parent links ever form a ring.
        for (ChannelGroup* p = gi.parent; p && gi.depth < 64; p = p->impl()->parent)
            ++gi.depth;
    }
    for (auto& ch : channels)
    {
        Channel::Impl& c = *ch->impl();
        if (c.alive && !c.ended && !c.paused)
            MixChannel(c, frames);
        else if (c.alive && !c.ended && c.paused)
        {
            // A paused channel still ends at its end clock.
            const uint64_t end =
                static_cast<uint64_t>(c.delayHi[DELAYTYPE_DSPCLOCK_END]) << 32 | c.delayLo[DELAYTYPE_DSPCLOCK_END];
            // The same test as in MixChannel(), which paused channels never reach.
            if (end && dspClock + frames > end)
                c.ended = true;
        }
    }
    // Deepest groups first: each runs its DSP chain and folds into its parent.
    std::vector<ChannelGroup::Impl*> order;
    for (auto& g : groups)
        order.push_back(g->impl());
    // Puts children before their parents. With B inside A inside the master the depths are 2, 1
    // and 0, so A has received B's sound before A's own DSPs run.
    std::stable_sort(order.begin(), order.end(),
                     [](const ChannelGroup::Impl* a, const ChannelGroup::Impl* b) { return a->depth > b->depth; });
    // Has to match the size of the group buffers, since the two are swapped below.
    scratch.resize(samples);
    for (ChannelGroup::Impl* g : order)
    {
        // The units run in list order, each one taking the output of the one before as its input.
        for (DSP* d : g->dsps)
        {
            DSP::Impl& di = *d->impl();
            if (di.bypass || !di.active || di.type != DSP_TYPE_CUSTOM || !di.description.read)
                continue; // the reverb passes its input through
            DSPState state = di.State();
            // The output starts as a copy of the input, so a callback that writes nothing leaves
            // the sound as it was.
            std::copy(g->buffer.begin(), g->buffer.end(), scratch.begin());
            di.description.read(&state, g->buffer.data(), scratch.data(), frames, outputChannels);
            di.userData = state.plugindata;
            // Scales the unit's output; none of the unprocessed input is added back.
            if (di.mix != 1.0f)
                for (float& sample : scratch)
                    sample *= di.mix;
            g->buffer.swap(scratch);
        }
        // Applied after the DSP chain, so the units see the signal before the group's own volume
        // and mute.
        const float gain = g->mute ? 0.0f : g->volume;
        if (g->parent)
        {
            float* p = g->parent->impl()->buffer.data();
            for (size_t i = 0; i < samples; ++i)
                p[i] += g->buffer[i] * gain;
        }
        else if (g->owner == master)
        {
            for (size_t i = 0; i < samples; ++i)
                out[i] = g->buffer[i] * gain;
        }
    }
    // Moved on only after the whole block, so that the channels compare their start, end and pause
    // times with the same value.
    dspClock += frames;
}

// Lets the host pull audio itself. With another output chosen the call is refused, since that
// output already drives the clock and a second caller would push it ahead.
Result System::mixManual(float* out, unsigned int frames)
{
    AUDIOKIT_AFTER_INIT();
    if (m_Impl->output != OUTPUT_MANUAL)
        return ERR_INVALID_HANDLE;
    // A null buffer is accepted only with zero frames, where nothing is written to it.
    if (!out && frames)
        return ERR_INVALID_PARAM;
    m_Impl->Mix(out, frames);
    return OK;
}

// ---- Outputs ----

namespace
{
// Used twice: at the start with zero frames to reserve the 44 bytes, and at the end with the real
// count. For 48000 Hz stereo the frame size is 8 bytes and the byte rate 384000.
void WriteWavHeader(FILE* f, int rate, int channels, uint64_t frames)
{
    const uint32_t dataBytes = static_cast<uint32_t>(std::min<uint64_t>(frames * channels * 4, 0xFFFFFFF0u));
    uint8_t h[44];
    // WAV fields are little-endian, so they are written byte by byte and do not depend on the
    // machine's own order.
    auto put32 = [&](int at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            h[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](int at, uint32_t v)
    {
        h[at] = static_cast<uint8_t>(v);
        h[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    std::memcpy(h, "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 3); // IEEE float
    put16(22, static_cast<uint32_t>(channels));
    put32(24, static_cast<uint32_t>(rate));
    put32(28, static_cast<uint32_t>(rate * channels * 4));
    put16(32, static_cast<uint32_t>(channels * 4));
    put16(34, 32);
    std::memcpy(h + 36, "data", 4);
    put32(40, dataBytes);
    std::fseek(f, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof(h), f);
    // Goes back to the end, so the samples that follow are appended and do not overwrite the
    // header or earlier blocks.
    std::fseek(f, 0, SEEK_END);
}

void SDLCallback(void* user, Uint8* stream, int length)
{
    System::Impl& s = *static_cast<System::Impl*>(user);
    // SDL calls this on its own audio thread, so the lock keeps API calls from changing channels
    // or groups during the mix.
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    // SDL gives the length in bytes: 8192 bytes of stereo floats are 1024 frames.
    const unsigned int frames = static_cast<unsigned int>(length) / (sizeof(float) * s.outputChannels);
    s.Mix(reinterpret_cast<float*>(stream), frames);
}
} // namespace

Result System::Impl::StartOutput()
{
    // The choice replaces the autodetect setting, so from here on the other methods, getOutput()
    // included, see the output really in use.
    if (output == OUTPUT_AUTODETECT)
        output = SDLAudioAvailable() && SDL_GetNumAudioDevices(0) > 0 ? OUTPUT_SDL2 : OUTPUT_NOSOUND;
    if (output == OUTPUT_MANUAL)
        return OK;
    if (output == OUTPUT_SDL2)
    {
        if (!SDLAudioAvailable())
            return ERR_OUTPUT_INIT;
        SDL_AudioSpec want{};
        SDL_AudioSpec have{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = static_cast<Uint8>(outputChannels);
        want.samples = static_cast<Uint16>(blockFrames);
        want.callback = SDLCallback;
        want.userdata = this;
        // No format changes are allowed, so SDL converts where the device differs and the callback
        // can rely on float samples in the channel count asked for.
        sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (sdlDevice == 0)
            return ERR_OUTPUT_INIT;
        // SDL opens devices paused, and the callback does not run until this call.
        SDL_PauseAudioDevice(sdlDevice, 0);
        return OK;
    }
    if (output == OUTPUT_WAVWRITER)
    {
        FILE* f = std::fopen(wavPath.c_str(), "wb");
        if (!f)
            return ERR_OUTPUT_INIT;
        wavFile = f;
        wavFrames = 0;
        // Writes a header with zero length to hold its place until StopOutput() knows the frame
        // count.
        WriteWavHeader(f, rate, outputChannels, 0);
    }
    if (outputClock)
    {
        // Paced: update() mixes what the clock asks for.
        outputClockStart = outputClock();
        pacedBlock.assign(static_cast<size_t>(blockFrames) * outputChannels, 0.0f);
        return OK;
    }
    // The no-sound and WAV outputs mix in real time on a thread of their own.
    running = true;
    // The running flag is set before the thread starts, or its loop could see false and leave at
    // once.
    thread = std::thread(
        [this]
        {
            std::vector<float> block(static_cast<size_t>(blockFrames) * outputChannels);
            // 1024 frames at 48000 Hz give 21333 microseconds.
            const auto period = std::chrono::microseconds(static_cast<int64_t>(blockFrames) * 1000000 / rate);
            auto next = std::chrono::steady_clock::now();
            while (running)
            {
                {
                    // Held only for the mix and not for the wait below, so API calls can get in
                    // between blocks.
                    std::lock_guard<std::recursive_mutex> guard(lock);
                    MixOutputBlock(block.data(), blockFrames);
                }
                // The next time is counted from the last planned one, so the time spent mixing
                // does not add to the period.
                next += period;
                std::this_thread::sleep_until(next);
            }
        });
    return OK;
}

// The caller holds the lock and passes a block with room for the frames. For the no-sound output
// the mixed block is simply dropped, but the clock, the sound positions and the ends still move
// on.
void System::Impl::MixOutputBlock(float* block, unsigned int frames)
{
    Mix(block, frames);
    if (wavFile)
    {
        std::fwrite(block, sizeof(float), static_cast<size_t>(frames) * outputChannels, static_cast<FILE*>(wavFile));
        wavFrames += frames;
    }
}

void System::Impl::MixPacedOutput()
{
    // Manual and SDL outputs are driven elsewhere, so a clock set for them has no effect here.
    if (!outputClock || (output != OUTPUT_NOSOUND && output != OUTPUT_WAVWRITER) || pacedBlock.empty())
        return;
    // Rounded to the nearest frame: k / 60 s at 48000 Hz is exactly 800 k
    // frames, whatever the clock's last bit. A clock that stands or goes
    // back mixes nothing.
    const double seconds = outputClock() - outputClockStart;
    if (!(seconds > 0.0) || !std::isfinite(seconds))
        return;
    // The target is counted from init each time and compared with the frames already mixed, so
    // rounding errors do not add up over many updates.
    const uint64_t due = static_cast<uint64_t>(std::llround(seconds * rate));
    if (due <= dspClock)
        return;
    uint64_t remaining = due - dspClock;
    while (remaining > 0)
    {
        // A long gap is worked off in pieces, because the block holds only blockFrames frames.
        // With 1024, a gap of 2400 is mixed as 1024, 1024 and 352.
        const unsigned int frames = static_cast<unsigned int>(std::min<uint64_t>(remaining, blockFrames));
        MixOutputBlock(pacedBlock.data(), frames);
        remaining -= frames;
    }
}

// Must be called without the lock, as both the SDL callback and the output thread may be waiting
// for it. Parts that were not started are skipped.
void System::Impl::StopOutput()
{
    if (sdlDevice)
    {
        SDL_CloseAudioDevice(sdlDevice);
        sdlDevice = 0;
    }
    // The thread leaves after its current wait, so the join can take about one block's time.
    running = false;
    if (thread.joinable())
        thread.join();
    if (wavFile)
    {
        FILE* f = static_cast<FILE*>(wavFile);
        // Done only after the thread has been joined, so no more samples are written and the frame
        // count is final.
        WriteWavHeader(f, rate, outputChannels, wavFrames);
        std::fclose(f);
        wavFile = nullptr;
    }
}
} // namespace AudioKit
