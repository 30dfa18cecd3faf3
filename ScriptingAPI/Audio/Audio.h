#pragma once
// OrvexEngine.AudioClip, AudioSource, AudioListener and AudioSettings: clips
// with their length, load state and the script callbacks that fill a
// script-made clip, the playing component, the hearing component, and the
// output-configuration event. The engine
// calls the three Invoke* dispatchers by name.
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/Object.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace OrvexEngine
{

// Fills the array with interleaved samples.
using AudioClipReaderCallback = System::Delegate<void(System::Array<float>*)>;
// The new read position in samples.
using AudioClipSetPositionCallback = System::Delegate<void(int32_t)>;
// True when the output device was changed.
using AudioConfigurationChangedCallback = System::Delegate<void(bool)>;

class AudioClip : public Object
{
    ZELKOR_CLASS(AudioClip, Object)

    float get_length();
    // 0 not loaded, 1 loading, 2 loaded, 3 failed.
    int32_t get_loadState();

    // A clip filled by script: the reader runs as the engine reads the clip.
    static AudioClip* Create(System::String* name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                             bool stream, AudioClipReaderCallback* pcmReaderCallback,
                             AudioClipSetPositionCallback* pcmSetPositionCallback);
    static AudioClip* Create(System::String* name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                             bool stream, AudioClipReaderCallback* pcmReaderCallback)
    {
        return Create(name, lengthSamples, channels, frequency, stream, pcmReaderCallback, nullptr);
    }
    static AudioClip* Create(System::String* name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                             bool stream)
    {
        return Create(name, lengthSamples, channels, frequency, stream, nullptr, nullptr);
    }

    // Called by the engine while it reads, or repositions, a script-made clip.
    void InvokeReaderCallback(System::Array<float>* data);
    void InvokeSetPositionCallback(int32_t position);

    AudioClipReaderCallback* m_PCMReaderCallback = nullptr;
    AudioClipSetPositionCallback* m_PCMSetPositionCallback = nullptr;

private:
    static void Init_Internal(AudioClip* self, System::String* name, int32_t lengthSamples, int32_t channels,
                              int32_t frequency, bool stream);
};

class AudioSource : public Behaviour
{
    ZELKOR_CLASS(AudioSource, Behaviour)

    float get_volume();
    void set_volume(float value);
    void set_pitch(float value);
    AudioClip* get_clip();
    void set_clip(AudioClip* value);
    // Delay in samples at 44,100 Hz (deprecated: a non-zero one warns).
    void Play(uint64_t delay);
    void Play() { Play(0); }
    void Stop();
    void Pause() { INTERNAL_CALL_Pause(this); }
    void UnPause() { INTERNAL_CALL_UnPause(this); }
    bool get_isPlaying();
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void PlayOneShot(AudioClip* clip) { PlayOneShot(clip, 1.0f); }
    bool get_loop();
    void set_loop(bool value);
    void set_playOnAwake(bool value);
    void set_spatialBlend(float value);
    void set_reverbZoneMix(float value);
    void set_bypassEffects(bool value);
    void set_bypassListenerEffects(bool value);
    void set_bypassReverbZones(bool value);
    void set_priority(int32_t value);
    void set_minDistance(float value);
    void set_maxDistance(float value);

private:
    static void INTERNAL_CALL_Pause(AudioSource* self);
    static void INTERNAL_CALL_UnPause(AudioSource* self);
};

// The engine's listener; scripts find, add and enable it.
class AudioListener : public Behaviour
{
    ZELKOR_CLASS(AudioListener, Behaviour)
};

class AudioSettings : public System::Object
{
    ZELKOR_CLASS(AudioSettings, System::Object)

    static void Cctor();
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);

    static AudioConfigurationChangedCallback* OnAudioConfigurationChanged;
};

} // namespace OrvexEngine
