#include "Game/Settings/Behaviours/StateStack.h"

#include "Game/Settings/Support/ControllerBase.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::AttachableBehaviour, "", "AttachableBehaviour", "Game")
{
    using Quenmoor::AttachableBehaviour;
    ZELKOR_FIELD(parent, Public).NotSerialized();
    ZELKOR_METHOD(AttachTo);
    ZELKOR_METHOD(DetachFromParent);
    ZELKOR_METHOD(DetachRequest);
    ZELKOR_METHOD(DetachIfAttached);
    ZELKOR_METHOD(OnChildAttached);
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnDestroy);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ControllerNode, "", "ControllerNode", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::StackState, "", "StackState", "Game")
{
    using Quenmoor::StackState;
    ZELKOR_FIELD(stack, Public).NotSerialized();
    ZELKOR_METHOD(SetStack);
    ZELKOR_METHOD(CanEnter);
    ZELKOR_METHOD(Enter);
    ZELKOR_METHOD(ExitFinished);
    ZELKOR_METHOD(Pause);
    ZELKOR_METHOD(Resume);
    ZELKOR_METHOD(Exit);
    ZELKOR_METHOD(IsFinished);
}

ZELKOR_REGISTER_CLASS(Quenmoor::StateStack, "", "StateStack", "Game")
{
    using Quenmoor::StateStack;
    ZELKOR_FIELD(states, Public).NotSerialized();
    ZELKOR_FIELD(stack, Public).NotSerialized();
    ZELKOR_FIELD(current, Public).NotSerialized();
    ZELKOR_FIELD(statesCreated, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(StateTypeNames);
    ZELKOR_METHOD(NextState);
    ZELKOR_METHOD(CreateStates);
    ZELKOR_METHOD(Activate);
    ZELKOR_METHOD(Deactivate);
    ZELKOR_METHOD(Push);
    ZELKOR_METHOD(TryPush);
    ZELKOR_METHOD(Pop);
    ZELKOR_METHOD(PopFinished);
    ZELKOR_METHOD(PopNormal);
    ZELKOR_METHOD(PopAll);
    ZELKOR_METHOD(Tick);
    ZELKOR_METHOD(PauseState);
    ZELKOR_METHOD(ResumeState);
}

namespace Quenmoor
{

// ---- AttachableBehaviour ----------------------------------------------------------------

void AttachableBehaviour::AttachTo(AttachableBehaviour* newParent)
{
    // The parent it already has: nothing changes and no one hears of it.
    if (parent && parent == newParent)
        return;
    zelkor::EngineRef<AttachableBehaviour> target(newParent);
    // The new parent's own attachment, when it is someone else, lets go.
    if (target && target->parent && !(target->parent == this))
        target->parent->DetachRequest();
    if (parent)
        DetachRequest();
    parent = newParent;
    zelkor::NotNull(get_transform())->SetParent(target ? target->get_transform() : nullptr);
    if (target)
        target->OnChildAttached(this);
}

void AttachableBehaviour::DetachFromParent()
{
    if (!parent)
        return;
    parent->DetachRequest();
    zelkor::NotNull(get_transform())->SetParent(nullptr);
    parent = nullptr;
}

void AttachableBehaviour::DetachIfAttached()
{
    if (parent)
        DetachRequest();
}

// ---- StateStack -------------------------------------------------------------------------

void StateStack::Ctor()
{
    AttachableBehaviour::Ctor();
    states = StateList::New();
    stack = StateList::New();
}

void StateStack::Start()
{
    AttachableBehaviour::Start();
    if (!statesCreated)
        CreateStates();
}

void StateStack::CreateStates()
{
    statesCreated = true;
    System::Array<System::String*>* names = StateTypeNames();
    if (!names)
        return;
    for (int32_t i = 0; i < names->get_Length(); ++i)
    {
        System::String* name = (*names)[i];
        if (!name)
            continue;
        System::Type* type = System::Type::GetType(
            System::String::Concat(name, ZSTR(", "), ControllerBase::GameAssemblyName()), false, false);
        if (!type)
            type = System::Type::GetType(name, false, false);
        if (!type)
            continue;
        auto* state = zelkor::As<StackState>(get_gameObject()->Internal_AddComponentWithType(type));
        if (!zelkor::EngineRef<StackState>(state))
            continue;
        state->SetStack(this);
        state->AttachTo(parent.Get());
        states->Add(state);
    }
}

void StateStack::Activate(AttachableBehaviour* newParent)
{
    AttachTo(newParent);
    get_gameObject()->SetActive(true);
    for (const zelkor::EngineRef<StackState>& state : *states)
        state.operator->()->AttachTo(parent.Get());
}

void StateStack::Deactivate()
{
    PopAll();
    DetachFromParent();
    for (const zelkor::EngineRef<StackState>& state : *states)
        state.operator->()->AttachTo(nullptr);
    get_gameObject()->SetActive(false);
}

void StateStack::Push(StackState* state, bool clearFirst)
{
    if (current && current == state)
    {
        if (clearFirst)
            PopAll();
        else
            Pop(false);
    }
    else if (current)
    {
        if (clearFirst)
            PopAll();
        else
            current->Pause();
    }
    current = state;
    stack->Add(state);
    current.operator->()->Enter();
}

bool StateStack::TryPush(StackState* state, bool clearFirst)
{
    if (!zelkor::EngineRef<StackState>(state) || !state->CanEnter())
        return false;
    Push(state, clearFirst);
    return true;
}

void StateStack::Pop(bool finished)
{
    if (!current)
        return;
    if (finished)
        current->ExitFinished();
    else
        current->Exit();
    if (stack->Count() > 0)
        stack->RemoveAt(stack->Count() - 1);
    if (stack->Count() == 0)
    {
        current = nullptr;
        return;
    }
    current = (*stack)[stack->Count() - 1];
    if (current)
        current->Resume();
}

void StateStack::PopAll()
{
    // Each exits from the top down; none is resumed only to be exited.
    for (int32_t i = stack->Count() - 1; i >= 0; --i)
        if (i < stack->Count())
            if (zelkor::EngineRef<StackState> state = (*stack)[i])
                state->Exit();
    stack->Clear();
    current = nullptr;
}

void StateStack::Tick()
{
    if (current && current->IsFinished())
        Pop(true);
    if (current)
        return;
    StackState* next = NextState();
    if (zelkor::EngineRef<StackState>(next) && next->CanEnter())
        Push(next, false);
}

} // namespace Quenmoor
