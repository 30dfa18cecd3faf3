// Placeholder bodies of camera rendering; the real ones replace this file.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"

bool Camera::IsValidToRender() const
{
    return m_NormalizedViewPortRect.width > 1e-5f && m_NormalizedViewPortRect.height > 1e-5f && m_NearClip < m_FarClip;
}

int Camera::GetRenderingPath() const
{
    return m_RenderingPath < 0 ? 1 : (m_RenderingPath > 1 ? 1 : m_RenderingPath);
}

void Camera::ExtractCameraRenderingParams(CameraRenderState& params)
{
    params.worldToCamera = GetWorldToCameraMatrix();
    params.projection = GetProjectionMatrix();
    params.position = GetPosition();
    params.fieldOfView = m_FieldOfView;
    params.aspect = m_Aspect;
}

void Camera::Render(CameraCullOutput& cullResults, ShaderPassContext&, const CameraRenderState*, int)
{
    if (!cullResults.isValid || m_IsRendering)
        return;
    m_IsRendering = true;
    const Vector3f position = GetPosition();
    m_Velocity = position - m_LastPosition;
    m_LastPosition = position;
    m_IsRendering = false;
}

void Camera::RenderScenePasses(CameraCullOutput&, CameraRenderLoopCallback, int) {}
void Camera::PrepareTargetAndViewport(ShaderPassContext&, int) {}
void Camera::PrepareTargetAndViewport(ShaderPassContext&, const CameraRenderState&, int) {}
void Camera::SetCameraShaderProps(ShaderPassContext&, const CameraRenderState&) {}
void Camera::RefreshDepthTextures(CameraCullOutput&) {}
void Camera::Clear() {}
void Camera::ClearWithoutSky(bool) {}
void Camera::RenderSkybox() {}
void Camera::RenderOutsideManager(int, Shader*, const std::string&) {}
bool Camera::RenderToCubemap(Texture*, int)
{
    return false;
}
void Camera::StereoRender(int) {}
void Camera::CleanupAfterRender(CameraCullOutput&) {}
RenderTexture* Camera::GetTargetForBuiltinTexture(int)
{
    return nullptr;
}

CameraRenderLoop* Camera::GetRenderLoop()
{
    if (m_RenderLoop == nullptr && GetCameraRenderLoopHooks().createRenderLoop != nullptr)
        m_RenderLoop = GetCameraRenderLoopHooks().createRenderLoop(*this);
    return m_RenderLoop;
}

bool Camera::HasImageFilters() const
{
    return false;
}
