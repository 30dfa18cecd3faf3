/*
 * Checks second-order spherical harmonics lighting: adding lights, combining coefficient sets and
 * applying a gamma curve. The 27 floats are three colour channels of nine, with red from 0, green
 * from 9 and blue from 18. The tests start from a cleared set, change it in place and compare
 * coefficients, mostly through a helper that also demands zero wherever no value is listed. The
 * last test instead evaluates the lighting in several directions before and after the curve.
 */
#include <cmath>

#include "MathsTestHelpers.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/SphericalHarmonics.h"

namespace
{
// The 123 filler makes a coefficient that Clear skips visible in later checks.
SphericalHarmonicsL2 Cleared()
{
    SphericalHarmonicsL2 sh;
    for (float& v : sh.sh)
        v = 123.0f;
    sh.Clear();
    return sh;
}

// Compares the 27 coefficients with a sparse list of index and value; an index not listed must be
// zero within the tolerance. An empty list therefore asserts that the whole set is zero.
void ExpectOnly(const SphericalHarmonicsL2& sh, std::initializer_list<std::pair<int, float>> expected, float tolerance)
{
    for (int k = 0; k < 27; ++k)
    {
        float value = 0.0f;
        for (const auto& [index, v] : expected)
        {
            if (index == k)
                value = v;
        }
        EXPECT_NEAR(value, sh.sh[k], tolerance) << "coefficient " << k;
    }
}
} // namespace

TEST(SphericalHarmonics, DirectionalLight)
{
    SphericalHarmonicsL2 sh = Cleared();
    sh.AddDirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 0, 0));
    // A red light along z touches only red: the constant, the linear z term and the z squared
    // term. The terms in x and y vanish.
    ExpectOnly(sh, {{0, 4.0f / 17}, {2, 8.0f / 17}, {6, 2.5f / 17}}, 1e-6f);

    // Every basis function enters: a diagonal light against the coefficient
    // factors and basis values written out by hand.
    const float n = 1.0f / std::sqrt(3.0f);
    sh = Cleared();
    sh.AddDirectionalLight(Vector3f(n, n, n), ColorRGBAf(0, 0, 2));
    // 2.95679307 is 16 pi / 17, scaled here by the blue intensity of 2. Indices 24 and 26 stay
    // zero because z squared - 1/3 and x squared - y squared both vanish on the diagonal.
    const float k = 2.0f * 2.95679307f;
    const float band2 = 1.0925485f * n * n;
    ExpectOnly(sh,
               {{18, k * 0.2820948f * 0.2820948f},
                {19, k * 0.4886025f * n * 0.3257350f},
                {20, k * 0.4886025f * n * 0.3257350f},
                {21, k * 0.4886025f * n * 0.3257350f},
                {22, k * band2 * 0.2731371f},
                {23, k * band2 * 0.2731371f},
                {24, 0.0f},
                {25, k * band2 * 0.2731371f},
                {26, 0.0f}},
               1e-5f);
}

TEST(SphericalHarmonics, AccumulationOperations)
{
    SphericalHarmonicsL2 sh = Cleared();
    sh.AddAmbientLight(ColorRGBAf(0.5f, 0.25f, 1.0f));
    // Ambient light has no direction, so it enters only the constant term of each channel.
    ExpectOnly(sh, {{0, 0.5f}, {9, 0.25f}, {18, 1.0f}}, 0.0f);

    SphericalHarmonicsL2 other = Cleared();
    for (int k = 0; k < 27; ++k)
        other.sh[k] = float(k);
    SphericalHarmonicsL2 sum = sh;
    sum.AddWeighted(other, 0.0f);
    ExpectOnly(sum, {{0, 0.5f}, {9, 0.25f}, {18, 1.0f}}, 0.0f);
    // Other holds its own index at each place, so weights 2 and 1 add three times the index: 27 at
    // index 9 and 78 at index 26.
    sum.AddWeighted(other, 2.0f);
    sum.Add(other);
    EXPECT_EQ(0.5f, sum.sh[0]);
    EXPECT_EQ(0.25f + 27.0f, sum.sh[9]);
    EXPECT_EQ(78.0f, sum.sh[26]);

    // Four floats per channel: the constant, then x, y and z. The coefficients run constant, y, z,
    // x, so red 1, 2, 3, 4 lands as 1, 3, 4, 2.
    const float l1[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Starting from a filled set shows that SetFromL1 also zeroes the second-band terms it has no
    // input for.
    SphericalHarmonicsL2 fromL1 = other;
    fromL1.SetFromL1(l1);
    ExpectOnly(
        fromL1,
        {{0, 1}, {1, 3}, {2, 4}, {3, 2}, {9, 5}, {10, 7}, {11, 8}, {12, 6}, {18, 9}, {19, 11}, {20, 12}, {21, 10}},
        0.0f);
    SphericalHarmonicsL2 weighted = Cleared();
    weighted.AddWeightedL1(l1, 0.5f);
    // Index 1 receives the third input at half weight, 0.5 x 3; index 4 is second band and gains
    // nothing.
    EXPECT_EQ(1.5f, weighted.sh[1]);
    EXPECT_EQ(0.0f, weighted.sh[4]);
}

TEST(SphericalHarmonics, GammaCurve)
{
    SphericalHarmonicsL2 sh = Cleared();
    sh.ApplyGammaCurve();
    // The curve has no constant term, so black stays black.
    ExpectOnly(sh, {}, 0.0f);

    sh.sh[0] = 1.0f;
    sh.sh[9] = 0.5f;
    sh.sh[18] = 0.25f;
    sh.ApplyGammaCurve();
    // A constant of 1 means a radiance of 0.2820948. The cubic 2.3f - 2.05454993f^2 +
    // 0.754544973f^3 turns that into about 0.50226, and dividing by 0.2820948 again gives 1.78047.
    ExpectOnly(sh, {{0, 1.780467f}, {9, 1.012611f}, {18, 0.539715f}}, 1e-5f);

    // The band-2 products of a directional light.
    sh = Cleared();
    sh.AddDirectionalLight(Vector3f(0, 0, 1), ColorRGBAf(1, 1, 1));
    sh.ApplyGammaCurve();
    // Equal channels must yield equal groups nine apart, since the products are formed within a
    // channel.
    ExpectOnly(sh,
               {{0, 0.201774f},
                {2, 0.721244f},
                {6, 0.252647f},
                {9, 0.201774f},
                {11, 0.721244f},
                {15, 0.252647f},
                {18, 0.201774f},
                {20, 0.721244f},
                {24, 0.252647f}},
               2e-6f);
}

TEST(SphericalHarmonics, GammaCurveIsTheCubicOfTheLighting)
{
    // For a light along x the cubic of the radiance, evaluated on a few
    // directions, must match the curved coefficients reasonably well; the
    // products keep bands 0 to 2 only, so this checks signs and symmetry of
    // the product table rather than exact values.
    auto evaluate = [](const SphericalHarmonicsL2& s, const Vector3f& d)
    {
        const float c[9] = {0.282094777f,  -0.325734973f, 0.325734973f,  -0.325734973f, 0.273137093f,
                            -0.273137093f, 0.0788478926f, -0.273137093f, 0.136568546f};
        const float y[9] = {0.2820948f,
                            -0.4886025f * d.y,
                            0.4886025f * d.z,
                            -0.4886025f * d.x,
                            1.0925485f * d.x * d.y,
                            -1.0925485f * d.y * d.z,
                            0.9461747f * (d.z * d.z - 1.0f / 3.0f),
                            -1.0925485f * d.x * d.z,
                            0.5462742f * (d.x * d.x - d.y * d.y)};
        float f = 0.0f;
        // Dividing by c removes the factor included when a light was added, leaving the basis
        // value to be weighted per band. Only the first nine coefficients, the red channel, are
        // read.
        for (int i = 0; i < 9; ++i)
            f += s.sh[i] / c[i] * (i == 0 ? 0.2820948f : 0.3382043f) * y[i];
        return f;
    };
    SphericalHarmonicsL2 sh = Cleared();
    sh.AddAmbientLight(ColorRGBAf(0.4f, 0.4f, 0.4f));
    // The strong ambient term keeps the directional part small, so the higher-band products that
    // are dropped stay within the 2 percent allowed below.
    sh.AddDirectionalLight(Normalize(Vector3f(1, 1, 0)), ColorRGBAf(0.05f, 0.05f, 0.05f));
    // ApplyGammaCurve works in place, so the uncurved set is kept to compute the expected cubic.
    SphericalHarmonicsL2 curved = sh;
    curved.ApplyGammaCurve();
    for (const Vector3f& d : {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Normalize(Vector3f(1, 1, 0)),
                              Normalize(Vector3f(-1, 1, 1))})
    {
        const float f = evaluate(sh, d);
        const float expected = 2.3f * f - 2.05454993f * f * f + 0.754544973f * f * f * f;
        EXPECT_NEAR(expected, evaluate(curved, d), 0.02f * std::fabs(expected)) << d.x << " " << d.y << " " << d.z;
    }
}
