#pragma once
// The native side of the 2D physics scripting API: the ray and point queries
// of OrvexEngine.Physics2D, the collider setters, and the script Collision2D
// object that the 2D collision messages carry.
#include "Runtime/Zelkor/ScriptingRuntime.h"

struct ContactRecord2D;
struct RaycastHit2D;
struct Vector2f;

void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector2f& origin, const Vector2f& direction, float distance,
                                                     int32_t layerMask, float minDepth, float maxDepth,
                                                     RaycastHit2D& hit);
ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector2f& origin, const Vector2f& direction,
                                                            float distance, int32_t layerMask, float minDepth,
                                                            float maxDepth);

// The receiver's OrvexEngine.Collision2D of a contact record copy; null while
// the class is missing.
ScriptingObjectPtr CreateCollision2D(const ContactRecord2D& record);

void RegisterPhysics2DBindings();
