// Blend-tree weights: each node kind's weight function and the leaf walk
// with its durations.
#include "Runtime/Animator/Runtime/BlendTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Animator/Runtime/AvatarRecords.h"
#include "Tests/Runtime/Animator/Runtime/ControllerTestSupport.h"

using namespace animrt;
using namespace ctltest;

namespace
{
// The size check comes first because the loop indexes both lists. A failed ASSERT leaves only this
// helper, not the calling test.
void ExpectWeights(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "child " << i;
}
} // namespace

TEST(BlendTree1d, SplitsBetweenNeighbouringThresholds)
{
    struct Case
    {
        std::vector<float> thresholds;
        float value;
        std::vector<float> weights;
    };
    // With thresholds -1 and 1, the value 0.5 gives the first child (1 - 0.5) / 2 = 0.25. In the
    // out-of-order row 1.5 is first clamped to the last threshold, 1. Child 0 then gets (2 - 1) /
    // 2 = 0.5, child 1 gets (1 - 0) / 2 = 0.5 and child 2, sitting on the value, gets 1.
    const Case cases[] = {
        {{0, 1, 2}, 1.5f, {0, 0.5f, 0.5f}},
        {{0, 1, 2}, 5.0f, {0, 0, 1}},  // clamped to the last threshold
        {{0, 1, 2}, -3.0f, {1, 0, 0}}, // and to the first
        {{0, 1, 2}, 1.0f, {0, 1, 0}},
        {{0, 1, 1}, 1.0f, {0, 1, 1}}, // equal thresholds weigh both
        {{-1, 1}, 0.5f, {0.25f, 0.75f}},
        {{0, 2, 1}, 1.5f, {0.5f, 0.5f, 1}}, // out of order: the rule still decides
        {{0, 1, 2, 3, 4, 5, 6}, 4.25f, {0, 0, 0, 0, 0.75f, 0.25f, 0}},
    };
    // Owns the node data of all rows, so it is declared outside the loop.
    ChainedAllocator block;
    for (const Case& c : cases)
    {
        // Filled with -1, which is no valid weight, so a child that the function skips shows up as
        // a failure.
        std::vector<float> weights(c.thresholds.size(), -1);
        BlendTree1dWeights(*Build1d(c.thresholds, block), weights.data(), c.value);
        SCOPED_TRACE(c.value);
        ExpectWeights(weights, c.weights);
    }
}

TEST(BlendTreeSimpleDirectional, CentreAndNeighbouringDirections)
{
    ChainedAllocator block;
    // star has a child at the origin that takes whatever the directions leave over; axes has the
    // same directions without it.
    const std::vector<Vector2f> star = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const std::vector<Vector2f> axes = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    struct Case
    {
        // Points at the lists around it, which therefore must stay alive while the cases run.
        const std::vector<Vector2f>* positions;
        float x, y;
        std::vector<float> weights;
    };
    const std::vector<Vector2f> twoCentres = {{0, 0}, {0, 0}, {1, 0}};
    // At (0.25, 0) the child at (1, 0) gets 0.25 and the centre the remaining 0.75. At (2, 2) the
    // two shares are 2 and 2, so dividing by their sum gives 0.5 each and the centre gets nothing.
    // Without a centre child the origin is shared evenly, and two children at the origin give
    // zeros all round.
    const Case cases[] = {
        {&star, 0.5f, 0.5f, {0, 0.5f, 0.5f, 0, 0}},
        {&star, 0.25f, 0, {0.75f, 0.25f, 0, 0, 0}},
        {&star, 0, 0, {1, 0, 0, 0, 0}},
        {&star, 2, 2, {0, 0.5f, 0.5f, 0, 0}}, // beyond the outer pair: normalised
        {&axes, 0, 0, {0.25f, 0.25f, 0.25f, 0.25f}},
        {&twoCentres, 0.5f, 0, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        std::vector<float> weights(c.positions->size(), -1);
        BlendTreeSimpleDirectionalWeights(*Build2d(*c.positions, block), weights.data(), c.x, c.y);
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        ExpectWeights(weights, c.weights);
    }
}

TEST(BlendTreeFreeform, CartesianAtAChildAndWhenEveryChildIsExcluded)
{
    ChainedAllocator block;
    Blend2dDataConstant* data = Build2d({{0, 0}, {1, 0}, {0, 1}}, block);
    std::vector<float> weights(3);
    // Working space owned by the caller, with one vector for each child.
    std::vector<Vector2f> scratch(3);
    // The sample lies exactly on child 1, which must take the full weight.
    BlendTreeFreeformCartesianWeights(*data, weights.data(), scratch.data(), 1, 0);
    ExpectWeights(weights, {0, 1, 0});

    // Pair data that excludes every child: the zero sum shares evenly
    // instead of dividing by zero.
    for (uint32_t k = 0; k < data->m_ChildPairVectorCount; ++k)
    {
        // All pairs now point along x with a scale of 1. The sample at x = 100 is 99 or 100 units
        // from each child in that direction, far past the limit, so no child keeps any weight.
        data->m_ChildPairVectorArray[k] = Vector2f{1, 0};
        data->m_ChildPairAvgMagInvArray[k] = 1;
    }
    BlendTreeFreeformCartesianWeights(*data, weights.data(), scratch.data(), 100, 0);
    ExpectWeights(weights, {1.0f / 3, 1.0f / 3, 1.0f / 3});
}

TEST(BlendTreeFreeform, DirectionalWeightsAreNormalised)
{
    ChainedAllocator block;
    Blend2dDataConstant* data = Build2d({{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, block);
    std::vector<float> weights(4);
    std::vector<Vector2f> scratch(4);
    // One sample inside the ring of children, one at the origin, where there is no child and no
    // direction, and one outside the ring.
    for (const Vector2f& p : {Vector2f{0.3f, 0.7f}, Vector2f{0, 0}, Vector2f{-2, 0.1f}})
    {
        BlendTreeFreeformDirectionalWeights(*data, weights.data(), scratch.data(), p.x, p.y);
        float sum = 0;
        for (float w : weights)
        {
            EXPECT_GE(w, 0);
            sum += w;
        }
        // The limit is wider than in ExpectWeights, since the rounding of four weights adds up in
        // the sum.
        EXPECT_NEAR(sum, 1, 1e-5f);
    }
}

TEST(BlendTreeDirect, OneParameterPerChild)
{
    struct Case
    {
        std::vector<float> values;
        bool normalized;
        std::vector<float> weights;
    };
    // In the first row 0.8 + 0.6 = 1.4 is above 1, so both are divided by it; without normalising
    // they pass unchanged. With -0.5 in the list the divisor is 1.2 and not 1.7. The last row sums
    // to 0.5 and is not scaled up.
    const Case cases[] = {
        {{0.8f, 0.6f}, true, {0.8f / 1.4f, 0.6f / 1.4f}},
        {{0.8f, 0.6f}, false, {0.8f, 0.6f}},
        // A negative value weighs 0 but still lowers the sum.
        {{-0.5f, 0.8f, 0.9f}, true, {0, 0.8f / 1.2f, 0.9f / 1.2f}},
        {{0.3f, 0.2f}, true, {0.3f, 0.2f}}, // sums up to 1 stay as they are
    };
    for (const Case& c : cases)
    {
        Controller controller;
        TreeNode node;
        node.type = kBlendTreeDirect;
        node.normalized = c.normalized;
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            // The names w0, w1 and so on tie each parameter to the child of the same index.
            controller.params.push_back({"w" + std::to_string(i), kFloatType, c.values[i]});
            node.directIDs.push_back("w" + std::to_string(i));
        }
        node.directIDs.push_back(""); // a child without a parameter
        ChainedAllocator block;
        ControllerConstant* constant = BuildController(controller, block);
        // The weights are read straight from the controller's default values, so no controller
        // memory is needed here.
        BlendTreeState state{constant->m_Values.Get(), constant->m_DefaultValues.Get()};
        BlendTreeNodeConstant nodeConstant;
        std::vector<float> weights(node.directIDs.size(), -1);
        BlendDirectDataConstant* data = block.Construct<BlendDirectDataConstant>();
        data->m_NormalizedBlendValues = c.normalized;
        data->m_ChildBlendEventIDCount = uint32_t(node.directIDs.size());
        uint32_t* ids = block.ConstructArray<uint32_t>(data->m_ChildBlendEventIDCount);
        // The child without a name gets kNoIndex and not the hash of an empty string, which marks
        // it as having no parameter.
        for (size_t i = 0; i < node.directIDs.size(); ++i)
            ids[i] = node.directIDs[i].empty() ? kNoIndex : ID(node.directIDs[i]);
        data->m_ChildBlendEventIDArray.Set(ids);
        BlendTreeDirectWeights(*data, state, weights.data());
        std::vector<float> expected = c.weights;
        // The extra child without a parameter must come out as 0, not as the -1 the list was
        // filled with.
        expected.push_back(0);
        ExpectWeights(weights, expected);
    }
}

class BlendTreeLeaves : public ::testing::Test
{
protected:
    // Clip lengths 1, 2 and 4 seconds.
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
        {
            m_Muscles[i] = std::make_unique<ClipMuscleConstant>();
            m_Muscles[i]->m_StartTime = 1;
            // Starting at 1 and stopping at 2, 3 and 5 keeps the length apart from the stop time,
            // so a duration taken from the stop time alone would fail.
            m_Muscles[i]->m_StopTime = 1 + float(1 << i);
            m_Clips[i].m_Clip = m_Muscles[i].get();
        }
        m_Set.m_ClipCount = 3;
        // The set only points at the fixture's own array and is not made by CreateAnimationSet, so
        // it is never passed to DestroyAnimationSet.
        m_Set.m_ClipConstant = m_Clips;
    }

    // Builds a one-state controller holding tree and computes its leaves.
    BlendTreeResult& Compute(const std::vector<Param>& params, const std::vector<TreeNode>& tree)
    {
        Controller c;
        c.params = params;
        Machine m;
        m.states = {Named("S")};
        m.states[0].trees = {tree};
        c.machines = {m};
        c.layers = {{}};
        // Kept in the fixture because the returned result lives in the rig's workspace. Another
        // call to Compute replaces the rig, and a reference from the earlier call is then dead.
        m_Rig = std::make_unique<ControllerRig>(c);
        const BlendTreeConstant& constant = *GetBlendTree(*GetState(*m_Rig->constant->m_StateMachineArray[0], 0), 0);
        StateMachineWorkspace& ws = *m_Rig->workspace->m_StateMachineWorkspace[0];
        BlendTreeState& state = *ws.m_BlendTreeStates[0];
        // The tree state has to be pointed at the parameter declarations and their current values
        // before the leaves are computed, since the weights are looked up through it.
        state.m_ValueConstant = m_Rig->constant->m_Values.Get();
        state.m_Values = m_Rig->memory->m_Values.Get();
        ComputeBlendTreeLeaves(constant, state, *ws.m_BlendTreeScratches[0], *ws.m_BlendTreeResults[0], &m_Set);
        return *ws.m_BlendTreeResults[0];
    }

    // children are indices into the node list given to Compute, with one threshold for each child
    // in the same order.
    static TreeNode Inner1d(const std::string& param, std::vector<uint32_t> children, std::vector<float> thresholds)
    {
        TreeNode n;
        n.x = param;
        n.children = std::move(children);
        n.thresholds = std::move(thresholds);
        return n;
    }

    std::unique_ptr<ClipMuscleConstant> m_Muscles[3];
    AnimationSetClip m_Clips[3];
    AnimationSet m_Set;
    std::unique_ptr<ControllerRig> m_Rig;
};

TEST_F(BlendTreeLeaves, WeightedLeavesWithOrdinalsAndDuration)
{
    // At 1.5 the first leaf has no weight and is left out of the entries. The list closes up, but
    // the ordinals still count all leaves, so entry 0 is clip 1 with ordinal 1.
    const BlendTreeResult& r = Compute({{"speed", kFloatType, 1.5f}},
                                       {Inner1d("speed", {1, 2, 3}, {0, 1, 2}), Leaf(0)[0], Leaf(1)[0], Leaf(2, 0)[0]});
    ASSERT_EQ(r.m_Capacity, 4u);
    EXPECT_EQ(r.m_Entries[0].m_ClipIndex, 1u);
    EXPECT_EQ(r.m_Entries[0].m_LeafOrdinal, 1);
    EXPECT_FLOAT_EQ(r.m_Entries[0].m_Weight, 0.5f);
    EXPECT_EQ(r.m_Entries[1].m_ClipIndex, 2u);
    EXPECT_EQ(r.m_Entries[1].m_LeafOrdinal, 2);
    // m_Duration 0: plays at the state's rate and adds no length.
    EXPECT_FLOAT_EQ(r.m_Entries[1].m_ReciprocalDuration, 1.0f);
    // An entry with kNoIndex ends the list, so a reader stops here and does not need a count.
    EXPECT_EQ(r.m_Entries[2].m_ClipIndex, kNoIndex);
    // Clip 1 lasts 2 seconds at weight 0.5. Clip 2 also weighs 0.5 but has duration 0 and adds
    // nothing, so the result is 1.
    EXPECT_FLOAT_EQ(r.m_Duration, 2 * 0.5f);
}

TEST_F(BlendTreeLeaves, PartialWeightsScaleTheDurationUp)
{
    TreeNode direct;
    direct.type = kBlendTreeDirect;
    direct.directIDs = {"a", "b"};
    direct.children = {1, 2};
    // Clip 1 lasts 2 seconds, and the leaf's own duration of 2 stretches it to 4.
    TreeNode slow = Leaf(1, 2)[0];
    const BlendTreeResult& r = Compute({{"a", kFloatType, 0.3f}, {"b", kFloatType, 0.2f}}, {direct, Leaf(0)[0], slow});
    // The reciprocal of the leaf's duration, 1 / 2. The weights below sum to only 0.5, so the
    // weighted length of 1.1 is divided by that and gives 2.2.
    EXPECT_FLOAT_EQ(r.m_Entries[1].m_ReciprocalDuration, 0.5f);
    // (0.3 x 1 + 0.2 x 2 x 2) / 0.5
    EXPECT_FLOAT_EQ(r.m_Duration, (0.3f + 0.8f) / 0.5f);
}

TEST_F(BlendTreeLeaves, NoWeightedLeafLastsOne)
{
    TreeNode direct;
    direct.type = kBlendTreeDirect;
    direct.directIDs = {"a"};
    direct.children = {1};
    const BlendTreeResult& r = Compute({{"a", kFloatType, 0}}, {direct, Leaf(2)[0]});
    // The only child weighs 0, so the list is ended at its first entry. The duration falls back to
    // 1, as there is no weight sum to divide by.
    EXPECT_EQ(r.m_Entries[0].m_ClipIndex, kNoIndex);
    EXPECT_FLOAT_EQ(r.m_Duration, 1.0f);
}

TEST_F(BlendTreeLeaves, MissingParameterGivesTheChildrenNothing)
{
    // The inner node's parameter is not declared: its leaves must not take
    // the weights the root left in the scratch.
    const BlendTreeResult& r =
        Compute({{"a", kFloatType, 0}},
                {Inner1d("a", {1, 2}, {0, 1}), Inner1d("missing", {3, 4}, {0, 1}), Leaf(0)[0], Leaf(1)[0], Leaf(2)[0]});
    // With a at 0 the root gives the inner node all the weight and Leaf(0) none. The inner node
    // can pass nothing on, so no leaf is left.
    EXPECT_EQ(r.m_Entries[0].m_ClipIndex, kNoIndex);
    EXPECT_FLOAT_EQ(r.m_Duration, 1.0f);
}
