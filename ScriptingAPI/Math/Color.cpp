#include "ScriptingAPI/Math/Color.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Math/ValueSupport.h"

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Color, "OrvexEngine", "Color", "OrvexEngine")
{
    ZELKOR_FIELD(r, Public);
    ZELKOR_FIELD(g, Public);
    ZELKOR_FIELD(b, Public);
    ZELKOR_FIELD(a, Public);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Color32, "OrvexEngine", "Color32", "OrvexEngine")
{
    ZELKOR_FIELD(r, Public);
    ZELKOR_FIELD(g, Public);
    ZELKOR_FIELD(b, Public);
    ZELKOR_FIELD(a, Public);
}

namespace OrvexEngine
{

bool Color::Equals(const Color& other) const
{
    return Vector4(*this).Equals(Vector4(other));
}

bool Color::Equals(System::Object* other) const
{
    return other && other->GetClass() == zelkor::ClassOf<Color>() && Equals(zelkor::Unbox<Color>(other));
}

int32_t Color::GetHashCode() const
{
    return detail::FourFloatHash(r, g, b, a);
}

System::String* Color::ToString() const
{
    static System::String* const s_Format = System::String::New("RGBA({0:F3}, {1:F3}, {2:F3}, {3:F3})");
    return System::String::Format(s_Format, r, g, b, a);
}

System::String* Color32::ToString() const
{
    static System::String* const s_Format = System::String::New("RGBA({0}, {1}, {2}, {3})");
    return System::String::Format(s_Format, r, g, b, a);
}

} // namespace OrvexEngine
