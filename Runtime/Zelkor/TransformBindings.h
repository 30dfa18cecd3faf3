#pragma once
// The natives of OrvexEngine.Transform. Values arrive and leave through the
// addresses the script side gives, in the engine's layouts.
#include "Runtime/Zelkor/ScriptingRuntime.h"

class Transform;
struct Vector3f;

// The world rotation that looks from the transform towards target with up:
// the look rotation, else the turn from +z onto the direction, else the
// rotation stays (a target at the transform's own position).
void TransformLookAt(Transform& transform, const Vector3f& target, const Vector3f& up);

void RegisterTransformBindings();
