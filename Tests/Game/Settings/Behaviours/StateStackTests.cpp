// The state stack and attachable behaviours: push, pop and their restarts,
// clearing from the top down, finished states and the next state in the
// same frame, states made from type names, and attaching under parents.
#include "Game/Settings/Behaviours/StateStack.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One log shared by the states, parents and the stack, so a test can check the order of calls
// across objects. It outlives a single test, which is why SetUp clears it.
std::vector<std::string>& Log()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}
} // namespace

namespace SettingsTests
{

// A state that records each transition as "object.hook" and lets a test steer the stack through
// two flags. CanEnter and IsFinished answer from the flags without logging, so the expected logs
// hold transitions only, however often the stack asks.
class LoggingState : public Quenmoor::StackState
{
    ZELKOR_CLASS(LoggingState, Quenmoor::StackState)

    void Note(const char* what) { Log().push_back(get_gameObject()->get_name()->ToUtf8() + std::string(".") + what); }
    bool CanEnter() override { return enterable; }
    void Enter() override { Note("enter"); }
    void ExitFinished() override { Note("finished"); }
    void Pause() override { Note("pause"); }
    void Resume() override { Note("resume"); }
    void Exit() override { Note("exit"); }
    bool IsFinished() override { return finished; }
    // States start out enterable so that tests can push them straight away; a test that wants a
    // refusal clears the flag.
    void Ctor()
    {
        Quenmoor::StackState::Ctor();
        enterable = true;
    }

    bool enterable;
    bool finished;
};

// Tells what it hears as a parent.
class LoggingParent : public Quenmoor::AttachableBehaviour
{
    ZELKOR_CLASS(LoggingParent, Quenmoor::AttachableBehaviour)

    void Note(const char* what) { Log().push_back(get_gameObject()->get_name()->ToUtf8() + std::string(".") + what); }
    void DetachRequest() override { Note("detach"); }
    void OnChildAttached(Quenmoor::AttachableBehaviour*) override { Note("child"); }
};

// Puts both sources of states in the test's hands: the type names CreateStates works from and the
// state offered when the stack runs empty.
class NamedStack : public Quenmoor::StateStack
{
    ZELKOR_CLASS(NamedStack, Quenmoor::StateStack)

    System::Array<System::String*>* StateTypeNames() override { return names; }
    Quenmoor::StackState* NextState() override
    {
        // Logged before the answer is known, so a test sees that the stack asked even when the
        // state offered is null or refused.
        Log().push_back("next");
        return next;
    }

    System::Array<System::String*>* names;
    Quenmoor::StackState* next;
};

} // namespace SettingsTests

// The namespace and name given here form the "SettingsTests.LoggingState" that tests hand to
// CreateStates, so rename them together.
ZELKOR_REGISTER_CLASS(SettingsTests::LoggingState, "SettingsTests", "LoggingState", "Game")
{
    using SettingsTests::LoggingState;
    ZELKOR_FIELD(enterable, Public);
    ZELKOR_FIELD(finished, Public);
}
ZELKOR_REGISTER_CLASS(SettingsTests::LoggingParent, "SettingsTests", "LoggingParent", "Game") {}
ZELKOR_REGISTER_CLASS(SettingsTests::NamedStack, "SettingsTests", "NamedStack", "Game")
{
    using SettingsTests::NamedStack;
    ZELKOR_FIELD(names, Public);
    ZELKOR_FIELD(next, Public);
}

namespace
{

using Log_t = std::vector<std::string>;
using SettingsTests::LoggingParent;
using SettingsTests::LoggingState;
using SettingsTests::NamedStack;

// The states a, b and c each live on their own object, so the log tells them apart. They are
// pushed by hand and are not among those made by CreateStates.
class StateStackTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Log().clear();
        stack = fakehierarchy::Make("stack")->AddComponent<NamedStack>();
        a = State("a");
        b = State("b");
        c = State("c");
    }
    // Gives the parent's instance ID as the fake hierarchy holds it, or 0 for an object without a
    // parent.
    static int32_t ParentOf(OrvexEngine::Component* component)
    {
        return fakehierarchy::NodeOf(component->get_gameObject()).parent;
    }
    static LoggingState* State(const char* name) { return fakehierarchy::Make(name)->AddComponent<LoggingState>(); }
    // The log since the last call.
    static Log_t Heard()
    {
        // Emptying the log here makes each expectation cover only what came after the previous
        // call. A bare Heard() throws away the set-up's entries.
        Log_t heard = Log();
        Log().clear();
        return heard;
    }

    NamedStack* stack = nullptr;
    LoggingState* a = nullptr;
    LoggingState* b = nullptr;
    LoggingState* c = nullptr;
};

TEST_F(StateStackTest, APushPausesTheTopAndPushingTheTopAgainRestartsItAboveTheOneBelow)
{
    stack->Push(a, false);
    stack->Push(b, false);
    EXPECT_EQ(Heard(), (Log_t{"a.enter", "a.pause", "b.enter"}));
    // The top is popped first, which resumes a, and then entered again. No second a.pause is
    // expected, and the count stays at 2 because b is not stacked twice.
    stack->Push(b, false);
    EXPECT_EQ(Heard(), (Log_t{"b.exit", "a.resume", "b.enter"}));
    EXPECT_EQ(stack->GetCurrent(), b);
    EXPECT_EQ(stack->stack->Count(), 2);
    stack->PopNormal();
    stack->PopNormal();
    stack->PopNormal(); // nothing left: nothing happens
    EXPECT_EQ(Heard(), (Log_t{"b.exit", "a.resume", "a.exit"}));
    EXPECT_EQ(stack->GetCurrent(), nullptr);
}

TEST_F(StateStackTest, PushingWithClearFirstExitsEveryStateFromTheTopDown)
{
    stack->Push(a, false);
    stack->Push(b, false);
    stack->Push(c, false);
    Heard();
    LoggingState* d = State("d");
    // Clearing gives exits only: b and a are not resumed on the way down, as they would be by
    // single pops.
    stack->Push(d, true);
    EXPECT_EQ(Heard(), (Log_t{"c.exit", "b.exit", "a.exit", "d.enter"}));
    ASSERT_EQ(stack->stack->Count(), 1);
    EXPECT_EQ(stack->GetCurrent(), d);
    // The current state again with clearFirst: exited and entered alone.
    stack->Push(d, true);
    EXPECT_EQ(Heard(), (Log_t{"d.exit", "d.enter"}));
}

TEST_F(StateStackTest, AFinishedTopExitsAsFinishedTheOneBelowResumesAndAnEmptyStackAsksForTheNextAtOnce)
{
    stack->Push(a, false);
    stack->Push(b, false);
    Heard();
    b->finished = true;
    // The flag is read at the tick, and b leaves through ExitFinished instead of Exit. Since a is
    // not finished, the stack stops there and does not ask for a next state.
    stack->Tick();
    EXPECT_EQ(Heard(), (Log_t{"b.finished", "a.resume"}));
    a->finished = true;
    stack->next = c;
    // One tick does it all: a leaves, the stack is empty, NextState is asked and c is entered.
    stack->Tick();
    EXPECT_EQ(Heard(), (Log_t{"a.finished", "next", "c.enter"}));
    // A next state that cannot enter is not pushed; TryPush says so too.
    stack->PopNormal();
    Heard();
    c->enterable = false;
    // The empty stack still asks and is offered c, but CanEnter refuses, so "next" stands alone in
    // the log.
    stack->Tick();
    EXPECT_EQ(Heard(), (Log_t{"next"}));
    EXPECT_FALSE(stack->TryPush(c, false));
    EXPECT_FALSE(stack->TryPush(nullptr, false));
    EXPECT_TRUE(stack->TryPush(a, false));
}

TEST_F(StateStackTest, DestroyedStatesAreSkippedByTheClearAndADestroyedTopCountsAsNone)
{
    stack->Push(a, false);
    stack->Push(b, false);
    stack->Push(c, false);
    Heard();
    // Destroyed in the middle of the stack, b must get no exit call, while c above and a below
    // still get theirs.
    fakescene::Destroy(b->get_gameObject());
    stack->PopAll();
    EXPECT_EQ(Heard(), (Log_t{"c.exit", "a.exit"}));
    stack->Push(a, false);
    fakescene::Destroy(a->get_gameObject());
    stack->next = c;
    Heard();
    // The destroyed a is still the last state pushed, but the tick treats the stack as empty and
    // asks for the next one.
    stack->Tick();
    EXPECT_EQ(Heard(), (Log_t{"next", "c.enter"}));
}

TEST_F(StateStackTest, StatesAreMadeFromTheNamesThatResolveAndAttachToTheStacksParent)
{
    LoggingParent* parent = fakehierarchy::Make("parent")->AddComponent<LoggingParent>();
    stack->AttachTo(parent);
    // Of the four entries only the first makes a state: the second is unknown, the third is a
    // registered class but no StackState, and the last is null.
    stack->names = System::Array<System::String*>::New(
        {ZSTR("SettingsTests.LoggingState"), ZSTR("NoSuchState"), ZSTR("SettingsTests.LoggingParent"), nullptr});
    stack->CreateStates();
    ASSERT_EQ(stack->states->Count(), 1);
    Quenmoor::StackState* made = (*stack->states)[0].Get();
    // A made state is a component on the stack's own object. It knows the stack as its owner, but
    // its parent is the stack's parent, which is why AttachTo comes before CreateStates here.
    EXPECT_EQ(made->get_gameObject(), stack->get_gameObject());
    EXPECT_EQ(made->stack.Get(), stack);
    EXPECT_EQ(made->GetParent(), parent);
}

TEST_F(StateStackTest, AttachingMovesTheTransformAndTellsTheParentButTheSameParentAgainTellsNoOne)
{
    LoggingParent* first = fakehierarchy::Make("first")->AddComponent<LoggingParent>();
    LoggingParent* second = fakehierarchy::Make("second")->AddComponent<LoggingParent>();
    LoggingParent* child = fakehierarchy::Make("child")->AddComponent<LoggingParent>();
    child->AttachTo(first);
    EXPECT_EQ(Heard(), (Log_t{"first.child"}));
    EXPECT_EQ(ParentOf(child), first->get_gameObject()->m_InstanceID);
    child->AttachTo(first);
    EXPECT_TRUE(Heard().empty());
    // To another parent: it lets go of the old one first.
    child->AttachTo(second);
    // On a move the detach request is logged by the child itself, and the old parent logs nothing.
    // With DetachFromParent below, the parent logs it.
    EXPECT_EQ(Heard(), (Log_t{"child.detach", "second.child"}));
    child->DetachFromParent();
    EXPECT_EQ(Heard(), (Log_t{"second.detach"}));
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(ParentOf(child), 0);
    // Without a parent this does nothing, so it may be called twice.
    child->DetachIfAttached();
    EXPECT_TRUE(Heard().empty());
}

TEST_F(StateStackTest, ActivatingBringsTheStackAndItsStatesUnderTheParentAndDeactivatingTakesThemOut)
{
    LoggingParent* parent = fakehierarchy::Make("parent")->AddComponent<LoggingParent>();
    stack->names = System::Array<System::String*>::New({ZSTR("SettingsTests.LoggingState")});
    // Made while the stack has no parent, so the state can only get one from Activate.
    stack->CreateStates();
    stack->Activate(parent);
    EXPECT_TRUE(stack->get_gameObject()->get_activeSelf());
    EXPECT_EQ((*stack->states)[0]->GetParent(), parent);
    stack->Push(a, false);
    Heard();
    // The running state exits before the stack leaves its parent. The parent hears a single
    // detach, although both the stack and the made state end up without one.
    stack->Deactivate();
    EXPECT_EQ(Heard(), (Log_t{"a.exit", "parent.detach"}));
    EXPECT_FALSE(stack->get_gameObject()->get_activeSelf());
    EXPECT_EQ((*stack->states)[0]->GetParent(), nullptr);
    EXPECT_EQ(stack->GetParent(), nullptr);
}

} // namespace
