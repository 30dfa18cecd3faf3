// OrvexEngine.Mathf: scalar maths computed on the script side (only
// GammaToLinearSpace is an internal call).
#pragma once

#include "Platform/ScriptRuntime/Core/FloatToInt.h"
#include "Platform/ScriptRuntime/System/Array.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace OrvexEngine
{

// The trigonometric, power and logarithm functions work in double and round to float only on
// return, while Sqrt, Floor and the interpolation helpers stay in float. The range helpers are
// plain comparisons, so their result for NaN depends on the order of the operands.
class Mathf final : public System::Object
{
    ZELKOR_CLASS(Mathf, System::Object)

    // The smallest positive normal float: flush-to-zero is always on, so the
    // denormal minimum (1.4e-45) is never the one chosen.
    static constexpr float Epsilon = 1.17549435e-38f;

    static float Sin(float f) { return static_cast<float>(std::sin(static_cast<double>(f))); }
    static float Cos(float f) { return static_cast<float>(std::cos(static_cast<double>(f))); }
    static float Tan(float f) { return static_cast<float>(std::tan(static_cast<double>(f))); }
    static float Acos(float f) { return static_cast<float>(std::acos(static_cast<double>(f))); }
    static float Atan(float f) { return static_cast<float>(std::atan(static_cast<double>(f))); }
    static float Atan2(float y, float x)
    {
        return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    }
    static float Pow(float f, float p)
    {
        return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
    }
    static float Log(float f) { return static_cast<float>(std::log(static_cast<double>(f))); }
    static float Log10(float f) { return static_cast<float>(std::log10(static_cast<double>(f))); }
    // The quotient is formed in double before narrowing, so Log(8, 2) does not pick up two float
    // roundings. A newBase of 1 divides by zero and gives an infinity or NaN.
    static float Log(float f, float newBase)
    {
        return static_cast<float>(std::log(static_cast<double>(f)) / std::log(static_cast<double>(newBase)));
    }
    static float Sqrt(float f) { return std::sqrt(f); }

    static float Abs(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        // Clearing the sign bit needs no comparison, so -0 becomes +0 and a NaN stays NaN.
        bits &= 0x7fffffffu;
        std::memcpy(&f, &bits, sizeof bits);
        return f;
    }
    // The most negative value stays negative (wrapping negation).
    static int32_t Abs(int32_t v) { return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v; }

    // A comparison with NaN is false and picks b: Min(NaN, 1) is 1, but Min(1, NaN) is NaN. Max
    // behaves the same way.
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
    static int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
    // 0 for an empty array; NullReferenceException for null.
    static float Min(System::Array<float>* values);
    static float Max(System::Array<float>* values);

    // min is tested first, so with crossed bounds a value below min gives min: Clamp(5, 10, 0) is
    // 10. NaN fails both tests and is returned.
    static float Clamp(float value, float min, float max) { return value < min ? min : value > max ? max : value; }
    static int32_t Clamp(int32_t value, int32_t min, int32_t max)
    {
        return value < min ? min : value > max ? max : value;
    }
    // NaN stays NaN.
    static float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpAngle(float a, float b, float t)
    {
        // Repeat brings the difference into one turn, and the step below picks the shorter way
        // round. From 350 to 10 the difference is -340, which becomes 20, so t = 1 gives 370: the
        // result is not wrapped back.
        float d = Repeat(b - a, 360.0f);
        if (d > 180.0f)
            d -= 360.0f;
        return a + d * Clamp01(t);
    }
    // floor rounds towards minus infinity, so negative input wraps upwards: for -340 and 360 the
    // floor is -1 and the result 20. A length of 0 gives NaN.
    static float Repeat(float t, float length) { return t - std::floor(t / length) * length; }
    // Equal ends return 0 instead of dividing by zero. Reversed ends work: InverseLerp(10, 0, 2.5)
    // is -7.5 / -10 = 0.75.
    static float InverseLerp(float a, float b, float value) { return a == b ? 0.0f : Clamp01((value - a) / (b - a)); }
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);

    static bool Approximately(float a, float b)
    {
        // The tolerance is a millionth of the larger magnitude, with a tiny floor for values near
        // zero. 1000 and 1000.0005 match (limit about 0.001), but against exactly 0 only
        // magnitudes below about 9.4e-38 do.
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    static float Floor(float f) { return std::floor(f); }
    // Flooring comes before the conversion because a plain cast truncates towards zero: -1.5 must
    // give -2, not -1.
    static int32_t FloorToInt(float f) { return zelkor::FloatToInt<int32_t>(std::floor(f)); }
    static int32_t CeilToInt(float f) { return zelkor::FloatToInt<int32_t>(std::ceil(f)); }
    // Half to even.
    static float Round(float f) { return static_cast<float>(RoundHalfEven(f)); }
    static int32_t RoundToInt(float f) { return zelkor::FloatToInt<int32_t>(RoundHalfEven(f)); }
    // Both zeros give 1, and NaN gives -1 because the comparison fails.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    // sRGB to linear, in the engine.
    static float GammaToLinearSpace(float value);

private:
    static double RoundHalfEven(float f)
    {
        // In double, adding 0.5 to the largest float below 0.5 stays under 1; in float the sum
        // would round up to 1.
        double x = static_cast<double>(f);
        double integral = 0.0;
        double fraction = std::modf(x, &integral);
        // fmod keeps the sign of its operand, giving -1 for a negative odd number, hence the test
        // against 0 and not 1. An exact half then goes to the even neighbour: 2.5 to 2, 3.5 to 4,
        // -2.5 to -2.
        bool odd = std::fmod(integral, 2.0) != 0.0;
        if (x >= 0.0)
            return fraction != 0.5 ? std::floor(x + 0.5) : (odd ? integral + 1.0 : integral);
        return fraction != -0.5 ? std::ceil(x - 0.5) : (odd ? integral - 1.0 : integral);
    }
};

} // namespace OrvexEngine
