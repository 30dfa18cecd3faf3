#pragma once
// EventDelegate: one entry of the kit's callback lists (a button's clicks, a
// tween's finish, a toggle's change). An entry is a callback made in code,
// or a target behaviour and the name of one of its methods with an argument
// source per method parameter, resolved by name on first use and kept until
// the target or the name change. The lists are the platform's lists; the
// static operations take the list first. A bound delegate carries no method
// name here, so every callback made in code is kept as it is (a raw entry).
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/Object.h"

namespace Quenmoor
{

// One argument source: a value set directly, else a property (get_ method)
// or field of the source object named memberName, else the object itself.
class EventDelegateParameter final : public System::Object
{
    ZELKOR_CLASS(EventDelegateParameter, System::Object)

    void Ctor() { Object::Ctor(); }
    void Ctor(OrvexEngine::Object* from, System::String* member);
    void Ctor(System::Object* value);

    System::Object* get_value();
    void set_value(System::Object* value) { explicitValue = value; }
    // The value's type; none (the no-value type) without a value or a source.
    System::Type* get_type();

    zelkor::EngineRef<OrvexEngine::Object> source;
    System::String* memberName;
    System::Object* explicitValue;
    // The declared type of the parameter this source feeds; null is the
    // no-value type.
    System::Type* declaredType;
    bool isResolved;
    // The resolved get_ method (a ZelkorMethod) and field (a ZelkorField).
    void* property;
    void* field;
};

class EventDelegate final : public System::Object
{
    ZELKOR_CLASS(EventDelegate, System::Object)

    using Callback = System::Delegate<void()>;
    using Parameter = EventDelegateParameter;
    using EntryList = System::Collections::Generic::List<EventDelegate*>;

    void Ctor() { Object::Ctor(); }
    void Ctor(Callback* callback);
    void Ctor(OrvexEngine::ZelkorBehaviour* methodTarget, System::String* method);

    OrvexEngine::ZelkorBehaviour* get_target() { return target.Get(); }
    void set_target(OrvexEngine::ZelkorBehaviour* value);
    System::String* get_methodName() { return methodName; }
    void set_methodName(System::String* value);
    System::Array<Parameter*>* get_parameters();
    bool get_isValid();
    bool get_isEnabled();

    void Set(Callback* callback);
    void Set(OrvexEngine::ZelkorBehaviour* methodTarget, System::String* method);
    void Clear();
    // Runs the entry once; false when there was nothing to call.
    bool Execute();
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override;
    System::String* ToString() override;

    static bool IsValid(Callback* callback) { return callback != nullptr; }

    // Every entry in order, the list read live: an entry appended by a
    // callback runs in the same pass, one-shot entries leave after running,
    // and a failure is logged without stopping the rest.
    static void Execute(EntryList* list);
    static bool IsValid(EntryList* list);
    static EventDelegate* Set(EntryList* list, Callback* callback);
    static void Set(EntryList* list, EventDelegate* entry);
    static EventDelegate* Add(EntryList* list, Callback* callback) { return Add(list, callback, false); }
    // The first entry equal to the callback, unchanged; else a new one.
    static EventDelegate* Add(EntryList* list, Callback* callback, bool oneShot);
    static void Add(EntryList* list, EventDelegate* entry);
    static void Add(EntryList* list, EventDelegate* entry, bool oneShot);
    static bool Remove(EntryList* list, Callback* callback);
    static bool Remove(EntryList* list, EventDelegate* entry);

    static System::String* LogTag();

    zelkor::EngineRef<OrvexEngine::ZelkorBehaviour> target;
    System::String* methodName;
    System::Array<Parameter*>* parameters;
    bool oneShot;
    Callback* cachedCallback;
    bool isRawDelegate;
    bool isResolved;
    // The resolved method (a ZelkorMethod) when it takes parameters.
    void* method;
    System::Array<System::Object*>* arguments;

private:
    void ResetCache();
    void Resolve();
    bool SameAs(EventDelegate* other);
    bool MatchesCallback(Callback* callback);
    void CallWithArguments();
};

} // namespace Quenmoor
