/*
 * Three message-driven components share this code. EventTrigger maps each event message to one
 * callback list and funnels them all through Run, which publishes the running trigger in the
 * static s_Current and uses it as a guard against nesting. ForwardEvents passes each message
 * through Forward, which checks a flag and the target before re-sending it under the same name.
 * ImageButton reduces hover, press and enabled state to one sprite name, and Show is the single
 * place that writes it to the sprite.
 */
#include "Game/UIKit/Interaction/EventTrigger.h"

#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Physics/Physics.h"

// The engine has an EventTrigger of its own; this one lives in the game's
// namespace so both register.
ZELKOR_REGISTER_CLASS(Quenmoor::EventTrigger, "Quenmoor", "EventTrigger", "Game")
{
    using Quenmoor::EventTrigger;
    b.Sealed();
    ZELKOR_FIELD(onHoverEnter, Public);
    ZELKOR_FIELD(onHoverExit, Public);
    ZELKOR_FIELD(onPressBegin, Public);
    ZELKOR_FIELD(onPressEnd, Public);
    ZELKOR_FIELD(onSelectGain, Public);
    ZELKOR_FIELD(onSelectLoss, Public);
    ZELKOR_FIELD(onClickEvent, Public);
    ZELKOR_FIELD(onDoubleClickEvent, Public);
    ZELKOR_FIELD(onDragBegin, Public);
    ZELKOR_FIELD(onDragFinish, Public);
    ZELKOR_FIELD(onDragEnter, Public);
    ZELKOR_FIELD(onDragExit, Public);
    ZELKOR_FIELD(onDragMove, Public);
    ZELKOR_METHOD(OnHovered);
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnSelected);
    ZELKOR_METHOD(OnClicked);
    ZELKOR_METHOD(OnDoubleClicked);
    ZELKOR_METHOD(OnDragStart);
    ZELKOR_METHOD(OnDragEnd);
    ZELKOR_METHOD(OnDragOver);
    ZELKOR_METHOD(OnDragOut);
    ZELKOR_METHOD(OnDragged);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ForwardEvents, "", "ForwardEvents", "Game")
{
    using Quenmoor::ForwardEvents;
    b.Sealed();
    ZELKOR_FIELD(forwardTarget, Public);
    ZELKOR_FIELD(forwardHover, Public);
    ZELKOR_FIELD(forwardPress, Public);
    ZELKOR_FIELD(forwardClick, Public);
    ZELKOR_FIELD(forwardDoubleClick, Public);
    ZELKOR_FIELD(forwardSelect, Public);
    ZELKOR_FIELD(forwardDrag, Public);
    ZELKOR_FIELD(forwardDrop, Public);
    ZELKOR_FIELD(forwardSubmit, Public);
    ZELKOR_FIELD(forwardScroll, Public);
    ZELKOR_METHOD(OnHovered);
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnClicked);
    ZELKOR_METHOD(OnDoubleClicked);
    ZELKOR_METHOD(OnSelected);
    ZELKOR_METHOD(OnDragged);
    ZELKOR_METHOD(OnDropped);
    ZELKOR_METHOD(OnSubmitted);
    ZELKOR_METHOD(OnScrolled);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ImageButton, "", "ImageButton", "Game")
{
    using Quenmoor::ImageButton;
    b.Sealed();
    ZELKOR_FIELD(spriteTarget, Public);
    ZELKOR_FIELD(restName, Public);
    ZELKOR_FIELD(hoverName, Public);
    ZELKOR_FIELD(pressName, Public);
    ZELKOR_FIELD(inactiveName, Public);
    ZELKOR_FIELD(snapToPixels, Public);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(OnValidate);
    ZELKOR_METHOD(OnHovered);
    ZELKOR_METHOD(OnTouchPressed);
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

EventDelegate::EntryList* NewList()
{
    return EventDelegate::EntryList::New();
}

bool IsEmpty(System::String* s)
{
    return !s || s->get_Length() == 0;
}

} // namespace

// ---- EventTrigger ----

EventTrigger* EventTrigger::s_Current = nullptr;

// Each list starts as an empty object, so callbacks can be added from code without creating the
// list first.
void EventTrigger::Ctor()
{
    ZelkorBehaviour::Ctor();
    onHoverEnter = NewList();
    onHoverExit = NewList();
    onPressBegin = NewList();
    onPressEnd = NewList();
    onSelectGain = NewList();
    onSelectLoss = NewList();
    onClickEvent = NewList();
    onDoubleClickEvent = NewList();
    onDragBegin = NewList();
    onDragFinish = NewList();
    onDragEnter = NewList();
    onDragExit = NewList();
    onDragMove = NewList();
}

// Runs one list with this trigger published as the current one, so that a callback can ask
// get_current who called it.
void EventTrigger::Run(EventDelegate::EntryList* list)
{
    // The guard is static and so covers all triggers, not just this one. If a click callback
    // causes OnSelected on a second trigger before it returns, that trigger's list is skipped, not
    // queued.
    if (s_Current)
        return;
    s_Current = this;
    EventDelegate::Execute(list);
    // Clearing comes after Execute because until then every Run returns at its first check.
    s_Current = nullptr;
}

void EventTrigger::OnHovered(bool over)
{
    Run(over ? onHoverEnter : onHoverExit);
}
void EventTrigger::OnTouchPressed(bool down)
{
    Run(down ? onPressBegin : onPressEnd);
}
void EventTrigger::OnSelected(bool selected)
{
    Run(selected ? onSelectGain : onSelectLoss);
}
void EventTrigger::OnClicked()
{
    Run(onClickEvent);
}
void EventTrigger::OnDoubleClicked()
{
    Run(onDoubleClickEvent);
}
void EventTrigger::OnDragStart()
{
    Run(onDragBegin);
}
void EventTrigger::OnDragEnd()
{
    Run(onDragFinish);
}
// The dragged object is not passed on; callbacks learn only which trigger fired, through
// get_current.
void EventTrigger::OnDragOver(GameObject*)
{
    Run(onDragEnter);
}
void EventTrigger::OnDragOut(GameObject*)
{
    Run(onDragExit);
}
// The drag distance is dropped here too, so a callback that needs it must get it elsewhere.
void EventTrigger::OnDragged(OrvexEngine::Vector2)
{
    Run(onDragMove);
}

// ---- ForwardEvents ----

void ForwardEvents::Forward(bool flag, const char* message, System::Object* argument)
{
    // The target is tested at each message because it may be destroyed while this component lives
    // on; a dead or unset target makes forwarding a no-op.
    if (!flag || !Live(forwardTarget.Get()))
        return;
    // A target with no handler for the message is a normal case, hence DontRequireReceiver.
    forwardTarget->SendMessage(System::String::New(message), argument,
                               OrvexEngine::SendMessageOptions::DontRequireReceiver);
}

void ForwardEvents::OnHovered(bool over)
{
    // Value arguments are boxed because Forward takes a System::Object. The box is made before the
    // flag is tested, so it is created even when hover forwarding is off.
    Forward(forwardHover, "OnHovered", zelkor::Box(over));
}
void ForwardEvents::OnTouchPressed(bool down)
{
    Forward(forwardPress, "OnTouchPressed", zelkor::Box(down));
}
void ForwardEvents::OnClicked()
{
    // Messages without a parameter send a null argument.
    Forward(forwardClick, "OnClicked", nullptr);
}
void ForwardEvents::OnDoubleClicked()
{
    Forward(forwardDoubleClick, "OnDoubleClicked", nullptr);
}
void ForwardEvents::OnSelected(bool selected)
{
    Forward(forwardSelect, "OnSelected", zelkor::Box(selected));
}
void ForwardEvents::OnDragged(OrvexEngine::Vector2 delta)
{
    Forward(forwardDrag, "OnDragged", zelkor::Box(delta));
}
void ForwardEvents::OnDropped(GameObject* dropped)
{
    // A GameObject is already an object, so it goes through without boxing.
    Forward(forwardDrop, "OnDropped", dropped);
}
void ForwardEvents::OnSubmitted()
{
    Forward(forwardSubmit, "OnSubmitted", nullptr);
}
void ForwardEvents::OnScrolled(float delta)
{
    Forward(forwardScroll, "OnScrolled", zelkor::Box(delta));
}

// ---- ImageButton ----

void ImageButton::Ctor()
{
    ZelkorBehaviour::Ctor();
    snapToPixels = true;
}

// The collider's enabled flag is the only store of the interactive state. An object with no live
// collider reads as not interactive, so RefreshImage gives it the inactive sprite.
bool ImageButton::get_interactive()
{
    auto* c = get_gameObject()->GetComponent<OrvexEngine::Collider>();
    return Live(c) && c->get_enabled();
}

void ImageButton::set_interactive(bool value)
{
    auto* c = get_gameObject()->GetComponent<OrvexEngine::Collider>();
    // Setting the value it already has leaves the image alone. Without a collider the call does
    // nothing, and get_interactive stays false.
    if (!Live(c) || value == c->get_enabled())
        return;
    c->set_enabled(value);
    // The refresh must follow the collider change, since RefreshImage reads the state back through
    // get_interactive.
    RefreshImage();
}

void ImageButton::OnEnable()
{
    // A target that is already assigned is kept; the search runs only while the reference is
    // empty.
    if (!spriteTarget)
        spriteTarget = get_gameObject()->GetComponentInChildren<UIAtlasSprite>();
    RefreshImage();
}

// Fills the empty state names from the sprite now shown. With the sprite on "play" and only
// hoverName set to "play_on", the rest, press and inactive names all become "play", while
// hoverName keeps its value.
void ImageButton::OnValidate()
{
    if (!spriteTarget)
        return;
    System::String* current = spriteTarget->get_spriteName();
    if (IsEmpty(restName))
        restName = current;
    if (IsEmpty(hoverName))
        hoverName = current;
    if (IsEmpty(pressName))
        pressName = current;
    if (IsEmpty(inactiveName))
        inactiveName = current;
}

void ImageButton::RefreshImage()
{
    if (!spriteTarget)
        return;
    // Asks the event system whether the object is highlighted instead of remembering the last
    // hover message, so the result is also right after a release or a change of the interactive
    // state.
    if (get_interactive())
        Show(UICamera::IsHighlightTarget(get_gameObject()) ? hoverName : restName);
    else
        Show(inactiveName);
}

void ImageButton::OnHovered(bool over)
{
    // A button that is not interactive ignores hover, which keeps its inactive sprite in place.
    if (get_interactive() && spriteTarget)
        Show(over ? hoverName : restName);
}

void ImageButton::OnTouchPressed(bool down)
{
    // Release does not go straight to the rest sprite: a button still highlighted returns to
    // hoverName, and one that was disabled during the press ends on inactiveName.
    if (down)
        Show(pressName);
    else
        RefreshImage();
}

void ImageButton::Show(System::String* name)
{
    if (!spriteTarget)
        return;
    UIAtlas* atlas = spriteTarget->get_atlas();
    // An empty name, or one the atlas does not hold, leaves the current sprite showing. A state
    // without art of its own therefore keeps the previous look.
    if (!Live(atlas) || IsEmpty(name) || !atlas->GetSprite(name))
        return;
    spriteTarget->set_spriteName(name);
    // Aligning comes after the name change so that it works on the new sprite.
    if (snapToPixels)
        spriteTarget->AlignToPixels();
}

} // namespace Quenmoor
