/*
 * Implements the script calls for vectors, quaternions, matrices, bounds and layer names, and
 * registers them. The functions work on their arguments alone, except that the layer calls read
 * the tag manager and the half conversion keeps its tables. The longer computations, such as
 * slerp, Euler conversion and matrix inversion, are handed to the maths library, while the short
 * formulas are written out here. FloatToHalfByTables is not registered, so it serves native
 * callers only.
 */
#include "Runtime/Zelkor/MathBindings.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/Matrix3x3.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Maths/VectorUtility.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/Player/HalfConversion.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <cmath>

namespace
{
// The float nearest to pi.
constexpr float kPI = 3.14159274f;

// t < 0 gives 0, otherwise min(t, 1); NaN passes on.
float ClampT(float t)
{
    // Both comparisons are false for NaN, so it falls through to the last branch unchanged.
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}
} // namespace

ScriptingStringPtr LayerToName(int layer)
{
    TagManager* tags = GetTagManager();
    if (!tags)
        return ScriptingStringNew("");
    // The cast folds both ends of the range into one test: layer -1 becomes 4294967295, which is
    // past 31.
    const std::string& name = tags->NameFromLayer(static_cast<unsigned>(layer)); // logs past 31 (and below 0)
    return ScriptingStringNewLength(name.data(), static_cast<uint32_t>(name.size()));
}

int NameToLayer(ScriptingStringPtr name)
{
    TagManager* tags = GetTagManager();
    // A missing tag manager gives the same -1 as an unknown name, so callers cannot tell the two
    // apart.
    return tags ? tags->LayerFromName(ScriptingStringToCppFromArgument(name)) : -1;
}

Vector3f Vector3_CUSTOM_INTERNAL_CALL_Slerp(const Vector3f& from, const Vector3f& to, float t)
{
    return Vector3Slerp(from, to, ClampT(t));
}

Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float angle, const Vector3f& axis)
{
    const float m = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Written as a negated "greater than" so that a NaN length also ends in identity; "m <= 1e-6f"
    // would let it through.
    if (!(m > 1e-6f))
        return Quaternionf::identity;
    // A quaternion holds half the angle. For 90 degrees this is 0.25 * 2 * pi * 0.5, about 0.785.
    // With the axis (0, 2, 0), s is 0.7071 and m is 2, so y is 2 * 0.7071 / 2 = 0.7071 and w is
    // 0.7071: dividing by m spares the caller from normalising the axis.
    const float half = ((angle / 360.0f) * 2.0f * kPI) * 0.5f;
    const float s = std::sin(half);
    return Quaternionf(axis.x * s / m, axis.y * s / m, axis.z * s / m, std::cos(half));
}

Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(const Vector3f& forward, const Vector3f& up)
{
    Quaternionf q = Quaternionf::identity;
    if (LookRotationToQuaternion(forward, up, q))
        return q;
    const float length = Magnitude(forward);
    // Reached when up gives no frame, for example with forward (0, 5, 0) and up (0, 1, 0). Forward
    // is divided down to (0, 1, 0) and +z is turned onto it. Up plays no part here, so the roll is
    // whatever that turn leaves.
    if (length > Vector3f::epsilon)
    {
        Matrix3x3f m;
        m.SetFromToRotation(Vector3f(0.0f, 0.0f, 1.0f), forward / length);
        Matrix3x3ToQuaternion(m, q);
        return q;
    }
    LogPlain("Look rotation viewing vector is zero");
    return Quaternionf::identity;
}

Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Slerp(const Quaternionf& from, const Quaternionf& to, float t)
{
    return QuaternionSlerp(from, to, ClampT(t));
}

Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Lerp(const Quaternionf& from, const Quaternionf& to, float t)
{
    t = ClampT(t);
    Quaternionf b = to;
    // A quaternion and its negative are the same rotation, and a negative dot product means the
    // given signs lead the long way round. From (0, 0, 0, 1) to (0, 0, 0, -1) the target is
    // flipped and the result stays put; unflipped, t = 0.5 would sum to zero and the division
    // below would give NaN.
    if (Dot(from, to) < 0.0f)
        b = Quaternionf(-to.x, -to.y, -to.z, -to.w);
    Quaternionf q(from.x + (b.x - from.x) * t, from.y + (b.y - from.y) * t, from.z + (b.z - from.z) * t,
                  from.w + (b.w - from.w) * t);
    // A straight blend of two unit quaternions is shorter than 1. Halfway from (0, 0, 0, 1) to (0,
    // 1, 0, 0) it is (0, 0.5, 0, 0.5), of length 0.7071, which scales back to (0, 0.7071, 0,
    // 0.7071).
    const float length = std::sqrt(Dot(q, q));
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Inverse(const Quaternionf& rotation)
{
    // Equals the inverse only for a unit quaternion. For any other length the result is off by the
    // squared length: (0, 0, 0, 2) comes back unchanged, where the true inverse has w = 0.5.
    return Conjugate(rotation);
}

Vector3f Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf& rotation)
{
    Quaternionf q = rotation;
    // Scaling to unit length first makes the angles independent of the quaternion's length, so (0,
    // 0, 0, 2) reads the same as identity. The near-zero test has to come before the division.
    const float length = std::sqrt(Dot(q, q));
    if (length < Vector3f::epsilon)
        q = Quaternionf::identity;
    else
        q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
    Vector3f euler;
    QuaternionToEuler(q, euler); // false only at the poles, where z is 0
    return euler;
}

Quaternionf Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f& euler)
{
    return EulerToQuaternion(euler);
}

Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(const Matrix4x4f& m)
{
    Matrix4x4f result = m;
    // Source and destination are the same object, so InvertFull has to keep working in place. Its
    // bool is dropped; a caller that must know whether the matrix was singular uses the Invert
    // call below.
    Matrix4x4f::InvertFull(result, result);
    return result;
}

Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose(const Matrix4x4f& m)
{
    Matrix4x4f result = m;
    result.TransposeInPlace();
    return result;
}

bool Matrix4x4_CUSTOM_INTERNAL_CALL_Invert(const Matrix4x4f& input, Matrix4x4f& result)
{
    return Matrix4x4f::InvertFull(input, result);
}

bool Matrix4x4_Get_Custom_PropIsIdentity(const Matrix4x4f& m)
{
    // The tolerance is absolute and applies per element: 1.000005 on the diagonal passes, 1.0001
    // does not. The negated comparison makes a NaN element fail as well.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if (!(std::fabs(m.Get(row, column) - (row == column ? 1.0f : 0.0f)) <= 1e-5f))
                return false;
    return true;
}

Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(const Vector3f& position, const Quaternionf& rotation,
                                              const Vector3f& scale)
{
    Matrix4x4f m;
    m.SetTRS(position, rotation, scale);
    return m;
}

Matrix4x4f Matrix4x4_CUSTOM_Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4f m;
    for (float& element : m.m_Data)
        element = 0.0f;
    // Each axis is scaled and shifted onto -1 to 1. With left 0 and right 10 the scale is 0.2 and
    // the shift -1, so x = 0 gives -1 and x = 10 gives 1. The view looks down -z: with planes 1
    // and 3, z = -1 gives -1 and z = -3 gives 1. The two limits of a pair must differ, as their
    // difference is the divisor.
    m.Get(0, 0) = 2.0f / (right - left);
    m.Get(1, 1) = 2.0f / (top - bottom);
    m.Get(2, 2) = -2.0f / (zFar - zNear);
    m.Get(0, 3) = -(left + right) / (right - left);
    m.Get(1, 3) = -(bottom + top) / (top - bottom);
    m.Get(2, 3) = -(zNear + zFar) / (zFar - zNear);
    m.Get(3, 3) = 1.0f;
    return m;
}

Matrix4x4f Matrix4x4_CUSTOM_Perspective(float fov, float aspect, float zNear, float zFar)
{
    // Half of the full vertical angle, from degrees to radians. A fov of 90 gives about 0.785 and
    // a cotangent c of 1; with aspect 2 the x scale is then 0.5.
    const float h = (fov * 0.5f / 360.0f) * 2.0f * kPI;
    const float c = std::cos(h) / std::sin(h);
    Matrix4x4f m;
    for (float& element : m.m_Data)
        element = 0.0f;
    m.Get(0, 0) = c / aspect;
    m.Get(1, 1) = c;
    // With planes 1 and 3 these two elements are -2 and -3. A point at z = -1 gets clip z -1 and w
    // 1, so depth -1; one at z = -3 gets 3 and 3, so depth 1.
    m.Get(2, 2) = (zNear + zFar) / (zNear - zFar);
    m.Get(2, 3) = 2.0f * zNear * zFar / (zNear - zFar);
    // Puts -z into w, so the later divide by w shrinks things with distance. For the same reason
    // element (3, 3) stays 0.
    m.Get(3, 2) = -1.0f;
    return m;
}

bool Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains(const AABB& box, const Vector3f& point)
{
    const float p[3] = {point.x, point.y, point.z};
    const float c[3] = {box.m_Center.x, box.m_Center.y, box.m_Center.z};
    const float e[3] = {box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
    // A negative extent puts the lower limit above the upper one, so such a box contains no point.
    for (int axis = 0; axis < 3; ++axis)
        if (p[axis] < c[axis] - e[axis] || p[axis] > c[axis] + e[axis])
            return false;
    return true;
}

float Bounds_CUSTOM_INTERNAL_CALL_Internal_SqrDistance(const AABB& box, const Vector3f& point)
{
    const float p[3] = {point.x, point.y, point.z};
    const float c[3] = {box.m_Center.x, box.m_Center.y, box.m_Center.z};
    const float e[3] = {box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
    // Adds up the squared overshoot of the axes on which the point is outside. For a box from -1
    // to 1 and the point (3, 0, -2) that is 4 + 0 + 1 = 5; on or inside the box it is 0.
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float lo = c[axis] - e[axis];
        const float hi = c[axis] + e[axis];
        if (p[axis] < lo)
            sum += (lo - p[axis]) * (lo - p[axis]);
        else if (p[axis] > hi)
            sum += (p[axis] - hi) * (p[axis] - hi);
    }
    return sum;
}

bool Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay(const Ray& ray, const AABB& box, float& distance)
{
    const float o[3] = {ray.m_Origin.x, ray.m_Origin.y, ray.m_Origin.z};
    const float dir[3] = {ray.m_Direction.x, ray.m_Direction.y, ray.m_Direction.z};
    const float c[3] = {box.m_Center.x, box.m_Center.y, box.m_Center.z};
    const float e[3] = {box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
    // Starts with the whole line; each axis then narrows the interval [tmin, tmax] to the part
    // between its two planes.
    float tmin = -HUGE_VALF;
    float tmax = HUGE_VALF;
    for (int axis = 0; axis < 3; ++axis)
    {
        const float d = c[axis] - o[axis];
        // For a ray parallel to the planes and starting between them, t1 and t2 are infinities of
        // opposite sign and narrow nothing. Starting outside gives two of the same sign, and the
        // interval ends up empty or behind the origin once another axis bounds it.
        const float inv = 1.0f / dir[axis]; // a zero component gives infinities
        const float t1 = (d - e[axis]) * inv;
        const float t2 = (d + e[axis]) * inv;
        // A negative direction component reaches the far plane first, so the two distances swap
        // roles.
        if (t1 < t2)
        {
            tmin = tmin > t1 ? tmin : t1;
            tmax = tmax < t2 ? tmax : t2;
        }
        else
        {
            tmin = tmin > t2 ? tmin : t2;
            tmax = tmax < t1 ? tmax : t1;
        }
        // Either the axes share no stretch of the line, or the box lies wholly behind the origin.
        if (tmax < tmin || tmax < 0.0f)
            return false;
    }
    // Measured in multiples of the direction's length. From the origin along (0, 0, 1) to a box
    // centred at z = 5 with extent 1, tmin is 4 and tmax 6, so the distance is 4.
    distance = tmin;
    return true;
}

Vector3f Bounds_CUSTOM_INTERNAL_CALL_Internal_GetClosestPoint(const AABB& box, const Vector3f& point)
{
    const Vector3f lo = box.GetMin();
    const Vector3f hi = box.GetMax();
    // Clamping each axis on its own gives the nearest point: (3, 0.5, -2) against a box from -1 to
    // 1 becomes (1, 0.5, -1). A point inside comes back as it is, not moved to the surface.
    auto clamp = [](float v, float a, float b) { return v < a ? a : (v > b ? b : v); };
    return Vector3f(clamp(point.x, lo.x, hi.x), clamp(point.y, lo.y, hi.y), clamp(point.z, lo.z, hi.z));
}

std::uint16_t FloatToHalfByTables(float value)
{
    // Initialising a local static runs once even when threads arrive together, as the others wait
    // for the first. The block is const afterwards, so later calls only read it.
    static const HalfConversionBlock s_Block = []
    {
        HalfConversionBlock block;
        HalfConversionTables(block);
        return block;
    }();
    return FloatToHalf(s_Block, value);
}

void RegisterMathBindings()
{
    RegisterInternalCall("OrvexEngine.Vector3::INTERNAL_CALL_Slerp", &Vector3_CUSTOM_INTERNAL_CALL_Slerp);
    RegisterInternalCall("OrvexEngine.LayerMask::LayerToName", &LayerToName);
    RegisterInternalCall("OrvexEngine.LayerMask::NameToLayer", &NameToLayer);
    // Registered straight from the maths library, without a wrapper, so changing that function's
    // signature changes this script call too.
    RegisterInternalCall("OrvexEngine.Mathf::GammaToLinearSpace", &GammaToLinearSpace);
    RegisterInternalCall("OrvexEngine.Quaternion::INTERNAL_CALL_AngleAxis", &Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis);
    RegisterInternalCall("OrvexEngine.Quaternion::INTERNAL_CALL_LookRotation",
                         &Quaternion_CUSTOM_INTERNAL_CALL_LookRotation);
    RegisterInternalCall("OrvexEngine.Quaternion::INTERNAL_CALL_Slerp", &Quaternion_CUSTOM_INTERNAL_CALL_Slerp);
    RegisterInternalCall("OrvexEngine.Quaternion::INTERNAL_CALL_Lerp", &Quaternion_CUSTOM_INTERNAL_CALL_Lerp);
    RegisterInternalCall("OrvexEngine.Quaternion::INTERNAL_CALL_Inverse", &Quaternion_CUSTOM_INTERNAL_CALL_Inverse);
    RegisterInternalCall("OrvexEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
                         &Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad);
    RegisterInternalCall("OrvexEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
                         &Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad);
    RegisterInternalCall("OrvexEngine.Matrix4x4::INTERNAL_CALL_Inverse", &Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse);
    RegisterInternalCall("OrvexEngine.Matrix4x4::INTERNAL_CALL_Transpose", &Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose);
    RegisterInternalCall("OrvexEngine.Matrix4x4::INTERNAL_CALL_Invert", &Matrix4x4_CUSTOM_INTERNAL_CALL_Invert);
    RegisterInternalCall("OrvexEngine.Matrix4x4::get_isIdentity", &Matrix4x4_Get_Custom_PropIsIdentity);
    RegisterInternalCall("OrvexEngine.Matrix4x4::INTERNAL_CALL_TRS", &Matrix4x4_CUSTOM_INTERNAL_CALL_TRS);
    RegisterInternalCall("OrvexEngine.Matrix4x4::Ortho", &Matrix4x4_CUSTOM_Ortho);
    RegisterInternalCall("OrvexEngine.Matrix4x4::Perspective", &Matrix4x4_CUSTOM_Perspective);
    RegisterInternalCall("OrvexEngine.Bounds::INTERNAL_CALL_Internal_Contains",
                         &Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains);
    RegisterInternalCall("OrvexEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance",
                         &Bounds_CUSTOM_INTERNAL_CALL_Internal_SqrDistance);
    RegisterInternalCall("OrvexEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay",
                         &Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay);
    RegisterInternalCall("OrvexEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint",
                         &Bounds_CUSTOM_INTERNAL_CALL_Internal_GetClosestPoint);
}
