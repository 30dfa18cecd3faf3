/*
 * Evaluates particle parameters over a normalised age of 0..1 and finds the bounds of a curve, its
 * integral and its double integral. SegmentCubic cuts a curve into cubics, which fill either the
 * two-piece form kept in MinMaxCurve or, where that does not fit, an eight-piece form built on
 * demand. Integration works in place: it rescales the coefficients into those of the
 * antiderivative, after which only the matching integrated evaluator and range search give
 * meaningful results. The scalar is multiplied into both forms when they are built, so new keys or
 * a new scalar need a rebuild.
 */
#include "Runtime/Particles/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The cubic between keys left and right, in time from the left key, as the
// curve's own evaluation computes it.
void SegmentCubic(const AnimationCurve& curve, int left, int right, float out[4])
{
    // A local cache receives the coefficients, so the curve can stay const. They come highest
    // power first, as Cubic reads them: out[0] belongs to x^3 and out[3] is the value at the left
    // key.
    AnimationCurve::Cache cache;
    curve.FillCache(cache, left, right, 0.0f);
    for (int i = 0; i < 4; ++i)
        out[i] = cache.coeff[i];
}

bool IsRandomMode(int mode)
{
    // Clearing the lowest bit maps 2 and 3 to 2, so both two-bound modes pass, while 0 and 1 give
    // 0 and fail.
    return (mode & ~1) == 2;
}

float Cubic(const float c[4], float x)
{
    return ((c[0] * x + c[1]) * x + c[2]) * x + c[3];
}

void Widen(FloatRange& range, float value)
{
    range.first = std::min(range.first, value);
    range.second = std::max(range.second, value);
}

FloatRange Combine(const FloatRange& a, const FloatRange& b)
{
    return {std::min(a.first, b.first), std::max(a.second, b.second)};
}

// Roots of 4a x^3 + 3b x^2 + 2c x + d inside (start, end), shifted by start,
// widen by value(x); then value(end).
template <class Value>
void WidenIntegratedSegment(FloatRange& range, const float c[4], float start, float end, Value value)
{
    float roots[3];
    // The coefficients are already those of the integral, so multiplying by 4, 3 and 2 restores
    // the original curve. Its zeros are the places where the integral can turn.
    const int count = SolveCubic(4.0f * c[0], 3.0f * c[1], 2.0f * c[2], c[3], roots);
    for (int i = 0; i < count; ++i)
    {
        const float t = roots[i] + start;
        // The start itself needs no sample of its own: it is either age 0, covered by the initial
        // range, or the end of the segment before.
        if (t >= start && t < end)
            Widen(range, value(t));
    }
    Widen(range, value(end));
}

template <class Value> FloatRange SampleDoubleIntegrated(Value value)
{
    // An integral from 0 is 0 at age 0, so the range starts there and always contains 0.
    FloatRange range(0.0f, 0.0f);
    float t = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        // Twenty steps of 0.05 run from 0.05 to about 1. The double integral's turning points
        // would need roots of a higher degree than SolveCubic handles, so the range comes from
        // samples.
        t += 0.05f;
        Widen(range, value(t));
    }
    return range;
}

// Single precision quadratic; appends to roots.
int SolveQuadratic(float b, float c, float d, float* roots)
{
    // A tiny leading coefficient would blow up the division below, so the equation is treated as
    // linear, and as having no roots when the linear term vanishes too.
    if (std::fabs(b) < 0.00001f)
    {
        if (std::fabs(c) > 0.00001f)
        {
            roots[0] = -d / c;
            return 1;
        }
        return 0;
    }
    const float discriminant = c * c - 4.0f * b * d;
    if (discriminant < 0.0f)
        return 0;
    const float root = std::sqrt(discriminant);
    // A zero discriminant yields the same root twice. Callers only widen a range with the results,
    // so the duplicate has no effect there.
    roots[0] = (root - c) * (0.5f / b);
    roots[1] = (-root - c) * (0.5f / b);
    return 2;
}
} // namespace

bool OptimizedCurve::Build(const AnimationCurve& curve, float multiplier)
{
    const int keys = curve.GetKeyCount();
    if (keys > 3)
        return false;
    // The fast form has no flat lead-in or tail, so two or three keys must span 0..1 within
    // 0.0001. A single key is exempt because it is constant at every age.
    if (keys >= 2 &&
        (std::fabs(curve.GetKey(0).time) > 0.0001f || std::fabs(curve.GetKey(keys - 1).time - 1.0f) > 0.0001f))
        return false;
    *this = OptimizedCurve();
    if (keys == 0)
        return true;
    if (keys == 1)
    {
        // Setting both constant terms keeps the value the same on either side of splitTime, while
        // all higher coefficients stay 0.
        d0 = d1 = curve.GetKey(0).value * multiplier;
        return true;
    }
    float s0[4], s1[4];
    SegmentCubic(curve, 0, 1, s0);
    if (keys == 3)
    {
        SegmentCubic(curve, 1, 2, s1);
        splitTime = curve.GetKey(1).time;
    }
    else
    {
        // With two keys splitTime stays at 1, so ages 0..1 use segment 0 alone. The copy just
        // gives segment 1 defined contents.
        std::copy(s0, s0 + 4, s1);
    }
    a0 = s0[0] * multiplier;
    b0 = s0[1] * multiplier;
    c0 = s0[2] * multiplier;
    d0 = s0[3] * multiplier;
    a1 = s1[0] * multiplier;
    b1 = s1[1] * multiplier;
    c1 = s1[2] * multiplier;
    d1 = s1[3] * multiplier;
    return true;
}

void OptimizedCurve::Integrate()
{
    // The integral of a x^3 is a x^4 / 4, and so on down. The remaining factor x is supplied by
    // EvaluateIntegrated, which is why d0 and d1 stay as they are. A second call would divide
    // again.
    a0 /= 4.0f, b0 /= 3.0f, c0 /= 2.0f;
    a1 /= 4.0f, b1 /= 3.0f, c1 /= 2.0f;
}

void OptimizedCurve::DoubleIntegrate()
{
    const float T = splitTime;
    // This is the single integral over segment 0 and needs the original coefficients, so it must
    // come before the divisions below.
    integralAtSplit = T * (d0 + T * (c0 / 2.0f + T * (b0 / 3.0f + T * a0 / 4.0f)));
    // Two integrations turn a x^3 into a x^5 / 20, b x^2 into b x^4 / 12, c x into c x^3 / 6 and d
    // into d x^2 / 2.
    a0 /= 20.0f, b0 /= 12.0f, c0 /= 6.0f, d0 /= 2.0f;
    a1 /= 20.0f, b1 /= 12.0f, c1 /= 6.0f, d1 /= 2.0f;
}

float OptimizedCurve::EvaluateIntegrated(float t) const
{
    // Before the split x1 is 0 and the second sum vanishes. Beyond it x0 stays at splitTime, so
    // the first sum is the whole of segment 0 and the second adds the part since the split.
    const float x0 = std::min(t, splitTime);
    const float x1 = std::max(t - splitTime, 0.0f);
    return x0 * (d0 + x0 * (c0 + x0 * (b0 + x0 * a0))) + x1 * (d1 + x1 * (c1 + x1 * (b1 + x1 * a1)));
}

float OptimizedCurve::EvaluateDoubleIntegrated(float t) const
{
    const float x0 = std::min(t, splitTime);
    const float x1 = std::max(t - splitTime, 0.0f);
    // The middle term carries the first integral reached at the split through the rest of the age.
    // Without it the double integral would start segment 1 as if from rest.
    return x0 * x0 * (d0 + x0 * (c0 + x0 * (b0 + x0 * a0))) + integralAtSplit * x1 +
           x1 * x1 * (d1 + x1 * (c1 + x1 * (b1 + x1 * a1)));
}

FloatRange OptimizedCurve::FindMinMaxIntegrated() const
{
    FloatRange range(0.0f, 0.0f);
    auto value = [this](float t) { return EvaluateIntegrated(t); };
    const float s0[4] = {a0, b0, c0, d0};
    const float s1[4] = {a1, b1, c1, d1};
    WidenIntegratedSegment(range, s0, 0.0f, splitTime, value);
    WidenIntegratedSegment(range, s1, splitTime, 1.0f, value);
    return range;
}

FloatRange OptimizedCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegrated([this](float t) { return EvaluateDoubleIntegrated(t); });
}

bool SegmentedCurve::CanBuild(const AnimationCurve& curve)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return true;
    // Each flat stretch before the first key or after the last takes a segment of its own. Eight
    // keys make 7 segments: with the first at 0.1 and the last at 1 that is 8 and fits, but with
    // the last at 0.9 it is 9 and does not.
    int segments = keys - 1;
    if (curve.GetKey(0).time != 0.0f)
        ++segments;
    if (curve.GetKey(keys - 1).time != 1.0f)
        ++segments;
    return segments < 9;
}

void SegmentedCurve::Build(const AnimationCurve& curve, float multiplier)
{
    std::fill(&coefficients[0][0], &coefficients[0][0] + kMaxSegments * 4, 0.0f);
    std::fill(integralAtStart, integralAtStart + kMaxSegments, 0.0f);
    std::fill(doubleIntegralAtStart, doubleIntegralAtStart + kMaxSegments, 0.0f);
    std::fill(endTime, endTime + kMaxSegments, 0.0f);
    segmentCount = 1;
    endTime[0] = 1.01f;
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return;
    if (keys == 1)
    {
        coefficients[0][3] = curve.GetKey(0).value * multiplier;
        return;
    }
    int k = 0;
    if (curve.GetKey(0).time != 0.0f)
    {
        // The lead-in holds the first key's value. It is stored unscaled because the loop at the
        // end applies the multiplier to every segment.
        coefficients[k][3] = curve.GetKey(0).value;
        endTime[k++] = curve.GetKey(0).time;
    }
    // CanBuild keeps the count within kMaxSegments; the bound guards misuse.
    for (int i = 0; i + 1 < keys && k < kMaxSegments; ++i)
    {
        SegmentCubic(curve, i, i + 1, coefficients[k]);
        endTime[k++] = curve.GetKey(i + 1).time;
    }
    if (curve.GetKey(keys - 1).time != 1.0f && k < kMaxSegments)
    {
        coefficients[k][3] = curve.GetKey(keys - 1).value;
        endTime[k++] = 1.0f;
    }
    segmentCount = k;
    // The last end is moved past 1, which makes the search in FindMinMaxIntegrated run slightly
    // beyond age 1. The running integrals use only the ends of earlier segments, so their lengths
    // are unaffected.
    endTime[k - 1] = 1.01f;
    for (int s = 0; s < k; ++s)
        for (int c = 0; c < 4; ++c)
            coefficients[s][c] *= multiplier;
}

void SegmentedCurve::Integrate()
{
    integralAtStart[0] = 0.0f;
    for (int k = 1; k < segmentCount; ++k)
    {
        // The length L is integrated with the original coefficients, so this loop has to finish
        // before the one that divides them.
        const float* c = coefficients[k - 1];
        const float L = endTime[k - 1] - SegmentStart(k - 1);
        integralAtStart[k] =
            integralAtStart[k - 1] + L * (c[3] + L * (c[2] / 2.0f + L * (c[1] / 3.0f + L * c[0] / 4.0f)));
    }
    for (int k = 0; k < segmentCount; ++k)
    {
        coefficients[k][0] /= 4.0f;
        coefficients[k][1] /= 3.0f;
        coefficients[k][2] /= 2.0f;
    }
}

void SegmentedCurve::DoubleIntegrate()
{
    integralAtStart[0] = 0.0f;
    for (int k = 1; k < segmentCount; ++k)
    {
        const float* c = coefficients[k - 1];
        const float L = endTime[k - 1] - SegmentStart(k - 1);
        integralAtStart[k] =
            integralAtStart[k - 1] + L * (c[3] + L * (c[2] / 2.0f + L * (c[1] / 3.0f + L * c[0] / 4.0f)));
    }
    // Scaling sits between the two sums on purpose: integralAtStart above needs the original
    // coefficients, doubleIntegralAtStart below the divided ones.
    for (int k = 0; k < segmentCount; ++k)
    {
        coefficients[k][0] /= 20.0f;
        coefficients[k][1] /= 12.0f;
        coefficients[k][2] /= 6.0f;
        coefficients[k][3] /= 2.0f;
    }
    doubleIntegralAtStart[0] = 0.0f;
    for (int k = 1; k < segmentCount; ++k)
    {
        const float* c = coefficients[k - 1];
        const float L = std::max(0.0f, endTime[k - 1] - SegmentStart(k - 1));
        // Each start value is the previous one, plus the first integral carried over length L,
        // plus the segment's own double integral.
        doubleIntegralAtStart[k] = doubleIntegralAtStart[k - 1] + integralAtStart[k - 1] * L +
                                   L * L * (c[3] + L * (c[2] + L * (c[1] + L * c[0])));
    }
}

int SegmentedCurve::FindSegment(float t, float& x) const
{
    int k = 0;
    // An age equal to a segment's end stays in that segment. The last segment takes whatever is
    // left, so k never leaves the used part of the arrays.
    while (k < segmentCount - 1 && endTime[k] < t)
        ++k;
    x = t - SegmentStart(k);
    return k;
}

float SegmentedCurve::EvaluateIntegrated(float t) const
{
    float x;
    const int k = FindSegment(t, x);
    const float* c = coefficients[k];
    return integralAtStart[k] + x * (c[3] + x * (c[2] + x * (c[1] + x * c[0])));
}

float SegmentedCurve::EvaluateDoubleIntegrated(float t) const
{
    float x;
    const int k = FindSegment(t, x);
    const float* c = coefficients[k];
    return doubleIntegralAtStart[k] + integralAtStart[k] * x + x * x * (c[3] + x * (c[2] + x * (c[1] + x * c[0])));
}

FloatRange SegmentedCurve::FindMinMaxIntegrated() const
{
    FloatRange range(0.0f, 0.0f);
    auto value = [this](float t) { return EvaluateIntegrated(t); };
    for (int k = 0; k < segmentCount; ++k)
        WidenIntegratedSegment(range, coefficients[k], SegmentStart(k), endTime[k], value);
    return range;
}

FloatRange SegmentedCurve::FindMinMaxDoubleIntegrated() const
{
    return SampleDoubleIntegrated([this](float t) { return EvaluateDoubleIntegrated(t); });
}

MinMaxCurve::MinMaxCurve() : scalar(1.0f), minMaxState(kMMCScalar), isOptimized(false)
{
    Keyframe key(0.0f, 1.0f);
    maxCurve.AddKey(key);
    key.time = 1.0f;
    maxCurve.AddKey(key);
    key.value = 0.0f;
    minCurve.AddKey(key);
    key.time = 0.0f;
    minCurve.AddKey(key);
    for (AnimationCurve* curve : {&maxCurve, &minCurve})
    {
        curve->m_PreInfinity = CurveWrapClamp;
        curve->m_PostInfinity = CurveWrapClamp;
    }
    // A multiplier of 1 matches the initial scalar. isOptimized stays false here; AfterRead is
    // what sets it.
    optimizedMax.Build(maxCurve, 1.0f);
    optimizedMin.Build(minCurve, 1.0f);
}

void MinMaxCurve::AfterRead()
{
    // The scalar is repaired before the build because it is multiplied into every coefficient. The
    // fast forms are not transferred, so they have to be rebuilt from the keys after each read.
    if (!std::isfinite(scalar))
        scalar = 1.0f;
    isOptimized = BuildOptimizedCurves(scalar, minMaxState);
}

bool MinMaxCurve::BuildOptimizedCurves(float multiplier, int mode)
{
    if (!optimizedMax.Build(maxCurve, multiplier))
        return false;
    // Outside the two-bound modes both forms hold maxCurve, so blending them by r gives the same
    // value for any r.
    return optimizedMin.Build(IsRandomMode(mode) ? minCurve : maxCurve, multiplier);
}

void MinMaxCurve::SetScalar(float value)
{
    scalar = value;
    // Whether a curve fits depends on its keys and not on the multiplier, so the result is dropped
    // and isOptimized keeps its value.
    BuildOptimizedCurves(scalar, minMaxState);
}

float MinMaxCurve::EvaluateSlow(float t, float r) const
{
    if (minMaxState == kMMCTwoConstants)
    {
        // A curve without keys reads 0 here.
        const float low = minCurve.GetKeyCount() > 0 ? minCurve.GetKey(0).value : 0.0f;
        const float high = maxCurve.GetKeyCount() > 0 ? maxCurve.GetKey(0).value : 0.0f;
        // The first key of each curve serves as the constant, and t is ignored. With low 2, high
        // 4, scalar 0.5 and r 0.25 this is 0.75 * 1 + 0.25 * 2 = 1.25.
        return (1.0f - r) * (low * scalar) + r * (scalar * high);
    }
    if (minMaxState == kMMCScalar)
        return scalar;
    if (isOptimized)
        return (1.0f - r) * optimizedMin.Evaluate(t) + r * optimizedMax.Evaluate(t);
    // The curve's evaluation cache is the only state touched; the parameter
    // is not evaluated by two threads at once.
    float v = const_cast<AnimationCurve&>(maxCurve).Evaluate(t) * scalar;
    if (minMaxState == kMMCTwoCurves)
        v = r * v + (1.0f - r) * (const_cast<AnimationCurve&>(minCurve).Evaluate(t) * scalar);
    return v;
}

FloatRange MinMaxCurve::GetRange() const
{
    // The inverted infinite range lets the first value widened into it set both ends.
    FloatRange range(kInfinity, -kInfinity);
    CalculateCurveRange(maxCurve, range);
    if (IsRandomMode(minMaxState))
        CalculateCurveRange(minCurve, range);
    return {range.first * scalar, range.second * scalar};
}

FloatRange MinMaxCurve::GetIntegratedRange() const
{
    if (isOptimized)
    {
        // Copies are integrated because the members must keep the plain coefficients that Evaluate
        // reads.
        OptimizedCurve a = optimizedMax, b = optimizedMin;
        a.Integrate();
        b.Integrate();
        return Combine(a.FindMinMaxIntegrated(), b.FindMinMaxIntegrated());
    }
    SegmentedCurve pair[2];
    // BuildSegmentedCurves does not test the segment count itself, so CanUseSegmentedCurves should
    // hold before this branch is reached.
    BuildSegmentedCurves(pair, scalar, minMaxState);
    pair[0].Integrate();
    pair[1].Integrate();
    return Combine(pair[0].FindMinMaxIntegrated(), pair[1].FindMinMaxIntegrated());
}

FloatRange MinMaxCurve::GetDoubleIntegratedRange() const
{
    if (isOptimized)
    {
        OptimizedCurve a = optimizedMax, b = optimizedMin;
        a.DoubleIntegrate();
        b.DoubleIntegrate();
        return Combine(a.FindMinMaxDoubleIntegrated(), b.FindMinMaxDoubleIntegrated());
    }
    SegmentedCurve pair[2];
    BuildSegmentedCurves(pair, scalar, minMaxState);
    pair[0].DoubleIntegrate();
    pair[1].DoubleIntegrate();
    return Combine(pair[0].FindMinMaxDoubleIntegrated(), pair[1].FindMinMaxDoubleIntegrated());
}

bool MinMaxCurve::CanUseSegmentedCurves() const
{
    if (!SegmentedCurve::CanBuild(maxCurve))
        return false;
    // minCurve matters only in the two-bound modes, as otherwise both segmented forms are built
    // from maxCurve.
    return !IsRandomMode(minMaxState) || SegmentedCurve::CanBuild(minCurve);
}

void MinMaxCurve::BuildSegmentedCurves(SegmentedCurve out[2], float multiplier, int mode) const
{
    out[0].Build(maxCurve, multiplier);
    out[1].Build(IsRandomMode(mode) ? minCurve : maxCurve, multiplier);
}

MinMaxGradient::MinMaxGradient() : minColor(255, 255, 255, 255), maxColor(255, 255, 255, 255), minMaxState(0) {}

void MinMaxGradient::InitializeOptimized(GradientLookupTable out[2]) const
{
    out[0].Build(maxGradient);
    // The second table is written in mode 3 alone. In other modes the caller must not expect
    // out[1] to be filled.
    if (minMaxState == 3)
        out[1].Build(minGradient);
}

ColorRGBA32 MixColorBytes(ColorRGBA32 from, ColorRGBA32 to, std::uint8_t r8)
{
    // The int arithmetic keeps negative differences intact. The shift divides by 256, so r8 = 255
    // stops just short of the target: from 0 to 255 it gives 65025 >> 8 = 254.
    auto mix = [r8](std::uint8_t a, std::uint8_t b) { return std::uint8_t(a + (((int(b) - int(a)) * int(r8)) >> 8)); };
    return ColorRGBA32(mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a));
}

ColorRGBA32 MinMaxGradient::Evaluate(float t, std::uint8_t r8) const
{
    // The numbering differs from MinMaxCurveState: 2 means two constant colours here and 3 two
    // gradients, the reverse of the curve modes.
    switch (minMaxState)
    {
    case 1:
        return maxGradient.Evaluate(t);
    case 2:
        return MixColorBytes(minColor, maxColor, r8);
    case 3:
        return MixColorBytes(minGradient.Evaluate(t), maxGradient.Evaluate(t), r8);
    default:
        return maxColor;
    }
}

void CalculateCurveRange(const AnimationCurve& curve, FloatRange& range)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return;
    // The range is widened and not reset, so a caller can gather several curves into one, as
    // GetRange does. A curve without keys leaves it as it was.
    Widen(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < keys; ++i)
    {
        float c[4];
        SegmentCubic(curve, i, i + 1, c);
        const float start = curve.GetKey(i).time;
        const float end = curve.GetKey(i + 1).time;
        // These are the coefficients of the segment's derivative. For 4x - 4x^2 they are 0, -8 and
        // 4, which takes the linear case: the root is 0.5 and the peak value there is 1.
        const float qa = 3.0f * c[0], qb = 2.0f * c[1], qc = c[2];
        float roots[2];
        int count = 0;
        if (std::fabs(qa) < 0.00001f)
        {
            if (std::fabs(qb) > 0.00001f)
                roots[count++] = -qc / qb;
        }
        else
        {
            const float discriminant = qb * qb - 4.0f * qa * qc;
            if (discriminant >= 0.0f)
            {
                const float root = std::sqrt(discriminant);
                roots[count++] = (-qb + root) / (2.0f * qa);
                roots[count++] = (-qb - root) / (2.0f * qa);
            }
        }
        for (int r = 0; r < count; ++r)
            if (roots[r] >= 0.0f && start + roots[r] < end)
                Widen(range, Cubic(c, roots[r]));
        Widen(range, Cubic(c, end - start));
    }
}

int SolveCubic(float fa, float fb, float fc, float fd, float roots[3])
{
    const double a = fa, b = fb, c = fc, d = fd;
    // Dividing by a near-zero leading coefficient would swamp the result, so such a cubic is
    // solved as a quadratic.
    if (std::fabs(a) < 0.0001)
        return SolveQuadratic(fb, fc, fd, roots);
    const double p = b / (3.0 * a);
    const double Q = (c / a) / 3.0 - p * p;
    const double R = (d / a) / 2.0 + p * p * p - p * (c / a) / 2.0;
    const double D = Q * Q * Q + R * R;
    double first;
    if (D < 0.0)
    {
        // A negative D means three distinct real roots, found through the cosine form. It also
        // implies Q < 0, so the square root is real and m is not 0.
        const double s = std::sqrt(-Q * Q * Q);
        const double m = std::cbrt(s);
        first = (m - Q / m) * std::cos(std::acos(-R / s) / 3.0) - p;
    }
    else
    {
        const double u = std::sqrt(D) - R;
        const double m = u > 0.0 ? std::pow(u, 1.0 / 3.0) : -std::pow(-u, 1.0 / 3.0);
        // u = 0 (a triple root) would divide 0 by 0.
        first = m != 0.0 ? m - p - Q / m : -p;
    }
    const float r = float(first);
    roots[0] = r;
    // Dividing the cubic by (x - r) leaves a quadratic that holds the other roots. For x^3 - 6x^2
    // + 11x - 6 the first root is 3, the quadratic is x^2 - 3x + 2, and its roots are 2 and 1.
    return 1 + SolveQuadratic(fa, fa * r + fb, fa * r * r + fb * r + fc, roots + 1);
}
