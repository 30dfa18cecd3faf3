/*
 * Checks how a value given to a procedural input is rounded, clamped and compared before it is
 * stored, and which change result and flags come back. The helpers build one input and pass it
 * through the setter with fresh material data. The last test covers the timing rule for animated
 * materials on its own.
 */
#include "Runtime/Textures/Procedural/ProceduralInputs.h"

#include <gtest/gtest.h>

namespace
{
ProceduralInput Input(int internalType, uint32_t flags = 0, float minimum = 0, float maximum = 1)
{
    ProceduralInput input;
    input.name = "value";
    input.internalType = internalType;
    input.flags = flags;
    input.minimum = minimum;
    input.maximum = maximum;
    return input;
}

// The input is taken by value, so the caller's copy keeps its old value and can be used again.
float Set(ProceduralInput input, float value)
{
    ProceduralMaterialData data;
    const float values[4] = {value, 0, 0, 0};
    SetProceduralInputValue(data, &input, values, 0);
    return input.value.scalar[0];
}
} // namespace

TEST(ProceduralInputs, RoundingAndClamping)
{
    struct Case
    {
        ProceduralInput input;
        float value;
        float stored;
    };
    // Integer inputs add a half and then truncate: 2.5 becomes 3.0 and stores 3, while -1.7
    // becomes -1.2 and stores -1. Clamping 12.2 to a maximum of 10 gives 10, and a minimum of 0.9
    // counts as 0.
    const Case cases[] = {
        {Input(4), 2.5f, 3},
        {Input(4), -0.7f, 0},
        {Input(4), -1.7f, -1}, // toward zero after adding a half
        {Input(4, kInputClamp, 0, 10), 12.2f, 10},
        {Input(4, kInputClamp, 0.9f, 10), -3, 0}, // the bounds are truncated too
        {Input(0, kInputClamp, 0.25f, 0.75f), 0.1f, 0.25f},
        {Input(0, kInputClamp, 0.25f, 0.75f), 0.9f, 0.75f},
        {Input(0), 2.5f, 2.5f}, // floats without clamping stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(Set(c.input, c.value), c.stored) << c.value;
}

TEST(ProceduralInputs, EqualValuesMarkOnceTexturesEveryTime)
{
    ProceduralMaterialData data;
    ProceduralInput input = Input(1);
    const float values[4] = {0.5f, 0.25f, 9, 9};
    EXPECT_EQ(SetProceduralInputValue(data, &input, values, 0), ProceduralInputChange::kChanged);
    // Cleared by hand, so that a mark left by the next call would show.
    input.flags = 0;
    // Only the two components of a float2 are compared.
    const float same[4] = {0.5f, 0.25f, 1, 1};
    EXPECT_EQ(SetProceduralInputValue(data, &input, same, 0), ProceduralInputChange::kUnchanged);
    EXPECT_EQ(input.flags, 0u);

    ProceduralInput texture = Input(5);
    texture.type = 8;
    EXPECT_EQ(SetProceduralInputValue(data, &texture, values, 42), ProceduralInputChange::kChanged);
    texture.flags = 0;
    // The same texture ID counts as a change again, unlike equal numbers, and sets the changed
    // flag anew.
    EXPECT_EQ(SetProceduralInputValue(data, &texture, values, 42), ProceduralInputChange::kChanged);
    EXPECT_EQ(texture.flags, uint32_t(kInputChanged));
    EXPECT_EQ(texture.value.texture, 42);
}

TEST(ProceduralInputs, EnumerationsOutsideTheirListTakeTheFirstItem)
{
    ProceduralInput input = Input(4);
    input.type = 7;
    input.enumValues = {{3, "three"}, {5, "five"}};
    EXPECT_EQ(Set(input, 5), 5);
    // 4 is not in the list, so the first entry's value, 3, is stored instead of the value passed.
    EXPECT_EQ(Set(input, 4), 3);
}

TEST(ProceduralInputs, MaterialFlagsFollowTheChange)
{
    ProceduralMaterialData data;
    data.inputs.push_back(Input(8));
    data.inputs[0].name = "$outputsize";
    data.flags = kProceduralConstSizeAndSeed;
    data.loadingBehavior = 4;
    const float values[4] = {9, 9, 0, 0};
    EXPECT_EQ(SetProceduralInputValue(data, FindProceduralInput(data, "$outputsize"), values, 0),
              ProceduralInputChange::kChangedRelink);
    // The whole flag word is compared: the constant size and seed flag has gone and the cache
    // bypass flag has been set.
    EXPECT_EQ(data.flags, uint32_t(kProceduralBypassCache));
    // A failed material and a missing input change nothing.
    data.flags = kProceduralFailed;
    const float other[4] = {3, 3, 0, 0};
    EXPECT_EQ(SetProceduralInputValue(data, &data.inputs[0], other, 0), ProceduralInputChange::kUnchanged);
    EXPECT_EQ(SetProceduralInputValue(data, FindProceduralInput(data, "$time"), other, 0),
              ProceduralInputChange::kUnchanged);
    // Still the 9 from the first call, so the refused call did not store its 3.
    EXPECT_EQ(data.inputs[0].value.scalar[0], 9);
}

TEST(ProceduralInputs, AnimationSteps)
{
    // The step behaves as thousandths of a second: 0.03 s is short of 0.042 s and 0.05 s is past
    // it. With a zero or negative step, even ten seconds make nothing due.
    EXPECT_FALSE(ProceduralAnimationDue(42, 0, 0.03f));
    EXPECT_TRUE(ProceduralAnimationDue(42, 0, 0.05f));
    EXPECT_TRUE(ProceduralAnimationDue(42, 0.05f, 0.01f)); // time went back
    EXPECT_FALSE(ProceduralAnimationDue(0, 0, 10));
    EXPECT_FALSE(ProceduralAnimationDue(-5, 0, 10));
}
