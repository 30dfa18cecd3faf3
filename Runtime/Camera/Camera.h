#pragma once
// The camera: what a scene is seen through. Its stored state, matrices,
// viewport and aspect, its place in the render manager and the point
// conversions scripts use. Culling installs itself from the renderer
// scene; drawing comes with camera rendering.
#include "Runtime/Camera/CameraShadowMapCache.h"
#include "Runtime/Meshes/CommandBuffer.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Plane.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cstdint>
#include <string>

constexpr int kClassIDCamera = 20;

struct CameraCullOutput;
struct CameraCullRequest;
struct CullingParameters;
struct ShaderPassContext;
struct FastPropertyName;
class Camera;
class CameraRenderLoop;

class Texture;

// What one render of a camera draws with, from ExtractCameraRenderingParams.
struct CameraRenderState
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f position;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
};

// The render flags of Camera::Render and its steps.
enum CameraRenderFlags
{
    // Render even while the camera component is disabled (script renders).
    kRenderFlagStandalone = 1,
    kRenderFlagSetupTargetAndViewport = 2,
    kRenderFlagPrepareImageFilters = 4,
    // RenderOutsideManager only: leave the device state unsaved.
    kRenderFlagDontSaveDeviceState = 8,
    // Render into the after-opaque filters' last destination.
    kRenderFlagAfterOpaqueTarget = 16,
    // No script messages, delegates or GUI layer (replacement renders).
    kRenderFlagNoScriptMessages = 32,
    // Keep the one-frame renderers (every stereo eye but the last).
    kRenderFlagKeepOneFrameRenderers = 64,
};

// A render loop run in place of the render-path dispatch.
using CameraRenderLoopCallback = void (*)(Camera& camera, CameraRenderLoop* loop, CameraCullOutput& cullResults);

// A 32-bit layer mask as stored.
struct BitField
{
    uint32_t m_Bits = 0;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(m_Bits, "m_Bits"); }
};

class Camera : public Behaviour
{
    ORVEX_OBJECT_CLASS(Camera, Behaviour, kClassIDCamera)
public:
    static constexpr int kMaxTargetBuffers = 8;
    static constexpr int kLayerCount = 32;
    enum ClearFlags
    {
        kClearSkybox = 1,
        kClearSolidColor = 2,
        kClearDepthOnly = 3,
        kClearNothing = 4,
    };

    Camera(MemoryLabel label, ObjectCreationMode mode);
    ~Camera() override;

    static void InitializeClass();

    void AddToManager() override { RegisterWithManager(); }
    void RemoveFromManager() override { UnregisterWithManager(); }
    void RegisterWithManager();
    void UnregisterWithManager();

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void MainThreadCleanup() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix();
    const Matrix4x4f& GetProjectionMatrix();
    const Matrix4x4f& GetWorldToClipMatrix();
    // The projection the culling planes come from: the projection itself
    // unless a custom one with oblique terms was set.
    const Matrix4x4f& GetCullingProjectionMatrix();
    // Culling projection × world-to-camera.
    Matrix4x4f GetCullingWorldToClipMatrix();
    Matrix4x4f GetCameraToWorldMatrix();
    // A projection with another far distance, same field of view, aspect
    // and near plane.
    Matrix4x4f GetProjectionWithFar(float farDistance);
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void ResetProjectionMatrix();
    bool IsImplicitProjection() const { return m_ImplicitProjection != 0; }
    bool IsImplicitCullingProjection() const { return m_ImplicitCullingProjection != 0; }
    float GetProjectionNear();
    float GetProjectionFar();

    Vector3f GetPosition() const;
    Rectf GetScreenViewportRect() const;
    Rectf GetRenderRectangle() const;

    // Projection setters mark the projection and world-to-clip dirty.
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float degrees);
    float GetNear() const { return m_NearClip; }
    void SetNear(float value);
    float GetFar() const { return m_FarClip; }
    void SetFar(float value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    bool IsImplicitAspect() const { return m_ImplicitAspect != 0; }

    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);

    unsigned GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(unsigned flags) { m_ClearFlags = flags; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    // As stored: -1 takes the player settings' path.
    int GetStoredRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    unsigned GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(unsigned display) { m_TargetDisplay = display; }
    int GetTargetEye() const { return m_TargetEye; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool value) { m_HDR = value; }
    bool GetUseOcclusionCulling() const { return m_OcclusionCulling; }
    void SetUseOcclusionCulling(bool value) { m_OcclusionCulling = value; }
    // Whether the light pre-pass and deferred loops clear the stencil to 0
    // once their lights are drawn.
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool value) { m_ClearStencilAfterLightingPass = value; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    int GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    void SetOpaqueSortMode(int mode) { m_OpaqueSortMode = mode; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // Per-layer far distances (0: the far plane) and how they are measured.
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[kLayerCount]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool value) { m_LayerCullSpherical = value; }

    void SetReplacementShader(Shader* shader, const std::string& tag);
    const PPtr<Shader>& GetReplacementShader() const { return m_ReplacementShader; }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }

    // Targets.
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    void SetTargetBuffers(RenderTexture* texture, int count, RenderSurfaceBase* const* colorBuffers,
                          RenderSurfaceBase* depthBuffer, RenderTexture* const* textures);
    RenderSurfaceBase* GetTargetColorBuffer(int index) const { return m_TargetColorBuffers[index]; }
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceBase* GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    // The texture rendered into this frame (none: the back buffer).
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    // Command buffers attached to this camera's 23 events.
    CommandBufferLists& GetCommandBuffers() { return m_CommandBuffers; }
    // Runs the buffers attached to the event with the default pass context.
    void ExecuteCommandBuffers(int event);
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }

    // Rendering (CameraRendering.cpp).
    // Viewport, planes and projection allow a render.
    bool IsValidToRender() const;
    // The path this camera renders with: the stored one (-1: the player
    // settings'), deferred paths falling back to forward where they cannot run.
    int GetRenderingPath() const;
    void ExtractCameraRenderingParams(CameraRenderState& params);
    void Render(CameraCullOutput& cullResults, ShaderPassContext& context, const CameraRenderState* params,
                int renderFlags);
    void RenderScenePasses(CameraCullOutput& cullResults, CameraRenderLoopCallback callback, int renderFlags);
    // The short form the render loops use.
    void PrepareTargetAndViewport(ShaderPassContext& context, int renderFlags);
    void PrepareTargetAndViewport(ShaderPassContext& context, const CameraRenderState& params, int renderFlags);
    void SetCameraShaderProps(ShaderPassContext& context, const CameraRenderState& params);
    void RefreshDepthTextures(CameraCullOutput& cullResults);
    void Clear();
    void ClearWithoutSky(bool colorOnly);
    void RenderSkybox();
    void RenderOutsideManager(int renderFlags, Shader* replacementShader, const std::string& replacementTag);
    bool RenderToCubemap(Texture* texture, int faceMask);
    void StereoRender(int renderFlags);
    void CleanupAfterRender(CameraCullOutput& cullResults);
    RenderTexture* GetTargetForBuiltinTexture(int type);
    // Made through the render-loop hooks on first use; null without them.
    CameraRenderLoop* GetRenderLoop();
    bool GetUsingHDR() const { return m_UsingHDR; }
    // The image-filter rule: deferred paths always, else filters present
    // unless multisampling without resolve takes the back buffer.
    bool HasImageFilters() const;
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    CameraShadowMapCache& GetShadowMapCache() { return m_ShadowMapCache; }
    // Gives every cached shadow map back to the temporary pool and empties
    // the cache.
    void ReleaseShadowMapCache();
    bool IsCurrentlyRendering() const { return m_IsRendering; }
    // The culling output being rendered; null outside Render.
    const CameraCullOutput* GetRenderingCullResults() const { return m_RenderingCullResults; }
    bool IsCurrentlyCulling() const { return m_IsCulling; }
    void SetCurrentlyCulling(bool value) { m_IsCulling = value; }

    // Culling (CameraCulling.cpp): the renderer scene into visible nodes.
    void Cull(CameraCullOutput& results);
    void CullWithReplacement(Shader* shader, const std::string& tag, CameraCullOutput& results);
    void CullWithParameters(const CameraCullRequest& request, CameraCullOutput& results);
    void ComputeCullSetup(CullingParameters& parameters);
    bool IsImplicitWorldToCamera() const { return m_ImplicitWorldToCamera != 0; }

    // Point conversions; the bool forms report a failed projection.
    bool WorldToScreenPoint(const Vector3f& point, Vector3f& out);
    Vector3f WorldToScreenPoint(const Vector3f& point);
    Vector3f ScreenToWorldPoint(const Vector3f& point);
    Vector3f WorldToViewportPoint(const Vector3f& point);
    Vector3f ViewportToWorldPoint(const Vector3f& point);
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Ray ScreenPointToRay(const Vector2f& point);
    float GetFrustumWidthAtFar();

    // "OnTransformChanged".
    void TransformChanged();

private:
    // Rendering helpers (CameraRendering.cpp).
    static void RegisterRenderingNames();
    // Swaps the slot's texture for a fresh temporary the pass can draw
    // into; null (and the slot empty) when none can be had.
    RenderTexture* AcquireDepthTarget(RenderTexture*& slot, int depthBuffer, int format, const char* name);
    // Activated, cleared and set up for the camera; afterwards published
    // under its global name.
    void BeginDepthTarget(RenderTexture& texture, const float clearColor[4], ShaderPassContext& context);
    void EndDepthTarget(RenderTexture& texture, const FastPropertyName& textureName, ShaderPassContext& context);
    void RenderDepthTexture(CameraCullOutput& cullResults, ShaderPassContext& context);
    void RenderDepthNormalsTexture(CameraCullOutput& cullResults, ShaderPassContext& context);

    void MarkProjectionDirty();
    bool UnprojectPoint(const Vector3f& screen, const Rectf& viewport, Vector3f& out);
    void ReaddToManager();

    Matrix4x4f m_WorldToCamera;
    Matrix4x4f m_Projection;
    Matrix4x4f m_WorldToClip;
    Matrix4x4f m_CullingProjection;

    PPtr<RenderTexture> m_TargetTexture;
    RenderSurfaceBase* m_TargetColorBuffers[kMaxTargetBuffers] = {};
    int m_TargetColorBufferCount = 1;
    RenderSurfaceBase* m_TargetDepthBuffer = nullptr;
    PPtr<RenderTexture> m_TargetRenderTextures[kMaxTargetBuffers];
    RenderTexture* m_CurrentTargetTexture = nullptr;
    unsigned m_TargetDisplay = 0;
    int m_TargetEye = 3;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;

    unsigned m_ClearFlags = kClearSkybox;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect{0.0f, 0.0f, 1.0f, 1.0f};
    BitField m_CullingMask;
    uint32_t m_EventMask = 0xFFFFFFFFu;
    float m_Depth = 0.0f;
    Vector3f m_Velocity{0.0f, 0.0f, 0.0f};
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    float m_OrthographicSize = 5.0f;
    float m_FieldOfView = 60.0f;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    int m_RenderingPath = -1;
    float m_LayerCullDistances[kLayerCount] = {};
    float m_Aspect = 1.0f;
    int m_OpaqueSortMode = 0;
    int m_TransparencySortMode = 0;
    int m_DepthTextureMode = 0;

    uint8_t m_DirtyWorldToCamera = 1;
    uint8_t m_DirtyProjection = 1;
    uint8_t m_DirtyWorldToClip = 1;
    uint8_t m_DirtyCullingProjection = 1;
    uint8_t m_ImplicitWorldToCamera = 1;
    uint8_t m_ImplicitProjection = 1;
    uint8_t m_ImplicitCullingProjection = 1;
    uint8_t m_ImplicitAspect = 1;

    bool m_Orthographic = false;
    bool m_OcclusionCulling = true;
    bool m_LayerCullSpherical = false;
    bool m_HDR = false;
    bool m_IsRendering = false;
    const CameraCullOutput* m_RenderingCullResults = nullptr;
    bool m_IsCulling = false;
    bool m_UsingHDR = false;
    bool m_InsideStereoRender = false;
    CameraRenderLoop* m_RenderLoop = nullptr;
    CommandBufferLists m_CommandBuffers{kCameraCommandBufferEventCount};
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    CameraShadowMapCache m_ShadowMapCache;
    float m_StereoSeparation = 0.022f;
    float m_StereoConvergence = 10.0f;
    bool m_StereoMirrorMode = false;
    bool m_ClearStencilAfterLightingPass = false;
};
