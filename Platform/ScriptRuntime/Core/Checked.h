// What script code writes where the original language checked for it: a
// dereference of a possibly null raw reference, and integer division.
//
//   zelkor::NotNull(player)->score       // NullReferenceException (empty message)
//   zelkor::Div(total, count)             // DivideByZeroException, OverflowException
//   zelkor::Rem(index, length)            //   for MinValue / -1
#pragma once

#include <limits>
#include <type_traits>

namespace zelkor
{

namespace detail
{
[[noreturn]] void RaiseNullReferenceNoMessage();
[[noreturn]] void RaiseDivideByZero();
[[noreturn]] void RaiseDivisionOverflow();
} // namespace detail

template <class T> T* NotNull(T* pointer)
{
    if (!pointer)
        detail::RaiseNullReferenceNoMessage();
    return pointer;
}

template <class T> T Div(T dividend, T divisor)
{
    static_assert(std::is_integral_v<T>, "only integer division is checked");
    if (divisor == 0)
        detail::RaiseDivideByZero();
    if constexpr (std::is_signed_v<T>)
        if (divisor == -1 && dividend == std::numeric_limits<T>::min())
            detail::RaiseDivisionOverflow();
    return dividend / divisor;
}

template <class T> T Rem(T dividend, T divisor)
{
    static_assert(std::is_integral_v<T>, "only integer division is checked");
    if (divisor == 0)
        detail::RaiseDivideByZero();
    if constexpr (std::is_signed_v<T>)
        if (divisor == -1 && dividend == std::numeric_limits<T>::min())
            detail::RaiseDivisionOverflow();
    return dividend % divisor;
}

} // namespace zelkor
