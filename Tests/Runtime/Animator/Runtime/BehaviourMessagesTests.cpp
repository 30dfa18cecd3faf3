// The behaviour range lookup and the argument records the state machines
// hand to the dispatch.
#include "Runtime/Animator/Runtime/BehaviourMessages.h"

#include <gtest/gtest.h>

using namespace animrt;

namespace
{
using Range = StateMachineBehaviourVectorDescription::Range;

// One entry of the range table: the state and layer form the key, and start and count give the
// slice it owns.
Range Pair(uint32_t state, int32_t layer, uint32_t start, uint32_t count)
{
    Range range;
    range.first.m_StateID = state;
    range.first.m_LayerIndex = layer;
    range.second.m_StartIndex = start;
    range.second.m_Count = count;
    return range;
}

StateKey Key(uint32_t state, int32_t layer)
{
    StateKey key;
    key.m_StateID = state;
    key.m_LayerIndex = layer;
    return key;
}

// A host whose answers are set through its fields. It hands out references to its own members, so
// it has to outlive the context that points to it.
struct FakeHost : BehaviourHost
{
    int IsValid() const override { return valid; }
    // The tests leave the instance list empty, so this answers false, yet the range lookup through
    // the context still finds its pair.
    bool HasBehaviours() const override { return !instances.empty(); }
    const dynamic_array<int32_t>& GetBehaviourInstances() const override { return instances; }
    const StateMachineBehaviourVectorDescription* GetBehaviourDescription() const override { return &description; }

    int valid = 1;
    dynamic_array<int32_t> instances;
    StateMachineBehaviourVectorDescription description;
};

struct Sent
{
    StateKey key;
    BehaviourMessageArguments arguments;
    AnimatorStateInfo info;
    int code = 0;
    // Starts at -1 because both 0 and 1 are values that a send may pass; a flag that was never
    // written stays visible.
    int stateFlag = -1;
};
// Record is used as a plain function pointer and has no object to write to, so the result goes
// through this global. Each checked send resets it first.
Sent g_Sent;

bool Record(const BehaviourHostContext&, const StateKey& key, const BehaviourMessageArguments& arguments, int code,
            int stateFlag)
{
    g_Sent.key = key;
    g_Sent.arguments = arguments;
    // State machine messages carry no state info, so the pointer may be null. The record is copied
    // so that the checks read what was seen during the dispatch.
    if (arguments.m_StateInfo)
        g_Sent.info = *arguments.m_StateInfo;
    g_Sent.code = code;
    g_Sent.stateFlag = stateFlag;
    return true;
}
} // namespace

TEST(BehaviourMessagesTest, FindBehaviourRangeMatchesTheExactKeyOnly)
{
    // The pairs stand in key order, by unsigned state ID and then by signed layer. A new pair has
    // to keep that order.
    const std::vector<Range> ranges = {Pair(5, 0, 0, 1), Pair(5, 1, 1, 2), Pair(9, 0, 3, 1),
                                       Pair(0x80000001u, 0, 4, 3)};
    struct Case
    {
        StateKey key;
        uint32_t start, count;
    } cases[] = {
        {Key(5, 1), 1, 2},           // same state, second layer
        {Key(5, 0), 0, 1},           //
        {Key(0x80000001u, 0), 4, 3}, // a high-bit ID sorts after the smaller ones
        {Key(5, 2), 0, 0},           // between two pairs
        {Key(7, 0), 0, 0},           //
        {Key(0xFFFFFFFFu, 0), 0, 0}, // past the end
        {Key(5, -1), 0, 0},          // layers compare as signed
    };
    for (const Case& c : cases)
    {
        const StateRange found = FindBehaviourRange(ranges, c.key);
        // A miss gives start 0 and count 0. Key(5, 0) also starts at 0, so only the count tells a
        // hit from a miss.
        EXPECT_EQ(found.m_StartIndex, c.start) << c.key.m_StateID << "/" << c.key.m_LayerIndex;
        EXPECT_EQ(found.m_Count, c.count) << c.key.m_StateID << "/" << c.key.m_LayerIndex;
    }
    const StateRange empty = FindBehaviourRange(std::vector<Range>(), Key(5, 0));
    EXPECT_EQ(empty.m_StartIndex, 0u);
    EXPECT_EQ(empty.m_Count, 0u);
}

TEST(BehaviourMessagesTest, TheHostDecidesWhetherMessagesGoOn)
{
    // A new context has neither host nor dispatch.
    BehaviourHostContext context;
    EXPECT_EQ(BehaviourHostIsActive(context), 1); // no host: an evaluation without behaviours goes on
    EXPECT_EQ(FindBehaviourRange(context, Key(5, 0)).m_Count, 0u);
    FakeHost host;
    host.description.m_StateMachineBehaviourRanges = {Pair(5, 0, 2, 1)};
    context.m_Host = &host;
    EXPECT_EQ(FindBehaviourRange(context, Key(5, 0)).m_StartIndex, 2u);
    // The context keeps a pointer to the host, so this change is seen without setting it again.
    host.valid = 0;
    EXPECT_EQ(BehaviourHostIsActive(context), 0);
}

TEST(BehaviourMessagesTest, StateAndStateMachineMessagesBuildTheirKeysAndArguments)
{
    FakeHost host;
    Object* animator = reinterpret_cast<Object*>(uintptr_t(0x1000)); // only passed along
    BehaviourHostContext context;
    context.m_Animator = animator;
    context.m_Host = &host;
    AnimatorStateInfo info;
    info.nameHash = 11;
    // The high bit is set, so the signed field is negative. The key must get the same bits back as
    // the unsigned 0x90000000.
    info.fullPathHash = int32_t(0x90000000u);
    info.normalizedTime = 0.25f;

    // A missing dispatch is not an error: the send reports false and does nothing more.
    EXPECT_FALSE(SendStateBehaviourMessage(context, info, 1, kOnStateEnter)); // no dispatch set: nothing sent
    context.m_Dispatch = &Record;
    g_Sent = Sent();
    EXPECT_TRUE(SendStateBehaviourMessage(context, info, 1, kOnStateEnter));
    // The key takes fullPathHash and not nameHash, which is 11 here to tell the two apart.
    EXPECT_EQ(g_Sent.key.m_StateID, 0x90000000u); // the record's third word
    EXPECT_EQ(g_Sent.key.m_LayerIndex, 1);
    EXPECT_EQ(g_Sent.arguments.m_Animator, animator);
    // For a state message the value is the layer index. For a state machine message below it is
    // the state machine's ID, while the layer is found in the key alone.
    EXPECT_EQ(g_Sent.arguments.m_Value, 1);
    EXPECT_EQ(g_Sent.info.normalizedTime, 0.25f);
    EXPECT_EQ(g_Sent.stateFlag, 1);
    EXPECT_EQ(g_Sent.code, kOnStateEnter);

    // Reset again, or fields left from the state message could pass for those of this one.
    g_Sent = Sent();
    EXPECT_TRUE(SendStateMachineBehaviourMessage(context, 0xABCDu, 2, kOnStateMachineExit));
    EXPECT_EQ(g_Sent.key.m_StateID, 0xABCDu);
    EXPECT_EQ(g_Sent.key.m_LayerIndex, 2);
    EXPECT_EQ(g_Sent.arguments.m_StateInfo, nullptr);
    EXPECT_EQ(g_Sent.arguments.m_Value, 0xABCD);
    EXPECT_EQ(g_Sent.stateFlag, 0);
    EXPECT_EQ(g_Sent.code, kOnStateMachineExit);
}
