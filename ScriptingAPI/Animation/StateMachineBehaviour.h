#pragma once
// OrvexEngine.StateMachineBehaviour: a script attached to a state or a
// sub-state machine of an animator controller. The animator sends it the
// messages below by name; the engine calls only what a derived class
// declares itself (a method of the same name hides these empty ones), the
// overload taking the controller playable included. A class
// marked SharedBetweenAnimatorsAttribute is one instance for every animator;
// any other is copied per animator.
#include "Platform/ScriptRuntime/System/Type.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/ScriptableObject.h"
#include "ScriptingAPI/Director/Playable.h"

namespace OrvexEngine
{

class SharedBetweenAnimatorsAttribute final : public System::Attribute
{
    ZELKOR_CLASS(SharedBetweenAnimatorsAttribute, System::Attribute)
};

class StateMachineBehaviour : public ScriptableObject
{
    ZELKOR_CLASS(StateMachineBehaviour, ScriptableObject)

    using ControllerPlayable = Experimental::Director::AnimatorControllerPlayable;

    void OnStateEnter(Animator*, AnimatorStateInfo, int32_t) {}
    void OnStateEnter(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    void OnStateExit(Animator*, AnimatorStateInfo, int32_t) {}
    void OnStateExit(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    void OnStateUpdate(Animator*, AnimatorStateInfo, int32_t) {}
    void OnStateUpdate(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    void OnStateMove(Animator*, AnimatorStateInfo, int32_t) {}
    void OnStateMove(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    void OnStateIK(Animator*, AnimatorStateInfo, int32_t) {}
    void OnStateIK(Animator*, AnimatorStateInfo, int32_t, ControllerPlayable*) {}
    void OnStateMachineEnter(Animator*, int32_t) {}
    void OnStateMachineEnter(Animator*, int32_t, ControllerPlayable*) {}
    void OnStateMachineExit(Animator*, int32_t) {}
    void OnStateMachineExit(Animator*, int32_t, ControllerPlayable*) {}
};

} // namespace OrvexEngine
