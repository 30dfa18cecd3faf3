// Decomposing function and member-function types (the invoker, delegates).
#pragma once

#include <cstddef>

namespace zelkor::detail
{

// Carries the parameter types only as template arguments, so it has no run-time content.
template <class... A> struct TypeList
{
};

template <class F> struct Signature;
template <class C, class R, class... A> struct Signature<R (C::*)(A...)>
{
    using Class = C;
    using Result = R;
    using Args = TypeList<A...>;
    static constexpr bool kStatic = false;
    static constexpr size_t kArity = sizeof...(A);
};
// Qualifiers belong to the function type, so each combination needs its own match; inheriting the
// plain form drops them.
template <class C, class R, class... A> struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)>
{
};
template <class C, class R, class... A> struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)>
{
};
template <class C, class R, class... A> struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...)>
{
};
template <class R, class... A> struct Signature<R (*)(A...)>
{
    using Class = void;
    using Result = R;
    using Args = TypeList<A...>;
    // Separates calls without an object, for which Class is void.
    static constexpr bool kStatic = true;
    static constexpr size_t kArity = sizeof...(A);
};
template <class R, class... A> struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)>
{
};

template <size_t I, class List> struct At;
// Drops one head per step: At<2, TypeList<int, float, bool>> becomes At<1, TypeList<float, bool>>,
// then At<0, TypeList<bool>>, which is bool. An index past the end fails to compile.
template <size_t I, class H, class... T> struct At<I, TypeList<H, T...>> : At<I - 1, TypeList<T...>>
{
};
template <class H, class... T> struct At<0, TypeList<H, T...>>
{
    using type = H;
};

} // namespace zelkor::detail
