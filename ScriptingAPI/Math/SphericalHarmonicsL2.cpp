/*
 * Implements a value of nine float coefficients for each of three colour channels, with indexed
 * access, scaling, addition, equality and hashing done locally and clearing and light accumulation
 * passed to the engine. The coefficients are addressed as one flat run of floats, at channel * 9 +
 * coefficient. The public indexer validates that flat index once and then uses the unchecked
 * element accessors, which the loops call directly within their own bounds. Engine calls receive
 * the value by mutable reference and update it in place.
 */
#include "ScriptingAPI/Math/SphericalHarmonicsL2.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Math/ValueSupport.h"

#include <cstring>

// The 27 coefficients are registered as private, in channel groups of nine: r, then g, then b.
ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Rendering::SphericalHarmonicsL2, "OrvexEngine.Rendering",
                           "SphericalHarmonicsL2", "OrvexEngine")
{
    ZELKOR_FIELD(r0, Private);
    ZELKOR_FIELD(r1, Private);
    ZELKOR_FIELD(r2, Private);
    ZELKOR_FIELD(r3, Private);
    ZELKOR_FIELD(r4, Private);
    ZELKOR_FIELD(r5, Private);
    ZELKOR_FIELD(r6, Private);
    ZELKOR_FIELD(r7, Private);
    ZELKOR_FIELD(r8, Private);
    ZELKOR_FIELD(g0, Private);
    ZELKOR_FIELD(g1, Private);
    ZELKOR_FIELD(g2, Private);
    ZELKOR_FIELD(g3, Private);
    ZELKOR_FIELD(g4, Private);
    ZELKOR_FIELD(g5, Private);
    ZELKOR_FIELD(g6, Private);
    ZELKOR_FIELD(g7, Private);
    ZELKOR_FIELD(g8, Private);
    ZELKOR_FIELD(b0, Private);
    ZELKOR_FIELD(b1, Private);
    ZELKOR_FIELD(b2, Private);
    ZELKOR_FIELD(b3, Private);
    ZELKOR_FIELD(b4, Private);
    ZELKOR_FIELD(b5, Private);
    ZELKOR_FIELD(b6, Private);
    ZELKOR_FIELD(b7, Private);
    ZELKOR_FIELD(b8, Private);
}

namespace OrvexEngine::Rendering
{

using zelkor::InternalCall;
using zelkor::kStaticCall;

namespace
{
constexpr const char* kIndexMessage = "Invalid index: a channel is 0 to 2 and a coefficient 0 to 8.";

// The channel and coefficient summed and tested as one unsigned value, so
// (1, -1) reads element 8.
int32_t CheckedIndex(int32_t rgb, int32_t coefficient)
{
    // Unsigned arithmetic makes overflow wrap in a defined way. Channel 2 with coefficient 8 gives
    // 26, the last element, while (0, 9) gives 9, the first coefficient of channel 1.
    const int32_t index = int32_t(uint32_t(rgb) * 9u + uint32_t(coefficient));
    // One unsigned comparison also catches negative results: (0, -1) becomes 4294967295 and is
    // rejected.
    if (uint32_t(index) >= uint32_t(SphericalHarmonicsL2::kElementCount))
        detail::RaiseIndexOutOfRange(kIndexMessage);
    return index;
}
} // namespace

void SphericalHarmonicsL2::ClearInternal(SphericalHarmonicsL2& sh)
{
    static InternalCall<void(SphericalHarmonicsL2&)> s_Call(
        "OrvexEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal", kStaticCall);
    s_Call(sh);
}

void SphericalHarmonicsL2::AddAmbientLightInternal(const Color& color, SphericalHarmonicsL2& sh)
{
    static InternalCall<void(Color&, SphericalHarmonicsL2&)> s_Call(
        "OrvexEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal", kStaticCall);
    // color is const and needs ByRef; sh is the mutable target and is passed directly.
    s_Call(detail::ByRef(color), sh);
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3& direction, const Color& color, float intensity)
{
    // The colour is multiplied by twice the intensity before the engine sees it, so an intensity
    // of 0.5 passes the colour unscaled. Calling AddDirectionalLightInternal directly skips this
    // factor.
    const Color scaled = color * (2.0f * intensity);
    AddDirectionalLightInternal(direction, scaled, *this);
}

void SphericalHarmonicsL2::AddDirectionalLightInternal(const Vector3& direction, const Color& color,
                                                       SphericalHarmonicsL2& sh)
{
    static InternalCall<void(Vector3&, Color&, SphericalHarmonicsL2&)> s_Call(
        "OrvexEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal", kStaticCall);
    s_Call(detail::ByRef(direction), detail::ByRef(color), sh);
}

// Does no range check: the index must come from CheckedIndex or from a loop bounded by
// kElementCount. The byte copy avoids indexing beyond one float member.
float SphericalHarmonicsL2::Element(int32_t index) const
{
    float value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(this) + size_t(index) * sizeof(float), sizeof value);
    return value;
}

void SphericalHarmonicsL2::SetElement(int32_t index, float value)
{
    // The same offset rule as Element, so a value written here is read back from the same index.
    std::memcpy(reinterpret_cast<unsigned char*>(this) + size_t(index) * sizeof(float), &value, sizeof value);
}

float SphericalHarmonicsL2::get_Item(int32_t rgb, int32_t coefficient) const
{
    return Element(CheckedIndex(rgb, coefficient));
}

void SphericalHarmonicsL2::set_Item(int32_t rgb, int32_t coefficient, float value)
{
    // The index is checked before SetElement runs, so a bad one leaves the coefficients unchanged.
    SetElement(CheckedIndex(rgb, coefficient), value);
}

int32_t SphericalHarmonicsL2::GetHashCode() const
{
    // The running hash is unsigned so that the repeated multiplication wraps instead of
    // overflowing a signed integer. Multiplying before each addition makes the order of the
    // coefficients count; the first step gives 17 * 23 = 391 plus the first element's hash.
    uint32_t hash = 17;
    for (int32_t i = 0; i < kElementCount; ++i)
        hash = hash * 23u + uint32_t(detail::FloatHash(Element(i)));
    return int32_t(hash);
}

bool SphericalHarmonicsL2::Equals(System::Object* other) const
{
    // Null and class are checked before unboxing. The comparison is the exact == below, so a boxed
    // copy of a value that contains NaN is not equal to it.
    return other && other->GetClass() == zelkor::ClassOf<SphericalHarmonicsL2>() &&
           *this == zelkor::Unbox<SphericalHarmonicsL2>(other);
}

bool operator==(const SphericalHarmonicsL2& l, const SphericalHarmonicsL2& r)
{
    for (int32_t i = 0; i < SphericalHarmonicsL2::kElementCount; ++i)
        if (!(l.Element(i) == r.Element(i)))
            return false;
    return true;
}

SphericalHarmonicsL2 operator*(const SphericalHarmonicsL2& value, float factor)
{
    // Every element of the result is written by the loop, and the operand is left unchanged.
    SphericalHarmonicsL2 result;
    for (int32_t i = 0; i < SphericalHarmonicsL2::kElementCount; ++i)
        result.SetElement(i, value.Element(i) * factor);
    return result;
}

// Adds matching coefficients, so together with the scaling operator it can blend two values: a *
// 0.25 + b * 0.75 turns coefficients of 4 and 8 into 1 + 6 = 7.
SphericalHarmonicsL2 operator+(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b)
{
    SphericalHarmonicsL2 result;
    for (int32_t i = 0; i < SphericalHarmonicsL2::kElementCount; ++i)
        result.SetElement(i, a.Element(i) + b.Element(i));
    return result;
}

} // namespace OrvexEngine::Rendering
