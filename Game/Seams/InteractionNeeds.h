#pragma once
// Stand-in for what the toggle uses of a later part of the kit until it is
// built: the active animation's Play (recorded, and its Finish counted).
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Animation;
class Animator;
} // namespace OrvexEngine

namespace Quenmoor
{

enum class AnimationDirection : int32_t
{
    Reverse = -1,
    Toggle = 0,
    Forward = 1,
};

enum class ActivationRule : int32_t
{
    DoNotPlayIfInactive = 0,
    PlayEvenIfInactive = 1,
};

enum class DeactivationRule : int32_t
{
    StayActive = 0,
    DeactivateAfterForward = 1,
    DeactivateAfterReverse = 2,
};

class ActiveAnimation final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ActiveAnimation, OrvexEngine::ZelkorBehaviour)

    // The object's active animation (added when missing), its play
    // recorded: the direction and the two rules.
    static ActiveAnimation* Play(OrvexEngine::Animation* animation, System::String* clipName,
                                 AnimationDirection direction, ActivationRule enable, DeactivationRule disable);
    static ActiveAnimation* Play(OrvexEngine::Animator* animator, System::String* stateName,
                                 AnimationDirection direction, ActivationRule enable, DeactivationRule disable);
    // Counted.
    void Finish() { ++finishes; }

    AnimationDirection lastDirection;
    ActivationRule lastEnable;
    DeactivationRule lastDisable;
    int32_t plays;
    int32_t finishes;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::AnimationDirection);
ZELKOR_ENUM(Quenmoor::ActivationRule);
ZELKOR_ENUM(Quenmoor::DeactivationRule);
