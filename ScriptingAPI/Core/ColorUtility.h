#pragma once
// OrvexEngine.ColorUtility: colours from HTML texts ("#rgb", "#rgba",
// "#rrggbb", "#rrggbbaa", colour names; parsed by the engine) and colours as
// hexadecimal text (written here).
#include "Platform/ScriptRuntime/Core/Object.h"
#include "ScriptingAPI/Math/Color.h"

namespace OrvexEngine
{

class ColorUtility final : public System::Object
{
    ZELKOR_CLASS(ColorUtility, System::Object)

    // Always writes the colour: opaque white for a text it refuses.
    static bool DoTryParseHtmlColor(System::String* htmlString, Color32& color);
    static bool TryParseHtmlColor(System::String* htmlString, Color& color);
    // "RRGGBB" and "RRGGBBAA", upper-case hexadecimal, of the bytes each
    // channel clamps and truncates to (NaN gives 0).
    static System::String* FormatColorRGB(const Color& color);
    static System::String* FormatColorRGBA(const Color& color);
};

} // namespace OrvexEngine
