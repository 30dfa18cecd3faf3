/*
 * Starts, steps and ends one playback on an object, through a legacy animation or an animator. A
 * static Play checks the object, attaches or reuses the component and hands over to the member
 * Play, which sets the direction and starting point. Update then moves the animation by the
 * clock's frame time until it reaches the end for its direction, and Complete switches the
 * component off, notifies and applies the hiding rule. Playing enables the component and finishing
 * disables it, while lastDirection decides which end counts as finished.
 */
#include "Game/UIKit/Internal/ActiveAnimation.h"

#include "Game/UIKit/Internal/RealTimeClock.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <cmath>

ZELKOR_REGISTER_ENUM(Quenmoor::ActivationRule, "", "ActivationRule", "Game")
{
    b.Value("SkipIfInactive", Quenmoor::ActivationRule::SkipIfInactive);
    b.Value("ActivateThenPlay", Quenmoor::ActivationRule::ActivateThenPlay);
    b.Value("PlayEvenIfInactive", Quenmoor::ActivationRule::PlayEvenIfInactive);
}

ZELKOR_REGISTER_ENUM(Quenmoor::DeactivationRule, "", "DeactivationRule", "Game")
{
    b.Value("DeactivateAfterReverse", Quenmoor::DeactivationRule::DeactivateAfterReverse);
    b.Value("StayActive", Quenmoor::DeactivationRule::StayActive);
    b.Value("DeactivateAfterForward", Quenmoor::DeactivationRule::DeactivateAfterForward);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ActiveAnimation, "", "ActiveAnimation", "Game")
{
    using Quenmoor::ActiveAnimation;
    b.Sealed();
    ZELKOR_FIELD(finishedCallbacks, Public);
    ZELKOR_FIELD(legacyReceiver, Public);
    ZELKOR_FIELD(legacyMessageName, Public);
    ZELKOR_FIELD(legacyAnimation, Private);
    ZELKOR_FIELD(lastDirection, Private);
    ZELKOR_FIELD(deactivateOn, Private);
    ZELKOR_FIELD(notifyPending, Private);
    ZELKOR_FIELD(animator, Private);
    ZELKOR_FIELD(stateName, Private);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(Finish);
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(get_isRunning);
    ZELKOR_METHOD(get_normalizedTime);
}

namespace Quenmoor
{

using OrvexEngine::Animation;
using OrvexEngine::AnimationState;
using OrvexEngine::Animator;
using OrvexEngine::GameObject;
using OrvexEngine::Object;
using System::String;

zelkor::EngineRef<ActiveAnimation> ActiveAnimation::s_FinishingNow;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

String* OrEmpty(String* name)
{
    return name ? name : String::Empty();
}

// The states the animation reports as playing, by name, one call each.
template <class F> void ForEachPlayingState(Animation* animation, F each)
{
    const int32_t count = animation->GetStateCount();
    for (int32_t i = 0; i < count; ++i)
    {
        AnimationState* state = animation->GetStateAtIndex(i);
        if (OrvexEngine::TrackedReference::IsAlive(state) && animation->IsPlaying(state->get_name()))
            each(state);
    }
}

} // namespace

void ActiveAnimation::Ctor()
{
    ZelkorBehaviour::Ctor();
    finishedCallbacks = EventDelegate::EntryList::New();
    stateName = String::Empty();
}

float ActiveAnimation::get_normalizedTime()
{
    if (!Live(animator.Get()))
        return 0.0f;
    return OrvexEngine::Mathf::Clamp01(animator->GetCurrentAnimatorStateInfo(0).get_normalizedTime());
}

// Running means not yet at the end for lastDirection. On the legacy side one playing state with
// room left is enough, and with neither Forward nor Reverse set any playing state counts. An
// animator is done at exactly 1, or at 0 in reverse.
bool ActiveAnimation::get_isRunning()
{
    Animation* animation = legacyAnimation.Get();
    if (!Live(animation))
    {
        if (!Live(animator.Get()))
            return false;
        const float at = get_normalizedTime();
        if (lastDirection == TweenDirection::Reverse)
            return at != 0.0f;
        return at != 1.0f;
    }
    bool running = false;
    ForEachPlayingState(animation,
                        [&](AnimationState* state)
                        {
                            if (lastDirection == TweenDirection::Forward)
                                running = running || state->get_time() < state->get_length();
                            else if (lastDirection == TweenDirection::Reverse)
                                running = running || state->get_time() > 0.0f;
                            else
                                running = true;
                        });
    return running;
}

// Jumps to the end for lastDirection and, for a legacy animation, sets every living state, playing
// or not, then samples so that the pose shows at once. The finish list is not run here: that is
// left to Update, which then finds no room left and calls Complete.
void ActiveAnimation::Finish()
{
    const bool forward = lastDirection == TweenDirection::Forward;
    if (Animation* animation = legacyAnimation.Get(); Live(animation))
    {
        const int32_t count = animation->GetStateCount();
        for (int32_t i = 0; i < count; ++i)
            if (AnimationState* state = animation->GetStateAtIndex(i); OrvexEngine::TrackedReference::IsAlive(state))
                state->set_time(forward ? state->get_length() : 0.0f);
        animation->Sample();
    }
    else if (Live(animator.Get()))
        animator->PlayByName(stateName, 0, forward ? 1.0f : 0.0f);
}

// Goes back to where lastDirection starts: a forward clip to 0, a reverse one to its length. The
// legacy branch changes only the state times; the pose follows with a later Sample, such as the
// one in StepLegacy.
void ActiveAnimation::Reset()
{
    const bool forward = lastDirection == TweenDirection::Forward;
    if (Animation* animation = legacyAnimation.Get(); Live(animation))
    {
        const int32_t count = animation->GetStateCount();
        for (int32_t i = 0; i < count; ++i)
            if (AnimationState* state = animation->GetStateAtIndex(i); OrvexEngine::TrackedReference::IsAlive(state))
                state->set_time(forward ? 0.0f : state->get_length());
    }
    else if (Live(animator.Get()))
        animator->PlayByName(stateName, 0, lastDirection == TweenDirection::Reverse ? 1.0f : 0.0f);
}

void ActiveAnimation::Start()
{
    // Older content named a receiver; a callback list in use replaces it.
    if (Live(legacyReceiver.Get()) && EventDelegate::IsValid(finishedCallbacks))
    {
        legacyReceiver = nullptr;
        legacyMessageName = nullptr;
    }
}

void ActiveAnimation::Update()
{
    const float dt = RealTimeClock::get_frameDelta();
    // A step of 0 would end a legacy reverse playback before it began: a state still at its full
    // length would have a movement of 0, miss the backward branch of StepLegacy and count as
    // finished.
    if (dt == 0.0f)
        return;
    if (Animator* driven = animator.Get(); Live(driven))
    {
        driven->Update(lastDirection == TweenDirection::Reverse ? -dt : dt);
        if (get_isRunning())
            return;
        driven->set_enabled(false);
    }
    else if (Live(legacyAnimation.Get()))
    {
        if (StepLegacy(dt))
            return;
    }
    else
    {
        // Neither target is left. Stopping without Complete means no notification and no hiding.
        set_enabled(false);
        return;
    }
    Complete();
}

// The sign of the speed, set by PlayLegacy, gives the direction, so lastDirection is not read. At
// speed -1 and dt 0.1, a state at 0.05 comes to -0.05, is set to 0 and no longer counts as
// playing.
bool ActiveAnimation::StepLegacy(float dt)
{
    Animation* animation = legacyAnimation.Get();
    bool playing = false;
    ForEachPlayingState(animation,
                        [&](AnimationState* state)
                        {
                            const float movement = state->get_speed() * dt;
                            float time = state->get_time() + movement;
                            if (movement < 0.0f)
                            {
                                if (time > 0.0f)
                                    playing = true;
                                else
                                    time = 0.0f;
                            }
                            else if (time < state->get_length())
                                playing = true;
                            else
                                time = state->get_length();
                            state->set_time(time);
                        });
    animation->Sample();
    return playing;
}

void ActiveAnimation::Complete()
{
    // Switching off and clearing notifyPending both come before the callbacks, because a callback
    // may start a new playback on this component; done afterwards, they would cancel it.
    set_enabled(false);
    if (notifyPending)
    {
        // Cleared even when another finish list is running, so a notification skipped below is
        // dropped, not delayed.
        notifyPending = false;
        // A finish inside another component's finish list tells nobody.
        if (!s_FinishingNow)
        {
            s_FinishingNow = this;
            EventDelegate::Execute(finishedCallbacks);
            if (Live(legacyReceiver.Get()) && !String::IsNullOrEmpty(legacyMessageName))
                legacyReceiver->SendMessage(legacyMessageName, nullptr,
                                            OrvexEngine::SendMessageOptions::DontRequireReceiver);
            s_FinishingNow = nullptr;
        }
    }
    // StayActive is ruled out first, since its 0 names no end to act on. Both fields are read
    // after the callbacks: one that replays this component in reverse changes lastDirection, and
    // DeactivateAfterForward then leaves the object active.
    if (deactivateOn != DeactivationRule::StayActive && int32_t(deactivateOn) == int32_t(lastDirection))
        UITools::SetActive(get_gameObject(), false);
}

// Toggle becomes a real direction here, since the two methods below do not handle it: Reverse if
// the last was Forward, otherwise Forward. A null name becomes empty, which PlayLegacy takes as
// all clips. A live legacy animation goes before an animator.
void ActiveAnimation::Play(String* name, TweenDirection direction)
{
    name = OrEmpty(name);
    if (direction == TweenDirection::Toggle)
        direction = lastDirection != TweenDirection::Forward ? TweenDirection::Forward : TweenDirection::Reverse;
    if (Live(legacyAnimation.Get()))
        PlayLegacy(name, direction);
    else if (Live(animator.Get()))
        PlayAnimatorState(name, direction);
}

void ActiveAnimation::PlayLegacy(String* name, TweenDirection direction)
{
    Animation* animation = legacyAnimation.Get();
    set_enabled(true);
    // The engine must not advance it: Update does, on the unscaled clock.
    animation->set_enabled(false);
    const bool all = name->get_Length() == 0;
    if (all)
    {
        if (!animation->get_isPlaying())
            animation->Play();
    }
    else if (!animation->IsPlaying(name))
        animation->Play(name);
    const float sign = direction == TweenDirection::Reverse ? -1.0f : 1.0f;
    const int32_t count = animation->GetStateCount();
    for (int32_t i = 0; i < count; ++i)
    {
        AnimationState* state = animation->GetStateAtIndex(i);
        if (!OrvexEngine::TrackedReference::IsAlive(state) || (!all && !String::Equals(state->get_name(), name)))
            continue;
        // The absolute value drops the sign left by an earlier playback, so reversing twice still
        // gives a negative speed.
        state->set_speed(std::fabs(state->get_speed()) * sign);
        // Only a state with no room left in the new direction is moved to the other end. One
        // stopped halfway turns round where it is: at 0.5 of a length of 2, reverse plays from 0.5
        // down to 0.
        if (sign < 0.0f && state->get_time() == 0.0f)
            state->set_time(state->get_length());
        else if (sign > 0.0f && state->get_time() == state->get_length())
            state->set_time(0.0f);
    }
    lastDirection = direction;
    notifyPending = true;
    animation->Sample();
}

void ActiveAnimation::PlayAnimatorState(String* name, TweenDirection direction)
{
    // The same state still running only turns round.
    if (get_enabled() && get_isRunning() && String::Equals(stateName, name))
    {
        // The position is kept: turned round at 0.3, the state runs back from there, and the
        // notification set up by the first call is still pending.
        lastDirection = direction;
        return;
    }
    set_enabled(true);
    // As with a legacy animation, the engine must not advance it as well:
    // Update does, and backwards the two would cancel out.
    animator->set_enabled(false);
    notifyPending = true;
    lastDirection = direction;
    stateName = name;
    animator->PlayByName(name, 0, direction == TweenDirection::Forward ? 0.0f : 1.0f);
}

// Reuses the object's component when it has one, so a new playback takes over from the old instead
// of adding a second driver. The deactivation rule is replaced as well.
ActiveAnimation* ActiveAnimation::Attach(GameObject* object, DeactivationRule deactivation)
{
    ActiveAnimation* active = object->GetComponent<ActiveAnimation>();
    if (!Live(active))
        active = object->AddComponent<ActiveAnimation>();
    active->deactivateOn = deactivation;
    // Callbacks belong to the latest playback; callers add theirs after.
    if (active->finishedCallbacks)
        active->finishedCallbacks->Clear();
    else
        active->finishedCallbacks = EventDelegate::EntryList::New();
    return active;
}

// Activation must come before the search, which is told to leave out inactive children and could
// otherwise miss the panels.
void ActiveAnimation::ActivateForPlay(GameObject* object)
{
    UITools::SetActive(object, true);
    if (System::Array<UIPanel*>* panels = object->GetComponentsInChildren<UIPanel>(false))
        for (UIPanel* panel : *panels)
            if (Live(panel))
                panel->Refresh();
}

// Gives null when the animation is not live, or when the object is inactive under a rule other
// than ActivateThenPlay, so callers must check the result. Finish callbacks can only be added
// after the call, because Attach empties the list.
ActiveAnimation* ActiveAnimation::Play(Animation* animation, String* clipName, TweenDirection direction,
                                       ActivationRule activation, DeactivationRule deactivation)
{
    if (!Live(animation))
        return nullptr;
    GameObject* object = animation->get_gameObject();
    if (!UITools::GetActive(object))
    {
        if (activation != ActivationRule::ActivateThenPlay)
            return nullptr;
        ActivateForPlay(object);
    }
    ActiveAnimation* active = Attach(object, deactivation);
    active->legacyAnimation = animation;
    active->Play(clipName, direction);
    if (Live(active->legacyAnimation.Get()))
        active->legacyAnimation->Sample();
    else if (Live(active->animator.Get()))
        active->animator->Update(0.0f);
    return active;
}

// Unlike the legacy form, this one goes on under PlayEvenIfInactive and leaves the object
// inactive.
ActiveAnimation* ActiveAnimation::Play(Animator* animator, String* stateName, TweenDirection direction,
                                       ActivationRule activation, DeactivationRule deactivation)
{
    if (!Live(animator))
        return nullptr;
    GameObject* object = animator->get_gameObject();
    if (activation != ActivationRule::PlayEvenIfInactive && !UITools::GetActive(object))
    {
        if (activation != ActivationRule::ActivateThenPlay)
            return nullptr;
        ActivateForPlay(object);
    }
    ActiveAnimation* active = Attach(object, deactivation);
    active->animator = animator;
    // Starting a state does not pose the object by itself; the update by 0 below applies it at
    // once without moving time on.
    active->Play(stateName, direction);
    if (Live(active->legacyAnimation.Get()))
        active->legacyAnimation->Sample();
    else
        active->animator->Update(0.0f);
    return active;
}

} // namespace Quenmoor
