/*
 * Draws one culled camera from start to finish. The dispatch lends the loop object pointers to the
 * caller's culling results, refreshes its camera fields, then files a record for each drawable
 * material slot as opaque or transparent. The opaque list goes through the loop of the chosen
 * path, and what the pre-pass and deferred loops leave over is drawn forward. Sky, after-opaque
 * effects and transparent objects follow in that order, since each builds on the image before it.
 * The loop object carries the shared state, and its borrowed pointers hold only while a dispatch
 * runs.
 */
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"
#include "Runtime/RenderLoops/Paths/ObjectLightLists.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/RenderLoops/Paths/DeferredRenderLoop.h"
#include "Runtime/RenderLoops/Paths/DepthPasses.h"
#include "Runtime/RenderLoops/Paths/ForwardRenderLoop.h"
#include "Runtime/RenderLoops/Paths/PrePassRenderLoop.h"
#include "Runtime/RenderLoops/Paths/VertexLitRenderLoop.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/GrabPass.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Puts the device's wireframe flag back and lets go of the culling results
// on every way out of a dispatch, exceptions included.
class DispatchScope
{
public:
    // The wireframe flag is read here, so the scope has to be made before anything in the dispatch
    // can change it.
    DispatchScope(CameraRenderLoop& loop, GfxDevice& device)
        : m_Loop(loop), m_Device(device), m_Wireframe(device.GetWireframe())
    {
    }
    // The four pointers lead to data lent by the caller of the dispatch. They are nulled because
    // the loop object stays with the camera after the render, while the data may not.
    ~DispatchScope()
    {
        m_Loop.m_CullResults = nullptr;
        m_Loop.m_SharedSceneData = nullptr;
        m_Loop.m_ShadowCullData = nullptr;
        m_Loop.m_ShadowMaps = nullptr;
        m_Device.SetWireframe(m_Wireframe);
    }
    // A copy would run the destructor a second time, clearing the pointers while the dispatch
    // still draws.
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    CameraRenderLoop& m_Loop;
    GfxDevice& m_Device;
    bool m_Wireframe;
};

// The scene's fog, off for the forward remainder of deferred shading and
// back to what it was afterwards.
class FogOffScope
{
public:
    // An inactive scope holds a null settings pointer, which turns both constructor and destructor
    // into no-ops. Absent render settings act the same way.
    explicit FogOffScope(bool active)
        : m_Settings(active ? GetRenderSettings() : nullptr), m_Fog(m_Settings != nullptr && m_Settings->m_Fog)
    {
        if (m_Settings != nullptr)
            m_Settings->SetUseFog(false);
    }
    ~FogOffScope()
    {
        if (m_Settings != nullptr)
            m_Settings->SetUseFog(m_Fog);
    }
    FogOffScope(const FogOffScope&) = delete;
    FogOffScope& operator=(const FogOffScope&) = delete;

private:
    // Must stay declared before m_Fog: members are initialised in declaration order, and m_Fog is
    // computed from this pointer.
    RenderSettings* m_Settings;
    bool m_Fog;
};

// What the pre-pass and deferred loops hand on to forward rendering.
struct OpaqueLoopOutput
{
    // The defaults stay in place on the forward and vertex-lit paths, where nothing fills the
    // struct. A null depthTexture then makes the closing depth pass of the dispatch return at
    // once.
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    bool depthTextureResolved = false;
};

// Spreads the struct over the last three arguments of the global function of the same name, so the
// dispatch can carry the loop's results onward as one object.
void RenderPrePass(CameraRenderLoop& loop, RenderObjectList& objects, const CameraLightSet* lights,
                   RenderObjectList& remainder, OpaqueLoopOutput& output)
{
    ::RenderPrePass(loop, objects, lights, remainder, output.depthTexture, output.depthNormalsTexture,
                    output.depthTextureResolved);
}

void RenderDeferred(CameraRenderLoop& loop, RenderObjectList& objects, const CameraLightSet* lights,
                    RenderObjectList& remainder, OpaqueLoopOutput& output)
{
    ::RenderDeferred(loop, objects, lights, remainder, output.depthTexture, output.depthNormalsTexture,
                     output.depthTextureResolved);
}

// The camera's own target's depth surface, which a texture drawn alongside
// the scene shares.
RenderSurfaceBase* CameraTargetDepthSurface(Camera& camera)
{
    RenderTexture* target = camera.GetCurrentTargetTexture();
    // The depth surface is asked for only once the texture is known to be created. With no target,
    // or one that cannot be created, the back buffer's depth surface stands in.
    if (target != nullptr && RenderTexture::EnsureCreated(target) != nullptr)
        return target->GetDepthSurface();
    return GetGfxDevice().GetBackBufferDepthSurface();
}

int ReplacementTagOf(Camera& camera)
{
    const CameraRenderLoop* loop = camera.GetRenderLoop();
    return loop != nullptr && loop->m_CullResults != nullptr ? loop->m_CullResults->replacementTagID : -1;
}

void DrawDepthTexturePass(Camera& camera, RenderTexture* depthTexture, bool depthTextureResolved,
                          const RenderObjectList& objects, Shader* replacementShader, PassStateContext& context)
{
    if (RenderTexture::EnsureCreated(depthTexture) == nullptr)
        return;
    if (depthTextureResolved)
        RenderTexture::SetActive(depthTexture);
    else
    {
        RenderSurfaceBase* colour = depthTexture->GetColorSurface();
        RenderTexture::SetActiveMRT(1, &colour, CameraTargetDepthSurface(camera), &depthTexture);
    }
    RenderDepthPassFromList(objects, replacementShader, ReplacementTagOf(camera), false, context);
}

// Pairs the texture's colour surface with the depth surface of the camera's own target. The
// binding is not undone here: the caller sets the camera's target and viewport again afterwards.
void DrawDepthNormalsPass(Camera& camera, RenderTexture* depthNormalsTexture, Shader& shader,
                          const RenderObjectList& objects, PassStateContext& context)
{
    if (RenderTexture::EnsureCreated(depthNormalsTexture) == nullptr)
        return;
    RenderSurfaceBase* colour = depthNormalsTexture->GetColorSurface();
    RenderTexture::SetActiveMRT(1, &colour, CameraTargetDepthSurface(camera), &depthNormalsTexture);
    RenderDepthNormalsFromList(objects, shader, "RenderType", context);
}

// The device asks for the depth texture to be drawn apart from the scene;
// no device of this platform does.
bool DeviceDrawsDepthTextureSeparately()
{
    return false;
}

Shader* ResolveShader(int instanceID)
{
    // Zero means no shader was asked for. Should a non-zero ID give null, the dispatch draws as if
    // there were no replacement.
    return instanceID != 0 ? PPtr<Shader>::FromInstanceID(instanceID).Dereference() : nullptr;
}

// The record holds the queue in 16 bits, and a bare cast would wrap: 40000 would turn into -25536,
// where clamping gives 32767.
int16_t ClampQueue(int queue)
{
    return int16_t(
        std::clamp(queue, int(std::numeric_limits<int16_t>::min()), int(std::numeric_limits<int16_t>::max())));
}

int ShaderQueue(const Shader& shader)
{
    const Shading::RuntimeShader* runtime = shader.GetRuntimeShader();
    // A shader without runtime data counts as queue 2000, which lies in the opaque range.
    return runtime != nullptr ? runtime->GetRenderQueue() : 2000;
}

// Relies on PrepareFrame having emptied both lists and set the view matrix, camera position and
// sort mode. The records point at the nodes inside cullResults, so they must not be read once
// those nodes move or go away, even though the lists keep their contents until the next
// PrepareFrame.
void BuildRenderObjects(CameraRenderLoop& loop, CameraCullOutput& cullResults)
{
    Shader* replacement = ResolveShader(cullResults.replacementShaderID);
    const int tagID = cullResults.replacementTagID;
    const Matrix4x4f& view = loop.m_WorldToCamera;
    const Vector3f& cameraPosition = loop.m_CameraPosition;
    // Looked up at the first slot without a material, then reused for the rest of the build.
    Material* defaultMaterial = nullptr;

    for (const VisibleNode& node : cullResults.nodes)
    {
        BaseRenderer* renderer = node.renderer;
        // Mode 3 casts shadows only: the shadow maps still see it.
        if (renderer == nullptr || renderer->m_CastShadows == 3)
            continue;
        const Vector3f& c = node.worldAABB.m_Center;
        // Only the third row of the view matrix is needed for view-space depth, which is negative
        // in front of the camera.
        const float z = view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
        const Vector3f d = c - cameraPosition;
        // Both forms grow towards the camera. An object offset by (3, 0, -4) gets -(9 + 0 + 16) =
        // -25 by distance, while with orthographic sorting a view depth of -4 is used as it is.
        // The square root is left out because it would not change the order.
        const float base = loop.m_SortOrthographic ? z : -(d.x * d.x + d.y * d.y + d.z * d.z);
        // A positive fudge pushes the object back: -25 with a fudge of 5 becomes -30. In the
        // distance form the fudge therefore counts in squared units.
        float distance = base - renderer->GetSortingFudge();
        // Bounds from a broken transform must not break the sort's order.
        if (std::isnan(distance))
            distance = -std::numeric_limits<float>::infinity();

        const int materialCount = renderer->GetMaterialCount();
        for (int slot = 0; slot < materialCount; ++slot)
        {
            Material* material = PPtr<Material>::FromInstanceID(renderer->GetMaterial(slot)).Dereference();
            // A slot without a material is still drawn, with the default one. It is skipped only
            // when that is null too or the material has no shader.
            if (material == nullptr)
            {
                if (defaultMaterial == nullptr)
                    defaultMaterial = Material::GetDefaultMaterial();
                material = defaultMaterial;
            }
            Shader* shader = material != nullptr ? material->GetShader() : nullptr;
            if (shader == nullptr)
                continue;

            uint16_t subShader = kSubShaderNotChosen;
            // A negative custom queue means the material sets none, and the queue then comes from
            // the shader that will draw it.
            int queue = material->GetCustomRenderQueue();
            if (replacement != nullptr)
            {
                // The material's own value for the tag picks the subshader of the replacement. A
                // negative result means no match, and the slot goes into neither list.
                const int tagValue = material->GetOverrideTagValueID(tagID);
                const int chosen = GetReplacementSubShaderIndex(shader, replacement, tagID, tagValue);
                if (chosen < 0)
                    continue;
                // Masking keeps bit 15 free for the scale flag added below.
                subShader = uint16_t(chosen & kSubShaderIndexMask);
                if (queue < 0)
                {
                    const Shading::RuntimeShader* runtime = replacement->GetRuntimeShader();
                    // The queue is that of the chosen subshader, not of the replacement shader as
                    // a whole.
                    queue = runtime != nullptr ? runtime->GetSubShaderRenderQueue(chosen) : 2000;
                }
                // The record will name the replacement shader but keep the object's own material.
                shader = replacement;
            }
            else if (queue < 0)
            {
                queue = ShaderQueue(*shader);
            }
            // The flag shares the field with the index: subshader 3 becomes 0x8003, and the
            // not-chosen value 0x7FFF becomes 0xFFFF. Readers have to mask with
            // kSubShaderIndexMask before comparing.
            if ((node.transformType & 4) != 0)
                subShader |= kSubShaderOddNegativeScale;

            // The list is picked by the unclamped queue: 2500 is opaque, 2501 is transparent.
            RenderObjectList& list = queue <= kOpaqueQueueLast ? loop.m_OpaqueObjects : loop.m_TransparentObjects;
            // Every field of the record is assigned below, so a field added to the struct needs
            // its line here too.
            RenderObjectRecord& ro = list.emplace_back();
            ro.material = material;
            ro.queueIndex = ClampQueue(queue);
            ro.subsetIndex = uint16_t(renderer->GetSubsetIndex(slot));
            ro.subShaderIndex = subShader;
            ro.sourceMaterialIndex = uint16_t(slot);
            ro.lightmapIndices = LightmapIndices{renderer->m_LightmapIndex, renderer->m_LightmapIndexDynamic};
            ro.staticBatchIndex = renderer->GetStaticBatchMeshID();
            ro.distance = distance;
            ro.distanceAlongView = -z;
            ro.visibleNode = &node;
            ro.shader = shader;
            ro.canvasSortIndex = uint16_t(renderer->GetSecondIntegerQuery());
            ro.layeringData = renderer->m_SortingKey;
        }
    }
}
} // namespace

// --- The render loop

CameraRenderLoop::CameraRenderLoop(Camera& camera)
    : m_Camera(&camera), m_OpaqueObjects(kMemDynamicArray), m_TransparentObjects(kMemDynamicArray)
{
    // Stands in until the first PrepareFrame copies the camera's matrix.
    m_WorldToCamera.SetIdentity();
}

CameraRenderLoop::~CameraRenderLoop()
{
    // Stored textures belong to the temporary pool and have to go back before the slots that name
    // them disappear.
    ReleaseBuiltinTextures();
}

ForwardLoopScratch& CameraRenderLoop::GetForwardScratch()
{
    // Made at first use. The returned reference stays valid as long as the loop object lives.
    if (m_ForwardScratch == nullptr)
        m_ForwardScratch = std::make_unique<ForwardLoopScratch>();
    return *m_ForwardScratch;
}

void CameraRenderLoop::PrepareFrame(bool skipCameraRenderables, bool hasReplacementShader)
{
    Camera& camera = *m_Camera;
    m_WorldToCamera = camera.GetWorldToCameraMatrix();
    // When another texture stands in for the camera's own target, the rectangle covers all of that
    // texture from (0, 0). Otherwise the camera's screen viewport applies.
    RenderTexture* current = camera.GetCurrentTargetTexture();
    if (current != nullptr && current != camera.GetTargetTexture())
        m_CameraRect = Rectf(0.0f, 0.0f, float(current->GetWidth()), float(current->GetHeight()));
    else
        m_CameraRect = camera.GetScreenViewportRect();
    m_CameraPosition = camera.GetPosition();
    const int sortMode = camera.GetTransparencySortMode();
    // Mode 2 forces sorting by view depth, mode 1 forces sorting by distance, and other values
    // follow the camera's projection.
    m_SortOrthographic = sortMode == 2 ? true : sortMode == 1 ? false : camera.GetOrthographic();
    m_SkipCameraRenderables = skipCameraRenderables;
    m_HasReplacementShader = hasReplacementShader;
    m_QueueStart = 0;
    m_QueueEnd = kOpaqueQueueEnd;
    // Emptied, storage kept: the next frame fills about as many.
    m_OpaqueObjects.resize_uninitialized(0);
    m_TransparentObjects.resize_uninitialized(0);
    // A texture left stored by a render that ended early goes back to the
    // pool rather than being forgotten.
    ReleaseBuiltinTextures();
}

void CameraRenderLoop::SetBuiltinTexture(int type, RenderTexture* texture)
{
    // Types out of range are ignored. Storing a texture hands it over: ReleaseBuiltinTextures
    // gives it to the temporary pool, so it must not be released elsewhere as well.
    if (type >= 0 && type < kBuiltinTextureCount)
        m_BuiltinTextures[type] = texture;
}

RenderTexture* CameraRenderLoop::GetBuiltinTexture(int type) const
{
    // Tested ahead of the array, so whatever is stored in this slot is never returned.
    if (type == kBuiltinTextureActive)
        return RenderTexture::GetActive();
    return type >= 0 && type < kBuiltinTextureCount ? m_BuiltinTextures[type] : nullptr;
}

void CameraRenderLoop::ReleaseBuiltinTextures()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    // Taken by reference so that the slot itself is cleared. A second call finds only nulls and
    // returns no texture twice. Slots are cleared even when there is no pool.
    for (RenderTexture*& texture : m_BuiltinTextures)
    {
        if (texture != nullptr && pool != nullptr)
            pool->Release(texture);
        texture = nullptr;
    }
    ReleaseGrabPassTextures();
}

CameraRenderLoop* CreateRenderLoop(Camera& camera)
{
    // The memory label has to match the one DeleteRenderLoop frees with.
    return ORVEX_NEW(kMemRenderer, CameraRenderLoop, camera);
}

void DeleteRenderLoop(CameraRenderLoop* loop)
{
    if (loop != nullptr)
        ORVEX_DELETE(kMemRenderer, loop);
}

// --- Dispatch

void RenderPathDispatch(CameraRenderLoop& loop, int renderingPath, CameraCullOutput& cullResults,
                        const ShadowCullContext* shadowCullData, bool skipCameraRenderables,
                        CameraShadowMapCache* shadowMaps)
{
    // Without a device or a camera the dispatch ends before the loop object is touched, so nothing
    // has to be undone.
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || loop.m_Camera == nullptr)
        return;
    Camera& camera = *loop.m_Camera;

    loop.m_CullResults = &cullResults;
    loop.m_SharedSceneData = &cullResults.lists;
    loop.m_ShadowCullData = shadowCullData;
    loop.m_ShadowMaps = shadowMaps;
    DispatchScope scope(loop, *device);

    Shader* replacement = ResolveShader(cullResults.replacementShaderID);
    // The flag tells whether the replacement shader resolved, not merely whether an ID was given.
    loop.PrepareFrame(skipCameraRenderables, replacement != nullptr);
    BuildRenderObjects(loop, cullResults);

    // Set either way in each dispatch, so the result does not depend on what the previous camera
    // left in the device.
    device->SetSRGBWrite(PlayerSettings::ColorSpaceInUse() == 1);

    const CameraLightSet* lights = &cullResults.activeLights;
    // Runs ahead of the switch so that the light lists are ready whichever path draws.
    EnsureObjectLightLists(cullResults);

    // The queue window runs from 0 to 2501 for the opaque part and moves to 2501 to 5000 for the
    // transparent part.
    loop.m_QueueStart = 0;
    loop.m_QueueEnd = kOpaqueQueueEnd;
    // Declared outside the block below because the depth pass at the end still needs it, whereas
    // the remainder list can be freed before the transparent objects are drawn.
    OpaqueLoopOutput opaque;
    {
        RenderObjectList remainder(kMemDynamicArray);
        switch (renderingPath)
        {
        case kRenderPathDeferred:
            RenderDeferred(loop, loop.m_OpaqueObjects, lights, remainder, opaque);
            // Has to follow RenderDeferred, which supplies the remainder and the textures passed
            // on here.
            RenderForwardRemainder(kRenderPathDeferred, loop, cullResults, opaque.depthTextureResolved,
                                   opaque.depthTexture, opaque.depthNormalsTexture, remainder);
            break;
        case kRenderPathPrePass:
            RenderPrePass(loop, loop.m_OpaqueObjects, lights, remainder, opaque);
            RenderForwardRemainder(kRenderPathPrePass, loop, cullResults, opaque.depthTextureResolved,
                                   opaque.depthTexture, opaque.depthNormalsTexture, remainder);
            break;
        case kRenderPathForward:
            camera.ExecuteCommandBuffers(10);
            // The forward loop takes the whole opaque list itself, so the remainder stays empty on
            // this path.
            ForwardRender(loop, loop.m_OpaqueObjects, true, false, lights, true);
            camera.ExecuteCommandBuffers(11);
            break;
        default:
            VertexLitRender(loop, loop.m_OpaqueObjects, true, lights, true);
            break;
        }
    }

    // The sky has to be in the image before the transparent objects, which blend over what is
    // already there.
    camera.RenderSkybox();
    // This can switch the camera to another current target, so it has to come before the
    // transparent objects if they are to land in the filtered image.
    RenderImageEffectsPass(loop, camera.GetTargetTexture(), true);

    loop.m_QueueStart = kOpaqueQueueEnd;
    loop.m_QueueEnd = kTransparentQueueEnd;
    if (renderingPath != kRenderPathVertexLit)
    {
        camera.ExecuteCommandBuffers(16);
        ForwardRender(loop, loop.m_TransparentObjects, false, false, lights, false);
        camera.ExecuteCommandBuffers(17);
    }
    else
        VertexLitRender(loop, loop.m_TransparentObjects, false, lights, false);

    PassStateContext* context = GetDefaultPassStateContext();
    if (context != nullptr)
        RenderCameraDepthTexturesFromLists(camera, opaque.depthTexture, opaque.depthNormalsTexture,
                                           loop.m_TransparentObjects, replacement, opaque.depthTextureResolved, false,
                                           false, *context);
}

void RenderForwardRemainder(int renderingPath, CameraRenderLoop& loop, CameraCullOutput& cullResults,
                            bool depthTextureResolved, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                            RenderObjectList& remaining)
{
    // With nothing left over, the fog setting and the depth textures stay untouched.
    if (remaining.empty() || loop.m_Camera == nullptr)
        return;
    // Lasts to the end of the function, so fog is also off while the depth-normals texture is
    // drawn. After the pre-pass loop the fog setting is left alone.
    FogOffScope fog(renderingPath == kRenderPathDeferred);
    // The camera's lights light the remainder as they light forward frames.
    ForwardRender(loop, remaining, true, true, &cullResults.activeLights, false);
    if (PassStateContext* context = GetDefaultPassStateContext())
        RenderCameraDepthTexturesFromLists(*loop.m_Camera, depthTexture, depthNormalsTexture, remaining,
                                           ResolveShader(cullResults.replacementShaderID), depthTextureResolved, true,
                                           true, *context);
}

void RenderCameraDepthTexturesFromLists(Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                                        const RenderObjectList& objects, Shader* replacementShader,
                                        bool depthTextureResolved, bool skipDepth, bool forRemainder,
                                        PassStateContext& context)
{
    // A null depth texture or an empty list ends the call before either texture is considered.
    if (depthTexture == nullptr || objects.empty())
        return;
    const int mode = camera.GetDepthTextureMode();
    // Drawing a texture takes over the render target, so these flags are for setting the camera's
    // own target up again. Only the call made after the opaque stage adds the after-opaque flag.
    const int setupFlags = forRemainder ? kRenderFlagSetupTargetAndViewport
                                        : kRenderFlagSetupTargetAndViewport | kRenderFlagAfterOpaqueTarget;
    if (DeviceDrawsDepthTextureSeparately() && !skipDepth && (mode & 1) != 0)
    {
        DrawDepthTexturePass(camera, depthTexture, depthTextureResolved, objects, replacementShader, context);
        camera.PrepareTargetAndViewport(context, setupFlags);
    }
    if (depthNormalsTexture != nullptr && (mode & 2) != 0)
    {
        ScriptMapper* mapper = GetScriptMapper();
        // No mapper, no such shader or an unsupported one leaves the depth-normals texture as it
        // was, and the target is then not set up again.
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
        if (shader != nullptr && shader->IsSupported())
        {
            DrawDepthNormalsPass(camera, depthNormalsTexture, *shader, objects, context);
            // The pass left the depth-normals texture bound. Without this step later drawing would
            // go into it.
            camera.PrepareTargetAndViewport(context, setupFlags);
        }
    }
}

void RenderImageEffectsPass(CameraRenderLoop& loop, RenderTexture* targetTexture, bool afterOpaque)
{
    if (loop.m_Camera == nullptr)
        return;
    Camera& camera = *loop.m_Camera;
    // Buffers 12 and 13 bracket the after-opaque pass, 18 and 19 the final one. They run even when
    // the filter chain is empty.
    camera.ExecuteCommandBuffers(afterOpaque ? 12 : 18);
    const bool hasFilters = camera.HasImageFilters();
    ImageEffectChain& filters = loop.GetImageFilters();
    // A camera drawing straight into the back buffer has its image grabbed
    // for the filters to read.
    const bool grab = !filters.IsEmpty() && !hasFilters && camera.GetTargetTexture() == nullptr;
    if (grab)
    {
        // Stays null in the after-opaque pass when there are no opaque filters, and then no pixels
        // are copied.
        RenderTexture* source = nullptr;
        if (!afterOpaque)
            source = filters.GetTargetAfterOpaque(hasFilters, 1);
        else if (!filters.GetOpaqueFilters().empty())
            source = filters.GetFirstTarget();
        GfxDevice* device = GetUncheckedGfxDevice();
        if (source != nullptr && device != nullptr && RenderTexture::EnsureCreated(source) != nullptr)
        {
            RectInt viewport = RoundRectToPixels(camera.GetScreenViewportRect());
            AdjustViewportForDevice(*device, viewport);
            // The size is capped by the source texture: a viewport 1920 wide with a source 1024
            // wide copies 1024 columns.
            source->GrabPixels(viewport.x, viewport.y, std::min(viewport.width, source->GetWidth()),
                               std::min(viewport.height, source->GetHeight()));
            source->CorrectVerticalTexelSize(true);
        }
    }
    filters.DoImageFilters(targetTexture, hasFilters, afterOpaque, grab, camera.GetUsingHDR());
    // After the opaque filters the camera goes on in their output.
    if (afterOpaque && !grab && filters.GetFirstTarget() != nullptr)
        camera.SetCurrentTargetTexture(filters.GetTargetAfterOpaque(hasFilters, 0));
    camera.ExecuteCommandBuffers(afterOpaque ? 13 : 19);
}
