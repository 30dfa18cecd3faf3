// Bounds, Ray, Plane and Rect: registrations, the Bounds internal calls and
// the texts.
#include "ScriptingAPI/Math/Bounds.h"
#include "ScriptingAPI/Math/Plane.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Math/Rect.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Math/ValueSupport.h"

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Bounds, "OrvexEngine", "Bounds", "OrvexEngine")
{
    ZELKOR_FIELD(center, Private);
    ZELKOR_FIELD(extents, Private);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Ray, "OrvexEngine", "Ray", "OrvexEngine")
{
    ZELKOR_FIELD(origin, Private);
    ZELKOR_FIELD(direction, Private);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Plane, "OrvexEngine", "Plane", "OrvexEngine")
{
    ZELKOR_FIELD(normal, Private);
    ZELKOR_FIELD(distance, Private);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Rect, "OrvexEngine", "Rect", "OrvexEngine")
{
    ZELKOR_FIELD(x, Private);
    ZELKOR_FIELD(y, Private);
    ZELKOR_FIELD(width, Private);
    ZELKOR_FIELD(height, Private);
}

namespace OrvexEngine
{

bool Bounds::Internal_Contains(const Bounds& box, const Vector3& point)
{
    static zelkor::InternalCall<bool(Bounds&, Vector3&)> s_Call("OrvexEngine.Bounds::INTERNAL_CALL_Internal_Contains",
                                                                zelkor::kStaticCall);
    return s_Call(detail::ByRef(box), detail::ByRef(point));
}

float Bounds::Internal_SqrDistance(const Bounds& box, const Vector3& point)
{
    static zelkor::InternalCall<float(Bounds&, Vector3&)> s_Call(
        "OrvexEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance", zelkor::kStaticCall);
    return s_Call(detail::ByRef(box), detail::ByRef(point));
}

bool Bounds::Internal_IntersectRay(const Ray& ray, const Bounds& box, float& distance)
{
    static zelkor::InternalCall<bool(Ray&, Bounds&, float&)> s_Call(
        "OrvexEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay", zelkor::kStaticCall);
    return s_Call(detail::ByRef(ray), detail::ByRef(box), distance);
}

Vector3 Bounds::Internal_GetClosestPoint(const Bounds& box, const Vector3& point)
{
    static zelkor::InternalCall<Vector3(Bounds&, Vector3&)> s_Call(
        "OrvexEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint", zelkor::kStaticCall);
    return s_Call(detail::ByRef(box), detail::ByRef(point));
}

bool Bounds::Equals(System::Object* other) const
{
    return other && other->GetClass() == zelkor::ClassOf<Bounds>() && Equals(zelkor::Unbox<Bounds>(other));
}

int32_t Bounds::GetHashCode() const
{
    return center.GetHashCode() ^ detail::ShiftLeft(extents.GetHashCode(), 2);
}

namespace
{
System::String* BoundsFormat()
{
    static System::String* const s_Format = System::String::New("Center: {0}, Extents: {1}");
    return s_Format;
}
} // namespace

System::String* Bounds::ToString() const
{
    return System::String::Format(BoundsFormat(), zelkor::Box(center), zelkor::Box(extents));
}

System::String* Bounds::ToString(const System::String* format) const
{
    return System::String::Format(BoundsFormat(), center.ToString(format), extents.ToString(format));
}

System::String* Ray::ToString() const
{
    static System::String* const s_Format = System::String::New("Origin: {0}, Dir: {1}");
    return System::String::Format(s_Format, zelkor::Box(origin), zelkor::Box(direction));
}

bool Rect::Equals(const Rect& other) const
{
    return detail::SameFloat(x, other.x) && detail::SameFloat(y, other.y) && detail::SameFloat(width, other.width) &&
           detail::SameFloat(height, other.height);
}

bool Rect::Equals(System::Object* other) const
{
    return other && other->GetClass() == zelkor::ClassOf<Rect>() && Equals(zelkor::Unbox<Rect>(other));
}

// x, width, y, height: the order differs from the fields'.
int32_t Rect::GetHashCode() const
{
    return detail::FourFloatHash(x, width, y, height);
}

System::String* Rect::ToString() const
{
    static System::String* const s_Format = System::String::New("(x:{0:F2}, y:{1:F2}, width:{2:F2}, height:{3:F2})");
    return System::String::Format(s_Format, x, y, width, height);
}

} // namespace OrvexEngine
