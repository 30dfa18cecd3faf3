#pragma once

// Conversions between quaternions, rotation matrices and Euler angles, and
// the interpolation of rotations. Angles are radians; Euler rotations apply
// z first, then x, then y.

struct Vector3f;
struct Quaternionf;
class Matrix3x3f;
class Matrix4x4f;

void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m);
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& m);
void Matrix3x3ToQuaternion(const Matrix3x3f& m, Quaternionf& q);
void Matrix4x4ToQuaternion(const Matrix4x4f& m, Quaternionf& q);

Quaternionf EulerToQuaternion(const Vector3f& euler);
// False in the gimbal-lock cases of MatrixToEuler.
bool QuaternionToEuler(const Quaternionf& q, Vector3f& euler);

// False (q unchanged) when forward and up give no frame.
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& q);

Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t);
