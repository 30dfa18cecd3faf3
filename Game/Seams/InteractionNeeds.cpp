/*
 * Records animation play requests on a component and moves nothing itself. Both Play overloads
 * pass through one helper, which finds or adds the ActiveAnimation on the player's object, stores
 * the latest direction and rules there and counts the call. The clip or state name is ignored.
 */
#include "Game/Seams/InteractionNeeds.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_ENUM(Quenmoor::AnimationDirection, "", "AnimationDirection", "Game")
{
    b.Value("Reverse", Quenmoor::AnimationDirection::Reverse);
    b.Value("Toggle", Quenmoor::AnimationDirection::Toggle);
    b.Value("Forward", Quenmoor::AnimationDirection::Forward);
}

ZELKOR_REGISTER_ENUM(Quenmoor::ActivationRule, "", "ActivationRule", "Game")
{
    b.Value("DoNotPlayIfInactive", Quenmoor::ActivationRule::DoNotPlayIfInactive);
    b.Value("PlayEvenIfInactive", Quenmoor::ActivationRule::PlayEvenIfInactive);
}

ZELKOR_REGISTER_ENUM(Quenmoor::DeactivationRule, "", "DeactivationRule", "Game")
{
    b.Value("StayActive", Quenmoor::DeactivationRule::StayActive);
    b.Value("DeactivateAfterForward", Quenmoor::DeactivationRule::DeactivateAfterForward);
    b.Value("DeactivateAfterReverse", Quenmoor::DeactivationRule::DeactivateAfterReverse);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ActiveAnimation, "", "ActiveAnimation", "Game")
{
    using Quenmoor::ActiveAnimation;
    b.Sealed();
    // The two counters are registered but kept out of serialization; the three last values are not
    // registered here.
    ZELKOR_FIELD(plays, Public).NotSerialized();
    ZELKOR_FIELD(finishes, Public).NotSerialized();
}

namespace Quenmoor
{

namespace
{

// Takes the Behaviour base so that an Animation and an Animator can share the same path.
ActiveAnimation* Record(OrvexEngine::Behaviour* player, AnimationDirection direction, ActivationRule enable,
                        DeactivationRule disable)
{
    // A player that fails the engine's object test gives null and records nothing, so callers must
    // check the result before using it.
    if (!OrvexEngine::Object::op_Implicit(player))
        return nullptr;
    OrvexEngine::GameObject* object = player->get_gameObject();
    ActiveAnimation* active = object->GetComponent<ActiveAnimation>();
    // Reusing the component keeps its counts: two plays on one object raise plays by 2 on the same
    // instance, whichever overload made them.
    if (!OrvexEngine::Object::op_Implicit(active))
        active = object->AddComponent<ActiveAnimation>();
    // Each play overwrites the one before; only the counter shows that earlier ones happened.
    active->lastDirection = direction;
    active->lastEnable = enable;
    active->lastDisable = disable;
    ++active->plays;
    return active;
}

} // namespace

ActiveAnimation* ActiveAnimation::Play(OrvexEngine::Animation* animation, System::String*, AnimationDirection direction,
                                       ActivationRule enable, DeactivationRule disable)
{
    return Record(animation, direction, enable, disable);
}

ActiveAnimation* ActiveAnimation::Play(OrvexEngine::Animator* animator, System::String*, AnimationDirection direction,
                                       ActivationRule enable, DeactivationRule disable)
{
    return Record(animator, direction, enable, disable);
}

} // namespace Quenmoor
