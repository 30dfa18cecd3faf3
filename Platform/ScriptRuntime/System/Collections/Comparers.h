// The default equality, hash and order of collection elements: script
// objects by their virtual Equals / GetHashCode (strings by content), values
// by their own Equals / GetHashCode / CompareTo when they have them.
#pragma once

#include "Platform/ScriptRuntime/System/Collections/Equality.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <bit>
#include <cmath>

namespace zelkor::detail
{

int32_t HashObject(System::Object* object); // null gives 0
[[noreturn]] void RaiseNoDefaultOrder();

template <class T> int32_t HashOf(const T& value)
{
    if constexpr (kIsReference<T>)
        return HashObject(ToObject<T>(value));
    else if constexpr (std::is_enum_v<T>)
        return HashOf(static_cast<std::underlying_type_t<T>>(value));
    else if constexpr (std::is_floating_point_v<T>)
    {
        if (value == 0)
            return 0; // both zeros hash alike
        uint64_t bits = std::is_same_v<T, float> ? std::bit_cast<uint32_t>(static_cast<float>(value))
                                                 : std::bit_cast<uint64_t>(static_cast<double>(value));
        return static_cast<int32_t>(bits ^ (bits >> 32));
    }
    else if constexpr (std::is_integral_v<T>)
    {
        uint64_t bits = static_cast<uint64_t>(value);
        return sizeof(T) <= 4 ? static_cast<int32_t>(value) : static_cast<int32_t>(bits ^ (bits >> 32));
    }
    else if constexpr (requires { value.GetHashCode(); })
        return value.GetHashCode();
    else
        static_assert(sizeof(T) == 0, "the element type needs a GetHashCode() const");
}

template <class T> int32_t CompareOf(const T& a, const T& b)
{
    if constexpr (std::is_convertible_v<T, const System::String*>)
        return System::String::CompareOrdinal(a, b);
    else if constexpr (std::is_floating_point_v<T>)
    {
        // NaN orders before every number.
        if (std::isnan(a))
            return std::isnan(b) ? 0 : -1;
        if (std::isnan(b))
            return 1;
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return a < b ? -1 : (b < a ? 1 : 0);
    else if constexpr (requires { a.CompareTo(b); })
        return a.CompareTo(b);
    else
    {
        RaiseNoDefaultOrder();
    }
}

} // namespace zelkor::detail
