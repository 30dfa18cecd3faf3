/*
 * The components meet through message names: ForwardEvents sends the names that EventTrigger and
 * ImageButton handle, so it can drive either of them on another object. Their public fields hold
 * the setup, while the current trigger is shared static state.
 */
#pragma once
// EventTrigger runs a callback list per event message of its object;
// ForwardEvents re-sends chosen messages to another object; ImageButton is
// a minimal button that swaps an atlas sprite's name per state. The
// trigger shares its name with the engine's own and is registered under
// the game's namespace.
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace OrvexEngine
{
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIAtlasSprite;

class EventTrigger final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(EventTrigger, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    // Non-null only while a trigger's list is running.
    static EventTrigger* get_current() { return s_Current; }
    // Static state outlives a single test, and a trigger left in it would block every later Run.
    static void ResetForTests() { s_Current = nullptr; }

    void OnHovered(bool over);
    void OnTouchPressed(bool down);
    void OnSelected(bool selected);
    void OnClicked();
    void OnDoubleClicked();
    void OnDragStart();
    void OnDragEnd();
    void OnDragOver(OrvexEngine::GameObject* dragged);
    void OnDragOut(OrvexEngine::GameObject* dragged);
    void OnDragged(OrvexEngine::Vector2 delta);

    EventDelegate::EntryList* onHoverEnter;
    EventDelegate::EntryList* onHoverExit;
    EventDelegate::EntryList* onPressBegin;
    EventDelegate::EntryList* onPressEnd;
    EventDelegate::EntryList* onSelectGain;
    EventDelegate::EntryList* onSelectLoss;
    EventDelegate::EntryList* onClickEvent;
    EventDelegate::EntryList* onDoubleClickEvent;
    EventDelegate::EntryList* onDragBegin;
    EventDelegate::EntryList* onDragFinish;
    EventDelegate::EntryList* onDragEnter;
    EventDelegate::EntryList* onDragExit;
    EventDelegate::EntryList* onDragMove;

private:
    // All the handlers above end here, which is what keeps the nesting rule in one place.
    void Run(EventDelegate::EntryList* list);

    // Doubles as the "a list is running" flag for all triggers.
    static EventTrigger* s_Current;
};

class ForwardEvents final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ForwardEvents, OrvexEngine::ZelkorBehaviour)

    void OnHovered(bool over);
    void OnTouchPressed(bool down);
    void OnClicked();
    void OnDoubleClicked();
    void OnSelected(bool selected);
    void OnDragged(OrvexEngine::Vector2 delta);
    void OnDropped(OrvexEngine::GameObject* dropped);
    void OnSubmitted();
    void OnScrolled(float delta);

    // The handlers do nothing while this is unset or its object is destroyed.
    zelkor::EngineRef<OrvexEngine::GameObject> forwardTarget;
    // One flag per message; each is read when its message arrives, so a change takes effect from
    // the next one.
    bool forwardHover;
    bool forwardPress;
    bool forwardClick;
    bool forwardDoubleClick;
    bool forwardSelect;
    bool forwardDrag;
    bool forwardDrop;
    bool forwardSubmit;
    bool forwardScroll;

private:
    // The argument must already be an object or null; message is the handler name looked up on the
    // target.
    void Forward(bool flag, const char* message, System::Object* argument);
};

class ImageButton final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ImageButton, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    bool get_interactive();
    // Enables or disables the collider itself, which also affects other code that relies on that
    // collider.
    void set_interactive(bool value);
    void OnEnable();
    void OnValidate();
    void RefreshImage();
    void OnHovered(bool over);
    void OnTouchPressed(bool down);

    zelkor::EngineRef<UIAtlasSprite> spriteTarget;
    // The four names are looked up in the atlas of spriteTarget when shown, so they must match
    // sprites there.
    System::String* restName;
    System::String* hoverName;
    System::String* pressName;
    System::String* inactiveName;
    // On by default through Ctor; Show then aligns the sprite after each name change.
    bool snapToPixels;

private:
    // Silently keeps the current sprite when the name cannot be shown.
    void Show(System::String* name);
};

} // namespace Quenmoor
