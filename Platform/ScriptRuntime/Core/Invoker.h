// The uniform invoker: one function per registered method, made from its
// member-function (or function) pointer, with the shape every method shares:
//
//   System::Object* invoke(ZelkorMethod*, System::Object* self, void** arguments)
//
// arguments[i] is the address of a value argument, the reference itself for
// a reference argument, the variable's address for a by-reference one.
// Value results are boxed; void gives null. Exceptions pass through: the
// caller (zelkor_runtime_invoke) catches them.
#pragma once

#include "Platform/ScriptRuntime/Core/Signature.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <cstring>
#include <vector>

namespace zelkor::detail
{

System::Object* BoxValue(ZelkorClass* klass, const void* value);

template <class... A> std::vector<ZelkorType*> ParamTypes(TypeList<A...>)
{
    return {TypeOf<A>()...};
}

// The object a method of C runs on: the object itself, its interface part,
// or for a value type the boxed value.
template <class C> C* Self(System::Object* self)
{
    if constexpr (std::is_base_of_v<System::Object, C>)
        return static_cast<C*>(self);
    else if constexpr (std::is_base_of_v<Interface, C>)
        return dynamic_cast<C*>(self);
    else
        return reinterpret_cast<C*>(reinterpret_cast<char*>(self) + sizeof(System::Object));
}

template <class A> decltype(auto) Argument(void* slot)
{
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>)
        return *static_cast<D*>(slot);
    else if constexpr (kIsReference<D>)
        return FromObject<D>(static_cast<System::Object*>(slot));
    else
        return *static_cast<const D*>(slot);
}

template <class R> System::Object* Result(R&& value)
{
    using D = std::remove_cvref_t<R>;
    if constexpr (kIsReference<D>)
        return ToObject<D>(value);
    else
        return BoxValue(ClassOf<D>(), &value);
}

template <class S, auto F, size_t... I>
decltype(auto) Apply(System::Object* self, void** arguments, std::index_sequence<I...>)
{
    using Args = typename S::Args;
    if constexpr (S::kStatic)
    {
        (void)self;
        return F(Argument<typename At<I, Args>::type>(arguments[I])...);
    }
    else
        return (Self<typename S::Class>(self)->*F)(Argument<typename At<I, Args>::type>(arguments[I])...);
}

template <auto F> System::Object* Invoke(ZelkorMethod*, System::Object* self, void** arguments)
{
    using S = Signature<decltype(F)>;
    using R = typename S::Result;
    if constexpr (std::is_void_v<R>)
    {
        Apply<S, F>(self, arguments, std::make_index_sequence<S::kArity>{});
        return nullptr;
    }
    else
        return Result<R>(Apply<S, F>(self, arguments, std::make_index_sequence<S::kArity>{}));
}

// The unboxed form: the result goes to the caller's slot.
template <auto F> void InvokeInto(ZelkorMethod*, System::Object* self, void** arguments, void* result)
{
    using S = Signature<decltype(F)>;
    using R = typename S::Result;
    if constexpr (std::is_void_v<R>)
        Apply<S, F>(self, arguments, std::make_index_sequence<S::kArity>{});
    else
    {
        using D = std::remove_cvref_t<R>;
        if constexpr (kIsReference<D>)
        {
            System::Object* object = ToObject<D>(Apply<S, F>(self, arguments, std::make_index_sequence<S::kArity>{}));
            std::memcpy(result, &object, sizeof(object));
        }
        else
        {
            static_assert(std::is_trivially_copyable_v<D>, "value results are plain values");
            D value = Apply<S, F>(self, arguments, std::make_index_sequence<S::kArity>{});
            std::memcpy(result, &value, sizeof(D));
        }
    }
}

template <class T, class... A, size_t... I>
void CallCtor(System::Object* self, void** arguments, std::index_sequence<I...>)
{
    static_cast<T*>(self)->Ctor(Argument<A>(arguments[I])...);
}

template <class T, class... A> System::Object* InvokeCtor(ZelkorMethod*, System::Object* self, void** arguments)
{
    CallCtor<T, A...>(self, arguments, std::index_sequence_for<A...>{});
    return nullptr;
}

// A pointer to a virtual member function has the low bit of its first word
// set (the vtable offset plus one): the representation of the C++ ABI used
// here, where member functions are at least 2-byte aligned.
template <class F> bool IsVirtualMember(F function)
{
    static_assert(sizeof(F) == 2 * sizeof(uintptr_t), "unexpected member function pointer size");
    uintptr_t words[2];
    std::memcpy(words, &function, sizeof(words));
    return (words[0] & 1) != 0;
}

} // namespace zelkor::detail
