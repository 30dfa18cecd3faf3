#pragma once
// AttachableBehaviour: a component attached under a parent component (its
// transform follows the parent's, and the parent hears of it). StateStack
// owns state components added to its own object by type name and runs
// them as a stack: a push pauses the state below, a pop resumes it, and a
// finished top state is popped in the frame's tick, after which the stack
// asks for its next state.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class StateStack;

class AttachableBehaviour : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(AttachableBehaviour, OrvexEngine::ZelkorBehaviour)

    // Its transform goes under the parent's and the parent hears of it; the
    // parent's own other child and this one's old parent let go first.
    virtual void AttachTo(AttachableBehaviour* newParent);
    virtual void DetachFromParent();
    // The request to let go of an attachment; the subclasses say how.
    virtual void DetachRequest() {}
    void DetachIfAttached();
    virtual void OnChildAttached(AttachableBehaviour*) {}
    // Once, when the component starts: references and state.
    virtual void Setup() {}
    void Start() { Setup(); }
    void OnDestroy() { DetachIfAttached(); }
    AttachableBehaviour* GetParent() { return parent.Get(); }

    zelkor::EngineRef<AttachableBehaviour> parent;
};

class ControllerNode : public AttachableBehaviour
{
    ZELKOR_CLASS(ControllerNode, AttachableBehaviour)
};

// A state of a stack; the concrete states say what each step does.
class StackState : public AttachableBehaviour
{
    ZELKOR_CLASS(StackState, AttachableBehaviour)

    virtual void SetStack(StateStack* owner) { stack = owner; }
    virtual bool CanEnter() { return true; }
    virtual void Enter() {}
    virtual void ExitFinished() {}
    virtual void Pause() {}
    virtual void Resume() {}
    virtual void Exit() {}
    virtual bool IsFinished() { return false; }

    zelkor::EngineRef<StateStack> stack;
};

class StateStack : public AttachableBehaviour
{
    ZELKOR_CLASS(StateStack, AttachableBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;
    using StateList = List<zelkor::EngineRef<StackState>>;

    void Ctor();
    void Start();
    void Update() { Tick(); }

    // The states' type names; none here.
    virtual System::Array<System::String*>* StateTypeNames() { return nullptr; }
    // The state to push when the stack runs empty; none here.
    virtual StackState* NextState() { return nullptr; }

    void CreateStates();
    virtual void Activate(AttachableBehaviour* newParent);
    virtual void Deactivate();
    void Push(StackState* state, bool clearFirst);
    bool TryPush(StackState* state, bool clearFirst);
    void Pop(bool finished);
    void PopFinished() { Pop(true); }
    void PopNormal() { Pop(false); }
    void PopAll();
    void Tick();
    static void PauseState(StackState* state) { state->Pause(); }
    static void ResumeState(StackState* state) { state->Resume(); }
    StackState* GetCurrent() { return current.Get(); }

    StateList* states;
    StateList* stack;
    zelkor::EngineRef<StackState> current;
    bool statesCreated;
};

} // namespace Quenmoor
