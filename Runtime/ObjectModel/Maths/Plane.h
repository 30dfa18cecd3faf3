#pragma once

#include "Runtime/ObjectModel/Maths/Vector3.h"

// Plane as normal and distance: the signed distance of p is
// dot(normal, p) + distance; p is on the inner (kept) side when it is >= 0.
struct Plane
{
    Vector3f normal;
    float distance;

    Plane() = default;
    constexpr Plane(const Vector3f& inNormal, float inDistance) : normal(inNormal), distance(inDistance) {}
    constexpr Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}

    float GetDistanceToPoint(const Vector3f& p) const { return Dot(normal, p) + distance; }
};

// Origin and direction; the direction need not be normalized.
struct Ray
{
    Vector3f m_Origin;
    Vector3f m_Direction;

    Ray() = default;
    constexpr Ray(const Vector3f& origin, const Vector3f& direction) : m_Origin(origin), m_Direction(direction) {}
};

static_assert(sizeof(Plane) == 16 && std::is_standard_layout_v<Plane> && std::is_trivially_copyable_v<Plane>);
static_assert(sizeof(Ray) == 24 && std::is_standard_layout_v<Ray> && std::is_trivially_copyable_v<Ray>);
