/*
 * Exposes the engine Camera to scripts and carries camera events back to them. Most natives
 * resolve self to a Camera and forward one property or conversion; vectors, rectangles and colours
 * go through reference parameters instead of return values. The two picking natives share
 * PreparePick, which rejects unusable rays and builds the layer mask before either physics system
 * is asked. The all-cameras natives read the render manager's onscreen and offscreen lists. Events
 * run the other way: once InstallCameraScriptEvents has set the hook, RaiseCameraEvent calls the
 * matching static script method.
 */
#include "Runtime/Zelkor/CameraBindings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraModuleHooks.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Player/ObjectDestruction.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include "Platform/ScriptRuntime/Core/FloatToInt.h"

#include <cfloat>
#include <cmath>

namespace
{
constexpr const char* kArrayTooSmall = "Passed in array to fill with cameras is to small to hold the number of "
                                       "cameras. Use Camera.allCamerasCount to get the needed size.";
// The text names 32, while the test that raises it compares with Camera::kLayerCount, so the two
// have to be changed together.
constexpr const char* kCullDistancesCount = " Array needs to contain exactly 32 floats for layerCullDistances.";
// Layer 2 as a mask bit, value 4. PreparePick takes it out of each pick's mask, whatever the
// camera's own masks say.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;

// Gives a reference because the lookup raises into the script when it finds no camera, so callers
// need no null test. Natives that also check arguments call it first, which makes a bad camera the
// error that gets reported.
Camera& Self(ScriptingObjectPtr self)
{
    return *GetEngineObjectOrRaise<Camera>(self);
}

// Lets engine lookups that may find nothing be returned directly: a null engine object becomes the
// script's null and no script object is made for it.
ScriptingObjectPtr ScriptObjectOrNull(Object* object)
{
    return object != nullptr ? GetOrCreateScriptObjectOf(object) : ScriptingNullObject();
}

// floor(v + 0.5) as an integer, defined for any float.
int RoundHalfUp(float value)
{
    // Halves go up, towards positive infinity: 2.5 becomes 3, while -2.5 becomes floor(-2.0),
    // which is -2. FloatToInt takes care of values outside the int range and NaN, for which a
    // plain cast is undefined.
    return zelkor::FloatToInt<int>(std::floor(value + 0.5f));
}

// The pick's unit ray and mask; false when nothing can be picked.
bool PreparePick(Camera& camera, const Ray& ray, float distance, Vector3f& direction, uint32_t& mask)
{
    // NaN fails every test here, so it picks nothing either.
    if (!(distance >= FLT_EPSILON))
        return false;
    const Vector3f& origin = ray.m_Origin;
    const Vector3f& d = ray.m_Direction;
    // Each coordinate is tested on its own, since a single NaN or infinity would make the whole
    // ray meaningless to the physics query.
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return false;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Written as a negated comparison so that a NaN length fails as well. The finite test catches
    // components that are themselves finite but overflow when squared, such as 1e30, where the sum
    // becomes infinity and the division would give a zero direction.
    if (!(length > 1e-5f) || !std::isfinite(length))
        return false;
    // With a unit direction, the distance given to the raycast is a true length along the ray. A
    // direction of (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    direction = Vector3f(d.x / length, d.y / length, d.z / length);
    // A layer must be both drawn by the camera and enabled for its events. With a culling mask of
    // 0x0F and an event mask of 0x3C the common bits are 0x0C, and removing bit 2 leaves 0x08. A
    // mask of 0 still counts as success here, and the query is then run with no layers.
    mask = camera.GetCullingMask() & camera.GetEventMask() & ~kIgnoreRaycastLayerBit;
    return true;
}

// Camera_* natives: one per internal call.
float Camera_Get_Custom_PropFieldOfView(ScriptingObjectPtr self)
{
    return Self(self).GetFov();
}
void Camera_Set_Custom_PropFieldOfView(ScriptingObjectPtr self, float value)
{
    Self(self).SetFov(value);
}
float Camera_Get_Custom_PropNearClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetNear();
}
void Camera_Set_Custom_PropNearClipPlane(ScriptingObjectPtr self, float value)
{
    Self(self).SetNear(value);
}
float Camera_Get_Custom_PropFarClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetFar();
}
void Camera_Set_Custom_PropFarClipPlane(ScriptingObjectPtr self, float value)
{
    Self(self).SetFar(value);
}
float Camera_Get_Custom_PropOrthographicSize(ScriptingObjectPtr self)
{
    return Self(self).GetOrthographicSize();
}
void Camera_Set_Custom_PropOrthographicSize(ScriptingObjectPtr self, float value)
{
    Self(self).SetOrthographicSize(value);
}
bool Camera_Get_Custom_PropOrthographic(ScriptingObjectPtr self)
{
    return Self(self).GetOrthographic();
}
void Camera_Set_Custom_PropOrthographic(ScriptingObjectPtr self, bool value)
{
    Self(self).SetOrthographic(value);
}
int Camera_Get_Custom_PropTransparencySortMode(ScriptingObjectPtr self)
{
    return Self(self).GetTransparencySortMode();
}
void Camera_Set_Custom_PropTransparencySortMode(ScriptingObjectPtr self, int value)
{
    Self(self).SetTransparencySortMode(value);
}
float Camera_Get_Custom_PropDepth(ScriptingObjectPtr self)
{
    return Self(self).GetDepth();
}
void Camera_Set_Custom_PropDepth(ScriptingObjectPtr self, float value)
{
    // Re-files an enabled, active camera so the lists stay sorted by depth.
    Self(self).SetDepth(value);
}
float Camera_Get_Custom_PropAspect(ScriptingObjectPtr self)
{
    return Self(self).GetAspect();
}
int Camera_Get_Custom_PropCullingMask(ScriptingObjectPtr self)
{
    // Scripts see the 32-bit mask as a signed int, so a mask with all layers set reads as -1. The
    // setter's cast turns -1 back into 0xFFFFFFFF, and no bit is lost on the way.
    return int(Self(self).GetCullingMask());
}
void Camera_Set_Custom_PropCullingMask(ScriptingObjectPtr self, int value)
{
    Self(self).SetCullingMask(uint32_t(value));
}
int Camera_Get_Custom_PropEventMask(ScriptingObjectPtr self)
{
    return int(Self(self).GetEventMask());
}
void Camera_Set_Custom_PropEventMask(ScriptingObjectPtr self, int value)
{
    Self(self).SetEventMask(uint32_t(value));
}
// The colour is written through the reference, which the script side supplies. If Self raises, the
// assignment is not reached and the caller's value stays as it was.
void Camera_CUSTOM_INTERNAL_get_backgroundColor(ScriptingObjectPtr self, ColorRGBAf& value)
{
    value = Self(self).GetBackgroundColor();
}
void Camera_CUSTOM_INTERNAL_set_backgroundColor(ScriptingObjectPtr self, const ColorRGBAf& value)
{
    Self(self).SetBackgroundColor(value);
}
void Camera_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf& value)
{
    value = Self(self).GetNormalizedViewportRect();
}
void Camera_CUSTOM_INTERNAL_set_rect(ScriptingObjectPtr self, const Rectf& value)
{
    // An automatic aspect follows the new viewport.
    Self(self).SetNormalizedViewportRect(value);
}
void Camera_CUSTOM_INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf& value)
{
    value = Self(self).GetScreenViewportRect();
}
int Camera_Get_Custom_PropPixelWidth(ScriptingObjectPtr self)
{
    // Measured from the same rectangle that get_pixelRect reports, but between rounded edges, so
    // it can differ by a pixel from that rectangle's own width.
    return CameraPixelWidth(Self(self).GetScreenViewportRect());
}
int Camera_Get_Custom_PropPixelHeight(ScriptingObjectPtr self)
{
    return CameraPixelHeight(Self(self).GetScreenViewportRect());
}
int Camera_Get_Custom_PropClearFlags(ScriptingObjectPtr self)
{
    return int(Self(self).GetClearFlags());
}
void Camera_Set_Custom_PropClearFlags(ScriptingObjectPtr self, int value)
{
    Self(self).SetClearFlags(unsigned(value));
}
int Camera_Get_Custom_PropDepthTextureMode(ScriptingObjectPtr self)
{
    return Self(self).GetDepthTextureMode();
}
void Camera_Set_Custom_PropDepthTextureMode(ScriptingObjectPtr self, int value)
{
    Self(self).SetDepthTextureMode(value);
}
ScriptingObjectPtr Camera_Get_Custom_PropTargetTexture(ScriptingObjectPtr self)
{
    // A camera without a target texture gives the script null.
    return ScriptObjectOrNull(Self(self).GetTargetTexture());
}
void Camera_Set_Custom_PropTargetTexture(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    Camera& camera = Self(self);
    // A null or destroyed texture, or one of another class, is none.
    Object* texture = ScriptingObjectGetCachedPtr(value);
    camera.SetTargetTexture(texture != nullptr && texture->IsDerivedFromClass(kClassIDRenderTexture)
                                ? static_cast<RenderTexture*>(texture)
                                : nullptr);
}
void Camera_Set_Custom_PropLayerCullDistances(ScriptingObjectPtr self, ScriptingArrayPtr value)
{
    Camera& camera = Self(self);
    // A null array and one of the wrong length raise different exceptions, and both leave the
    // camera's distances untouched.
    if (value == nullptr)
        RaiseNullReferenceException("(null)");
    // An exact match is required, not just enough elements, because only a pointer is passed on
    // below and the camera cannot tell how many floats stand behind it.
    if (ScriptingArrayLength(value) != Camera::kLayerCount)
        RaiseOrvexException("%s", kCullDistancesCount);
    camera.SetLayerCullDistances(static_cast<const float*>(ScriptingArrayElementAddress(value, 0, sizeof(float))));
}

void Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint(ScriptingObjectPtr self, const Vector3f& position,
                                                      Vector3f& value)
{
    value = Self(self).WorldToViewportPoint(position);
}
void Camera_CUSTOM_INTERNAL_CALL_ViewportToWorldPoint(ScriptingObjectPtr self, const Vector3f& position,
                                                      Vector3f& value)
{
    value = Self(self).ViewportToWorldPoint(position);
}
void Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObjectPtr self, const Vector3f& position, Vector3f& value)
{
    value = Self(self).ScreenToWorldPoint(position);
}
void Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f& position,
                                                       Vector3f& value)
{
    value = Self(self).ScreenToViewportPoint(position);
}
void Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f& position, Ray& value)
{
    // Only x and y are used; the z of the script's screen position has no influence on the ray.
    value = Self(self).ScreenPointToRay(Vector2f(position.x, position.y));
}

ScriptingObjectPtr Camera_Get_Custom_PropMain()
{
    // Finding no main camera is not an error: the script gets null.
    return ScriptObjectOrNull(FindMainCamera());
}

int Camera_Get_Custom_PropAllCamerasCount()
{
    RenderManager* manager = GetRenderManagerPtr();
    // Counts entries in both lists without resolving them, so a reference whose camera cannot be
    // found is still included. Without a render manager the answer is 0.
    return manager != nullptr ? int(manager->GetOnscreenCameras().size() + manager->GetOffscreenCameras().size()) : 0;
}

int Camera_CUSTOM_GetAllCameras(ScriptingArrayPtr cameras)
{
    if (cameras == nullptr)
        RaiseNullReferenceException("(null)");
    const intptr_t length = ScriptingArrayLength(cameras);
    // Taken from the same native that scripts use to size their array, so an array of that size
    // passes as long as the lists have not changed in between. The test comes before any write,
    // which leaves a too small array unchanged.
    const int count = Camera_Get_Custom_PropAllCamerasCount();
    if (length < count)
        RaiseArgumentException("%s", kArrayTooSmall);
    RenderManager* manager = GetRenderManagerPtr();
    intptr_t index = 0;
    // The index is captured by reference and carries over from one list to the next. Each pass
    // also nulls everything after its own cameras, and the second pass overwrites part of that.
    // With length 5, two onscreen cameras and one offscreen, the first pass fills 0 and 1 and
    // nulls 2 to 4; the second fills 2 and nulls 3 and 4.
    const auto fill = [&](const RenderManager::CameraList& list)
    {
        // A reference that no longer resolves writes a null element but still takes its place, so
        // scripts can meet nulls among the first count elements.
        for (const PPtr<Camera>& camera : list)
            ScriptingArraySetRef(cameras, index++, ScriptObjectOrNull(camera.Dereference()));
        for (intptr_t i = index; i < length; ++i)
            ScriptingArraySetRef(cameras, i, ScriptingNullObject());
    };
    // Without a manager an empty list is passed instead, which nulls the whole array, so no old
    // cameras stay in it.
    if (manager != nullptr)
    {
        fill(manager->GetOnscreenCameras());
        fill(manager->GetOffscreenCameras());
    }
    else
        fill(RenderManager::CameraList());
    // The number of cameras, not the array's length: a script that passes a larger array uses this
    // to know where the filled part ends.
    return count;
}

void Camera_CUSTOM_Render(ScriptingObjectPtr self)
{
    Self(self).RenderOutsideManager(kRenderFlagStandalone | kRenderFlagSetupTargetAndViewport, nullptr, std::string());
}

void Camera_CUSTOM_SetReplacementShader(ScriptingObjectPtr self, ScriptingObjectPtr shader,
                                        ScriptingStringPtr replacementTag)
{
    Camera& camera = Self(self);
    // A null shader, or an object that is not a shader, reaches the camera as no shader, and the
    // tag is passed on in either case. The class test is what makes the cast below valid.
    Object* engineShader = ScriptingObjectGetCachedPtr(shader);
    camera.SetReplacementShader(engineShader != nullptr && engineShader->IsDerivedFromClass(kClassIDShader)
                                    ? static_cast<Shader*>(engineShader)
                                    : nullptr,
                                ScriptingStringToCpp(replacementTag));
}

void RaiseCameraEvent(Camera& camera, CameraScriptEvent event)
{
    // Indexed by the event's numeric value, so the order has to follow CameraScriptEvent: 0 is
    // pre-cull, 1 pre-render and 2 post-render.
    static const char* const kMethods[] = {"FireOnPreCull", "FireOnPreRender", "FireOnPostRender"};
    ScriptingManager* manager = GetScriptingManagerPtr();
    // The range test protects the table above. An event value of 3 is dropped here instead of
    // reading past the three names; a new event needs both a name and a higher limit.
    if (manager == nullptr || int(event) < 0 || int(event) > 2)
        return;
    ScriptingMethodPtr method = manager->CommonMethod("Camera", kMethods[int(event)]);
    // When the script class has no such method, the event is skipped and rendering continues
    // without it.
    if (method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    // The script method gets the camera as an argument, which is how its handlers learn which
    // camera is rendering.
    invocation.AddObject(GetOrCreateScriptObjectOf(&camera));
    // Set before the call, so that an exception logged from a handler is tied to this camera.
    invocation.logContext = &camera;
    // A handler's exception is logged and reported; rendering goes on.
    invocation.Invoke();
}
} // namespace

int CameraPixelWidth(const Rectf& pixelRect)
{
    // Rounds both edges and subtracts, instead of rounding the width. With x 10.4 and width 100.2
    // the edges are 10 and 111, giving 101, where rounding the width alone would give 100.
    // Viewports that share an edge therefore meet without a gap or an overlap, since the shared
    // edge rounds the same way for both.
    return RoundHalfUp(pixelRect.x + pixelRect.width) - RoundHalfUp(pixelRect.x);
}

int CameraPixelHeight(const Rectf& pixelRect)
{
    // Same edge rule as the width. A rectangle thinner than a pixel is 1 high or 0 high depending
    // on where it lies: y 0.3 and height 0.4 span 0 to 1, while y 0.6 and height 0.4 have both
    // edges at 1.
    return RoundHalfUp(pixelRect.y + pixelRect.height) - RoundHalfUp(pixelRect.y);
}

void Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint(ScriptingObjectPtr self, const Vector3f& position, Vector3f& value)
{
    value = Self(self).WorldToScreenPoint(position);
}

ScriptingObjectPtr Camera_CUSTOM_INTERNAL_CALL_RaycastTry(ScriptingObjectPtr self, const Ray& ray, float distance, int,
                                                          int queryTriggerInteraction)
{
    // Resolved before the physics test, so an unusable camera raises even when there is no physics
    // to ask.
    Camera& camera = Self(self);
    IRaycast* raycast = GetPhysicsRaycast();
    Vector3f direction;
    uint32_t mask = 0;
    // The raycast interface is absent when no physics provider is available, and then nothing can
    // be hit. In that case PreparePick is not called, and direction and mask keep their initial
    // values unused.
    if (raycast == nullptr || !PreparePick(camera, ray, distance, direction, mask))
        return ScriptingNullObject();
    RaycastHit hit{};
    // The ray keeps its original origin but uses the normalised direction, and the mask comes from
    // the camera's own settings. A miss is reported to the script as null, just like a ray that
    // was rejected.
    if (!raycast->Raycast(ray.m_Origin, direction, distance, hit, mask, queryTriggerInteraction))
        return ScriptingNullObject();
    // The script receives the game object that was hit, not the collider or the hit details.
    return ScriptObjectOrNull(raycast->GetHitGameObject(hit));
}

ScriptingObjectPtr Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D(ScriptingObjectPtr self, const Ray& ray, float distance,
                                                            int)
{
    Camera& camera = Self(self);
    Vector3f direction;
    uint32_t mask = 0;
    if (!PreparePick(camera, ray, distance, direction, mask))
        return ScriptingNullObject();
    RaycastHit2D hit;
    // The 2D query takes a 3D ray built from the origin and the unit direction. A hit without a
    // collider is treated as a miss, because the collider is what leads to the game object below.
    if (!Physics2DQueries::RaycastTry(Ray3D{ray.m_Origin, direction}, distance, int(mask), hit) ||
        hit.collider == nullptr)
        return ScriptingNullObject();
    return ScriptObjectOrNull(hit.collider->GetGameObjectPtr());
}

// The camera code reaches scripts only through this hook, so it does not have to depend on the
// scripting layer. Until it is installed, no camera event gets to RaiseCameraEvent.
void InstallCameraScriptEvents()
{
    SetCameraScriptEventHook(&RaiseCameraEvent);
}

// Clears the hook for whoever set it, after which the camera code no longer calls
// RaiseCameraEvent.
void RemoveCameraScriptEvents()
{
    SetCameraScriptEventHook(nullptr);
}

// Ties the script method names to the natives above. The names starting with INTERNAL_ belong
// mostly to calls that pass structures by reference, so the reference parameters of those natives
// have to stay in step with the script declarations.
void RegisterCameraBindings()
{
    RegisterInternalCall("OrvexEngine.Camera::get_fieldOfView", &Camera_Get_Custom_PropFieldOfView);
    RegisterInternalCall("OrvexEngine.Camera::set_fieldOfView", &Camera_Set_Custom_PropFieldOfView);
    RegisterInternalCall("OrvexEngine.Camera::get_nearClipPlane", &Camera_Get_Custom_PropNearClipPlane);
    RegisterInternalCall("OrvexEngine.Camera::set_nearClipPlane", &Camera_Set_Custom_PropNearClipPlane);
    RegisterInternalCall("OrvexEngine.Camera::get_farClipPlane", &Camera_Get_Custom_PropFarClipPlane);
    RegisterInternalCall("OrvexEngine.Camera::set_farClipPlane", &Camera_Set_Custom_PropFarClipPlane);
    RegisterInternalCall("OrvexEngine.Camera::get_orthographicSize", &Camera_Get_Custom_PropOrthographicSize);
    RegisterInternalCall("OrvexEngine.Camera::set_orthographicSize", &Camera_Set_Custom_PropOrthographicSize);
    RegisterInternalCall("OrvexEngine.Camera::get_orthographic", &Camera_Get_Custom_PropOrthographic);
    RegisterInternalCall("OrvexEngine.Camera::set_orthographic", &Camera_Set_Custom_PropOrthographic);
    RegisterInternalCall("OrvexEngine.Camera::get_transparencySortMode", &Camera_Get_Custom_PropTransparencySortMode);
    RegisterInternalCall("OrvexEngine.Camera::set_transparencySortMode", &Camera_Set_Custom_PropTransparencySortMode);
    RegisterInternalCall("OrvexEngine.Camera::get_depth", &Camera_Get_Custom_PropDepth);
    RegisterInternalCall("OrvexEngine.Camera::set_depth", &Camera_Set_Custom_PropDepth);
    RegisterInternalCall("OrvexEngine.Camera::get_aspect", &Camera_Get_Custom_PropAspect);
    RegisterInternalCall("OrvexEngine.Camera::get_cullingMask", &Camera_Get_Custom_PropCullingMask);
    RegisterInternalCall("OrvexEngine.Camera::set_cullingMask", &Camera_Set_Custom_PropCullingMask);
    RegisterInternalCall("OrvexEngine.Camera::get_eventMask", &Camera_Get_Custom_PropEventMask);
    RegisterInternalCall("OrvexEngine.Camera::set_eventMask", &Camera_Set_Custom_PropEventMask);
    RegisterInternalCall("OrvexEngine.Camera::INTERNAL_get_backgroundColor",
                         &Camera_CUSTOM_INTERNAL_get_backgroundColor);
    RegisterInternalCall("OrvexEngine.Camera::INTERNAL_set_backgroundColor",
                         &Camera_CUSTOM_INTERNAL_set_backgroundColor);
    RegisterInternalCall("OrvexEngine.Camera::INTERNAL_get_rect", &Camera_CUSTOM_INTERNAL_get_rect);
    RegisterInternalCall("OrvexEngine.Camera::INTERNAL_set_rect", &Camera_CUSTOM_INTERNAL_set_rect);
    RegisterInternalCall("OrvexEngine.Camera::INTERNAL_get_pixelRect", &Camera_CUSTOM_INTERNAL_get_pixelRect);
    RegisterInternalCall("OrvexEngine.Camera::get_pixelWidth", &Camera_Get_Custom_PropPixelWidth);
    RegisterInternalCall("OrvexEngine.Camera::get_pixelHeight", &Camera_Get_Custom_PropPixelHeight);
    RegisterInternalCall("OrvexEngine.Camera::get_clearFlags", &Camera_Get_Custom_PropClearFlags);
    RegisterInternalCall("OrvexEngine.Camera::set_clearFlags", &Camera_Set_Custom_PropClearFlags);
    RegisterInternalCall("OrvexEngine.Camera::get_depthTextureMode", &Camera_Get_Custom_PropDepthTextureMode);
    RegisterInternalCall("OrvexEngine.Camera::set_depthTextureMode", &Camera_Set_Custom_PropDepthTextureMode);
    RegisterInternalCall("OrvexEngine.Camera::get_targetTexture", &Camera_Get_Custom_PropTargetTexture);
    RegisterInternalCall("OrvexEngine.Camera::set_targetTexture", &Camera_Set_Custom_PropTargetTexture);
    RegisterInternalCall("OrvexEngine.Camera::set_layerCullDistances", &Camera_Set_Custom_PropLayerCullDistances);
    RegisterInternalCall("OrvexEngine.Camera::INTERNAL_CALL_WorldToScreenPoint",
                         &Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint);
    RegisterInternalCall("OrvexEngine.Camera::INTERNAL_CALL_WorldToViewportPoint",
                         &Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint);
    RegisterInternalCall("OrvexEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint",
                         &Camera_CUSTOM_INTERNAL_CALL_ViewportToWorldPoint);
    RegisterInternalCall("OrvexEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint",
                         &Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint);
    RegisterInternalCall("OrvexEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint",
                         &Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint);
    RegisterInternalCall("OrvexEngine.Camera::INTERNAL_CALL_ScreenPointToRay",
                         &Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay);
    RegisterInternalCall("OrvexEngine.Camera::get_main", &Camera_Get_Custom_PropMain);
    RegisterInternalCall("OrvexEngine.Camera::get_allCamerasCount", &Camera_Get_Custom_PropAllCamerasCount);
    RegisterInternalCall("OrvexEngine.Camera::GetAllCameras", &Camera_CUSTOM_GetAllCameras);
    RegisterInternalCall("OrvexEngine.Camera::Render", &Camera_CUSTOM_Render);
    RegisterInternalCall("OrvexEngine.Camera::SetReplacementShader", &Camera_CUSTOM_SetReplacementShader);
    RegisterInternalCall("OrvexEngine.Camera::INTERNAL_CALL_RaycastTry", &Camera_CUSTOM_INTERNAL_CALL_RaycastTry);
    RegisterInternalCall("OrvexEngine.Camera::INTERNAL_CALL_RaycastTry2D", &Camera_CUSTOM_INTERNAL_CALL_RaycastTry2D);
}
