#pragma once
#include "Runtime/ObjectModel/Maths/Color.h"

// Reads "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" (either case) or one of the
// named colours (ASCII case ignored). The colour is opaque white first and
// stays white when the text is refused.
bool ParseHtmlColorString(const char* text, ColorRGBA32& color);
