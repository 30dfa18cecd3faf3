#include "ScriptingAPI/Core/ColorUtility.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::ColorUtility, "OrvexEngine", "ColorUtility", "OrvexEngine")
{
    ZELKOR_METHOD(DoTryParseHtmlColor);
    ZELKOR_METHOD(TryParseHtmlColor);
    ZELKOR_METHOD(FormatColorRGB);
    ZELKOR_METHOD(FormatColorRGBA);
}

namespace OrvexEngine
{

using System::String;

bool ColorUtility::DoTryParseHtmlColor(String* htmlString, Color32& color)
{
    static zelkor::InternalCall<bool(String*, Color32&)> s_Call("OrvexEngine.ColorUtility::DoTryParseHtmlColor",
                                                                zelkor::kStaticCall);
    return s_Call(htmlString, color);
}

bool ColorUtility::TryParseHtmlColor(String* htmlString, Color& color)
{
    Color32 parsed(0, 0, 0, 0);
    const bool valid = DoTryParseHtmlColor(htmlString, parsed);
    color = parsed;
    return valid;
}

String* ColorUtility::FormatColorRGB(const Color& color)
{
    // Color32 clamps, truncates and maps NaN to 0.
    const Color32 bytes(color);
    return String::Format(ZSTR("{0:X2}{1:X2}{2:X2}"), bytes.r, bytes.g, bytes.b);
}

String* ColorUtility::FormatColorRGBA(const Color& color)
{
    const Color32 bytes(color);
    auto* arguments = System::Array<System::Object*>::New(4);
    (*arguments)[0] = zelkor::Box(bytes.r);
    (*arguments)[1] = zelkor::Box(bytes.g);
    (*arguments)[2] = zelkor::Box(bytes.b);
    (*arguments)[3] = zelkor::Box(bytes.a);
    return String::Format(ZSTR("{0:X2}{1:X2}{2:X2}{3:X2}"), arguments);
}

} // namespace OrvexEngine
