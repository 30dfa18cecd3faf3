#pragma once
// The native side of OrvexEngine.Light. A null or dead light raises the
// empty NullReferenceException before anything changes.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

void Light_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf& value);
void Light_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf& value);
// Clamped to 0..8 by the light.
void Light_Set_Custom_PropIntensity(ScriptingObjectPtr self, float value);
void Light_Set_Custom_PropBounceIntensity(ScriptingObjectPtr self, float value);

void RegisterLightBindings();
