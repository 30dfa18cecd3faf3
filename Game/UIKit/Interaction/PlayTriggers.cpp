/*
 * Turns pointer, selection, toggle and enable messages into animations, tweens and sounds. Each
 * event method tests the component's own condition and then calls Play or PlayNow. PlayAnimation
 * hands the work to an ActiveAnimation driver and waits for its callback, while PlayTween starts
 * the tweens itself and counts their callbacks down. Both end in RunFinished, which uses one
 * static current reference per type. The activated flag carries the hover or press state from one
 * message to the next, and OnEnable brings it in line with the active pointer.
 */
#include "Game/UIKit/Interaction/PlayTriggers.h"

#include "Game/UIKit/Interaction/UICheckToggle.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UICamera.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_ENUM(Quenmoor::TriggerCondition, "", "TriggerCondition", "Game")
{
    using Quenmoor::TriggerCondition;
    b.Value("WhenClicked", TriggerCondition::WhenClicked);
    b.Value("WhenHovered", TriggerCondition::WhenHovered);
    b.Value("WhenPressed", TriggerCondition::WhenPressed);
    b.Value("WhenHoverStarts", TriggerCondition::WhenHoverStarts);
    b.Value("WhenHoverEnds", TriggerCondition::WhenHoverEnds);
    b.Value("WhenPressStarts", TriggerCondition::WhenPressStarts);
    b.Value("WhenPressEnds", TriggerCondition::WhenPressEnds);
    b.Value("WhenToggled", TriggerCondition::WhenToggled);
    b.Value("WhenToggledOn", TriggerCondition::WhenToggledOn);
    b.Value("WhenToggledOff", TriggerCondition::WhenToggledOff);
    b.Value("WhenDoubleClicked", TriggerCondition::WhenDoubleClicked);
    b.Value("WhenSelected", TriggerCondition::WhenSelected);
    b.Value("WhenSelectStarts", TriggerCondition::WhenSelectStarts);
    b.Value("WhenSelectEnds", TriggerCondition::WhenSelectEnds);
}

ZELKOR_REGISTER_ENUM(Quenmoor::SoundTrigger, "", "SoundTrigger", "Game")
{
    using Quenmoor::SoundTrigger;
    b.Value("SoundOnClick", SoundTrigger::SoundOnClick);
    b.Value("SoundOnPointerOver", SoundTrigger::SoundOnPointerOver);
    b.Value("SoundOnPointerOut", SoundTrigger::SoundOnPointerOut);
    b.Value("SoundOnPress", SoundTrigger::SoundOnPress);
    b.Value("SoundOnRelease", SoundTrigger::SoundOnRelease);
    b.Value("SoundOnCall", SoundTrigger::SoundOnCall);
    b.Value("SoundOnEnable", SoundTrigger::SoundOnEnable);
    b.Value("SoundOnDisable", SoundTrigger::SoundOnDisable);
}

// The event messages and the callbacks arrive by name.
#define QUENMOOR_TRIGGER_MESSAGES                                                                                      \
    ZELKOR_METHOD(Awake);                                                                                              \
    ZELKOR_METHOD(Start);                                                                                              \
    ZELKOR_METHOD(OnEnable);                                                                                           \
    ZELKOR_METHOD(OnDisable);                                                                                          \
    ZELKOR_METHOD(OnHovered);                                                                                          \
    ZELKOR_METHOD(OnTouchPressed);                                                                                     \
    ZELKOR_METHOD(OnClicked);                                                                                          \
    ZELKOR_METHOD(OnDoubleClicked);                                                                                    \
    ZELKOR_METHOD(OnSelected);                                                                                         \
    ZELKOR_METHOD(OnDragOver);                                                                                         \
    ZELKOR_METHOD(OnDragOut);                                                                                          \
    ZELKOR_METHOD(FollowToggle)

ZELKOR_REGISTER_CLASS(Quenmoor::PlayAnimation, "", "PlayAnimation", "Game")
{
    using Quenmoor::PlayAnimation;
    b.Sealed();
    ZELKOR_FIELD(legacyAnimation, Public);
    ZELKOR_FIELD(animator, Public);
    ZELKOR_FIELD(clipName, Public);
    ZELKOR_FIELD(triggerCondition, Public);
    ZELKOR_FIELD(playDirection, Public);
    ZELKOR_FIELD(restartOnPlay, Public);
    ZELKOR_FIELD(clearSelectionOnPlay, Public);
    ZELKOR_FIELD(activationRule, Public);
    ZELKOR_FIELD(deactivationRule, Public);
    ZELKOR_FIELD(onFinished, Public);
    ZELKOR_FIELD(legacyReceiver, Public);
    ZELKOR_FIELD(legacyMessageName, Public);
    ZELKOR_FIELD(started, Private);
    ZELKOR_FIELD(activated, Private);
    ZELKOR_FIELD(highlightWhileDragging, Private);
    QUENMOOR_TRIGGER_MESSAGES;
    ZELKOR_METHOD(OnDropped);
    ZELKOR_METHOD(OnPlaybackFinished);
    ZELKOR_METHOD(PlayForward);
    ZELKOR_METHOD(PlayReverse);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PlayTween, "", "PlayTween", "Game")
{
    using Quenmoor::PlayTween;
    b.Sealed();
    ZELKOR_FIELD(tweenTarget, Public);
    ZELKOR_FIELD(tweenGroup, Public);
    ZELKOR_FIELD(triggerCondition, Public);
    ZELKOR_FIELD(playDirection, Public);
    ZELKOR_FIELD(restartOnPlay, Public);
    ZELKOR_FIELD(restartIfDisabled, Public);
    ZELKOR_FIELD(activationRule, Public);
    ZELKOR_FIELD(deactivationRule, Public);
    ZELKOR_FIELD(includeChildren, Public);
    ZELKOR_FIELD(onFinished, Public);
    ZELKOR_FIELD(legacyReceiver, Public);
    ZELKOR_FIELD(legacyMessageName, Public);
    ZELKOR_FIELD(playingTweens, Private);
    ZELKOR_FIELD(started, Private);
    ZELKOR_FIELD(runningCount, Private);
    ZELKOR_FIELD(activated, Private);
    QUENMOOR_TRIGGER_MESSAGES;
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(OnTweenFinished);
    ZELKOR_METHOD(Play);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PlaySound, "", "PlaySound", "Game")
{
    using Quenmoor::PlaySound;
    b.Sealed();
    ZELKOR_FIELD(clip, Public);
    ZELKOR_FIELD(playWhen, Public);
    ZELKOR_FIELD(clipVolume, Public);
    ZELKOR_FIELD(clipPitch, Public);
    ZELKOR_FIELD(lastState, Private);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(OnHovered);
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnClicked);
    ZELKOR_METHOD(OnSelected);
    ZELKOR_METHOD(PlayNow);
}

#undef QUENMOOR_TRIGGER_MESSAGES

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Object;
using System::String;
using Condition = TriggerCondition;

// Each type has its own reference, so a PlayAnimation list that is running does not hold back the
// completion of a PlayTween.
zelkor::EngineRef<PlayAnimation> PlayAnimation::s_Current;
zelkor::EngineRef<PlayTween> PlayTween::s_Current;

namespace
{

bool Live(Object* o)
{
    // Uses the engine's own conversion to bool instead of a pointer comparison, so the engine
    // decides whether the object still counts as present. Callers pass it lookup results directly,
    // null included.
    return Object::op_Implicit(o);
}

// A one-way pair fires on its value, the both-ways condition on either.
bool Fires(Condition condition, Condition bothWays, Condition onTrue, Condition onFalse, bool value)
{
    // For example, WhenHoverEnds gives false for an over value of true and true for an over value
    // of false. The callers pass the same value on as the play direction, so that one-way
    // condition plays with forward set to false.
    return condition == bothWays || (condition == onTrue && value) || (condition == onFalse && !value);
}

// Older content named a receiver of a finish message; a callback list in
// use replaces it.
void DropLegacyReceiver(EventDelegate::EntryList* list, zelkor::EngineRef<GameObject>& receiver, String*& message)
{
    // Both tests must hold: without a usable callback list the old receiver stays and still gets
    // its message from RunFinished. Awake calls this, so the choice is made once, from the list as
    // it stands then.
    if (Live(receiver.Get()) && EventDelegate::IsValid(list))
    {
        receiver = nullptr;
        message = nullptr;
    }
}

// The completion both triggers share: the list once with current set, then
// the old-style message, whose receiver is used once.
template <class T> void RunFinished(T* self, zelkor::EngineRef<T>& current)
{
    // The reference is shared by all triggers of the type. A completion that arrives while another
    // one's list is running, for instance from a callback that starts something that ends at once,
    // returns here and runs neither its list nor its message.
    if (current)
        return;
    current = self;
    EventDelegate::Execute(self->onFinished);
    if (Live(self->legacyReceiver.Get()) && !String::IsNullOrEmpty(self->legacyMessageName))
        self->legacyReceiver->SendMessage(self->legacyMessageName, nullptr,
                                          OrvexEngine::SendMessageOptions::DontRequireReceiver);
    // Cleared whether or not a message was sent, so later completions run the callback list alone.
    // The current reference is released last, which keeps it set during the message as well as
    // during the list.
    self->legacyReceiver = nullptr;
    current = nullptr;
}

// The pointer state a just-enabled trigger starts from: pressed or hovered
// by the pointer that is active now.
bool StartsActivated(Condition condition, GameObject* own, bool current)
{
    // With no active pointer, or with a condition that is neither a hover nor a press one, the
    // caller's flag comes back unchanged.
    PointerState* pointer = UICamera::activePointer;
    if (!pointer)
        return current;
    if (condition == Condition::WhenPressed || condition == Condition::WhenPressStarts)
        return pointer->pressTarget == own;
    if (condition == Condition::WhenHovered || condition == Condition::WhenHoverStarts)
        return pointer->currentTarget == own;
    return current;
}

UICheckToggle* ToggleOn(OrvexEngine::Component* self)
{
    // A toggle that is not live becomes a plain null, so OnEnable and OnDisable need only a
    // pointer test.
    UICheckToggle* toggle = self->GetComponent<UICheckToggle>();
    return Live(toggle) ? toggle : nullptr;
}

// The toggle's change as a play: forward for on, backward for off; none
// when the condition does not fire.
template <class F> void OnToggleChange(Condition condition, F play)
{
    // The toggle is taken from the shared current reference, not from the trigger's object. Called
    // when no toggle is current, this does nothing.
    UICheckToggle* toggle = UICheckToggle::get_current();
    if (!toggle)
        return;
    const bool on = toggle->get_value();
    // With WhenToggledOff, a toggle that has just gone off calls play(false), and one that has
    // just gone on calls nothing. WhenToggled calls play with either state.
    if (condition == Condition::WhenToggled || (condition == Condition::WhenToggledOn && on) ||
        (condition == Condition::WhenToggledOff && !on))
        play(on);
}

} // namespace

// ---- PlayAnimation ----

void PlayAnimation::Ctor()
{
    ZelkorBehaviour::Ctor();
    clipName = String::Empty();
    playDirection = TweenDirection::Forward;
    // Created here so that callbacks can be added before any play; Play still tests the list for
    // null before counting it.
    onFinished = EventDelegate::EntryList::New();
}

bool PlayAnimation::get_playsBothWays()
{
    return triggerCondition == Condition::WhenHovered || triggerCondition == Condition::WhenPressed;
}

bool PlayAnimation::get_hasTarget()
{
    // One of the two references is enough. Start uses this to leave an assigned target alone, and
    // Play uses it to do nothing when there is no target.
    return Live(legacyAnimation.Get()) || Live(animator.Get());
}

void PlayAnimation::Awake()
{
    DropLegacyReceiver(onFinished, legacyReceiver, legacyMessageName);
    // Copied once, so a later change of the button's setting does not reach this trigger.
    if (UIPressButton* button = GetComponent<UIPressButton>(); Live(button))
        highlightWhileDragging = button->highlightWhileDragging;
}

void PlayAnimation::Start()
{
    started = true;
    // An assigned target is used as it is, with its enabled state untouched. Only when both
    // references are empty are the children searched, for an Animator first and for an Animation
    // if there is none.
    if (get_hasTarget())
        return;
    // Found in the children, and held still: the driver advances it.
    if (OrvexEngine::Animator* found = GetComponentInChildren<OrvexEngine::Animator>(); Live(found))
    {
        animator = found;
        found->set_enabled(false);
    }
    else if (OrvexEngine::Animation* clips = GetComponentInChildren<OrvexEngine::Animation>(); Live(clips))
    {
        legacyAnimation = clips;
        clips->set_enabled(false);
    }
}

void PlayAnimation::OnEnable()
{
    // Skipped until Start has run. On a later enable it must come before the flag is refreshed,
    // because Play compares against the old flag: if the trigger was disabled while hovered and
    // the pointer has since left, activated is true and the new state false, so it plays backward.
    // Refreshing first would hide that change.
    if (started)
        OnHovered(UICamera::IsHighlightTarget(get_gameObject()));
    activated = StartsActivated(triggerCondition, get_gameObject(), activated);
    if (UICheckToggle* toggle = ToggleOn(this))
        EventDelegate::Add(toggle->onValueChanged, EventDelegate::Callback::Bind<&PlayAnimation::FollowToggle>(this));
}

void PlayAnimation::OnDisable()
{
    // The callback is bound afresh instead of being kept from OnEnable, so removal relies on two
    // bindings of the same method and object matching. Both calls must name the same method.
    if (UICheckToggle* toggle = ToggleOn(this))
        EventDelegate::Remove(toggle->onValueChanged,
                              EventDelegate::Callback::Bind<&PlayAnimation::FollowToggle>(this));
}

namespace
{

// A press or click of the second or third mouse button; a controller's
// submit, which has no mouse button, counts.
bool FromOtherMouseButton()
{
    // An id of -1 or above passes this test; -2 and -3 are turned away unless the controller
    // scheme is in use.
    return UICamera::activePointerId < -1 && UICamera::inputScheme != InputScheme::ControllerInput;
}

} // namespace

void PlayAnimation::OnHovered(bool over)
{
    // Only WhenHovered asks Play to ignore a repeated state. The one-way conditions play on each
    // matching message and leave activated alone.
    if (get_enabled() &&
        Fires(triggerCondition, Condition::WhenHovered, Condition::WhenHoverStarts, Condition::WhenHoverEnds, over))
        Play(over, triggerCondition == Condition::WhenHovered);
}

void PlayAnimation::OnTouchPressed(bool down)
{
    if (get_enabled() && !FromOtherMouseButton() &&
        Fires(triggerCondition, Condition::WhenPressed, Condition::WhenPressStarts, Condition::WhenPressEnds, down))
        Play(down, triggerCondition == Condition::WhenPressed);
}

void PlayAnimation::OnClicked()
{
    if (get_enabled() && !FromOtherMouseButton() && triggerCondition == Condition::WhenClicked)
        Play(true, false);
}

void PlayAnimation::OnDoubleClicked()
{
    if (get_enabled() && !FromOtherMouseButton() && triggerCondition == Condition::WhenDoubleClicked)
        Play(true, false);
}

void PlayAnimation::OnSelected(bool selected)
{
    // Selection always plays, even for WhenSelected, and does not touch activated, which here
    // follows hover and press.
    if (get_enabled() && Fires(triggerCondition, Condition::WhenSelected, Condition::WhenSelectStarts,
                               Condition::WhenSelectEnds, selected))
        Play(selected, false);
}

void PlayAnimation::OnDragOver(GameObject*)
{
    if (!get_enabled() || !get_playsBothWays())
        return;
    PointerState* pointer = UICamera::activePointer;
    // Plays forward when the drag belongs to this object. Otherwise a drag counts only for
    // WhenPressed, and only if the press button asked for highlighting during drags.
    if ((pointer && pointer->dragTarget == get_gameObject()) ||
        (highlightWhileDragging && triggerCondition == Condition::WhenPressed))
        Play(true, true);
}

void PlayAnimation::OnDragOut(GameObject*)
{
    // Nothing is undone while the pointer's target is still this object.
    if (get_enabled() && get_playsBothWays() && UICamera::pointerTarget != get_gameObject())
        Play(false, true);
}

void PlayAnimation::OnDropped(GameObject*)
{
    if (!get_enabled() || triggerCondition != Condition::WhenPressed)
        return;
    PointerState* pointer = UICamera::activePointer;
    // Takes back the forward play that OnDragOver may have made for a drag from elsewhere. A drag
    // that belongs to this object is left alone.
    if (!pointer || pointer->dragTarget != get_gameObject())
        Play(false, true);
}

void PlayAnimation::FollowToggle()
{
    if (get_enabled())
        OnToggleChange(triggerCondition, [this](bool on) { Play(on, false); });
}

void PlayAnimation::Play(bool forward, bool onlyWhenChanged)
{
    // Tested before activated is touched, so a call without a target does not record a state that
    // was never played.
    if (!get_hasTarget())
        return;
    if (onlyWhenChanged)
    {
        // For hover messages true, true, false, the first plays forward, the second returns here
        // and the third plays backward. Calls that pass false for onlyWhenChanged neither read nor
        // write the flag.
        if (activated == forward)
            return;
        activated = forward;
    }
    // Only a selection of this very object is cleared; another object's selection stays.
    if (clearSelectionOnPlay && UICamera::get_selection() == get_gameObject())
        UICamera::set_selection(nullptr);
    // Backward is made by negating the direction's number, so the forward and reverse values must
    // stay opposites. A direction whose value is 0 would be the same both ways.
    const auto direction = TweenDirection(forward ? int32_t(playDirection) : -int32_t(playDirection));
    // The Animation wins when both targets are set. A null driver means nothing was started, so no
    // completion is registered for this call.
    ActiveAnimation* driver =
        Live(legacyAnimation.Get())
            ? ActiveAnimation::Play(legacyAnimation.Get(), clipName, direction, activationRule, deactivationRule)
            : ActiveAnimation::Play(animator.Get(), clipName, direction, activationRule, deactivationRule);
    if (!driver)
        return;
    if (restartOnPlay)
        driver->Reset();
    // An old-style receiver alone also needs to hear the end.
    if ((onFinished && onFinished->Count() > 0) ||
        (Live(legacyReceiver.Get()) && !String::IsNullOrEmpty(legacyMessageName)))
        EventDelegate::Add(driver->finishedCallbacks,
                           EventDelegate::Callback::Bind<&PlayAnimation::OnPlaybackFinished>(this), true);
}

void PlayAnimation::OnPlaybackFinished()
{
    RunFinished(this, s_Current);
}

// ---- PlayTween ----

void PlayTween::Ctor()
{
    ZelkorBehaviour::Ctor();
    playDirection = TweenDirection::Forward;
    onFinished = EventDelegate::EntryList::New();
}

GameObject* PlayTween::get_target()
{
    // Falls back to the own object, which covers a play that comes before Start has filled in
    // tweenTarget and a target that is no longer live.
    return Live(tweenTarget.Get()) ? tweenTarget.Get() : get_gameObject();
}

void PlayTween::Awake()
{
    DropLegacyReceiver(onFinished, legacyReceiver, legacyMessageName);
}

void PlayTween::Start()
{
    started = true;
    if (!Live(tweenTarget.Get()))
        tweenTarget = get_gameObject();
}

void PlayTween::OnEnable()
{
    if (started)
        OnHovered(UICamera::IsHighlightTarget(get_gameObject()));
    activated = StartsActivated(triggerCondition, get_gameObject(), activated);
    if (UICheckToggle* toggle = ToggleOn(this))
        EventDelegate::Add(toggle->onValueChanged, EventDelegate::Callback::Bind<&PlayTween::FollowToggle>(this));
}

void PlayTween::OnDisable()
{
    if (UICheckToggle* toggle = ToggleOn(this))
        EventDelegate::Remove(toggle->onValueChanged, EventDelegate::Callback::Bind<&PlayTween::FollowToggle>(this));
}

void PlayTween::Trigger(Condition bothWays, Condition onTrue, Condition onFalse, bool value)
{
    // Unlike PlayAnimation::Play, this does not compare with activated, so a repeated message
    // plays again.
    if (!get_enabled() || !Fires(triggerCondition, bothWays, onTrue, onFalse, value))
        return;
    // The flag is raised only by the both-ways condition on a true value; a one-way condition that
    // fires lowers it. OnDragOut reads it to decide whether there is something to play back.
    activated = value && triggerCondition == bothWays;
    Play(value);
}

void PlayTween::OnHovered(bool over)
{
    Trigger(Condition::WhenHovered, Condition::WhenHoverStarts, Condition::WhenHoverEnds, over);
}

void PlayTween::OnTouchPressed(bool down)
{
    Trigger(Condition::WhenPressed, Condition::WhenPressStarts, Condition::WhenPressEnds, down);
}

void PlayTween::OnSelected(bool selected)
{
    Trigger(Condition::WhenSelected, Condition::WhenSelectStarts, Condition::WhenSelectEnds, selected);
}

void PlayTween::OnClicked()
{
    if (get_enabled() && triggerCondition == Condition::WhenClicked)
        Play(true);
}

void PlayTween::OnDoubleClicked()
{
    if (get_enabled() && triggerCondition == Condition::WhenDoubleClicked)
        Play(true);
}

void PlayTween::OnDragOver(GameObject*)
{
    if (get_enabled() && triggerCondition == Condition::WhenHovered)
    {
        activated = true;
        Play(true);
    }
}

void PlayTween::OnDragOut(GameObject*)
{
    // Tests the flag and not the condition, so a play raised by hover, press or selection is
    // played back when a drag leaves. Lowering the flag first means a second drag-out does
    // nothing.
    if (get_enabled() && activated)
    {
        activated = false;
        Play(false);
    }
}

void PlayTween::FollowToggle()
{
    if (get_enabled())
        OnToggleChange(triggerCondition, [this](bool on) { Play(on); });
}

void PlayTween::Play(bool forward)
{
    // Reset before the early returns, so a Play that starts nothing leaves no count behind and
    // does not run onFinished itself.
    runningCount = 0;
    GameObject* target = get_target();
    // An inactive target is played only under ActivateThenPlay, and it is switched on before its
    // tweens are collected.
    if (!UITools::GetActive(target))
    {
        if (activationRule != ActivationRule::ActivateThenPlay)
            return;
        UITools::SetActive(target, true);
    }
    playingTweens =
        includeChildren ? target->GetComponentsInChildren<UITweenBase>(false) : target->GetComponents<UITweenBase>();
    // With no tween to wait for, the target is switched off at once under any rule but StayActive,
    // whatever the direction. Clearing the array keeps Update idle.
    if (!playingTweens || playingTweens->Length() == 0)
    {
        playingTweens = nullptr;
        if (deactivationRule != DeactivationRule::StayActive)
            UITools::SetActive(target, false);
        return;
    }
    // Only Reverse turns the direction round: Play(true) then runs the tweens with false. Toggle
    // ignores the argument in the loop below.
    if (playDirection == TweenDirection::Reverse)
        forward = !forward;
    // Counted before any starts: a tween of no duration ends inside its
    // Play, and the list must still fire once, after the last.
    for (UITweenBase* tween : *playingTweens)
        if (Live(tween) && tween->group == tweenGroup)
            ++runningCount;
    bool activatedNow = false;
    auto* finished = EventDelegate::Callback::Bind<&PlayTween::OnTweenFinished>(this);
    for (UITweenBase* tween : *playingTweens)
    {
        // This filter must stay the same as the one in the counting loop; a tween counted but not
        // started would keep runningCount from reaching 0.
        if (!Live(tween) || tween->group != tweenGroup)
            continue;
        // The target may have been switched off since the check above, for example by something a
        // started tween ran. It is switched on again at most once in each Play.
        if (!activatedNow && !UITools::GetActive(target))
        {
            activatedNow = true;
            UITools::SetActive(target, true);
        }
        if (playDirection == TweenDirection::Toggle)
        {
            // Added before the tween starts, because a tween that ends inside its own start would
            // otherwise finish unheard.
            EventDelegate::Add(tween->finishedCallbacks, finished, true);
            tween->Toggle();
            continue;
        }
        // With restartIfDisabled alone, a tween that is still enabled carries on from where it is.
        // The finish callback is added only after this first Play and Rewind, so nothing they
        // report reaches the callback through this addition.
        if (restartOnPlay || (restartIfDisabled && !tween->get_enabled()))
        {
            tween->Play(forward);
            tween->Rewind();
        }
        EventDelegate::Add(tween->finishedCallbacks, finished, true);
        tween->Play(forward);
    }
}

void PlayTween::OnTweenFinished()
{
    // With two tweens started, the first end takes the count from 2 to 1 and the second to 0,
    // which runs the completion.
    if (--runningCount == 0)
        RunFinished(this, s_Current);
}

void PlayTween::Update()
{
    // Watches for the end only when the target may have to be switched off; the array doubles as
    // the sign that a play is pending.
    if (deactivationRule == DeactivationRule::StayActive || !playingTweens)
        return;
    // Stays true only if every live tween of the group ended in the direction the rule names. It
    // also stays true when no such tween is left, and the target is then switched off.
    bool endedThatWay = true;
    for (UITweenBase* tween : *playingTweens)
    {
        if (!Live(tween) || tween->group != tweenGroup)
            continue;
        // One tween still enabled postpones the decision to a later Update.
        if (tween->get_enabled())
            return;
        // Compares the numbers of two different enums, so the values of DeactivationRule and the
        // tween directions must be kept in step.
        endedThatWay = endedThatWay && int32_t(tween->get_direction()) == int32_t(deactivationRule);
    }
    if (endedThatWay)
        UITools::SetActive(get_target(), false);
    // Cleared whichever way the tweens ended, so the decision is made once for each Play.
    playingTweens = nullptr;
}

// ---- PlaySound ----

void PlaySound::Ctor()
{
    ZelkorBehaviour::Ctor();
    clipVolume = 1.0f;
    clipPitch = 1.0f;
}

bool PlaySound::get_canPlay()
{
    // An object without a press button counts as interactive; only a live button can refuse.
    if (!get_enabled())
        return false;
    UIPressButton* button = GetComponent<UIPressButton>();
    return !Live(button) || button->get_interactive();
}

void PlaySound::PlayNow()
{
    UITools::PlayUiSound(clip.Get(), clipVolume, clipPitch);
}

void PlaySound::OnEnable()
{
    // Goes straight to PlayNow, as OnDisable does, so a button that is not interactive does not
    // silence these two triggers.
    if (playWhen == SoundTrigger::SoundOnEnable)
        PlayNow();
}

void PlaySound::OnDisable()
{
    if (playWhen == SoundTrigger::SoundOnDisable)
        PlayNow();
}

void PlaySound::OnHovered(bool over)
{
    // Only the over sound ignores a repeat; every out event sounds.
    if (playWhen == SoundTrigger::SoundOnPointerOver)
    {
        // The state is stored before get_canPlay is asked, so an over message that arrives while
        // the button is not interactive still counts as seen, and a repeat stays silent.
        if (lastState == over)
            return;
        lastState = over;
    }
    if (get_canPlay() && ((over && playWhen == SoundTrigger::SoundOnPointerOver) ||
                          (!over && playWhen == SoundTrigger::SoundOnPointerOut)))
        PlayNow();
}

void PlaySound::OnTouchPressed(bool down)
{
    if (playWhen == SoundTrigger::SoundOnPress)
    {
        if (lastState == down)
            return;
        // Release messages must pass through here too: they set lastState back to false, which
        // lets the next press sound.
        lastState = down;
    }
    if (get_canPlay() &&
        ((down && playWhen == SoundTrigger::SoundOnPress) || (!down && playWhen == SoundTrigger::SoundOnRelease)))
        PlayNow();
}

void PlaySound::OnClicked()
{
    if (get_canPlay() && playWhen == SoundTrigger::SoundOnClick)
        PlayNow();
}

void PlaySound::OnSelected(bool selected)
{
    // Outside the controller scheme a selection is no pointer over it.
    if (get_canPlay() && (!selected || UICamera::inputScheme == InputScheme::ControllerInput))
        OnHovered(selected);
}

} // namespace Quenmoor
