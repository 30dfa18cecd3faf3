/*
 * Checks the arithmetic that turns distance, curves and blend settings into the values a channel
 * gets. Attenuation, spread and reverb level are tested as plain functions with numbers in and
 * out. The last test sends such values to a channel instance and reads them back from its stored
 * parameters.
 */
#include "Runtime/Audio/AudioSourceSpatial.h"
#include "Runtime/Audio/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <cmath>

// The logarithmic rows follow min / (min + scale x (d - min)): 1 / (1 + 0.5 x 4) = 1/3 and 2 / (2
// + 6) = 0.25. An unknown mode, here 7, leaves the sound at full level.
TEST(AudioSourceSpatial, AttenuationByRolloffMode)
{
    AnimationCurve custom;
    custom.AddKey(Keyframe(0.0f, 1.0f));
    custom.AddKey(Keyframe(1.0f, 0.0f));
    struct Case
    {
        int mode;
        float min, max, scale, d, expected;
    } cases[] = {
        {kRolloffLogarithmic, 1, 500, 0.5f, 5, 1.0f / 3.0f},
        {kRolloffLogarithmic, 1, 500, 0.5f, 0.5f, 1.0f}, // inside min: no scale, clamped
        {kRolloffLogarithmic, 1, 500, 1.0f, 0, 1.0f},    // d' = 0.000001
        {kRolloffLogarithmic, 2, 500, 1.0f, 8, 0.25f},
        {kRolloffLinear, 0, 10, 1.0f, 5, 0.5f},
        {kRolloffLinear, 5, 5, 1.0f, 3, 1.0f}, // max <= min
        {kRolloffLinear, 0, 10, 1.0f, 20, 0.0f},
        {kRolloffCustom, 0, 0, 1.0f, 3, 1.0f}, // max <= 0
        {7, 1, 10, 1.0f, 3, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GetAttenuation(c.mode, c.min, c.max, c.scale, c.d, &custom), c.expected, 1e-6f)
            << c.mode << " d " << c.d;
    // Custom curves run over distance / max, so 10 / 10 reads the key at time 1.
    EXPECT_FLOAT_EQ(GetAttenuation(kRolloffCustom, 0, 10, 1.0f, 10, &custom), 0.0f);
}

TEST(AudioSourceSpatial, CurvesSpreadAndReverbSend)
{
    AnimationCurve single;
    single.AddKey(Keyframe(0.3f, 0.75f));
    EXPECT_EQ(EvaluateDistanceCurve(single, 40.0f, 100.0f), 0.75f);
    AnimationCurve ramp;
    ramp.AddKey(Keyframe(0.0f, 0.0f));
    ramp.AddKey(Keyframe(1.0f, 1.0f));
    EXPECT_EQ(EvaluateDistanceCurve(ramp, 40.0f, 0.0f), 0.0f); // max <= 0: first key
    AnimationCurve empty;
    EXPECT_EQ(EvaluateDistanceCurve(empty, 1.0f, 10.0f), 0.0f);

    EXPECT_EQ(SpreadDegrees(1.5f), 360.0f);
    EXPECT_EQ(SpreadDegrees(-0.2f), 0.0f);
    EXPECT_EQ(SpreadDegrees(0.5f), 180.0f);
    // A damaged curve value reaches the kit as 2D with no spread.
    EXPECT_EQ(SpreadDegrees(std::nanf("")), 0.0f);
    EXPECT_EQ(SpatialBlendLevel(std::nanf("")), 0.0f);
    EXPECT_EQ(SpatialBlendLevel(1.7f), 1.0f);
    EXPECT_EQ(SpatialBlendLevel(0.25f), 0.25f);

    EXPECT_EQ(ReverbRoomMillibels(ReverbZoneMix(false, 1.1f)), 1000);
    // 2000 x log10(0.5) = -602. A mix of 0 gives the floor of -10000, and 3.0 is held at the 1.1
    // result.
    EXPECT_EQ(ReverbRoomMillibels(ReverbZoneMix(false, 0.5f)), -602);
    EXPECT_EQ(ReverbRoomMillibels(ReverbZoneMix(false, 0.0f)), -10000);
    EXPECT_EQ(ReverbRoomMillibels(ReverbZoneMix(false, 3.0f)), 1000);
    EXPECT_EQ(ReverbRoomMillibels(ReverbZoneMix(true, 1.0f)), -10000);
}

TEST(AudioSourceSpatial, BlendSpreadAndPanReachAWaitingChannel)
{
    SoundChannelInstance channel(SoundHandle(), true);
    ApplySpatialBlendSpreadPan(channel, 1.7f, 90.0f, -3.0f, false);
    EXPECT_EQ(channel.m_Parameters.panlevel, 1.0f);
    EXPECT_EQ(channel.m_Parameters.spread, 90.0f);
    EXPECT_EQ(channel.m_Parameters.pan, -1.0f);
    // With the last argument true, the blend, spread and pan passed in are all overridden.
    ApplySpatialBlendSpreadPan(channel, 0.5f, 90.0f, 0.5f, true);
    EXPECT_EQ(channel.m_Parameters.panlevel, 0.0f);
    EXPECT_EQ(channel.m_Parameters.spread, 180.0f);
    EXPECT_EQ(channel.m_Parameters.pan, 0.0f);
    ApplyReverbZoneMix(channel, 0.5f);
    EXPECT_EQ(channel.m_Parameters.reverbproperties.room, -602);
}
