/*
 * Evaluates a Catmull-Rom curve through a list of points, with t from 0 to 1 covering the whole
 * curve. The first and last points in use only shape the ends; the curve itself runs from the
 * second point to the second last.
 */
#include "Game/Seams/RegionSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <algorithm>
#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::PathSpline, "", "PathSpline", "Game")
{
    using Quenmoor::PathSpline;
    b.Sealed();
    b.Constructor<System::Array<OrvexEngine::Vector3>*, int32_t>();
    ZELKOR_FIELD(Points, Public);
    ZELKOR_FIELD(Count, Public);
    ZELKOR_METHOD(SetCount);
    ZELKOR_METHOD(GetCount);
    ZELKOR_METHOD(Evaluate);
}

namespace Quenmoor
{

using OrvexEngine::Vector3;

void PathSpline::Ctor(System::Array<Vector3>* points, int32_t count)
{
    Object::Ctor();
    // The array is shared with the caller, so later edits to its points move the curve.
    Points = points;
    Count = 0;
    SetCount(count);
}

void PathSpline::SetCount(int32_t count)
{
    const int32_t length = Points ? Points->get_Length() : 0;
    // Keeping Count within the array is what keeps Evaluate's indexing in bounds.
    Count = std::clamp(count, 0, length);
}

Vector3 PathSpline::Evaluate(float t)
{
    // One segment needs four points. Two or three give the second point for any t, and fewer give
    // the origin.
    if (Count < 4)
        return Count >= 2 ? (*Points)[1] : Vector3(0.0f, 0.0f, 0.0f);
    const int32_t segments = Count - 3;
    // NaN passes through clamp unchanged and has no valid integer conversion, so it is turned into
    // 0 first.
    const float clamped = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    const float position = clamped * static_cast<float>(segments);
    // The cap matters at t = 1: with Count 6 there are 3 segments and position is 3, so segment
    // becomes 2 and u becomes 1, which lands on point 4 instead of reading past the end.
    const int32_t segment = std::min(static_cast<int32_t>(position), segments - 1);
    const float u = position - static_cast<float>(segment);
    const Vector3 p0 = (*Points)[segment];
    const Vector3 p1 = (*Points)[segment + 1];
    const Vector3 p2 = (*Points)[segment + 2];
    const Vector3 p3 = (*Points)[segment + 3];
    const float u2 = u * u;
    const float u3 = u2 * u;
    auto blend = [&](float a, float b, float c, float d)
    {
        // Gives b at u = 0 and c at u = 1, so neighbouring segments meet at their shared point.
        return 0.5f * (2.0f * b + (c - a) * u + (2.0f * a - 5.0f * b + 4.0f * c - d) * u2 +
                       (3.0f * b - a - 3.0f * c + d) * u3);
    };
    return Vector3(blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y), blend(p0.z, p1.z, p2.z, p3.z));
}

} // namespace Quenmoor
