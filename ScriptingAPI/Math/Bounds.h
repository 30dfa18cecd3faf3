// OrvexEngine.Bounds: an axis-aligned box as center and extents (half the
// size), the layout of the engine's AABB. Negative extents stay negative.
// Four queries are internal calls.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cstdint>

namespace System
{
class String;
}

namespace OrvexEngine
{

struct Bounds
{
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    Bounds(Vector3 inCenter, Vector3 size) : center(inCenter), extents(size * 0.5f) {}

    Vector3 get_center() const { return center; }
    void set_center(Vector3 value) { center = value; }
    Vector3 get_extents() const { return extents; }
    void set_extents(Vector3 value) { extents = value; }
    Vector3 get_size() const { return extents + extents; }
    void set_size(Vector3 value) { extents = value * 0.5f; }
    Vector3 get_min() const { return center - extents; }
    Vector3 get_max() const { return center + extents; }
    void set_min(Vector3 value) { SetMinMax(value, get_max()); }
    void set_max(Vector3 value) { SetMinMax(get_min(), value); }
    void SetMinMax(Vector3 min, Vector3 max)
    {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }
    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(get_min(), point), Vector3::Max(get_max(), point)); }
    void Encapsulate(Bounds bounds)
    {
        Encapsulate(bounds.center - bounds.extents);
        Encapsulate(bounds.center + bounds.extents);
    }
    void Expand(float amount)
    {
        amount *= 0.5f;
        extents = extents + Vector3(amount, amount, amount);
    }
    void Expand(Vector3 amount) { extents = extents + amount * 0.5f; }
    // Touching boxes intersect; a NaN makes it false.
    bool Intersects(Bounds other) const
    {
        Vector3 min = get_min(), max = get_max(), otherMin = other.get_min(), otherMax = other.get_max();
        return min.x <= otherMax.x && max.x >= otherMin.x && min.y <= otherMax.y && max.y >= otherMin.y &&
               min.z <= otherMax.z && max.z >= otherMin.z;
    }

    // The surface is inside.
    bool Contains(Vector3 point) const { return Internal_Contains(*this, point); }
    // 0 inside.
    float SqrDistance(Vector3 point) const { return Internal_SqrDistance(*this, point); }
    // distance is negative for a ray that starts inside; untouched on a miss.
    bool IntersectRay(Ray ray) const
    {
        float distance;
        return Internal_IntersectRay(ray, *this, distance);
    }
    bool IntersectRay(Ray ray, float& distance) const { return Internal_IntersectRay(ray, *this, distance); }
    Vector3 ClosestPoint(Vector3 point) const { return Internal_GetClosestPoint(*this, point); }

    static bool Internal_Contains(const Bounds& box, const Vector3& point);
    static float Internal_SqrDistance(const Bounds& box, const Vector3& point);
    static bool Internal_IntersectRay(const Ray& ray, const Bounds& box, float& distance);
    static Vector3 Internal_GetClosestPoint(const Bounds& box, const Vector3& point);

    friend bool operator==(Bounds l, Bounds r) { return l.center == r.center && l.extents == r.extents; }
    friend bool operator!=(Bounds l, Bounds r) { return !(l == r); }

    bool Equals(const Bounds& other) const { return center.Equals(other.center) && extents.Equals(other.extents); }
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;
    System::String* ToString() const;
    System::String* ToString(const System::String* format) const;
};

static_assert(sizeof(Bounds) == 24 && alignof(Bounds) == 4, "two vectors");
static_assert(std::is_standard_layout_v<Bounds> && std::is_trivially_copyable_v<Bounds>, "copied as plain memory");

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::Bounds);
