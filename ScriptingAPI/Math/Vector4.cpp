/*
 * Registers the four-float vector and implements its indexer, exact equality, hash and text on the
 * shared helpers. It also defines the index exception helper that the Vector2 and Vector4 indexers
 * call. Text goes through one static formatter that takes bare floats, so a type with four floats
 * can use it without building a Vector4.
 */
#include "ScriptingAPI/Math/Vector4.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Math/ValueSupport.h"

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Vector4, "OrvexEngine", "Vector4", "OrvexEngine")
{
    ZELKOR_FIELD(x, Public);
    ZELKOR_FIELD(y, Public);
    ZELKOR_FIELD(z, Public);
    ZELKOR_FIELD(w, Public);
}

namespace OrvexEngine
{

// Kept out of line so that ValueSupport.h needs no exception or runtime headers.
void detail::RaiseIndexOutOfRange(const char* message)
{
    zelkor::Raise<System::IndexOutOfRangeException>(message);
}

float Vector4::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return z;
    case 3:
        return w;
    default:
        detail::RaiseIndexOutOfRange("Invalid Vector4 index");
    }
}

void Vector4::set_Item(int32_t index, float value)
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
    case 3:
        w = value;
        break;
    default:
        detail::RaiseIndexOutOfRange("Invalid Vector4 index");
    }
}

bool Vector4::Equals(const Vector4& other) const
{
    return detail::SameFloat(x, other.x) && detail::SameFloat(y, other.y) && detail::SameFloat(z, other.z) &&
           detail::SameFloat(w, other.w);
}

bool Vector4::Equals(System::Object* other) const
{
    // The class is compared before unboxing, so a boxed Vector3 is unequal even though a Vector3
    // converts implicitly to Vector4.
    return other && other->GetClass() == zelkor::ClassOf<Vector4>() && Equals(zelkor::Unbox<Vector4>(other));
}

int32_t Vector4::GetHashCode() const
{
    // Each component is shifted by a different amount, so position counts: a lone 1 contributes
    // 0x3F800000 as x but 0x1FC00000 as w.
    return detail::FourFloatHash(x, y, z, w);
}

System::String* Vector4::FourFloatsText(float a, float b, float c, float d)
{
    // Created on the first call and shared by later ones; F1 prints one decimal.
    static System::String* const s_Format = System::String::New("({0:F1}, {1:F1}, {2:F1}, {3:F1})");
    return System::String::Format(s_Format, a, b, c, d);
}

System::String* Vector4::ToString() const
{
    return FourFloatsText(x, y, z, w);
}

} // namespace OrvexEngine
