/*
 * Shared support for the maths tests: comparisons by component, a plain reference product and a
 * repeatable number source. A tolerance of zero demands equal values, though 0.0 and -0.0 still
 * match.
 */
#pragma once

#include <gtest/gtest.h>

#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

inline void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Compares components, not rotations: q and -q turn a vector alike but fail here.
inline void ExpectNear(const Quaternionf& expected, const Quaternionf& actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

inline void ExpectNear(const Matrix4x4f& expected, const Matrix4x4f& actual, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "element " << i;
}

inline Matrix4x4f Identity4x4()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// Product by the textbook formula, to check the optimised kernels against.
inline Matrix4x4f ReferenceProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c) +
                            a.Get(r, 3) * b.Get(3, c);
    return out;
}

// A deterministic spread of values in [-range, range].
struct TestRandom
{
    // The fixed seed gives each new instance the same sequence, so failures repeat.
    unsigned state = 12345u;
    float Next(float range = 1.0f)
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 lie in [0, 1), then map to [-1, 1). For example, 2^23
        // gives 0.5 and so 0.
        return (float(state >> 8) / float(1u << 24) * 2.0f - 1.0f) * range;
    }
    Vector3f NextVector(float range = 1.0f) { return Vector3f(Next(range), Next(range), Next(range)); }
};
