#pragma once
// The native side of OrvexEngine.RectTransform: plain copies of the layout
// values. The setters leave a value that is about the stored one alone and
// otherwise lay the rect transform out again.
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

// Laid out first while the cached rectangle is still all zeros.
void RectTransform_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf& value);

void RegisterRectTransformBindings();
