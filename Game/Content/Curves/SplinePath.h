#pragma once
// A Catmull-Rom path through a list of points, which the track samples to
// place objects along a curve, and the quadratic and cubic Bezier curves with
// their editor gizmos. Single precision throughout, like the engine vectors.
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

class SplinePath final : public System::Object
{
    ZELKOR_CLASS(SplinePath, System::Object)

    using PointArray = System::Array<OrvexEngine::Vector3>;

    // A fresh array of zero vectors as long as the given one.
    void Ctor(PointArray* source);
    // Shares the given array: the caller refills it between samplings.
    void Ctor(PointArray* source, int32_t count);

    // The point of the whole path at t; t is clamped to [0, 1] (NaN reads as
    // 0). Fewer than four points is an argument error, not a read past the
    // array. In the header: the track samples it in tight loops.
    static OrvexEngine::Vector3 Interpolate(PointArray* path, float t)
    {
        float u = 0.0f;
        const int32_t i = ChooseSegment(path, t, u);
        const OrvexEngine::Vector3 p0 = (*path)[i];
        const OrvexEngine::Vector3 p1 = (*path)[i + 1];
        const OrvexEngine::Vector3 p2 = (*path)[i + 2];
        const OrvexEngine::Vector3 p3 = (*path)[i + 3];
        const float u2 = u * u;
        const float u3 = u2 * u;
        return 0.5f * ((-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3 + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                       (p2 - p0) * u + 2.0f * p1);
    }
    // The derivative with respect to the local segment parameter at t.
    static OrvexEngine::Vector3 Velocity(PointArray* path, float t);

    PointArray* points;
    int32_t pointCount;

private:
    // The first of the segment's four points and its local parameter.
    static int32_t ChooseSegment(PointArray* path, float t, float& u)
    {
        if (!path || path->get_Length() < 4)
            RefusePath(path);
        const int32_t n = path->get_Length();
        // Out of range would pick a segment past either end of the array;
        // the comparisons also send NaN to 0.
        const float clamped = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
        const float s = clamped * static_cast<float>(n - 3);
        // s is not negative, so the cast is the floor.
        const int32_t whole = static_cast<int32_t>(s);
        const int32_t i = whole < n - 4 ? whole : n - 4;
        u = s - static_cast<float>(i);
        return i;
    }
    [[noreturn]] static void RefusePath(PointArray* path);
};

class QuadraticBezier final : public System::Object
{
    ZELKOR_CLASS(QuadraticBezier, System::Object)

    void Ctor(OrvexEngine::Vector3 start, OrvexEngine::Vector3 end, OrvexEngine::Vector3 control);

    OrvexEngine::Vector3 GetPoint(float t);
    OrvexEngine::Vector3 GetDerivative(float t);
    // Red outer legs, the curve in white as 20 segments, the tangent at t in
    // blue.
    void DrawGizmos(float t);

    OrvexEngine::Vector3 start;
    OrvexEngine::Vector3 end;
    OrvexEngine::Vector3 control;
};

class CubicBezier final : public System::Object
{
    ZELKOR_CLASS(CubicBezier, System::Object)

    void Ctor(OrvexEngine::Vector3 start, OrvexEngine::Vector3 end, OrvexEngine::Vector3 control1,
              OrvexEngine::Vector3 control2);

    OrvexEngine::Vector3 GetPoint(float t);
    OrvexEngine::Vector3 GetDerivative(float t);
    void DrawGizmos(float t);

    OrvexEngine::Vector3 start;
    OrvexEngine::Vector3 end;
    OrvexEngine::Vector3 control1;
    OrvexEngine::Vector3 control2;
};

} // namespace Quenmoor
