// The script side's cell for one internal call. The full name is the
// registered name plus the parameter list made from the C++ types
// ("OrvexEngine.Transform::GetChild(System.Int32)"; an instance method's own
// object is not in the list). The cell resolves once, on its first call; a
// name nobody registered raises OrvexEngine.OrvexException (MissingMethod-
// Exception when that class does not exist) instead of calling through null.
//
//   Transform* Transform::GetChild(int32_t index)
//   {
//       static zelkor::InternalCall<Transform*(Transform*, int32_t)> s_Call("OrvexEngine.Transform::GetChild",
//                                                                          zelkor::kInstanceCall);
//       return s_Call(this, index);
//   }
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <atomic>

namespace zelkor
{

constexpr bool kInstanceCall = true;
constexpr bool kStaticCall = false;

namespace detail
{
// Resolves name + "(" + the types after the first skip ones + ")"; raises
// when nothing is registered under it.
const void* ResolveInternalCall(const char* name, bool skipFirst, ZelkorType* const* types, size_t count);
} // namespace detail

template <class Signature> class InternalCall;

template <class R, class... A> class InternalCall<R(A...)>
{
public:
    constexpr InternalCall(const char* name, bool instanceCall) : m_Name(name), m_InstanceCall(instanceCall) {}

    R operator()(A... arguments)
    {
        const void* function = m_Function.load(std::memory_order_relaxed);
        if (!function)
            function = Resolve();
        return reinterpret_cast<R (*)(A...)>(const_cast<void*>(function))(arguments...);
    }

    const char* Name() const { return m_Name; }

private:
    const void* Resolve()
    {
        ZelkorType* types[sizeof...(A) + 1] = {TypeOf<A>()..., nullptr};
        const void* function = detail::ResolveInternalCall(m_Name, m_InstanceCall, types, sizeof...(A));
        m_Function.store(function, std::memory_order_relaxed);
        return function;
    }

    const char* m_Name;
    bool m_InstanceCall;
    std::atomic<const void*> m_Function{nullptr};
};

} // namespace zelkor
