/*
 * Turns stored listener records and runtime delegates into one list of calls and runs it when an
 * event is invoked. ScriptEventBase::Invoke first binds the stored listeners if they are marked
 * dirty: each usable record has its method looked up by name and argument mode and becomes a call.
 * ListenerCallList then joins these persistent calls with the runtime ones and walks the result.
 * Two flags drive this, one on the event for stored records that need binding and one on the list
 * for a joined copy that is out of date. Binding has to come before the walk, since it is what
 * marks the list.
 */
#include "ScriptingAPI/Events/ScriptEvent.h"

#include "ScriptingAPI/Core/Object.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

using System::String;
using FormerName = OrvexEngine::FormerlySerializedAsAttribute;

ZELKOR_REGISTER_ENUM(OrvexEngine::Events::ListenerArgumentMode, "OrvexEngine.Events", "ListenerArgumentMode",
                     "OrvexEngine")
{
    using M = OrvexEngine::Events::ListenerArgumentMode;
    b.Value("EventDefined", M::EventDefined).Value("Void", M::Void).Value("Object", M::Object);
    b.Value("Int", M::Int).Value("Float", M::Float).Value("String", M::String).Value("Bool", M::Bool);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Events::PersistentListenerArguments, "OrvexEngine.Events",
                      "PersistentListenerArguments", "OrvexEngine")
{
    b.Serializable();
    b.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    // Each FormerName gives an older key for the field, so data saved under that key can still be
    // matched to it. Dropping one cuts such data off.
    ZELKOR_FIELD(m_ObjectValue, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("objectArgument");
    ZELKOR_FIELD(m_ObjectTypeName, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("objectArgumentAssemblyTypeName");
    ZELKOR_FIELD(m_IntValue, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("intArgument");
    ZELKOR_FIELD(m_FloatValue, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("floatArgument");
    ZELKOR_FIELD(m_StringValue, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("stringArgument");
    ZELKOR_FIELD(m_BoolValue, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_METHOD(OnBeforeSerialize);
    ZELKOR_METHOD(OnAfterDeserialize);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Events::PersistentListener, "OrvexEngine.Events", "PersistentListener",
                      "OrvexEngine")
{
    b.Serializable();
    ZELKOR_FIELD(m_Target, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("instance");
    ZELKOR_FIELD(m_HandlerName, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("methodName");
    ZELKOR_FIELD(m_ArgumentMode, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("mode");
    ZELKOR_FIELD(m_ArgumentValues, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("arguments");
    ZELKOR_FIELD(m_Activation, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("enabled")
        .Attribute<FormerName>("m_Enabled");
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Events::PersistentListenerGroup, "OrvexEngine.Events", "PersistentListenerGroup",
                      "OrvexEngine")
{
    b.Serializable();
    ZELKOR_FIELD(m_Entries, Private).Attribute<OrvexEngine::SerializeField>().Attribute<FormerName>("m_Listeners");
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Events::ListenerCallBase, "OrvexEngine.Events", "ListenerCallBase", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::Events::ListenerCallList, "OrvexEngine.Events", "ListenerCallList", "OrvexEngine")
{
    ZELKOR_FIELD(m_PersistentCalls, Private);
    ZELKOR_FIELD(m_RuntimeCalls, Private);
    ZELKOR_FIELD(m_ExecutingCalls, Private);
    ZELKOR_FIELD(m_NeedsRebuild, Private);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Events::ScriptEventBase, "OrvexEngine.Events", "ScriptEventBase", "OrvexEngine")
{
    b.Serializable();
    b.Implements<OrvexEngine::ISerializationCallbackReceiver>();
    // Left out of the data because it can be made again: the persistent calls come from
    // m_PersistentCalls, and runtime listeners last only as long as the object.
    ZELKOR_FIELD(m_Calls, Private).NotSerialized();
    ZELKOR_FIELD(m_PersistentCalls, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<FormerName>("m_PersistentListeners");
    ZELKOR_FIELD(m_EventTypeName, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_PersistentDirty, Private).NotSerialized();
    ZELKOR_METHOD(OnBeforeSerialize);
    ZELKOR_METHOD(OnAfterDeserialize);
}

namespace OrvexEngine::Events
{

// ---- Calls ----------------------------------------------------------------

ListenerMethod ListenerMethod::Of(System::MulticastDelegate* callback)
{
    // A null or empty callback gives a pair of nulls instead of an error.
    if (!callback || callback->GetInvocationCount() == 0)
        return {nullptr, nullptr};
    // Only the last entry stands for the callback: of 3 entries, the one at index 2.
    const System::DelegateEntry& entry = callback->GetEntry(callback->GetInvocationCount() - 1);
    return {entry.m_Function, entry.m_Data};
}

namespace detail
{
void RaiseWrongArgumentCount()
{
    zelkor::Raise<System::ArgumentException>("The listener was given the wrong number of arguments");
}

// The argument must not be null, since its type is read for the message.
void RaiseWrongArgumentType(System::Object* argument, ZelkorClass* expected)
{
    const std::string text = "The listener was given an argument of type " +
                             argument->GetType()->get_FullName()->ToUtf8() + " where it expects " +
                             System::Type::Of(expected)->get_FullName()->ToUtf8();
    zelkor::Raise<System::ArgumentException>(text.c_str());
}

bool IsInstanceOf(System::Object* argument, ZelkorClass* klass)
{
    return zelkor_object_isinst(argument, klass) != nullptr;
}

// Null both when there is no callback or target and when the target is a script object that is not
// an engine object.
zelkor::EngineObject* EngineTargetOf(System::MulticastDelegate* callback)
{
    System::Object* target = callback ? callback->get_Target() : nullptr;
    return zelkor::As<OrvexEngine::Object>(target);
}

void CheckTargetAndMethod(System::Object* target, ZelkorMethod* method)
{
    // The target is tested first, so if both are null the exception names the target.
    if (!target)
        zelkor::Raise(zelkor::New<System::ArgumentNullException>(nullptr, ZSTR("target")));
    if (!method)
        zelkor::Raise(zelkor::New<System::ArgumentNullException>(nullptr, ZSTR("method")));
}

void InvokeReflected(ZelkorMethod* method, System::Object* target, void** arguments)
{
    // The runtime hands back an exception through this out parameter. Raising it again passes it
    // on to the caller; otherwise the listener's failure would go unnoticed. The method's own
    // result is discarded.
    ZelkorObject* thrown = nullptr;
    zelkor_runtime_invoke(method, target, arguments, &thrown);
    if (thrown)
        zelkor::Raise(static_cast<System::Exception*>(thrown));
}
} // namespace detail

void ListenerCallBase::Invoke(System::Array<System::Object*>*) {}

// Matches nothing, so RemoveRuntimeCalls keeps a call whose class does not override this.
bool ListenerCallBase::Matches(System::Object*, const ListenerMethod&)
{
    return false;
}

bool ListenerCallBase::CanInvoke(System::MulticastDelegate* callback)
{
    System::Object* target = callback ? callback->get_Target() : nullptr;
    auto* engineObject = zelkor::As<OrvexEngine::Object>(target);
    // A callback without a target, or with a target that is no engine object, can always run. An
    // engine object must also pass the EngineRef comparison, because its script object can outlast
    // the engine's side of it.
    return engineObject == nullptr || zelkor::EngineRef<OrvexEngine::Object>(engineObject) != nullptr;
}

// ---- The call list --------------------------------------------------------

void ListenerCallList::Ctor()
{
    Object::Ctor();
    m_PersistentCalls = Calls::New();
    m_RuntimeCalls = Calls::New();
    m_ExecutingCalls = Calls::New();
    m_NeedsRebuild = true;
}

// Changes only the source list. The joined list catches up at the next Invoke, as it does after
// the other edits below.
void ListenerCallList::AddPersistentCall(ListenerCallBase* call)
{
    m_PersistentCalls->Add(call);
    m_NeedsRebuild = true;
}

void ListenerCallList::AddRuntimeCall(ListenerCallBase* call)
{
    m_RuntimeCalls->Add(call);
    m_NeedsRebuild = true;
}

void ListenerCallList::RemoveRuntimeCalls(System::Object* target, const ListenerMethod& method)
{
    // Removes every matching call, not just the first. An invoke in progress walks its own list,
    // so a call removed here can still run once more in it.
    m_RuntimeCalls->RemoveAll([&](ListenerCallBase* call) { return call->Matches(target, method); });
    m_NeedsRebuild = true;
}

// Persistent calls stay; they have their own clear, which in turn leaves the runtime calls alone.
void ListenerCallList::ClearRuntimeCalls()
{
    m_RuntimeCalls->Clear();
    m_NeedsRebuild = true;
}

void ListenerCallList::ClearPersistentCalls()
{
    m_PersistentCalls->Clear();
    m_NeedsRebuild = true;
}

// Persistent calls run first, then runtime calls in the order they were added: P1 with R1 and R2
// gives P1, R1, R2. An exception that leaves one call ends the loop, and the calls after it do not
// run.
void ListenerCallList::Invoke(System::Array<System::Object*>* arguments)
{
    if (m_NeedsRebuild)
    {
        // A fresh list: an invoke already walking the old one keeps it.
        m_ExecutingCalls = Calls::New();
        m_ExecutingCalls->AddRange(*m_PersistentCalls);
        m_ExecutingCalls->AddRange(*m_RuntimeCalls);
        // Cleared before any call runs. A listener that adds or removes another one sets it again,
        // and that change takes effect at the next Invoke.
        m_NeedsRebuild = false;
    }
    // A rebuild makes a new list, so the one walked here never changes length.
    Calls* calls = m_ExecutingCalls;
    const int32_t count = calls->Count();
    for (int32_t i = 0; i < count; ++i)
        (*calls)[i]->Invoke(arguments);
}

// ---- Persistent listeners -------------------------------------------------

namespace
{
// Starts with a comma and a space because it is joined directly to a bare type name.
constexpr const char* kEngineAssembly = ", OrvexEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

bool IsAlive(OrvexEngine::Object* object)
{
    return zelkor::EngineRef<OrvexEngine::Object>(object) != nullptr;
}

// Removes ", Key=value" up to the next comma (or the end).
std::string WithoutPart(std::string text, const std::string& key)
{
    const std::string marker = ", " + key + "=";
    // Each search resumes where the last part was cut, since the rest of the text has moved down
    // to that position. The loop therefore removes every occurrence.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
    {
        size_t end = text.find(',', at + marker.size());
        text.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return text;
}
} // namespace

// Tries up to two lookups. A name without a comma is first sought in the engine assembly; if that
// fails, or the name already carries an assembly, it is looked up as stored. An empty or unknown
// name ends at the engine Object type, so callers need no null test for a bad name.
ZelkorClass* PersistentListenerArguments::ResolveObjectType() const
{
    ZelkorClass* fallback = zelkor::ClassOf<OrvexEngine::Object>();
    if (String::IsNullOrEmpty(m_ObjectTypeName))
        return fallback;
    if (m_ObjectTypeName->IndexOf(u',') < 0)
        if (ZelkorClass* found =
                zelkor::FindClassByName(String::Concat(m_ObjectTypeName, String::New(kEngineAssembly))))
            return found;
    ZelkorClass* found = zelkor::FindClassByName(m_ObjectTypeName);
    return found ? found : fallback;
}

void PersistentListenerArguments::TrimTypeName()
{
    if (String::IsNullOrEmpty(m_ObjectTypeName))
        return;
    std::string text = m_ObjectTypeName->ToUtf8();
    text = WithoutPart(WithoutPart(WithoutPart(text, "Version"), "Culture"), "PublicKeyToken");
    m_ObjectTypeName = String::New(text.c_str());
}

void PersistentListener::Ctor()
{
    Object::Ctor();
    m_ArgumentValues = zelkor::New<PersistentListenerArguments>();
    // Any value but 0 lets CreateCall bind the listener, so a new one starts switched on.
    m_Activation = 2;
}

// Says nothing about whether the method exists; that comes out only in CreateCall.
bool PersistentListener::IsValid() const
{
    return IsAlive(m_Target) && !String::IsNullOrEmpty(m_HandlerName);
}

// Null means no call: no event, a listener switched off, no matching method or an unknown mode.
// The stored argument is read here, when the call is built, so a later edit to it needs
// MarkPersistentListenersDirty to take effect.
ListenerCallBase* PersistentListener::CreateCall(ScriptEventBase* event)
{
    if (!event || m_Activation == 0)
        return nullptr;
    ZelkorMethod* method = event->FindMethod(this);
    if (!method)
        return nullptr;
    // Stands in for missing values so that the cases below can read the fields without a null
    // test.
    PersistentListenerArguments* values =
        m_ArgumentValues ? m_ArgumentValues : zelkor::New<PersistentListenerArguments>();
    System::Object* target = m_Target;
    switch (m_ArgumentMode)
    {
    case ListenerArgumentMode::EventDefined:
        // Only the concrete event knows its own argument types, so it builds the call; the base
        // version returns null.
        return event->CreateCallFor(target, method);
    case ListenerArgumentMode::Void:
        return zelkor::New<ListenerCall<>>(target, method);
    case ListenerArgumentMode::Object:
    {
        // One object-argument call: a live stored object of another type
        // than the method takes is passed as null.
        OrvexEngine::Object* value = values->m_ObjectValue;
        // The alive test comes first because GetClass needs a live object. A null or dead value
        // skips the type test and is passed as it is.
        if (IsAlive(value) && !zelkor_class_is_subclass_of(value->GetClass(), values->ResolveObjectType(), true))
            value = nullptr;
        return zelkor::New<CachedArgumentListenerCall<System::Object*>>(target, method, value);
    }
    case ListenerArgumentMode::Int:
        return zelkor::New<CachedArgumentListenerCall<int32_t>>(target, method, values->m_IntValue);
    case ListenerArgumentMode::Float:
        return zelkor::New<CachedArgumentListenerCall<float>>(target, method, values->m_FloatValue);
    case ListenerArgumentMode::String:
        // A string is a System::Object reference, so it shares the call type of mode Object.
        return zelkor::New<CachedArgumentListenerCall<System::Object*>>(target, method, values->m_StringValue);
    case ListenerArgumentMode::Bool:
        return zelkor::New<CachedArgumentListenerCall<bool>>(target, method, values->m_BoolValue);
    }
    return nullptr; // a mode from data that names none of the above
}

void PersistentListenerGroup::Ctor()
{
    Object::Ctor();
    m_Entries = System::Collections::Generic::List<PersistentListener*>::New();
}

// Appends calls in stored order without clearing the list, so the old persistent calls must be
// gone beforehand or listeners would run twice. An entry that cannot be bound is skipped and does
// not stop the ones after it.
void PersistentListenerGroup::Initialize(ListenerCallList* callList, ScriptEventBase* event)
{
    if (!m_Entries)
        return;
    for (int32_t i = 0; i < m_Entries->Count(); ++i)
    {
        PersistentListener* entry = (*m_Entries)[i];
        if (!entry || !entry->IsValid())
            continue;
        if (ListenerCallBase* call = entry->CreateCall(event))
            callList->AddPersistentCall(call);
    }
}

// ---- The event ------------------------------------------------------------

void ScriptEventBase::Ctor()
{
    Object::Ctor();
    m_Calls = zelkor::New<ListenerCallList>();
    m_PersistentCalls = zelkor::New<PersistentListenerGroup>();
    m_EventTypeName = zelkor::AssemblyQualifiedName(GetClass());
    // Makes the first Invoke bind the stored listeners.
    m_PersistentDirty = true;
}

// The fallback for events that do not override it: a listener in mode EventDefined then finds no
// method and gets no call.
ZelkorMethod* ScriptEventBase::FindMethod(String*, System::Object*)
{
    return nullptr;
}

ListenerCallBase* ScriptEventBase::CreateCallFor(System::Object*, ZelkorMethod*)
{
    return nullptr;
}

// Turns the argument mode into the parameter list to search for: none for Void, one type for the
// fixed-argument modes. It must agree with the switch in PersistentListener::CreateCall, which
// builds the call for whichever method is found here. An unknown mode gives null.
ZelkorMethod* ScriptEventBase::FindMethod(PersistentListener* listener)
{
    System::Object* target = listener->m_Target;
    String* name = listener->m_HandlerName;
    ZelkorClass* type = nullptr;
    switch (listener->m_ArgumentMode)
    {
    case ListenerArgumentMode::EventDefined:
        return FindMethod(name, target);
    case ListenerArgumentMode::Void:
        return FindListenerMethod(target, name, nullptr, 0);
    case ListenerArgumentMode::Object:
        // Without stored values the engine Object type is used, the same fallback that
        // ResolveObjectType has.
        type = listener->m_ArgumentValues ? listener->m_ArgumentValues->ResolveObjectType()
                                          : zelkor::ClassOf<OrvexEngine::Object>();
        break;
    case ListenerArgumentMode::Int:
        type = zelkor::ClassOf<int32_t>();
        break;
    case ListenerArgumentMode::Float:
        type = zelkor::ClassOf<float>();
        break;
    case ListenerArgumentMode::String:
        type = zelkor::ClassOf<String>();
        break;
    case ListenerArgumentMode::Bool:
        type = zelkor::ClassOf<bool>();
        break;
    default:
        return nullptr;
    }
    // The address of the single type serves as an array of length 1.
    return FindListenerMethod(target, name, &type, 1);
}

ZelkorMethod* ScriptEventBase::FindListenerMethod(System::Object* target, String* name, ZelkorClass* const* types,
                                                  int32_t count)
{
    using namespace System::Reflection;
    if (!target || !name)
        return nullptr;
    const std::string wanted = name->ToUtf8();
    ZelkorClass* root = zelkor::ClassOf<System::Object>();
    // Goes from the target's own class up through its parents, so the most derived match wins. It
    // stops before System::Object, whose methods therefore cannot be bound.
    for (ZelkorClass* type = target->GetClass(); type && type != root; type = zelkor_class_get_parent(type))
    {
        // Looks at one class at a time and accepts non-public instance methods too.
        ZelkorMethod* method =
            zelkor::FindDeclaredMethod(type, wanted.c_str(), Instance | Public | NonPublic, types, count);
        if (!method)
            continue;
        // A match counts only if each wanted type and the parameter are both primitive or both
        // not. An int32_t wanted where the method takes an object is turned down, and the search
        // goes on in the parent class.
        bool agree = true;
        for (int32_t i = 0; i < count && agree; ++i)
            agree = zelkor::IsPrimitive(types[i]) == zelkor::IsPrimitive(zelkor::MethodParameterClass(method, i));
        if (agree)
            return method;
    }
    return nullptr;
}

void ScriptEventBase::AddCall(ListenerCallBase* call)
{
    m_Calls->AddRuntimeCall(call);
}

// Reaches runtime listeners only; stored ones stay bound.
void ScriptEventBase::RemoveListener(System::Object* target, const ListenerMethod& method)
{
    m_Calls->RemoveRuntimeCalls(target, method);
}

void ScriptEventBase::ClearRuntimeListeners()
{
    m_Calls->ClearRuntimeCalls();
}

void ScriptEventBase::MarkPersistentListenersDirty()
{
    // The old calls are dropped at once, while new ones are bound only at the next rebuild. Since
    // Initialize appends, skipping this would double the persistent listeners. Runtime listeners
    // are not affected.
    m_Calls->ClearPersistentCalls();
    m_PersistentDirty = true;
}

void ScriptEventBase::RebuildPersistentListenersIfDirty()
{
    if (!m_PersistentDirty)
        return;
    if (m_PersistentCalls)
        m_PersistentCalls->Initialize(m_Calls, this);
    // Cleared even when there is no group, so the check is not repeated at each Invoke.
    m_PersistentDirty = false;
}

void ScriptEventBase::Invoke(System::Array<System::Object*>* arguments)
{
    // Must come first: binding adds calls and marks the list, which lets the Invoke below include
    // them.
    RebuildPersistentListenersIfDirty();
    m_Calls->Invoke(arguments);
}

String* ScriptEventBase::ToString()
{
    return String::Concat(Object::ToString(), ZSTR(" "), GetType()->get_FullName());
}

void ScriptEventBase::OnAfterDeserialize()
{
    // Data may have left these null.
    if (!m_Calls)
        m_Calls = zelkor::New<ListenerCallList>();
    if (!m_PersistentCalls)
        m_PersistentCalls = zelkor::New<PersistentListenerGroup>();
    // Uses m_Calls, so it has to follow the null checks above. The listeners are bound again at
    // the next Invoke, from the data just loaded.
    MarkPersistentListenersDirty();
    // Taken from the object's actual class, replacing whatever name the data held.
    m_EventTypeName = zelkor::AssemblyQualifiedName(GetClass());
}

} // namespace OrvexEngine::Events
