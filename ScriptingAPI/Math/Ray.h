// OrvexEngine.Ray: an origin and a normalised direction (the layout of the
// engine's Ray).
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace System
{
class String;
}

namespace OrvexEngine
{

struct Ray
{
    Vector3 origin;
    Vector3 direction;

    constexpr Ray() = default;
    // A direction of magnitude at most 1e-5 is stored as zero.
    Ray(Vector3 inOrigin, Vector3 inDirection) : origin(inOrigin), direction(Vector3::Normalize(inDirection)) {}

    Vector3 get_origin() const { return origin; }
    Vector3 get_direction() const { return direction; }
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    System::String* ToString() const;
};

static_assert(sizeof(Ray) == 24 && alignof(Ray) == 4, "two vectors");
static_assert(std::is_standard_layout_v<Ray> && std::is_trivially_copyable_v<Ray>, "copied as plain memory");

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::Ray);
