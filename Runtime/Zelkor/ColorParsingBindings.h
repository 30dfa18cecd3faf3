#pragma once
// The native side of OrvexEngine.ColorUtility: HTML colour texts.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

// The parsed colour, or opaque white for a refused text (null included);
// the colour is always written.
bool ColorUtility_CUSTOM_DoTryParseHtmlColor(ScriptingStringPtr text, ColorRGBA32& color);

void RegisterColorParsingBindings();
