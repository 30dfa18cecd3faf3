#pragma once
// The native side of the 3D physics scripting API: the two raycasts of
// OrvexEngine.Physics, the body and collider switches, and the script
// Collision object that the OnCollision messages carry.
#include "Runtime/Zelkor/ScriptingRuntime.h"

struct NativeCollisionReport;
struct RaycastHit;
struct Vector3f;

bool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit,
                                                   float maxDistance, int32_t layerMask,
                                                   int32_t queryTriggerInteraction);
ScriptingArrayPtr Physics_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector3f& origin, const Vector3f& direction,
                                                          float maxDistance, int32_t layerMask,
                                                          int32_t queryTriggerInteraction);

// The receiver's OrvexEngine.Collision; null while the class is missing.
ScriptingObjectPtr CreateScriptCollision(const NativeCollisionReport& report);

void RegisterPhysicsBindings();
