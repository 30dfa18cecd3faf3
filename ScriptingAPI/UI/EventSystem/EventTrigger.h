#pragma once
// OrvexEngine.EventTrigger: receives every canvas UI event kind and runs the
// callbacks its entries configure for that kind, so scene content reacts
// to events without code of its own.
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Events/ScriptEvent.h"
#include "ScriptingAPI/UI/EventSystem/EventDispatch.h"

namespace OrvexEngine
{

// Stored numbers: they differ from the dispatch table's order.
enum class EventTriggerKind : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    Click = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    SelectedTick = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    DragPrepare = 12,
    DragStart = 13,
    DragEnd = 14,
    Submit = 15,
    Cancel = 16,
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::EventTriggerKind);

namespace OrvexEngine
{

class TriggerCallback : public Events::ScriptEvent<EventRecord*>
{
    ZELKOR_CLASS(TriggerCallback, Events::ScriptEvent<EventRecord*>)
    void Ctor() { ScriptEvent::Ctor(); }
};

class TriggerEntry : public System::Object
{
    ZELKOR_CLASS(TriggerEntry, System::Object)
    void Ctor();

    EventTriggerKind eventID;
    TriggerCallback* callback;
};

class EventTrigger : public ZelkorBehaviour,
                           public IPointerEnterReceiver,
                           public IPointerExitReceiver,
                           public IPointerDownReceiver,
                           public IPointerUpReceiver,
                           public IClickReceiver,
                           public IDragReceiver,
                           public IDropReceiver,
                           public IScrollReceiver,
                           public ISelectedTickReceiver,
                           public ISelectReceiver,
                           public IDeselectReceiver,
                           public IMoveReceiver,
                           public IDragPrepareReceiver,
                           public IDragStartReceiver,
                           public IDragEndReceiver,
                           public ISubmitReceiver,
                           public ICancelReceiver
{
    ZELKOR_CLASS(EventTrigger, ZelkorBehaviour)

    using EntryList = System::Collections::Generic::List<TriggerEntry*>;

    // Made empty on first use.
    EntryList* get_triggers();
    void set_triggers(EntryList* value) { m_Delegates = value; }
    // Obsolete: triggers.
    EntryList* get_delegates() { return get_triggers(); }
    void set_delegates(EntryList* value) { set_triggers(value); }

    // Every entry of the kind with a callback, in list order.
    void RunEntries(EventTriggerKind kind, EventRecord* record);

    void HandlePointerEnter(PointerEventRecord* record) override { RunEntries(EventTriggerKind::PointerEnter, record); }
    void HandlePointerExit(PointerEventRecord* record) override { RunEntries(EventTriggerKind::PointerExit, record); }
    void HandlePointerDown(PointerEventRecord* record) override { RunEntries(EventTriggerKind::PointerDown, record); }
    void HandlePointerUp(PointerEventRecord* record) override { RunEntries(EventTriggerKind::PointerUp, record); }
    void HandleClick(PointerEventRecord* record) override { RunEntries(EventTriggerKind::Click, record); }
    void HandleDrag(PointerEventRecord* record) override { RunEntries(EventTriggerKind::Drag, record); }
    void HandleDrop(PointerEventRecord* record) override { RunEntries(EventTriggerKind::Drop, record); }
    void HandleScroll(PointerEventRecord* record) override { RunEntries(EventTriggerKind::Scroll, record); }
    void HandleSelectedTick(EventRecord* record) override { RunEntries(EventTriggerKind::SelectedTick, record); }
    void HandleSelect(EventRecord* record) override { RunEntries(EventTriggerKind::Select, record); }
    void HandleDeselect(EventRecord* record) override { RunEntries(EventTriggerKind::Deselect, record); }
    void HandleMove(AxisEventRecord* record) override { RunEntries(EventTriggerKind::Move, record); }
    void HandleDragPrepare(PointerEventRecord* record) override { RunEntries(EventTriggerKind::DragPrepare, record); }
    void HandleDragStart(PointerEventRecord* record) override { RunEntries(EventTriggerKind::DragStart, record); }
    void HandleDragEnd(PointerEventRecord* record) override { RunEntries(EventTriggerKind::DragEnd, record); }
    void HandleSubmit(EventRecord* record) override { RunEntries(EventTriggerKind::Submit, record); }
    void HandleCancel(EventRecord* record) override { RunEntries(EventTriggerKind::Cancel, record); }

private:
    EntryList* m_Delegates;
};

} // namespace OrvexEngine
