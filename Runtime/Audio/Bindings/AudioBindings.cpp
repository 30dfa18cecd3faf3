/*
 * Connects the script classes AudioClip and AudioSource to their engine objects in both
 * directions. Calls from script arrive through the functions registered by name at the end: each
 * resolves the script object to its engine object, filters the arguments where needed and forwards
 * to a method of the clip or source. Calls towards script go through hooks that the install
 * function hands to the audio manager and the clip class, and that the remove function takes back.
 */
#include "Runtime/Audio/Bindings/AudioBindings.h"

#include "Runtime/Audio/Bindings/AudioFilterBindings.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include "Platform/ScriptRuntime/System/Array.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Resolves the receiver of a source call. A dead receiver raises in script instead of returning,
// which is why callers use the result without a null check.
AudioSource* Source(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<AudioSource>(self);
}

// For clip arguments, where null is a legal value: a missing object, or one that is not an
// AudioClip, gives null and raises nothing.
AudioClip* ClipOrNull(ScriptingObjectPtr clip)
{
    return dynamic_cast<AudioClip*>(ScriptingObjectGetCachedPtr(clip));
}

// Non-finite settings from script never reach the mixer: a warning, and
// the value stays. The guard comes before the receiver's check, so a dead
// source warns without context and raises nothing.
bool RefuseNonFinite(ScriptingObjectPtr self, const char* setting, float value)
{
    // The return value tells the caller to skip its setter: false means the value may be stored,
    // true means it was refused and already reported.
    if (std::isfinite(value))
        return false;
    const Object* context = ScriptingObjectGetCachedPtr(self);
    // A NaN volume reads "Attempt to set volume to NaN value from script ignored!"; either
    // infinity reads "infinite".
    const std::string message = std::string("Attempt to set ") + setting + " to " +
                                (std::isnan(value) ? "NaN" : "infinite") + " value from script ignored!";
    LogWarning(message.c_str(), context);
    return true;
}

// Replaces all keys with a single one at time 0. EvaluateDistanceCurve returns the first key's
// value for a one-key curve, so the setting then holds at every distance and for any maxDistance.
// The keys are cleared directly in the container, so the cache is invalidated by hand afterwards.
void SetConstantCurve(AnimationCurve& curve, float value)
{
    curve.m_Curve.clear();
    curve.AddKey(Keyframe(0.0f, value));
    curve.InvalidateCache();
}

// Has the shape the audio manager expects of its invoker; the method receives one boolean
// argument.
void InvokeConfigurationChanged(ZelkorMethod* method, bool deviceWasChanged)
{
    ScriptingInvocation invocation(method);
    invocation.AddBoolean(deviceWasChanged);
    invocation.Invoke();
}

// The clip's script object hands the buffer to its reader; what the reader
// wrote is copied back. An exception in the reader is logged and leaves
// silence.
void ReadScriptClip(AudioClip& clip, float* data, size_t count)
{
    ScriptingObjectPtr script = GetOrCreateScriptObjectOf(&clip);
    // A script array's length is a signed 32-bit number here, so a larger count is turned away
    // before the reader is involved. On either early return the buffer is left as the caller
    // passed it.
    if (script == nullptr || count > static_cast<size_t>(INT32_MAX))
        return;
    ReadScriptReaderArray(script, &clip, data, count);
}
} // namespace

float AudioClip_Get_Custom_PropLength(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<AudioClip>(self)->GetLength();
}

int AudioClip_Get_Custom_PropLoadState(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<AudioClip>(self)->GetScriptLoadState();
}

// Gives a clip created in script its engine half. The order matters: the new object gets its
// defaults, is bound to the script object, and only then receives its name and format, so the
// reset cannot wipe them.
void AudioClip_CUSTOM_Init_Internal(ScriptingObjectPtr self, ScriptingStringPtr name, int lengthSamples, int channels,
                                    int frequency, bool stream)
{
    // Tested before anything is produced, so a null receiver leaves no unbound engine clip behind.
    if (self == nullptr)
        RaiseNullReferenceExceptionNoMessage(self);
    auto* clip = static_cast<AudioClip*>(Produce(kClassIDAudioClip, 0, kMemBaseObject, kCreateObjectInsertLocked));
    // When no object could be produced, the script object stays unbound and no exception is raised
    // from here.
    if (clip == nullptr)
        return;
    clip->Reset();
    BindScriptObject(self, clip);
    clip->InitFromScript(ScriptingStringToCpp(name), lengthSamples, channels, frequency, stream);
}

float AudioSource_Get_Custom_PropVolume(ScriptingObjectPtr self)
{
    return Source(self)->GetVolume();
}

void AudioSource_Set_Custom_PropVolume(ScriptingObjectPtr self, float value)
{
    // The finite test runs first in all the float setters, so a refused value never gets as far as
    // resolving the source.
    if (!RefuseNonFinite(self, "volume", value))
        Source(self)->SetVolume(value);
}

void AudioSource_Set_Custom_PropPitch(ScriptingObjectPtr self, float value)
{
    if (!RefuseNonFinite(self, "pitch", value))
        Source(self)->SetPitch(value);
}

ScriptingObjectPtr AudioSource_Get_Custom_PropClip(ScriptingObjectPtr self)
{
    AudioClip* clip = Source(self)->GetAudioClip();
    // A source without a clip answers with the script null; otherwise the clip's script object is
    // created on demand if it has none yet.
    return clip ? GetOrCreateScriptObjectOf(clip) : ScriptingNullObject();
}

void AudioSource_Set_Custom_PropClip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // Null is passed on as a value, so script can take the clip away from a source.
    Source(self)->SetAudioClip(ClipOrNull(clip));
}

// The delay counts samples at a fixed 44100 per second, whatever the clip's own frequency: 22050
// becomes Play(-0.5), half a second after the next audio update. A delay of 0 becomes -0.0, which
// compares equal to 0 and so means the next update itself.
void AudioSource_CUSTOM_Play(ScriptingObjectPtr self, uint64_t delay)
{
    AudioSource* source = Source(self);
    if (delay > 0)
        LogWarning("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                   source);
    // A negative start time is a delay from the next audio update.
    source->Play(-(static_cast<double>(delay) / 44100.0));
}

void AudioSource_CUSTOM_Stop(ScriptingObjectPtr self)
{
    // The flag makes a stop from script end the one-shots as well as the main sound.
    Source(self)->Stop(true);
}

void AudioSource_CUSTOM_INTERNAL_CALL_Pause(ScriptingObjectPtr self)
{
    Source(self)->Pause();
}

void AudioSource_CUSTOM_INTERNAL_CALL_UnPause(ScriptingObjectPtr self)
{
    Source(self)->UnPause();
}

bool AudioSource_Get_Custom_PropIsPlaying(ScriptingObjectPtr self)
{
    return Source(self)->IsPlaying();
}

void AudioSource_CUSTOM_PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    // A missing clip is no error, whatever the state of the source.
    AudioClip* engineClip = ClipOrNull(clip);
    // Leaving before the source is resolved is what keeps a dead source from raising when there is
    // nothing to play.
    if (engineClip == nullptr)
        return;
    Source(self)->PlayOneShot(engineClip, volumeScale);
}

bool AudioSource_Get_Custom_PropLoop(ScriptingObjectPtr self)
{
    return Source(self)->GetLoop();
}

void AudioSource_Set_Custom_PropLoop(ScriptingObjectPtr self, bool value)
{
    Source(self)->SetLoop(value);
}

void AudioSource_Set_Custom_PropPlayOnAwake(ScriptingObjectPtr self, bool value)
{
    Source(self)->SetPlayOnAwake(value);
}

// Script sees one number, but the source stores a curve over distance, so the number becomes a
// constant curve and replaces any authored one. No channel is touched here; a sound already
// playing takes the value when its 3D state is next pushed. An input of 1.7 is stored as 1.
void AudioSource_Set_Custom_PropSpatialBlend(ScriptingObjectPtr self, float value)
{
    if (!RefuseNonFinite(self, "spatialBlend", value))
        SetConstantCurve(Source(self)->m_PanLevelCustomCurve, std::clamp(value, 0.0f, 1.0f));
}

// Stored as a constant curve like the spatial blend, but with a ceiling of 1.1, because the part
// above 1 is a boost in ReverbRoomMillibels.
void AudioSource_Set_Custom_PropReverbZoneMix(ScriptingObjectPtr self, float value)
{
    if (!RefuseNonFinite(self, "reverbZoneMix", value))
        SetConstantCurve(Source(self)->m_ReverbZoneMixCustomCurve, std::clamp(value, 0.0f, 1.1f));
}

void AudioSource_Set_Custom_PropBypassEffects(ScriptingObjectPtr self, bool value)
{
    Source(self)->SetBypassEffects(value);
}

void AudioSource_Set_Custom_PropBypassListenerEffects(ScriptingObjectPtr self, bool value)
{
    Source(self)->SetBypassListenerEffects(value);
}

void AudioSource_Set_Custom_PropBypassReverbZones(ScriptingObjectPtr self, bool value)
{
    Source(self)->SetBypassReverbZones(value);
}

void AudioSource_Set_Custom_PropPriority(ScriptingObjectPtr self, int value)
{
    // An integer cannot be NaN or infinite, so it goes to the source without the finite test.
    Source(self)->SetPriority(value);
}

void AudioSource_Set_Custom_PropMinDistance(ScriptingObjectPtr self, float value)
{
    if (!RefuseNonFinite(self, "minDistance", value))
        Source(self)->SetMinDistance(value);
}

void AudioSource_Set_Custom_PropMaxDistance(ScriptingObjectPtr self, float value)
{
    if (!RefuseNonFinite(self, "maxDistance", value))
        Source(self)->SetMaxDistance(value);
}

// Each string must match the script side's class and method name, and each function's parameters
// must match that method's, with the receiver first. A mismatch is not noticed by the C++
// compiler.
void RegisterAudioBindings()
{
    RegisterInternalCall("OrvexEngine.AudioClip::get_length", &AudioClip_Get_Custom_PropLength);
    RegisterInternalCall("OrvexEngine.AudioClip::get_loadState", &AudioClip_Get_Custom_PropLoadState);
    RegisterInternalCall("OrvexEngine.AudioClip::Init_Internal", &AudioClip_CUSTOM_Init_Internal);
    RegisterInternalCall("OrvexEngine.AudioSource::get_volume", &AudioSource_Get_Custom_PropVolume);
    RegisterInternalCall("OrvexEngine.AudioSource::set_volume", &AudioSource_Set_Custom_PropVolume);
    RegisterInternalCall("OrvexEngine.AudioSource::set_pitch", &AudioSource_Set_Custom_PropPitch);
    RegisterInternalCall("OrvexEngine.AudioSource::get_clip", &AudioSource_Get_Custom_PropClip);
    RegisterInternalCall("OrvexEngine.AudioSource::set_clip", &AudioSource_Set_Custom_PropClip);
    RegisterInternalCall("OrvexEngine.AudioSource::Play", &AudioSource_CUSTOM_Play);
    RegisterInternalCall("OrvexEngine.AudioSource::Stop", &AudioSource_CUSTOM_Stop);
    RegisterInternalCall("OrvexEngine.AudioSource::INTERNAL_CALL_Pause", &AudioSource_CUSTOM_INTERNAL_CALL_Pause);
    RegisterInternalCall("OrvexEngine.AudioSource::INTERNAL_CALL_UnPause", &AudioSource_CUSTOM_INTERNAL_CALL_UnPause);
    RegisterInternalCall("OrvexEngine.AudioSource::get_isPlaying", &AudioSource_Get_Custom_PropIsPlaying);
    RegisterInternalCall("OrvexEngine.AudioSource::PlayOneShot", &AudioSource_CUSTOM_PlayOneShot);
    RegisterInternalCall("OrvexEngine.AudioSource::get_loop", &AudioSource_Get_Custom_PropLoop);
    RegisterInternalCall("OrvexEngine.AudioSource::set_loop", &AudioSource_Set_Custom_PropLoop);
    RegisterInternalCall("OrvexEngine.AudioSource::set_playOnAwake", &AudioSource_Set_Custom_PropPlayOnAwake);
    RegisterInternalCall("OrvexEngine.AudioSource::set_spatialBlend", &AudioSource_Set_Custom_PropSpatialBlend);
    RegisterInternalCall("OrvexEngine.AudioSource::set_reverbZoneMix", &AudioSource_Set_Custom_PropReverbZoneMix);
    RegisterInternalCall("OrvexEngine.AudioSource::set_bypassEffects", &AudioSource_Set_Custom_PropBypassEffects);
    RegisterInternalCall("OrvexEngine.AudioSource::set_bypassListenerEffects",
                         &AudioSource_Set_Custom_PropBypassListenerEffects);
    RegisterInternalCall("OrvexEngine.AudioSource::set_bypassReverbZones",
                         &AudioSource_Set_Custom_PropBypassReverbZones);
    RegisterInternalCall("OrvexEngine.AudioSource::set_priority", &AudioSource_Set_Custom_PropPriority);
    RegisterInternalCall("OrvexEngine.AudioSource::set_minDistance", &AudioSource_Set_Custom_PropMinDistance);
    RegisterInternalCall("OrvexEngine.AudioSource::set_maxDistance", &AudioSource_Set_Custom_PropMaxDistance);
}

// The hooks are set on the classes, not on single objects, so one call covers every clip and the
// manager. It pairs with RemoveAudioScriptHooks.
void InstallAudioScriptHooks()
{
    AudioManager::SetConfigurationChangedInvoker(&InvokeConfigurationChanged);
    AudioClip::ScriptHooks hooks;
    hooks.read = &ReadScriptClip;
    AudioClip::SetScriptHooks(hooks);
    InstallAudioFilterScriptHooks();
}

void RemoveAudioScriptHooks()
{
    // Undoes each step of the install: the invoker is cleared and the clip hooks return to their
    // default-constructed state, so neither leads to the functions above any more.
    AudioManager::SetConfigurationChangedInvoker(nullptr);
    AudioClip::SetScriptHooks(AudioClip::ScriptHooks());
    RemoveAudioFilterScriptHooks();
}
