// Blending playable outputs: the mixer's weighted sum and its completion,
// layers over and on top of each other, and the same for root motion.
#include "Runtime/Animator/Runtime/ValueBlending.h"
#include "Tests/Runtime/Animator/Runtime/ClipTestValues.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace animrt;

namespace
{
// A mixer over inputs of the given weights on one value set.
struct Mixer
{
    // Holds the running sums. Its mask gathers which values at least one input has set.
    cliptest::Values output;
    // The weight gathered so far for each value, needed at the end to see how much is missing from
    // 1.
    ValueArrayWeights* weights;
    // The mask starts cleared because no input has contributed yet; a flag left on would make an
    // unset value count as mixed.
    explicit Mixer(std::vector<uint32_t> types) : output(types)
    {
        weights = CreateValueArrayWeights(&output.constant, output.allocator);
        ClearValueArrayMask(*output.mask);
    }
    // Only values marked in the input's mask take part. The order of calls matters for ints, where
    // the earlier input wins a tie.
    void Add(cliptest::Values& input, float w)
    {
        AccumulateValues(*output.values, *weights, *output.mask, *input.values, *input.mask, w);
    }
};
} // namespace

// Inputs are added one by one and the sums are then finished once. Values whose weights fall short
// of 1 are filled up from the defaults, and values that no input marked are left alone.
TEST(ValueBlending, MixerSumsMarkedInputsAndCompletesFromDefaults)
{
    const std::vector<uint32_t> types = {kFloatType, kIntType, kQuaternionType, kFloatType};
    Mixer mixer(types);
    cliptest::Values a(types), b(types);
    FillValueArrayMask(*a.mask, 1);
    FillValueArrayMask(*b.mask, 1);
    a.mask->m_FloatValues[1] = b.mask->m_FloatValues[1] = 0; // nobody sets the second float
    // A number that neither input nor the defaults hold, so finding it again proves that the
    // unmarked float was not written at all.
    mixer.output.values->m_FloatValues[1] = 9;
    // Both inputs give 4 at weight 0.25, so the result is 1 + 1 = 2. Dividing by the total weight
    // of 0.5 would give 4 instead.
    a.values->m_FloatValues[0] = b.values->m_FloatValues[0] = 4;
    a.values->m_IntValues[0] = 1;
    b.values->m_IntValues[0] = 2;
    // The sine and cosine of 45 degrees, which makes the quaternion below a turn of 90 degrees
    // about y.
    const float h = std::sqrt(0.5f);
    a.values->m_QuaternionValues[0] = MakeFloat4(0, h, 0, h);
    // The negated quaternion describes the same rotation as the one above, but a plain sum of the
    // two would be zero.
    b.values->m_QuaternionValues[0] = MakeFloat4(0, -h, 0, -h);
    mixer.Add(a, 0.25f);
    mixer.Add(b, 0.25f);
    ValueArray* defaults = mixer.output.Another();
    FinishAccumulatedValues(*mixer.output.values, *mixer.output.mask, *mixer.weights, defaults);
    EXPECT_FLOAT_EQ(2.0f, mixer.output.values->m_FloatValues[0]);
    EXPECT_EQ(9.0f, mixer.output.values->m_FloatValues[1]);
    EXPECT_EQ(0, mixer.output.mask->m_FloatValues[1]);
    EXPECT_EQ(1, mixer.output.values->m_IntValues[0]); // equal weights: the earlier input stays
    // Half the weight missing: halfway to the default identity.
    EXPECT_NEAR(std::sin(3.14159265f / 8), mixer.output.values->m_QuaternionValues[0].y, 1e-5f);
    // q and -q add up instead of cancelling.
    Mixer halves(types);
    halves.Add(a, 0.5f);
    halves.Add(b, 0.5f);
    FinishAccumulatedValues(*halves.output.values, *halves.output.mask, *halves.weights, defaults);
    EXPECT_NEAR(h, halves.output.values->m_QuaternionValues[0].y, 1e-5f);
    EXPECT_NEAR(h, halves.output.values->m_QuaternionValues[0].w, 1e-5f);

    struct IntCase
    {
        float first, second;
        int expected;
    };
    // Ints cannot be mixed, so the input with the largest weight gives its value. At 0.4 then 0.6
    // the second takes over; at 0.6 twice it does not, because it has to be strictly heavier.
    for (const IntCase& c : {IntCase{0.4f, 0.6f, 2}, IntCase{0.6f, 0.6f, 1}, IntCase{0.6f, 0.4f, 1}})
    {
        Mixer ints(types);
        ints.Add(a, c.first);
        ints.Add(b, c.second);
        EXPECT_EQ(c.expected, ints.output.values->m_IntValues[0]) << c.first << " " << c.second;
    }
}

// Here the output mask has the opposite sense from the mixer's: 1 means that the value is still
// untouched and its base is the default. Blending a layer clears the flag, so the next layer
// starts from the blended value.
TEST(ValueBlending, LayersOverrideOrAddOverTheirBase)
{
    const std::vector<uint32_t> types = {kPositionType, kFloatType, kIntType, kQuaternionType};
    cliptest::Values output(types), layer(types), other(types);
    ValueArray* defaults = output.Another();
    defaults->m_FloatValues[0] = 1;
    defaults->m_IntValues[0] = 7;
    defaults->m_QuaternionValues[0] = MakeFloat4(0, 0, 0, 1);
    layer.values->m_PositionValues[0] = MakeFloat4(10, 0, 0, 0);
    layer.values->m_FloatValues[0] = 4;
    layer.values->m_IntValues[0] = 3;
    const float h = std::sqrt(0.5f);
    layer.values->m_QuaternionValues[0] = MakeFloat4(0, h, 0, h);
    FillValueArrayMask(*layer.mask, 1);

    struct Case
    {
        float w;
        bool additive;
        float x, f;
        int i;
    };
    // Override mixes base and layer: at 0.3 the float is 0.7 * 1 + 0.3 * 4 = 1.9. Additive keeps
    // the whole base: at 0.5 it is 1 + 0.5 * 4 = 3. An int switches to the layer only above one
    // half, so 0.51 gives 3 while exactly 0.5 keeps 7.
    const Case cases[] = {{0.3f, false, 3, 1.9f, 7},
                          {1.0f, false, 10, 4, 3},
                          {0.5f, true, 5, 3, 7},
                          {0.51f, false, 5.1f, 2.53f, 3},
                          {0.5f, false, 5, 2.5f, 7}};
    for (const Case& c : cases)
    {
        // Must be set again for each case, or the blend would build on the result of the case
        // before.
        FillValueArrayMask(*output.mask, 1); // every value at its default
        BlendLayerValues(*defaults, *layer.values, *layer.mask, c.w, c.additive, *output.values, *output.mask);
        EXPECT_NEAR(c.x, output.values->m_PositionValues[0].x, 1e-5f) << c.w;
        EXPECT_NEAR(c.f, output.values->m_FloatValues[0], 1e-5f) << c.w;
        EXPECT_EQ(c.i, output.values->m_IntValues[0]) << c.w;
        EXPECT_EQ(0, output.mask->m_FloatValues[0]);
    }
    // Additive rotation: the layer's rotation scaled toward the identity,
    // multiplied onto the base.
    FillValueArrayMask(*output.mask, 1);
    BlendLayerValues(*defaults, *layer.values, *layer.mask, 1.0f, true, *output.values, *output.mask);
    // On an identity base and at full weight the product is the layer's own rotation, so y is h.
    EXPECT_NEAR(h, output.values->m_QuaternionValues[0].y, 1e-5f);

    // A second layer builds on the first; the inverted untouched mask marks
    // what some layer set.
    FillValueArrayMask(*output.mask, 1);
    BlendLayerValues(*defaults, *layer.values, *layer.mask, 1.0f, false, *output.values, *output.mask);
    other.mask->m_FloatValues[0] = 1;
    other.values->m_FloatValues[0] = 8;
    // The first layer left 4 in the float and this one adds 0.5 * 8, giving 8. Had it started from
    // the default of 1 again, the result would be 5.
    BlendLayerValues(*defaults, *other.values, *other.mask, 0.5f, true, *output.values, *output.mask);
    EXPECT_FLOAT_EQ(8.0f, output.values->m_FloatValues[0]);
    layer.mask->m_PositionValues[0] = 0;
    FillValueArrayMask(*output.mask, 1);
    // A mask combined with itself keeps its flags, so the position stays excluded and the float
    // stays included.
    AndValueArrayMask(*layer.mask, *layer.mask);
    BlendLayerValues(*defaults, *layer.values, *layer.mask, 1.0f, false, *output.values, *output.mask);
    InvertValueArrayMask(*output.mask);
    // The layer did not mark the position, so its untouched flag was still 1 and turns to 0. The
    // float's flag was cleared by the blend and turns to 1.
    EXPECT_EQ(0, output.mask->m_PositionValues[0]);
    EXPECT_EQ(1, output.mask->m_FloatValues[0]);
}

TEST(ValueBlending, MasksCopyAndCombineFlags)
{
    const std::vector<uint32_t> types = {kFloatType, kBoolType, kPositionType};
    cliptest::Values a(types), b(types);
    // The mask keeps no flags for bools even though the value set declares one.
    EXPECT_EQ(0u, a.mask->m_BoolCount);
    EXPECT_EQ(1u, a.mask->m_FloatCount);
    a.mask->m_FloatValues[0] = 1;
    b.mask->m_PositionValues[0] = 1;
    // The destination comes first. Its flags are replaced rather than merged, so the position flag
    // set just above is gone afterwards.
    CopyValueArrayMask(*b.mask, *a.mask);
    EXPECT_EQ(1, b.mask->m_FloatValues[0]);
    EXPECT_EQ(0, b.mask->m_PositionValues[0]);
    a.values->m_FloatValues[0] = 5;
    a.values->m_BoolValues[0] = true;
    a.values->m_PositionValues[0] = MakeFloat4(1, 2, 3, 0);
    CopyValuesMasked(*a.values, *b.values, *b.mask);
    EXPECT_EQ(5.0f, b.values->m_FloatValues[0]);
    // With no flag to select it, a bool is not carried over by the masked copy.
    EXPECT_FALSE(b.values->m_BoolValues[0]);
    EXPECT_EQ(0.0f, b.values->m_PositionValues[0].x);

    // Copies by map skip -1 and values of another type.
    const int32_t map[] = {2, 1, 0};
    CopyValuesByDestinationMap(a.constant, *a.values, b.constant, *b.values, map);
    EXPECT_TRUE(b.values->m_BoolValues[0]);
    EXPECT_EQ(0.0f, b.values->m_PositionValues[0].x);
    // Only the position at place 2 has a partner, and its y of 2 arrives.
    const int32_t same[] = {-1, -1, 2};
    CopyValuesBySourceMap(a.constant, *a.values, b.constant, *b.values, same);
    EXPECT_EQ(2.0f, b.values->m_PositionValues[0].y);

    ChainedAllocator allocator;
    // Makes three values of one type with running indices, so the last one has index 2.
    ValueArrayConstant* made = CreateValueArrayConstant(kScaleType, 3, allocator);
    ASSERT_EQ(3u, made->m_Count);
    EXPECT_EQ(2u, made->m_ValueArray[2].m_Index);
    ValueArrayConstant* clone = CloneValueArrayConstant(*made, allocator);
    EXPECT_EQ(kScaleType, clone->m_ValueArray[1].m_Type);
    DestroyValueArrayConstant(nullptr, allocator);
}

TEST(ValueBlending, MotionSumsFinishTowardTheIdentityAndLayersCopyAtFullWeight)
{
    HumanPoseMask all;
    HumanPoseMaskSetAll(&all);
    MotionOutput a, b, sum;
    // Accumulation adds to what is there, so the sum has to be cleared first.
    MotionOutputClear(&sum);
    const float h = std::sqrt(0.5f);
    a.m_DX.q = MakeFloat4(0, h, 0, h);
    a.m_DX.t = MakeFloat4(2, 0, 0, 0);
    a.m_Velocity = MakeFloat4(4, 0, 0, 0);
    a.m_GravityWeight = 1;
    a.m_FeetSpeed = MakeFloat4(1, 5, 0, 0);
    b.m_FeetSpeed = MakeFloat4(2, 1, 0, 0);
    AccumulateMotion(sum, a, 0.5f, true, true, all);
    FinishAccumulatedMotion(sum, true, true, all, 0.5f);
    // 0.5 of the rotation and 0.5 of the identity.
    const float4 expected = MakeFloat4(0, 0.5f * h, 0, 0.5f * h + 0.5f);
    const float length = std::sqrt(expected.y * expected.y + expected.w * expected.w);
    EXPECT_NEAR(expected.y / length, sum.m_DX.q.y, 1e-5f);
    EXPECT_NEAR(expected.w / length, sum.m_DX.q.w, 1e-5f);
    // The missing half of the weight adds no movement: 0.5 * 2 = 1 here, and 0.5 * 4 = 2 for the
    // velocity.
    EXPECT_FLOAT_EQ(1.0f, sum.m_DX.t.x);
    EXPECT_FLOAT_EQ(2.0f, sum.m_Velocity.x);
    // The gravity weight ends at 1 and not at 0.5, although only half the weight was given.
    EXPECT_FLOAT_EQ(1.0f, sum.m_GravityWeight);
    AccumulateMotion(sum, b, 0.5f, false, true, all);
    EXPECT_EQ(2.0f, sum.m_FeetSpeed.x);
    // Feet speeds are neither weighted nor added: the larger of each component stays, so (1, 5)
    // and (2, 1) give (2, 5).
    EXPECT_EQ(5.0f, sum.m_FeetSpeed.y);

    MotionOutput out;
    a.m_DX.q = MakeFloat4(0, 0.6f, 0, 0.7f); // not unit: a full-weight layer is copied as it is
    BlendLayerMotion(out, a, 1.0f, true, false, all);
    // Normalizing would have raised w from 0.7 to about 0.76.
    EXPECT_EQ(0.7f, out.m_DX.q.w);
    EXPECT_EQ(4.0f, out.m_Velocity.x);
    MotionOutput half;
    // At half weight the layer mixes with the freshly made output, giving 0.5 * 4 = 2 for the
    // velocity and 0.5 * 2 = 1 for the offset.
    BlendLayerMotion(half, a, 0.5f, true, false, all);
    EXPECT_FLOAT_EQ(2.0f, half.m_Velocity.x);
    EXPECT_FLOAT_EQ(1.0f, half.m_DX.t.x);
}
