#pragma once
// The native side of OrvexEngine.AudioClip and OrvexEngine.AudioSource, and
// the hooks through which the audio module calls the script side: the
// configuration-changed event and the reader of script-made clips. A null
// or dead receiver raises the empty NullReferenceException; a clip passed
// as an argument never raises (a dead one counts as no clip).
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

float AudioClip_Get_Custom_PropLength(ScriptingObjectPtr self);
int AudioClip_Get_Custom_PropLoadState(ScriptingObjectPtr self);
void AudioClip_CUSTOM_Init_Internal(ScriptingObjectPtr self, ScriptingStringPtr name, int lengthSamples, int channels,
                                    int frequency, bool stream);

float AudioSource_Get_Custom_PropVolume(ScriptingObjectPtr self);
void AudioSource_Set_Custom_PropVolume(ScriptingObjectPtr self, float value);
void AudioSource_Set_Custom_PropPitch(ScriptingObjectPtr self, float value);
ScriptingObjectPtr AudioSource_Get_Custom_PropClip(ScriptingObjectPtr self);
void AudioSource_Set_Custom_PropClip(ScriptingObjectPtr self, ScriptingObjectPtr clip);
void AudioSource_CUSTOM_Play(ScriptingObjectPtr self, uint64_t delay);
void AudioSource_CUSTOM_Stop(ScriptingObjectPtr self);
void AudioSource_CUSTOM_INTERNAL_CALL_Pause(ScriptingObjectPtr self);
void AudioSource_CUSTOM_INTERNAL_CALL_UnPause(ScriptingObjectPtr self);
bool AudioSource_Get_Custom_PropIsPlaying(ScriptingObjectPtr self);
void AudioSource_CUSTOM_PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale);
bool AudioSource_Get_Custom_PropLoop(ScriptingObjectPtr self);
void AudioSource_Set_Custom_PropLoop(ScriptingObjectPtr self, bool value);
void AudioSource_Set_Custom_PropPlayOnAwake(ScriptingObjectPtr self, bool value);
// One constant key, limited to 0..1 (spatial blend) or 0..1.1 (reverb-zone mix).
void AudioSource_Set_Custom_PropSpatialBlend(ScriptingObjectPtr self, float value);
void AudioSource_Set_Custom_PropReverbZoneMix(ScriptingObjectPtr self, float value);
void AudioSource_Set_Custom_PropBypassEffects(ScriptingObjectPtr self, bool value);
void AudioSource_Set_Custom_PropBypassListenerEffects(ScriptingObjectPtr self, bool value);
void AudioSource_Set_Custom_PropBypassReverbZones(ScriptingObjectPtr self, bool value);
void AudioSource_Set_Custom_PropPriority(ScriptingObjectPtr self, int value);
void AudioSource_Set_Custom_PropMinDistance(ScriptingObjectPtr self, float value);
void AudioSource_Set_Custom_PropMaxDistance(ScriptingObjectPtr self, float value);

void RegisterAudioBindings();
// Installed by the bridge's start, removed by its stop.
void InstallAudioScriptHooks();
void RemoveAudioScriptHooks();
