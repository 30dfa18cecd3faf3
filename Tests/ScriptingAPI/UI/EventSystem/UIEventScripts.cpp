/*
 * Registers the test scripts with the script runtime and holds the handlers that do more than
 * write one note. Each registration lists the event interfaces the class implements and the fields
 * it declares, so a change in the header needs the same change here. Handlers write through
 * NoteEvent, which prefixes the event with the name of the receiver's object, into the journal
 * that tests compare. The module scripts handle no events themselves; ProbeModule writes its notes
 * under its own label instead.
 */
#include "Tests/ScriptingAPI/UI/EventSystem/UIEventScripts.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_CLASS(UIEventTests::PointerListener, "UIEventTests", "PointerListener", "UIEventTests")
{
    b.Implements<OrvexEngine::IPointerEnterReceiver>();
    b.Implements<OrvexEngine::IPointerExitReceiver>();
    b.Implements<OrvexEngine::IPointerDownReceiver>();
    b.Implements<OrvexEngine::IPointerUpReceiver>();
    b.Implements<OrvexEngine::IClickReceiver>();
    ZELKOR_FIELD(lastClickCount, Public);
}
ZELKOR_REGISTER_CLASS(UIEventTests::ClickOnly, "UIEventTests", "ClickOnly", "UIEventTests")
{
    b.Implements<OrvexEngine::IClickReceiver>();
}
ZELKOR_REGISTER_CLASS(UIEventTests::DragListener, "UIEventTests", "DragListener", "UIEventTests")
{
    b.Implements<OrvexEngine::IDragPrepareReceiver>();
    b.Implements<OrvexEngine::IDragStartReceiver>();
    b.Implements<OrvexEngine::IDragReceiver>();
    b.Implements<OrvexEngine::IDragEndReceiver>();
}
ZELKOR_REGISTER_CLASS(UIEventTests::DropListener, "UIEventTests", "DropListener", "UIEventTests")
{
    b.Implements<OrvexEngine::IDropReceiver>();
}
ZELKOR_REGISTER_CLASS(UIEventTests::NavigationListener, "UIEventTests", "NavigationListener", "UIEventTests")
{
    // All six interfaces are listed, so one object can receive the tick, the selection changes and
    // the navigation events in a single journal.
    b.Implements<OrvexEngine::ISelectedTickReceiver>();
    b.Implements<OrvexEngine::ISelectReceiver>();
    b.Implements<OrvexEngine::IDeselectReceiver>();
    b.Implements<OrvexEngine::IMoveReceiver>();
    b.Implements<OrvexEngine::ISubmitReceiver>();
    b.Implements<OrvexEngine::ICancelReceiver>();
    ZELKOR_FIELD(useTick, Public);
    ZELKOR_FIELD(journalTicks, Public);
    ZELKOR_FIELD(selectAgain, Public);
}
ZELKOR_REGISTER_CLASS(UIEventTests::ClickThrower, "UIEventTests", "ClickThrower", "UIEventTests")
{
    b.Implements<OrvexEngine::IClickReceiver>();
}
ZELKOR_REGISTER_CLASS(UIEventTests::ClickForwarder, "UIEventTests", "ClickForwarder", "UIEventTests")
{
    b.Implements<OrvexEngine::IClickReceiver>();
    ZELKOR_FIELD(forwardTo, Public);
}
ZELKOR_REGISTER_CLASS(UIEventTests::ClickDestroyer, "UIEventTests", "ClickDestroyer", "UIEventTests")
{
    b.Implements<OrvexEngine::IClickReceiver>();
    ZELKOR_FIELD(victim, Public);
}
ZELKOR_REGISTER_CLASS(UIEventTests::ProbeModule, "UIEventTests", "ProbeModule", "UIEventTests")
{
    ZELKOR_FIELD(label, Public);
    ZELKOR_FIELD(supported, Public);
    ZELKOR_FIELD(wants, Public);
}
ZELKOR_REGISTER_CLASS(UIEventTests::MouseTouchModule, "UIEventTests", "MouseTouchModule", "UIEventTests") {}

namespace UIEventTests
{

void NoteEvent(OrvexEngine::Component* receiver, const char* event)
{
    // The name is read from the receiver's object, so the receiver must still be attached to a
    // live object. Two listeners on the same object write the same prefix.
    uieventtest::Note(receiver->get_gameObject()->get_name()->ToUtf8() + "." + event);
}

void PointerListener::HandleClick(PointerEventRecord* record)
{
    // The count is copied out of the record because the same record can be used again for later
    // presses.
    lastClickCount = record->clickCount;
    NoteEvent(this, "click");
}

void NavigationListener::HandleSelectedTick(EventRecord* record)
{
    if (journalTicks)
        NoteEvent(this, "tick");
    // Marking the record used does not depend on journalTicks, so a tick can hold back submit
    // without showing in the journal.
    if (useTick)
        record->Use();
}

void NavigationListener::HandleSelect(EventRecord* record)
{
    NoteEvent(this, "select");
    // Changes the selection while a selection event is still being delivered, passing on the same
    // record. The record must have an owner here, which NotNull checks.
    if (selectAgain)
        zelkor::NotNull(record->get_owner())->SetSelection(selectAgain, record);
}

void NavigationListener::HandleMove(AxisEventRecord* record)
{
    // Indexed by the value of the move direction, so the names must stay in the order of that
    // enum; value 2 gives "move right".
    static const char* const kNames[] = {"left", "up", "right", "down", "none"};
    NoteEvent(this, (std::string("move ") + kNames[static_cast<int>(record->moveDirection)]).c_str());
}

void ClickThrower::HandleClick(PointerEventRecord*)
{
    // The note comes before the exception, so the journal proves that the handler was reached even
    // though it does not return normally.
    NoteEvent(this, "throw");
    zelkor::Raise<System::InvalidOperationException>("receiver failed");
}

void ClickForwarder::HandleClick(PointerEventRecord* record)
{
    NoteEvent(this, "forward");
    // Delivers a second click from inside the first, with the same record. The target's notes
    // therefore follow "forward", and the inner delivery ends before the outer one goes on.
    EventDispatch::DeliverEvent(forwardTo, record, EventDispatch::HandleClickEntry());
}

void ClickDestroyer::HandleClick(PointerEventRecord*)
{
    // Written before the destruction, because the victim may be this receiver or its own object,
    // whose name the note needs.
    NoteEvent(this, "destroy");
    OrvexEngine::Object::DestroyImmediateKeepAssets(victim);
}

void ProbeModule::Note(const char* event)
{
    // The label tells several modules apart in one journal; without one the prefix is "module".
    uieventtest::Note((label ? label->ToUtf8() : std::string("module")) + "." + event);
}

} // namespace UIEventTests
