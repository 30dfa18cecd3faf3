/*
 * Builds 3x3 rotation and scale matrices, inverts them, and converts between matrices, Euler
 * angles and look directions. Inversion borrows the 4x4 routine by widening and narrowing again.
 * The free functions handle the degenerate directions, where a cross product or a cosine vanishes,
 * in separate branches, and two of them report those cases through their return value.
 */
#include "Runtime/ObjectModel/Maths/Matrix3x3.h"

#include <cmath>
#include <utility>

#include "Runtime/ObjectModel/Maths/Matrix4x4.h"

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    return SetScale(Vector3f(1.0f, 1.0f, 1.0f));
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& scale)
{
    for (float& f : m_Data)
        f = 0.0f;
    m_Data[0] = scale.x;
    m_Data[4] = scale.y;
    m_Data[8] = scale.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromMatrix4x4(const Matrix4x4f& m)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    return *this;
}

// The axis must have unit length, or the result is no pure rotation. Read column by column, a
// quarter turn about z has (0, 1, 0) as its first column, so x turns towards y.
Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    m_Data[0] = c + t * x * x;
    m_Data[1] = t * x * y + s * z;
    m_Data[2] = t * x * z - s * y;
    m_Data[3] = t * x * y - s * z;
    m_Data[4] = c + t * y * y;
    m_Data[5] = t * y * z + s * x;
    m_Data[6] = t * x * z + s * y;
    m_Data[7] = t * y * z - s * x;
    m_Data[8] = c + t * z * z;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    float mtx[3][3];
    FromToRotation(from.GetPtr(), to.GetPtr(), mtx);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Get(r, c) = mtx[r][c];
    return *this;
}

bool Matrix3x3f::Invert()
{
    Matrix4x4f wide;
    wide.SetFromMatrix3x3(*this);
    const bool ok = Matrix4x4f::InvertFull(wide, wide);
    // Copied back even when the inversion fails, so on false the old contents are replaced by
    // whatever InvertFull left in wide.
    SetFromMatrix4x4(wide);
    return ok;
}

// Swapping the three off-diagonal pairs transposes the inverse, the form that keeps normals
// perpendicular under non-uniform scale. The swaps run on failure too.
bool Matrix3x3f::InvertTranspose()
{
    const bool ok = Invert();
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return ok;
}

void FromToRotation(const float from[3], const float to[3], float mtx[3][3])
{
    // The cosine of the angle, provided both vectors have unit length. Near 1 or -1 the cross
    // product used below almost vanishes, so those cases leave early.
    const float e = from[0] * to[0] + from[1] * to[1] + from[2] * to[2];
    if (double(e) > 0.999999)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mtx[r][c] = (r == c) ? 1.0f : 0.0f;
        return;
    }
    if (double(e) < -0.999999)
    {
        // Nearly opposite: a half turn about an axis perpendicular to from.
        float axis[3] = {0.0f, from[2], -from[1]};
        float lengthSq = axis[1] * axis[1] + axis[2] * axis[2];
        // The first axis collapses when from lies along x, so a second perpendicular is used. For
        // from (1, 0, 0) it is (0, 0, 1), and the half turn becomes diag(-1, -1, 1).
        if (double(lengthSq) < 1e-6)
        {
            axis[0] = -from[2];
            axis[1] = 0.0f;
            axis[2] = from[0];
            lengthSq = axis[0] * axis[0] + axis[2] * axis[2];
        }
        const float length = std::sqrt(lengthSq);
        for (float& a : axis)
            a /= length;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mtx[r][c] = 2.0f * axis[r] * axis[c] - ((r == c) ? 1.0f : 0.0f);
        return;
    }
    const float v[3] = {from[1] * to[2] - from[2] * to[1], from[2] * to[0] - from[0] * to[2],
                        from[0] * to[1] - from[1] * to[0]};
    // Equals 1 / (1 + e) for unit vectors. Turning x to y gives e = 0, v = (0, 0, 1) and h = 1.
    const float h = (1.0f - e) / (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const float hvx = h * v[0];
    const float hvz = h * v[2];
    const float hvxy = hvx * v[1];
    const float hvxz = hvx * v[2];
    const float hvyz = hvz * v[1];
    mtx[0][0] = e + hvx * v[0];
    mtx[0][1] = hvxy - v[2];
    mtx[0][2] = hvxz + v[1];
    mtx[1][0] = hvxy + v[2];
    mtx[1][1] = e + h * v[1] * v[1];
    mtx[1][2] = hvyz - v[0];
    mtx[2][0] = hvxz - v[1];
    mtx[2][1] = hvyz + v[0];
    mtx[2][2] = e + hvz * v[2];
}

namespace
{
constexpr float kTwoPI = 6.2831855f;

// Adds or removes a single turn, enough for asin and atan2 results. Values down to -1e-4 stay, so
// noise around zero does not jump to nearly a full turn.
float WrapAngle(float a)
{
    if (a < -1e-4f)
        return a + kTwoPI;
    if (a > 6.2830853f)
        return a - kTwoPI;
    return a;
}
} // namespace

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    // This element is -sin(x) for a rotation applied in the order z, x, y. Beyond 0.999 cos(x) is
    // nearly zero and y and z turn about the same axis, so y takes the whole turn and z becomes 0;
    // false reports this, with the angles still written.
    const float m12 = m.Get(1, 2);
    if (m12 > -0.999f && m12 < 0.999f)
    {
        euler.x = WrapAngle(std::asin(-m12));
        euler.y = WrapAngle(std::atan2(m.Get(0, 2), m.Get(2, 2)));
        euler.z = WrapAngle(std::atan2(m.Get(1, 0), m.Get(1, 1)));
        return true;
    }
    if (m12 <= -0.999f)
    {
        euler.x = 1.5707964f;
        euler.y = WrapAngle(std::atan2(m.Get(0, 1), m.Get(0, 0)));
    }
    else
    {
        euler.x = 4.712389f;
        euler.y = WrapAngle(std::atan2(-m.Get(0, 1), m.Get(0, 0)));
    }
    euler.z = 0.0f;
    return false;
}

bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& m)
{
    const float forwardLength = Magnitude(forward);
    if (forwardLength < Vector3f::epsilon)
    {
        m.SetIdentity();
        return false;
    }
    const Vector3f z = forward / forwardLength;
    // up need be neither unit length nor perpendicular to forward, but a parallel up leaves no
    // side axis and gives the identity.
    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    if (xLength < Vector3f::epsilon)
    {
        m.SetIdentity();
        return false;
    }
    x /= xLength;
    const Vector3f y = Cross(z, x);
    // This exit leaves m unwritten, whereas the two above set it to the identity.
    if (std::fabs(SqrMagnitude(y) - 1.0f) > 1e-6f)
        return false;

    const Vector3f columns[3] = {x, y, z};
    for (int c = 0; c < 3; ++c)
    {
        m.Get(0, c) = columns[c].x;
        m.Get(1, c) = columns[c].y;
        m.Get(2, c) = columns[c].z;
    }
    return true;
}
