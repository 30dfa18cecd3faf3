// The one float-to-integer conversion of script code. A plain C++ cast of a
// NaN or of a value outside the integer's range is undefined; this one
// saturates (out-of-range values give the nearest limit) and gives 0 for
// NaN, as the devices' conversion instructions do. In range it truncates
// toward zero like the cast.
//
//   int32_t cell = zelkor::FloatToInt<int32_t>(std::floor(x / size));
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

namespace zelkor
{

template <class I = int32_t, class F> constexpr I FloatToInt(F value)
{
    static_assert(std::is_integral_v<I> && std::is_floating_point_v<F>, "a floating-point value to an integer");
    using Limits = std::numeric_limits<I>;
    if (value != value)
        return 0;
    // Both bounds are powers of two (or 0), so they are exact in F.
    constexpr F kLowest = static_cast<F>(Limits::min());
    constexpr F kPastHighest = static_cast<F>(static_cast<F>(Limits::max() / 2 + 1) * F(2));
    if (value <= kLowest)
        return Limits::min();
    if (value >= kPastHighest)
        return Limits::max();
    return static_cast<I>(value);
}

} // namespace zelkor
