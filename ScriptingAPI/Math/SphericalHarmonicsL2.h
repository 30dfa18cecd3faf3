#pragma once
// OrvexEngine.Rendering.SphericalHarmonicsL2: bands 0 to 2 of red, green and
// blue light, 27 floats, coefficient i of channel c at element 9c + i (the
// layout of the engine's SphericalHarmonicsL2). Element access, equality,
// hashing and arithmetic here; clearing and adding lights in the engine.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cstdint>
#include <type_traits>

namespace System
{
class Object;
}

namespace OrvexEngine::Rendering
{

struct SphericalHarmonicsL2
{
    static constexpr int32_t kElementCount = 27;

    float r0, r1, r2, r3, r4, r5, r6, r7, r8;
    float g0, g1, g2, g3, g4, g5, g6, g7, g8;
    float b0, b1, b2, b3, b4, b5, b6, b7, b8;

    constexpr SphericalHarmonicsL2()
        : r0(0), r1(0), r2(0), r3(0), r4(0), r5(0), r6(0), r7(0), r8(0), g0(0), g1(0), g2(0), g3(0), g4(0), g5(0),
          g6(0), g7(0), g8(0), b0(0), b1(0), b2(0), b3(0), b4(0), b5(0), b6(0), b7(0), b8(0)
    {
    }

    void Clear() { ClearInternal(*this); }
    static void ClearInternal(SphericalHarmonicsL2& sh);
    // The colour as it is: no scaling.
    void AddAmbientLight(const Color& color) { AddAmbientLightInternal(color, *this); }
    static void AddAmbientLightInternal(const Color& color, SphericalHarmonicsL2& sh);
    // The colour (alpha included) times 2 x intensity, then the engine's
    // projection of a light from that direction.
    void AddDirectionalLight(const Vector3& direction, const Color& color, float intensity);
    static void AddDirectionalLightInternal(const Vector3& direction, const Color& color, SphericalHarmonicsL2& sh);

    // Element 9 x channel + coefficient; IndexOutOfRangeException outside
    // 0 to 26.
    float get_Item(int32_t rgb, int32_t coefficient) const;
    void set_Item(int32_t rgb, int32_t coefficient, float value);

    int32_t GetHashCode() const;
    // Plain float comparison of every element: a NaN makes them unequal.
    bool Equals(System::Object* other) const;
    friend bool operator==(const SphericalHarmonicsL2& l, const SphericalHarmonicsL2& r);
    friend bool operator!=(const SphericalHarmonicsL2& l, const SphericalHarmonicsL2& r) { return !(l == r); }
    friend SphericalHarmonicsL2 operator*(const SphericalHarmonicsL2& value, float factor);
    friend SphericalHarmonicsL2 operator*(float factor, const SphericalHarmonicsL2& value) { return value * factor; }
    friend SphericalHarmonicsL2 operator+(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b);

    // The element at a checked index, as plain bytes: the 27 fields are
    // one block of floats.
    float Element(int32_t index) const;
    void SetElement(int32_t index, float value);
};

static_assert(sizeof(SphericalHarmonicsL2) == 108 && alignof(SphericalHarmonicsL2) == 4,
              "the engine's 27 packed floats");
static_assert(std::is_standard_layout_v<SphericalHarmonicsL2> && std::is_trivially_copyable_v<SphericalHarmonicsL2>,
              "copied as plain memory");

} // namespace OrvexEngine::Rendering

ZELKOR_VALUE_TYPE(OrvexEngine::Rendering::SphericalHarmonicsL2);
