// Parameters, triggers, state queries and jumps, reaching the controller
// playables of the animator's active graph. Failures are result codes only,
// nothing is logged; bindings released by a change are rebuilt first.
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorControllerPlayable.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"

using animator::AnimatorControllerPlayable;

// A null name maps to id 0 instead of being hashed, so callers may pass it without a check.
uint32_t Animator::StringToHash(const char* name)
{
    return name != nullptr ? animrt::ValueNameID(name) : 0u;
}

namespace
{
// Runs the setter on the whole list and ORs the result codes, so a code of 1 from one playable and
// 0 from another gives 1. The cast is unchecked: the list must hold nothing but controller
// playables.
template <class Setter> int SetOnEveryPlayable(const std::vector<animator::AnimationPlayable*>& playables, Setter set)
{
    // With an empty list this 0 is what the caller gets, whereas the trigger methods return
    // kParameterNoPlayable in that case.
    int result = 0;
    for (animator::AnimationPlayable* playable : playables)
        result |= set(*static_cast<AnimatorControllerPlayable*>(playable));
    return result;
}
} // namespace

int Animator::SetFloatID(uint32_t id, float value)
{
    // The return value is ignored on purpose of the flow: the test of the active playable below
    // decides whether the call can go on.
    PrepareForUpdate();
    if (m_ActivePlayable == nullptr)
        return kParameterNoPlayable;
    CollectControllerPlayablesIfEmpty();
    return SetOnEveryPlayable(m_ControllerPlayables, [&](AnimatorControllerPlayable& p) { return p.SetFloat(id, value); });
}

int Animator::SetBoolID(uint32_t id, bool value)
{
    PrepareForUpdate();
    if (m_ActivePlayable == nullptr)
        return kParameterNoPlayable;
    CollectControllerPlayablesIfEmpty();
    return SetOnEveryPlayable(m_ControllerPlayables, [&](AnimatorControllerPlayable& p) { return p.SetBool(id, value); });
}

int Animator::SetIntegerID(uint32_t id, int32_t value)
{
    PrepareForUpdate();
    if (m_ActivePlayable == nullptr)
        return kParameterNoPlayable;
    CollectControllerPlayablesIfEmpty();
    return SetOnEveryPlayable(m_ControllerPlayables,
                              [&](AnimatorControllerPlayable& p) { return p.SetInteger(id, value); });
}

// A trigger is set as a bool of true, and on the first controller playable alone, while SetBoolID
// reaches the whole list.
int Animator::SetTriggerID(uint32_t id)
{
    PrepareForUpdate();
    if (m_ActivePlayable == nullptr)
        return kParameterNoPlayable;
    CollectControllerPlayablesIfEmpty();
    if (m_ControllerPlayables.empty())
        return kParameterNoPlayable;
    return static_cast<AnimatorControllerPlayable*>(m_ControllerPlayables.front())->SetBool(id, true);
}

int Animator::ResetTriggerID(uint32_t id)
{
    PrepareForUpdate();
    if (m_ActivePlayable == nullptr)
        return kParameterNoPlayable;
    CollectControllerPlayablesIfEmpty();
    if (m_ControllerPlayables.empty())
        return kParameterNoPlayable;
    return static_cast<AnimatorControllerPlayable*>(m_ControllerPlayables.front())->SetBool(id, false);
}

bool Animator::GetAnimatorStateInfo(int layer, int which, AnimatorStateInfo& out)
{
    PrepareForUpdate();
    if (m_ActivePlayable == nullptr)
        return false;
    CollectControllerPlayablesIfEmpty();
    if (m_ControllerPlayables.empty())
        return false;
    // Exactly 1 counts as success; other result codes become false, and the caller should then not
    // rely on the contents of out.
    return static_cast<AnimatorControllerPlayable*>(m_ControllerPlayables.front())
               ->GetLayerStateInfo(layer, which, out) == 1;
}

// The jump is dropped silently unless the animrator has both a controller asset and its own
// playable. Past that test it goes to the whole collected list, not just to the own playable.
void Animator::PlayState(int layer, uint32_t stateHash, float normalizedTime, float transitionDuration,
                         float transitionTime)
{
    if (m_Controller.IsNull() || m_ControllerPlayable == nullptr)
        return;
    CollectControllerPlayablesIfEmpty();
    for (animator::AnimationPlayable* playable : m_ControllerPlayables)
        static_cast<AnimatorControllerPlayable*>(playable)->GotoState(layer, stateHash, normalizedTime,
                                                                      transitionDuration, transitionTime);
}
