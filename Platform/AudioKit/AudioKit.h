#pragma once
// The project's software audio kit: sounds, channels, channel groups and DSPs
// over a float mixer. Every call takes the system lock, so the mixer (on the
// output's thread, or on the caller's with the manual output) never sees a
// half-made change. Callbacks that read engine state (channel end, custom
// rolloff) run only inside System::update or Channel::stop, on the calling
// thread, never on the mixer thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace AudioKit
{
enum Result : int
{
    OK = 0,
    ERR_CHANNEL_ALLOC = 10,
    ERR_FILE_BAD = 13,
    ERR_FILE_NOTFOUND = 18,
    ERR_FORMAT = 25,
    ERR_INITIALIZED = 32,
    ERR_INVALID_HANDLE = 36,
    ERR_INVALID_PARAM = 37,
    ERR_MEMORY = 43,
    ERR_NOTREADY = 54,
    ERR_OUTPUT_INIT = 60,
    ERR_PLUGIN = 80,
    ERR_UNINITIALIZED = 86,
};
// The text of a result; "Unknown error." beyond the table.
const char* ErrorString(int result);

// Mode bits of sounds and channels.
enum Mode : uint32_t
{
    MODE_DEFAULT = 0,
    LOOP_OFF = 0x1,
    LOOP_NORMAL = 0x2,
    LOOP_BIDI = 0x4,
    MODE_2D = 0x8,
    MODE_3D = 0x10,
    HARDWARE = 0x20, // accepted; everything mixes in software here
    SOFTWARE = 0x40,
    CREATESTREAM = 0x80,
    CREATESAMPLE = 0x100,
    CREATECOMPRESSEDSAMPLE = 0x200,
    OPENUSER = 0x400,
    OPENMEMORY = 0x800,
    ACCURATETIME = 0x4000,
    NONBLOCKING = 0x10000,
    ROLLOFF_LOG = 0x100000,
    ROLLOFF_LINEAR = 0x200000,
    ROLLOFF_CUSTOM = 0x4000000,
};

enum SoundType : int
{
    SOUND_TYPE_UNKNOWN = 0,
    SOUND_TYPE_BANK = 8,
    SOUND_TYPE_MPEG = 13,
    SOUND_TYPE_OGGVORBIS = 14,
    SOUND_TYPE_USER = 22,
};

enum OpenState : int
{
    OPENSTATE_READY = 0,
    OPENSTATE_LOADING = 1,
    OPENSTATE_ERROR = 2,
};

enum TimeUnit : uint32_t
{
    TIMEUNIT_MS = 1,
    TIMEUNIT_PCM = 2,
};

enum DelayType : int
{
    DELAYTYPE_END_MS = 0,
    DELAYTYPE_DSPCLOCK_START = 1,
    DELAYTYPE_DSPCLOCK_END = 2,
    DELAYTYPE_DSPCLOCK_PAUSE = 3,
};

enum OutputType : int
{
    OUTPUT_AUTODETECT = 0,
    OUTPUT_NOSOUND = 1,
    OUTPUT_WAVWRITER = 2,
    OUTPUT_MANUAL = 3,
    OUTPUT_SDL2 = 4,
};

enum SpeakerMode : int
{
    SPEAKERMODE_RAW = 0,
    SPEAKERMODE_MONO = 1,
    SPEAKERMODE_STEREO = 2,
    SPEAKERMODE_QUAD = 3,
    SPEAKERMODE_SURROUND = 4,
    SPEAKERMODE_5POINT1 = 5,
    SPEAKERMODE_7POINT1 = 6,
    SPEAKERMODE_PROLOGIC = 7,
};
// Output channels of a speaker mode (raw and unknown modes: 2).
int SpeakerModeChannels(int mode);

enum ChannelCallbackType : int
{
    CHANNEL_CALLBACKTYPE_END = 0,
};

enum DSPType : int
{
    DSP_TYPE_UNKNOWN = 0,
    DSP_TYPE_CUSTOM = 1,
    DSP_TYPE_SFXREVERB = 2,
};

enum SoundFormat : int
{
    SOUND_FORMAT_NONE = 0,
    SOUND_FORMAT_PCM8 = 1,
    SOUND_FORMAT_PCM16 = 2,
    SOUND_FORMAT_PCM24 = 3,
    SOUND_FORMAT_PCM32 = 4,
    SOUND_FORMAT_PCMFLOAT = 5,
    SOUND_FORMAT_IMAADPCM = 6,
    SOUND_FORMAT_VORBIS = 7,
    SOUND_FORMAT_MPEG = 8,
};

struct Vector
{
    float x, y, z;
};

// The 16-byte channel reverb record, carried as given.
struct ReverbChannelProperties
{
    int direct;
    int room;
    unsigned int flags;
    int connectionPoint;
};
static_assert(sizeof(ReverbChannelProperties) == 16);

class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;

using ChannelCallback = Result (*)(Channel* channel, ChannelCallbackType type, void* data1, void* data2);
// Gain for a distance; called from System::update with the channel.
using RolloffCallback = float (*)(Channel* channel, float distance);
// A user sound's sample reader: fill `frames` interleaved floats per channel.
using PCMReadCallback = Result (*)(Sound* sound, float* data, unsigned int frames);
// A custom DSP: in and out are interleaved blocks of frames x channels.
// plugindata starts as the description's user data and is the instance's
// own from then on (a create callback may replace it). The clock, rate and
// block length are the kit's at the call.
struct DSPState
{
    DSP* instance;
    void* plugindata;
    uint64_t clock = 0; // DSP clock at the start of the block
    int samplerate = 0;
    unsigned int blocklength = 0; // the kit's DSP buffer length
};
// out holds a copy of in when the callback starts, so a DSP that writes
// nothing passes its input on.
using DSPReadCallback = Result (*)(DSPState* state, const float* in, float* out, unsigned int frames, int channels);
using DSPStateCallback = Result (*)(DSPState* state);
using DSPSetPositionCallback = Result (*)(DSPState* state, unsigned int position);
using DSPSetParameterCallback = Result (*)(DSPState* state, int index, float value);
// valuestr holds 32 bytes and may stay untouched.
using DSPGetParameterCallback = Result (*)(DSPState* state, int index, float* value, char* valuestr);

// One parameter of a custom DSP.
struct DSPParameterDesc
{
    float min = 0.0f;
    float max = 0.0f;
    float defaultval = 0.0f;
    char name[16] = {};
    char label[16] = {};
    const char* description = nullptr;
    float displayscale = 1.0f;   // for display only
    float sliderexponent = 1.0f; // for display only
};

// Sound creation options. Offsets and sizes are 64-bit so resources past
// 4 GiB are read from the right bytes.
struct CreateSoundInfo
{
    int cbsize = sizeof(CreateSoundInfo);
    uint64_t length = 0;      // bytes to read (0: to the end of the file)
    uint64_t fileoffset = 0;  // where the data starts in the file
    int numchannels = 0;      // OPENUSER
    int defaultfrequency = 0; // OPENUSER
    SoundFormat format = SOUND_FORMAT_NONE;
    unsigned int userFrames = 0; // OPENUSER: length in frames
    PCMReadCallback pcmreadcallback = nullptr;
    SoundType suggestedsoundtype = SOUND_TYPE_UNKNOWN;
    int initialsubsound = 0;
    void* userdata = nullptr;
};

struct DSPDescription
{
    char name[32] = {};
    DSPReadCallback read = nullptr;
    void* userdata = nullptr;
    // Optional. A create callback failing makes createDSP fail with its
    // result; release runs once when the DSP is released (or the system
    // closed). Parameter calls go to the callbacks when set, else to the
    // kit's own store.
    int numparameters = 0;
    const DSPParameterDesc* paramdesc = nullptr; // numparameters entries, kept by the caller
    DSPStateCallback create = nullptr;
    DSPStateCallback release = nullptr;
    DSPStateCallback reset = nullptr;
    DSPSetPositionCallback setposition = nullptr;
    DSPSetParameterCallback setparameter = nullptr;
    DSPGetParameterCallback getparameter = nullptr;
};

// Decoded audio: interleaved floats. Exposed for the codec tests.
struct DecodedAudio
{
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;
    uint64_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
};
// Decoders; each checks its input and stops at the first damaged byte, so
// what was decoded before plays and the rest is silence.
bool DecodePCM(const uint8_t* data, size_t size, int channels, int bits, bool isFloat, uint64_t frames,
               DecodedAudio& out);
bool DecodeIMAADPCM(const uint8_t* data, size_t size, int channels, uint32_t blockAlign, uint64_t frames,
                    DecodedAudio& out);
bool DecodeVorbis(const uint8_t* data, size_t size, DecodedAudio& out);
bool DecodeMPEG(const uint8_t* data, size_t size, DecodedAudio& out);

class Sound
{
public:
    Result release();
    Result getOpenState(OpenState* state);
    Result getNumSubSounds(int* count);
    Result getSubSound(int index, Sound** sub);
    Result getLength(unsigned int* length, TimeUnit unit);
    Result getDefaults(float* frequency, int* priority);
    Result getFormat(SoundType* type, SoundFormat* format, int* channels, int* bits);
    Result getMode(uint32_t* mode);
    Result setMode(uint32_t mode);
    Result setLoopPoints(unsigned int start, TimeUnit startUnit, unsigned int end, TimeUnit endUnit);
    Result getLoopPoints(unsigned int* start, TimeUnit startUnit, unsigned int* end, TimeUnit endUnit);
    Result setUserData(void* data);
    Result getUserData(void** data);
    Result getSystemObject(System** system);

    struct Impl;
    Impl* impl() { return m_Impl.get(); }
    explicit Sound(std::unique_ptr<Impl> impl);
    ~Sound();

private:
    std::unique_ptr<Impl> m_Impl;
};

class Channel
{
public:
    Result stop();
    Result isPlaying(bool* playing);
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency);
    Result setPan(float pan);
    Result setMute(bool mute);
    Result setPriority(int priority);
    Result setMode(uint32_t mode);
    Result setPosition(unsigned int position, TimeUnit unit);
    Result getPosition(unsigned int* position, TimeUnit unit);
    Result setDelay(DelayType type, unsigned int hi, unsigned int lo);
    Result getDelay(DelayType type, unsigned int* hi, unsigned int* lo);
    Result setChannelGroup(ChannelGroup* group);
    Result getChannelGroup(ChannelGroup** group);
    Result set3DAttributes(const Vector* pos, const Vector* vel);
    Result set3DMinMaxDistance(float minDistance, float maxDistance);
    Result get3DMinMaxDistance(float* minDistance, float* maxDistance);
    Result set3DPanLevel(float level);
    Result set3DSpread(float degrees);
    Result set3DDopplerLevel(float level);
    Result setReverbProperties(const ReverbChannelProperties* properties);
    Result getReverbProperties(ReverbChannelProperties* properties);
    Result setCallback(ChannelCallback callback);
    Result setUserData(void* data);
    Result getUserData(void** data);
    Result isVirtual(bool* isVirtual);
    Result getCurrentSound(Sound** sound);
    // The gain of the last 3D update (distance and rolloff only).
    Result getAudibility3D(float* gain);

    struct Impl;
    Impl* impl() { return m_Impl.get(); }
    explicit Channel(std::unique_ptr<Impl> impl);
    ~Channel();

private:
    std::unique_ptr<Impl> m_Impl;
};

class ChannelGroup
{
public:
    Result release();
    Result addGroup(ChannelGroup* child);
    Result getParentGroup(ChannelGroup** parent);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setPitch(float pitch);
    Result getPitch(float* pitch);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPaused(bool paused);
    // Appends to the chain (index -1) or inserts at that position (0 is
    // the head, processed first).
    Result addDSP(DSP* dsp, int index = -1);
    Result getNumDSPs(int* count);
    Result getDSP(int index, DSP** dsp);
    Result getNumChannels(int* count);
    Result getName(std::string* name);

    struct Impl;
    Impl* impl() { return m_Impl.get(); }
    explicit ChannelGroup(std::unique_ptr<Impl> impl);
    ~ChannelGroup();

private:
    std::unique_ptr<Impl> m_Impl;
};

class DSP
{
public:
    // Leaves its group; a block being mixed finishes with it first.
    Result release();
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass);
    Result setActive(bool active);
    Result getActive(bool* active);
    Result setParameter(int index, float value);
    Result getParameter(int index, float* value);
    Result getNumParameters(int* count);
    Result getParameterInfo(int index, DSPParameterDesc* desc);
    Result getType(DSPType* type);
    Result getUserData(void** data);
    Result setUserData(void* data);
    // Takes the DSP out of its group's chain; it stays usable.
    Result remove();
    Result reset();
    Result setPosition(unsigned int position);
    // The group whose chain holds it, or null.
    Result getChannelGroup(ChannelGroup** group);
    // The level of its output connection: what it passes on is scaled by
    // it (1 by default; a bypassed DSP passes its input unscaled).
    Result setMix(float mix);
    Result getMix(float* mix);

    struct Impl;
    Impl* impl() { return m_Impl.get(); }
    explicit DSP(std::unique_ptr<Impl> impl);
    ~DSP();

private:
    std::unique_ptr<Impl> m_Impl;
};

struct DriverCaps
{
    int maxRate = 48000;
    SpeakerMode speakerMode = SPEAKERMODE_STEREO;
};

Result System_Create(System** system);

// Seconds on the caller's clock (a virtual one in headless runs).
using OutputClock = double (*)();

class System
{
public:
    Result release();
    // Before init.
    Result setOutput(OutputType output);
    Result getOutput(OutputType* output);
    Result setSoftwareFormat(int rate, SpeakerMode speakerMode);
    Result setSoftwareChannels(int realVoices);
    Result setSpeakerMode(int speakerMode);
    Result getSpeakerMode(SpeakerMode* speakerMode);
    Result setStreamBufferSize(unsigned int bytes, TimeUnit unit);
    Result setDSPBufferSize(unsigned int frames, int count);
    Result getDSPBufferSize(unsigned int* frames, int* count);
    Result setWavOutputPath(const std::string& path);
    // Paces the no-sound and WAV outputs by a clock in seconds instead of
    // their real-time thread: each update() then mixes, on its caller's
    // thread, the frames that bring the DSP clock to (clock now - clock at
    // init) x rate. Null (the default) mixes in real time.
    Result setOutputClock(OutputClock clock);
    // Manual output: what the driver reports (tests steer it).
    Result setManualDriverCaps(int driverCount, const DriverCaps& caps);
    Result getNumDrivers(int* count);
    Result getDriverCaps(int driver, DriverCaps* caps);
    Result init(int maxChannels, unsigned int flags, void* extraDriverData);
    Result close();

    Result update();
    Result createSound(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound);
    Result createStream(const char* nameOrData, uint32_t mode, CreateSoundInfo* info, Sound** sound);
    Result playSound(Sound* sound, ChannelGroup* group, bool paused, Channel** channel);
    Result playDSP(DSP* dsp, ChannelGroup* group, bool paused, Channel** channel);
    Result createChannelGroup(const char* name, ChannelGroup** group);
    Result getMasterChannelGroup(ChannelGroup** group);
    Result createDSP(const DSPDescription* description, DSP** dsp);
    Result createDSPByType(DSPType type, DSP** dsp);
    Result getDSPClock(unsigned int* hi, unsigned int* lo);
    Result getSoftwareFormat(int* rate, SpeakerMode* speakerMode, int* channels);
    Result getChannelsPlaying(int* count);
    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale);
    Result set3DNumListeners(int count);
    Result set3DListenerAttributes(int listener, const Vector* pos, const Vector* vel, const Vector* forward,
                                   const Vector* up);
    Result set3DRolloffCallback(RolloffCallback callback);
    Result setUserData(void* data);
    Result getUserData(void** data);

    // Manual output: mixes `frames` frames into `out` (frames x channels
    // floats) on the calling thread and advances the DSP clock.
    Result mixManual(float* out, unsigned int frames);

    struct Impl;
    Impl* impl() { return m_Impl.get(); }
    System();
    ~System();

private:
    std::unique_ptr<Impl> m_Impl;
};
} // namespace AudioKit
