/*
 * Turns a source's stored distance settings into the numbers a playing channel needs. Pure
 * functions map a distance or a curve value to attenuation, blend, spread and reverb level, and
 * two Apply functions write such results into a channel. Nothing is kept between calls, so each
 * update starts from the current settings.
 */
#include "Runtime/Audio/AudioSourceSpatial.h"

#include "Runtime/Audio/sound/SoundManager.h"

#include <algorithm>
#include <cmath>

float EvaluateDistanceCurve(AnimationCurve& curve, float distance, float maxDistance)
{
    // The ratio is not clamped: distance 750 with maxDistance 500 asks the curve for 1.5.
    if (maxDistance > 0.0f && curve.GetKeyCount() != 1)
        return curve.GetKeyCount() == 0 ? 0.0f : curve.Evaluate(distance / maxDistance);
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

float GetAttenuation(int rolloffMode, float minDistance, float maxDistance, float rolloffScale, float distance,
                     AnimationCurve* customCurve)
{
    float result = 1.0f;
    switch (rolloffMode)
    {
    case kRolloffLogarithmic:
    {
        float d = distance;
        // Only the stretch beyond minDistance is scaled: min 1, scale 2 and distance 3 give d = 5,
        // so the result is 0.2.
        if (rolloffScale != 1.0f && distance > minDistance)
            d = minDistance + rolloffScale * (distance - minDistance);
        d = std::max(d, 0.000001f);
        result = minDistance / d;
        break;
    }
    case kRolloffLinear:
        // Without a positive range the result stays 1, which also avoids a division by zero.
        if (maxDistance - minDistance > 0.0f)
            result = (maxDistance - distance) / (maxDistance - minDistance);
        break;
    case kRolloffCustom:
        if (maxDistance > 0.0f && customCurve && customCurve->GetKeyCount() > 0)
            result = customCurve->Evaluate(distance / maxDistance);
        break;
    default:
        break;
    }
    // NaN from a damaged distance counts as silence, not as full volume.
    return std::isnan(result) ? 0.0f : std::clamp(result, 0.0f, 1.0f);
}

float SpatialBlendLevel(float curveValue)
{
    // A damaged curve value (NaN) counts as 2D.
    return curveValue > 0.0f ? std::min(curveValue, 1.0f) : 0.0f;
}

float SpreadDegrees(float curveValue)
{
    // Written as a negated comparison because NaN fails every ordering test and so lands here.
    if (!(curveValue >= 0.0f))
        return 0.0f;
    if (curveValue > 1.0f)
        return 360.0f;
    return curveValue * 360.0f;
}

float ReverbZoneMix(bool bypassReverbZones, float curveValue)
{
    if (bypassReverbZones || !(curveValue > 0.0f))
        return 0.0f;
    return std::min(curveValue, 1.1f);
}

int ReverbRoomMillibels(float mix)
{
    // Above 1 the gain is linear, so 1.1 gives about 1000; below, it is logarithmic, so 0.5 gives
    // -602.
    if (mix > 1.0f)
        return static_cast<int>((mix - 1.0f) * 10000.0f);
    if (mix > 0.0f)
        return static_cast<int>(2000.0f * std::log10(mix));
    return -10000;
}

void ApplySpatialBlendSpreadPan(SoundChannelInstance& channel, float spatialBlend, float spreadDegrees, float stereoPan,
                                bool hasSpatializer)
{
    if (hasSpatializer)
    {
        channel.set3DPanLevel(0.0f);
        channel.set3DSpread(180.0f);
        channel.setPan(0.0f);
        return;
    }
    channel.set3DPanLevel(std::clamp(spatialBlend, 0.0f, 1.0f));
    channel.set3DSpread(spreadDegrees);
    channel.setPan(std::clamp(stereoPan, -1.0f, 1.0f));
}

void ApplyReverbZoneMix(SoundChannelInstance& channel, float mix)
{
    // Read first, since the set call takes the whole structure and only the room level should
    // change.
    AudioKit::ReverbChannelProperties properties{};
    channel.getReverbProperties(&properties);
    properties.room = ReverbRoomMillibels(mix);
    channel.setReverbProperties(&properties);
}
