#pragma once
// Events with persistent listeners (bound by method name from scene data,
// lazily at the first invoke) and runtime listeners (added by code).
// Persistent listeners run first, in list order, then runtime ones in the
// order they were added.
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Events/EventCallback.h"
#include "ScriptingAPI/Events/PersistentListener.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Reflection.h"

#include <cstring>
#include <utility>

namespace OrvexEngine::Events
{

// What identifies a listener's method: the entry's call and its data, the
// same for two callbacks of one method on one object.
struct ListenerMethod
{
    void* m_Function;
    const void* m_Data;

    static ListenerMethod Of(System::MulticastDelegate* callback);
    bool operator==(const ListenerMethod&) const = default;
};

namespace detail
{
[[noreturn]] void RaiseWrongArgumentCount();
[[noreturn]] void RaiseWrongArgumentType(System::Object* argument, ZelkorClass* expected);
bool IsInstanceOf(System::Object* argument, ZelkorClass* klass);
// The callback's target when it is an engine object, else null.
zelkor::EngineObject* EngineTargetOf(System::MulticastDelegate* callback);
void CheckTargetAndMethod(System::Object* target, ZelkorMethod* method);
// Calls a reflected method with prepared argument slots; its exception
// comes out as it was raised.
void InvokeReflected(ZelkorMethod* method, System::Object* target, void** arguments);

template <class T> void* ArgumentSlot(T& value)
{
    if constexpr (zelkor::detail::kIsReference<T>)
        return static_cast<void*>(zelkor::detail::ToObject(value));
    else
        return static_cast<void*>(&value);
}

template <class... A> void ReflectedThunk(const System::DelegateEntry& entry, A... arguments)
{
    void* slots[sizeof...(A) + 1] = {ArgumentSlot(arguments)...};
    InvokeReflected(static_cast<ZelkorMethod*>(const_cast<void*>(entry.m_Data)), entry.m_Target, slots);
}

// A callback for a method found by reflection.
template <class... A> System::Action<A...>* BindReflected(System::Object* target, ZelkorMethod* method)
{
    System::DelegateEntry entry{target, reinterpret_cast<void*>(&ReflectedThunk<A...>), method};
    return static_cast<System::Action<A...>*>(
        System::MulticastDelegate::Make(System::Action<A...>::ZelkorStaticClass(), entry));
}

// Looked up once per type: invokes ask for it per listener.
template <class T> ZelkorClass* ArgumentClass()
{
    static ZelkorClass* const s_Class = zelkor::detail::DeclaredClass<T>();
    return s_Class;
}

template <class T> void CheckArgumentType(System::Object* argument)
{
    if (!argument)
        return;
    ZelkorClass* expected = ArgumentClass<T>();
    const bool fits =
        zelkor::detail::kIsReference<T> ? IsInstanceOf(argument, expected) : argument->GetClass() == expected;
    if (!fits)
        RaiseWrongArgumentType(argument, expected);
}

// After CheckArgumentType: a value argument is null or a boxed T.
template <class T> T FromArgument(System::Object* argument)
{
    if constexpr (zelkor::detail::kIsReference<T>)
        return zelkor::detail::FromObject<T>(argument);
    else
    {
        T value;
        std::memcpy(static_cast<void*>(&value),
                    reinterpret_cast<const char*>(zelkor::NotNull(argument)) + sizeof(System::Object), sizeof(T));
        return value;
    }
}

template <class T> System::Object* ToArgument(const T& value)
{
    if constexpr (zelkor::detail::kIsReference<T>)
        return zelkor::detail::ToObject(value);
    else
        return zelkor::Box(value);
}

// An event's own argument slot: a box made by an earlier invoke of the same
// type is refilled. The calls unbox value arguments and never keep the box.
template <class T> System::Object* RefillArgument(System::Object* slot, const T& value)
{
    if constexpr (zelkor::detail::kIsReference<T>)
        return zelkor::detail::ToObject(value);
    else
    {
        if (!slot || slot->GetClass() != ArgumentClass<T>())
            return zelkor::Box(value);
        std::memcpy(reinterpret_cast<char*>(slot) + sizeof(System::Object), &value, sizeof(T));
        return slot;
    }
}
} // namespace detail

class ListenerCallBase : public System::Object
{
    ZELKOR_CLASS(ListenerCallBase, System::Object)

    // From a callback: nothing to check.
    void Ctor() { Object::Ctor(); }
    // Null target or method: ArgumentNullException naming it.
    void Ctor(System::Object* target, ZelkorMethod* method)
    {
        Object::Ctor();
        detail::CheckTargetAndMethod(target, method);
    }

    virtual void Invoke(System::Array<System::Object*>* arguments);
    virtual bool Matches(System::Object* target, const ListenerMethod& method);

    // False only for a callback on a destroyed engine object.
    static bool CanInvoke(System::MulticastDelegate* callback);
};

template <class... A> class ListenerCall : public ListenerCallBase
{
    ZELKOR_TEMPLATE_CLASS(ListenerCall, ListenerCallBase, "OrvexEngine.Events", "ListenerCall", "OrvexEngine",
                          zelkor::detail::DeclaredClass<A>()...)

    using Callback = EventCallback<A...>;

    void Ctor(System::Object* target, ZelkorMethod* method)
    {
        ListenerCallBase::Ctor(target, method);
        m_Callback = Callback::Combine(m_Callback, detail::BindReflected<A...>(target, method));
        m_EngineTarget = detail::EngineTargetOf(m_Callback);
    }
    void Ctor(Callback* callback)
    {
        ListenerCallBase::Ctor();
        m_Callback = Callback::Combine(m_Callback, callback);
        m_EngineTarget = detail::EngineTargetOf(m_Callback);
    }

    void Invoke(System::Array<System::Object*>* arguments) override
    {
        if constexpr (sizeof...(A) == 0)
        {
            if (m_Callback && TargetAlive())
                m_Callback->Invoke();
        }
        else
            InvokeWith(arguments, std::index_sequence_for<A...>{});
    }

    bool Matches(System::Object* target, const ListenerMethod& method) override
    {
        return m_Callback && m_Callback->get_Target() == target && ListenerMethod::Of(m_Callback) == method;
    }

protected:
    template <size_t... I> void InvokeWith(System::Array<System::Object*>* arguments, std::index_sequence<I...>)
    {
        zelkor::NotNull(arguments);
        if (arguments->Length() != static_cast<int32_t>(sizeof...(A)))
            detail::RaiseWrongArgumentCount();
        (detail::CheckArgumentType<A>(arguments->Data()[I]), ...);
        if (!m_Callback || !TargetAlive())
            return;
        if (m_Callback->GetInvocationCount() == 1)
        {
            // One entry (every call but a combined callback): its call directly.
            const System::DelegateEntry& entry = m_Callback->GetEntry(0);
            using Thunk = void (*)(const System::DelegateEntry&, A...);
            reinterpret_cast<Thunk>(entry.m_Function)(entry, detail::FromArgument<A>(arguments->Data()[I])...);
            return;
        }
        m_Callback->Invoke(detail::FromArgument<A>(arguments->Data()[I])...);
    }

    // CanInvoke with the target's engine part found once: the callback never changes.
    bool TargetAlive() const { return !m_EngineTarget || m_EngineTarget->IsAlive(); }

    Callback* m_Callback;
    zelkor::EngineObject* m_EngineTarget; // the callback's target when it is an engine object
};

// Passes the argument stored at construction, whatever the event passes.
template <class T> class CachedArgumentListenerCall final : public ListenerCall<T>
{
    ZELKOR_TEMPLATE_CLASS(CachedArgumentListenerCall, ListenerCall<T>, "OrvexEngine.Events",
                          "CachedArgumentListenerCall", "OrvexEngine", zelkor::detail::DeclaredClass<T>())

    void Ctor(System::Object* target, ZelkorMethod* method, T argument)
    {
        m_Arguments = System::Array<System::Object*>::New(1);
        ListenerCall<T>::Ctor(target, method);
        m_Arguments->Data()[0] = detail::ToArgument<T>(argument); // boxed once
    }

    void Invoke(System::Array<System::Object*>*) override { ListenerCall<T>::Invoke(m_Arguments); }

private:
    System::Array<System::Object*>* m_Arguments;
};

class ListenerCallList final : public System::Object
{
    ZELKOR_CLASS(ListenerCallList, System::Object)

    using Calls = System::Collections::Generic::List<ListenerCallBase*>;

    void Ctor();
    void AddPersistentCall(ListenerCallBase* call);
    void AddRuntimeCall(ListenerCallBase* call);
    void RemoveRuntimeCalls(System::Object* target, const ListenerMethod& method);
    void ClearRuntimeCalls();
    void ClearPersistentCalls();
    void Invoke(System::Array<System::Object*>* arguments);

    int32_t get_persistentCount() const { return m_PersistentCalls->Count(); }
    int32_t get_runtimeCount() const { return m_RuntimeCalls->Count(); }

private:
    Calls* m_PersistentCalls;
    Calls* m_RuntimeCalls;
    Calls* m_ExecutingCalls;
    bool m_NeedsRebuild;
};

class ScriptEventBase : public System::Object, public ISerializationCallbackReceiver
{
    ZELKOR_CLASS(ScriptEventBase, System::Object)

    void Ctor();

    // The method a mode-0 listener binds to, and its call.
    virtual ZelkorMethod* FindMethod(System::String* name, System::Object* target);
    virtual ListenerCallBase* CreateCallFor(System::Object* target, ZelkorMethod* method);

    // The method of a persistent listener, by its argument mode.
    ZelkorMethod* FindMethod(PersistentListener* listener);
    // An instance method of the target's class or a base, by exact name and
    // parameter types; the most derived one wins; static ones never.
    static ZelkorMethod* FindListenerMethod(System::Object* target, System::String* name, ZelkorClass* const* types,
                                            int32_t count);

    void AddCall(ListenerCallBase* call);
    void RemoveListener(System::Object* target, const ListenerMethod& method);
    void ClearRuntimeListeners();
    // The script name of the same: runtime listeners go, persistent ones stay.
    void RemoveAllListeners() { ClearRuntimeListeners(); }
    void MarkPersistentListenersDirty();
    void RebuildPersistentListenersIfDirty();
    void Invoke(System::Array<System::Object*>* arguments);

    PersistentListenerGroup* get_persistentListeners() const { return m_PersistentCalls; }
    System::String* get_eventTypeName() const { return m_EventTypeName; }
    ListenerCallList* get_calls() const { return m_Calls; }

    System::String* ToString() override;
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;

private:
    ListenerCallList* m_Calls;
    PersistentListenerGroup* m_PersistentCalls;
    System::String* m_EventTypeName;
    bool m_PersistentDirty;
};

template <class... A> class ScriptEvent : public ScriptEventBase
{
    ZELKOR_TEMPLATE_CLASS(ScriptEvent, ScriptEventBase, "OrvexEngine.Events", "ScriptEvent", "OrvexEngine",
                          zelkor::detail::DeclaredClass<A>()...)

    using Callback = EventCallback<A...>;

    void Ctor()
    {
        m_InvokeArguments = System::Array<System::Object*>::New(sizeof...(A));
        ScriptEventBase::Ctor();
    }

    void AddListener(Callback* callback) { AddCall(CreateCallFor(callback)); }
    void RemoveListener(Callback* callback)
    {
        zelkor::NotNull(callback);
        ScriptEventBase::RemoveListener(callback->get_Target(), ListenerMethod::Of(callback));
    }

    ZelkorMethod* FindMethod(System::String* name, System::Object* target) override
    {
        ZelkorClass* const types[sizeof...(A) + 1] = {zelkor::detail::DeclaredClass<A>()...};
        return FindListenerMethod(target, name, types, static_cast<int32_t>(sizeof...(A)));
    }
    using ScriptEventBase::FindMethod;

    ListenerCallBase* CreateCallFor(System::Object* target, ZelkorMethod* method) override
    {
        return zelkor::New<ListenerCall<A...>>(target, method);
    }
    static ListenerCallBase* CreateCallFor(Callback* callback) { return zelkor::New<ListenerCall<A...>>(callback); }

    void Invoke(A... arguments)
    {
        StoreArguments(std::index_sequence_for<A...>{}, arguments...);
        ScriptEventBase::Invoke(m_InvokeArguments);
    }

private:
    template <size_t... I> void StoreArguments(std::index_sequence<I...>, const A&... arguments)
    {
        System::Object** slots = m_InvokeArguments->Data();
        ((slots[I] = detail::RefillArgument<A>(slots[I], arguments)), ...);
    }

    System::Array<System::Object*>* m_InvokeArguments; // made once, reused by every invoke
};

} // namespace OrvexEngine::Events
