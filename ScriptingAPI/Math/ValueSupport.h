// Helpers the maths value types share: the runtime's float equality and
// float hash, and the indexer's exception.
#pragma once

#include <cstdint>
#include <cstring>

namespace OrvexEngine::detail
{

// The runtime's float equality: NaN equals NaN, 0 equals -0.
inline bool SameFloat(float a, float b)
{
    return a == b || (a != a && b != b);
}

// The float's bit pattern read as a signed integer.
inline int32_t FloatHash(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Left shift without signed overflow; right shifts of int32_t are arithmetic.
inline int32_t ShiftLeft(int32_t value, int bits)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) << bits);
}

// The hash of four floats (Vector4, Quaternion, Color): arithmetic right
// shifts.
inline int32_t FourFloatHash(float x, float y, float z, float w)
{
    return FloatHash(x) ^ ShiftLeft(FloatHash(y), 2) ^ (FloatHash(z) >> 2) ^ (FloatHash(w) >> 1);
}

// An argument the engine takes by reference and only reads. The wrappers
// take their values by const reference and hand the caller's memory on:
// copying a value into a fresh slot right before the engine loads it whole
// costs a stalled load on every call.
template <class T> T& ByRef(const T& value)
{
    return const_cast<T&>(value);
}

// IndexOutOfRangeException with the given message.
[[noreturn]] void RaiseIndexOutOfRange(const char* message);

} // namespace OrvexEngine::detail
