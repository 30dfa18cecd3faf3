// The dispatch of a behaviour message over the range of its key, with the
// bridge's call replaced by a journal: which behaviours are called, in which
// order, what stops the loop and what the result says.
#include "Runtime/Animator/StateMachineBehaviourDispatch.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Animator/AnimatorTestSupport.h"

#include <string>
#include <vector>

using namespace animatortest;

namespace
{
// One journal entry. The method name is copied into a string, so it can be compared after the
// dispatch has returned; of the state info only its presence is kept.
struct Call
{
    int instanceID;
    std::string method;
    bool hasState;
    int32_t value;
};
std::vector<Call> g_Calls;
// Instance IDs whose call raises, and one whose call invalidates the host.
std::vector<int> g_Raising;
// SetUp puts this back to 0, so a test that wants the host to become invalid has to set it after
// the fixture is ready.
int g_Destroying = 0;

// A host whose answers are plain fields, so that a test can change the instance list, the ranges
// or the validity directly, even from inside a running dispatch.
struct FakeHost : animrt::BehaviourHost
{
    int IsValid() const override { return valid; }
    bool HasBehaviours() const override { return !instances.empty(); }
    const dynamic_array<int32_t>& GetBehaviourInstances() const override { return instances; }
    const StateMachineBehaviourVectorDescription* GetBehaviourDescription() const override { return &description; }

    int valid = 1;
    dynamic_array<int32_t> instances;
    StateMachineBehaviourVectorDescription description;
};
// JournalCall is a plain function without access to the fixture, so it reaches the current test's
// host through this pointer.
FakeHost* g_Host = nullptr;

// Stands in for the bridge's call. It writes the journal entry before it looks at the test's
// switches, so a call that raises or invalidates the host is still recorded.
int JournalCall(Object* behaviour, const StateMachineBehaviourCall& call)
{
    const int id = behaviour->GetInstanceID();
    g_Calls.push_back({id, call.methodName, call.stateInfo != nullptr, call.value});
    // Only the host changes here; the call itself goes on to report its normal result, so it can
    // still count as having run.
    if (id == g_Destroying)
        g_Host->valid = 0;
    for (int raising : g_Raising)
        if (raising == id)
            return kBehaviourCallRaised;
    return kBehaviourCallRan;
}

class BehaviourDispatchTest : public AnimatorAssetTest
{
protected:
    void SetUp() override
    {
        AnimatorAssetTest::SetUp();
        g_Calls.clear();
        g_Raising.clear();
        g_Destroying = 0;
        g_Host = &host;
        // The hook is global state. TearDown has to reset it, or later tests would call into this
        // journal with g_Host pointing at a fixture that is gone.
        GetScriptBridgeHooks().invokeStateMachineBehaviourMethod = &JournalCall;
        context.m_Host = &host;
        context.m_Animator = animator = NewObject<MessageRecorder>();
        // Three behaviours on state 7 of layer 0 (list entries 2, 0, 1), one
        // on layer 1.
        for (int i = 0; i < 3; ++i)
            host.instances.push_back(NewObject<MessageRecorder>()->GetInstanceID());
        host.description.m_StateMachineBehaviourIndices = {2, 0, 1, 1};
        // The first range covers index slots 0 to 2, the second slot 3. Slot 3 holds 1, as slot 2
        // does, so the instance at list entry 1 belongs to both layers.
        host.description.m_StateMachineBehaviourRanges = {Range(7, 0, 0, 3), Range(7, 1, 3, 1)};
        info.fullPathHash = 7;
    }
    void TearDown() override
    {
        ResetScriptBridgeHooks();
        AnimatorAssetTest::TearDown();
    }
    static StateMachineBehaviourVectorDescription::Range Range(uint32_t state, int32_t layer, uint32_t start,
                                                               uint32_t count)
    {
        StateMachineBehaviourVectorDescription::Range range;
        range.first.m_StateID = state;
        range.first.m_LayerIndex = layer;
        range.second.m_StartIndex = start;
        range.second.m_Count = count;
        return range;
    }
    // Sends a message for state 7. The layer goes into the key, where it picks the range, and into
    // the value, where the journal shows that the arguments arrived unchanged.
    bool Send(int code, int32_t layer = 0)
    {
        animrt::BehaviourMessageArguments arguments;
        arguments.m_Animator = animator;
        arguments.m_StateInfo = &info;
        arguments.m_Value = layer;
        animrt::StateKey key;
        key.m_StateID = 7;
        key.m_LayerIndex = layer;
        // The member named `animator` does not hide the namespace here: a name before `::` is
        // looked up among namespaces and types only.
        return animator::DispatchBehaviourMessage(context, key, arguments, code, 1);
    }
    std::vector<int> CalledIDs() const
    {
        std::vector<int> ids;
        for (const Call& call : g_Calls)
            ids.push_back(call.instanceID);
        return ids;
    }

    FakeHost host;
    animrt::BehaviourHostContext context;
    Object* animator = nullptr;
    animrt::AnimatorStateInfo info;
};
} // namespace

TEST_F(BehaviourDispatchTest, EveryBehaviourOfTheRangeGetsTheMethodOfTheCodeInOrder)
{
    EXPECT_TRUE(Send(animrt::kOnStateEnter));
    EXPECT_EQ(CalledIDs(), (std::vector<int>{host.instances[2], host.instances[0], host.instances[1]}));
    for (const Call& call : g_Calls)
    {
        EXPECT_EQ(call.method, "OnStateEnter");
        EXPECT_TRUE(call.hasState);
        EXPECT_EQ(call.value, 0);
    }
    // Sent on layer 1, whose range holds a single behaviour, so that each code leaves exactly one
    // journal entry to compare.
    const std::pair<int, const char*> methods[] = {
        {2, "OnStateExit"}, {4, "OnStateUpdate"}, {8, "OnStateMove"}, {16, "OnStateIK"}};
    for (const auto& [code, method] : methods)
    {
        // The journal grows across dispatches, so it is emptied before each one that is counted.
        g_Calls.clear();
        EXPECT_TRUE(Send(code, 1));
        ASSERT_EQ(g_Calls.size(), 1u) << method;
        EXPECT_EQ(g_Calls[0].method, method);
        EXPECT_EQ(g_Calls[0].instanceID, host.instances[1]);
        EXPECT_EQ(g_Calls[0].value, 1);
    }
}

TEST_F(BehaviourDispatchTest, AKeyWithoutARangeCallsNothing)
{
    animrt::BehaviourMessageArguments arguments;
    animrt::StateKey key;
    // Neither range in the description has state 8, so the lookup finds nothing to call and the
    // result is false.
    key.m_StateID = 8;
    EXPECT_FALSE(animator::DispatchBehaviourMessage(context, key, arguments, animrt::kOnStateMachineEnter, 0));
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(BehaviourDispatchTest, OneCleanCallMakesTheResultTrue)
{
    g_Raising = {host.instances[2], host.instances[0], host.instances[1]};
    EXPECT_FALSE(Send(animrt::kOnStateEnter));
    EXPECT_EQ(g_Calls.size(), 3u); // a thrower does not stop the loop
    g_Calls.clear();
    // Now the last behaviour in the range is the one that does not raise; the two failures before
    // it must not decide the result.
    g_Raising = {host.instances[2], host.instances[0]};
    EXPECT_TRUE(Send(animrt::kOnStateEnter));
    EXPECT_EQ(g_Calls.size(), 3u);
}

TEST_F(BehaviourDispatchTest, DestroyedAndOutOfListBehavioursAreSkipped)
{
    // Entry 0 sits in the second slot of the range, and the third slot is pointed past the three
    // instances below. That leaves only the first slot, entry 2, to be called, and both skips have
    // to be silent.
    DestroyObjectChecked(InstanceIDToObject(host.instances[0]));
    host.description.m_StateMachineBehaviourIndices[2] = 9; // past the instance list
    MessageLog log;
    EXPECT_TRUE(Send(animrt::kOnStateEnter));
    EXPECT_EQ(CalledIDs(), (std::vector<int>{host.instances[2]}));
    EXPECT_EQ(MessageLog::Text(), "");
}

TEST_F(BehaviourDispatchTest, AnInvalidHostStopsBeforeTheNextBehaviour)
{
    // Slot 0 names entry 2, so this behaviour is called first. Its own call ran, hence the true
    // result, though the other two are never reached.
    g_Destroying = host.instances[2];
    EXPECT_TRUE(Send(animrt::kOnStateEnter));
    EXPECT_EQ(CalledIDs(), (std::vector<int>{host.instances[2]}));
}

TEST_F(BehaviourDispatchTest, AnUnknownCodeWarnsForEveryBehaviourAndCallsNothing)
{
    ConsoleCapture quiet;
    MessageLog log;
    // 128 is 80 in hexadecimal, which is how the warning prints it. The range holds three
    // behaviours, hence three warnings.
    EXPECT_FALSE(Send(128));
    EXPECT_TRUE(g_Calls.empty());
    const std::string& text = MessageLog::Text();
    size_t count = 0;
    // Each search starts one character after the last hit, so repeated messages are counted one by
    // one until `find` reports no more.
    for (size_t at = text.find("Unknow Message ID: 80"); at != std::string::npos;
         at = text.find("Unknow Message ID: 80", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << text;
}
