#pragma once
// The parameter types of the particle modules: a value that is a constant,
// a curve, or random between two curves or two constants (MinMaxCurve), and
// the same for colours (MinMaxGradient). A curve of at most three keys over
// exactly 0..1 also keeps a fast form of two cubic pieces with the scalar
// applied, so per-particle loops evaluate it with no key search.
#include "Runtime/ObjectModel/Maths/AnimationCurve.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Gradient.h"

#include <cstdint>
#include <utility>

using FloatRange = std::pair<float, float>;

enum MinMaxCurveState : std::int16_t
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3,
};

// Segment 0 is evaluated at t for t <= splitTime, segment 1 at
// t - splitTime beyond it.
struct OptimizedCurve
{
    float a0 = 0, b0 = 0, c0 = 0, d0 = 0;
    float a1 = 0, b1 = 0, c1 = 0, d1 = 0;
    float splitTime = 1.0f;
    float integralAtSplit = 0.0f;

    // False (form unchanged) when the curve does not fit.
    bool Build(const AnimationCurve& curve, float multiplier);
    // Selects rather than branches: particles of scattered ages fall on
    // either side of the split at random.
    float Evaluate(float t) const
    {
        const bool second = t > splitTime;
        const float x = second ? t - splitTime : t;
        const float a = second ? a1 : a0;
        const float b = second ? b1 : b0;
        const float c = second ? c1 : c0;
        const float d = second ? d1 : d0;
        return ((a * x + b) * x + c) * x + d;
    }
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    FloatRange FindMinMaxIntegrated() const;
    FloatRange FindMinMaxDoubleIntegrated() const;
};

// Up to eight cubic pieces, integrable once or twice in closed form.
struct SegmentedCurve
{
    static constexpr int kMaxSegments = 8;
    float coefficients[kMaxSegments][4];
    float integralAtStart[kMaxSegments];
    float doubleIntegralAtStart[kMaxSegments];
    float endTime[kMaxSegments];
    std::int32_t segmentCount;

    static bool CanBuild(const AnimationCurve& curve);
    void Build(const AnimationCurve& curve, float multiplier);
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    FloatRange FindMinMaxIntegrated() const;
    FloatRange FindMinMaxDoubleIntegrated() const;

private:
    int FindSegment(float t, float& x) const;
    float SegmentStart(int k) const { return k == 0 ? 0.0f : endTime[k - 1]; }
};

class MinMaxCurve
{
public:
    OptimizedCurve optimizedMax;
    OptimizedCurve optimizedMin;
    float scalar;
    std::int16_t minMaxState;
    bool isOptimized;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

    MinMaxCurve();

    static const char* GetTypeString() { return "MinMaxCurve"; }
    static constexpr bool kMightContainReferences = false;
    // Defined in MinMaxCurveTransfer.h.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    bool BuildOptimizedCurves(float multiplier, int mode);
    void SetScalar(float value);
    float GetScalar() const { return scalar; }

    // Inline: the modules' per-particle loops call it.
    float Evaluate(float t, float r) const
    {
        if (isOptimized && minMaxState == kMMCCurve)
            return optimizedMax.Evaluate(t); // both fast forms hold the upper curve
        if (isOptimized && minMaxState == kMMCTwoCurves)
            return (1.0f - r) * optimizedMin.Evaluate(t) + r * optimizedMax.Evaluate(t);
        return EvaluateSlow(t, r);
    }
    FloatRange GetRange() const;
    FloatRange GetIntegratedRange() const;
    FloatRange GetDoubleIntegratedRange() const;
    bool CanUseSegmentedCurves() const;
    void BuildSegmentedCurves(SegmentedCurve out[2], float multiplier, int mode) const;

private:
    float EvaluateSlow(float t, float r) const;
    // After a read: non-finite scalars take the default, keys are read as
    // stored.
    void AfterRead();
};

class MinMaxGradient
{
public:
    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    std::int16_t minMaxState;

    MinMaxGradient();

    static const char* GetTypeString() { return "MinMaxGradient"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void InitializeOptimized(GradientLookupTable out[2]) const;
    ColorRGBA32 Evaluate(float t, std::uint8_t r8) const;
};

void CalculateCurveRange(const AnimationCurve& curve, FloatRange& range);
// Real roots of a x^3 + b x^2 + c x + d = 0; returns the count (0 to 3).
int SolveCubic(float a, float b, float c, float d, float roots[3]);

// Per channel: min + (((max - min) * r8) >> 8).
ColorRGBA32 MixColorBytes(ColorRGBA32 from, ColorRGBA32 to, std::uint8_t r8);
