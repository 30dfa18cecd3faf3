#pragma once

#include "Runtime/ObjectModel/Maths/Vector3.h"

class Matrix4x4f;

// 3x3 matrix, column-major: the element of row r and column c is at c * 3 + r,
// so the columns are the images of the x, y and z axes.
class Matrix3x3f
{
public:
    float m_Data[9];

    Matrix3x3f() = default;

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetScale(const Vector3f& scale);
    Matrix3x3f& SetFromMatrix4x4(const Matrix4x4f& m);
    // Right-handed rotation about a unit axis.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float radians);
    // Rotation taking unit vector from onto unit vector to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    // Through the general 4x4 inverse; a singular matrix becomes all zero and
    // the result is false.
    bool Invert();
    bool InvertTranspose();

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
};

// Writes a row-major matrix (mtx[row][column]) rotating unit vector from onto to.
void FromToRotation(const float from[3], const float to[3], float mtx[3][3]);
// Euler angles in radians; false in the two gimbal-lock cases.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
// Columns x, y, z from a forward and an up direction; false when they give no frame.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& m);

static_assert(sizeof(Matrix3x3f) == 36 && std::is_standard_layout_v<Matrix3x3f> &&
              std::is_trivially_copyable_v<Matrix3x3f>);
