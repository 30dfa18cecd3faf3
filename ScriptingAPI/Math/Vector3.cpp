/*
 * Registers the three-float vector with the script runtime and implements the members that depend
 * on it: the checked indexer, the boxed Equals, hashing and text. Slerp is the one operation here
 * that calls into the engine, through a call object kept in a function static. Equality of a boxed
 * value ends in the inline typed Equals of the header.
 */
#include "ScriptingAPI/Math/Vector3.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Math/ValueSupport.h"

#include <cstring>

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Vector3, "OrvexEngine", "Vector3", "OrvexEngine")
{
    ZELKOR_FIELD(x, Public);
    ZELKOR_FIELD(y, Public);
    ZELKOR_FIELD(z, Public);
}

namespace OrvexEngine
{

namespace
{
// Being noreturn, it lets the default branch of get_Item end without a return value.
[[noreturn]] void RaiseBadIndex()
{
    zelkor::Raise<System::IndexOutOfRangeException>("Invalid Vector3 index");
}

int32_t FloatHash(float value)
{
    // The bits are copied with memcpy because reading a float through an int32_t pointer would
    // break the aliasing rules.
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

float Vector3::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    default:
        RaiseBadIndex();
    }
}

void Vector3::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    case 2:
        z = value;
        break;
    default:
        RaiseBadIndex();
    }
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t)
{
    // Built on the first call and reused by later ones.
    static zelkor::InternalCall<Vector3(Vector3&, Vector3&, float)> s_Call("OrvexEngine.Vector3::INTERNAL_CALL_Slerp",
                                                                           zelkor::kStaticCall);
    // ByRef removes const without copying, which holds only as long as the engine just reads a and
    // b.
    return s_Call(detail::ByRef(a), detail::ByRef(b), t);
}

bool Vector3::Equals(System::Object* other) const
{
    return other && other->GetClass() == zelkor::ClassOf<Vector3>() && Equals(zelkor::Unbox<Vector3>(other));
}

int32_t Vector3::GetHashCode() const
{
    // The left shift is done unsigned so high bits drop off without signed overflow. The right
    // shift keeps the sign: z = -1 has the bits 0xBF800000 and contributes 0xEFE00000.
    return FloatHash(x) ^ static_cast<int32_t>(static_cast<uint32_t>(FloatHash(y)) << 2) ^ (FloatHash(z) >> 2);
}

System::String* Vector3::ToString() const
{
    static System::String* const s_Format = System::String::New("({0:F1}, {1:F1}, {2:F1})");
    return System::String::Format(s_Format, x, y, z);
}

System::String* Vector3::ToString(const System::String* format) const
{
    static System::String* const s_Format = System::String::New("({0}, {1}, {2})");
    // Each component is turned into text with the caller's format first; the outer format only
    // places the three finished strings.
    return System::String::Format(s_Format, System::Single::ToString(x, format), System::Single::ToString(y, format),
                                  System::Single::ToString(z, format));
}

} // namespace OrvexEngine
