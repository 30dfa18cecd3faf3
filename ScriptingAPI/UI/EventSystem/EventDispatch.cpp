/*
 * Registers the receiver interfaces with the script runtime and supplies the parts of event
 * delivery that do not depend on the interface type. The templates in the header ask HasCandidate
 * first, then borrow a list, fill it through CollectComponents and IsLiveReceiver, check the
 * record, call each receiver through its entry and give the list back. Delivery up a hierarchy
 * walks a chain made by CollectParentChain. The lists come from pools shared by all deliveries, so
 * each one taken has to be released once and not used afterwards.
 */
#include "ScriptingAPI/UI/EventSystem/EventDispatch.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <string>

ZELKOR_REGISTER_CLASS(OrvexEngine::IEventReceiver, "OrvexEngine", "IEventReceiver", "OrvexEngine") {}

// This block and those below follow one pattern: the marker interface, then the single operation.
// A new row in ORVEX_UI_RECEIVERS creates the class and its entry but not its registration, so it
// needs a block here as well.
ZELKOR_REGISTER_CLASS(OrvexEngine::IPointerEnterReceiver, "OrvexEngine", "IPointerEnterReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandlePointerEnter);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::IPointerExitReceiver, "OrvexEngine", "IPointerExitReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandlePointerExit);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::IPointerDownReceiver, "OrvexEngine", "IPointerDownReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandlePointerDown);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::IPointerUpReceiver, "OrvexEngine", "IPointerUpReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandlePointerUp);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::IClickReceiver, "OrvexEngine", "IClickReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandleClick);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::IDragPrepareReceiver, "OrvexEngine", "IDragPrepareReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandleDragPrepare);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::IDragStartReceiver, "OrvexEngine", "IDragStartReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandleDragStart);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::IDragReceiver, "OrvexEngine", "IDragReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandleDrag);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::IDragEndReceiver, "OrvexEngine", "IDragEndReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandleDragEnd);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::IDropReceiver, "OrvexEngine", "IDropReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandleDrop);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::IScrollReceiver, "OrvexEngine", "IScrollReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandleScroll);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::ISelectedTickReceiver, "OrvexEngine", "ISelectedTickReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandleSelectedTick);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::ISelectReceiver, "OrvexEngine", "ISelectReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandleSelect);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::IDeselectReceiver, "OrvexEngine", "IDeselectReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandleDeselect);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::IMoveReceiver, "OrvexEngine", "IMoveReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandleMove);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::ISubmitReceiver, "OrvexEngine", "ISubmitReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandleSubmit);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::ICancelReceiver, "OrvexEngine", "ICancelReceiver", "OrvexEngine")
{
    b.Implements<OrvexEngine::IEventReceiver>();
    ZELKOR_METHOD(HandleCancel);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::EventDispatch, "OrvexEngine", "EventDispatch", "OrvexEngine") {}

namespace OrvexEngine
{
namespace
{
// Record classes the validating entries check; the others pass it on.
template <class R> ZelkorClass* (*ExpectedRecordOf())()
{
    // Every record is already an EventRecord, so there is nothing to check and DeliverEvent skips
    // its validation. For the other classes this returns the address of ClassOf, not its result,
    // so the class is looked up at delivery and not while the entry is being built.
    if constexpr (std::is_same_v<R, EventRecord>)
        return nullptr;
    else
        return &zelkor::ClassOf<R>;
}
// Makes the downcast for the entry's call. DeliverEvent has validated the record by then, outside
// its try block, so a wrong class reaches its caller instead of being logged as a receiver's
// failure. The repeated check here covers code that invokes an entry directly.
template <class R> R* CheckedRecord(EventRecord* record)
{
    if constexpr (std::is_same_v<R, EventRecord>)
        return record;
    else
        return EventDispatch::ValidateRecord<R>(record);
}
} // namespace

// Defines one getter per row of the receiver table. The entry is a local static, built on the
// first call and shared by later ones, so the returned reference stays valid. The lambda captures
// nothing, which is what lets it convert to the plain function pointer in ReceiverCall.
#define ORVEX_UI_DEFINE_ENTRY(ENTRY, INTERFACE, OPERATION, RECORD)                                                     \
    const ReceiverCall<INTERFACE>& EventDispatch::OPERATION##Entry()                                                   \
    {                                                                                                                  \
        static const ReceiverCall<INTERFACE> s_Entry{                                                                  \
            ExpectedRecordOf<RECORD>(), [](INTERFACE* receiver, EventRecord* record)                                   \
            {                                                                                                          \
                zelkor::NotNull(receiver)->OPERATION(CheckedRecord<RECORD>(record));                                   \
            }};                                                                                                        \
        return s_Entry;                                                                                                \
    }
ORVEX_UI_RECEIVERS(ORVEX_UI_DEFINE_ENTRY)
#undef ORVEX_UI_DEFINE_ENTRY

EventRecord* EventDispatch::ValidateRecord(EventRecord* record, ZelkorClass* expected)
{
    // Null is refused as well, although it would survive a cast. A plain EventRecord sent to
    // HandleMove gives "Invalid type: EventRecord passed to event expecting AxisEventRecord"; a
    // null record puts "null" in the first place.
    if (record == nullptr || !zelkor::detail::IsInstance(record, expected))
    {
        const std::string received = record ? zelkor_class_get_name(zelkor_object_get_class(record)) : "null";
        zelkor::Raise<System::ArgumentException>(
            ("Invalid type: " + received + " passed to event expecting " + zelkor_class_get_name(expected)).c_str());
    }
    return record;
}

// Takes a snapshot before any receiver runs, so a receiver that changes parents does not alter the
// walk in progress. For a label inside a button inside a canvas the chain is label, button,
// canvas.
void EventDispatch::CollectParentChain(GameObject* root, TransformList* chain)
{
    // Cleared before the root is tested, so a null or destroyed root leaves an empty chain and not
    // the previous contents.
    zelkor::NotNull(chain)->Clear();
    zelkor::EngineRef<GameObject> live(root);
    if (!live)
        return;
    zelkor::EngineRef<Transform> transform(live->get_transform());
    while (transform)
    {
        chain->Add(transform.Get());
        transform = transform->get_parent();
    }
}

namespace
{
// Lists kept for reuse; a delivery inside a delivery takes another one.
template <class T> struct ListPool
{
    using ListType = System::Collections::Generic::List<T>;
    // One list of free lists exists for each element type, created on first use. It holds only
    // lists that nobody is using at the moment.
    static System::Collections::Generic::List<ListType*>*& Free()
    {
        static System::Collections::Generic::List<ListType*>* s_Free =
            zelkor::New<System::Collections::Generic::List<ListType*>>();
        return s_Free;
    }
    static ListType* Get()
    {
        auto* free = Free();
        const int32_t count = free->get_Count();
        // An empty pool makes a new list, so the pool grows to the number of lists in use at the
        // same time. Otherwise the last one is taken, which shifts no elements: with 3 free lists,
        // index 2 is handed out and 2 remain.
        if (count == 0)
            return zelkor::New<ListType>();
        ListType* list = (*free)[count - 1];
        free->RemoveAt(count - 1);
        return list;
    }
    static void Release(ListType* list)
    {
        // Clearing here means that Get hands out empty lists and that idle ones keep no components
        // or transforms referenced. CollectComponents appends without clearing, so it relies on
        // this. A list released twice would later be handed to two users at once.
        list->Clear();
        Free()->Add(list);
    }
};
} // namespace

EventDispatch::ComponentList* EventDispatch::GetReceiverList()
{
    return ListPool<Component*>::Get();
}

void EventDispatch::ReleaseReceiverList(ComponentList* list)
{
    ListPool<Component*>::Release(list);
}

EventDispatch::TransformList* EventDispatch::GetTransformList()
{
    return ListPool<Transform*>::Get();
}

void EventDispatch::ReleaseTransformList(TransformList* list)
{
    ListPool<Transform*>::Release(list);
}

// A cheap first test. False settles the matter, but true only means that collecting is worthwhile:
// the component found may be a disabled behaviour, which CollectReceivers drops later.
bool EventDispatch::HasCandidate(GameObject* target, System::Type* receiverType)
{
    zelkor::EngineRef<GameObject> live(target);
    if (!live)
        return false;
    // The query has no return value to read: it is given the address of marker, and its answer is
    // then read from component. The layout of ComponentResultCell therefore matters to this call.
    ComponentResultCell first;
    live->GetComponentFastPath(receiverType, &first.marker);
    return first.component != nullptr;
}

bool EventDispatch::CollectComponents(GameObject* target, System::Type* receiverType, ComponentList* components)
{
    zelkor::EngineRef<GameObject> live(target);
    if (!live)
        return false;
    // The typed array form, active objects only (the query tests the object's
    // activity): the list form looks its fields up by name on every call.
    auto* found = static_cast<System::ArrayBase*>(
        live->GetComponentsInternal(receiverType, true, false, false, false, nullptr));
    // Nothing has been added at this point, so on false the caller's list is unchanged.
    if (found == nullptr || found->Length() == 0)
        return false;
    // The array was requested by interface type, but its slots are read as object pointers, since
    // a C++ interface pointer may have a different address from its object. The cast to Component
    // is unchecked and relies on the query returning components only.
    System::Object* const* elements = reinterpret_cast<System::Object* const*>(found->RawData());
    for (int32_t i = 0; i < found->Length(); ++i)
        components->Add(static_cast<Component*>(elements[i]));
    return true;
}

bool EventDispatch::IsLiveReceiver(Component* component)
{
    // A component destroyed by the engine can still have a non-null pointer, so a plain null test
    // would not be enough.
    if (!OrvexEngine::Object::op_Implicit(component))
        return false;
    Behaviour* behaviour = zelkor::As<Behaviour>(component);
    // Components that are not behaviours have no enabled state and pass as they are. A behaviour
    // that is disabled, or whose object is inactive, is left out.
    return behaviour == nullptr || behaviour->get_isActiveAndEnabled();
}

// Used when a collected component turns out not to convert to the interface in C++. It logs the
// exception instead of raising it, so DeliverEvent can go on to the next receiver.
void EventDispatch::LogCastFailure(Component* component, ZelkorClass* expected)
{
    const std::string text = std::string("Type ") + zelkor_class_get_name(zelkor_object_get_class(component)) +
                             " expected " + zelkor_class_get_name(expected) + " received.";
    Debug::LogException(zelkor::New<System::InvalidCastException>(System::String::New(text.c_str())), component);
}

// Called from the catch block in DeliverEvent. The log call gets the original script exception,
// unwrapped from the C++ one that carried it, together with the receiver that threw it.
void EventDispatch::LogReceiverFailure(const zelkor::Thrown<System::Exception>& failure, Component* receiver)
{
    Debug::LogException(failure.Exception(), receiver);
}

} // namespace OrvexEngine
