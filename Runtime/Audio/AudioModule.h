#pragma once
// The audio module's face to the rest of the engine: the player loop and the
// script side call these through GetAudioInterface(), which is null when the
// module is absent.
#include "Kits/AudioKit/AudioKit.h"

class AudioCustomFilter;
class AudioClip;
class ZelkorBehaviour;
class WebStream;

class IAudio
{
public:
    virtual ~IAudio() = default;
    virtual void SetListenerPaused(bool paused) = 0;
    virtual void SetSystemPaused(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void PlaybackObjectsOnCleanup() = 0;
    virtual void PlaybackObjectsAfterRender() = 0;
    virtual void PlaybackObjectsOnSceneLoaded() = 0;
    virtual void PlaybackObjectsFirstSpare() = 0;
    virtual void PlaybackObjectsSecondSpare() = 0;
    virtual AudioClip* CreateClipFromStream(WebStream* stream, bool threeD, bool stream2, int audioType) = 0;
    virtual bool IsSupportedAudioFile(const char* name) = 0;
    virtual void InitScriptFilterBuffers(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateScriptFilter(ZelkorBehaviour* behaviour) = 0;
    virtual void DestroyScriptFilter(AudioCustomFilter* filter) = 0;
    virtual AudioKit::DSP* GetScriptFilterDSP(AudioCustomFilter* filter) = 0;
    virtual void SetDSPBypass(AudioKit::DSP* dsp, bool bypass) = 0;
    virtual void ReloadSettings(int mode) = 0;
};

// The clip type of a file name or URL by its lower-cased extension:
// "ogg" 14, "mp2" and "mp3" 13, "wav" 20, "it" 10, "xm" 21, "s3m" 17,
// "mod" 12, anything else 0.
int AudioTypeFromName(const char* name);

// Adds the module's creation and destruction hooks to the module registry.
void RegisterAudioModule();
