// The controller's per-instance records: what each block shape gets, where
// they start, and that every destroy hands back all it was given.
#include "Runtime/Animator/Runtime/ControllerMemory.h"

#include <gtest/gtest.h>

#include "Tests/Runtime/Animator/Runtime/ControllerTestSupport.h"

using namespace animrt;
using namespace ctltest;

namespace
{
// Shared fixture: both layers run machine 0 but read different motion sets. The default state is
// 1, not 0, so the memory test can tell a copied default from a zeroed index.
Controller TwoLayersOneMachine()
{
    Controller c;
    c.params = {{"speed", kFloatType, 0.25f}, {"count", kIntType, 3}};
    Machine m;
    m.states = {Named("Idle"), Named("Walk")};
    // One entry per motion set: set 0 plays a single leaf, while the empty entry for set 1 becomes
    // index -1 in the block. Idle lists no trees at all.
    m.states[1].trees = {{Leaf(0)}, {}};
    m.defaultState = 1;
    m.motionSets = 2;
    c.machines = {m};
    c.layers = {{0, 0, 1.0f}, {0, 1, 0.5f}};
    return c;
}
} // namespace

TEST(ControllerMemory, TwoLayersOnOneMachineShareItsMemory)
{
    ChainedAllocator block;
    CountingAllocator allocator;
    // The block comes from an allocator of its own, so Live() counts just the memory and input
    // records made below.
    ControllerConstant* constant = BuildController(TwoLayersOneMachine(), block);
    ControllerMemory* memory = CreateControllerMemory(constant, allocator);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->m_StateMachineCount, 1u);
    ASSERT_EQ(memory->m_LayerCount, 2u);
    EXPECT_FLOAT_EQ(memory->m_LayerWeights[0], 1.0f);
    EXPECT_FLOAT_EQ(memory->m_LayerWeights[1], 0.5f);
    EXPECT_EQ(memory->m_FirstEval, 0u);
    // Live values start from the block's defaults, in a copy of their own.
    EXPECT_FLOAT_EQ(memory->m_Values->m_FloatValues[0], 0.25f);
    EXPECT_EQ(memory->m_Values->m_IntValues[0], 3);
    EXPECT_NE(memory->m_Values->m_FloatValues.Get(), constant->m_DefaultValues->m_FloatValues.Get());

    const StateMachineMemory& machine = *memory->m_StateMachineMemory[0];
    EXPECT_EQ(machine.m_CurrentStateIndex, 1u);
    EXPECT_EQ(machine.m_NextStateIndex, 0u);
    EXPECT_EQ(machine.m_TransitionIndex, -1);
    EXPECT_EQ(machine.m_TransitionSourceStateIndex, -1);
    EXPECT_EQ(machine.m_TransitionType, 1u);
    EXPECT_FALSE(machine.m_InTransition || machine.m_ActiveGotoState || machine.m_PromoteNextState);
    ASSERT_EQ(machine.m_MotionSetCount, 2u);
    EXPECT_EQ(machine.m_MotionSetAutoWeightArray[1], 0.0f);

    ControllerInput* input = CreateControllerInput(constant, allocator);
    ASSERT_NE(input, nullptr);
    EXPECT_FLOAT_EQ(input->m_Speed, 1.0f);
    // Goto requests are kept per layer, so index 1 is valid here even though the two layers share
    // one machine.
    EXPECT_EQ(input->m_GotoStateRequests[1].m_StateID, 0u);

    DestroyControllerInput(input, allocator);
    DestroyControllerMemory(memory, allocator);
    EXPECT_EQ(allocator.Live(), 0u);
    // Null is passed to both destroys to check that they accept it; the check is that neither call
    // crashes.
    DestroyControllerMemory(nullptr, allocator);
    DestroyControllerInput(nullptr, allocator);
}

TEST(ControllerWorkspace, SizesFollowTheBlock)
{
    Controller c = TwoLayersOneMachine();
    // A second machine whose largest tree has three nodes.
    Machine big;
    TreeNode root;
    // The root blends its children over speed. The values 1 and 2 are positions in the same node
    // list, so the tree counts three nodes.
    root.x = "speed";
    root.thresholds = {0, 1};
    root.children = {1, 2};
    std::vector<TreeNode> tree = {root, Leaf(0)[0], Leaf(1)[0]};
    big.states = {Named("A"), Named("B")};
    // State A has a tree of three nodes and B a tree of one. The capacity of 3 expected below is
    // the largest tree in the machine, not the sum of 4.
    big.states[0].trees = {tree};
    big.states[1].trees = {Leaf(1)};
    c.machines.push_back(big);
    // A machine without blend trees.
    Machine bare;
    // With no trees the machine still gets a result and a scratch record for its one motion set,
    // both with capacity 0.
    bare.states = {Named("Only")};
    c.machines.push_back(bare);

    ChainedAllocator block;
    CountingAllocator allocator;
    ControllerConstant* constant = BuildController(c, block);
    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, allocator);
    ASSERT_NE(workspace, nullptr);
    ASSERT_EQ(workspace->m_StateMachineCount, 3u);
    EXPECT_NE(workspace->m_MotionSetTimingWeights, nullptr);
    // Float and int parameters only: no trigger flags.
    EXPECT_EQ(workspace->m_TriggerResetFlags, nullptr);

    const StateMachineWorkspace& first = *workspace->m_StateMachineWorkspace[0];
    EXPECT_EQ(first.m_MotionSetCount, 2u);
    // No state has a tree for set 1, yet its capacity is 1: the size comes from the machine's
    // largest tree, which belongs to set 0.
    EXPECT_EQ(first.m_BlendTreeResults[1]->m_Capacity, 1u);
    EXPECT_EQ(workspace->m_StateMachineWorkspace[1]->m_BlendTreeScratches[0]->m_Capacity, 3u);
    const StateMachineWorkspace& empty = *workspace->m_StateMachineWorkspace[2];
    EXPECT_EQ(empty.m_BlendTreeResults[0]->m_Capacity, 0u);
    EXPECT_EQ(empty.m_BlendTreeResults[0]->m_Entries, nullptr);
    EXPECT_EQ(empty.m_BlendTreeScratches[0]->m_Capacity, 0u);

    const StateMachineOutput& output = *workspace->m_StateMachineOutput[1];
    EXPECT_EQ(output.m_CurrentStateEventFlags, 128u);
    EXPECT_EQ(output.m_NextStateEventFlags, 128u);

    DestroyControllerWorkspace(workspace, allocator);
    EXPECT_EQ(allocator.Live(), 0u);
}

TEST(ControllerWorkspace, OneTriggerFlagPerBoolOrTrigger)
{
    Controller c;
    // Bools and triggers share one bank in the block, so moving has flag 0 and jump has flag 1; f
    // and n have no flag.
    c.params = {{"f", kFloatType}, {"moving", kBoolType}, {"jump", kTriggerType}, {"n", kIntType}};
    Machine m;
    m.states = {Named("Idle")};
    c.machines = {m};
    c.layers = {{}};
    ChainedAllocator block;
    CountingAllocator allocator;
    ControllerConstant* constant = BuildController(c, block);
    ControllerWorkspace* workspace = CreateControllerWorkspace(constant, allocator);
    ASSERT_NE(workspace->m_TriggerResetFlags, nullptr);
    // The flags must start at zero, because a set flag makes ControllerRig::ResetConsumedTriggers
    // clear the value with the same index.
    EXPECT_EQ(workspace->m_TriggerResetFlags[0], 0);
    EXPECT_EQ(workspace->m_TriggerResetFlags[1], 0);
    DestroyControllerWorkspace(workspace, allocator);
    EXPECT_EQ(allocator.Live(), 0u);
}
