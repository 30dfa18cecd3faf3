#pragma once

#include <type_traits>

struct Vector3f;
struct ColorRGBAf;

// Lighting as spherical-harmonic bands 0 to 2: nine coefficients per colour
// channel, channel-major (coefficient i of channel c at 9 * c + i). Copied
// as plain bytes by its users.
struct SphericalHarmonicsL2
{
    float sh[27];

    void Clear();
    void Add(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // l1 holds 4 floats per channel: constant, x, y and z terms.
    void SetFromL1(const float l1[12]);
    void AddWeightedL1(const float l1[12], float weight);
    // Adds the colour to the constant terms as it is.
    void AddAmbientLight(const ColorRGBAf& color);
    // The direction is used as given (not normalised).
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);
    // Replaces the lighting f by the cubic p(f) that maps linear to gamma
    // space, truncated to bands 0 to 2.
    void ApplyGammaCurve();
};

static_assert(sizeof(SphericalHarmonicsL2) == 108 && std::is_standard_layout_v<SphericalHarmonicsL2> &&
              std::is_trivially_copyable_v<SphericalHarmonicsL2>);
