/*
 * Passes a script's HTML colour text to the engine's parser and returns both verdict and colour.
 */
#include "Runtime/Zelkor/ColorParsingBindings.h"

#include "Runtime/Player/ColorParsing.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

bool ColorUtility_CUSTOM_DoTryParseHtmlColor(ScriptingStringPtr text, ColorRGBA32& color)
{
    // Parsing fills a local, so color is written just once, whatever the verdict.
    ColorRGBA32 parsed(255, 255, 255, 255);
    const bool valid = ParseHtmlColorString(ScriptingStringToCpp(text).c_str(), parsed);
    color = ColorRGBA32(parsed.r, parsed.g, parsed.b, parsed.a);
    return valid;
}

void RegisterColorParsingBindings()
{
    RegisterInternalCall("OrvexEngine.ColorUtility::DoTryParseHtmlColor", &ColorUtility_CUSTOM_DoTryParseHtmlColor);
}
