// Delegates and events.
//
//   using ScoreChanged = System::Delegate<void(int32_t)>;
//   System::Event<void(int32_t)> OnScore;              // a field of a script class
//   OnScore += ScoreChanged::Bind<&Hud::Show>(hud);    // method of an object
//   OnScore += ScoreChanged::Create([hud](int32_t s) { hud->Show(s); }); // closure
//   OnScore.Raise(10);
//
// A delegate is immutable: combining and removing make new delegates, so a
// raise runs over the handlers that were there when it began, even if one of
// them removes itself or another. Removal takes off the last matching entry.
// Closures are copied to the collected heap and may capture only
// collector-safe values (pointers to script objects, plain values).
#pragma once

#include "Platform/ScriptRuntime/Core/Signature.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <initializer_list>
#include <new>
#include <tuple>

namespace System
{
class MulticastDelegate;
class IAsyncResult;
} // namespace System

namespace zelkor::detail
{
ZelkorClass* DelegateClassOf(ZelkorType* result, std::initializer_list<ZelkorType*> parameters);
[[noreturn]] void RaiseNullDelegateTarget(); // ArgumentException

// Begin and end invocation (System/AsyncResult.cpp). The call record lives
// on the collected heap; run makes the call and stores its result there.
using AsyncRun = void (*)(void* call);
System::IAsyncResult* BeginAsync(System::MulticastDelegate* source, void* call, AsyncRun run,
                                 System::MulticastDelegate* callback, System::Object* state);
// Waits for the call and gives its record; raises what the call raised.
void* EndAsync(System::MulticastDelegate* source, System::IAsyncResult* result);
} // namespace zelkor::detail

namespace System
{

// Two entries are the same handler when all three words are equal: a bound
// method's thunk depends only on the method, and its data is the object as
// the method's class sees it, so binding through any static type of the
// object gives the same entry.
struct DelegateEntry
{
    Object* m_Target;   // the object of a bound method, else null
    void* m_Function;   // the typed thunk that makes the call
    const void* m_Data; // closure (collected), function pointer, or the bound object as the method's class
};

// System.Delegate on the script side.
class DelegateBase : public Object
{
    ZELKOR_CLASS(DelegateBase, Object)
};

class MulticastDelegate : public DelegateBase
{
    ZELKOR_CLASS(MulticastDelegate, DelegateBase)

    int32_t GetInvocationCount() const { return m_Count; }
    const DelegateEntry& GetEntry(int32_t index) const { return m_Entries[index]; }
    // The object of the last bound method (null for closures and functions).
    Object* get_Target() const { return m_Count ? m_Entries[m_Count - 1].m_Target : nullptr; }
    bool Equals(Object* other) override;
    int32_t GetHashCode() override;

    static MulticastDelegate* Make(ZelkorClass* klass, const DelegateEntry& entry);
    static MulticastDelegate* Make(ZelkorClass* klass, DelegateEntry* entries, int32_t count);
    // Combine(null, b) is b; Remove gives null when nothing is left. Both
    // raise ArgumentException for delegates of different classes.
    static MulticastDelegate* Combine(MulticastDelegate* a, MulticastDelegate* b);
    static MulticastDelegate* Remove(MulticastDelegate* source, MulticastDelegate* value);

protected:
    DelegateEntry* m_Entries; // never changed once the delegate is made
    int32_t m_Count;
};

template <class Signature> class Delegate;

template <class R, class... A> class Delegate<R(A...)> final : public MulticastDelegate
{
public:
    using ZelkorSelf = Delegate;
    using Thunk = R (*)(const DelegateEntry&, A...);

    static ZelkorClass* ZelkorStaticClass()
    {
        static ZelkorClass* const s_Class = zelkor::detail::WithConstructorOf<Delegate>(
            zelkor::detail::DelegateClassOf(zelkor::TypeOf<R>(), {zelkor::TypeOf<A>()...}));
        return s_Class;
    }

    template <class F> static Delegate* Create(F function)
    {
        static_assert(std::is_trivially_destructible_v<F>, "closures capture only collector-safe values");
        void* memory = zelkor::detail::AllocateMemory(sizeof(F));
        ::new (memory) F(std::move(function));
        Thunk thunk = [](const DelegateEntry& entry, A... arguments) -> R
        { return (*static_cast<F*>(const_cast<void*>(entry.m_Data)))(std::forward<A>(arguments)...); };
        return Wrap({nullptr, reinterpret_cast<void*>(thunk), memory});
    }

    // Raises ArgumentException for a null target.
    template <auto Method, class T> static Delegate* Bind(T* target)
    {
        using S = zelkor::detail::Signature<decltype(Method)>;
        using C = typename S::Class;
        static_assert(!S::kStatic && std::is_base_of_v<C, T>, "a method of the target's class");
        if (!target)
            zelkor::detail::RaiseNullDelegateTarget();
        C* self = target;
        return Wrap({target, reinterpret_cast<void*>(&MethodThunk<Method>), static_cast<const void*>(self)});
    }

    static Delegate* Bind(R (*function)(A...))
    {
        Thunk thunk = [](const DelegateEntry& entry, A... arguments) -> R
        { return reinterpret_cast<R (*)(A...)>(const_cast<void*>(entry.m_Data))(std::forward<A>(arguments)...); };
        return Wrap({nullptr, reinterpret_cast<void*>(thunk), reinterpret_cast<const void*>(function)});
    }

    // Calls every handler in order; gives the last one's result. An
    // exception stops the raise and passes on.
    R Invoke(A... arguments) const
    {
        const DelegateEntry* entries = m_Entries;
        int32_t last = m_Count - 1;
        if (last < 0)
            zelkor::detail::RaiseNullReference(); // allocated without entries: no delegate to call
        for (int32_t i = 0; i < last; ++i)
            reinterpret_cast<Thunk>(entries[i].m_Function)(entries[i], arguments...);
        return reinterpret_cast<Thunk>(entries[last].m_Function)(entries[last], arguments...);
    }
    R operator()(A... arguments) const { return Invoke(arguments...); }

    // Invoke on a worker thread; the callback (may be null) runs there after
    // the call, with the result object. Include System/AsyncResult.h to use
    // the result.
    System::IAsyncResult* BeginInvoke(A... arguments, Delegate<void(System::IAsyncResult*)>* callback,
                                      System::Object* state) const
    {
        static_assert(std::is_trivially_destructible_v<AsyncCall>, "asynchronous calls carry collector-safe values");
        void* memory = zelkor::detail::AllocateMemory(sizeof(AsyncCall));
        ::new (memory) AsyncCall{this, {arguments...}, {}};
        return zelkor::detail::BeginAsync(const_cast<Delegate*>(this), memory, &RunAsync,
                                          static_cast<MulticastDelegate*>(callback), state);
    }
    // Waits for the call begun on this delegate and gives its result.
    R EndInvoke(System::IAsyncResult* result) const
    {
        auto* call = static_cast<AsyncCall*>(zelkor::detail::EndAsync(const_cast<Delegate*>(this), result));
        if constexpr (!std::is_void_v<R>)
            return *std::launder(reinterpret_cast<R*>(call->m_Result.m_Bytes));
    }

    static Delegate* Combine(Delegate* a, Delegate* b)
    {
        return static_cast<Delegate*>(MulticastDelegate::Combine(a, b));
    }
    static Delegate* Remove(Delegate* source, Delegate* value)
    {
        return static_cast<Delegate*>(MulticastDelegate::Remove(source, value));
    }

private:
    struct NoResult
    {
    };
    struct ResultBytes
    {
        alignas(std::conditional_t<std::is_void_v<R>, int,
                                   R>) unsigned char m_Bytes[sizeof(std::conditional_t<std::is_void_v<R>, int, R>)];
    };
    struct AsyncCall
    {
        const Delegate* m_Self;
        std::tuple<std::decay_t<A>...> m_Arguments;
        std::conditional_t<std::is_void_v<R>, NoResult, ResultBytes> m_Result;
    };
    static void RunAsync(void* memory)
    {
        auto* call = static_cast<AsyncCall*>(memory);
        auto invoke = [call](auto&... arguments) -> R { return call->m_Self->Invoke(arguments...); };
        if constexpr (std::is_void_v<R>)
            std::apply(invoke, call->m_Arguments);
        else
            ::new (call->m_Result.m_Bytes) R(std::apply(invoke, call->m_Arguments));
    }

    // One per method, whatever static type the target had when bound.
    template <auto Method> static R MethodThunk(const DelegateEntry& entry, A... arguments)
    {
        using C = typename zelkor::detail::Signature<decltype(Method)>::Class;
        return (static_cast<C*>(const_cast<void*>(entry.m_Data))->*Method)(std::forward<A>(arguments)...);
    }

    static Delegate* Wrap(const DelegateEntry& entry)
    {
        return static_cast<Delegate*>(MulticastDelegate::Make(ZelkorStaticClass(), entry));
    }
};

template <class... A> using Action = Delegate<void(A...)>;

namespace detail
{
template <class Indices, class... T> struct FuncOf;
template <size_t... I, class... T> struct FuncOf<std::index_sequence<I...>, T...>
{
    using List = zelkor::detail::TypeList<T...>;
    using type = Delegate<typename zelkor::detail::At<sizeof...(T) - 1, List>::type(
        typename zelkor::detail::At<I, List>::type...)>;
};
} // namespace detail

// Func<A1, ..., R>: the result type last.
template <class... T> using Func = typename detail::FuncOf<std::make_index_sequence<sizeof...(T) - 1>, T...>::type;

// An event field: a delegate reference with += / -= and a raise that does
// nothing when there are no handlers.
template <class Signature> class Event
{
public:
    using DelegateType = Delegate<Signature>;

    Event& operator+=(DelegateType* handler)
    {
        m_Delegate = DelegateType::Combine(m_Delegate, handler);
        return *this;
    }
    Event& operator-=(DelegateType* handler)
    {
        m_Delegate = DelegateType::Remove(m_Delegate, handler);
        return *this;
    }
    template <class... Args> void Raise(Args&&... arguments) const
    {
        if (DelegateType* current = m_Delegate)
            current->Invoke(std::forward<Args>(arguments)...);
    }
    explicit operator bool() const { return m_Delegate != nullptr; }
    DelegateType* Get() const { return m_Delegate; }
    void Set(DelegateType* handlers) { m_Delegate = handlers; }

private:
    DelegateType* m_Delegate = nullptr;
};

} // namespace System

template <class Signature> struct zelkor::ReferenceWrapper<System::Event<Signature>>
{
    static constexpr bool kIsWrapper = true;
    using Pointer = System::Delegate<Signature>*;
    static System::Object* ToObject(const System::Event<Signature>& event) { return event.Get(); }
    static System::Event<Signature> FromObject(System::Object* object)
    {
        System::Event<Signature> event;
        event.Set(static_cast<Pointer>(object));
        return event;
    }
};
