/*
 * Ties the two-float vector to the script runtime: registers its fields and holds the members that
 * need runtime services. Indexer access goes through a switch, so a bad index raises before
 * anything is read or written. The boxed Equals narrows to the typed one, which compares exactly
 * and not with the tolerance of ==.
 */
#include "ScriptingAPI/Math/Vector2.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Math/ValueSupport.h"

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Vector2, "OrvexEngine", "Vector2", "OrvexEngine")
{
    ZELKOR_FIELD(x, Public);
    ZELKOR_FIELD(y, Public);
}

namespace OrvexEngine
{

float Vector2::get_Item(int32_t index) const
{
    switch (index)
    {
    case 0:
        return x;
    case 1:
        return y;
    default:
        detail::RaiseIndexOutOfRange("Invalid Vector2 index");
    }
}

void Vector2::set_Item(int32_t index, float value)
{
    switch (index)
    {
    case 0:
        x = value;
        break;
    case 1:
        y = value;
        break;
    default:
        detail::RaiseIndexOutOfRange("Invalid Vector2 index");
    }
}

bool Vector2::Equals(const Vector2& other) const
{
    return detail::SameFloat(x, other.x) && detail::SameFloat(y, other.y);
}

bool Vector2::Equals(System::Object* other) const
{
    // The class test must come before Unbox; null or a boxed value of another class gives false.
    return other && other->GetClass() == zelkor::ClassOf<Vector2>() && Equals(zelkor::Unbox<Vector2>(other));
}

int32_t Vector2::GetHashCode() const
{
    // For (0, 1) the bits of y, 0x3F800000, shift to 0xFE000000, so (0, 1) and (1, 0) hash
    // differently.
    return detail::FloatHash(x) ^ detail::ShiftLeft(detail::FloatHash(y), 2);
}

System::String* Vector2::ToString() const
{
    static System::String* const s_Format = System::String::New("({0:F1}, {1:F1})");
    return System::String::Format(s_Format, x, y);
}

} // namespace OrvexEngine
