/*
 * Holds the state behind the kit's public objects and declares the system's mixing and output
 * code. The system owns the channels, groups, DSPs and top-level sounds through unique_ptr, while
 * the links between them are raw pointers that need their target to stay in those lists. Decoded
 * samples run from a sound through a channel into its group's buffer, then from group to parent up
 * to the master and out. API calls and the mixer meet on the one recursive lock, so code that
 * touches this state from another thread must hold it.
 */
#pragma once
// The kit's internal state, shared by its source files only.
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/SoundBank.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace AudioKit
{
struct Sound::Impl
{
    System::Impl* system = nullptr;
    Sound* owner = nullptr;
    Sound* parent = nullptr;
    std::vector<std::unique_ptr<Sound>> subSounds;
    std::vector<BankEntry> entries;
    std::vector<uint8_t> bytes; // the bank or encoded file, kept for sub-sounds
    OpenState state = OPENSTATE_READY;
    bool pendingOpen = false; // non-blocking: opened by the next update
    std::string path;
    CreateSoundInfo info;
    uint32_t mode = 0;
    SoundType type = SOUND_TYPE_UNKNOWN;
    SoundFormat format = SOUND_FORMAT_NONE;
    int bits = 0;
    // Shared with the channels that play it, so the samples last as long as a channel still holds
    // them.
    std::shared_ptr<DecodedAudio> audio;
    unsigned int loopStart = 0;
    unsigned int loopEnd = 0;
    void* userData = nullptr;
};

struct ChannelGroup::Impl
{
    System::Impl* system = nullptr;
    ChannelGroup* owner = nullptr;
    ChannelGroup* parent = nullptr;
    std::string name;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool mute = false;
    bool paused = false;
    std::vector<DSP*> dsps;
    std::vector<float> buffer;
    // Distance from the root of the group tree, worked out anew by each Mix() call to order the
    // fold-down.
    int depth = 0;
};

struct DSP::Impl
{
    System::Impl* system = nullptr;
    DSP* owner = nullptr;
    DSPType type = DSP_TYPE_UNKNOWN;
    DSPDescription description;
    ChannelGroup* group = nullptr;
    bool bypass = false;
    bool active = true;
    std::vector<float> parameters = std::vector<float>(16, 0.0f);
    void* userData = nullptr;
    float mix = 1.0f;
    bool released = false;
    // The state handed to the description's callbacks.
    DSPState State();
};

struct Channel::Impl
{
    System::Impl* system = nullptr;
    Channel* owner = nullptr;
    // A slot is taken while this is true. The mixer only sets ended; the slot stays taken until
    // update() has handled the end.
    bool alive = false;
    Sound* sound = nullptr;
    DSP* dsp = nullptr;
    std::shared_ptr<DecodedAudio> audio;
    // In source frames, with a fraction: 10.25 lies a quarter of the way from frame 10 to frame
    // 11.
    double position = 0.0;
    float frequency = 48000.0f;
    float volume = 1.0f;
    float pan = 0.0f;
    bool mute = false;
    bool paused = false;
    int priority = 128;
    uint32_t mode = 0;
    unsigned int loopStart = 0;
    unsigned int loopEnd = 0;
    ChannelGroup* group = nullptr;
    // High and low halves of 64-bit DSP clock times, indexed by delay type. The mixer takes a
    // value of zero as not set.
    unsigned int delayHi[4] = {};
    unsigned int delayLo[4] = {};
    Vector pos{0, 0, 0};
    Vector vel{0, 0, 0};
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;
    float dopplerLevel = 1.0f;
    ReverbChannelProperties reverb{0, -10000, 0, 0};
    ChannelCallback callback = nullptr;
    void* userData = nullptr;
    bool ended = false;
    bool isVirtual = false;
    // 3D results of the last update.
    float gain3D = 1.0f;
    float pan3D = 0.0f;
    float doppler = 1.0f;
};

struct System::Impl
{
    System* owner = nullptr;
    // Recursive because update() holds it while the rolloff callback runs, and a callback that
    // calls back into the system locks it again on the same thread.
    std::recursive_mutex lock;
    bool initialised = false;
    OutputType output = OUTPUT_AUTODETECT;
    int rate = 48000;
    SpeakerMode speakerMode = SPEAKERMODE_STEREO;
    int outputChannels = 2;
    int realVoices = 32;
    unsigned int blockFrames = 1024;
    int blockCount = 4;
    std::string wavPath = "orvexaudio.wav";
    int manualDriverCount = 1;
    DriverCaps manualCaps;
    // Frames mixed since init. Channel start, end and pause times are compared with it.
    uint64_t dspClock = 0;
    std::vector<std::unique_ptr<Channel>> channels;
    std::vector<std::unique_ptr<ChannelGroup>> groups;
    std::vector<std::unique_ptr<DSP>> dsps;
    std::vector<std::unique_ptr<Sound>> sounds;
    // Points at an element of groups, so it has to be cleared together with that list.
    ChannelGroup* master = nullptr;
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
    int listenerCount = 1;
    struct Listener
    {
        Vector pos{0, 0, 0};
        Vector vel{0, 0, 0};
        Vector forward{0, 0, 1};
        Vector up{0, 1, 0};
    } listeners[4];
    RolloffCallback rolloff = nullptr;
    void* userData = nullptr;
    std::vector<float> scratch;

    // Real-time outputs.
    std::thread thread;
    // Atomic because the output thread tests it without holding the lock.
    std::atomic<bool> running{false};
    unsigned int sdlDevice = 0;
    // A FILE pointer, null unless the WAV output is open.
    void* wavFile = nullptr;
    uint64_t wavFrames = 0;
    // Paced outputs: the clock, its reading at init and the block mixed into.
    OutputClock outputClock = nullptr;
    double outputClockStart = 0.0;
    std::vector<float> pacedBlock;

    void Mix(float* out, unsigned int frames);
    void MixChannel(Channel::Impl& c, unsigned int frames);
    void EndChannel(Channel::Impl& c);
    Result StartOutput();
    void StopOutput();
    // Mixes one block of the no-sound or WAV output (into the file for WAV).
    void MixOutputBlock(float* block, unsigned int frames);
    // A paced output: the frames its clock asks for since the last call.
    void MixPacedOutput();
    Result OpenSound(Sound::Impl& s);
    Result OpenSubSound(Sound::Impl& s);
};

bool GroupChainMuted(const ChannelGroup::Impl* g);
bool GroupChainPaused(const ChannelGroup::Impl* g);
float GroupChainPitch(const ChannelGroup::Impl* g);
} // namespace AudioKit
