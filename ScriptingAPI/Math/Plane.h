// OrvexEngine.Plane: the points p with Dot(normal, p) + distance = 0.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{

struct Plane
{
    Vector3 normal;
    float distance = 0;

    constexpr Plane() = default;
    // normal is declared before distance and so is initialised first; distance uses the unit
    // normal. A normal of (0, 2, 0) through (0, 3, 0) gives distance -3.
    Plane(Vector3 inNormal, Vector3 inPoint)
        : normal(Vector3::Normalize(inNormal)), distance(-Vector3::Dot(normal, inPoint))
    {
    }
    // d is not rescaled with the normal: (0, 2, 0) with -6 is the plane y = 6, not y = 3.
    Plane(Vector3 inNormal, float d) : normal(Vector3::Normalize(inNormal)), distance(d) {}
    // Swapping b and c flips the normal.
    Plane(Vector3 a, Vector3 b, Vector3 c)
        : normal(Vector3::Normalize(Vector3::Cross(b - a, c - a))), distance(-Vector3::Dot(normal, a))
    {
    }

    Vector3 get_normal() const { return normal; }
    float get_distance() const { return distance; }

    // enter is set in every case: 0 for a parallel ray, negative for a plane
    // behind the ray (false).
    bool Raycast(Ray ray, float& enter) const
    {
        float vdot = Vector3::Dot(ray.direction, normal);
        // Solves for the distance along the ray: from (0, 5, 0) straight down to y = 0, vdot is
        // -1, ndot is -5 and enter is 5.
        float ndot = -Vector3::Dot(ray.origin, normal) - distance;
        if (Mathf::Approximately(vdot, 0.0f))
        {
            enter = 0.0f;
            return false;
        }
        enter = ndot / vdot;
        // A ray starting on the plane gives 0 and returns false.
        return enter > 0.0f;
    }
};

static_assert(sizeof(Plane) == 16 && alignof(Plane) == 4, "a vector and a float");
static_assert(std::is_standard_layout_v<Plane> && std::is_trivially_copyable_v<Plane>, "copied as plain memory");

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::Plane);
