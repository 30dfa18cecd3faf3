#pragma once
// How canvas UI events reach their receivers: an event is a receiver
// interface (one operation taking the record); EventDispatch finds the
// components implementing it on an object, or up its parents, and calls them.
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Component.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/EventSystem/EventRecords.h"

namespace OrvexEngine
{

// The marker every receiver interface extends.
class IEventReceiver : public zelkor::Interface
{
    ZELKOR_INTERFACE(IEventReceiver)
};

// entry, interface, operation, record class the operation takes
#define ORVEX_UI_RECEIVERS(X)                                                                                          \
    X(0, IPointerEnterReceiver, HandlePointerEnter, PointerEventRecord)                                                \
    X(1, IPointerExitReceiver, HandlePointerExit, PointerEventRecord)                                                  \
    X(2, IPointerDownReceiver, HandlePointerDown, PointerEventRecord)                                                  \
    X(3, IPointerUpReceiver, HandlePointerUp, PointerEventRecord)                                                      \
    X(4, IClickReceiver, HandleClick, PointerEventRecord)                                                              \
    X(5, IDragPrepareReceiver, HandleDragPrepare, PointerEventRecord)                                                  \
    X(6, IDragStartReceiver, HandleDragStart, PointerEventRecord)                                                      \
    X(7, IDragReceiver, HandleDrag, PointerEventRecord)                                                                \
    X(8, IDragEndReceiver, HandleDragEnd, PointerEventRecord)                                                          \
    X(9, IDropReceiver, HandleDrop, PointerEventRecord)                                                                \
    X(10, IScrollReceiver, HandleScroll, PointerEventRecord)                                                           \
    X(11, ISelectedTickReceiver, HandleSelectedTick, EventRecord)                                                      \
    X(12, ISelectReceiver, HandleSelect, EventRecord)                                                                  \
    X(13, IDeselectReceiver, HandleDeselect, EventRecord)                                                              \
    X(14, IMoveReceiver, HandleMove, AxisEventRecord)                                                                  \
    X(15, ISubmitReceiver, HandleSubmit, EventRecord)                                                                  \
    X(16, ICancelReceiver, HandleCancel, EventRecord)

#define ORVEX_UI_DECLARE_RECEIVER(ENTRY, INTERFACE, OPERATION, RECORD)                                                 \
    class INTERFACE : public IEventReceiver                                                                            \
    {                                                                                                                  \
        ZELKOR_INTERFACE(INTERFACE)                                                                                    \
        virtual void OPERATION(RECORD* record) = 0;                                                                    \
    };
ORVEX_UI_RECEIVERS(ORVEX_UI_DECLARE_RECEIVER)
#undef ORVEX_UI_DECLARE_RECEIVER

// One entry of the handler table: the interface it calls, the record class
// it checks first (null: none) and the call.
template <class I> struct ReceiverCall
{
    using Receiver = I;
    ZelkorClass* (*expectedRecord)();
    void (*invoke)(I* receiver, EventRecord* record);
};

class EventDispatch final : public System::Object
{
    ZELKOR_CLASS(EventDispatch, System::Object)

#define ORVEX_UI_ENTRY_GETTER(ENTRY, INTERFACE, OPERATION, RECORD)                                                     \
    static const ReceiverCall<INTERFACE>& OPERATION##Entry();
    ORVEX_UI_RECEIVERS(ORVEX_UI_ENTRY_GETTER)
#undef ORVEX_UI_ENTRY_GETTER

    // Calls every receiver of the entry's interface on the target (none when
    // it is null or inactive); true when there was one. A receiver that
    // throws is logged and the next one still runs; a record of the wrong
    // class raises ArgumentException to the caller.
    template <class I> static bool DeliverEvent(GameObject* target, EventRecord* record, const ReceiverCall<I>& entry);
    // DeliverEvent from the root upwards; the first object that had a
    // receiver, or null.
    template <class I>
    static GameObject* DeliverUpHierarchy(GameObject* root, EventRecord* record, const ReceiverCall<I>& entry);
    // The first object from the root upwards with a receiver of I.
    template <class I> static GameObject* FindReceiverObject(GameObject* root);
    template <class I> static bool HasReceiver(GameObject* target);

    // The record when it is of the class (or derives from it); otherwise
    // ArgumentException naming both types.
    static EventRecord* ValidateRecord(EventRecord* record, ZelkorClass* expected);
    template <class R> static R* ValidateRecord(EventRecord* record)
    {
        return static_cast<R*>(ValidateRecord(record, zelkor::ClassOf<R>()));
    }
    // The root's transform and its parents up to the top.
    static void CollectParentChain(GameObject* root, System::Collections::Generic::List<Transform*>* chain);

    using ComponentList = System::Collections::Generic::List<Component*>;
    using TransformList = System::Collections::Generic::List<Transform*>;

    // The live receivers of I on the target in component order: behaviours
    // only while active and enabled. The list comes from the pool.
    template <class I> static void CollectReceivers(GameObject* target, ComponentList* receivers);
    static ComponentList* GetReceiverList();
    static void ReleaseReceiverList(ComponentList* list);
    static TransformList* GetTransformList();
    static void ReleaseTransformList(TransformList* list);
    // The components of the target implementing the interface (false: none,
    // or the target is null or inactive); one engine query when there is
    // none, the usual case up a hierarchy.
    static bool CollectComponents(GameObject* target, System::Type* receiverType, ComponentList* components);
    // Some component of the live target implements the interface.
    static bool HasCandidate(GameObject* target, System::Type* receiverType);
    static bool IsLiveReceiver(Component* component);
    static void LogCastFailure(Component* component, ZelkorClass* expected);
    static void LogReceiverFailure(const zelkor::Thrown<System::Exception>& failure, Component* receiver);
};

template <class I> void EventDispatch::CollectReceivers(GameObject* target, ComponentList* receivers)
{
    if (!CollectComponents(target, System::Type::Of<I>(), receivers))
        return;
    int32_t kept = 0;
    const int32_t count = receivers->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        Component* component = (*receivers)[i];
        if (IsLiveReceiver(component))
            (*receivers)[kept++] = component;
    }
    if (kept < count)
        receivers->RemoveRange(kept, count - kept);
}

template <class I> bool EventDispatch::DeliverEvent(GameObject* target, EventRecord* record, const ReceiverCall<I>& entry)
{
    // Most objects up a hierarchy have no receiver: one engine query, no list.
    if (!HasCandidate(target, System::Type::Of<I>()))
        return false;
    ComponentList* receivers = GetReceiverList();
    CollectReceivers<I>(target, receivers);
    const int32_t count = receivers->get_Count();
    if (count > 0 && entry.expectedRecord)
        ValidateRecord(record, entry.expectedRecord());
    for (int32_t i = 0; i < count; ++i)
    {
        Component* component = (*receivers)[i];
        // An earlier receiver may have destroyed this one or its object.
        if (!OrvexEngine::Object::op_Implicit(component))
            continue;
        I* receiver = dynamic_cast<I*>(component);
        if (receiver == nullptr)
        {
            LogCastFailure(component, zelkor::ClassOf<I>());
            continue;
        }
        try
        {
            entry.invoke(receiver, record);
        }
        catch (const zelkor::Thrown<System::Exception>& failure)
        {
            LogReceiverFailure(failure, component);
        }
    }
    ReleaseReceiverList(receivers);
    return count > 0;
}

template <class I> bool EventDispatch::HasReceiver(GameObject* target)
{
    if (!HasCandidate(target, System::Type::Of<I>()))
        return false;
    ComponentList* receivers = GetReceiverList();
    CollectReceivers<I>(target, receivers);
    const bool found = receivers->get_Count() > 0;
    ReleaseReceiverList(receivers);
    return found;
}

template <class I>
GameObject* EventDispatch::DeliverUpHierarchy(GameObject* root, EventRecord* record, const ReceiverCall<I>& entry)
{
    // A list of its own, so that a receiver delivering up another hierarchy
    // does not refill the one this walk reads.
    TransformList* chain = GetTransformList();
    CollectParentChain(root, chain);
    GameObject* found = nullptr;
    for (int32_t i = 0; i < chain->get_Count() && found == nullptr; ++i)
    {
        zelkor::EngineRef<Transform> transform((*chain)[i]);
        if (!transform)
            continue;
        GameObject* object = transform->get_gameObject();
        if (DeliverEvent(object, record, entry))
            found = object;
    }
    ReleaseTransformList(chain);
    return found;
}

template <class I> GameObject* EventDispatch::FindReceiverObject(GameObject* root)
{
    zelkor::EngineRef<GameObject> live(root);
    if (!live)
        return nullptr;
    zelkor::EngineRef<Transform> transform(live->get_transform());
    while (transform)
    {
        GameObject* object = transform->get_gameObject();
        if (HasReceiver<I>(object))
            return object;
        transform = transform->get_parent();
    }
    return nullptr;
}

} // namespace OrvexEngine
