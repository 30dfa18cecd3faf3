#include "Runtime/ObjectModel/Maths/SphericalHarmonics.h"

#include <iterator>

#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Simd/Float4.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

namespace
{
// Basis normalisation times the clamped-cosine convolution weight of each
// coefficient's band, with the basis sign.
constexpr float kFactors[9] = {0.282094777f,  -0.325734973f, 0.325734973f,  -0.325734973f, 0.273137093f,
                               -0.273137093f, 0.0788478926f, -0.273137093f, 0.136568546f};
constexpr float kY0 = 0.282094806f;
constexpr float kBand1 = 0.48860251903533936f;
constexpr float kBand2XY = 1.0925484895706177f;
constexpr float kBand2Z = 0.946174681186676f;
constexpr float kBand2XX = 0.5462742447853088f;
constexpr float kSixteenPiOver17 = 2.95679307f;
constexpr float kSeventeenOver16Pi = 0.338204265f;
constexpr float kTwoSqrtPi = 3.54490781f;

// One non-zero integral over the sphere of Yi * Yj * Yk (i <= j <= k).
struct Triple
{
    int i, j, k;
    float value;
};

constexpr Triple kTriples[] = {
    {0, 0, 0, 0.2820948f},  {0, 1, 1, 0.2820948f},  {0, 2, 2, 0.2820948f},  {0, 3, 3, 0.2820948f},
    {0, 4, 4, 0.2820948f},  {0, 5, 5, 0.2820948f},  {0, 6, 6, 0.2820948f},  {0, 7, 7, 0.2820948f},
    {0, 8, 8, 0.2820948f},  {1, 2, 5, 0.2185097f},  {1, 3, 4, 0.2185097f},  {2, 3, 7, 0.2185097f},
    {3, 3, 8, 0.2185097f},  {1, 1, 8, -0.2185097f}, {2, 2, 6, 0.2523133f},  {1, 1, 6, -0.1261566f},
    {3, 3, 6, -0.1261566f}, {6, 6, 6, 0.1802238f},  {4, 4, 6, -0.1802238f}, {6, 8, 8, -0.1802238f},
    {4, 5, 7, 0.1560783f},  {7, 7, 8, 0.1560783f},  {5, 5, 8, -0.1560783f}, {5, 5, 6, 0.0901119f},
    {6, 7, 7, 0.0901119f},
};

// (a (x) b)_k = sum over i, j of G_ijk a_i b_j: every distinct ordering of
// each triple is one term.
struct Term
{
    int out, a, b;
    float value;
};

struct TermList
{
    Term terms[std::size(kTriples) * 6];
    int count;
};

constexpr TermList BuildTerms()
{
    constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    TermList list{};
    for (const Triple& t : kTriples)
    {
        const int idx[3] = {t.i, t.j, t.k};
        for (const auto& order : kOrders)
        {
            const Term term{idx[order[2]], idx[order[0]], idx[order[1]], t.value};
            bool seen = false;
            for (int m = 0; m < list.count; ++m)
                seen =
                    seen || (list.terms[m].out == term.out && list.terms[m].a == term.a && list.terms[m].b == term.b);
            if (!seen)
                list.terms[list.count++] = term;
        }
    }
    return list;
}

constexpr auto kTerms = BuildTerms();

using math::float4;

// Nine coefficients of red, green and blue together; the fourth lane carries
// no data.
struct ColorCoefficients
{
    float4 c[9];
};

void Product(const ColorCoefficients& a, const ColorCoefficients& b, ColorCoefficients& out)
{
    for (float4& v : out.c)
        v = math::Splat(0.0f);
    for (int n = 0; n < kTerms.count; ++n)
    {
        const Term& t = kTerms.terms[n];
        out.c[t.out] = out.c[t.out] + math::Splat(t.value) * a.c[t.a] * b.c[t.b];
    }
}
} // namespace

void SphericalHarmonicsL2::Clear()
{
    for (float& v : sh)
        v = 0.0f;
}

void SphericalHarmonicsL2::Add(const SphericalHarmonicsL2& other)
{
    for (int k = 0; k < 27; ++k)
        sh[k] += other.sh[k];
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int k = 0; k < 27; ++k)
        sh[k] += other.sh[k] * weight;
}

void SphericalHarmonicsL2::SetFromL1(const float l1[12])
{
    for (int c = 0; c < 3; ++c)
    {
        float* channel = sh + 9 * c;
        const float* s = l1 + 4 * c;
        channel[0] = s[0];
        channel[1] = s[2];
        channel[2] = s[3];
        channel[3] = s[1];
        for (int i = 4; i < 9; ++i)
            channel[i] = 0.0f;
    }
}

void SphericalHarmonicsL2::AddWeightedL1(const float l1[12], float weight)
{
    SphericalHarmonicsL2 temporary;
    temporary.SetFromL1(l1);
    AddWeighted(temporary, weight);
}

void SphericalHarmonicsL2::AddAmbientLight(const ColorRGBAf& color)
{
    sh[0] += color.r;
    sh[9] += color.g;
    sh[18] += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color)
{
    const float x = direction.x, y = direction.y, z = direction.z;
    // Per channel, coefficients 0-3 and 4-7 four at a time and 8 alone: the
    // same products in the same order as one at a time. The basis is built
    // in registers (stored as floats and loaded as lanes, it stalled on the
    // stores); the forward light setup folds lights into every lit object.
    const math::float4 basisLow = math::Set(kY0, -kBand1 * y, kBand1 * z, -kBand1 * x);
    const math::float4 basisHigh =
        math::Set(kBand2XY * x * y, -kBand2XY * y * z, kBand2Z * (z * z + -0.333333343f), -kBand2XY * x * z);
    const float basis8 = kBand2XX * (x * x - y * y);
    const math::float4 factorsLow = math::Load4(kFactors), factorsHigh = math::Load4(kFactors + 4);
    const float channels[3] = {color.r, color.g, color.b};
    for (int c = 0; c < 3; ++c)
    {
        const float scaled = channels[c] * kSixteenPiOver17;
        const math::float4 lanes = math::Splat(scaled);
        float* out = sh + 9 * c;
        math::Store4(out, math::Load4(out) + (lanes * basisLow) * factorsLow);
        math::Store4(out + 4, math::Load4(out + 4) + (lanes * basisHigh) * factorsHigh);
        out[8] += (scaled * basis8) * kFactors[8];
    }
}

void SphericalHarmonicsL2::ApplyGammaCurve()
{
    // To plain function coefficients, p(f) = 2.3 f - 2.05454993 f^2 +
    // 0.754544973 f^3 through products, then back to the stored form.
    ColorCoefficients e;
    for (int i = 0; i < 9; ++i)
    {
        const float inverseFactor = 1.0f / kFactors[i];
        const float scale = (i == 0) ? kY0 : kSeventeenOver16Pi;
        e.c[i] = math::Set(sh[i] * scale * inverseFactor, sh[9 + i] * scale * inverseFactor,
                           sh[18 + i] * scale * inverseFactor, 0.0f);
    }
    ColorCoefficients square, cube;
    Product(e, e, square);
    Product(square, e, cube);
    for (int i = 0; i < 9; ++i)
    {
        const float4 g =
            math::Splat(2.3f) * e.c[i] - math::Splat(2.05454993f) * square.c[i] + math::Splat(0.754544973f) * cube.c[i];
        const float scale = (i == 0) ? kTwoSqrtPi : kSixteenPiOver17;
        float lanes[4];
        math::Store4(lanes, g * math::Splat(scale) * math::Splat(kFactors[i]));
        sh[i] = lanes[0];
        sh[9 + i] = lanes[1];
        sh[18 + i] = lanes[2];
    }
}
