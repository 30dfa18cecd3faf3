/*
 * Passes each event method called on a relay component to the delegate field that matches it, and
 * tags snapshot points when they start. Code that wants events gets the relay from For and sets
 * its delegate fields. The event methods read those fields at call time, so a new handler applies
 * from the next event. The registration blocks give the script runtime the fields and methods by
 * name. SnapshotPoint shares no state with the relay.
 */
#include "Game/UIKit/Internal/UIEventRelay.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UIEventRelay, "", "UIEventRelay", "Game")
{
    using Quenmoor::UIEventRelay;
    b.Sealed();
    // None of the relay's fields are serialized, so handlers have to be attached by code at run
    // time.
    ZELKOR_FIELD(payload, Public).NotSerialized();
    ZELKOR_FIELD(submitted, Public).NotSerialized();
    ZELKOR_FIELD(clicked, Public).NotSerialized();
    ZELKOR_FIELD(doubleClicked, Public).NotSerialized();
    ZELKOR_FIELD(hovered, Public).NotSerialized();
    ZELKOR_FIELD(pressed, Public).NotSerialized();
    ZELKOR_FIELD(selected, Public).NotSerialized();
    ZELKOR_FIELD(scrolled, Public).NotSerialized();
    ZELKOR_FIELD(dragStarted, Public).NotSerialized();
    ZELKOR_FIELD(dragged, Public).NotSerialized();
    ZELKOR_FIELD(draggedOver, Public).NotSerialized();
    ZELKOR_FIELD(draggedOut, Public).NotSerialized();
    ZELKOR_FIELD(dragEnded, Public).NotSerialized();
    ZELKOR_FIELD(dropped, Public).NotSerialized();
    ZELKOR_FIELD(keyPressed, Public).NotSerialized();
    ZELKOR_FIELD(tooltipRequested, Public).NotSerialized();
    ZELKOR_METHOD(OnSubmitted);
    ZELKOR_METHOD(OnClicked);
    ZELKOR_METHOD(OnDoubleClicked);
    ZELKOR_METHOD(OnHovered);
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnSelected);
    ZELKOR_METHOD(OnScrolled);
    ZELKOR_METHOD(OnDragStart);
    ZELKOR_METHOD(OnDragged);
    ZELKOR_METHOD(OnDragOver);
    ZELKOR_METHOD(OnDragOut);
    ZELKOR_METHOD(OnDragEnd);
    ZELKOR_METHOD(OnDropped);
    ZELKOR_METHOD(OnKeyPressed);
    ZELKOR_METHOD(OnTooltipRequested);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SnapshotPoint, "", "SnapshotPoint", "Game")
{
    using Quenmoor::SnapshotPoint;
    b.Sealed();
    ZELKOR_FIELD(orthographic, Public);
    ZELKOR_FIELD(nearPlane, Public);
    ZELKOR_FIELD(farPlane, Public);
    ZELKOR_FIELD(viewAngle, Public);
    ZELKOR_FIELD(orthoSize, Public);
    ZELKOR_METHOD(Start);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;

// Finds or creates, so a second call for one object gives the same relay and handlers attached
// earlier stay in place. The target must not be null; NotNull checks it before its first use.
UIEventRelay* UIEventRelay::For(GameObject* target)
{
    auto* relay = zelkor::NotNull(target)->GetComponent<UIEventRelay>();
    // The engine's own object test decides whether the found relay counts, not a plain pointer
    // comparison.
    return OrvexEngine::Object::op_Implicit(relay) ? relay : target->AddComponent<UIEventRelay>();
}

void UIEventRelay::OnSubmitted()
{
    // With no handler attached the event is dropped; each event method below makes the same test
    // before it invokes.
    if (submitted)
        submitted->Invoke(get_gameObject());
}
void UIEventRelay::OnClicked()
{
    if (clicked)
        clicked->Invoke(get_gameObject());
}
void UIEventRelay::OnDoubleClicked()
{
    if (doubleClicked)
        doubleClicked->Invoke(get_gameObject());
}
void UIEventRelay::OnHovered(bool isOver)
{
    if (hovered)
        hovered->Invoke(get_gameObject(), isOver);
}
void UIEventRelay::OnTouchPressed(bool isPressed)
{
    if (pressed)
        pressed->Invoke(get_gameObject(), isPressed);
}
void UIEventRelay::OnSelected(bool isSelected)
{
    if (selected)
        selected->Invoke(get_gameObject(), isSelected);
}
void UIEventRelay::OnScrolled(float delta)
{
    if (scrolled)
        scrolled->Invoke(get_gameObject(), delta);
}
void UIEventRelay::OnDragStart()
{
    if (dragStarted)
        dragStarted->Invoke(get_gameObject());
}
void UIEventRelay::OnDragged(OrvexEngine::Vector2 delta)
{
    if (dragged)
        dragged->Invoke(get_gameObject(), delta);
}
// The object passed in is ignored here and in OnDragOut: their handlers get only the relay's own
// object. OnDropped does pass its argument on.
void UIEventRelay::OnDragOver(GameObject*)
{
    if (draggedOver)
        draggedOver->Invoke(get_gameObject());
}
void UIEventRelay::OnDragOut(GameObject*)
{
    if (draggedOut)
        draggedOut->Invoke(get_gameObject());
}
void UIEventRelay::OnDragEnd()
{
    if (dragEnded)
        dragEnded->Invoke(get_gameObject());
}
void UIEventRelay::OnDropped(GameObject* dropped_)
{
    if (dropped)
        dropped->Invoke(get_gameObject(), dropped_);
}
void UIEventRelay::OnKeyPressed(OrvexEngine::KeyCode key)
{
    if (keyPressed)
        keyPressed->Invoke(get_gameObject(), key);
}
void UIEventRelay::OnTooltipRequested(bool show)
{
    if (tooltipRequested)
        tooltipRequested->Invoke(get_gameObject(), show);
}

// The negative near plane suits the orthographic default; a perspective view needs one above zero.
void SnapshotPoint::Ctor()
{
    ZelkorBehaviour::Ctor();
    orthographic = true;
    nearPlane = -100.0f;
    farPlane = 100.0f;
    viewAngle = 35;
    orthoSize = 30.0f;
}

void SnapshotPoint::Start()
{
    GameObject* object = get_gameObject();
    // The tag is written only when it differs, so an object that already carries it is left
    // untouched.
    if (!object->CompareTag(System::String::New(kSnapshotTag)))
        object->set_tag(System::String::New(kSnapshotTag));
}

} // namespace Quenmoor
