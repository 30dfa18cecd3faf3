/*
 * Implements the parts of the script-side quaternion that are not inline: engine calls for
 * construction, interpolation, inversion and Euler conversion, plus equality, hashing and text.
 * Each engine wrapper keeps its call object in a function-local static, built on first use, and
 * passes const arguments through ByRef because the call signatures take non-const references. The
 * Euler pair works in radians, and the inline degree-based methods convert on their side of the
 * call.
 */
#include "ScriptingAPI/Math/Quaternion.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Math/ValueSupport.h"
#include "ScriptingAPI/Math/Vector4.h"

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Quaternion, "OrvexEngine", "Quaternion", "OrvexEngine")
{
    ZELKOR_FIELD(x, Public);
    ZELKOR_FIELD(y, Public);
    ZELKOR_FIELD(z, Public);
    ZELKOR_FIELD(w, Public);
}

namespace OrvexEngine
{

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis)
{
    static zelkor::InternalCall<Quaternion(float, Vector3&)> s_Call("OrvexEngine.Quaternion::INTERNAL_CALL_AngleAxis",
                                                                    zelkor::kStaticCall);
    // The angle goes through unconverted, in degrees, unlike the Euler calls below.
    return s_Call(angle, detail::ByRef(axis));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards)
{
    static zelkor::InternalCall<Quaternion(Vector3&, Vector3&)> s_Call(
        "OrvexEngine.Quaternion::INTERNAL_CALL_LookRotation", zelkor::kStaticCall);
    return s_Call(detail::ByRef(forward), detail::ByRef(upwards));
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    static zelkor::InternalCall<Quaternion(Quaternion&, Quaternion&, float)> s_Call(
        "OrvexEngine.Quaternion::INTERNAL_CALL_Slerp", zelkor::kStaticCall);
    return s_Call(detail::ByRef(a), detail::ByRef(b), t);
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t)
{
    static zelkor::InternalCall<Quaternion(Quaternion&, Quaternion&, float)> s_Call(
        "OrvexEngine.Quaternion::INTERNAL_CALL_Lerp", zelkor::kStaticCall);
    return s_Call(detail::ByRef(a), detail::ByRef(b), t);
}

Quaternion Quaternion::Inverse(const Quaternion& rotation)
{
    static zelkor::InternalCall<Quaternion(Quaternion&)> s_Call("OrvexEngine.Quaternion::INTERNAL_CALL_Inverse",
                                                                zelkor::kStaticCall);
    return s_Call(detail::ByRef(rotation));
}

// Returns radians; get_eulerAngles scales each component to degrees afterwards.
Vector3 Quaternion::Internal_ToEulerRad(const Quaternion& rotation)
{
    static zelkor::InternalCall<Vector3(Quaternion&)> s_Call(
        "OrvexEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", zelkor::kStaticCall);
    return s_Call(detail::ByRef(rotation));
}

// Expects radians. Euler multiplies by kDeg2Rad before calling, so degrees passed directly here
// would be taken as radians.
Quaternion Quaternion::Internal_FromEulerRad(const Vector3& euler)
{
    static zelkor::InternalCall<Quaternion(Vector3&)> s_Call(
        "OrvexEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", zelkor::kStaticCall);
    return s_Call(detail::ByRef(euler));
}

// Looks at each component separately, while == only tests the dot product. For (0, 0, 0, 2) and
// (0, 0, 0, 1) the dot is 2, above kEpsilon, so == holds although w differs.
bool Quaternion::Equals(const Quaternion& other) const
{
    return detail::SameFloat(x, other.x) && detail::SameFloat(y, other.y) && detail::SameFloat(z, other.z) &&
           detail::SameFloat(w, other.w);
}

bool Quaternion::Equals(System::Object* other) const
{
    // Null is ruled out before GetClass is called, and the class is matched before unboxing.
    return other && other->GetClass() == zelkor::ClassOf<Quaternion>() && Equals(zelkor::Unbox<Quaternion>(other));
}

int32_t Quaternion::GetHashCode() const
{
    // Hashes the same four components that Equals compares. Two quaternions that are merely == can
    // have different hashes.
    return detail::FourFloatHash(x, y, z, w);
}

System::String* Quaternion::ToString() const
{
    // Shares Vector4's text routine, with the components in the order x, y, z, w.
    return Vector4::FourFloatsText(x, y, z, w);
}

} // namespace OrvexEngine
