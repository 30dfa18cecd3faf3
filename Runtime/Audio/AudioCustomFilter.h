#pragma once
// A script behaviour with "OnAudioFilterRead" as a kit DSP: each block of
// samples goes to the script method on the kit's mixer thread and what the
// script leaves in its array is the block's output. The filter sits in the
// chain of the source or listener on the same game object, or plays as the
// sound of a source without a clip. The script side (thread attachment,
// arrays, the call) is installed by the script bridge.
#include "Platform/AudioKit/AudioKit.h"

#include <atomic>
#include <cstdint>
#include <vector>

class AudioListener;
class AudioSource;
class Component;
class ZelkorBehaviour;

struct AudioScriptFilterHooks
{
    // The filter DSP of a script behaviour component; made when `create`
    // and the behaviour's class has "OnAudioFilterRead". Null otherwise.
    AudioKit::DSP* (*filterDSP)(Component& component, bool create) = nullptr;
    bool (*isEnabled)(ZelkorBehaviour& behaviour) = nullptr;
    // Runs the script on one interleaved block: true with `out` written,
    // false (the exception logged, `out` untouched) when it raised.
    bool (*process)(ZelkorBehaviour& behaviour, const float* in, float* out, unsigned int frames,
                    int channels) = nullptr;
    // Reallocates the cached exchange arrays for the kit's current format.
    void (*rebuildBuffers)() = nullptr;
};

class AudioCustomFilter
{
public:
    // Creates the DSP unless audio is disabled.
    explicit AudioCustomFilter(ZelkorBehaviour* owner);
    ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // A new DSP, bypassed, when there is a kit system and none exists yet.
    void CreateDSP();
    // Stops a source playing it, then releases the DSP.
    void Release();
    // The DSP, made on demand.
    AudioKit::DSP* GetOrCreateDSP();

    AudioKit::DSP* m_DSP = nullptr;
    ZelkorBehaviour* behaviour = nullptr;
    std::atomic<bool> inCallback{false};
    bool m_SavedBypassState = true;
    AudioSource* playingSource = nullptr;
    AudioListener* listener = nullptr;

    static void SetScriptHooks(const AudioScriptFilterHooks& hooks);
    static const AudioScriptFilterHooks& GetScriptHooks();
    // Blocks handed to a script since start-up (any filter).
    static uint64_t GetProcessedBlockCount();

    // Around a close and re-start of the kit system: every filter keeps its
    // bypass state while its DSP goes, then gets a new DSP with that state.
    static void SaveAndReleaseAll();
    static void RecreateAll();
    static int LiveCount();
    // The filters whose DSP is in the group's chain: taken out of it, or
    // released (with the one the player plays). Walks the filters, not a game object that may be going.
    static void DetachAllFrom(AudioKit::ChannelGroup* group);
    static void ReleaseAllIn(AudioKit::ChannelGroup* group, const AudioSource* player);
    static AudioCustomFilter* OfDSP(AudioKit::DSP* dsp);

private:
    static AudioKit::Result ReadCallback(AudioKit::DSPState* state, const float* in, float* out, unsigned int frames,
                                         int channels);
    AudioCustomFilter* m_Previous = nullptr;
    AudioCustomFilter* m_Next = nullptr;
};

// The filter whose DSP this is, or null.
AudioCustomFilter* GetCustomFilterOfDSP(AudioKit::DSP* dsp);
// The script filter DSPs of a game object's components, in component order.
void CollectScriptFilterDSPs(Component& anyComponent, bool create, std::vector<AudioKit::DSP*>& out);
// The DSP of one component when it is a script filter, else null.
AudioKit::DSP* ScriptFilterDSPOf(Component& component, bool create);
