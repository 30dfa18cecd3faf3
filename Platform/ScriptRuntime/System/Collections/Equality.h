// The default equality of elements, shared by arrays and collections: script
// objects by their virtual Equals (strings by content, boxed values by
// value), values by their own Equals when they have one.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace zelkor::detail
{

bool EqualObjects(System::Object* a, System::Object* b);

template <class T> bool EqualOf(const T& a, const T& b)
{
    if constexpr (kIsReference<T>)
        return EqualObjects(ToObject<T>(a), ToObject<T>(b));
    else if constexpr (std::is_floating_point_v<T>)
        return a == b || (a != a && b != b); // NaN equals NaN
    else if constexpr (requires { a.Equals(b); })
        return a.Equals(b);
    else
        return a == b;
}

} // namespace zelkor::detail
