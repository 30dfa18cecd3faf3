#pragma once
// ActiveAnimation plays an object's legacy animation clips, or one state of
// its animator, forwards or backwards on the kit's unscaled clock, so that
// interface animation runs while the game is paused or slowed. The engine
// does not advance what it drives: this behaviour moves the states itself
// each frame, then runs its finish list once and optionally hides the
// object. Callers use the static Play, which attaches it when needed.
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Tween/UITweenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Animation;
class Animator;
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

// What a static Play does with an object that is not active.
enum class ActivationRule : int32_t
{
    SkipIfInactive = 0,
    ActivateThenPlay = 1,
    // The animator form only; the legacy form skips.
    PlayEvenIfInactive = 2,
};

// The direction whose end hides the object; the values match TweenDirection.
enum class DeactivationRule : int32_t
{
    DeactivateAfterReverse = -1,
    StayActive = 0,
    DeactivateAfterForward = 1,
};

class ActiveAnimation final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ActiveAnimation, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    // The component whose finish list is running, none otherwise.
    static ActiveAnimation* get_finishingNow() { return s_FinishingNow.Get(); }
    static void ResetForTests() { s_FinishingNow = nullptr; }

    float get_normalizedTime();
    bool get_isRunning();
    void Finish();
    void Reset();
    void Start();
    void Update();
    void Play(System::String* name, TweenDirection direction);

    static ActiveAnimation* Play(OrvexEngine::Animation* animation, System::String* clipName, TweenDirection direction,
                                 ActivationRule activation, DeactivationRule deactivation);
    static ActiveAnimation* Play(OrvexEngine::Animation* animation, System::String* clipName, TweenDirection direction)
    {
        return Play(animation, clipName, direction, ActivationRule::SkipIfInactive, DeactivationRule::StayActive);
    }
    static ActiveAnimation* Play(OrvexEngine::Animation* animation, TweenDirection direction)
    {
        return Play(animation, nullptr, direction, ActivationRule::SkipIfInactive, DeactivationRule::StayActive);
    }
    static ActiveAnimation* Play(OrvexEngine::Animator* animator, System::String* stateName, TweenDirection direction,
                                 ActivationRule activation, DeactivationRule deactivation);

    EventDelegate::EntryList* finishedCallbacks;
    zelkor::EngineRef<OrvexEngine::GameObject> legacyReceiver;
    System::String* legacyMessageName;
    zelkor::EngineRef<OrvexEngine::Animation> legacyAnimation;
    TweenDirection lastDirection;
    DeactivationRule deactivateOn;
    bool notifyPending;
    zelkor::EngineRef<OrvexEngine::Animator> animator;
    System::String* stateName;

private:
    // Moves every playing state by dt; true while one still has room.
    bool StepLegacy(float dt);
    void PlayLegacy(System::String* name, TweenDirection direction);
    void PlayAnimatorState(System::String* name, TweenDirection direction);
    // The end of a playback: the finish list once, then the rule.
    void Complete();
    // Attached to the object, set up for one playback; the caller has chosen
    // the legacy animation or the animator.
    static ActiveAnimation* Attach(OrvexEngine::GameObject* object, DeactivationRule deactivation);
    // Activates the object and refreshes its panels now, so that the first
    // frame already shows it.
    static void ActivateForPlay(OrvexEngine::GameObject* object);

    static zelkor::EngineRef<ActiveAnimation> s_FinishingNow;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::ActivationRule);
ZELKOR_ENUM(Quenmoor::DeactivationRule);
