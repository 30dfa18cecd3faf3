/*
 * Binds the script-side audio classes to the engine. Calls from script go down through typed
 * internal calls, which each wrapper looks up by the engine's name for the method and keeps in a
 * function-local static. Calls from the engine come up through the Invoke dispatchers, which pass
 * them to a delegate if one is set. A script-made clip uses both ways: Create checks the
 * arguments, stores the delegates in the clip and then has the engine set it up, after which the
 * dispatchers serve its reads and seeks.
 */
#include "ScriptingAPI/Audio/Audio.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::AudioClip, "OrvexEngine", "AudioClip", "OrvexEngine")
{
    // Private is the visibility declared to the script runtime; the C++ members themselves are
    // public.
    ZELKOR_FIELD(m_PCMReaderCallback, Private);
    ZELKOR_FIELD(m_PCMSetPositionCallback, Private);
    ZELKOR_METHOD(get_length);
    ZELKOR_METHOD(get_loadState);
    using Full =
        OrvexEngine::AudioClip* (*)(System::String*, int32_t, int32_t, int32_t, bool,
                                    OrvexEngine::AudioClipReaderCallback*, OrvexEngine::AudioClipSetPositionCallback*);
    // Create has three overloads, so the cast is needed to name one. The full form is registered;
    // the two shorter ones are inline and forward to it with null callbacks.
    b.Method<static_cast<Full>(&OrvexEngine::AudioClip::Create)>("Create");
    ZELKOR_METHOD(InvokeReaderCallback);
    ZELKOR_METHOD(InvokeSetPositionCallback);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::AudioSource, "OrvexEngine", "AudioSource", "OrvexEngine")
{
    ZELKOR_METHOD(get_volume);
    ZELKOR_METHOD(set_volume);
    ZELKOR_METHOD(set_pitch);
    ZELKOR_METHOD(get_clip);
    ZELKOR_METHOD(set_clip);
    // The signature picks the overload, as the bare name would be ambiguous.
    ZELKOR_METHOD_OVERLOAD(Play, void(uint64_t));
    ZELKOR_METHOD_OVERLOAD(Play, void());
    ZELKOR_METHOD(Stop);
    // Pause and UnPause are the inline methods that hand the object to the private INTERNAL_CALL
    // forms, which are not registered themselves.
    ZELKOR_METHOD(Pause);
    ZELKOR_METHOD(UnPause);
    ZELKOR_METHOD(get_isPlaying);
    ZELKOR_METHOD_OVERLOAD(PlayOneShot, void(OrvexEngine::AudioClip*, float));
    ZELKOR_METHOD_OVERLOAD(PlayOneShot, void(OrvexEngine::AudioClip*));
    ZELKOR_METHOD(get_loop);
    ZELKOR_METHOD(set_loop);
    ZELKOR_METHOD(set_playOnAwake);
    ZELKOR_METHOD(set_spatialBlend);
    ZELKOR_METHOD(set_reverbZoneMix);
    ZELKOR_METHOD(set_bypassEffects);
    ZELKOR_METHOD(set_bypassListenerEffects);
    ZELKOR_METHOD(set_bypassReverbZones);
    ZELKOR_METHOD(set_priority);
    ZELKOR_METHOD(set_minDistance);
    ZELKOR_METHOD(set_maxDistance);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::AudioListener, "OrvexEngine", "AudioListener", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::AudioSettings, "OrvexEngine", "AudioSettings", "OrvexEngine")
{
    // Cctor goes in as the class's static constructor, not as a method that scripts can call by
    // name.
    b.StaticConstructor<&AudioSettings::Cctor>();
    ZELKOR_STATIC_FIELD(OnAudioConfigurationChanged, Public);
    ZELKOR_METHOD(InvokeOnAudioConfigurationChanged);
}

namespace OrvexEngine
{

using System::String;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

// ---- AudioClip ----

float AudioClip::get_length()
{
    // The static is built on the first call and reused by later ones. The object is the first
    // parameter of the signature, and kInstanceCall marks the engine method as an instance one.
    static InternalCall<float(AudioClip*)> s_Call("OrvexEngine.AudioClip::get_length", kInstanceCall);
    return s_Call(this);
}

int32_t AudioClip::get_loadState()
{
    static InternalCall<int32_t(AudioClip*)> s_Call("OrvexEngine.AudioClip::get_loadState", kInstanceCall);
    return s_Call(this);
}

AudioClip* AudioClip::Create(String* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream,
                             AudioClipReaderCallback* pcmReaderCallback,
                             AudioClipSetPositionCallback* pcmSetPositionCallback)
{
    // The checks run before anything is allocated, and the first to fail decides the exception: a
    // length of 0 together with 0 channels reports the length.
    if (name == nullptr)
        zelkor::Raise<System::NullReferenceException>();
    if (lengthSamples <= 0)
        zelkor::Raise<System::ArgumentException>("Length of created clip must be larger than 0");
    if (channels <= 0)
        zelkor::Raise<System::ArgumentException>("Number of channels in created clip must be greater than 0");
    if (frequency <= 0)
        zelkor::Raise<System::ArgumentException>("Frequency in created clip must be greater than 0");
    AudioClip* clip = zelkor::New<AudioClip>();
    // The callbacks come first: the engine may read the clip while it makes it.
    clip->m_PCMReaderCallback = pcmReaderCallback;
    clip->m_PCMSetPositionCallback = pcmSetPositionCallback;
    // The name and the sample format reach the engine through this call; the clip object itself
    // stores just the two callbacks.
    Init_Internal(clip, name, lengthSamples, channels, frequency, stream);
    return clip;
}

void AudioClip::Init_Internal(AudioClip* self, String* name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                              bool stream)
{
    // Here the clip is an ordinary first argument of a static engine method, hence kStaticCall
    // although an object is passed.
    static InternalCall<void(AudioClip*, String*, int32_t, int32_t, int32_t, bool)> s_Call(
        "OrvexEngine.AudioClip::Init_Internal", kStaticCall);
    s_Call(self, name, lengthSamples, channels, frequency, stream);
}

void AudioClip::InvokeReaderCallback(System::Array<float>* data)
{
    // A clip created without a reader leaves the array as the engine passed it.
    if (m_PCMReaderCallback != nullptr)
        m_PCMReaderCallback->Invoke(data);
}

void AudioClip::InvokeSetPositionCallback(int32_t position)
{
    // The two callbacks are independent: a clip may have a reader and no position callback, as the
    // six-argument Create makes it.
    if (m_PCMSetPositionCallback != nullptr)
        m_PCMSetPositionCallback->Invoke(position);
}

// ---- AudioSource ----

float AudioSource::get_volume()
{
    static InternalCall<float(AudioSource*)> s_Call("OrvexEngine.AudioSource::get_volume", kInstanceCall);
    return s_Call(this);
}

void AudioSource::set_volume(float value)
{
    // The value goes to the engine as given, with no clamping or range check on this side. The
    // same holds for the other setters of the source.
    static InternalCall<void(AudioSource*, float)> s_Call("OrvexEngine.AudioSource::set_volume", kInstanceCall);
    s_Call(this, value);
}

void AudioSource::set_pitch(float value)
{
    static InternalCall<void(AudioSource*, float)> s_Call("OrvexEngine.AudioSource::set_pitch", kInstanceCall);
    s_Call(this, value);
}

AudioClip* AudioSource::get_clip()
{
    static InternalCall<AudioClip*(AudioSource*)> s_Call("OrvexEngine.AudioSource::get_clip", kInstanceCall);
    return s_Call(this);
}

void AudioSource::set_clip(AudioClip* value)
{
    static InternalCall<void(AudioSource*, AudioClip*)> s_Call("OrvexEngine.AudioSource::set_clip", kInstanceCall);
    s_Call(this, value);
}

void AudioSource::Play(uint64_t delay)
{
    // Play() arrives here with a delay of 0. As the delay counts samples at 44,100 Hz, 22050 means
    // half a second.
    static InternalCall<void(AudioSource*, uint64_t)> s_Call("OrvexEngine.AudioSource::Play", kInstanceCall);
    s_Call(this, delay);
}

void AudioSource::Stop()
{
    static InternalCall<void(AudioSource*)> s_Call("OrvexEngine.AudioSource::Stop", kInstanceCall);
    s_Call(this);
}

void AudioSource::INTERNAL_CALL_Pause(AudioSource* self)
{
    // The engine's name for this call differs from the script's Pause, so the string has to keep
    // the INTERNAL_CALL_ prefix.
    static InternalCall<void(AudioSource*)> s_Call("OrvexEngine.AudioSource::INTERNAL_CALL_Pause", kStaticCall);
    s_Call(self);
}

void AudioSource::INTERNAL_CALL_UnPause(AudioSource* self)
{
    static InternalCall<void(AudioSource*)> s_Call("OrvexEngine.AudioSource::INTERNAL_CALL_UnPause", kStaticCall);
    s_Call(self);
}

bool AudioSource::get_isPlaying()
{
    static InternalCall<bool(AudioSource*)> s_Call("OrvexEngine.AudioSource::get_isPlaying", kInstanceCall);
    return s_Call(this);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    // The overload without a scale comes through here with 1.0.
    static InternalCall<void(AudioSource*, AudioClip*, float)> s_Call("OrvexEngine.AudioSource::PlayOneShot",
                                                                      kInstanceCall);
    s_Call(this, clip, volumeScale);
}

bool AudioSource::get_loop()
{
    static InternalCall<bool(AudioSource*)> s_Call("OrvexEngine.AudioSource::get_loop", kInstanceCall);
    return s_Call(this);
}

// Defines one setter from its name and value type. #NAME turns the name into text that joins the
// class prefix, so set_loop looks up "OrvexEngine.AudioSource::set_loop" and the method and its
// engine name cannot drift apart. Each expansion is a function of its own and so has its own
// s_Call.
#define ORVEX_AUDIO_SOURCE_SETTER(NAME, TYPE)                                                                          \
    void AudioSource::NAME(TYPE value)                                                                                 \
    {                                                                                                                  \
        static InternalCall<void(AudioSource*, TYPE)> s_Call("OrvexEngine.AudioSource::" #NAME, kInstanceCall);        \
        s_Call(this, value);                                                                                           \
    }

// Each name and type must match a declaration in the class, or the expansion does not compile. A
// new setter also needs its line in the registration above to be visible to scripts.
ORVEX_AUDIO_SOURCE_SETTER(set_loop, bool)
ORVEX_AUDIO_SOURCE_SETTER(set_playOnAwake, bool)
ORVEX_AUDIO_SOURCE_SETTER(set_spatialBlend, float)
ORVEX_AUDIO_SOURCE_SETTER(set_reverbZoneMix, float)
ORVEX_AUDIO_SOURCE_SETTER(set_bypassEffects, bool)
ORVEX_AUDIO_SOURCE_SETTER(set_bypassListenerEffects, bool)
ORVEX_AUDIO_SOURCE_SETTER(set_bypassReverbZones, bool)
ORVEX_AUDIO_SOURCE_SETTER(set_priority, int32_t)
ORVEX_AUDIO_SOURCE_SETTER(set_minDistance, float)
ORVEX_AUDIO_SOURCE_SETTER(set_maxDistance, float)

#undef ORVEX_AUDIO_SOURCE_SETTER

// ---- AudioSettings ----

AudioConfigurationChangedCallback* AudioSettings::OnAudioConfigurationChanged = nullptr;

// Leaves the event without subscribers whenever the runtime runs the static constructor, whatever
// the field held before.
void AudioSettings::Cctor()
{
    OnAudioConfigurationChanged = nullptr;
}

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    // The delegate is read once into a local, so the null test and the call use the same one even
    // if a handler changes the event meanwhile. With no subscriber the notification is dropped.
    if (AudioConfigurationChangedCallback* callback = OnAudioConfigurationChanged)
        callback->Invoke(deviceWasChanged);
}

} // namespace OrvexEngine
