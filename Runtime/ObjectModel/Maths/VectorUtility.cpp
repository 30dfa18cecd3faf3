/*
 * Builds directions and unit vectors while steering around the inputs where a plain formula would
 * divide by almost nothing. Vector3Slerp relies on OrthonormalVector for opposite vectors, and
 * NormalizeStableWithInverseLength is a thin step over NormalizeStable.
 */
#include "Runtime/ObjectModel/Maths/VectorUtility.h"

#include <cmath>

#include "Runtime/ObjectModel/Maths/Matrix3x3.h"

namespace
{
constexpr float kPI = 3.1415927f;
}

Vector3f OrthonormalVector(const Vector3f& v)
{
    // For a unit v, either branch takes the root of at least about 0.5, so the division stays well
    // conditioned.
    if (std::fabs(v.z) > 0.707106769f)
    {
        const float k = 1.0f / std::sqrt(v.y * v.y + v.z * v.z);
        return Vector3f(0.0f, -v.z * k, v.y * k);
    }
    const float k = 1.0f / std::sqrt(v.x * v.x + v.y * v.y);
    return Vector3f(-v.y * k, v.x * k, 0.0f);
}

Vector3f Vector3Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    const float la = Magnitude(a);
    const float lb = Magnitude(b);
    if (la < 1e-5f || lb < 1e-5f)
        return a * (1.0f - t) + b * t;

    const float cosine = Dot(a, b) / (la * lb);
    // Nearly parallel vectors have a cross product too short to give a reliable axis, so they are
    // blended linearly.
    if (cosine > 0.99999f)
        return a * (1.0f - t) + b * t;

    const float length = (1.0f - t) * la + t * lb;
    const Vector3f aUnit = a / la;
    Vector3f axis;
    float angle;
    // Opposite vectors define no single plane of rotation; any perpendicular axis serves, and the
    // full turn is pi.
    if (cosine < -0.99999f)
    {
        axis = OrthonormalVector(aUnit);
        angle = kPI * t;
    }
    else
    {
        const Vector3f c = Cross(a, b);
        axis = c / Magnitude(c);
        angle = std::acos(cosine) * t;
    }
    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, angle);
    return rotation.MultiplyVector3(aUnit) * length;
}

// Divides by the largest component before squaring. For (3, 0, 4): m = 4, p = 0.75, q = 0 and s =
// 0.8, so the output is (0.6, 0, 0.8) and 0.8 / 4 gives the inverse length 0.2.
void NormalizeStable(const Vector3f& v, Vector3f& output, float& inverseScale, float& largestMagnitude)
{
    auto flush = [](float c) { return (c >= -1e-5f && c <= 1e-5f) ? 0.0f : c; };
    const float c[3] = {flush(v.x), flush(v.y), flush(v.z)};
    const float ax = std::fabs(c[0]), ay = std::fabs(c[1]), az = std::fabs(c[2]);

    int major = 0;
    if (az > (ax > ay ? ax : ay))
        major = 2;
    else if (ay > ax)
        major = 1;
    const float m = std::fabs(c[major]);
    if (m == 0.0f)
    {
        output = Vector3f(0.0f, 1.0f, 0.0f);
        inverseScale = 0.0f;
        largestMagnitude = 1.0f;
        return;
    }

    const int first = major == 0 ? 1 : 0;
    const int second = major == 2 ? 1 : 2;
    const float p = c[first] / m;
    const float q = c[second] / m;
    const float s = float(1.0 / std::sqrt(1.0 + double(p) * double(p) + double(q) * double(q)));
    float out[3];
    out[major] = c[major] < 0.0f ? -s : s;
    out[first] = p * s;
    out[second] = q * s;
    output = Vector3f(out[0], out[1], out[2]);
    inverseScale = s;
    largestMagnitude = m;
}

void NormalizeStableWithInverseLength(const Vector3f& v, Vector3f& output, float& inverseLength)
{
    float inverseScale, largest;
    NormalizeStable(v, output, inverseScale, largest);
    inverseLength = inverseScale / largest;
}
