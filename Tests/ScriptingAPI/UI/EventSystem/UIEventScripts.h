/*
 * Declares the scripts that event tests attach to objects to see what the event system delivers
 * and in which order. The listeners write a note for each event, and a few carry public fields
 * through which a test changes what the handler does or reads what it received. Other click
 * receivers throw, deliver again or destroy something in the middle of a delivery. The two modules
 * derive from the real input module classes and override only the answers and calls a test needs
 * to control or observe.
 */
#pragma once
// Receivers and modules of the event tests: behaviours that journal what
// they receive as "<object>.<event>".
#include "Tests/ScriptingAPI/UI/EventSystem/UIEventTestSupport.h"

#include "ScriptingAPI/UI/EventSystem/EventSystem.h"
#include "ScriptingAPI/UI/EventSystem/InputModuleBase.h"
#include "ScriptingAPI/UI/EventSystem/TouchInputModule.h"

namespace UIEventTests
{
using OrvexEngine::AxisEventRecord;
using OrvexEngine::EventDispatch;
using OrvexEngine::EventRecord;
using OrvexEngine::InputModuleBase;
using OrvexEngine::PointerEventRecord;
using OrvexEngine::TouchInputModule;
using OrvexEngine::IPointerEnterReceiver;
using OrvexEngine::IPointerExitReceiver;
using OrvexEngine::IPointerDownReceiver;
using OrvexEngine::IPointerUpReceiver;
using OrvexEngine::IClickReceiver;
using OrvexEngine::IDragPrepareReceiver;
using OrvexEngine::IDragStartReceiver;
using OrvexEngine::IDragReceiver;
using OrvexEngine::IDragEndReceiver;
using OrvexEngine::IDropReceiver;
using OrvexEngine::ISelectedTickReceiver;
using OrvexEngine::ISelectReceiver;
using OrvexEngine::IDeselectReceiver;
using OrvexEngine::IMoveReceiver;
using OrvexEngine::ISubmitReceiver;
using OrvexEngine::ICancelReceiver;

// The receiver must not be null and needs a game object, whose name becomes the first part of the
// note.
void NoteEvent(OrvexEngine::Component* receiver, const char* event);

// Covers hovering, pressing and clicking but not dragging, so a test can add DragListener to the
// same object or to a parent, depending on which object should be dragged.
class PointerListener : public OrvexEngine::ZelkorBehaviour,
                        public IPointerEnterReceiver,
                        public IPointerExitReceiver,
                        public IPointerDownReceiver,
                        public IPointerUpReceiver,
                        public IClickReceiver
{
    ZELKOR_CLASS(PointerListener, OrvexEngine::ZelkorBehaviour)
    void HandlePointerEnter(PointerEventRecord*) override { NoteEvent(this, "enter"); }
    void HandlePointerExit(PointerEventRecord*) override { NoteEvent(this, "exit"); }
    void HandlePointerDown(PointerEventRecord*) override { NoteEvent(this, "down"); }
    void HandlePointerUp(PointerEventRecord*) override { NoteEvent(this, "up"); }
    void HandleClick(PointerEventRecord* record) override;

    // Holds the count of the latest click and is not reset between clicks, so it should be read
    // after the click being tested.
    int32_t lastClickCount;
};

// Handles the click and nothing else, which leaves presses and hovering on the same object without
// a receiver of this class.
class ClickOnly : public OrvexEngine::ZelkorBehaviour, public IClickReceiver
{
    ZELKOR_CLASS(ClickOnly, OrvexEngine::ZelkorBehaviour)
    void HandleClick(PointerEventRecord*) override { NoteEvent(this, "click"); }
};

// Has no press or click handlers, so on a parent it can become the drag target while a child keeps
// the press.
class DragListener : public OrvexEngine::ZelkorBehaviour,
                     public IDragPrepareReceiver,
                     public IDragStartReceiver,
                     public IDragReceiver,
                     public IDragEndReceiver
{
    ZELKOR_CLASS(DragListener, OrvexEngine::ZelkorBehaviour)
    void HandleDragPrepare(PointerEventRecord*) override { NoteEvent(this, "prepare"); }
    void HandleDragStart(PointerEventRecord*) override { NoteEvent(this, "drag start"); }
    void HandleDrag(PointerEventRecord*) override { NoteEvent(this, "drag"); }
    void HandleDragEnd(PointerEventRecord*) override { NoteEvent(this, "drag end"); }
};

// Only takes drops, so an object with this script stays silent while the pointer merely moves over
// it.
class DropListener : public OrvexEngine::ZelkorBehaviour, public IDropReceiver
{
    ZELKOR_CLASS(DropListener, OrvexEngine::ZelkorBehaviour)
    void HandleDrop(PointerEventRecord*) override { NoteEvent(this, "drop"); }
};

// Selection and navigation; the tick marks the record used when useTick.
class NavigationListener : public OrvexEngine::ZelkorBehaviour,
                           public ISelectedTickReceiver,
                           public ISelectReceiver,
                           public IDeselectReceiver,
                           public IMoveReceiver,
                           public ISubmitReceiver,
                           public ICancelReceiver
{
    ZELKOR_CLASS(NavigationListener, OrvexEngine::ZelkorBehaviour)
    void HandleSelectedTick(EventRecord* record) override;
    // Can select another object from inside the handler, so one selection by a test may lead to a
    // second.
    void HandleSelect(EventRecord*) override;
    void HandleDeselect(EventRecord*) override { NoteEvent(this, "deselect"); }
    void HandleMove(AxisEventRecord* record) override;
    void HandleSubmit(EventRecord*) override { NoteEvent(this, "submit"); }
    void HandleCancel(EventRecord*) override { NoteEvent(this, "cancel"); }

    // When set, the tick's record is marked used, and the module then sends no submit in that
    // frame.
    bool useTick;
    // Off unless a test sets it, since a selected object is ticked every frame and would fill the
    // journal.
    bool journalTicks;
    // Selected from inside the select handler when set.
    OrvexEngine::GameObject* selectAgain;
};

// Click receivers that misbehave: throw, deliver another click, destroy.
class ClickThrower : public OrvexEngine::ZelkorBehaviour, public IClickReceiver
{
    ZELKOR_CLASS(ClickThrower, OrvexEngine::ZelkorBehaviour)
    void HandleClick(PointerEventRecord*) override;
};
class ClickForwarder : public OrvexEngine::ZelkorBehaviour, public IClickReceiver
{
    ZELKOR_CLASS(ClickForwarder, OrvexEngine::ZelkorBehaviour)
    void HandleClick(PointerEventRecord* record) override;
    // Set by the test before the click; the same record is delivered to this object.
    OrvexEngine::GameObject* forwardTo;
};
class ClickDestroyer : public OrvexEngine::ZelkorBehaviour, public IClickReceiver
{
    ZELKOR_CLASS(ClickDestroyer, OrvexEngine::ZelkorBehaviour)
    void HandleClick(PointerEventRecord* record) override;
    // Typed as the common base, so it can be a component as well as a whole game object.
    OrvexEngine::Object* victim;
};

// A module whose answers the test sets; journals the event system's calls.
class ProbeModule : public InputModuleBase
{
    ZELKOR_CLASS(ProbeModule, InputModuleBase)
    void Ctor()
    {
        // The base constructor runs first so that it cannot overwrite the value set after it. Only
        // supported needs a value here, because fields start zeroed and wants is meant to begin as
        // false.
        InputModuleBase::Ctor();
        supported = true;
    }
    bool IsSupported() override { return supported; }
    // Both conditions must hold: the base class must agree and the test must have set wants.
    // Setting wants alone does not activate a module that the base refuses.
    bool ShouldActivate() override { return InputModuleBase::ShouldActivate() && wants; }
    // The three overrides replace the base behaviour instead of adding to it, so this module only
    // records that it was called and reads no input.
    void Activate() override { Note("activate"); }
    void Deactivate() override { Note("deactivate"); }
    void ProcessInput() override { Note("process"); }
    // Hides the free function of the same name inside this class, so its body has to name that one
    // with its namespace.
    void Note(const char* event);

    // May stay null, in which case the notes use a fixed prefix.
    System::String* label;
    bool supported;
    bool wants;
};

// A touch module on a platform without touch: the mouse stands in.
class MouseTouchModule : public TouchInputModule
{
    // Changes a single answer; the touch handling itself is inherited, with the mouse position and
    // button taking the place of a finger.
    ZELKOR_CLASS(MouseTouchModule, TouchInputModule)
    bool UsesMouseAsTouch() override { return true; }
};

} // namespace UIEventTests
