#pragma once
#include "Runtime/Zelkor/ScriptingRuntime.h"
// The native side of the scripting API's maths types.

// sRGB decoding of one channel.
float GammaToLinearSpace(float value);

// The tag manager's layer names; "" (logged) outside 0 to 31.
ScriptingStringPtr LayerToName(int layer);
// -1 for a name that is not a layer.
int NameToLayer(ScriptingStringPtr name);

void RegisterMathBindings();
