#include "Game/Content/Curves/SplinePath.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Math/Color.h"

#include <algorithm>
#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::SplinePath, "", "SplinePath", "Game")
{
    using Quenmoor::SplinePath;
    b.Sealed();
    b.Constructor<SplinePath::PointArray*>();
    b.Constructor<SplinePath::PointArray*, int32_t>();
    ZELKOR_FIELD(points, Public);
    ZELKOR_FIELD(pointCount, Public);
    ZELKOR_METHOD(Interpolate);
    ZELKOR_METHOD(Velocity);
}

ZELKOR_REGISTER_CLASS(Quenmoor::QuadraticBezier, "", "QuadraticBezier", "Game")
{
    using Quenmoor::QuadraticBezier;
    b.Sealed();
    b.Constructor<OrvexEngine::Vector3, OrvexEngine::Vector3, OrvexEngine::Vector3>();
    ZELKOR_FIELD(start, Public);
    ZELKOR_FIELD(end, Public);
    ZELKOR_FIELD(control, Public);
    ZELKOR_METHOD(GetPoint);
    ZELKOR_METHOD(GetDerivative);
    ZELKOR_METHOD(DrawGizmos);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CubicBezier, "", "CubicBezier", "Game")
{
    using Quenmoor::CubicBezier;
    b.Sealed();
    b.Constructor<OrvexEngine::Vector3, OrvexEngine::Vector3, OrvexEngine::Vector3, OrvexEngine::Vector3>();
    ZELKOR_FIELD(start, Public);
    ZELKOR_FIELD(end, Public);
    ZELKOR_FIELD(control1, Public);
    ZELKOR_FIELD(control2, Public);
    ZELKOR_METHOD(GetPoint);
    ZELKOR_METHOD(GetDerivative);
    ZELKOR_METHOD(DrawGizmos);
}

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::Gizmos;
using OrvexEngine::Vector3;

namespace
{

constexpr int32_t kGizmoSegments = 20;
constexpr Color kLegColour(1.0f, 0.0f, 0.0f, 1.0f);
constexpr Color kCurveColour(1.0f, 1.0f, 1.0f, 1.0f);
constexpr Color kTangentColour(0.0f, 0.0f, 1.0f, 1.0f);

template <class Curve>
void DrawCurveGizmos(Curve& curve, const Vector3& legA0, const Vector3& legA1, const Vector3& legB0,
                     const Vector3& legB1, float t)
{
    Gizmos::set_color(kLegColour);
    Gizmos::DrawLine(legA0, legA1);
    Gizmos::DrawLine(legB0, legB1);
    Gizmos::set_color(kCurveColour);
    Vector3 from = curve.start;
    for (int32_t i = 1; i <= kGizmoSegments; ++i)
    {
        const Vector3 to = curve.GetPoint(static_cast<float>(i) / static_cast<float>(kGizmoSegments));
        Gizmos::DrawLine(from, to);
        from = to;
    }
    Gizmos::set_color(kTangentColour);
    const Vector3 at = curve.GetPoint(t);
    Gizmos::DrawLine(at, at + curve.GetDerivative(t));
}

} // namespace

// SplinePath

void SplinePath::Ctor(PointArray* source)
{
    Object::Ctor();
    const int32_t length = zelkor::NotNull(source)->get_Length();
    points = PointArray::New(length);
    pointCount = length;
}

void SplinePath::Ctor(PointArray* source, int32_t count)
{
    Object::Ctor();
    points = source;
    pointCount = count;
}

void SplinePath::RefusePath(PointArray* path)
{
    if (!path)
        zelkor::Raise<System::ArgumentNullException>("path");
    zelkor::Raise<System::ArgumentException>("A spline path needs at least four points");
}

Vector3 SplinePath::Velocity(PointArray* path, float t)
{
    float u = 0.0f;
    const int32_t i = ChooseSegment(path, t, u);
    const Vector3 p0 = (*path)[i];
    const Vector3 p1 = (*path)[i + 1];
    const Vector3 p2 = (*path)[i + 2];
    const Vector3 p3 = (*path)[i + 3];
    return 1.5f * (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * (u * u) + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u +
           0.5f * (p2 - p0);
}

// QuadraticBezier

void QuadraticBezier::Ctor(Vector3 startPoint, Vector3 endPoint, Vector3 controlPoint)
{
    Object::Ctor();
    start = startPoint;
    end = endPoint;
    control = controlPoint;
}

Vector3 QuadraticBezier::GetPoint(float t)
{
    const float v = 1.0f - t;
    return (v * v) * start + (2.0f * v * t) * control + (t * t) * end;
}

Vector3 QuadraticBezier::GetDerivative(float t)
{
    return t * (2.0f * start - 4.0f * control + 2.0f * end) + 2.0f * control - 2.0f * start;
}

void QuadraticBezier::DrawGizmos(float t)
{
    DrawCurveGizmos(*this, start, control, control, end, t);
}

// CubicBezier

void CubicBezier::Ctor(Vector3 startPoint, Vector3 endPoint, Vector3 firstControl, Vector3 secondControl)
{
    Object::Ctor();
    start = startPoint;
    end = endPoint;
    control1 = firstControl;
    control2 = secondControl;
}

Vector3 CubicBezier::GetPoint(float t)
{
    const float v = 1.0f - t;
    return (v * v * v) * start + (3.0f * v * v * t) * control1 + (3.0f * v * t * t) * control2 + (t * t * t) * end;
}

Vector3 CubicBezier::GetDerivative(float t)
{
    const float v = 1.0f - t;
    return (3.0f * v * v) * (control1 - start) + (6.0f * v * t) * (control2 - control1) +
           (3.0f * t * t) * (end - control2);
}

void CubicBezier::DrawGizmos(float t)
{
    DrawCurveGizmos(*this, start, control1, control2, end, t);
}

} // namespace Quenmoor
