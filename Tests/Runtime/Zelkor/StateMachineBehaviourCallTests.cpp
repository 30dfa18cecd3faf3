// The bridge's call of a state-machine behaviour's message method: the base
// arguments, the controller playable added only for the longer overload, a
// script exception reported as such, and the shared-between-animators test.
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Zelkor/BehaviourBindings.h"
#include "Tests/Runtime/Zelkor/ScriptManagerTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Animation/StateMachineBehaviour.h"

#include <string>

namespace BridgeTests
{
// Keeps addresses out of the journal, so that the expected lines are the same on each run.
std::string Describe(System::Object* object)
{
    return object == nullptr ? "null" : "object";
}

// Declares the longer overload for entering a state or machine and the shorter one for leaving.
// The number in each journal line is the count of arguments received, which shows which form the
// bridge called.
class FourArgumentStates : public OrvexEngine::StateMachineBehaviour
{
    ZELKOR_CLASS(FourArgumentStates, OrvexEngine::StateMachineBehaviour)
    void OnStateEnter(System::Object* animator, OrvexEngine::AnimatorStateInfo info, int32_t layer,
                      System::Object* playable)
    {
        // With m_FullPath 77, layer 1 and no playable this writes "enter4 object 77 1 null".
        Report("enter4 " + Describe(animator) + " " + std::to_string(info.m_FullPath) + " " + std::to_string(layer) +
               " " + Describe(playable));
    }
    void OnStateExit(System::Object* animator, OrvexEngine::AnimatorStateInfo info, int32_t layer)
    {
        Report("exit3 " + Describe(animator) + " " + std::to_string(info.m_NormalizedTime) + " " +
               std::to_string(layer));
    }
    void OnStateMachineEnter(System::Object* animator, int32_t stateMachine, System::Object* playable)
    {
        Report("machine3 " + Describe(animator) + " " + std::to_string(stateMachine) + " " + Describe(playable));
    }
    // The machine messages carry no state info; the integer after the animator is the call's
    // value.
    void OnStateMachineExit(System::Object* animator, int32_t stateMachine)
    {
        Report("machine2 " + Describe(animator) + " " + std::to_string(stateMachine));
    }
};

// Journals before it raises, so a test can tell a method that ran and failed from one that was
// never called.
class RaisingStates : public OrvexEngine::StateMachineBehaviour
{
    ZELKOR_CLASS(RaisingStates, OrvexEngine::StateMachineBehaviour)
    void OnStateEnter(System::Object*, OrvexEngine::AnimatorStateInfo, int32_t)
    {
        Report("raise");
        zelkor::Raise<System::InvalidOperationException>("behaviour failed");
    }
};

// Has no methods, since only the attribute given at its registration matters.
class SharedStates : public OrvexEngine::StateMachineBehaviour
{
    ZELKOR_CLASS(SharedStates, OrvexEngine::StateMachineBehaviour)
};
} // namespace BridgeTests

ZELKOR_REGISTER_CLASS(BridgeTests::FourArgumentStates, "BridgeTests", "FourArgumentStates", "ZelkorBridgeTests") {}
ZELKOR_REGISTER_CLASS(BridgeTests::RaisingStates, "BridgeTests", "RaisingStates", "ZelkorBridgeTests") {}
ZELKOR_REGISTER_CLASS(BridgeTests::SharedStates, "BridgeTests", "SharedStates", "ZelkorBridgeTests")
{
    // The attribute belongs to the registered class, not to an instance, and is looked up there by
    // its name.
    b.Attribute<OrvexEngine::SharedBetweenAnimatorsAttribute>();
}

using namespace scriptmanagertest;

namespace
{
class StateMachineBehaviourCallTest : public ScriptManagerTest
{
protected:
    // Goes through script creation, so the engine object returned already has its script instance.
    // A null result means that the instance could not be made.
    Object* NewBehaviour(const char* className)
    {
        ScriptingObjectPtr made = CreateScriptableObjectWithClass(TestClass(className), nullptr);
        return made ? ScriptingObjectGetCachedPtr(made) : nullptr;
    }
    // Builds a state message without a playable. The call holds a pointer to the fixture's info,
    // not a copy, so the call must not outlive the fixture, and later changes to info show through
    // it.
    StateMachineBehaviourCall StateCall(const char* method, Object* animator)
    {
        StateMachineBehaviourCall call;
        call.methodName = method;
        call.animator = animator;
        call.stateInfo = &info;
        // Arrives as the layer argument, the 1 that follows the path or time in the journal.
        call.value = 1;
        return call;
    }

    // Zeroed at the start of each test, since the fixture is made anew for each; tests fill in the
    // fields they check.
    OrvexEngine::AnimatorStateInfo info{};
};
} // namespace

TEST_F(StateMachineBehaviourCallTest, TheLongerOverloadAlsoGetsTheControllerPlayable)
{
    Object* behaviour = NewBehaviour("FourArgumentStates");
    ASSERT_NE(behaviour, nullptr);
    GameObject* animator = objecttest::NewGameObject("Animator");
    info.m_FullPath = 77;
    info.m_NormalizedTime = 1.0f;

    // No playable is set here, yet the longer overload still runs and gets null for it.
    EXPECT_EQ(InvokeStateMachineBehaviourMethod(behaviour, StateCall("OnStateEnter", animator)), kBehaviourCallRan);
    StateMachineBehaviourCall withPlayable = StateCall("OnStateEnter", animator);
    // Any script object will do as playable, because the journal tells only null from not null.
    withPlayable.playable = GetOrCreateScriptObject(animator);
    EXPECT_EQ(InvokeStateMachineBehaviourMethod(behaviour, withPlayable), kBehaviourCallRan);
    // The shorter overload gets the base arguments only, playable or not.
    withPlayable.methodName = "OnStateExit";
    EXPECT_EQ(InvokeStateMachineBehaviourMethod(behaviour, withPlayable), kBehaviourCallRan);
    // Built by hand without state info, as the machine messages do not take it. The value 5 is
    // passed on as the state machine argument.
    StateMachineBehaviourCall machine;
    machine.animator = animator;
    machine.value = 5;
    machine.methodName = "OnStateMachineEnter";
    EXPECT_EQ(InvokeStateMachineBehaviourMethod(behaviour, machine), kBehaviourCallRan);
    machine.methodName = "OnStateMachineExit";
    EXPECT_EQ(InvokeStateMachineBehaviourMethod(behaviour, machine), kBehaviourCallRan);
    // A method the class lacks is skipped.
    EXPECT_EQ(InvokeStateMachineBehaviourMethod(behaviour, StateCall("OnStateUpdate", animator)),
              kBehaviourCallSkipped);
    // Five lines for six calls: the skipped OnStateUpdate leaves none. The time shows as 1.000000
    // because std::to_string prints six decimals.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"enter4 object 77 1 null", "enter4 object 77 1 object",
                                        "exit3 object 1.000000 1", "machine3 object 5 null", "machine2 object 5"}));
}

TEST_F(StateMachineBehaviourCallTest, AScriptExceptionIsLoggedAndReported)
{
    Object* behaviour = NewBehaviour("RaisingStates");
    ASSERT_NE(behaviour, nullptr);
    ConsoleCapture console;
    // The exception stops at the bridge and comes back as a result code. The animator is null,
    // which does not keep the method from being called.
    EXPECT_EQ(InvokeStateMachineBehaviourMethod(behaviour, StateCall("OnStateEnter", nullptr)), kBehaviourCallRaised);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"raise"}));
    // Exactly one console line, so the failure is neither swallowed nor logged twice.
    EXPECT_EQ(console.CountOf("behaviour failed"), 1u) << console.Text();
}

TEST_F(StateMachineBehaviourCallTest, ObjectsWithoutAScriptInstanceAreSkipped)
{
    // A game object has no user script behind it, so there is no method to look up. A null
    // behaviour takes the same way out instead of raising.
    GameObject* plain = objecttest::NewGameObject("Plain");
    EXPECT_EQ(InvokeStateMachineBehaviourMethod(plain, StateCall("OnStateEnter", nullptr)), kBehaviourCallSkipped);
    EXPECT_EQ(InvokeStateMachineBehaviourMethod(nullptr, StateCall("OnStateEnter", nullptr)), kBehaviourCallSkipped);
}

TEST_F(StateMachineBehaviourCallTest, TheSharedAttributeIsReadFromTheBehavioursClass)
{
    // Asked of the class, so no message method has to run first. A class without the attribute and
    // a null behaviour both answer false.
    EXPECT_TRUE(BehaviourClassHasAttribute(NewBehaviour("SharedStates"), "SharedBetweenAnimatorsAttribute"));
    EXPECT_FALSE(BehaviourClassHasAttribute(NewBehaviour("FourArgumentStates"), "SharedBetweenAnimatorsAttribute"));
    EXPECT_FALSE(BehaviourClassHasAttribute(nullptr, "SharedBetweenAnimatorsAttribute"));
}
