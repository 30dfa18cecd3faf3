#pragma once
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"
// The native side of the scripting API's maths types.

// sRGB decoding of one channel.
float GammaToLinearSpace(float value);

// The tag manager's layer names; "" (logged) outside 0 to 31.
ScriptingStringPtr LayerToName(int layer);
// -1 for a name that is not a layer.
int NameToLayer(ScriptingStringPtr name);

// Spherical interpolation of direction and length, t clamped to [0, 1].
Vector3f Vector3_CUSTOM_INTERNAL_CALL_Slerp(const Vector3f& from, const Vector3f& to, float t);

void RegisterMathBindings();
