/*
 * Switches a toggle and tells its listeners. Clicks and set_value lead to Apply, which asks the
 * gate, switches off the rest of the group, updates the mark, runs the change list and plays the
 * animation. Until Start has run, set_value only records startsOn; Start then applies it as a real
 * change, so listeners also hear the first state. Groups are found through a shared list of the
 * enabled toggles. ToggledComponents and ToggledObjects join the change list in Awake and read the
 * toggle from s_Current, which is set only while a list runs.
 */
#include "Game/UIKit/Interaction/UICheckToggle.h"

#include "Game/UIKit/Interaction/DragAndDropItem.h"
#include "Game/UIKit/Interaction/EventTrigger.h"
#include "Game/UIKit/Interaction/KeyNavigation.h"
#include "Game/UIKit/Interaction/LanguageSelection.h"
#include "Game/UIKit/Interaction/PlayTriggers.h"
#include "Game/UIKit/Interaction/TypewriterEffect.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPopupList.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/ActiveAnimation.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UICheckToggle, "", "UICheckToggle", "Game")
{
    using Quenmoor::UICheckToggle;
    b.Sealed();
    ZELKOR_FIELD(group, Public);
    ZELKOR_FIELD(checkMark, Public);
    ZELKOR_FIELD(markAnimation, Public);
    ZELKOR_FIELD(markAnimator, Public);
    ZELKOR_FIELD(startsOn, Public);
    ZELKOR_FIELD(switchInstantly, Public);
    ZELKOR_FIELD(allowNoneInGroup, Public);
    ZELKOR_FIELD(onValueChanged, Public);
    ZELKOR_FIELD(gate, Public).NotSerialized();
    // The legacy fields stay serialized so that older content still loads; Start moves their
    // values to the current fields.
    ZELKOR_FIELD(legacyMark, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(legacyMarkAnimation, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(legacyReceiver, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(legacyMessage, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(legacyStartsOn, Private).Attribute<OrvexEngine::SerializeField>();
    // Only startsOn is saved. The live state is worked out from it in Start.
    ZELKOR_FIELD(isOn, Public).NotSerialized();
    ZELKOR_FIELD(hasStarted, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(OnClicked);
    ZELKOR_METHOD(get_value);
    ZELKOR_METHOD(set_value);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ToggledComponents, "", "ToggledComponents", "Game")
{
    using Quenmoor::ToggledComponents;
    b.Sealed();
    ZELKOR_FIELD(whenOn, Public);
    ZELKOR_FIELD(whenOff, Public);
    ZELKOR_FIELD(legacyTarget, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(legacyInverse, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(FollowToggle);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ToggledObjects, "", "ToggledObjects", "Game")
{
    using Quenmoor::ToggledObjects;
    b.Sealed();
    ZELKOR_FIELD(whenOn, Public);
    ZELKOR_FIELD(whenOff, Public);
    ZELKOR_FIELD(legacyTarget, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(legacyInverse, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(FollowToggle);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Object;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

// The message older content's toggles sent to their receiver.
constexpr const char* kLegacyMessage = "OnToggleChanged";

} // namespace

// A class that gains static state needs its reset added here, or what one test leaves behind
// reaches the next.
void ResetInteractionStatics()
{
    UICheckToggle::ResetForTests();
    UIPressButton::ResetForTests();
    UIFillBar::ResetForTests();
    EventTrigger::ResetForTests();
    UIPopupList::ResetForTests();
    ActiveAnimation::ResetForTests();
    PlayAnimation::ResetForTests();
    PlayTween::ResetForTests();
    LanguageSelection::ResetForTests();
    TypewriterEffect::ResetForTests();
    UIScroller::ResetForTests();
    DragAndDropRoot::ResetForTests();
    KeyNavigation::ResetForTests();
}

UiKitList<UICheckToggle*>* UICheckToggle::s_AllToggles = nullptr;
UICheckToggle* UICheckToggle::s_Current = nullptr;

void UICheckToggle::Ctor()
{
    ZelkorBehaviour::Ctor();
    onValueChanged = EventDelegate::EntryList::New();
    legacyMessage = System::String::New(kLegacyMessage);
    isOn = true;
}

// Created on first use, so callers need no null check. After ResetForTests a new list begins
// empty, and toggles enabled earlier are not in it.
UiKitList<UICheckToggle*>* UICheckToggle::get_allToggles()
{
    if (!s_AllToggles)
        s_AllToggles = UiKitList<UICheckToggle*>::New();
    return s_AllToggles;
}

void UICheckToggle::ResetForTests()
{
    s_AllToggles = nullptr;
    s_Current = nullptr;
}

// Sees only toggles between OnEnable and OnDisable, in the order they were enabled, and returns
// null when none is on. Group 0 matches the toggles that belong to no group.
UICheckToggle* UICheckToggle::FindOnInGroup(int32_t wanted)
{
    UiKitList<UICheckToggle*>* all = get_allToggles();
    for (int32_t i = 0; i < all->count; ++i)
    {
        UICheckToggle* toggle = (*all)[i];
        if (Live(toggle) && toggle->group == wanted && toggle->isOn)
            return toggle;
    }
    return nullptr;
}

void UICheckToggle::set_value(bool state)
{
    if (!hasStarted)
    {
        startsOn = state;
        return;
    }
    // A radio button cannot be switched off directly: clicking the one that is on does nothing.
    // Apply(false) goes past this test, which is how a newly chosen button switches off the
    // others.
    if (group != 0 && !state && !allowNoneInGroup)
        return;
    Apply(state);
}

void UICheckToggle::OnEnable()
{
    get_allToggles()->Add(this);
}

void UICheckToggle::OnDisable()
{
    get_allToggles()->Remove(this);
}

void UICheckToggle::OnClicked()
{
    if (get_enabled())
        set_value(!get_value());
}

void UICheckToggle::Start()
{
    if (legacyStartsOn)
    {
        legacyStartsOn = false;
        startsOn = true;
    }
    // Outside play mode only the legacy fields are moved, each into a field that is still empty.
    // hasStarted stays false, so get_value goes on reading startsOn.
    if (!OrvexEngine::Application::get_isPlaying())
    {
        if (legacyMark && !checkMark)
        {
            checkMark = legacyMark.Get();
            legacyMark = nullptr;
        }
        if (legacyMarkAnimation && !markAnimation)
        {
            markAnimation = legacyMarkAnimation.Get();
            legacyMarkAnimation = nullptr;
        }
        // Apply uses the legacy message only when the change list has nothing valid, so with a
        // valid list the receiver and message are dropped.
        if (EventDelegate::IsValid(onValueChanged))
        {
            legacyReceiver = nullptr;
            legacyMessage = nullptr;
        }
        return;
    }
    // The opposite state makes Apply see a change; with equal states it would return before
    // setting the mark or running the list. hasStarted must be set before the call too, or Apply
    // would take its silent branch.
    isOn = !startsOn;
    hasStarted = true;
    const bool instantBefore = switchInstantly;
    // The first state appears without a fade or a running animation. The configured setting is put
    // back afterwards.
    switchInstantly = true;
    Apply(startsOn);
    switchInstantly = instantBefore;
}

void UICheckToggle::SetMarkAlpha(bool on, bool instant)
{
    if (!checkMark)
        return;
    if (instant)
        checkMark->set_alpha(on ? 1.0f : 0.0f);
    else
        TweenAlpha::Begin(checkMark->get_gameObject(), kMarkFadeSeconds, on ? 1.0f : 0.0f);
}

void UICheckToggle::Apply(bool state)
{
    // Asked before anything changes: a refusal leaves the state, the mark and the listeners
    // untouched.
    if (gate && !gate->Invoke(state))
        return;
    // A direct call before Start sets the state and the mark but notifies nobody. Start reports
    // the state later through startsOn.
    if (!hasStarted)
    {
        isOn = startsOn = state;
        SetMarkAlpha(state, true);
        return;
    }
    if (state == isOn)
        return;
    // The others go off first, so their listeners run while this toggle still reads as off.
    if (state && group != 0)
    {
        UiKitList<UICheckToggle*>* all = get_allToggles();
        int32_t length = all->count;
        for (int32_t i = 0; i < all->count; ++i)
        {
            UICheckToggle* other = (*all)[i];
            if (Live(other) && other != this && other->group == group)
                other->Apply(false);
            // A listener may enable or disable toggles and so change the list under the loop. If
            // the count goes from 4 to 3, the scan starts again at index 0, and toggles already
            // off return early from Apply.
            if (all->count != length)
            {
                length = all->count;
                i = -1;
            }
        }
    }
    isOn = state;
    const bool instant = switchInstantly || !UITools::GetActive(this);
    SetMarkAlpha(state, instant);
    // One list runs at a time across all toggles. A toggle switched from inside another toggle's
    // listener changes its state, mark and animation but does not run its own list, which stops
    // toggles that set each other from looping.
    if (!s_Current)
    {
        UICheckToggle* before = s_Current;
        s_Current = this;
        if (EventDelegate::IsValid(onValueChanged))
            EventDelegate::Execute(onValueChanged);
        else if (Live(legacyReceiver.Get()) && legacyMessage && legacyMessage->get_Length() > 0)
            legacyReceiver->SendMessage(legacyMessage, zelkor::Box(state),
                                        OrvexEngine::SendMessageOptions::DontRequireReceiver);
        s_Current = before;
    }
    PlayAnimation(state);
}

// The animator is preferred and the animation used only without one. Switching off plays the same
// animation in reverse. An instant switch or an inactive object jumps to the end at once.
void UICheckToggle::PlayAnimation(bool on)
{
    const TweenDirection direction = on ? TweenDirection::Forward : TweenDirection::Reverse;
    ActiveAnimation* active = nullptr;
    if (Live(markAnimator.Get()))
        active = ActiveAnimation::Play(markAnimator.Get(), nullptr, direction, ActivationRule::PlayEvenIfInactive,
                                       DeactivationRule::StayActive);
    else if (Live(markAnimation.Get()))
        active = ActiveAnimation::Play(markAnimation.Get(), nullptr, direction, ActivationRule::PlayEvenIfInactive,
                                       DeactivationRule::StayActive);
    if (active && (switchInstantly || !UITools::GetActive(this)))
        active->Finish();
}

// ---- ToggledComponents ----

void ToggledComponents::Ctor()
{
    ZelkorBehaviour::Ctor();
    whenOn = System::Collections::Generic::List<OrvexEngine::Behaviour*>::New();
    whenOff = System::Collections::Generic::List<OrvexEngine::Behaviour*>::New();
}

void ToggledComponents::Awake()
{
    if (legacyTarget)
    {
        // The legacy target is taken over only while both lists are empty, so it is not added a
        // second time. legacyInverse picks the list that is enabled while the toggle is off.
        if (whenOn->get_Count() == 0 && whenOff->get_Count() == 0)
            (legacyInverse ? whenOff : whenOn)->Add(legacyTarget.Get());
        else
            legacyTarget = nullptr;
    }
    if (UICheckToggle* toggle = GetComponent<UICheckToggle>(); Live(toggle))
        EventDelegate::Add(toggle->onValueChanged, EventDelegate::Callback::Create([this] { FollowToggle(); }));
}

// Takes the toggle from get_current, so a call from outside a running change list does nothing.
// When the toggle is on, whenOn is enabled and whenOff disabled; when off, the reverse.
void ToggledComponents::FollowToggle()
{
    UICheckToggle* toggle = UICheckToggle::get_current();
    if (!get_enabled() || !toggle)
        return;
    const bool v = toggle->get_value();
    for (int32_t i = 0; i < whenOn->get_Count(); ++i)
        if (OrvexEngine::Behaviour* b = whenOn->get_Item(i); Live(b))
            b->set_enabled(v);
    for (int32_t i = 0; i < whenOff->get_Count(); ++i)
        if (OrvexEngine::Behaviour* b = whenOff->get_Item(i); Live(b))
            b->set_enabled(!v);
}

// ---- ToggledObjects ----

void ToggledObjects::Ctor()
{
    ZelkorBehaviour::Ctor();
    whenOn = System::Collections::Generic::List<GameObject*>::New();
    whenOff = System::Collections::Generic::List<GameObject*>::New();
}

void ToggledObjects::Awake()
{
    if (legacyTarget)
    {
        if (whenOn->get_Count() == 0 && whenOff->get_Count() == 0)
            (legacyInverse ? whenOff : whenOn)->Add(legacyTarget.Get());
        else
            legacyTarget = nullptr;
    }
    if (UICheckToggle* toggle = GetComponent<UICheckToggle>(); Live(toggle))
        EventDelegate::Add(toggle->onValueChanged, EventDelegate::Callback::Create([this] { FollowToggle(); }));
}

// Works like the component version but switches whole objects. whenOff is handled last, so an
// object in both lists ends up inactive when the toggle is on.
void ToggledObjects::FollowToggle()
{
    UICheckToggle* toggle = UICheckToggle::get_current();
    if (!get_enabled() || !toggle)
        return;
    const bool v = toggle->get_value();
    for (int32_t i = 0; i < whenOn->get_Count(); ++i)
        if (GameObject* o = whenOn->get_Item(i); Live(o))
            UITools::SetActive(o, v);
    for (int32_t i = 0; i < whenOff->get_Count(); ++i)
        if (GameObject* o = whenOff->get_Item(i); Live(o))
            UITools::SetActive(o, !v);
}

} // namespace Quenmoor
