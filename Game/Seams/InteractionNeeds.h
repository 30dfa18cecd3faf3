#pragma once
// Stand-ins for what the toggle and the saved option use of later parts of
// the kit until they are built: the active animation's Play (recorded, and
// its Finish counted) and the popup list's selected value, change list and
// current list. They keep what they are given.
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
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

class UIPopupList final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIPopupList, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    static UIPopupList* get_current() { return s_Current; }
    static void set_current(UIPopupList* value) { s_Current = value; }
    static void ResetForTests() { s_Current = nullptr; }

    // Kept as given, whether or not it is among the entries.
    System::String* get_value() { return selection; }
    void set_value(System::String* value) { selection = value; }

    System::String* selection;
    EventDelegate::EntryList* onChange;

private:
    static UIPopupList* s_Current;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::AnimationDirection);
ZELKOR_ENUM(Quenmoor::ActivationRule);
ZELKOR_ENUM(Quenmoor::DeactivationRule);
