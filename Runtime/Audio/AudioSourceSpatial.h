#pragma once
// The distance rules an audio source applies to its channels each frame:
// attenuation by rolloff mode, the distance curves, spread, pan and the
// reverb send level.
#include "Runtime/ObjectModel/Maths/AnimationCurve.h"

class SoundChannelInstance;

enum AudioRolloffMode
{
    kRolloffLogarithmic = 0,
    kRolloffLinear = 1,
    kRolloffCustom = 2,
};

// A distance curve at distance d: evaluated at d / maxDistance when
// maxDistance > 0 and the curve has other than one key, else its first key
// (0 for a curve without keys).
float EvaluateDistanceCurve(AnimationCurve& curve, float distance, float maxDistance);
// The attenuation in [0, 1] at distance d.
float GetAttenuation(int rolloffMode, float minDistance, float maxDistance, float rolloffScale, float distance,
                     AnimationCurve* customCurve);
// The spatial blend of a pan level curve value: clamped to [0, 1], 0 for NaN.
float SpatialBlendLevel(float curveValue);
// A spread curve value in degrees: 0 below 0 (and for NaN), 360 above 1.
float SpreadDegrees(float curveValue);
// The reverb send: 0 when bypassed, else the curve value in [0, 1.1].
float ReverbZoneMix(bool bypassReverbZones, float curveValue);
// The send as the channel's room level in millibels, truncated.
int ReverbRoomMillibels(float mix);

// Pushes blend, spread and pan to a channel (a spatializer pans itself).
void ApplySpatialBlendSpreadPan(SoundChannelInstance& channel, float spatialBlend, float spreadDegrees, float stereoPan,
                                bool hasSpatializer);
void ApplyReverbZoneMix(SoundChannelInstance& channel, float mix);
