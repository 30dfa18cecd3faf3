// Drawing one camera: from its culling results to its image in the target.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraModuleHooks.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/CameraRenderedHook.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LensFlares.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/ColorSpace.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/GUILayer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/PropertyLookup.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Drawing/GraphicsHelper.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace
{
// The two paths IsDeferred accepts. GetRenderingPath falls back to 1 when the camera or the device
// cannot use them.
constexpr int kPathLightPrePass = 2;
constexpr int kPathDeferred = 3;
// These are bits and combine: a mode of 3 asks RefreshDepthTextures for both the depth and the
// depth-normals texture.
constexpr int kDepthTextureDepth = 1;
constexpr int kDepthTextureNormals = 2;
constexpr int kBuiltinTextureTarget = 2;
constexpr int kRenderTextureFormatARGB32 = 0;
constexpr int kRenderTextureFormatDepth = 1;
constexpr int kDimensionCube = 4;
constexpr int kReadWriteLinear = 1;
constexpr int kFilterPoint = 0;

const char* const kReentrantRenderWarning = "Attempting to render from a camera that is currently rendering. Create a "
                                            "copy of the camera (Camera.CopyFrom) if you wish to do this.";

bool IsDeferred(int path)
{
    return path == kPathLightPrePass || path == kPathDeferred;
}

// No device sets these bytes; tests of the two paths do.
bool DeviceSupportsDeferredPath(int path)
{
    // Any path other than kPathDeferred reads the pre-pass byte, so ask this about the two
    // deferred paths alone. GetRenderingPath does so by testing IsDeferred first.
    const GraphicsCaps& caps = GetGraphicsCaps();
    return path == kPathDeferred ? caps.hasDeferredRenderPath != 0 : caps.hasPrePassRenderPath != 0;
}

// Without quality settings the answer is 0, which the tests in this code treat as no
// multisampling.
int QualityAntiAliasing()
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    return quality != nullptr ? quality->GetCurrentLevel().antiAliasing : 0;
}

bool QualityShadowsOn()
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    return quality != nullptr && quality->GetCurrentLevel().shadows != 0;
}

// An oblique near plane bends the depth the collector reads back.
bool HasObliqueProjection(const Matrix4x4f& projection)
{
    return projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f;
}

bool QualitySoftParticles()
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    return quality != nullptr && quality->GetCurrentLevel().softParticles;
}

bool IsLinearColorSpace()
{
    return PlayerSettings::ColorSpaceInUse() == 1;
}

// Multisampling the back buffer takes when the device cannot resolve it
// on its own: then filters would lose it.
bool BackBufferNeedsResolve()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // With 4 samples set, multisampling present and no multisampled rendering to textures, this is
    // true and HasImageFilters reports no filters for a forward path. With 0 or 1 samples it is
    // false.
    return caps.hasMultiSample && !caps.hasMultisampledRenderToTexture && QualityAntiAliasing() > 1;
}

bool HasObliqueTerms(const Matrix4x4f& projection)
{
    return projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f;
}

// Tells the projections apart by the bottom row: 0, 0, 0, 1 leaves w at 1, while a perspective
// matrix has a non-zero term in column 2 to divide by depth. The comparison is exact, so a custom
// matrix with a tiny term there counts as perspective.
bool IsOrthographicProjection(const Matrix4x4f& m)
{
    return m.Get(3, 0) == 0.0f && m.Get(3, 1) == 0.0f && m.Get(3, 2) == 0.0f && m.Get(3, 3) == 1.0f;
}

// Index look-ups by name, made once per call site: the names are literals,
// so their addresses key the cache.
template <int (*Find)(const char*)> int CachedIndex(const char* name)
{
    // Each look-up function instantiates its own cache, so a keyword index and a vector index
    // cannot be mixed up even for the same name. The comparison is on the pointer, not the text: a
    // name built in a reused buffer would return the index of whatever stood there first.
    static std::vector<std::pair<const char*, int>> cache;
    for (const auto& entry : cache)
        if (entry.first == name)
            return entry.second;
    const int index = Find(name);
    cache.emplace_back(name, index);
    return index;
}

// Wrapped in a function of the exact signature CachedIndex takes as its template argument, as are
// the two look-ups below.
int KeywordIndex(const char* name)
{
    return GetShaderKeywordIndex(name);
}

int VectorIndex(const char* name)
{
    int index = 0;
    FindBuiltinVector(name, index);
    return index;
}

int MatrixIndex(const char* name)
{
    int index = 0;
    FindBuiltinGlobalMatrix(name, index);
    return index;
}

void SetKeyword(ShaderPassContext& context, const char* name, bool on)
{
    const int keyword = CachedIndex<&KeywordIndex>(name);
    if (on)
        context.keywords.Enable(keyword);
    else
        context.keywords.Disable(keyword);
}

// Returns a reference into the device's own value table, so assigning to the result changes the
// built-in value directly.
Vector4f& BuiltinVector(GfxDevice& device, const char* name)
{
    return device.GetBuiltinParamValues().vectors[CachedIndex<&VectorIndex>(name)];
}

Matrix4x4f& BuiltinMatrix(GfxDevice& device, const char* name)
{
    return device.GetBuiltinParamValues().matrices[CachedIndex<&MatrixIndex>(name)];
}

Material* SkyboxMaterial()
{
    const RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? settings->m_SkyboxMaterial.Dereference() : nullptr;
}

// No switch suppresses the sky engine-wide yet.
bool IsSkyboxSuppressed()
{
    return false;
}

// Tells the camera's own components first. A camera without a game object skips that step but
// still reaches the hook.
void SendCameraMessage(Camera& camera, const MessageIdentifier& message, CameraScriptEvent event)
{
    if (GameObject* gameObject = camera.GetGameObjectPtr())
        gameObject->SendMessageToComponents(message);
    // Then the scripts' camera delegates, which hear of every camera.
    if (CameraScriptEventHook hook = GetCameraScriptEventHook())
        hook(camera, event);
}

void SetGlobalRenderTexture(ShaderPassContext& context, FastPropertyName name, RenderTexture* texture)
{
    const int width = texture->GetWidth();
    const int height = texture->GetHeight();
    // The texture goes out with its size and the size of one texel, so shaders can step between
    // pixels: 256 by 128 gives 0.00390625 and 0.0078125. The last two values are a scale of 1,
    // meaning the whole texture is used.
    context.properties.SetTextureByID(name, texture->GetTextureID(), width, height, 1.0f / float(width),
                                      1.0f / float(height), 1.0f, 1.0f);
}

// Runs a clean-up however the scope ends.
template <class Function> class ScopeExit
{
public:
    explicit ScopeExit(Function function) : m_Function(function) {}
    // Locals are destroyed in reverse order of declaration, so whatever the function captures by
    // reference must be declared before the guard, and guards declared later run earlier.
    ~ScopeExit() { m_Function(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Function m_Function;
};

// Clears the camera's rendering mark however the render ends.
class RenderingMark
{
public:
    // Sets the caller's flag itself, not a copy. Clear may be called early to end the mark before
    // the scope does; the destructor then just writes false again.
    explicit RenderingMark(bool& flag) : m_Flag(flag) { m_Flag = true; }
    ~RenderingMark() { Clear(); }
    void Clear() { m_Flag = false; }
    RenderingMark(const RenderingMark&) = delete;
    RenderingMark& operator=(const RenderingMark&) = delete;

private:
    bool& m_Flag;
};
} // namespace

// What a render outside the render manager's pass puts back on the device
// when it ends, however it ends.
struct CameraRenderOldState
{
    // Reads everything at construction, so it has to be made before the new camera becomes current
    // or its target is set. The context may be null; the destructor then leaves out the camera's
    // shader values.
    explicit CameraRenderOldState(ShaderPassContext* inContext) : context(inContext)
    {
        GfxDevice& device = GetGfxDevice();
        viewport = device.GetViewport();
        activeTexture = RenderTexture::GetActive();
        sRGBWrite = device.GetSRGBWrite();
        if (RenderManager* manager = GetRenderManagerPtr())
            currentCamera = manager->GetCurrentCamera();
        world = device.GetWorldMatrix();
        view = device.GetViewMatrix();
        projection = device.GetProjectionMatrix();
    }
    ~CameraRenderOldState()
    {
        GfxDevice& device = GetGfxDevice();
        // Looked up only now, at the end of the render. If no camera was current, or it no longer
        // resolves, null is set as the current camera and no built-in values are written for it.
        Camera* camera = currentCamera.Dereference();
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->SetCurrentCamera(camera);
        // The previous camera's built-in values come back with it.
        if (camera != nullptr && context != nullptr)
        {
            CameraRenderState params;
            camera->ExtractCameraRenderingParams(params);
            // This also writes clip plane values and other device state for the previous camera,
            // so it runs before the saved matrices go back; those must have the last word.
            camera->SetCameraShaderProps(*context, params);
        }
        RenderTexture::SetActive(activeTexture.Dereference());
        device.SetSRGBWrite(sRGBWrite);
        device.SetViewport(viewport);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
        // Takes nothing but the device, so it follows the three matrices: run earlier, it would
        // work from the finished camera's state.
        SetCameraClipPlaneParams(device);
    }
    CameraRenderOldState(const CameraRenderOldState&) = delete;
    CameraRenderOldState& operator=(const CameraRenderOldState&) = delete;

    ShaderPassContext* context;
    RectInt viewport;
    PPtr<RenderTexture> activeTexture;
    bool sRGBWrite = false;
    PPtr<Camera> currentCamera;
    Matrix4x4f world, view, projection;
};

// Asks for the index of each keyword that RefreshDepthTextures and PrepareTargetAndViewport
// switch, and drops the results. A keyword added to either of them belongs here too.
void Camera::RegisterRenderingNames()
{
    GetShaderKeywordIndex("SOFTPARTICLES_ON");
    GetShaderKeywordIndex("ORVEX_HDR_ON");
    GetShaderKeywordIndex("ORVEX_COLORSPACE_GAMMA");
}

// The gate for drawing, asked by Render, RenderScenePasses and RefreshDepthTextures. It rejects
// cameras whose rectangle, clip planes or view size cannot give a usable image, so the matrix and
// viewport code after it need not handle NaN or infinity from these fields.
bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.width) || !std::isfinite(v.height))
        return false;
    // The rectangle must overlap the unit square by more than an edge: x of -0.5 with width 0.5
    // ends exactly at 0 and is rejected, while width 0.6 leaves a visible strip of 0.1 and passes.
    if (v.width <= 1e-5f || v.height <= 1e-5f || v.x >= 1.0f || v.x + v.width <= 0.0f || v.y >= 1.0f ||
        v.y + v.height <= 0.0f)
        return false;
    // A rectangle far outside the screen makes its pixel edges overflow.
    const Rectf pixels = GetScreenViewportRect();
    if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y) || !std::isfinite(pixels.width) ||
        !std::isfinite(pixels.height))
        return false;
    // Equal planes are rejected as well as swapped ones, since the depth range between them would
    // be zero.
    if (!std::isfinite(m_NearClip) || !std::isfinite(m_FarClip) || !(m_NearClip < m_FarClip))
        return false;
    // A perspective camera with a near plane at or behind the eye gets size 0 here and so fails
    // the last test. An orthographic camera may have such a near plane. The magnitude is what
    // counts, so a negative orthographic size passes.
    const float size = m_Orthographic ? m_OrthographicSize : (m_NearClip <= 0.0f ? 0.0f : m_FieldOfView);
    return std::isfinite(size) && std::fabs(size) >= 1e-6f;
}

// Resolves the stored setting into the path really used. A negative value means the player
// setting, or 1 if there is none. Forward paths are returned as they are; a deferred one must pass
// the checks below. For example, -1 with a player setting of 3 gives 3 on a capable device, but 1
// if the camera is orthographic.
int Camera::GetRenderingPath() const
{
    int path = m_RenderingPath;
    if (path < 0)
    {
        const PlayerSettings* settings = GetPlayerSettingsIfExists();
        path = settings != nullptr ? settings->GetMobileRenderingPath() : 1;
    }
    if (!IsDeferred(path))
        return path;
    // An implicit projection never has oblique terms; a custom one is
    // stored as given.
    const bool oblique = !m_ImplicitProjection && HasObliqueTerms(m_Projection);
    if (!DeviceSupportsDeferredPath(path) || m_Orthographic || !RenderTexture::IsEnabled() || oblique)
        return 1;
    return path;
}

// Takes a snapshot of the matrices and lens values, so that one render uses the same set from
// target preparation to shader values.
void Camera::ExtractCameraRenderingParams(CameraRenderState& params)
{
    params.worldToCamera = GetWorldToCameraMatrix();
    params.projection = GetProjectionMatrix();
    params.position = GetPosition();
    params.fieldOfView = m_FieldOfView;
    params.aspect = m_Aspect;
}

// Draws one culled camera. The order is pre-render callbacks, depth textures, target set-up, scene
// passes, flares and image filters, then GUI and late hooks, and finally the release of
// temporaries. It returns without drawing if the culling results are not valid, and with a warning
// if this camera is already rendering.
void Camera::Render(CameraCullOutput& cullResults, ShaderPassContext& context, const CameraRenderState* params,
                    int renderFlags)
{
    if (!IsValidToRender() || !cullResults.isValid)
        return;
    if (m_IsRendering)
    {
        LogWarning(kReentrantRenderWarning, this);
        return;
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    if (!device->IsInsideFrame())
        device->BeginFrame();
    RenderingMark rendering(m_IsRendering);
    // Projectors draw over the visible renderers of this render.
    struct CullResultsMark
    {
        // Refers to the camera's member itself: the assignment in the initialiser stores the
        // pointer and yields the member to bind to. The pointer is cleared when Render returns,
        // since the results belong to the caller and may be gone soon after.
        const CameraCullOutput*& slot;
        ~CullResultsMark() { slot = nullptr; }
    } cullResultsMark{m_RenderingCullResults = &cullResults};

    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManager();
    // Distance moved since the last render, divided by the frame time. Moving from x = 2 to x = 5
    // with an inverse delta of 60 gives 180 units per second. Without a time manager the velocity
    // is zero.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetCurrentClock().inverseDeltaTime : 0.0f);
    m_LastPosition = position;

    RenderManager* manager = GetRenderManagerPtr();
    if (manager != nullptr)
        manager->SetCurrentCamera(this);
    EngineCallbackLists::Get().beginCameraRender.Invoke(this);

    const bool scriptMessages = (renderFlags & kRenderFlagNoScriptMessages) == 0;
    if (scriptMessages)
        SendCameraMessage(*this, kOnPreRender, kCameraEventPreRender);

    // Extracted after the pre-render message, so that a script moving the camera or changing its
    // lens there affects this image. Parameters passed in by the caller are used unchanged.
    CameraRenderState ownParams;
    if (params == nullptr)
    {
        ExtractCameraRenderingParams(ownParams);
        params = &ownParams;
    }
    // Comes before the main target is prepared, because the depth passes set their own target and
    // their own preparation overwrites m_CurrentTargetTexture.
    RefreshDepthTextures(cullResults);
    PrepareTargetAndViewport(context, *params, renderFlags | kRenderFlagPrepareImageFilters);
    RenderScenePasses(cullResults, nullptr, renderFlags);

    // Read after the scene passes, so a camera that a script disabled during them skips the
    // flares, filters, GUI and late hooks. A standalone render draws these even for a disabled
    // camera.
    const bool drawsAll = (renderFlags & kRenderFlagStandalone) != 0 || GetEnabled();
    if (drawsAll)
    {
        // Under a replacement shader the image holds the replacement's output, and flares or
        // script-drawn objects would mix ordinary drawing into it.
        if (cullResults.replacementShaderID == 0)
        {
            if (GameObject* gameObject = GetGameObjectPtr())
                if (auto* flareLayer = static_cast<FlareLayer*>(gameObject->FindComponent(kClassIDFlareLayer));
                    flareLayer != nullptr && flareLayer->GetEnabled())
                    if (LensFlareRegistry* flares = GetLensFlareRegistryPtr())
                        flares->RenderFlares(context);
            if (manager != nullptr)
                manager->InvokeOnRenderObjectCallbacks();
        }
        const CameraRenderLoopHooks& hooks = GetCameraRenderLoopHooks();
        if (CameraRenderLoop* loop = GetRenderLoop(); loop != nullptr && hooks.renderImageEffectsPass != nullptr)
            hooks.renderImageEffectsPass(*loop, GetTargetTexture(), false);
    }

    // The passes above may have left this at one of the filter chain's textures. From here on,
    // look-ups of the current target get the camera's own target.
    m_CurrentTargetTexture = GetTargetTexture();
    // Ends the mark before the GUI layer and the rendered hook run, so the re-entrancy test no
    // longer turns away a render of this camera started from them.
    rendering.Clear();

    if (drawsAll && scriptMessages)
        if (GameObject* gameObject = GetGameObjectPtr())
            if (auto* layer = static_cast<GUILayer*>(gameObject->FindComponent(kClassIDGUILayer));
                layer != nullptr && layer->GetEnabled())
            {
                // GUI colours are meant as stored: no conversion on write.
                GfxDevice* device = GetUncheckedGfxDevice();
                const bool sRGBWrite = device != nullptr && device->GetSRGBWrite();
                if (device != nullptr)
                    device->SetSRGBWrite(false);
                layer->RenderGUILayer(GetCullingMask(), GetScreenViewportRect());
                if (device != nullptr)
                    device->SetSRGBWrite(sRGBWrite);
            }
    if (drawsAll)
        ExecuteCommandBuffers(20);
    if (CameraRenderedHook hook = GetCameraRenderedHook(); drawsAll && hook != nullptr)
        hook(*this);

    // The culling keeps no per-frame job data past its own call.
    if ((renderFlags & kRenderFlagKeepOneFrameRenderers) == 0)
        GetCameraOneFrameRenderers(GetInstanceID()).Clear(0);
    CleanupAfterRender(cullResults);
}

// Draws the scene through the callback if one is given, otherwise through the installed render
// path. The callback receives the loop even when none could be made, so it must accept null.
void Camera::RenderScenePasses(CameraCullOutput& cullResults, CameraRenderLoopCallback callback, int renderFlags)
{
    // Tested again although Render has done so: the pre-render message may have changed the
    // rectangle or the clip planes in between.
    if (!IsValidToRender())
        return;
    CameraRenderLoop* loop = GetRenderLoop();
    if (callback != nullptr)
        callback(*this, loop, cullResults);
    else if (const CameraRenderLoopHooks& hooks = GetCameraRenderLoopHooks();
             loop != nullptr && hooks.renderPathDispatch != nullptr)
        hooks.renderPathDispatch(*loop, cullResults.renderingPath, cullResults, m_ShadowMapCache, false);

    if ((renderFlags & kRenderFlagNoScriptMessages) == 0)
        SendCameraMessage(*this, kOnPostRender, kCameraEventPostRender);
    // No real-time global-illumination updater is installed to run here,
    // and the shader module keeps nothing to tidy after a render yet.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->SetOddNegativeScale(false);
}

void Camera::PrepareTargetAndViewport(ShaderPassContext& context, int renderFlags)
{
    CameraRenderState params;
    ExtractCameraRenderingParams(params);
    PrepareTargetAndViewport(context, params, renderFlags);
}

// Chooses where the camera draws and loads its matrices and shader values. The choice is stored in
// m_CurrentTargetTexture on each call, but the target and viewport are changed on the device only
// with kRenderFlagSetupTargetAndViewport. The depth passes rely on this: they pass 0 to keep their
// own texture active.
void Camera::PrepareTargetAndViewport(ShaderPassContext& context, const CameraRenderState& params, int renderFlags)
{
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int path = GetRenderingPath();
    const int antiAliasing = QualityAntiAliasing();

    const int hdrFormat = device.GetDefaultHDRRTFormat();
    // The range test comes first because the format is used as an index into the capability table.
    const bool hdrFormatSupported =
        hdrFormat >= 0 && hdrFormat < kRenderTextureFormatCount && caps.supportsRenderTextureFormat[hdrFormat] != 0;
    // HDR needs a format the device can render to. A forward path must also have multisampling off
    // in the quality settings, while a deferred path may use HDR whatever that setting is.
    m_UsingHDR = m_HDR && hdrFormatSupported && (IsDeferred(path) || antiAliasing == 0) &&
                 (path != kPathDeferred || DeviceSupportsDeferredPath(kPathDeferred));
    SetKeyword(context, "ORVEX_HDR_ON", m_UsingHDR);
    SetKeyword(context, "ORVEX_COLORSPACE_GAMMA", !IsLinearColorSpace());

    // Asked before GetRenderLoop below can create the loop. If the camera has no loop yet, a
    // forward path therefore answers false here, and a deferred one true.
    const bool hasFilters = HasImageFilters();
    const CameraRenderLoopHooks& hooks = GetCameraRenderLoopHooks();
    // The loop is made here if this is the camera's first render: a deferred
    // path draws into the chain's first target from its first frame on.
    CameraRenderLoop* loop = hooks.getImageFilters != nullptr ? GetRenderLoop() : nullptr;
    ImageEffectChain* filters = loop != nullptr ? hooks.getImageFilters(*loop) : nullptr;
    RenderTexture* target = GetTargetTexture();
    if ((renderFlags & kRenderFlagPrepareImageFilters) != 0 && filters != nullptr)
    {
        // The chain's textures match the sample count of the camera's target, except that deferred
        // paths, devices without multisampling and cameras without a target texture get one
        // sample.
        const bool singleSample = target == nullptr || !caps.hasMultiSample || IsDeferred(path);
        filters->Prepare(hasFilters, m_UsingHDR, singleSample ? 1 : target->GetAntiAliasing());
    }
    // False with no target texture means the camera was given colour buffers directly; the set-up
    // below then binds those as a group.
    const bool firstIsBackBuffer = m_TargetRenderTextures[0].GetInstanceID() == 0 &&
                                   (m_TargetColorBuffers[0] == nullptr || m_TargetColorBuffers[0]->isBackBuffer);
    const bool straightToBackBuffer =
        !hasFilters && target == nullptr && firstIsBackBuffer &&
        (antiAliasing < 2 || !caps.hasMultiSample || caps.hasMultisampledRenderToTexture ||
         m_ClearFlags == kClearDepthOnly || m_ClearFlags == kClearNothing);
    m_CurrentTargetTexture = straightToBackBuffer ? nullptr : target;
    if (!straightToBackBuffer && hasFilters && filters != nullptr && filters->GetFirstTarget() != nullptr)
    {
        // A pass after the opaque objects continues on what the chain wrote last. Going back to
        // the first target would lose the filtered image.
        if ((renderFlags & kRenderFlagAfterOpaqueTarget) != 0)
            m_CurrentTargetTexture = filters->GetLastDestination();
        else
        {
            m_CurrentTargetTexture = filters->GetFirstTarget();
            // Depth-only cameras composite over what their target holds.
            if (target != nullptr && (m_ClearFlags == kClearDepthOnly || m_ClearFlags == kClearNothing))
                ImageFilters::CopyTexture(target, m_CurrentTargetTexture);
        }
    }

    if ((renderFlags & kRenderFlagSetupTargetAndViewport) != 0)
    {
        // One display: a camera on any other switches itself off.
        if (RenderTexture* texture = RenderTexture::GetCreatedOrNull(m_CurrentTargetTexture))
            RenderTexture::SetActive(texture);
        else if (m_CurrentTargetTexture == nullptr && !firstIsBackBuffer)
        {
            RenderTexture* textures[kMaxTargetBuffers];
            for (int i = 0; i < kMaxTargetBuffers; ++i)
                textures[i] = m_TargetRenderTextures[i].Dereference();
            RenderTexture::SetActiveMRT(m_TargetColorBufferCount, m_TargetColorBuffers, m_TargetDepthBuffer, textures);
        }
        else
            RenderTexture::SetActive(nullptr);
        if (m_TargetDisplay == 0)
        {
            // The viewport depends on the surface now bound, not on the one asked for: the back
            // buffer takes the camera's screen rectangle, a texture the render rectangle.
            const RenderSurfaceBase* active = device.GetActiveRenderColorSurface(0);
            const bool onBackBuffer = active != nullptr && active->isBackBuffer;
            RectInt viewport = RoundRectToPixels(onBackBuffer ? GetScreenViewportRect() : GetRenderRectangle());
            AdjustViewportForDevice(device, viewport);
            device.SetViewport(viewport);
        }
    }

    device.SetProjectionMatrix(params.projection);
    device.SetViewMatrix(params.worldToCamera);
    SetCameraShaderProps(context, params);
}

// Loads the built-in values that shaders read about the camera. It runs for each target
// preparation, and again for the previous camera when CameraRenderOldState restores it. Matrices
// and position come from params, but clip planes, screen rectangle and orthographic size are read
// from the camera.
void Camera::SetCameraShaderProps(ShaderPassContext& context, const CameraRenderState& params)
{
    GfxDevice& device = GetGfxDevice();
    Shading::SetBuiltinTimeValues(-1.0f);

    const Vector3f& position = params.position;
    BuiltinVector(device, "_WorldSpaceCameraPos") = Vector4f(position.x, position.y, position.z, 0.0f);

    // The view matrix looks down negative z. Negating the row makes depth grow forwards: a point 5
    // units ahead has z = -5 in the view and +5 in _WorldToCamera. _CameraToWorld is the inverse
    // of the flipped matrix, so the two stay a pair.
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f worldToCamera;
    MultiplyMatrices4x4(flipZ, params.worldToCamera, worldToCamera);
    Matrix4x4f cameraToWorld;
    // A view that cannot be inverted, such as one with a zero scale, gives identity, so shaders
    // still read defined numbers.
    if (!Matrix4x4f::InvertAffine(worldToCamera, cameraToWorld))
        cameraToWorld.SetIdentity();
    BuiltinMatrix(device, "_WorldToCamera") = worldToCamera;
    BuiltinMatrix(device, "_CameraToWorld") = cameraToWorld;

    Matrix4x4f rotation = worldToCamera;
    // Clears the translation, since the reflection matrix turns directions and must not depend on
    // where the camera stands.
    rotation.Get(0, 3) = rotation.Get(1, 3) = rotation.Get(2, 3) = 0.0f;
    Matrix4x4f flipY;
    flipY.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
    Matrix4x4f reflection;
    MultiplyMatrices4x4(rotation, flipY, reflection);
    static FastPropertyName reflectionName("_Reflection");
    context.properties.SetMatrix(reflectionName, reflection.GetPtr());

    SetCameraClipPlaneParams(device);

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    // A far plane of 0 gives 1 here, which keeps infinity out of the values below.
    const float inverseFar = farPlane != 0.0f ? 1.0f / farPlane : 1.0f;
    // The device keeps -1 in x while it renders with an inverted projection.
    Vector4f& projectionParams = device.GetBuiltinParamValues().vectors[kBuiltinVectorProjectionParams];
    // Keeps the sign already stored and normalises it: -1 stays -1, and a value of 0 that nobody
    // has set becomes 1. Writing 1 outright would lose the device's inverted state.
    projectionParams = Vector4f(projectionParams.x < 0.0f ? -1.0f : 1.0f, nearPlane, farPlane, inverseFar);

    const Rectf screen = GetScreenViewportRect();
    // Width and height are followed by 1 plus the size of a pixel: 800 by 600 gives 1.00125 and
    // about 1.00167. An empty rectangle gives 1 instead of dividing by zero.
    BuiltinVector(device, "_ScreenParams") =
        Vector4f(screen.width, screen.height, screen.width > 0.0f ? 1.0f + 1.0f / screen.width : 1.0f,
                 screen.height > 0.0f ? 1.0f + 1.0f / screen.height : 1.0f);

    // These factors turn a stored depth d back into linear depth as 1 / (x * d + y). With near 0.5
    // and far 100 the ratio is 200, so x = -199 and y = 200: depth 0 gives 0.005, which is near
    // over far, and depth 1 gives 1. The z and w values are the same pair divided by far, here
    // -1.99 and 2. A near plane of 0 is taken as 1 to avoid the division.
    const float zNear = nearPlane != 0.0f ? nearPlane : 1.0f;
    const float farOverNear = farPlane / zNear;
    BuiltinVector(device, "_ZBufferParams") =
        Vector4f(1.0f - farOverNear, farOverNear, (1.0f - farOverNear) * inverseFar, farOverNear * inverseFar);

    // Half the view's width and height, then whether the projection is orthographic. Size 5 at
    // aspect 2 gives 10, 5, 0, 1. The flag is taken from the matrix in use, so it also holds for a
    // custom projection.
    BuiltinVector(device, "orvex_OrthoParams") = Vector4f(m_OrthographicSize * params.aspect, m_OrthographicSize, 0.0f,
                                                          IsOrthographicProjection(params.projection) ? 1.0f : 0.0f);

    Matrix4x4f inverseProjection;
    if (!Matrix4x4f::InvertFull(params.projection, inverseProjection))
        inverseProjection.SetIdentity();
    BuiltinMatrix(device, "orvex_CameraProjection") = params.projection;
    BuiltinMatrix(device, "orvex_CameraInvProjection") = inverseProjection;
}

// Works out which depth textures this render needs and draws them. The mode starts from the
// camera's own request and gains or loses bits by path, shadows and device. Example: a forward
// camera with mode 0 and a shadowed directional light ends at 1 where screen-space shadows are
// supported; a deferred one with mode 3 ends at 0 if depth can be read natively.
void Camera::RefreshDepthTextures(CameraCullOutput& cullResults)
{
    ShaderPassContext* context = GetShaderPassContext();
    if (context == nullptr)
        return;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int softParticles = CachedIndex<&KeywordIndex>("SOFTPARTICLES_ON");
    // Switched off first, because the keyword state outlives a camera and the previous one may
    // have turned it on.
    context->keywords.Disable(softParticles);
    const bool soft = !m_Orthographic && QualitySoftParticles();
    int mode = m_DepthTextureMode;
    const bool deferred = IsDeferred(GetRenderingPath());

    // A deferred path has scene depth without the pass below, so the keyword must not wait for it.
    // A forward path gets the keyword further down, once a depth texture is going to be requested.
    if (deferred && soft)
        context->keywords.Enable(softParticles);
    if (deferred && !caps.hasNativeDepthTexture)
        mode |= kDepthTextureDepth;
    // Screen-space shadow collection reads the camera's depth.
    if (cullResults.replacementShaderID == 0 && !deferred && caps.supportsScreenSpaceShadows &&
        cullResults.activeLights.directionalShadows && QualityShadowsOn() &&
        !HasObliqueProjection(GetProjectionMatrix()))
        mode |= kDepthTextureDepth;
    if (deferred)
    {
        // With native depth textures the deferred path's own depth serves, and its normals come
        // from its own buffers, so neither extra pass is drawn.
        if (caps.hasNativeDepthTexture)
            mode &= ~kDepthTextureDepth;
        mode &= ~kDepthTextureNormals;
    }

    if (mode == 0 || !caps.hasDepthTexture || !IsValidToRender() || !RenderTexture::IsEnabled())
        return;
    if ((mode & kDepthTextureDepth) != 0 && soft)
        context->keywords.Enable(softParticles);
    if ((mode & kDepthTextureDepth) != 0)
        RenderDepthTexture(cullResults, *context);
    if ((mode & kDepthTextureNormals) != 0)
        RenderDepthNormalsTexture(cullResults, *context);
    const int renderer = GetGfxDevice().GetRenderer();
    // On these renderers the target is made active again at once. On others the depth pass's
    // texture is still the active one on return.
    if (renderer == 8 || renderer == 11 || renderer == 17)
        RenderTexture::SetActive(m_CurrentTargetTexture);
}

// Fills the slot with a fresh temporary texture, or leaves it null on failure. The old texture is
// given back first, so repeated requests do not hold several. The slot is written only after the
// texture has proved drawable, so CleanupAfterRender does not release one that was already
// returned here.
RenderTexture* Camera::AcquireDepthTarget(RenderTexture*& slot, int depthBuffer, int format, const char* name)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    pool->Release(slot);
    slot = nullptr;
    RenderTexture* texture = pool->Acquire(-1, -1, depthBuffer, format, 0, kReadWriteLinear, 1);
    if (texture == nullptr)
        return nullptr;
    // A texture that cannot be drawn into would send the pass to the back
    // buffer: skip the pass instead.
    if (RenderTexture::GetCreatedOrNull(texture) == nullptr)
    {
        pool->Release(texture);
        return nullptr;
    }
    texture->SetName(name);
    texture->SetFilterMode(kFilterPoint);
    slot = texture;
    return texture;
}

void Camera::RenderDepthTexture(CameraCullOutput& cullResults, ShaderPassContext& context)
{
    RenderTexture* texture = AcquireDepthTarget(m_DepthTexture, 2, kRenderTextureFormatDepth, "Camera DepthTexture");
    if (texture == nullptr)
        return;
    // White and depth 1 stand for the far plane, so pixels that no object covers read as farthest
    // away.
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    BeginDepthTarget(*texture, white, context);
    ExecuteCommandBuffers(0);
    // Without the hook the texture stays as cleared but is still published under its name.
    if (const CameraRenderLoopHooks& hooks = GetCameraRenderLoopHooks(); hooks.renderDepthPass != nullptr)
        hooks.renderDepthPass(cullResults, context);
    static FastPropertyName depthName("_CameraDepthTexture");
    EndDepthTarget(*texture, depthName, context);
    ExecuteCommandBuffers(1);
}

void Camera::BeginDepthTarget(RenderTexture& texture, const float clearColor[4], ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(&texture);
    device.Clear(kGfxClearAll, clearColor, 1.0f, 0);
    // Flags of 0 load the camera's matrices and shader values without rebinding the target, which
    // would undo the SetActive above.
    PrepareTargetAndViewport(context, 0);
}

void Camera::EndDepthTarget(RenderTexture& texture, const FastPropertyName& textureName, ShaderPassContext& context)
{
    // Drawing mirrored objects can leave this state on, and it would turn the faces of the next
    // pass.
    GetGfxDevice().SetOddNegativeScale(false);
    SetGlobalRenderTexture(context, textureName, &texture);
}

void Camera::RenderDepthNormalsTexture(CameraCullOutput& cullResults, ShaderPassContext& context)
{
    // The shader is looked up and tested before a texture is acquired, so an unsupported shader
    // costs no temporary.
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
    if (shader == nullptr || !shader->IsSupported())
        return;
    RenderTexture* texture =
        AcquireDepthTarget(m_DepthNormalsTexture, 1, kRenderTextureFormatARGB32, "Camera DepthNormalsTexture");
    if (texture == nullptr)
        return;
    const float facingCamera[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    BeginDepthTarget(*texture, facingCamera, context);
    ExecuteCommandBuffers(2);
    if (const CameraRenderLoopHooks& hooks = GetCameraRenderLoopHooks(); hooks.renderWithReplacementShader != nullptr)
        hooks.renderWithReplacementShader(cullResults, *shader, "RenderType", context);
    static FastPropertyName depthNormalsName("_CameraDepthNormalsTexture");
    EndDepthTarget(*texture, depthNormalsName, context);
    ExecuteCommandBuffers(3);
}

// Clears the camera's rectangle as its clear flags ask, then draws the sky. kClearNothing returns
// at once and leaves viewport and scissor untouched.
void Camera::Clear()
{
    GfxDevice& device = GetGfxDevice();
    uint32_t mode = kGfxClearAll;
    switch (m_ClearFlags)
    {
    case kClearSkybox:
        // When a sky will be drawn, it covers the colour anyway and clearing depth and stencil is
        // enough. Without a sky material the background colour has to fill the rectangle, or old
        // pixels would show.
        mode = SkyboxMaterial() != nullptr && !IsSkyboxSuppressed() ? kGfxClearDepth | kGfxClearStencil : kGfxClearAll;
        break;
    case kClearDepthOnly:
        mode = kGfxClearDepth | kGfxClearStencil;
        break;
    case kClearNothing:
        return;
    default:
        break;
    }
    RectInt rect = RoundRectToPixels(GetRenderRectangle());
    AdjustViewportForDevice(device, rect);
    device.SetViewport(rect);
    // A viewport does not limit a clear on its own; the scissor keeps it from wiping what other
    // cameras drew outside this rectangle.
    device.SetScissorRect(rect);
    const ColorRGBAf& c = m_BackGroundColor;
    const float color[4] = {c.r, c.g, c.b, c.a};
    device.Clear(mode, color, 1.0f, 0);
    // The device keeps no clear-time statistic.
    device.DisableScissor();
    RenderSkybox();
}

// Clears the active target for callers that draw the sky themselves. Here kClearSkybox clears
// everything, as a solid colour does. With colorOnly, a depth-only camera ends with mode 0 and
// nothing is cleared.
void Camera::ClearWithoutSky(bool colorOnly)
{
    uint32_t mode = kGfxClearAll;
    if (m_ClearFlags == kClearDepthOnly)
        mode = kGfxClearDepth | kGfxClearStencil;
    else if (m_ClearFlags == kClearNothing)
        mode = 0;
    if (colorOnly)
        mode &= kGfxClearColor;
    if (mode == 0)
        return;
    ColorRGBAf c = m_BackGroundColor;
    // The background colour is stored as gamma values, so linear rendering converts red, green and
    // blue. Alpha is not a colour and stays as it is.
    if (IsLinearColorSpace())
        c = ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
    const float color[4] = {c.r, c.g, c.b, c.a};
    GraphicsHelper::Clear(mode, color, 1.0f, 0);
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kClearSkybox)
        return;
    Material* material = SkyboxMaterial();
    if (material == nullptr)
        return;
    // The buffers for 14 and 15 bracket the sky, and run even without a sky hook. Cameras that do
    // not clear to a sky, or have no material, run neither.
    ExecuteCommandBuffers(14);
    if (const CameraRenderLoopHooks& hooks = GetCameraRenderLoopHooks(); hooks.renderSkybox != nullptr)
        hooks.renderSkybox(material, *this);
    ExecuteCommandBuffers(15);
}

// Renders the camera on request, outside the manager's own pass: it culls, draws and then puts
// back the device state. It does not add kRenderFlagSetupTargetAndViewport, so a caller that wants
// the camera's own target bound must pass it.
void Camera::RenderOutsideManager(int renderFlags, Shader* replacementShader, const std::string& replacementTag)
{
    ShaderPassContext* context = GetShaderPassContext();
    GfxDevice* device = GetUncheckedGfxDevice();
    if (context == nullptr || device == nullptr)
        return;
    PrepareRenderersForRendering();
    EngineCallbackLists::Get().renderOutsideManager.Invoke(this);

    // Optional because the caller may decline the saving, and because the restore has to happen at
    // a chosen point below, not at the end of the function.
    std::optional<CameraRenderOldState> saved;
    if ((renderFlags & kRenderFlagDontSaveDeviceState) == 0)
        saved.emplace(context);
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->SetCurrentCamera(this);
    // The aspect follows the target's shape, so it is refreshed before culling; culling and
    // drawing then use the same projection.
    if (m_ImplicitAspect)
        ResetAspect();

    CameraCullOutput results;
    CullWithReplacement(replacementShader, replacementTag, results);

    const bool beganFrame = !device->IsInsideFrame();
    if (beganFrame)
    {
        device->BeginFrame();
        if (!device->IsDeviceValid())
        {
            device->EndFrame();
            return;
        }
    }
    int flags = renderFlags | kRenderFlagStandalone;
    // Replacement renders run without script messages. Render ties the GUI layer to the same flag,
    // so that is left out as well.
    if (replacementShader != nullptr)
        flags |= kRenderFlagNoScriptMessages;
    Render(results, *context, nullptr, flags);
    // Restores before EndFrame, since putting back targets and matrices issues device calls that
    // belong inside the frame begun here.
    saved.reset();
    if (beganFrame)
        device->EndFrame();
}

namespace
{
// What a cube render draws into: a readable 32- or 24-bit cubemap whose
// faces are read back from the temporary, or a cube render texture the
// temporary is copied into. False, with the error, for anything else.
bool ChooseCubeTarget(Texture* texture, const Object* owner, Cubemap*& cubemap, RenderTexture*& cube, int& colorFormat)
{
    // On success exactly one of cubemap and cube is set, and RenderToCubemap branches on that. A
    // null texture fails both casts and ends at the error for a missing texture.
    cubemap = dynamic_cast<Cubemap*>(texture);
    cube = cubemap == nullptr ? dynamic_cast<RenderTexture*>(texture) : nullptr;
    if (cubemap != nullptr)
    {
        if (!cubemap->IsReadable())
        {
            LogError("Unable to render to cubemap, make sure it's marked as'Readable'", owner);
            return false;
        }
        const TextureFormat format = cubemap->GetTextureFormat();
        if (format != kTexFormatARGB32 && format != kTexFormatRGB24)
        {
            LogError("Unsupported cubemap format - needs to be ARGB32 or RGB24", owner);
            return false;
        }
        const GfxDevice* device = GetUncheckedGfxDevice();
        colorFormat = device != nullptr ? device->GetDefaultRTFormat() : 0;
        return true;
    }
    if (cube == nullptr)
    {
        LogError("A valid Cubemap texture or render texture must be provided", owner);
        return false;
    }
    if (cube->GetDimension() != kDimensionCube)
    {
        LogError("Render texture must be a cubemap", owner);
        return false;
    }
    colorFormat = cube->GetColorFormat();
    return true;
}

// Each face has three rows: right, up and backward in world space. The third row points away from
// the face because the view looks down negative z. For face 0 it is (-1, 0, 0), so a point at x =
// 5 gets z = -5 and lies 5 units ahead.
constexpr float kCubeFaceAxes[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};

// The view of a cube face from position: the face's axes as rows, then the
// translation to the camera.
Matrix4x4f CubeFaceWorldToCamera(int face, const Vector3f& position)
{
    Matrix4x4f rotation;
    rotation.SetIdentity();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            rotation.Get(row, column) = kCubeFaceAxes[face][row][column];
    Matrix4x4f translation;
    // Moves the world by the negated position before turning it, so the camera itself lands on the
    // origin whichever face is drawn.
    translation.SetTranslate(Vector3f(-position.x, -position.y, -position.z));
    Matrix4x4f worldToCamera;
    MultiplyMatrices4x4(rotation, translation, worldToCamera);
    return worldToCamera;
}
} // namespace

// Draws the faces selected in faceMask from the camera's position, each into one square temporary
// that is then copied into its face. The camera's own fields are borrowed for this and restored
// afterwards. Returns false if the target, device or temporary cannot be used.
bool Camera::RenderToCubemap(Texture* texture, int faceMask)
{
    Cubemap* cubemap = nullptr;
    RenderTexture* cube = nullptr;
    int colorFormat = 0;
    if (!ChooseCubeTarget(texture, this, cubemap, cube, colorFormat))
        return false;
    GfxDevice* device = GetUncheckedGfxDevice();
    ShaderPassContext* context = GetShaderPassContext();
    // Every device that renders into textures here renders into cube faces.
    if (device == nullptr || context == nullptr || !RenderTexture::IsEnabled())
        return false;
    if (!device->IsInsideFrame())
    {
        device->BeginFrame();
        if (!device->IsDeviceValid())
            return false;
    }
    PrepareRenderersForRendering();

    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    const int size = texture->GetDataWidth();
    RenderTexture* temporary = pool != nullptr ? pool->Acquire(size, size, 2, colorFormat) : nullptr;
    if (temporary != nullptr && RenderTexture::GetCreatedOrNull(temporary) == nullptr)
    {
        // Faces drawn into the back buffer would land on screen.
        pool->Release(temporary);
        temporary = nullptr;
    }
    if (temporary == nullptr)
    {
        LogError("Error while rendering to cubemap - failed to get temporary render texture", this);
        return false;
    }

    {
        // Put back in this order when the faces end: the camera's fields,
        // the device state, culling and the temporary.
        ScopeExit releaseTemporary(
            [device, pool, temporary]
            {
                device->SetInvertCulling(false);
                pool->Release(temporary);
            });
        CameraRenderOldState saved(context);
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->SetCurrentCamera(this);
        const PPtr<RenderTexture> oldTarget = GetTargetTexture();
        const float oldFov = m_FieldOfView;
        const float oldAspect = m_Aspect;
        const int oldPath = m_RenderingPath;
        const uint8_t oldImplicitAspect = m_ImplicitAspect;
        ScopeExit restoreFields(
            [&]
            {
                SetTargetTexture(oldTarget.Dereference());
                m_FieldOfView = oldFov;
                m_Aspect = oldAspect;
                m_RenderingPath = oldPath;
                m_ImplicitAspect = oldImplicitAspect;
                m_ImplicitWorldToCamera = 1;
                // The cached matrices were built for a square 90 degree view, so they are marked
                // stale and the next use rebuilds them from the restored fields.
                m_DirtyWorldToCamera = m_DirtyProjection = m_DirtyWorldToClip = m_DirtyCullingProjection = 1;
            });

        SetTargetTexture(temporary);
        // Six square views of 90 degrees meet edge to edge and cover all directions. The implicit
        // aspect is switched off so that nothing replaces the 1.
        m_FieldOfView = 90.0f;
        m_Aspect = 1.0f;
        m_ImplicitAspect = 0;
        // Tests the resolved path, not the stored one: a camera set to -1 whose player setting
        // resolves to 3 is lowered to 1 too.
        if (GetRenderingPath() > 1)
            m_RenderingPath = 1;
        MarkProjectionDirty();
        device->SetInvertCulling(true);

        const Vector3f position = GetPosition();
        for (int face = 0; face < 6; ++face)
        {
            // Bit n selects face n: a mask of 5 draws faces 0 and 2.
            if ((faceMask & (1 << face)) == 0)
                continue;
            RenderTexture::SetActive(temporary);
            SetWorldToCameraMatrix(CubeFaceWorldToCamera(face, position));
            // Made anew inside the loop because each face sees other objects, and the destructor
            // frees the shadow state before the next face is culled.
            CameraCullOutput results;
            CullWithReplacement(nullptr, std::string(), results);
            Render(results, *context, nullptr, kRenderFlagStandalone | kRenderFlagSetupTargetAndViewport);
            // The face axes already turn the image the way a cube face
            // stores it: both copies keep the rows as they are.
            if (cubemap != nullptr)
            {
                // The render may end with another texture active, and ReadPixels takes its pixels
                // from the active one.
                RenderTexture::SetActive(temporary);
                cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, false, false);
            }
            else
            {
                ImageFilters::Blit(temporary, cube, ImageFilters::GetBlitCopyMaterial(), 0, true, face);
            }
        }
    }
    // One call after the loop covers all the faces read back. A cube render texture needs none, as
    // its faces were drawn on the device.
    if (cubemap != nullptr)
        cubemap->Apply(true, false);
    return true;
}

void Camera::StereoRender(int)
{
    // No platform hook is installed, and the hook interface declares no
    // stereo operations yet: without them nothing is rendered in stereo.
    if (GetPlatformHookInterface() == nullptr)
        return;
}

// Runs the camera's buffers for one point of the render: 0 and 1 around the depth pass, 2 and 3
// around depth-normals, 14 and 15 around the sky, and 20 after the filters and GUI. Without a
// shader context nothing runs.
void Camera::ExecuteCommandBuffers(int event)
{
    if (ShaderPassContext* context = GetShaderPassContext())
        ExecuteCommandBufferList(&m_CommandBuffers, event, *context);
}

void Camera::CleanupAfterRender(CameraCullOutput& cullResults)
{
    // A light's buffers ran for this camera's shadows: what they took goes
    // back with the camera's own, or the pool grows every frame.
    for (const CameraLight& active : cullResults.activeLights.lights)
        if (active.light != nullptr)
            active.light->GetCommandBuffers().ReleaseTemporaries();
    m_CommandBuffers.ReleaseTemporaries();
    const CameraRenderLoopHooks& hooks = GetCameraRenderLoopHooks();
    // Uses the member instead of GetRenderLoop, which would create a loop just to clean it up.
    if (m_RenderLoop != nullptr && hooks.releaseBuiltinTextures != nullptr)
        hooks.releaseBuiltinTextures(*m_RenderLoop);
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
    {
        pool->Release(m_DepthTexture);
        pool->Release(m_DepthNormalsTexture);
    }
    // Cleared along with the release, so that a later AcquireDepthTarget does not return a texture
    // the pool may already have lent out again.
    m_DepthTexture = nullptr;
    m_DepthNormalsTexture = nullptr;
    // A stereo render keeps its maps for the second eye.
    if (!m_InsideStereoRender)
        ReleaseShadowMapCache();
}

void Camera::ReleaseShadowMapCache()
{
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        for (const auto& [lightInstanceID, shadowMap] : m_ShadowMapCache)
            if (shadowMap != nullptr)
                pool->Release(shadowMap);
    // Emptied even when there is no pool, so no entry can point at a map this camera no longer
    // holds.
    m_ShadowMapCache.clear();
}

// The current target is the camera's own state and is answered here, so it works without a render
// loop. Other types are asked of the loop, and give null if there is no loop or no hook.
RenderTexture* Camera::GetTargetForBuiltinTexture(int type)
{
    if (type == kBuiltinTextureTarget)
        return m_CurrentTargetTexture;
    const CameraRenderLoopHooks& hooks = GetCameraRenderLoopHooks();
    CameraRenderLoop* loop = GetRenderLoop();
    return loop != nullptr && hooks.getBuiltinTexture != nullptr ? hooks.getBuiltinTexture(*loop, type) : nullptr;
}

// Creates the loop on first use and keeps it. With no hook installed this returns null and tries
// again on the next call, so a camera made before the render loops register still gets one.
CameraRenderLoop* Camera::GetRenderLoop()
{
    if (m_RenderLoop == nullptr && GetCameraRenderLoopHooks().createRenderLoop != nullptr)
        m_RenderLoop = GetCameraRenderLoopHooks().createRenderLoop(*this);
    return m_RenderLoop;
}

// A deferred path needs the chain's first target to draw into, so it answers true without asking
// the loop. Being const, this does not create a loop: a forward camera without one has no filters.
bool Camera::HasImageFilters() const
{
    if (IsDeferred(GetRenderingPath()))
        return true;
    if (BackBufferNeedsResolve())
        return false;
    const CameraRenderLoopHooks& hooks = GetCameraRenderLoopHooks();
    return m_RenderLoop != nullptr && hooks.hasImageFilters != nullptr && hooks.hasImageFilters(*m_RenderLoop);
}
