/*
 * Draws a camera's objects in stages: base passes write normals, depth and stencil, the lights add
 * up in a light buffer, and final passes draw the same objects into the target with that buffer
 * bound. RenderPrePass runs the stages in order. The base stage yields the indices of the objects
 * it drew, which the depth and final stages walk again, while objects without a base pass go only
 * to the caller's remainder list. The base and light stages bind the target's depth surface, so
 * the stencil bits written per object can limit the lights. All stages share one pass context and
 * one device, so each must undo state the next cannot use.
 */
#include "Runtime/RenderLoops/Paths/PrePassRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Paths/DeferredRenderLoop.h"
#include "Runtime/RenderLoops/Paths/DrawBatcher.h"
#include "Runtime/RenderLoops/Paths/ForkedSort.h"
#include "Runtime/RenderLoops/Paths/ForwardLightSetup.h"
#include "Runtime/RenderLoops/Paths/RenderLoopCaches.h"
#include "Runtime/RenderLoops/Paths/RenderObjectSorting.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/PassState.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kFormatARGB32 = 0;
constexpr int kReadWriteDefault = 0;
constexpr int kReadWriteLinear = 1;
constexpr int kFormatDepth = 1;
// The shader's render-path slot of pre-pass passes.
constexpr int kShaderPathPrePass = 3;

int s_LightingMaterial = 0;

FastPropertyName PropertyName(const char* text)
{
    return FastPropertyName(text);
}

// Half the depth of a world-space box along the view axis. The matrix's third row yields view z,
// and the absolute values let each half-extent add to the result whatever its sign: a row of (0.6,
// 0, -0.8) with extents (1, 2, 3) gives 0.6 + 0 + 2.4 = 3.
float ViewExtent(const Matrix4x4f& worldToCamera, const AABB& bounds)
{
    const Vector3f& e = bounds.m_Extent;
    return std::fabs(worldToCamera.Get(2, 0)) * e.x + std::fabs(worldToCamera.Get(2, 1)) * e.y +
           std::fabs(worldToCamera.Get(2, 2)) * e.z;
}

// The record's index also carries flags such as the odd negative scale, so it is masked first. The
// marker for no choice falls back to the shader's own subshader for this path. Anything out of
// range becomes -1, which callers must test before they use the index.
int ChosenSubShader(const RenderObjectRecord& ro)
{
    const Shading::RuntimeShader* runtime = ro.shader != nullptr ? ro.shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return -1;
    int subShader = ro.subShaderIndex & kSubShaderIndexMask;
    if (subShader == kSubShaderNotChosen)
        subShader = runtime->GetRenderPathSubShader(kShaderPathPrePass);
    return subShader >= 0 && subShader < runtime->GetSubShaderCount() ? subShader : -1;
}

bool HasPassOfType(const Shading::SubShader& sub, int lightMode)
{
    for (int p = 0; p < sub.GetPassCount(); ++p)
        if (sub.GetPass(p)->GetLightMode() == lightMode)
            return true;
    return false;
}

// The normals buffer; objects without a base pass go to remainder. The
// indices of the drawn objects are kept for the final pass.
// Starts empty: +infinity minimum, -infinity maximum.
struct Receivers
{
    Vector3f min{INFINITY, INFINITY, INFINITY};
    Vector3f max{-INFINITY, -INFINITY, -INFINITY};
    // The infinities make the first box win every comparison, so it is taken as it is. If nothing
    // is grown, min stays above max, and that inverted box is what the shadow setup receives.
    void Grow(const AABB& bounds)
    {
        const Vector3f lo = bounds.GetMin(), hi = bounds.GetMax();
        min = Vector3f(std::min(min.x, lo.x), std::min(min.y, lo.y), std::min(min.z, lo.z));
        max = Vector3f(std::max(max.x, hi.x), std::max(max.y, hi.y), std::max(max.z, hi.z));
    }
};

// Walks the objects in sorted order and splits them in two. The remainder gets copies of the
// records, still sorted, whereas drawn holds indices into objects, so that list must not be
// reordered or shortened before the final stage. Returns null when no normals buffer could be
// acquired.
RenderTexture* RenderPrePassBase(CameraRenderLoop& loop, RenderTexture* target, const LayerStencilMap& layers,
                                 RenderObjectList& objects, const std::vector<int>& order, RenderObjectList& remainder,
                                 std::vector<int>& drawn, Receivers& receivers)
{
    Camera& camera = *loop.m_Camera;
    GfxDevice& device = GetGfxDevice();
    PassStateContext& context = *GetDefaultPassStateContext();
    device.SetOddNegativeScale(false);
    const DeviceStencilState* stencil = deferredshared::BaseStencilState(device);

    RenderTexture* normals = deferredshared::AcquireTarget(0, kFormatARGB32, kReadWriteDefault, "Deferred NormalsSpec");
    loop.SetBuiltinTexture(kBuiltinTextureNormalsSpec, normals);
    // Without a normals buffer the target's own color surface is drawn to. The depth surface is
    // the target's in both cases, since the light stage tests against the depth and stencil
    // written here.
    RenderSurfaceBase* color = deferredshared::TargetColorSurface(normals != nullptr ? normals : target);
    RenderTexture* texture = normals != nullptr ? normals : target;
    RenderTexture::SetActiveMRT(1, &color, deferredshared::TargetDepthSurface(target), &texture);
    const float black[4] = {0, 0, 0, 0};
    // A camera that clears nothing keeps the depth and stencil already in the target; only the
    // color is reset. Otherwise the stencil starts at 0, so pixels no object covers carry no
    // object bit.
    device.Clear(camera.GetClearFlags() == Camera::kClearNothing ? kGfxClearColor : kGfxClearAll, black, 1.0f, 0);
    device.SetViewMatrix(loop.m_WorldToCamera);
    // Command buffers 4 and 5 run around the base draws, 6 and 7 around the lights, 8 and 9 around
    // the final passes, each with that stage's targets in place.
    camera.ExecuteCommandBuffers(4);

    // Queued instances of the base pass are never batched dynamically.
    DrawBatcher batcher(device, context, false);
    const float shadowDistance = deferredshared::CullShadowDistance(loop);
    const LightmapSettings* lightmapSettings = GetLightmapSettingsIfExists();
    bool hasPrevious = false;
    DrawStateKey previousKey;
    const Shading::Pass* lastPass = nullptr;
    int lastReference = -1;
    const VertexChannelBindings* lastChannels = nullptr;
    for (int index : order)
    {
        RenderObjectRecord& ro = objects[uint32_t(index)];
        const VisibleNode& node = *ro.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const int subShader = ChosenSubShader(ro);
        const Shading::SubShader* sub =
            subShader >= 0 ? &ro.shader->GetRuntimeShader()->GetSubShader(subShader) : nullptr;
        // An object beyond the shadow distance still counts when its near side reaches into it: at
        // distance 52 with a half-depth of 3 and a limit of 50, 52 - 3 = 49 is in range. The plain
        // comparison comes first and often spares the extent.
        const bool inRange = ro.distanceAlongView <= shadowDistance ||
                             ro.distanceAlongView - ViewExtent(loop.m_WorldToCamera, node.worldAABB) <= shadowDistance;
        // Done before the base pass test, so objects that end up in the remainder widen the box as
        // well.
        if (inRange && renderer.m_ReceiveShadows)
            receivers.Grow(node.worldAABB);
        if (sub == nullptr || !HasPassOfType(*sub, Shading::kLightModePrePassBase))
        {
            remainder.push_back(ro);
            continue;
        }
        drawn.push_back(index);
        DrawStateKey key;
        DrawStateKey::Fill(key, ro);
        bool stateChanged = false;
        if (!hasPrevious || DrawStateKey::Differs(key, previousKey))
        {
            // Queued instances belong to the old key. They must go out before the fade and scale
            // change, or they would be drawn with this object's values.
            batcher.Flush();
            hasPrevious = true;
            previousKey = key;
            SetLODFadeState(device, context, node.lodFade);
            SetOddNegativeScaleVector(device, (ro.subShaderIndex & kSubShaderOddNegativeScale) != 0);
            stateChanged = true;
        }
        const bool lightmapped = ro.lightmapIndices.HasStaticLightmap();
        // The reference is built from separate bits that the light stage can test per pixel. Only
        // a static lightmap clears the not-lightmapped bit; an object with just a dynamic index
        // keeps it.
        int reference = kStencilDeferredObject | (lightmapped ? 0 : kStencilNotLightmapped);
        if (!inRange)
            reference |= kStencilBeyondShadows;
        reference |= layers.ObjectLayerBit(renderer.GetLayer());
        for (int p = 0; p < sub->GetPassCount(); ++p)
        {
            Shading::Pass& pass = *sub->GetPass(p);
            if (pass.GetLightMode() != Shading::kLightModePrePassBase)
                continue;
            // The same pass and reference as the last draw keep its state.
            if (stateChanged || &pass != lastPass || reference != lastReference)
            {
                // The queue is emptied while its own state is still set. The lightmap keywords
                // then have to be in the context before ApplyPass, which is given that context.
                batcher.Flush();
                SetupLightmaps(lightmapSettings, ro.lightmapIndices, context);
                const VertexChannelBindings* channels = ro.material->ApplyPass(pass, context, *ro.shader);
                device.SetStencilState(stencil, reference);
                lastPass = &pass;
                lastReference = reference;
                // Kept even when null, so that later objects with the same state are skipped too
                // instead of being added without channels.
                lastChannels = channels;
                stateChanged = false;
            }
            if (lastChannels != nullptr)
                batcher.Add(renderer, node, ro.subsetIndex, *lastChannels);
        }
    }
    // The last batch is still queued when the loop ends and has to reach the normals buffer before
    // command buffer 5 runs.
    batcher.Flush();
    camera.ExecuteCommandBuffers(5);
    return normals;
}

// "Deferred BasePassDepth" (built-in type 6): the base passes' depth in a
// 16-bit depth texture, published as "_CameraDepthTexture".
RenderTexture* RenderBasePassDepth(CameraRenderLoop& loop, RenderObjectList& objects, const std::vector<int>& drawn)
{
    RenderTexture* depth = deferredshared::AcquireTarget(16, kFormatDepth, kReadWriteLinear, "Deferred BasePassDepth");
    // Null tells the caller that no depth could be made, and it then reports the depth as not
    // resolved.
    if (depth == nullptr)
        return nullptr;
    loop.SetBuiltinTexture(kBuiltinTextureBasePassDepth, depth);
    GfxDevice& device = GetGfxDevice();
    PassStateContext& context = *GetDefaultPassStateContext();
    RenderTexture::SetActive(depth);
    const float clear[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    device.Clear(kGfxClearAll, clear, 1.0f, 0);
    device.SetViewMatrix(loop.m_WorldToCamera);
    DrawBatcher batcher(device, context, false);
    for (int index : drawn)
    {
        RenderObjectRecord& ro = objects[uint32_t(index)];
        const int subShader = ChosenSubShader(ro);
        if (subShader < 0)
            continue;
        const VisibleNode& node = *ro.visibleNode;
        // Set for every object without comparing keys. Draws here are immediate, so nothing is
        // queued that a change of state could disturb.
        SetLODFadeState(device, context, node.lodFade);
        SetOddNegativeScaleVector(device, (ro.subShaderIndex & kSubShaderOddNegativeScale) != 0);
        const Shading::SubShader& sub = ro.shader->GetRuntimeShader()->GetSubShader(subShader);
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            Shading::Pass& pass = *sub.GetPass(p);
            if (pass.GetLightMode() != Shading::kLightModePrePassBase)
                continue;
            if (const VertexChannelBindings* channels = ro.material->ApplyPass(pass, context, *ro.shader))
                batcher.DrawImmediate(*node.renderer, node, ro.subsetIndex, *channels);
        }
    }
    RenderTexture::SetGlobalShaderProperty(depth, FastPropertyName("_CameraDepthTexture"));
    return depth;
}

RenderTexture* RenderPrePassLighting(CameraRenderLoop& loop, RenderTexture* target, RenderTexture* normals,
                                     const LayerStencilMap& layers, dynamic_array<LightShadowRecord>& records,
                                     const deferredshared::ShadowFade& fade)
{
    Camera& camera = *loop.m_Camera;
    GfxDevice& device = GetGfxDevice();
    PassStateContext& context = *GetDefaultPassStateContext();
    const bool hdr = camera.GetUsingHDR();
    GraphicsSettings* graphics = GetGraphicsSettings();
    Material* material = PrepareRenderPathMaterial(graphics != nullptr ? &graphics->GetLegacyDeferred() : nullptr,
                                                   "Hidden/Internal-PrePassLighting", s_LightingMaterial, 1);
    if (material == nullptr)
        return nullptr;
    RenderTexture::SetGlobalShaderProperty(normals, PropertyName("_CameraNormalsTexture"));
    // Light shapes must be filled to cover their pixels, so wireframe is off for this stage and
    // the old setting returns at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetOddNegativeScale(false);
    DeviceMatricesState savedMatrices;
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);
    camera.ExecuteCommandBuffers(6);

    const float none = GetNoLightValue(hdr);
    const float noLight[4] = {none, none, none, none};
    RenderTexture* lightBuffer = nullptr;
    auto drawLight = [&](LightShadowRecord& record)
    {
        const CameraLight& light = *record.light;
        // A local light without a usable range lights nothing.
        if (!deferredshared::HasUsableRange(light))
            return;
        // Its shadow map drawn (and collected in screen space) first: the
        // light buffer is bound again after it.
        if (record.shadowJob != nullptr || record.cachedShadowData != nullptr)
            deferredshared::RenderLightShadow(loop, record, fade, context);
        else
            SetShadowsOffKeyword(context.keywords);
        // Bound again without a clear, because the buffer already holds the sum of the earlier
        // lights.
        if (lightBuffer != nullptr)
        {
            RenderSurfaceBase* color = lightBuffer->GetColorSurface();
            RenderTexture::SetActiveMRT(1, &color, deferredshared::TargetDepthSurface(target), &lightBuffer);
        }
        // Made by the first light that gets this far, so a frame without usable lights never pays
        // for a full buffer. It is cleared once, and only its color: the depth and stencil belong
        // to the target and are still needed.
        if (lightBuffer == nullptr)
        {
            lightBuffer = deferredshared::AcquireTarget(0, hdr ? device.GetDefaultHDRRTFormat() : kFormatARGB32,
                                                        kReadWriteDefault, "Light Buffer");
            if (lightBuffer == nullptr)
                return;
            RenderSurfaceBase* color = lightBuffer->GetColorSurface();
            RenderTexture::SetActiveMRT(1, &color, deferredshared::TargetDepthSurface(target), &lightBuffer);
            device.Clear(kGfxClearColor, noLight, 1.0f, 0);
        }
        SetLightKeyword(*light.light, context.keywords);
        const bool asQuad = DrawsLightAsQuad(light);
        const int layerBits = layers.LightLayerBits(light.cullingMask);
        // The area type is tested first, so such a light gets 2 whether or not it is lightmapped;
        // other lights get 1 when lightmapped and 0 when not.
        const int bakeMode = light.type == kLightArea ? 2 : (light.light->GetActuallyLightmapped() ? 1 : 0);
        const bool marked = deferredshared::MarkLightVolume(loop, light, asQuad, bakeMode, layerBits);
        SetupDeferredLightMaterial(*material, light, asQuad, hdr);
        // The reference holds the object bit, plus the volume mark if MarkLightVolume reported
        // one. The light's layer bits go into the stencil state but not into the reference.
        DrawLightShape(loop, *material, 0, light, asQuad,
                       deferredshared::LightStencilState(device, kStencilDeferredObject | layerBits, marked),
                       kStencilDeferredObject | (marked ? kStencilVolumeMark : 0));
        // A temporary shadow map goes back as soon as its light is drawn, so the next light can
        // use the memory. The flag is cleared so that the record no longer counts as holding one
        // when all records are released after the loop.
        if (record.isTemporary)
            deferredshared::ReleaseTarget(record.shadowMap);
        record.isTemporary = false;
    };
    const bool stencilSwitch = Shading::GetStencilSwitch();
    Shading::SetStencilSwitch(false);
    for (LightShadowRecord& record : records)
        drawLight(record);
    deferredshared::ReleaseLightShadows(records);
    Shading::SetStencilSwitch(stencilSwitch);
    // The last light may have left its shadow keywords on, and the final passes are drawn with the
    // same context.
    SetShadowsOffKeyword(context.keywords);
    // Replaces the fade set for the frame: x and y stay, while z and w become 1 for the final
    // passes.
    SetBuiltinVectorAt(device, GetShadowParamIndices().lightmapFade, Vector4f(fade.f.x, fade.f.y, 1.0f, 1.0f));
    // The light shapes leave their stencil test on the device; the final passes must not inherit
    // it.
    device.SetStencilState(deferredshared::DisabledStencilState(device), 0);

    if (lightBuffer == nullptr)
    {
        // No light fell: a small buffer of the no-light value stands in.
        TempRenderTexturePool* pool = GetTempRenderTexturePool();
        // A uniform value needs no resolution, and the plain format is enough because that value
        // is 0 or 1 in every channel. Without a pool the result stays null and the final stage
        // binds a texture instead.
        lightBuffer = pool != nullptr ? pool->Acquire(16, 16, 0, kFormatARGB32, 0, kReadWriteDefault, 1) : nullptr;
        if (lightBuffer != nullptr && RenderTexture::GetCreatedOrNull(lightBuffer) != nullptr)
        {
            lightBuffer->SetName("Fake Light Buffer");
            RenderTexture::SetActive(lightBuffer);
            device.Clear(kGfxClearColor, noLight, 1.0f, 0);
        }
    }
    loop.SetBuiltinTexture(kBuiltinTextureLightBuffer, lightBuffer);
    camera.ExecuteCommandBuffers(7);
    device.SetWireframe(wireframe);
    return lightBuffer;
}

// Draws the objects of the base stage a second time, now with their final passes and the collected
// light. The indices come in sorted order, and each object picks its subshader by the same rule as
// before, so both stages agree on it.
void RenderPrePassFinal(CameraRenderLoop& loop, RenderTexture* target, RenderTexture* lightBuffer, bool hdr,
                        RenderObjectList& objects, const std::vector<int>& drawn)
{
    Camera& camera = *loop.m_Camera;
    GfxDevice& device = GetGfxDevice();
    PassStateContext& context = *GetDefaultPassStateContext();
    device.SetOddNegativeScale(false);
    RenderTexture::SetActive(target);
    camera.ClearWithoutSky(true);
    // The fallback textures match GetNoLightValue: black for the 0 of HDR, white for the 1
    // otherwise. Swapping them would make unlit objects look fully lit.
    if (lightBuffer != nullptr)
        RenderTexture::SetGlobalShaderProperty(lightBuffer, PropertyName("_LightBuffer"));
    else if (Texture2D* fallback = hdr ? GetBlackTexture() : GetWhiteTexture())
    {
        const Shading::SheetTexture sheet = fallback->GetSheetTexture();
        context.properties.SetTextureWithScaleOffset(PropertyName("_LightBuffer"), &sheet, 1.0f, 1.0f, 0.0f, 0.0f);
    }
    camera.ExecuteCommandBuffers(8);
    const LightmapSettings* lightmapSettings = GetLightmapSettingsIfExists();
    SetLightmapDecodeValues(lightmapSettings, context);
    device.SetViewMatrix(loop.m_WorldToCamera);

    DrawBatcher batcher(device, context);
    SHCache shCache;
    SHCache::Init(shCache, batcher);
    LightmapSTCache lightmapCache;
    LightmapSTCache::Init(lightmapCache, batcher);
    // Cleared first, so that without render settings the ambient term is zero rather than
    // undefined.
    SphericalHarmonicsL2 ambient;
    ambient.Clear();
    if (const RenderSettings* settings = GetRenderSettings())
        ambient = settings->GetAmbientProbe();
    const bool probeSwitch = GetLightProbes() != nullptr;
    bool hasPrevious = false;
    DrawStateKey previousKey;
    for (int index : drawn)
    {
        RenderObjectRecord& ro = objects[uint32_t(index)];
        const VisibleNode& node = *ro.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const int subShader = ChosenSubShader(ro);
        if (subShader < 0)
            continue;
        const Shading::SubShader& sub = ro.shader->GetRuntimeShader()->GetSubShader(subShader);
        DrawStateKey key;
        DrawStateKey::Fill(key, ro);
        if (!hasPrevious || DrawStateKey::Differs(key, previousKey))
        {
            batcher.Flush();
            hasPrevious = true;
            previousKey = key;
            SetLODFadeState(device, context, node.lodFade);
            SetOddNegativeScaleVector(device, (ro.subShaderIndex & kSubShaderOddNegativeScale) != 0);
        }
        LightmapSTCache::Apply(lightmapCache, renderer, ro.staticBatchIndex != 0);
        SphericalHarmonicsL2 sh;
        // The lighting is taken at the center of the world box, so a large object gets a single
        // value for its whole surface.
        GetRendererSHOrAmbient(renderer, node.worldAABB.m_Center, ambient,
                               RendererUsesLightProbes(renderer, probeSwitch, probeSwitch), sh);
        SHCache::Apply(shCache, sh.sh);
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            Shading::Pass& pass = *sub.GetPass(p);
            if (pass.GetLightMode() != Shading::kLightModePrePassFinal)
                continue;
            // Unlike the base stage, every pass flushes and applies its state anew, so a batch
            // never holds more than one object's pass here.
            batcher.Flush();
            SetupLightmaps(lightmapSettings, ro.lightmapIndices, context);
            if (const VertexChannelBindings* channels = ro.material->ApplyPass(pass, context, *ro.shader))
                batcher.Add(renderer, node, ro.subsetIndex, *channels);
        }
    }
    batcher.Flush();
    camera.ExecuteCommandBuffers(9);
}
} // namespace

float GetNoLightValue(bool hdr)
{
    return hdr ? 0.0f : 1.0f;
}

void RenderPrePass(CameraRenderLoop& loop, RenderObjectList& objects, const CameraLightSet* lights,
                   RenderObjectList& remainder, RenderTexture*& depthTextureOut, RenderTexture*& depthNormalsTextureOut,
                   bool& depthResolvedOut)
{
    // The outputs are reset before the early return, so a caller never reads stale pointers. On
    // that return the remainder is left as it was.
    depthTextureOut = nullptr;
    depthNormalsTextureOut = nullptr;
    depthResolvedOut = false;
    if (loop.m_Camera == nullptr || GetUncheckedGfxDevice() == nullptr || GetDefaultPassStateContext() == nullptr)
        return;
    Camera& camera = *loop.m_Camera;
    GfxDevice& device = GetGfxDevice();
    PassStateContext& context = *GetDefaultPassStateContext();
    RenderTexture* target = camera.GetCurrentTargetTexture();
    const bool hdr = camera.GetUsingHDR();

    // Indices are sorted instead of records: the objects stay in place, and the drawn list can
    // refer to them through all stages.
    std::vector<int> order(objects.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    const bool buckets = UseDistanceBuckets(camera);
    const auto less = [&objects, buckets](int a, int b)
    { return PrePassObjectLess(objects[uint32_t(a)], objects[uint32_t(b)], buckets); };
    // Sorted on the job system while the frame's values are set up.
    ForkedSort<int, decltype(less)> sort(less);
    // Until Wait returns, order must not be read or resized and objects must not change, since the
    // jobs write to the one and the comparison reads the other by reference.
    sort.Start(order.data(), int(order.size()));

    const deferredshared::ShadowFade fade = deferredshared::SetupShadowFade(camera);
    SetBuiltinVectorAt(device, GetShadowParamIndices().lightmapFade, fade.f);
    if (const RenderSettings* settings = GetRenderSettings())
    {
        const ColorRGBAf ambient = settings->GetAmbientSkyColorScaled();
        context.properties.SetVector(PropertyName("orvex_Ambient"),
                                     Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    }
    // Built before the base stage, which writes each object's layer bit, and handed on to the
    // light stage, which tests the same bits. Both need the same map or lights would skip the
    // wrong layers.
    const LayerStencilMap layers = BuildLayerStencilMap(GetLayersExcludedByLights(lights));
    sort.Wait();

    std::vector<int> drawn;
    // The switch is off only while the base stage sets its own stencil state and reference;
    // whatever value it had comes back afterwards.
    const bool stencilSwitch = Shading::GetStencilSwitch();
    Shading::SetStencilSwitch(false);
    Receivers receivers;
    RenderTexture* normals = RenderPrePassBase(loop, target, layers, objects, order, remainder, drawn, receivers);
    Shading::SetStencilSwitch(stencilSwitch);
    NoteRenderPathLoopRun(kRenderPathPrePass);

    // A renderer-8 device cannot read the target's depth back: the base
    // pass's depth is drawn again into a texture of its own.
    if (device.GetRenderer() == kGfxRendererOpenGLES20)
    {
        depthTextureOut = RenderBasePassDepth(loop, objects, drawn);
        depthResolvedOut = depthTextureOut != nullptr;
        // Drawing the depth left its own texture active, so the target is bound again.
        RenderTexture::SetActive(target);
    }
    else
    {
        depthTextureOut = deferredshared::ResolveDepthTexture(loop, target);
        depthResolvedOut = depthTextureOut != nullptr;
    }
    // The lights in the deferred loop's order, each with its shadow record.
    dynamic_array<LightShadowRecord> records(kMemTempAlloc);
    if (lights != nullptr)
    {
        // The main light is skipped by address in the loop and added at the end: lights A, B, C
        // with B as main give A, C, B. Its off-screen flag is not tested. The records point into
        // the light set, which must outlive them.
        const CameraLight* main = lights->GetMainLight();
        for (const CameraLight& light : lights->lights)
            if (&light != main && light.light != nullptr && !light.offScreen)
                records.emplace_back().light = &light;
        if (main != nullptr && main->light != nullptr)
            records.emplace_back().light = main;
    }
    deferredshared::SetupLightShadowRecords(loop, records, receivers.min, receivers.max);
    RenderTexture* lightBuffer = RenderPrePassLighting(loop, target, normals, layers, records, fade);
    // The light buffer is bound with the target's depth, so this clears the
    // target's stencil.
    if (camera.GetClearStencilAfterLightingPass())
    {
        const float black[4] = {0, 0, 0, 0};
        device.Clear(kGfxClearStencil, black, 1.0f, 0);
    }
    RenderPrePassFinal(loop, target, lightBuffer, hdr, objects, drawn);
    // The final stage was the last reader, so neither color nor depth has to be kept.
    if (lightBuffer != nullptr)
        RenderTexture::DiscardContents(lightBuffer, true, true);
    // Built from the normals of the base stage, so it relies on that buffer still holding them.
    if ((camera.GetDepthTextureMode() & 2) != 0)
        depthNormalsTextureOut = deferredshared::RenderCombinedDepthNormals(loop, normals, target);

    // Shadows, light shapes and the combined texture may have changed the matrices and the scale,
    // so whatever draws next starts from the camera's view again.
    device.SetViewMatrix(loop.m_WorldToCamera);
    device.SetOddNegativeScale(false);
}
