/*
 * Runs callbacks that are either bound in code or given as a target and a method name, and keeps
 * lists of them. A named entry is looked up once through the runtime's reflection: a method
 * without parameters becomes a bound callback, one with parameters is called with the values its
 * argument sources give at that moment. Executing an entry, reading its parameters or asking
 * whether it is valid or enabled triggers the look-up. Changing the target or the name through the
 * setters drops the result together with the argument sources, so those are set last. The list
 * operations work on the live list and compare entries by target, name and callback.
 */
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Debug.h"

#include <string>
#include <vector>

// Only the source and the member name are stored. The resolved getter and field are raw runtime
// pointers that mean nothing in another run, and a directly set value has to be set again after
// loading.
ZELKOR_REGISTER_CLASS(Quenmoor::EventDelegateParameter, "", "EventDelegateParameter", "Game")
{
    using Quenmoor::EventDelegateParameter;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(source, Public);
    ZELKOR_FIELD(memberName, Public);
    ZELKOR_FIELD(explicitValue, Public).NotSerialized();
    ZELKOR_FIELD(declaredType, Public).NotSerialized();
    ZELKOR_FIELD(isResolved, Private).NotSerialized();
    ZELKOR_FIELD(property, Private).NotSerialized();
    ZELKOR_FIELD(field, Private).NotSerialized();
    ZELKOR_METHOD(get_value);
    ZELKOR_METHOD(set_value);
    ZELKOR_METHOD(get_type);
}

// Stored are the target, the name, the argument sources and the one-shot flag. A callback made in
// code is not, so a raw entry comes back from loading as an empty one.
ZELKOR_REGISTER_CLASS(Quenmoor::EventDelegate, "", "EventDelegate", "Game")
{
    using Quenmoor::EventDelegate;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(target, Public);
    ZELKOR_FIELD(methodName, Public);
    ZELKOR_FIELD(parameters, Public);
    ZELKOR_FIELD(oneShot, Public);
    ZELKOR_FIELD(cachedCallback, Private).NotSerialized();
    ZELKOR_FIELD(isRawDelegate, Private).NotSerialized();
    ZELKOR_FIELD(isResolved, Private).NotSerialized();
    ZELKOR_FIELD(method, Private).NotSerialized();
    ZELKOR_FIELD(arguments, Private).NotSerialized();
    // The cast picks the Execute without arguments; the static one that takes a list shares its
    // name.
    b.Method<static_cast<bool (EventDelegate::*)()>(&EventDelegate::Execute)>("Execute");
    ZELKOR_METHOD(get_isValid);
    ZELKOR_METHOD(get_isEnabled);
}

namespace Quenmoor
{

using System::Object;
using System::String;

namespace
{

ZelkorClass* ClassOfObject(Object* object)
{
    return zelkor_object_get_class(reinterpret_cast<ZelkorObject*>(object));
}

// An instance method of that name, public or not, on the class or the
// nearest base that has one.
ZelkorMethod* FindInstanceMethod(ZelkorClass* klass, const std::string& name)
{
    // Each class is asked for its own methods only, so the walk decides the order and a method
    // redeclared in the derived class wins. Overloads are not told apart, since only the name is
    // given.
    for (ZelkorClass* at = klass; at; at = zelkor_class_get_parent(at))
        if (ZelkorMethod* found = zelkor_class_get_method_from_name(at, name.c_str(), -1,
                                                                    ZELKOR_FIND_INSTANCE_ONLY | ZELKOR_FIND_NO_BASES))
            return found;
    return nullptr;
}

ZelkorClass* ParameterClass(ZelkorMethod* method, int32_t index)
{
    return zelkor_class_from_type(zelkor_method_get_param(method, index));
}

String* TypeNameOf(ZelkorClass* klass)
{
    return klass ? String::New(zelkor_class_get_name(klass)) : ZSTR("none");
}

// Whether the value can be passed for a parameter of that class.
bool Fits(Object* value, ZelkorClass* parameter)
{
    if (!parameter)
        return false;
    // A value type needs a box of exactly that class: a boxed int does not fit a float parameter,
    // and null does not fit either.
    if (zelkor_class_is_valuetype(parameter))
        return value && ClassOfObject(value) == parameter;
    // Null passes for a reference parameter.
    return !value || zelkor_class_is_subclass_of(ClassOfObject(value), parameter, true);
}

// An invoke hands a failure back as an object instead of throwing; raising it here lets it reach
// the caller.
[[noreturn]] void RaiseCallFailure(ZelkorObject* exception)
{
    zelkor::Raise(reinterpret_cast<System::Exception*>(exception));
}

// A destroyed object counts as no object: two targets that are both gone or unset are the same,
// while a living one differs from a destroyed one.
bool SameTarget(OrvexEngine::Object* a, OrvexEngine::Object* b)
{
    const bool aliveA = a && a->IsAlive();
    const bool aliveB = b && b->IsAlive();
    return aliveA && aliveB ? a == b : !aliveA && !aliveB;
}

bool SameName(String* a, String* b)
{
    return String::Equals(a, b);
}

} // namespace

// ---- Parameter --------------------------------------------------------------

void EventDelegateParameter::Ctor(OrvexEngine::Object* from, String* member)
{
    Object::Ctor();
    source = from;
    memberName = member;
}

void EventDelegateParameter::Ctor(Object* value)
{
    Object::Ctor();
    explicitValue = value;
}

// Takes the directly set value first, then the getter, then the field, and falls back to the
// source object itself, also when memberName matches nothing. The look-up by name runs once and
// nothing here resets it, so source and memberName have to be in place before the first read.
Object* EventDelegateParameter::get_value()
{
    if (explicitValue)
        return explicitValue;
    if (!isResolved)
    {
        isResolved = true;
        property = nullptr;
        field = nullptr;
        if (source && !String::IsNullOrEmpty(memberName))
        {
            ZelkorClass* klass = ClassOfObject(source.Get());
            // A memberName of "value" looks for get_value first. A getter that takes parameters
            // cannot be called from here, so it is passed over for a field with the plain name.
            ZelkorMethod* getter = FindInstanceMethod(klass, "get_" + memberName->ToUtf8());
            property = getter && zelkor_method_get_param_count(getter) == 0 ? getter : nullptr;
            if (!property)
                field = zelkor_class_get_field_from_name(klass, memberName->ToUtf8().c_str());
        }
    }
    OrvexEngine::Object* from = source ? source.Get() : nullptr;
    if (property && from)
    {
        ZelkorObject* exception = nullptr;
        ZelkorObject* result = zelkor_runtime_invoke(static_cast<ZelkorMethod*>(property), from, nullptr, &exception);
        if (exception)
            RaiseCallFailure(exception);
        return reinterpret_cast<Object*>(result);
    }
    if (field && from)
    {
        auto* member = static_cast<ZelkorField*>(field);
        ZelkorClass* klass = zelkor_class_from_type(zelkor_field_get_type(member));
        // A value-type field is copied into a buffer of its own size and boxed, since callers
        // expect an object; changing the box does not change the field. For a reference field the
        // runtime writes the pointer itself.
        if (klass && zelkor_class_is_valuetype(klass))
        {
            std::vector<char> buffer(size_t(zelkor_class_value_size(klass)));
            zelkor_field_get_value(reinterpret_cast<ZelkorObject*>(from), member, buffer.data());
            return reinterpret_cast<Object*>(zelkor_value_box(klass, buffer.data()));
        }
        ZelkorObject* reference = nullptr;
        zelkor_field_get_value(reinterpret_cast<ZelkorObject*>(from), member, &reference);
        return reinterpret_cast<Object*>(reference);
    }
    return from;
}

System::Type* EventDelegateParameter::get_type()
{
    if (explicitValue)
        return System::Type::Of(ClassOfObject(explicitValue));
    if (!source)
        return nullptr;
    return System::Type::Of(ClassOfObject(source.Get()));
}

// ---- Entry ------------------------------------------------------------------

String* EventDelegate::LogTag()
{
    return ZSTR("EventDelegate");
}

void EventDelegate::Ctor(Callback* callback)
{
    Object::Ctor();
    Set(callback);
}

void EventDelegate::Ctor(OrvexEngine::ZelkorBehaviour* methodTarget, String* name)
{
    Object::Ctor();
    Set(methodTarget, name);
}

// Forgets what was derived from the target and the name, and also the argument sources, which
// belong to the parameters of the old method. Sources assigned before a change of target or name
// are lost; oneShot is kept.
void EventDelegate::ResetCache()
{
    cachedCallback = nullptr;
    isRawDelegate = false;
    isResolved = false;
    method = nullptr;
    parameters = nullptr;
}

void EventDelegate::set_target(OrvexEngine::ZelkorBehaviour* value)
{
    target = value;
    ResetCache();
}

void EventDelegate::set_methodName(String* value)
{
    methodName = value;
    ResetCache();
}

void EventDelegate::Clear()
{
    target = nullptr;
    methodName = nullptr;
    ResetCache();
    arguments = nullptr;
}

// The raw flag keeps Resolve from looking for a name. A null callback leaves the entry cleared and
// not raw.
void EventDelegate::Set(Callback* callback)
{
    Clear();
    if (!callback)
        return;
    isRawDelegate = true;
    cachedCallback = callback;
}

void EventDelegate::Set(OrvexEngine::ZelkorBehaviour* methodTarget, String* name)
{
    Clear();
    target = methodTarget;
    methodName = name;
}

// Turns target and name into something Execute can call: cachedCallback for a method without
// parameters, method and parameters for one that has them. If the method is missing or returns a
// value, neither is set and Execute returns false.
void EventDelegate::Resolve()
{
    // Set before the work, so a failed look-up is logged once and not at every call; a reset of
    // the cache allows another try.
    isResolved = true;
    if (isRawDelegate)
        return;
    if (!target || String::IsNullOrEmpty(methodName))
        return;
    OrvexEngine::ZelkorBehaviour* behaviour = target.Get();
    ZelkorClass* klass = ClassOfObject(behaviour);
    ZelkorMethod* found = FindInstanceMethod(klass, methodName->ToUtf8());
    if (!found)
    {
        OrvexEngine::Debug::LogErrorWithContext(
            String::Format(ZSTR("Could not find method '{0}' on {1}"), methodName, TypeNameOf(klass)), behaviour);
        return;
    }
    ZelkorType* result = zelkor_method_get_return_type(found);
    if (result && zelkor_type_get_type(result) != ZELKOR_TYPE_VOID)
    {
        OrvexEngine::Debug::LogErrorWithContext(
            String::Format(ZSTR("{0}.{1} must return nothing to be a callback"), TypeNameOf(klass), methodName),
            behaviour);
        return;
    }
    const int32_t count = zelkor_method_get_param_count(found);
    if (count == 0)
    {
        // Called as a bound callback from now on, not through the look-up.
        cachedCallback = Callback::Create(
            [behaviour, found]
            {
                ZelkorObject* exception = nullptr;
                zelkor_runtime_invoke(found, behaviour, nullptr, &exception);
                if (exception)
                    RaiseCallFailure(exception);
            });
        arguments = nullptr;
        parameters = nullptr;
        return;
    }
    // Execute prefers cachedCallback, so it has to be empty for the call to go through method.
    cachedCallback = nullptr;
    method = found;
    // Sources that were stored or shared by Add survive when their number matches. Otherwise blank
    // ones replace them all: with one source for a method of two parameters, that one is dropped
    // and two empty ones are made.
    if (!parameters || parameters->Length() != count)
    {
        parameters = System::Array<Parameter*>::New(count);
        for (int32_t i = 0; i < count; ++i)
            (*parameters)[i] = zelkor::New<Parameter>();
    }
    // A null slot among the sources is skipped here and later passes null as its argument.
    for (int32_t i = 0; i < count; ++i)
        if (Parameter* source = (*parameters)[i])
        {
            ZelkorClass* declared = ParameterClass(found, i);
            source->declaredType = declared ? System::Type::Of(declared) : nullptr;
        }
}

// Resolves first, so that for a method with parameters the caller finds one source for each and
// can fill them in before the first Execute.
System::Array<EventDelegate::Parameter*>* EventDelegate::get_parameters()
{
    if (!isResolved)
        Resolve();
    return parameters;
}

bool EventDelegate::get_isValid()
{
    if (!isResolved)
        Resolve();
    // For a named entry this says that a target and a name are present; whether the method was
    // found shows in the result of Execute.
    return (isRawDelegate && cachedCallback) || (target && !String::IsNullOrEmpty(methodName));
}

bool EventDelegate::get_isEnabled()
{
    if (!isResolved)
        Resolve();
    // A raw callback has no behaviour that could be switched off. Execute does not look at this
    // state, so callers that care ask first.
    if (isRawDelegate && cachedCallback)
        return true;
    return target && target.Get()->get_enabled();
}

// Collects one value per source, checks the values against the method's parameters, calls it
// through the runtime and writes by-reference results back to the sources. A misfit is logged and
// not raised, and Execute still returns true.
void EventDelegate::CallWithArguments()
{
    auto* method = static_cast<ZelkorMethod*>(this->method);
    const int32_t count = parameters ? parameters->Length() : 0;
    OrvexEngine::ZelkorBehaviour* behaviour = target.Get();
    ZelkorObject* exception = nullptr;
    if (count == 0)
    {
        zelkor_runtime_invoke(method, behaviour, nullptr, &exception);
        if (exception)
            RaiseCallFailure(exception);
        return;
    }
    // The array is kept between calls and made anew only when the number of sources changes.
    if (!arguments || arguments->Length() != count)
        arguments = System::Array<Object*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Parameter* source = (*parameters)[i];
        (*arguments)[i] = source ? source->get_value() : nullptr;
    }
    // The parameters field is public and may hold another number of sources than the method takes.
    // Equal counts also keep the index valid for ParameterClass in the loop below.
    bool fit = zelkor_method_get_param_count(method) == count;
    for (int32_t i = 0; fit && i < count; ++i)
        fit = Fits((*arguments)[i], ParameterClass(method, i));
    if (!fit)
    {
        std::string expected;
        for (int32_t i = 0; i < zelkor_method_get_param_count(method); ++i)
            expected += (i ? ", " : "") + TypeNameOf(ParameterClass(method, i))->ToUtf8();
        std::string received;
        for (int32_t i = 0; i < count; ++i)
        {
            Parameter* source = (*parameters)[i];
            System::Type* type = source ? source->get_type() : nullptr;
            received += (i ? ", " : "") + (type ? type->get_Name()->ToUtf8() : std::string("none"));
        }
        String* where =
            behaviour ? String::Concat(TypeNameOf(ClassOfObject(behaviour)), ZSTR("."), methodName) : methodName;
        OrvexEngine::Debug::LogError(String::New(
            "Failed to call " + where->ToUtf8() + ": an argument does not fit. Expected: " +
            (expected.empty() ? "none" : expected) + "; received: " + (received.empty() ? "none" : received)));
    }
    else
    {
        // Value arguments by address, references as they are, by-reference
        // parameters through a slot whose content goes back to the source.
        std::vector<void*> slots(size_t(count), nullptr);
        // Sized once and not grown afterwards, because slots holds addresses of its elements.
        std::vector<ZelkorObject*> references(size_t(count), nullptr);
        for (int32_t i = 0; i < count; ++i)
        {
            Object* value = (*arguments)[i];
            ZelkorClass* klass = ParameterClass(method, i);
            const bool byRef = zelkor_type_is_byref(zelkor_method_get_param(method, i));
            // Unboxing gives the address inside the box, which serves plain and by-reference value
            // parameters alike; byRef therefore matters only for references.
            if (zelkor_class_is_valuetype(klass))
                slots[size_t(i)] = zelkor_object_unbox(reinterpret_cast<ZelkorObject*>(value));
            else if (byRef)
            {
                references[size_t(i)] = reinterpret_cast<ZelkorObject*>(value);
                slots[size_t(i)] = &references[size_t(i)];
            }
            else
                slots[size_t(i)] = value;
        }
        zelkor_runtime_invoke(method, behaviour, slots.data(), &exception);
        // The result becomes the source's explicitValue, which get_value prefers from then on. If
        // a by-reference int was read as 5 and the method sets it to 7, the next call passes 7 and
        // no longer reads the member.
        for (int32_t i = 0; i < count; ++i)
            if (zelkor_type_is_byref(zelkor_method_get_param(method, i)) && (*parameters)[i])
            {
                ZelkorClass* klass = ParameterClass(method, i);
                (*parameters)[i]->explicitValue = zelkor_class_is_valuetype(klass)
                                                      ? (*arguments)[i] // unboxed in place: the box holds the result
                                                      : reinterpret_cast<Object*>(references[size_t(i)]);
            }
    }
    // The values are let go even after a failed call, so the kept array does not hold them alive
    // until the next one; the exception is raised only afterwards for that reason.
    for (int32_t i = 0; i < count; ++i)
        (*arguments)[i] = nullptr;
    if (exception)
        RaiseCallFailure(exception);
}

// A bound callback comes first, which covers raw entries and methods without parameters; method is
// set only for those that take some. False means an empty entry or a name that could not be used.
bool EventDelegate::Execute()
{
    if (!isResolved)
        Resolve();
    if (cachedCallback)
    {
        cachedCallback->Invoke();
        return true;
    }
    if (method)
    {
        CallWithArguments();
        return true;
    }
    return false;
}

// Named entries are equal by target and name alone; argument sources and oneShot do not count.
// Once one side is raw, both need a callback and the callbacks must be equal too, since raw
// entries share an empty target and name.
bool EventDelegate::SameAs(EventDelegate* other)
{
    return SameTarget(target.Get(), other->target.Get()) && SameName(methodName, other->methodName) &&
           (isRawDelegate || other->isRawDelegate
                ? cachedCallback && other->cachedCallback &&
                      cachedCallback->Equals(static_cast<Object*>(other->cachedCallback))
                : true);
}

// A null callback matches no entry, not even an empty one.
bool EventDelegate::MatchesCallback(Callback* callback)
{
    return callback && cachedCallback && cachedCallback->Equals(static_cast<Object*>(callback));
}

// Accepts null, a callback or another entry. An entry with nothing to call equals null, and
// finding that out resolves the entry first.
bool EventDelegate::Equals(Object* other)
{
    if (!other)
        return !get_isValid();
    if (auto* callback = zelkor::As<Callback>(other))
        return MatchesCallback(callback);
    if (auto* entry = zelkor::As<EventDelegate>(other))
        return SameAs(entry);
    return false;
}

int32_t EventDelegate::GetHashCode()
{
    // Equality changes with the entry: one value for every entry.
    static const int32_t s_Hash = ZSTR("EventDelegate")->GetHashCode();
    return s_Hash;
}

// Gives "Door/Open" for a target of class Door and the method Open, and null for an entry with
// neither target nor callback.
String* EventDelegate::ToString()
{
    if (target)
        return String::Concat(TypeNameOf(ClassOfObject(target.Get())), ZSTR("/"),
                              String::IsNullOrEmpty(methodName) ? ZSTR("[delegate]") : methodName);
    return isRawDelegate ? ZSTR("[delegate]") : nullptr;
}

// ---- Lists ------------------------------------------------------------------

void EventDelegate::Execute(EntryList* list)
{
    if (!list)
        return;
    // The index moves in the body only, because a callback may change the list while it runs.
    for (int32_t i = 0; i < list->Count();)
    {
        EventDelegate* entry = (*list)[i];
        if (!entry)
        {
            ++i;
            continue;
        }
        try
        {
            entry->Execute();
        }
        catch (const zelkor::ScriptException& failure)
        {
            System::Exception* raised = failure.Exception();
            // When a failure was wrapped on its way, the inner exception carries the message of
            // the cause.
            System::Exception* inner = raised ? raised->get_InnerException() : nullptr;
            System::Exception* shown = inner ? inner : raised;
            OrvexEngine::Debug::LogError(shown ? shown->get_Message() : ZSTR("A callback failed"));
        }
        if (i >= list->Count())
            break;
        // In a list of A and B where A removes itself, B now stands at 0 and differs from A, so
        // the loop goes round without moving on and B is not skipped.
        if ((*list)[i] != entry)
            continue; // the list changed: what moved into this place runs next
        // A one-shot entry leaves even when it failed. The check above has made sure that this
        // place still holds it, so no other entry is removed.
        if (entry->oneShot)
        {
            list->RemoveAt(i);
            continue;
        }
        ++i;
    }
}

// Stops at the first usable entry. Asking resolves the entries up to there, so a wrong method name
// may be logged from here.
bool EventDelegate::IsValid(EntryList* list)
{
    if (!list)
        return false;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (EventDelegate* entry = (*list)[i]; entry && entry->get_isValid())
            return true;
    return false;
}

// A null callback still replaces the list's content, with an entry that has nothing to call.
EventDelegate* EventDelegate::Set(EntryList* list, Callback* callback)
{
    if (!list)
        return nullptr;
    auto* entry = zelkor::New<EventDelegate>(callback);
    list->Clear();
    list->Add(entry);
    return entry;
}

// Puts in the entry itself, where Add stores a new one: later changes to it show in the list.
void EventDelegate::Set(EntryList* list, EventDelegate* entry)
{
    if (!list)
        return;
    list->Clear();
    list->Add(entry);
}

namespace
{
void WarnNoList()
{
    OrvexEngine::Debug::LogWarning(ZSTR("Attempting to add a callback to a list that's null"));
}
} // namespace

EventDelegate* EventDelegate::Add(EntryList* list, Callback* callback, bool once)
{
    if (!list)
    {
        WarnNoList();
        return nullptr;
    }
    // An entry that is already there keeps its own oneShot, whatever once says.
    for (int32_t i = 0; i < list->Count(); ++i)
        if (EventDelegate* entry = (*list)[i]; entry && entry->MatchesCallback(callback))
            return entry;
    auto* entry = zelkor::New<EventDelegate>(callback);
    entry->oneShot = once;
    list->Add(entry);
    return entry;
}

void EventDelegate::Add(EntryList* list, EventDelegate* entry)
{
    Add(list, zelkor::NotNull(entry), entry->oneShot);
}

void EventDelegate::Add(EntryList* list, EventDelegate* entry, bool once)
{
    // A raw entry has only its callback to hand over, so the callback overload does the rest,
    // including the check for duplicates and for a null list.
    if (zelkor::NotNull(entry)->isRawDelegate || !entry->target || String::IsNullOrEmpty(entry->methodName))
    {
        Add(list, entry->cachedCallback, once);
        return;
    }
    if (!list)
    {
        WarnNoList();
        return;
    }
    // A target and method pair is held once: a second entry that differs only in its argument
    // sources or in oneShot is not added.
    for (int32_t i = 0; i < list->Count(); ++i)
        if (EventDelegate* existing = (*list)[i]; existing && existing->SameAs(entry))
            return;
    // The copy starts unresolved and does its own look-up. The sources go in after construction,
    // because the constructor's Set clears them; Resolve keeps them if their number fits the
    // method.
    auto* copy = zelkor::New<EventDelegate>(entry->target.Get(), entry->methodName);
    copy->oneShot = once;
    if (entry->parameters && entry->parameters->Length() > 0)
    {
        // The argument sources are shared, not copied.
        copy->parameters = System::Array<Parameter*>::New(entry->parameters->Length());
        for (int32_t i = 0; i < entry->parameters->Length(); ++i)
            (*copy->parameters)[i] = (*entry->parameters)[i];
    }
    list->Add(copy);
}

// Removes the first match only and reports whether there was one.
bool EventDelegate::Remove(EntryList* list, Callback* callback)
{
    if (!list)
        return false;
    for (int32_t i = 0; i < list->Count(); ++i)
        if (EventDelegate* entry = (*list)[i]; entry && entry->MatchesCallback(callback))
        {
            list->RemoveAt(i);
            return true;
        }
    return false;
}

bool EventDelegate::Remove(EntryList* list, EventDelegate* entry)
{
    if (!list || !entry)
        return false;
    // Add stores a copy, so removing with the original entry works through Equals.
    for (int32_t i = 0; i < list->Count(); ++i)
        if (EventDelegate* existing = (*list)[i]; existing && (existing == entry || existing->Equals(entry)))
        {
            list->RemoveAt(i);
            return true;
        }
    return false;
}

} // namespace Quenmoor
