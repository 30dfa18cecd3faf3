/*
 * Runs a fixed pseudo-random sequence through the matrix, box, culling and spherical-harmonics
 * kernels and folds the raw result bits into one CRC. Both the sample sequence and the checksum
 * depend on order, so adding, removing or moving a Sample or Fold call changes the final value.
 */
#include "Tests/Runtime/ObjectModel/Maths/MathsKernelWorkload.h"

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Culling.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Plane.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Maths/SphericalHarmonics.h"

namespace
{
// Values spread over several orders of magnitude, from a fixed sequence.
float Sample(std::uint32_t& state)
{
    // The top 24 bits become a signed integer, which a float holds exactly. Dividing by 2^20 gives
    // values from -8 up to just below 8.
    state = state * 1664525u + 1013904223u;
    return float(int(state >> 8) - (1 << 23)) / float(1 << 20);
}

// Hashes the object's bytes, so 0.0 and -0.0 count as different. Padding would be hashed too, so T
// should have none.
template <class T> void Fold(std::uint32_t& crc, const T& value)
{
    crc = CRC32Update(crc, &value, int(sizeof(value)));
}
} // namespace

std::uint32_t MathsKernelWorkloadCRC()
{
    std::uint32_t crc = CRC32Begin();
    std::uint32_t state = 12345u;

    for (int i = 0; i < 200; ++i)
    {
        const Vector3f position(Sample(state), Sample(state), Sample(state));
        const Quaternionf rotation = EulerToQuaternion(Vector3f(Sample(state), Sample(state), Sample(state)));
        // The x scale stays between 0.2 and 1.8 and z near 2, so the transform never collapses.
        const Vector3f scale(1.0f + Sample(state) * 0.1f, 0.5f, 2.0f + Sample(state) * 0.01f);
        Matrix4x4f a, b, product, inverse;
        a.SetTRS(position, rotation, scale);
        for (float& v : b.m_Data)
            v = Sample(state);
        MultiplyMatrices4x4(a, b, product);
        Fold(crc, product);
        // Must precede the fold of inverse, because this call fills it.
        Fold(crc, Matrix4x4f::InvertFull(product, inverse));
        Fold(crc, inverse);
        MultiplyMatrices3x4(a, a, product);
        Fold(crc, product);

        const AABB box(position, Vector3f(1.0f + Sample(state) * 0.01f, 2.0f, 0.5f));
        AABB moved;
        TransformAABB(box, a, moved);
        Fold(crc, moved);

        Plane planes[6];
        for (Plane& plane : planes)
            plane = Plane(Sample(state) * 0.1f, 1.0f, Sample(state) * 0.1f, Sample(state));
        float optimized[6 * 4 * 2];
        // The tests below take the padded count, not 6.
        const int padded = PrepareOptimizedPlanes(planes, 6, optimized);
        Fold(crc, IntersectAABBOptimizedPlanes(box, optimized, padded));
        const float sphere[4] = {position.x, position.y, position.z, 3.0f};
        Fold(crc, IntersectSphereOptimizedPlanes(sphere, optimized, padded));
        Fold(crc, IntersectAABBPlanes(box, planes, 6));
    }

    SphericalHarmonicsL2 sh;
    sh.Clear();
    for (int i = 0; i < 16; ++i)
        sh.AddDirectionalLight(Vector3f(Sample(state), 1.0f, Sample(state)),
                               ColorRGBAf(0.5f + Sample(state) * 0.01f, 0.25f, 1.0f, 1.0f));
    sh.AddAmbientLight(ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
    // Runs after all lights are summed, since the curve is applied to the total.
    sh.ApplyGammaCurve();
    Fold(crc, sh);
    return CRC32Finish(crc);
}
