#pragma once
// The native side of OrvexEngine.Camera, and the scripts' camera events the
// camera raises through its hook. A null or dead camera raises the empty
// NullReferenceException before anything else happens.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Plane.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

struct Ray;

// The pixel rectangle in whole pixels: each edge rounded half up.
int CameraPixelWidth(const Rectf& pixelRect);
int CameraPixelHeight(const Rectf& pixelRect);

// Conversions (point in, result through the last address).
void Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint(ScriptingObjectPtr self, const Vector3f& position, Vector3f& value);

// The picks under the camera: the game object hit, or null. The mask is the
// camera's culling and event masks without layer 2; a non-finite ray, a
// direction of length 1e-5 or less or a distance below float epsilon picks
// nothing.
ScriptingObjectPtr Camera_CUSTOM_INTERNAL_CALL_RaycastTry(ScriptingObjectPtr self, const Ray& ray, float distance,
                                                          int layerMask, int queryTriggerInteraction);
ScriptingObjectPtr Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D(ScriptingObjectPtr self, const Ray& ray, float distance,
                                                            int layerMask);

// Installs (and removes) the camera's script-event hook: FireOnPreCull,
// FireOnPreRender and FireOnPostRender of the common table, with the
// camera's script object.
void InstallCameraScriptEvents();
void RemoveCameraScriptEvents();

void RegisterCameraBindings();
