#include "ScriptingAPI/UI/EventSystem/EventTrigger.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"

ZELKOR_REGISTER_ENUM(OrvexEngine::EventTriggerKind, "OrvexEngine", "EventTriggerType", "OrvexEngine")
{
    using OrvexEngine::EventTriggerKind;
    b.Value("PointerEnter", EventTriggerKind::PointerEnter)
        .Value("PointerExit", EventTriggerKind::PointerExit)
        .Value("PointerDown", EventTriggerKind::PointerDown)
        .Value("PointerUp", EventTriggerKind::PointerUp)
        .Value("Click", EventTriggerKind::Click)
        .Value("Drag", EventTriggerKind::Drag)
        .Value("Drop", EventTriggerKind::Drop)
        .Value("Scroll", EventTriggerKind::Scroll)
        .Value("SelectedTick", EventTriggerKind::SelectedTick)
        .Value("Select", EventTriggerKind::Select)
        .Value("Deselect", EventTriggerKind::Deselect)
        .Value("Move", EventTriggerKind::Move)
        .Value("DragPrepare", EventTriggerKind::DragPrepare)
        .Value("DragStart", EventTriggerKind::DragStart)
        .Value("DragEnd", EventTriggerKind::DragEnd)
        .Value("Submit", EventTriggerKind::Submit)
        .Value("Cancel", EventTriggerKind::Cancel);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::TriggerCallback, "OrvexEngine", "TriggerCallback", "OrvexEngine")
{
    b.Serializable();
    b.NestedIn<OrvexEngine::EventTrigger>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::TriggerEntry, "OrvexEngine", "TriggerEntry", "OrvexEngine")
{
    b.Serializable();
    b.NestedIn<OrvexEngine::EventTrigger>();
    ZELKOR_FIELD(eventID, Public);
    ZELKOR_FIELD(callback, Public);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::EventTrigger, "OrvexEngine", "EventTrigger", "OrvexEngine")
{
    b.Implements<OrvexEngine::IPointerEnterReceiver>();
    b.Implements<OrvexEngine::IPointerExitReceiver>();
    b.Implements<OrvexEngine::IPointerDownReceiver>();
    b.Implements<OrvexEngine::IPointerUpReceiver>();
    b.Implements<OrvexEngine::IClickReceiver>();
    b.Implements<OrvexEngine::IDragReceiver>();
    b.Implements<OrvexEngine::IDropReceiver>();
    b.Implements<OrvexEngine::IScrollReceiver>();
    b.Implements<OrvexEngine::ISelectedTickReceiver>();
    b.Implements<OrvexEngine::ISelectReceiver>();
    b.Implements<OrvexEngine::IDeselectReceiver>();
    b.Implements<OrvexEngine::IMoveReceiver>();
    b.Implements<OrvexEngine::IDragPrepareReceiver>();
    b.Implements<OrvexEngine::IDragStartReceiver>();
    b.Implements<OrvexEngine::IDragEndReceiver>();
    b.Implements<OrvexEngine::ISubmitReceiver>();
    b.Implements<OrvexEngine::ICancelReceiver>();
    ZELKOR_FIELD(m_Delegates, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_METHOD(get_triggers);
    ZELKOR_METHOD(set_triggers);
    ZELKOR_METHOD(RunEntries);
}

namespace OrvexEngine
{

void TriggerEntry::Ctor()
{
    Object::Ctor();
    eventID = EventTriggerKind::Click;
    callback = zelkor::New<TriggerCallback>();
}

EventTrigger::EntryList* EventTrigger::get_triggers()
{
    if (m_Delegates == nullptr)
        m_Delegates = zelkor::New<EntryList>();
    return m_Delegates;
}

void EventTrigger::RunEntries(EventTriggerKind kind, EventRecord* record)
{
    EntryList* entries = get_triggers();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        TriggerEntry* entry = (*entries)[i];
        if (entry != nullptr && entry->eventID == kind && entry->callback != nullptr)
            entry->callback->Invoke(record);
    }
}

} // namespace OrvexEngine
