/*
 * Derives view, projection, clip and culling matrices from a camera's transform, lens settings and
 * viewport, and converts points between world, screen and viewport space with them. The matrices
 * are caches: setters raise dirty flags and the getters rebuild on the next read, so code here
 * should read through the getters. Separate implicit flags tell whether a matrix or the aspect is
 * derived or was set by a caller. A change of target or viewport feeds into the aspect and from
 * there into the projection. Changes of depth or target also re-add the camera to the render
 * manager.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraModuleHooks.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/CameraRenderedHook.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/OneFrameQueueFor.h"

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Shaders/Shading/GrabPass.h"
#include "Runtime/Textures/ScreenManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr TransferMetaFlags kCameraHiddenFlag = TransferMetaFlags(2048);

void OnTransformChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->TransformChanged();
}

RenderSurfaceBase* BackBufferColor()
{
    return IsGfxDevice() ? GetGfxDevice().GetBackBufferColorSurface() : nullptr;
}

RenderSurfaceBase* BackBufferDepth()
{
    return IsGfxDevice() ? GetGfxDevice().GetBackBufferDepthSurface() : nullptr;
}

// Clip-space point of m × (p, 1).
Vector4f TransformPoint4(const Matrix4x4f& m, const Vector3f& p)
{
    // The matrix is stored by columns, so m[12] to m[14] hold the translation. The result is not
    // divided by w; callers first test w against zero and then divide.
    return Vector4f(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14], m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]);
}

// Non-finite stored values would pass every clamp below and poison the
// matrices; they fall back to the defaults.
void KeepFinite(float& value, float fallback)
{
    if (!std::isfinite(value))
        value = fallback;
}

// The whole-pixel rectangle back in floats for the point conversions.
Rectf PixelRect(const Rectf& rect)
{
    const RectInt pixels = RoundRectToPixels(rect);
    return Rectf(float(pixels.x), float(pixels.y), float(pixels.width), float(pixels.height));
}
// What a grab pass copies: the camera being rendered, its viewport and the
// device rectangle of what it drew.
bool QueryGrabPassCamera(GrabPassCameraInfo& out)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    // With no manager or no camera being rendered there is nothing to grab, and out is left as it
    // was.
    if (camera == nullptr)
        return false;
    out.screenViewport = camera->GetScreenViewportRect();
    // Rounded to whole pixels first and then adjusted for the device, while screenViewport stays
    // in unrounded floats.
    out.grabRect = RoundRectToPixels(camera->GetRenderRectangle());
    AdjustViewportForDevice(GetGfxDevice(), out.grabRect);
    out.hdr = camera->GetUsingHDR();
    return true;
}

// Grab textures are plain 2D, one sample, default read-write mode.
RenderTexture* AcquireGrabTexture(int width, int height, int depthBuffer, int format)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    return pool != nullptr ? pool->Acquire(width, height, depthBuffer, format, 0, 0, 1) : nullptr;
}

void ReleaseGrabTexture(RenderTexture* texture)
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->Release(texture);
}
} // namespace

Camera::Camera(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_BackGroundColor(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f)
{
    m_WorldToCamera.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldToClip.SetIdentity();
    m_CullingProjection.SetIdentity();
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    // Null when there is no graphics device. GetScreenViewportRect() checks for that and falls
    // back to the screen size.
    m_TargetColorBuffers[0] = BackBufferColor();
    m_TargetDepthBuffer = BackBufferDepth();
}

Camera::~Camera()
{
    ReleaseShadowMapCache();
    if (m_RenderLoop != nullptr && GetCameraRenderLoopHooks().deleteRenderLoop != nullptr)
        GetCameraRenderLoopHooks().deleteRenderLoop(m_RenderLoop);
}

void Camera::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParamInt);
    // Lets data stored under the old field name still load into the field that Transfer() calls
    // "orthographic".
    RegisterAllowedFieldRename("Camera", "is ortho graphic", "orthographic");
    RegisterRenderingNames();
    SetGrabPassCameraQuery(&QueryGrabPassCamera);
    SetGrabPassTexturePool(GrabPassTexturePool{&AcquireGrabTexture, &ReleaseGrabTexture});
}

template <class TransferFunction> void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", kCameraHiddenFlag);
    TRANSFER(m_BackGroundColor);
    TRANSFER(m_NormalizedViewPortRect);
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", kCameraHiddenFlag);
    transfer.Transfer(m_Orthographic, "orthographic");
    // The bool before this takes a single byte, so the stream is padded before the next float.
    // Order and padding are part of the stored layout: moving a field or dropping an Align() would
    // make existing data read wrongly.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    TRANSFER(m_Depth);
    TRANSFER(m_CullingMask);
    TRANSFER(m_RenderingPath);
    TRANSFER(m_TargetTexture);
    TRANSFER(m_TargetDisplay);
    TRANSFER(m_TargetEye);
    TRANSFER(m_HDR);
    TRANSFER(m_OcclusionCulling);
    transfer.Align();
    TRANSFER(m_StereoConvergence);
    TRANSFER(m_StereoSeparation);
    TRANSFER(m_StereoMirrorMode);
    // Last, so data stored without it reads the default.
    TRANSFER(m_ClearStencilAfterLightingPass);
    transfer.Align();
}

ORVEX_IMPLEMENT_TRANSFER(Camera)

void Camera::Reset()
{
    Super::Reset();
    m_ClearFlags = kClearSkybox;
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    m_Depth = 0.0f;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_Orthographic = false;
    m_RenderingPath = -1;
    m_HDR = false;
    m_OcclusionCulling = true;
    m_ClearStencilAfterLightingPass = false;
    MarkProjectionDirty();
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    KeepFinite(m_NearClip, 0.3f);
    KeepFinite(m_FarClip, 1000.0f);
    KeepFinite(m_FieldOfView, 60.0f);
    KeepFinite(m_OrthographicSize, 5.0f);
    KeepFinite(m_Depth, 0.0f);
    if (!std::isfinite(m_NormalizedViewPortRect.x) || !std::isfinite(m_NormalizedViewPortRect.y) ||
        !std::isfinite(m_NormalizedViewPortRect.width) || !std::isfinite(m_NormalizedViewPortRect.height))
        m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 3);
    // Only a perspective projection needs a positive near plane, since it divides by depth; an
    // orthographic camera may keep a near plane at zero or behind itself.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    // Comes after the near plane is settled, because it depends on it: near 5 and far 2 give far
    // 5.01. The gap keeps far - near from being zero, which the projection divides by.
    m_FarClip = std::max(m_FarClip, m_NearClip + 0.01f);
    if (m_ImplicitAspect)
        ResetAspect();
    KeepFinite(m_Aspect, 1.0f);
    MarkProjectionDirty();
}

// Always ends with the camera in the manager, even if it was not there before. Callers therefore
// check first that it is registered, or active and enabled.
void Camera::ReaddToManager()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return;
    manager->RemoveCamera(this);
    manager->AddCamera(this);
}

void Camera::WakeAfterLoad(AwakeFromLoadMode mode)
{
    if ((int(mode) & 1) == 0 && IsAddedToManager())
        ReaddToManager();
    // Loading writes the fields directly, past the setters that would raise these flags, so every
    // cached matrix is taken as stale.
    m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = m_DirtyCullingProjection = 1;
    if (m_ImplicitAspect)
        ResetAspect();
    Super::WakeAfterLoad(mode);
}

void Camera::MainThreadCleanup()
{
    // Out of the manager first: releasing the target then reports nothing.
    Super::MainThreadCleanup();
    m_CommandBuffers.Clear();
    if (RenderTexture* target = GetTargetTexture())
        target->Release();
    m_CurrentTargetTexture = nullptr;
    ForgetCameraOneFrameRenderers(GetInstanceID());
    if (const CameraLODHooks& lod = GetCameraLODHooks(); lod.removeCamera != nullptr)
        lod.removeCamera(GetInstanceID());
}

void Camera::RegisterWithManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();
    // Starts from rest at the present position, so that a velocity measured from m_LastPosition
    // does not include a jump made while the camera was unregistered.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    // One display here: any other index switches the camera off.
    if (m_TargetDisplay >= 1u)
        SetEnabled(false);
}

void Camera::UnregisterWithManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

// A move changes the view and, through it, the clip matrix. The projection does not depend on the
// pose and stays cached.
void Camera::TransformChanged()
{
    m_DirtyWorldToCamera = 1;
    m_DirtyWorldToClip = 1;
}

void Camera::MarkProjectionDirty()
{
    m_DirtyProjection = 1;
    m_DirtyWorldToClip = 1;
    m_DirtyCullingProjection = 1;
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    // The flag is cleared below even for a view set by a caller, which is returned untouched.
    // ResetWorldToCameraMatrix() raises it again, so the derived view comes back on the next read.
    if (m_DirtyWorldToCamera && m_ImplicitWorldToCamera)
    {
        Vector3f position(0.0f, 0.0f, 0.0f);
        Quaternionf rotation = Quaternionf::identity;
        if (GetGameObjectPtr() != nullptr)
            if (Transform* transform = GetGameObject().GetTransform())
                transform->GetPositionAndRotation(position, rotation);
        Matrix4x4f inverse;
        // Built from position and rotation only, so the scale of the transform does not stretch
        // the view. A camera without a game object is treated as standing unrotated at the origin.
        inverse.SetTRInverse(position, rotation);
        Matrix4x4f flip;
        // The transform looks along +z but view space looks along -z: a point 5 units ahead gets
        // view z = -5. For the same reason axis 2 of the camera-to-world matrix points backwards,
        // and other methods negate it to get the forward direction.
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        MultiplyMatrices4x4(flip, inverse, m_WorldToCamera);
    }
    m_DirtyWorldToCamera = 0;
    return m_WorldToCamera;
}

const Matrix4x4f& Camera::GetProjectionMatrix()
{
    if (m_DirtyProjection && m_ImplicitProjection)
    {
        if (m_Orthographic)
            m_Projection.SetOrthographic(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect,
                                         -m_OrthographicSize, m_OrthographicSize, m_NearClip, m_FarClip);
        else
            m_Projection.SetPerspective(m_FieldOfView, m_Aspect, m_NearClip, m_FarClip);
    }
    m_DirtyProjection = 0;
    return m_Projection;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix()
{
    if (m_DirtyWorldToClip)
    {
        const Matrix4x4f projection = GetProjectionMatrix();
        const Matrix4x4f view = GetWorldToCameraMatrix();
        MultiplyMatrices4x4(projection, view, m_WorldToClip);
        m_DirtyWorldToClip = 0;
    }
    return m_WorldToClip;
}

const Matrix4x4f& Camera::GetCullingProjectionMatrix()
{
    if (m_ImplicitCullingProjection)
    {
        // With a derived projection the culling matrix is simply a copy, taken at each call, so it
        // cannot lag behind.
        if (m_ImplicitProjection)
            m_CullingProjection = GetProjectionMatrix();
        else if (m_DirtyCullingProjection)
        {
            // A custom oblique projection: cull with the regular frustum.
            if (m_Orthographic)
                m_CullingProjection.SetOrthographic(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect,
                                                    -m_OrthographicSize, m_OrthographicSize, m_NearClip, m_FarClip);
            else
                m_CullingProjection.SetPerspective(m_FieldOfView, m_Aspect, m_NearClip, m_FarClip);
        }
        m_DirtyCullingProjection = 0;
    }
    return m_CullingProjection;
}

Matrix4x4f Camera::GetCullingWorldToClipMatrix()
{
    const Matrix4x4f projection = GetCullingProjectionMatrix();
    const Matrix4x4f view = GetWorldToCameraMatrix();
    Matrix4x4f out;
    MultiplyMatrices4x4(projection, view, out);
    return out;
}

// Inverted anew on each call and not cached. A view set by a caller may have no inverse, and then
// the identity is returned.
Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    Matrix4x4f out;
    if (!Matrix4x4f::InvertFull(GetWorldToCameraMatrix(), out))
        out.SetIdentity();
    return out;
}

// Works from the lens settings even when a caller has set a projection, and leaves the cached
// matrices alone.
Matrix4x4f Camera::GetProjectionWithFar(float farDistance)
{
    Matrix4x4f out;
    if (m_Orthographic)
        out.SetOrthographic(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize,
                            m_OrthographicSize, m_NearClip, farDistance);
    else
        out.SetPerspective(m_FieldOfView, m_Aspect, m_NearClip, farDistance);
    return out;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCamera = matrix;
    m_ImplicitWorldToCamera = 0;
    m_DirtyWorldToClip = 1;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_ImplicitProjection = 0;
    m_DirtyWorldToClip = 1;
    m_DirtyCullingProjection = 1;
    // Zeros in these two places mean that depth does not depend on x or y, so the near and far
    // planes are not tilted and the matrix can serve for culling as well. Otherwise the projection
    // is oblique and culling goes back to a frustum made from the lens settings.
    if (matrix.Get(2, 0) == 0.0f && matrix.Get(2, 1) == 0.0f)
    {
        m_CullingProjection = matrix;
        m_ImplicitCullingProjection = 0;
    }
    else
        m_ImplicitCullingProjection = 1;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCamera = 1;
    m_DirtyWorldToCamera = 1;
    m_DirtyWorldToClip = 1;
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = 1;
    m_ImplicitCullingProjection = 1;
    MarkProjectionDirty();
}

float Camera::GetProjectionNear()
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjection || m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f ||
        m.Get(1, 2) != 0.0f || m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f)
        return m_NearClip;
    // The near plane is the sum of the last two rows; dividing by the length of its normal gives a
    // distance. A matrix with (2,2) = -2, (2,3) = -3, (3,2) = -1 and (3,3) = 0 has the sum z = -3
    // and offset -3, so near is 3 / 3 = 1. Derived, skewed or tilted projections were answered
    // with the stored setting above.
    const Vector3f sum(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
    const float length = Magnitude(sum);
    return length > 0.0f ? -(m.Get(3, 3) + m.Get(2, 3)) / length : m_NearClip;
}

float Camera::GetProjectionFar()
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjection || m.Get(0, 1) != 0.0f || m.Get(0, 2) != 0.0f || m.Get(1, 0) != 0.0f ||
        m.Get(1, 2) != 0.0f || m.Get(2, 0) != 0.0f || m.Get(2, 1) != 0.0f)
        return m_FarClip;
    // The far plane is the difference of the same rows. The matrix of the near example gives z =
    // -1 + 2 = 1 and offset 0 + 3 = 3, so far is 3.
    const Vector3f difference(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    const float length = Magnitude(difference);
    return length > 0.0f ? (m.Get(3, 3) - m.Get(2, 3)) / length : m_FarClip;
}

Vector3f Camera::GetPosition() const
{
    if (GetGameObjectPtr() != nullptr)
        if (Transform* transform = GetGameObject().GetTransform())
            return transform->GetPosition();
    return Vector3f(0.0f, 0.0f, 0.0f);
}

Rectf Camera::GetScreenViewportRect() const
{
    // The size comes from the target texture if there is one, then from a first color buffer that
    // is not the back buffer, and otherwise from the screen.
    const ScreenManager& screen = GetScreenManager();
    float width = float(screen.GetWidth());
    float height = float(screen.GetHeight());
    if (RenderTexture* target = GetTargetTexture())
    {
        width = float(target->GetWidth());
        height = float(target->GetHeight());
    }
    else if (m_TargetColorBuffers[0] != nullptr && !m_TargetColorBuffers[0]->isBackBuffer &&
             m_TargetColorBuffers[0]->width > 0)
    {
        width = float(m_TargetColorBuffers[0]->width);
        height = float(m_TargetColorBuffers[0]->height);
    }
    const Rectf& v = m_NormalizedViewPortRect;
    float x0 = v.x * width;
    float y0 = v.y * height;
    // The right and top edges are taken before the left and bottom ones are clamped, so a part
    // outside the target is cut off instead of shifted in. At width 1000, x = -0.25 with width 0.5
    // spans -250 to 250 and leaves 0 to 250. A rectangle wholly outside ends with size zero, not a
    // negative one.
    float x1 = x0 + v.width * width;
    float y1 = y0 + v.height * height;
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    return Rectf(x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f));
}

Rectf Camera::GetRenderRectangle() const
{
    // While drawing into a texture other than the camera's own target, the whole of that texture
    // is used and the normalized viewport does not apply.
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != GetTargetTexture())
        return Rectf(0.0f, 0.0f, float(m_CurrentTargetTexture->GetWidth()), float(m_CurrentTargetTexture->GetHeight()));
    return GetScreenViewportRect();
}

void Camera::SetFov(float degrees)
{
    m_FieldOfView = degrees;
    MarkProjectionDirty();
}

// Stores the value as given; the limits on the clip planes are applied in CheckConsistency(), not
// here.
void Camera::SetNear(float value)
{
    m_NearClip = value;
    MarkProjectionDirty();
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    MarkProjectionDirty();
}

void Camera::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    MarkProjectionDirty();
}

void Camera::SetOrthographic(bool value)
{
    m_Orthographic = value;
    MarkProjectionDirty();
}

// Pins the aspect: later changes of viewport or target leave it alone until ResetAspect() makes it
// follow them again.
void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = 0;
    MarkProjectionDirty();
}

void Camera::ResetAspect()
{
    const Rectf rect = GetScreenViewportRect();
    // An 800 by 600 viewport gives 1.333. A viewport without height gives 1, which keeps infinity
    // and NaN out of the projection.
    m_Aspect = rect.height != 0.0f ? rect.width / rect.height : 1.0f;
    m_ImplicitAspect = 1;
    MarkProjectionDirty();
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    // ReaddToManager() would also add a camera that is switched off, so only an active and enabled
    // one is sent through it.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && GetEnabled())
        ReaddToManager();
}

void Camera::SetLayerCullDistances(const float distances[kLayerCount])
{
    std::copy(distances, distances + kLayerCount, m_LayerCullDistances);
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = tag;
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture.GetInstanceID() != 0 ? static_cast<RenderTexture*>(m_TargetTexture) : nullptr;
}

// Without a texture the camera goes back to the back buffer surfaces. The locals are passed as
// arrays of one element, matching the count of 1.
void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceBase* color = texture != nullptr ? texture->GetColorSurface() : BackBufferColor();
    RenderSurfaceBase* depth = texture != nullptr ? texture->GetDepthSurface() : BackBufferDepth();
    SetTargetBuffers(texture, 1, &color, depth, &texture);
}

void Camera::SetTargetBuffers(RenderTexture* texture, int count, RenderSurfaceBase* const* colorBuffers,
                              RenderSurfaceBase* depthBuffer, RenderTexture* const* textures)
{
    // Has to come before the comparison and the copy below, which use count as the length of
    // fixed-size member arrays.
    count = std::clamp(count, 0, kMaxTargetBuffers);
    RenderTexture* current = GetTargetTexture();
    if (texture != nullptr && texture == current)
        return;
    if (texture == nullptr && current == nullptr && count == m_TargetColorBufferCount &&
        depthBuffer == m_TargetDepthBuffer && std::equal(colorBuffers, colorBuffers + count, m_TargetColorBuffers))
        return;

    // The old state is read before the members are overwritten; afterwards it could no longer be
    // told whether the camera had a texture target.
    RenderManager* manager = GetRenderManagerPtr();
    const bool wasCurrent = manager != nullptr && manager->GetCurrentCamera() == this;
    const bool hadTarget = current != nullptr || m_TargetRenderTextures[0].GetInstanceID() != 0;

    m_TargetTexture = texture;
    for (int i = 0; i < kMaxTargetBuffers; ++i)
    {
        // Slots past count are cleared, so going from four buffers to one leaves no surfaces of
        // the earlier set behind.
        m_TargetColorBuffers[i] = i < count ? colorBuffers[i] : nullptr;
        m_TargetRenderTextures[i] = i < count && textures != nullptr ? textures[i] : nullptr;
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depthBuffer;
    // Only after the new target is stored, because the viewport rectangle behind the aspect is
    // measured on it.
    if (m_ImplicitAspect)
        ResetAspect();

    if (manager != nullptr && IsAddedToManager())
    {
        ReaddToManager();
        const bool hasTarget = texture != nullptr || m_TargetRenderTextures[0].GetInstanceID() != 0;
        // Re-adding takes the camera out of the manager for a moment, so one that was being
        // rendered is made current again, but only when it goes from one texture target to
        // another.
        if (wasCurrent && hadTarget && hasTarget)
            manager->SetCurrentCamera(this);
    }
}

bool Camera::WorldToScreenPoint(const Vector3f& point, Vector3f& out)
{
    const Rectf rect = PixelRect(GetScreenViewportRect());
    const Vector4f clip = TransformPoint4(GetWorldToClipMatrix(), point);
    // A w near zero means the point lies in the plane of the eye, where the division has no usable
    // result.
    if (std::fabs(clip.w) <= 1e-7f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    // Maps -1..1 onto the pixel rectangle: for a width of 800 starting at 0, clip x / w = 0.5
    // gives 1.5 * 0.5 * 800 = 600.
    out.x = rect.x + (clip.x / clip.w + 1.0f) * 0.5f * rect.width;
    out.y = rect.y + (clip.y / clip.w + 1.0f) * 0.5f * rect.height;
    // The depth is a distance in world units along the view direction, not a depth buffer value,
    // and is negative behind the camera. UnprojectPoint() expects the same measure in screen.z.
    out.z = -Dot(point - GetPosition(), cameraToWorld.GetAxis(2));
    return true;
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& point)
{
    Vector3f out;
    WorldToScreenPoint(point, out);
    return out;
}

bool Camera::UnprojectPoint(const Vector3f& screen, const Rectf& viewport, Vector3f& out)
{
    Matrix4x4f clipToWorld;
    if (!Matrix4x4f::InvertFull(GetWorldToClipMatrix(), clipToWorld))
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    // An empty viewport counts as one pixel wide or high, which avoids dividing by zero.
    const float width = viewport.width != 0.0f ? viewport.width : 1.0f;
    const float height = viewport.height != 0.0f ? viewport.height : 1.0f;
    // The depth of 0.95 only picks some point under the pixel; the requested distance is put in
    // further down.
    const Vector3f ndc(2.0f * (screen.x - viewport.x) / width - 1.0f, 2.0f * (screen.y - viewport.y) / height - 1.0f,
                       0.95f);
    const Vector4f world = TransformPoint4(clipToWorld, ndc);
    if (std::fabs(world.w) <= 1e-7f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    const Vector3f pointOnPlane(world.x / world.w, world.y / world.w, world.z / world.w);
    const Vector3f position = GetPosition();
    const Vector3f forward = GetCameraToWorldMatrix().GetAxis(2) * -1.0f;
    const float along = Dot(pointOnPlane - position, forward);
    // The perspective case below divides by this distance, so a point level with the camera is
    // refused.
    if (std::fabs(along) < 1e-6f)
    {
        out = Vector3f(0.0f, 0.0f, 0.0f);
        return false;
    }
    const Matrix4x4f& projection = GetProjectionMatrix();
    // Read from the matrix itself and not from m_Orthographic, so a projection set by a caller is
    // handled by what it really does: a last row of 0, 0, 0, 1 leaves w at 1.
    const bool orthographic = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f &&
                              projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    // With along = 5 and screen.z = 10, the orthographic case moves the point 5 units forward,
    // while the perspective case doubles its offset from the camera. Both end 10 units ahead under
    // the same pixel.
    if (orthographic)
        out = pointOnPlane + forward * (screen.z - along);
    else
        out = position + (pointOnPlane - position) * (screen.z / along);
    return true;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point)
{
    // A failed conversion is not reported: UnprojectPoint() sets the result to zero and that is
    // returned.
    Vector3f out;
    UnprojectPoint(point, PixelRect(GetScreenViewportRect()), out);
    return out;
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf rect = GetScreenViewportRect();
    // Depth passes through unchanged, so world conversions can be chained through viewport space.
    // An empty viewport gives 0 for the affected axis.
    return Vector3f(rect.width != 0.0f ? (point.x - rect.x) / rect.width : 0.0f,
                    rect.height != 0.0f ? (point.y - rect.y) / rect.height : 0.0f, point.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf rect = GetScreenViewportRect();
    return Vector3f(rect.x + point.x * rect.width, rect.y + point.y * rect.height, point.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point)
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point)
{
    return ScreenToWorldPoint(ViewportToScreenPoint(point));
}

Ray Camera::ScreenPointToRay(const Vector2f& point)
{
    const Rectf rect = PixelRect(GetScreenViewportRect());
    // The answer if unprojecting fails: a ray from the camera position along world +z.
    Ray ray{GetPosition(), Vector3f(0.0f, 0.0f, 1.0f)};
    Vector3f nearPoint;
    if (!UnprojectPoint(Vector3f(point.x, point.y, m_NearClip), rect, nearPoint))
        return ray;
    ray.m_Origin = nearPoint;
    // Orthographic rays are all parallel to the view direction and differ only in origin;
    // perspective rays fan out from the camera through the point on the near plane.
    if (m_Orthographic)
        ray.m_Direction = GetCameraToWorldMatrix().GetAxis(2) * -1.0f;
    else
    {
        const Vector3f direction = nearPoint - GetPosition();
        const float length = Magnitude(direction);
        ray.m_Direction = length > 0.0f ? direction * (1.0f / length) : Vector3f(0.0f, 0.0f, 1.0f);
    }
    return ray;
}

// Measures between the two bottom corners of the viewport at the far distance. An orthographic
// size of 5 with aspect 2 gives 20, whatever the far plane; a 90 degree view with aspect 1 and far
// 1000 gives 2000.
float Camera::GetFrustumWidthAtFar()
{
    const Rectf rect = PixelRect(GetScreenViewportRect());
    Vector3f left, right;
    UnprojectPoint(Vector3f(rect.x, rect.y, m_FarClip), rect, left);
    UnprojectPoint(Vector3f(rect.x + rect.width, rect.y, m_FarClip), rect, right);
    return Magnitude(right - left);
}

namespace
{
// Empty until set, so users test a hook before calling it, as the destructor does with
// deleteRenderLoop.
CameraRenderLoopHooks g_RenderLoopHooks;
CameraRenderedHook g_RenderedHook = nullptr;
} // namespace

void SetCameraRenderedHook(CameraRenderedHook hook)
{
    g_RenderedHook = hook;
}

CameraRenderedHook GetCameraRenderedHook()
{
    return g_RenderedHook;
}

void SetCameraRenderLoopHooks(const CameraRenderLoopHooks& hooks)
{
    // Replaces the whole set: a hook left null in the new one is gone, not kept from before.
    g_RenderLoopHooks = hooks;
}

const CameraRenderLoopHooks& GetCameraRenderLoopHooks()
{
    return g_RenderLoopHooks;
}
