#pragma once
// The audio module's interface, owned here so the player loop and the
// script side reach the module through GetAudioInterface() without linking
// it; the audio library implements it and registers it at start-up.
namespace AudioKit
{
class DSP;
}
class AudioCustomFilter;
class AudioClip;
class ZelkorBehaviour;
class WebStream;
class WWW;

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
    // The clip streams from the download (the engine's web request).
    virtual AudioClip* CreateClipFromStream(WWW* download, bool threeD, bool stream2, int audioType) = 0;
    virtual bool IsSupportedAudioFile(const char* name) = 0;
    virtual void InitScriptFilterBuffers(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateScriptFilter(ZelkorBehaviour* behaviour) = 0;
    virtual void DestroyScriptFilter(AudioCustomFilter* filter) = 0;
    virtual AudioKit::DSP* GetScriptFilterDSP(AudioCustomFilter* filter) = 0;
    virtual void SetDSPBypass(AudioKit::DSP* dsp, bool bypass) = 0;
    virtual void ReloadSettings(int mode) = 0;
};
