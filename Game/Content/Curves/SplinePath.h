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
    // array.
    static OrvexEngine::Vector3 Interpolate(PointArray* path, float t);
    // The derivative with respect to the local segment parameter at t.
    static OrvexEngine::Vector3 Velocity(PointArray* path, float t);

    PointArray* points;
    int32_t pointCount;

private:
    // The first of the segment's four points and its local parameter.
    static int32_t ChooseSegment(PointArray* path, float t, float& u);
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
