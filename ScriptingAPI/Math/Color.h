// OrvexEngine.Color (four floats, the engine's ColorRGBAf) and
// OrvexEngine.Color32 (four bytes, the engine's ColorRGBA32). Channels are
// never clamped except on the way to bytes.
#pragma once

#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Vector4.h"

#include <cstdint>

namespace System
{
class String;
}

namespace OrvexEngine
{

struct Color
{
    float r;
    float g;
    float b;
    float a;

    constexpr Color() : r(0), g(0), b(0), a(0) {}
    constexpr Color(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}
    constexpr Color(float inR, float inG, float inB) : r(inR), g(inG), b(inB), a(1) {}
    constexpr Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr operator Vector4() const { return Vector4(r, g, b, a); }

    static Color Lerp(Color from, Color to, float t)
    {
        t = Mathf::Clamp01(t);
        return Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                     from.a + (to.a - from.a) * t);
    }

    static constexpr Color get_red() { return Color(1, 0, 0, 1); }
    static constexpr Color get_green() { return Color(0, 1, 0, 1); }
    static constexpr Color get_blue() { return Color(0, 0, 1, 1); }
    static constexpr Color get_white() { return Color(1, 1, 1, 1); }
    static constexpr Color get_black() { return Color(0, 0, 0, 1); }
    static constexpr Color get_yellow() { return Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1); }
    static constexpr Color get_cyan() { return Color(0, 1, 1, 1); }
    static constexpr Color get_magenta() { return Color(1, 0, 1, 1); }
    static constexpr Color get_gray() { return Color(0.5f, 0.5f, 0.5f, 1); }
    static constexpr Color get_grey() { return Color(0.5f, 0.5f, 0.5f, 1); }
    static constexpr Color get_clear() { return Color(0, 0, 0, 0); }

    friend Color operator*(Color l, Color r) { return Color(l.r * r.r, l.g * r.g, l.b * r.b, l.a * r.a); }
    // Alpha too.
    friend Color operator*(Color c, float d) { return Color(c.r * d, c.g * d, c.b * d, c.a * d); }
    // Within the Vector4 tolerance; != is its negation, so a NaN channel makes
    // a colour unequal to itself.
    friend bool operator==(Color l, Color r) { return Vector4(l) == Vector4(r); }
    friend bool operator!=(Color l, Color r) { return !(l == r); }

    bool Equals(const Color& other) const;
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;
    System::String* ToString() const;
};

struct Color32
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;

    constexpr Color32() : r(0), g(0), b(0), a(0) {}
    constexpr Color32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    // Truncated, not rounded: 0.5 gives 127. A NaN channel gives 0.
    Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    operator Color() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

    System::String* ToString() const;

private:
    static uint8_t ToByte(float channel)
    {
        if (channel < 0.0f)
            return 0;
        // NaN passes the clamp; the defined conversion makes it 0.
        float clamped = channel > 1.0f ? 1.0f : channel;
        return static_cast<uint8_t>(zelkor::FloatToInt<uint32_t>(clamped * 255.0f));
    }
};

static_assert(sizeof(Color) == 16 && alignof(Color) == 4, "four packed floats");
static_assert(sizeof(Color32) == 4, "four bytes");
static_assert(std::is_standard_layout_v<Color> && std::is_trivially_copyable_v<Color>, "copied as plain memory");
static_assert(std::is_standard_layout_v<Color32> && std::is_trivially_copyable_v<Color32>, "copied as plain memory");

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::Color);
ZELKOR_VALUE_TYPE(OrvexEngine::Color32);
