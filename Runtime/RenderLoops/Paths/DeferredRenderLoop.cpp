/*
 * Draws the objects that have a deferred sub-shader into a G-buffer, lights their pixels one light
 * at a time, and hands the other objects back to the caller. RenderDeferred fixes the order: sort,
 * G-buffer, shadow records, optional depth prepass, depth resolve, reflections, lights, final
 * pass. The stages communicate through the target's depth and stencil: G-buffer draws write a
 * stencil byte, and each light tests it to find its pixels. RT3 gathers the light; with HDR the
 * camera target itself takes that place and the final pass drops out. Shadow jobs and temporary
 * maps travel in the light records.
 */
#include "Runtime/RenderLoops/Paths/DeferredRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Paths/DepthPasses.h"
#include "Runtime/RenderLoops/Paths/DrawBatcher.h"
#include "Runtime/RenderLoops/Paths/ForkedSort.h"
#include "Runtime/RenderLoops/Paths/ForwardLightSetup.h"
#include "Runtime/RenderLoops/Paths/ForwardRenderLoop.h"
#include "Runtime/RenderLoops/Paths/RenderLoopCaches.h"
#include "Runtime/RenderLoops/Paths/RenderObjectSorting.h"
#include "Runtime/RenderLoops/Shadows/ScreenSpaceShadows.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Runtime/RenderLoops/Shadows/ShadowMapRendering.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/PassState.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/Drawing/DrawUtil.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kHideAndDontSave = 61;
constexpr int kFormatARGB32 = 0;
constexpr int kFormatDepth = 1;
constexpr int kFormatARGB2101010 = 8;
constexpr int kReadWriteDefault = 0;
constexpr int kReadWriteLinear = 1;
constexpr int kFilterPoint = 0;
// The shader's render-path slot of deferred passes.
constexpr int kShaderPathDeferred = 4;
constexpr int kClassIDMesh = 43;

int s_LoopRuns[4] = {};

// Cached by instance ID: the objects may be gone by the next frame.
struct DeferredMaterials
{
    // 0 means no material has been made yet. PrepareRenderPathMaterial reads and rewrites these
    // IDs, so a destroyed material resolves to null and is made anew.
    int deferred = 0;
    int reflections = 0;
};
DeferredMaterials& GetMaterials()
{
    static DeferredMaterials materials;
    return materials;
}

// The property IDs of this file's fixed names, looked up once each.
FastPropertyName Name(const char* text)
{
    // Entries are matched by the address of the text, not by its characters, so pass string
    // literals: a reused buffer would return the ID of whatever it held first. Nothing locks the
    // list, so calls have to stay on one thread.
    static std::vector<std::pair<const char*, FastPropertyName>> names;
    for (const auto& entry : names)
        if (entry.first == text)
            return entry.second;
    names.emplace_back(text, FastPropertyName(text));
    return names.back().second;
}

Vector4f ToVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

float ToLinear(float c)
{
    // The sRGB curve up to 1, with its straight part near black: 0.5 gives about 0.214. From 1 on,
    // where scaled colours can land, a plain 2.2 power takes over, so 2 gives about 4.59.
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.2f);
}

// The view-axis extent of the bounds: the object reaches this much nearer.
float ViewExtent(const Matrix4x4f& worldToCamera, const AABB& bounds)
{
    // Row 2 of the matrix gives the view-axis share of each world axis. Absolute values make all
    // three extents add up whatever way the camera faces: a row of (0.6, 0, 0.8) with extents (5,
    // 1, 10) gives 3 + 8 = 11.
    const Vector3f& e = bounds.m_Extent;
    return std::fabs(worldToCamera.Get(2, 0)) * e.x + std::fabs(worldToCamera.Get(2, 1)) * e.y +
           std::fabs(worldToCamera.Get(2, 2)) * e.z;
}

float ShadowDistance()
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    return quality != nullptr ? quality->GetCurrentLevel().shadowDistance : 0.0f;
}

Mesh* BuiltinMesh(const char* name)
{
    // The class ID is compared before the cast, so an entry of another class with the same name
    // gives null. DrawLightShape then draws nothing for that light.
    BuiltInResourceTable& table = GetBuiltInResourceTable();
    Object* object = table.IsFilled() ? table.Find(kClassIDMesh, name) : nullptr;
    return object != nullptr && object->GetClassID() == kClassIDMesh ? static_cast<Mesh*>(object) : nullptr;
}

struct DeferredOrder
{
    bool buckets;
    bool operator()(const RenderObjectRecord& a, const RenderObjectRecord& b) const
    {
        return DeferredObjectLess(a, b, buckets);
    }
};

void SetLightmapFade(const Vector4f& fade)
{
    SetBuiltinVectorAt(GetGfxDevice(), GetShadowParamIndices().lightmapFade, fade);
}

void SetAmbientAndFade(PassStateContext& context, const Vector4f& fade)
{
    SetLightmapFade(fade);
    if (const RenderSettings* settings = GetRenderSettings())
    {
        // The conversion covers red, green and blue; alpha passes through unchanged. Without
        // render settings the property keeps the value it had.
        ColorRGBAf ambient = settings->GetAmbientSkyColorScaled();
        if (PlayerSettings::ColorSpaceInUse() == 1)
            ambient = ColorRGBAf(ToLinear(ambient.r), ToLinear(ambient.g), ToLinear(ambient.b), ambient.a);
        context.properties.SetVector(Name("orvex_Ambient"), ToVector(ambient));
    }
}

// Starts empty: +infinity minimum, -infinity maximum.
struct ReceiverBounds
{
    // The inverted start lets the first Grow take over its box exactly. It also marks emptiness:
    // SetupLightShadowRecords reads min.x > max.x as no receivers at all.
    Vector3f min{INFINITY, INFINITY, INFINITY};
    Vector3f max{-INFINITY, -INFINITY, -INFINITY};
    void Grow(const AABB& bounds)
    {
        const Vector3f lo = bounds.GetMin(), hi = bounds.GetMax();
        min = Vector3f(std::min(min.x, lo.x), std::min(min.y, lo.y), std::min(min.z, lo.z));
        max = Vector3f(std::max(max.x, hi.x), std::max(max.y, hi.y), std::max(max.z, hi.z));
    }
};

struct GBuffer
{
    // Slot 3 stays null with HDR, which the later stages read as "use the camera target instead".
    RenderTexture* rt[4] = {};
};

// Returns the G-buffer; objects without a deferred pass go to remainder.
GBuffer RenderGBufferPass(CameraRenderLoop& loop, RenderTexture* target, const LayerStencilMap& layers,
                          RenderObjectList& objects, RenderObjectList& remainder, ReceiverBounds& receivers,
                          bool& anyForwardReceiver)
{
    Camera& camera = *loop.m_Camera;
    GfxDevice& device = GetGfxDevice();
    PassStateContext& context = *GetDefaultPassStateContext();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool hdr = camera.GetUsingHDR();
    device.SetOddNegativeScale(false);
    const DeviceStencilState* stencil = deferredshared::BaseStencilState(device);

    GBuffer g;
    const int rt01ReadWrite = kReadWriteDefault;
    const int wideFormat =
        caps.supportsRenderTextureFormat[kFormatARGB2101010] != 0 ? kFormatARGB2101010 : kFormatARGB32;
    // The first two targets have 8 bits per channel. The third, which later passes read as the
    // normals, and the fourth prefer the 10-bit format where the device has it and fall back to
    // the 8-bit one.
    g.rt[0] = deferredshared::AcquireTarget(0, kFormatARGB32, rt01ReadWrite, "Deferred GBuffer");
    g.rt[1] = deferredshared::AcquireTarget(0, kFormatARGB32, rt01ReadWrite, "Deferred GBuffer");
    g.rt[2] = deferredshared::AcquireTarget(0, wideFormat, kReadWriteLinear, "Deferred GBuffer");
    if (!hdr)
        g.rt[3] = deferredshared::AcquireTarget(0, wideFormat, kReadWriteLinear, "Deferred GBuffer");
    for (int i = 0; i < 4; ++i)
        loop.SetBuiltinTexture(kBuiltinTextureGBuffer0 + i, g.rt[i]);

    // The G-buffer borrows the camera target's own depth surface. That is how the depth and
    // stencil written here reach the light shapes, the final pass and whatever the caller draws
    // afterwards.
    RenderSurfaceBase* depth = deferredshared::TargetDepthSurface(target);
    RenderSurfaceBase* colors[4];
    RenderTexture* textures[4];
    for (int i = 0; i < 4; ++i)
    {
        textures[i] = g.rt[i] != nullptr ? g.rt[i] : target;
        colors[i] = g.rt[i] != nullptr ? g.rt[i]->GetColorSurface() : deferredshared::TargetColorSurface(target);
    }
    // The HDR target is RT3 itself: it starts as the camera's background,
    // which the final pass would otherwise give the low-range target.
    if (hdr)
    {
        RenderTexture::SetActive(target);
        camera.ClearWithoutSky(true);
    }
    // With HDR the fourth colour is the target that has just received the background, so it is
    // left out of this clear and bound again afterwards. Clearing all four would turn the
    // background black.
    const int clearCount = hdr ? 3 : 4;
    RenderTexture::SetActiveMRT(clearCount, colors, depth, textures);
    const float black[4] = {0, 0, 0, 0};
    // A camera that clears nothing keeps its depth and stencil here; the G-buffer colours are
    // still cleared to black because pooled textures may hold old content.
    device.Clear(camera.GetClearFlags() == Camera::kClearNothing ? kGfxClearColor : kGfxClearAll, black, 1.0f, 0);
    // The HDR target is RT3 itself and keeps what it holds.
    if (hdr)
        RenderTexture::SetActiveMRT(4, colors, depth, textures);
    device.SetViewMatrix(loop.m_WorldToCamera);

    camera.ExecuteCommandBuffers(4);
    const LightmapSettings* lightmapSettings = GetLightmapSettingsIfExists();
    SetLightmapDecodeValues(lightmapSettings, context);

    DrawBatcher batcher(device, context);
    SHCache shCache;
    SHCache::Init(shCache, batcher);
    LightmapSTCache lightmapCache;
    LightmapSTCache::Init(lightmapCache, batcher);
    const RenderSettings* settings = GetRenderSettings();
    SphericalHarmonicsL2 ambientProbe;
    ambientProbe.Clear();
    if (settings != nullptr)
        ambientProbe = settings->GetAmbientProbe();
    const bool probeSwitch = GetLightProbes() != nullptr;
    const float shadowDistance = deferredshared::CullShadowDistance(loop);

    bool hasPrevious = false;
    DrawStateKey previousKey;
    const Shading::Pass* lastPass = nullptr;
    int lastReference = -1;
    const VertexChannelBindings* lastChannels = nullptr;
    for (RenderObjectRecord& ro : objects)
    {
        const VisibleNode& node = *ro.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const float extent = ViewExtent(loop.m_WorldToCamera, node.worldAABB);
        // The object counts from its nearest point, not its centre. With a shadow distance of 50,
        // a centre at 54 and a view extent of 6, it reaches in to 48 and is in range.
        const bool inRange = ro.distanceAlongView <= shadowDistance || ro.distanceAlongView - extent <= shadowDistance;
        const bool receiver = inRange && renderer.m_ReceiveShadows;

        const Shading::RuntimeShader* runtime = ro.shader != nullptr ? ro.shader->GetRuntimeShader() : nullptr;
        int subShader = ro.subShaderIndex & kSubShaderIndexMask;
        if (runtime != nullptr && subShader == kSubShaderNotChosen)
            subShader = runtime->GetRenderPathSubShader(kShaderPathDeferred);
        if (runtime == nullptr || subShader < 0 || subShader >= runtime->GetSubShaderCount())
        {
            // The object goes back to the caller's list, but it still widens the receiver box. The
            // shadow maps made later have to cover it as well, although it is not drawn here.
            remainder.push_back(ro);
            if (receiver)
            {
                receivers.Grow(node.worldAABB);
                anyForwardReceiver = true;
            }
            continue;
        }
        const Shading::SubShader& sub = runtime->GetSubShader(subShader);
        const bool usesProbes = RendererUsesLightProbes(renderer, probeSwitch, probeSwitch);

        DrawStateKey key;
        // The key is compared with that of the last object whose state was set, so runs of like
        // objects skip the block below. hasPrevious guards the first round, when previousKey holds
        // nothing meaningful.
        DrawStateKey::Fill(key, ro);
        bool stateChanged = false;
        if (!hasPrevious || DrawStateKey::Differs(key, previousKey))
        {
            // Draws gathered so far go out first, since they belong to the state that is about to
            // be replaced.
            batcher.Flush();
            hasPrevious = true;
            previousKey = key;
            SetLODFadeState(device, context, node.lodFade);
            SetOddNegativeScaleVector(device, (ro.subShaderIndex & kSubShaderOddNegativeScale) != 0);
            stateChanged = true;
        }
        else if (ro.shader->IsBatchingDisabled(node.lodFade))
            batcher.Flush();
        LightmapSTCache::Apply(lightmapCache, renderer, ro.staticBatchIndex != 0);
        SphericalHarmonicsL2 sh;
        GetRendererSHOrAmbient(renderer, node.worldAABB.m_Center, ambientProbe, usesProbes, sh);
        SHCache::Apply(shCache, sh.sh);

        // The stencil byte describes the object to the light passes: whether it takes its light
        // from probes or a static lightmap, whether it lies beyond the shadows, and which
        // light-excluded layer it is on. An object on a layer that no light leaves out adds no
        // layer bit.
        int reference = (usesProbes || ro.lightmapIndices.HasStaticLightmap())
                            ? kStencilDeferredObject
                            : kStencilDeferredObject | kStencilNotLightmapped;
        if (!inRange)
            reference |= kStencilBeyondShadows;
        reference |= layers.ObjectLayerBit(renderer.GetLayer());

        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            Shading::Pass& pass = *sub.GetPass(p);
            if (pass.GetLightMode() != Shading::kLightModeDeferred)
                continue;
            // A new reference alone is enough to set up again, because the stencil reference is
            // device state that one batch cannot vary. Two objects with the same material but
            // different layer bits therefore land in separate batches.
            if (stateChanged || &pass != lastPass || reference != lastReference)
            {
                batcher.Flush();
                SetupLightmaps(lightmapSettings, ro.lightmapIndices, context);
                lastChannels = ro.material->ApplyPass(pass, context, *ro.shader);
                // Bound after ApplyPass, so this state and reference are the ones in force when
                // the batch is drawn.
                device.SetStencilState(stencil, reference);
                lastPass = &pass;
                lastReference = reference;
                stateChanged = false;
            }
            if (receiver)
                receivers.Grow(node.worldAABB);
            if (lastChannels != nullptr)
                batcher.Add(renderer, node, ro.subsetIndex, *lastChannels);
        }
    }
    // The last batch has to go out before the command buffers run, or they would see a G-buffer
    // without its last objects.
    batcher.Flush();
    camera.ExecuteCommandBuffers(5);
    return g;
}

void SetGBufferGlobals(PassStateContext& context, const GBuffer& g, RenderTexture* target)
{
    static const char* const kNames[4] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1", "_CameraGBufferTexture2",
                                          "_CameraGBufferTexture3"};
    (void)context;
    // With HDR the fourth name points at the camera target, so shaders can sample all four names
    // in either mode.
    for (int i = 0; i < 4; ++i)
        RenderTexture::SetGlobalShaderProperty(g.rt[i] != nullptr ? g.rt[i] : target, Name(kNames[i]));
}

void RenderDeferredReflections(CameraRenderLoop& loop, RenderTexture* target, const GBuffer& g, bool hdr)
{
    Material* material = PrepareRenderPathMaterial(
        GetGraphicsSettings() != nullptr ? &GetGraphicsSettings()->GetDeferredReflections() : nullptr,
        "Hidden/Internal-DeferredReflections", GetMaterials().reflections, 1);
    if (material == nullptr)
    {
        LogError("Failed to create deferred reflections materials");
        return;
    }
    Camera& camera = *loop.m_Camera;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* reflections = deferredshared::AcquireTarget(0, hdr ? device.GetDefaultHDRRTFormat() : kFormatARGB32,
                                                               kReadWriteLinear, "Deferred Reflections");
    if (reflections == nullptr)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "Failed to create RenderTexture with format %d", kFormatARGB32);
        LogError(message);
        return;
    }
    loop.SetBuiltinTexture(kBuiltinTextureReflections, reflections);
    RenderSurfaceBase* color = reflections->GetColorSurface();
    // The reflections are drawn into their own colour target but against the camera target's depth
    // surface, so they share the depth and stencil of the G-buffer pass.
    RenderTexture::SetActiveMRT(1, &color, deferredshared::TargetDepthSurface(target), &reflections);
    const float black[4] = {0, 0, 0, 0};
    device.Clear(kGfxClearColor, black, 1.0f, 0);
    camera.ExecuteCommandBuffers(21);

    // The default reflection as a full-screen quad. No reflection-probe
    // component exists, so there are no probe volumes to draw.
    CameraLight everywhere;
    everywhere.type = kLightDirectional;
    everywhere.screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    material->SetFloat(Name("_LightAsQuad"), 1.0f);
    // Source 1 and destination 0 overwrite: the texture has just been cleared, and there is
    // nothing to add to yet.
    material->SetFloat(Name("_SrcBlend"), 1.0f);
    material->SetFloat(Name("_DstBlend"), 0.0f);
    const DeviceStencilState* off = deferredshared::DisabledStencilState(device);
    DrawLightShape(loop, *material, 0, everywhere, true, off, 0);
    camera.ExecuteCommandBuffers(22);

    // The composite onto RT3 (or the HDR target).
    if (material->GetPassCount() > 1)
    {
        // The same pairs that SetupDeferredLightMaterial picks, 1 and 1 with HDR and 2 and 0
        // without, so reflections and lights combine with RT3 in one consistent way.
        material->SetFloat(Name("_SrcBlend"), hdr ? 1.0f : 2.0f);
        material->SetFloat(Name("_DstBlend"), hdr ? 1.0f : 0.0f);
        material->SetTexture(Name("_CameraReflectionsTexture"), reflections);
        RenderTexture* rt3 = g.rt[3] != nullptr ? g.rt[3] : target;
        RenderSurfaceBase* rt3Color = deferredshared::TargetColorSurface(rt3);
        RenderTexture::SetActiveMRT(1, &rt3Color, deferredshared::TargetDepthSurface(target), &rt3);
        DrawLightShape(loop, *material, 1, everywhere, true, off, 0);
        // The material is cached across frames while the reflections texture comes from the pool,
        // so the material must not go on pointing at it.
        material->SetTexture(Name("_CameraReflectionsTexture"), nullptr);
    }
}

void RenderDeferredLighting(CameraRenderLoop& loop, Material& material, RenderTexture* target, const GBuffer& g,
                            const LayerStencilMap& layers, dynamic_array<LightShadowRecord>& records,
                            const deferredshared::ShadowFade& shadowFade)
{
    const Vector4f& fade = shadowFade.f;
    Camera& camera = *loop.m_Camera;
    GfxDevice& device = GetGfxDevice();
    PassStateContext& context = *GetDefaultPassStateContext();
    const bool hdr = camera.GetUsingHDR();
    // The third G-buffer target serves under a second name, which RenderCombinedDepthNormals also
    // uses for its input.
    RenderTexture::SetGlobalShaderProperty(g.rt[2], Name("_CameraNormalsTexture"));
    // Light shapes have to be filled: in wireframe they would light just the pixels along their
    // edges. The camera's setting returns at the end of the function.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetOddNegativeScale(false);
    DeviceMatricesState savedMatrices;
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);

    RenderTexture* rt3 = g.rt[3] != nullptr ? g.rt[3] : target;
    RenderSurfaceBase* rt3Color = deferredshared::TargetColorSurface(rt3);
    RenderTexture::SetActiveMRT(1, &rt3Color, deferredshared::TargetDepthSurface(target), &rt3);
    device.SetStencilState(deferredshared::DisabledStencilState(device), 0);
    camera.ExecuteCommandBuffers(6);

    for (LightShadowRecord& record : records)
    {
        const CameraLight& light = *record.light;
        // A local light without a usable range lights nothing.
        if (!deferredshared::HasUsableRange(light))
            continue;
        // 0 is a light that is not lightmapped, 1 a lightmapped one whose lightmapping value is 1,
        // and 2 the remaining lightmapped ones and area lights. Mode 0 is also the one case in
        // which MarkLightVolume may mark the stencil.
        const int bakeMode =
            light.type == kLightArea
                ? 2
                : (!light.light->GetActuallyLightmapped() ? 0 : (light.light->GetLightmapping() == 1 ? 1 : 2));
        // Its shadow map drawn and collected in screen space now; the
        // target and the identity world matrix come back after it.
        if (record.shadowJob != nullptr || record.cachedShadowData != nullptr)
        {
            deferredshared::RenderLightShadow(loop, record, shadowFade, context);
            RenderTexture::SetActiveMRT(1, &rt3Color, deferredshared::TargetDepthSurface(target), &rt3);
        }
        else
            SetShadowsOffKeyword(context.keywords);
        // The order matters: the volume mark is drawn with its own material and stencil state, and
        // the light's material is set up after it and before the shape is drawn.
        const bool asQuad = DrawsLightAsQuad(light);
        const int layerBits = layers.LightLayerBits(light.cullingMask);
        const bool marked = deferredshared::MarkLightVolume(loop, light, asQuad, bakeMode, layerBits);
        SetupDeferredLightMaterial(material, light, asQuad, hdr);
        // Stored inverted: a strength of 0.8 becomes 0.2, the share of light that remains in full
        // shadow.
        const float shadowStrength = 1.0f - light.light->GetShadowSettings().m_Strength;
        const int lightShadowData = GetShadowParamIndices().lightShadowData;
        const int draws = bakeMode == 2 ? 2 : 1;
        for (int d = 0; d < draws; ++d)
        {
            // The light's excluded layers join the read mask while their bits are taken out of the
            // reference, so a pixel passes when none of them is set. If the light excludes a layer
            // holding bit 3, mode 0 reads with 0x88 and expects 0x80; an object on that layer
            // shows 0x88 and stays unlit. Mode 1 also reads bit 0x40 and expects it set.
            const int readMask = (bakeMode == 1 ? 0xC0 : 0x80) | layerBits;
            const int reference = (d == 0 && bakeMode != 0 ? 0xC0 : 0x80) | (marked ? kStencilVolumeMark : 0);
            const bool firstOrPlain = d == 0 || bakeMode == 0;
            SetLightmapFade(firstOrPlain ? Vector4f(fade.x, fade.y, 0, 0) : fade);
            SetBuiltinVectorAt(device, lightShadowData,
                               firstOrPlain ? Vector4f(shadowStrength, fade.y, fade.z, fade.w)
                                            : Vector4f(shadowStrength, fade.y, 0, 0));
            DrawLightShape(loop, material, 0, light, asQuad,
                           deferredshared::LightStencilState(device, readMask, marked), reference & ~layerBits);
        }
        // The light's screen-space shadows go back to the pool once it is drawn.
        if (record.isTemporary)
            deferredshared::ReleaseTarget(record.shadowMap);
        // Cleared so that ReleaseLightShadows, which goes over the same records afterwards, does
        // not take the map for one it still has to return.
        record.isTemporary = false;
    }
    // Shadow jobs are let go here for every record, including those of lights that the loop
    // skipped for lack of a usable range.
    deferredshared::ReleaseLightShadows(records);
    SetShadowsOffKeyword(context.keywords);
    device.SetStencilState(deferredshared::DisabledStencilState(device), 0);
    camera.ExecuteCommandBuffers(7);
    device.SetWireframe(wireframe);
}

void RenderDeferredFinalPass(CameraRenderLoop& loop, Material& material, RenderTexture* target, RenderTexture* rt3)
{
    Camera& camera = *loop.m_Camera;
    GfxDevice& device = GetGfxDevice();
    device.SetOddNegativeScale(false);
    RenderTexture::SetActive(target);
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    // 128 is 0x80, the bit the light draws also require, so background pixels without it can be
    // told from deferred ones.
    material.SetFloat(Name("_StencilNonBackground"), 128.0f);
    // The low-range target receives the camera's background here, before the blit puts the lit
    // pixels over it. With HDR the same clear already happened ahead of the G-buffer draws.
    camera.ClearWithoutSky(true);
    RenderTexture::SetGlobalShaderProperty(rt3, Name("_LightBuffer"));
    camera.ExecuteCommandBuffers(8);
    // The target's depth and stencil stay bound: the pass lights only the
    // deferred objects' pixels.
    ImageFilters::Blit(nullptr, target, &material, 1, false);
    camera.ExecuteCommandBuffers(9);
    device.SetWireframe(wireframe);
}
} // namespace

// --- Shared pieces

int LayerStencilMap::LightLayerBits(uint32_t cullingMask) const
{
    // Gathers the bits of the layers this light does not reach. If layers 5 and 9 hold bits 3 and
    // 2 and the mask lacks just layer 9, the result is 0x04. Layers without a bit add nothing.
    int result = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && bits[layer] >= 0)
            result |= 1 << bits[layer];
    return result;
}

int LayerStencilMap::ObjectLayerBit(int layer) const
{
    return layer >= 0 && layer < 32 && bits[layer] >= 0 ? 1 << bits[layer] : 0;
}

LayerStencilMap BuildLayerStencilMap(uint32_t excludedMask)
{
    LayerStencilMap map;
    map.excludedMask = excludedMask;
    // Four stencil bits, 3 down to 0, are handed out in layer order. With layers 5 and 9 excluded,
    // layer 5 gets bit 3 and layer 9 bit 2. From the fifth excluded layer on there is no bit left:
    // such a layer is counted and stays at -1.
    int next = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        map.bits[layer] = -1;
        if ((excludedMask & (1u << layer)) == 0)
            continue;
        ++map.excludedCount;
        if (next >= 0)
            map.bits[layer] = next--;
    }
    return map;
}

uint32_t GetLayersExcludedByLights(const CameraLightSet* lights)
{
    if (lights == nullptr)
        return 0;
    // The masks are combined with AND and then inverted, which leaves the layers that at least one
    // light omits. Masks 0xFFFFFFFF and 0xFFFFFEFF give 0x100, which is layer 8. A mask of 0 is
    // passed over, since it would mark all 32 layers and use up the few stencil bits.
    uint32_t all = 0xFFFFFFFFu;
    bool any = false;
    for (const CameraLight& light : lights->lights)
        if (light.cullingMask != 0)
        {
            all &= light.cullingMask;
            any = true;
        }
    return any ? ~all : 0u;
}

Material* PrepareRenderPathMaterial(const BuiltinShaderSettings* setting, const char* builtinName, int& cache,
                                    int minimumPasses)
{
    Shader* shader = nullptr;
    // A missing setting counts as mode 1, the built-in shader found by name; mode 2 takes the
    // shader assigned in the settings. Other modes leave the shader null, and the function then
    // returns the material cached earlier, if there is one.
    const int mode = setting != nullptr ? setting->m_Mode : 1;
    if (mode == 2)
        shader = setting->m_Shader.Dereference();
    else if (mode == 1)
    {
        ScriptMapper* mapper = GetScriptMapper();
        shader = mapper != nullptr ? mapper->FindShader(builtinName) : nullptr;
    }
    Material* cached = cache != 0 ? PPtr<Material>::FromInstanceID(cache).Dereference() : nullptr;
    if (shader == nullptr)
        return cached;
    const Shading::RuntimeShader* runtime = shader->GetRuntimeShader();
    // Callers draw passes by number, so a shader with too few is refused before it reaches the
    // material. The material from an earlier call stays in use, which means a bad custom shader
    // does not replace a working one.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 ||
        runtime->GetSubShader(runtime->GetActiveSubShaderIndex()).GetPassCount() < minimumPasses)
    {
        char message[96];
        std::snprintf(message, sizeof(message), "This custom render path shader needs to have at least %i passes.",
                      minimumPasses);
        LogError(message, shader);
        return cached;
    }
    if (cached == nullptr)
    {
        // The material is made once and its ID kept by the caller. If the shader setting changes
        // later, the same material is switched over to the new shader instead of being replaced.
        cached = Material::CreateMaterial(shader, kHideAndDontSave);
        cache = cached != nullptr ? cached->GetInstanceID() : 0;
    }
    else if (cached->GetShader() != shader)
        cached->SetShader(shader);
    return cached;
}

bool DrawsLightAsQuad(const CameraLight& light)
{
    // A volume that crosses the near plane loses front faces to clipping, and one that crosses the
    // far plane loses back faces. When it crosses both, neither set covers all its pixels, so a
    // quad over the light's screen rectangle is drawn instead.
    return light.type == kLightDirectional || (light.intersectsNear && light.intersectsFar);
}

void SetupDeferredLightMaterial(Material& material, const CameraLight& cameraLight, bool asQuad, bool hdr)
{
    const Light& light = *cameraLight.light;
    const Vector3f position = light.GetWorldPosition();
    const float range = light.GetRange();
    const Vector3f forward = light.GetForward();
    PassStateContext& context = *GetDefaultPassStateContext();
    // The fourth component is the inverse squared range, so a shader can scale a squared distance
    // without a root: a range of 10 gives 0.01. A range of 0 or less gives 0 and avoids the
    // division.
    context.properties.SetVector(
        Name("_LightPos"), Vector4f(position.x, position.y, position.z, range > 0.0f ? 1.0f / (range * range) : 0.0f));
    context.properties.SetVector(Name("_LightDir"), Vector4f(forward.x, forward.y, forward.z, 0.0f));
    context.properties.SetVector(Name("_LightColor"), ToVector(light.GetFinalColor()));
    material.SetFloat(Name("_LightKind"), float(light.GetType()));
    material.SetFloat(Name("_LightAsQuad"), asQuad ? 1.0f : 0.0f);
    material.SetFloat(Name("_SrcBlend"), hdr ? 1.0f : 2.0f);
    material.SetFloat(Name("_DstBlend"), hdr ? 1.0f : 0.0f);
    // Volumes draw their front faces in front of the scene; one the near
    // plane cuts draws its back faces behind the scene instead.
    const bool nearOnly = !asQuad && cameraLight.intersectsNear && !cameraLight.intersectsFar;
    material.SetFloat(Name("_ZTest"), asQuad ? float(kFuncAlways) : float(nearOnly ? kFuncGreater : kFuncLEqual));
    material.SetFloat(Name("_CullMode"), asQuad ? float(kCullOff) : float(nearOnly ? kCullFront : kCullBack));

    const Matrix4x4f& worldToLight = light.GetWorldToLightMatrix();
    Matrix4x4f matrix = worldToLight;
    if (light.GetType() == kLightDirectional || light.GetType() == kLightSpot)
    {
        Matrix4x4f half, scale, product, projected;
        half.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        if (light.GetType() == kLightDirectional)
        {
            // A cookie of size 10 scales by 0.1, and the half offset then maps light-space -5 to 0
            // and +5 to 1, one whole tile of the texture. A size of 0 counts as 1.
            const float size = light.GetCookieSize() != 0.0f ? 1.0f / light.GetCookieSize() : 1.0f;
            scale.SetScale(Vector3f(size, size, 0.0f));
            MultiplyMatrices4x4(half, scale, product);
            MultiplyMatrices4x4(product, worldToLight, matrix);
        }
        else
        {
            Matrix4x4f perspective;
            // The products apply from right to left: world to light, the scale, the projection,
            // then the half offset that moves the centre of the cone to the centre of the texture.
            perspective.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0f, range);
            scale.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
            MultiplyMatrices4x4(half, perspective, product);
            MultiplyMatrices4x4(product, scale, projected);
            MultiplyMatrices4x4(projected, worldToLight, matrix);
        }
    }
    // matrixIndex has to stand before found, because the call that initialises found fills it in.
    // The lookup runs once, and the range test below guards the write into the device's matrix
    // array.
    static int matrixIndex = -1;
    static const bool found = FindBuiltinGlobalMatrix("_LightMatrix0", matrixIndex);
    if (found && matrixIndex >= 0 && matrixIndex < kBuiltinMatrixCount)
        GetGfxDevice().GetBuiltinParamValues().matrices[matrixIndex] = matrix;
    Texture* texture = light.GetLightTexture();
    if (texture == nullptr && light.GetType() == kLightSpot)
        if (const RenderSettings* settings = GetRenderSettings())
            texture = settings->GetSpotCookie();
    // Set for each light even when null: one material serves them all, and the previous light's
    // texture would otherwise stay on it.
    material.SetTexture(Name("_LightTexture0"), texture);
}

void DrawViewportQuad(Camera& camera, const Rectf& rect, float depth, const VertexChannelBindings* channels)
{
    GfxDevice& device = GetGfxDevice();
    // The corners' world points first: the camera's matrices are needed.
    const float xs[4] = {rect.x, rect.x, rect.x + rect.width, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + rect.height, rect.y + rect.height, rect.y};
    Vector3f world[4];
    for (int i = 0; i < 4; ++i)
        world[i] = camera.ViewportToWorldPoint(Vector3f(xs[i], ys[i], depth));
    DeviceMatricesState saved;
    // From here on the camera's matrices are replaced by a plain full-screen projection, in which
    // the viewport coordinates serve directly as positions. The depth of 0.1 used below lies
    // inside its -1 to 100 range.
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f);
    ShaderInputMap inputs;
    if (channels != nullptr)
        inputs = channels->ToInputMap();
    device.ImmediateBegin(kPrimitiveQuads, channels != nullptr ? &inputs : nullptr);
    for (int i = 0; i < 4; ++i)
    {
        // The normal slot carries the corner's world position, so a shader can interpolate it into
        // a ray through each pixel. It is set ahead of the vertex, which takes up the normal
        // current at that moment.
        device.ImmediateNormal(world[i].x, world[i].y, world[i].z);
        device.ImmediateVertex(xs[i], ys[i], 0.1f);
    }
    device.ImmediateEnd();
}

void DrawLightShape(CameraRenderLoop& loop, Material& material, int pass, const CameraLight& light, bool asQuad,
                    const DeviceStencilState* stencil, int reference)
{
    Camera& camera = *loop.m_Camera;
    PassStateContext& context = *GetDefaultPassStateContext();
    GfxDevice& device = GetGfxDevice();
    // The pass leaves the stencil alone; the caller's state goes back on
    // after it.
    const bool stencilSwitch = Shading::GetStencilSwitch();
    // Both ways out put the switch back, so a caller that had it on finds it on again.
    Shading::SetStencilSwitch(false);
    // Directional and area lights, and entries without a Light, fall back to the quad even when
    // asQuad is false, since there is no mesh for them. The code below may therefore rely on
    // light.light and on a point or spot type.
    if (asQuad || light.light == nullptr || (light.type != kLightPoint && light.type != kLightSpot))
    {
        const VertexChannelBindings* channels = material.SetPass(pass, context);
        device.SetStencilState(stencil, reference);
        // The corner rays end slightly past the near plane, for example at 0.3003 for a near
        // distance of 0.3, so rounding does not put them in front of it.
        if (channels != nullptr)
            DrawViewportQuad(camera, light.screenRect, 1.001f * camera.GetNear(), channels);
        Shading::SetStencilSwitch(stencilSwitch);
        return;
    }
    const Light& source = *light.light;
    const float range = source.GetRange();
    Matrix4x4f matrix;
    Mesh* mesh = nullptr;
    if (light.type == kLightPoint)
    {
        // A light at most a quarter of the viewport high gets the coarser 20-sided mesh; larger
        // ones get the rounder sphere.
        mesh = BuiltinMesh(light.screenRect.height <= 0.25f ? "icosahedron.fbx" : "icosphere.fbx");
        matrix.SetTRS(source.GetWorldPosition(), Quaternionf::identity, Vector3f(range, range, range));
    }
    else
    {
        mesh = BuiltinMesh("pyramid.fbx");
        // The cotangent turns range into the half width of the cone's base: range 10 and a half
        // angle of 30 degrees give 10 / 1.732, about 5.77. A cotangent of 0 is replaced by 1 to
        // avoid dividing by zero.
        const float c = source.GetCotanHalfSpotAngle() != 0.0f ? source.GetCotanHalfSpotAngle() : 1.0f;
        Matrix4x4f lightToWorld, scale;
        Matrix4x4f::InvertAffine(source.GetWorldToLightMatrix(), lightToWorld);
        scale.SetScale(Vector3f(range / c, range / c, range));
        MultiplyMatrices4x4(lightToWorld, scale, matrix);
    }
    if (mesh != nullptr)
    {
        const VertexChannelBindings* channels = material.SetPass(pass, context);
        device.SetStencilState(stencil, reference);
        if (channels != nullptr)
            DrawUtil::DrawMeshWithMatrix(*channels, *mesh, matrix, -1);
    }
    Shading::SetStencilSwitch(stencilSwitch);
}

void NoteRenderPathLoopRun(int path)
{
    if (path >= 0 && path < 4)
        ++s_LoopRuns[path];
}

int GetRenderPathLoopRuns(int path)
{
    return path >= 0 && path < 4 ? s_LoopRuns[path] : 0;
}

bool DeferredObjectLess(const RenderObjectRecord& a, const RenderObjectRecord& b, bool distanceBuckets)
{
    if (a.layeringData != b.layeringData)
        return a.layeringData < b.layeringData;
    if (a.queueIndex != b.queueIndex)
        return a.queueIndex < b.queueIndex;
    if (distanceBuckets)
    {
        // Objects are compared by coarse distance before lightmap and material, so state changes
        // are saved within a bucket and not across buckets.
        const uint32_t ba = DistanceBucket(a.distance), bb = DistanceBucket(b.distance);
        if (ba != bb)
            return ba < bb;
    }
    if (a.lightmapIndices.Packed() != b.lightmapIndices.Packed())
        return a.lightmapIndices.Packed() < b.lightmapIndices.Packed();
    // The larger index goes first, which puts statically batched objects ahead of those with index
    // 0.
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    if (a.material == b.material)
        return a.distance > b.distance;
    // Comparing instance IDs brings objects of one material together, so the G-buffer loop
    // rebuilds less state. A null material counts as 0. Equal objects compare false both ways, as
    // the sort requires of its order.
    const int ma = a.material != nullptr ? a.material->GetInstanceID() : 0;
    const int mb = b.material != nullptr ? b.material->GetInstanceID() : 0;
    return ma < mb;
}

namespace deferredshared
{
RenderSurfaceBase* TargetColorSurface(RenderTexture* target)
{
    // A null target means the device's back buffer, here and in TargetDepthSurface, so callers
    // need not tell the two cases apart.
    return target != nullptr ? target->GetColorSurface() : GetGfxDevice().GetBackBufferColorSurface();
}

RenderSurfaceBase* TargetDepthSurface(RenderTexture* target)
{
    return target != nullptr ? target->GetDepthSurface() : GetGfxDevice().GetBackBufferDepthSurface();
}

RenderTexture* AcquireTarget(int depthBuffer, int format, int readWrite, const char* name)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* texture = pool->Acquire(-1, -1, depthBuffer, format, 0, readWrite, 1);
    if (texture == nullptr)
        return nullptr;
    // A texture whose surfaces could not be created goes straight back to the pool. Callers
    // therefore see either a usable texture or null, and never hold one they cannot bind.
    if (RenderTexture::GetCreatedOrNull(texture) == nullptr)
    {
        pool->Release(texture);
        return nullptr;
    }
    texture->SetName(name);
    texture->SetFilterMode(kFilterPoint);
    return texture;
}

void ReleaseTarget(RenderTexture*& texture)
{
    if (texture != nullptr)
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->Release(texture);
    // The parameter is a reference, so the caller's own pointer becomes null and a second release
    // does nothing.
    texture = nullptr;
}

namespace
{
StencilStateDesc MakeStencil(int readMask, int writeMask, int func, int pass)
{
    // The zeroed start leaves the fail and depth-fail operations at 0, which is keep. Front and
    // back faces get equal settings, so the result does not depend on which faces a shape draws.
    StencilStateDesc desc{};
    desc.stencilEnable = 1;
    desc.readMask = uint8_t(readMask);
    desc.writeMask = uint8_t(writeMask);
    desc.stencilFuncFront = desc.stencilFuncBack = uint8_t(func);
    desc.stencilPassOpFront = desc.stencilPassOpBack = uint8_t(pass);
    return desc;
}
constexpr int kStencilOpKeep = 0;
constexpr int kStencilOpZero = 1;
constexpr int kStencilOpReplace = 2;
constexpr int kStencilOpInvert = 5;
} // namespace

const DeviceStencilState* BaseStencilState(GfxDevice& device)
{
    // The test always passes and the reference replaces the stored bits, limited to the base write
    // mask. Each visible G-buffer pixel thus ends up describing the object drawn last on it.
    return device.CreateStencilState(MakeStencil(0xFF, kStencilBaseWriteMask, kFuncAlways, kStencilOpReplace));
}

const DeviceStencilState* LightStencilState(GfxDevice& device, int readMask, bool marked)
{
    // With a write mask of 0 an unmarked light tests the stencil but leaves it unchanged for the
    // next light.
    if (!marked)
        return device.CreateStencilState(MakeStencil(readMask, 0, kFuncEqual, kStencilOpKeep));
    // The volume's mark is cleared wherever the light draws.
    StencilStateDesc desc = MakeStencil(readMask | kStencilVolumeMark, kStencilVolumeMark, kFuncEqual, kStencilOpZero);
    // The mark is also zeroed where the stencil or depth test fails. Left behind, it would count
    // as part of the next light whose volume overlaps this one. The write mask holds just the
    // mark, so the object bits survive.
    desc.stencilFailOpFront = desc.stencilFailOpBack = kStencilOpZero;
    desc.stencilZFailOpFront = desc.stencilZFailOpBack = kStencilOpZero;
    return device.CreateStencilState(desc);
}

bool MarkStencilVolume(CameraRenderLoop& loop, const CameraLight& light, int layerBits, int reference)
{
    // Kept as an ID, as with the other cached materials: if the material is destroyed, the lookup
    // yields null and it is created again.
    static int s_Material = 0;
    Material* material = s_Material != 0 ? PPtr<Material>::FromInstanceID(s_Material).Dereference() : nullptr;
    if (material == nullptr)
    {
        // Found by name, as the data writer's shader name map lists it.
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-StencilWrite") : nullptr;
        material = shader != nullptr ? Material::CreateMaterial(shader, kHideAndDontSave) : nullptr;
        s_Material = material != nullptr ? material->GetInstanceID() : 0;
    }
    // The false return tells the lighting loop that there is no mark, and it then tests the object
    // bits alone. The light is still drawn.
    if (material == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    // Both faces, depth-fail invert: bit 0x10 ends set where the scene lies
    // inside the volume.
    StencilStateDesc desc =
        MakeStencil(0xFF, kStencilVolumeMark, layerBits != 0 ? kFuncNotEqual : kFuncAlways, kStencilOpKeep);
    // The number of faces hidden behind the scene decides. If the scene lies in front of the whole
    // volume, both faces fail and two inversions cancel out; if it lies behind the volume, neither
    // fails. Between the faces just the back one fails, and one inversion leaves the mark set.
    desc.stencilZFailOpFront = desc.stencilZFailOpBack = kStencilOpInvert;
    DrawLightShape(loop, *material, 0, light, false, device.CreateStencilState(desc), layerBits | reference);
    BlendStateDesc blend{};
    // Marking used another shader's blend state. This one writes all four channels and overwrites,
    // so the draws that follow start from a known state.
    blend.writeMask = 15;
    blend.srcBlend = blend.srcBlendAlpha = kBlendOne;
    blend.dstBlend = blend.dstBlendAlpha = kBlendZero;
    device.SetBlendState(device.CreateBlendState(blend));
    return true;
}

bool MarkLightVolume(CameraRenderLoop& loop, const CameraLight& light, bool asQuad, int bakeMode, int layerBits)
{
    // Counting inversions needs both faces on screen: a face clipped by the near or far plane
    // would leave a wrong mark. Quads and lightmapped lights do without marking as well.
    if (asQuad || bakeMode != 0 || light.intersectsNear || light.intersectsFar ||
        (light.type != kLightPoint && light.type != kLightSpot))
        return false;
    return MarkStencilVolume(loop, light, layerBits, kStencilDeferredObject | kStencilNotLightmapped);
}

const DeviceStencilState* DisabledStencilState(GfxDevice& device)
{
    // The enable flag stays 0 from the zeroed start. The masks and the always-pass function keep
    // the description well formed.
    StencilStateDesc desc{};
    desc.readMask = desc.writeMask = 0xFF;
    desc.stencilFuncFront = desc.stencilFuncBack = kFuncAlways;
    return device.CreateStencilState(desc);
}

RenderTexture* ResolveDepthTexture(CameraRenderLoop& loop, RenderTexture* target)
{
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderTexture* depth = nullptr;
    const int renderer = device.GetRenderer();
    // On these two renderer kinds the depth is copied into a texture of its own, so it can be
    // sampled while the original stays bound for testing. Elsewhere the function returns null, and
    // shaders sample the target's own depth through the same global name.
    if ((renderer == 11 || renderer == 17) && caps.hasDepthTexture)
    {
        depth = AcquireTarget(24, kFormatDepth, kReadWriteLinear, "Deferred Depth");
        if (depth != nullptr)
        {
            device.ResolveDepthIntoTexture(nullptr, depth->GetDepthSurface());
            loop.SetBuiltinTexture(kBuiltinTextureDeferredDepth, depth);
        }
    }
    if (caps.hasDepthTexture)
        RenderTexture::SetGlobalShaderProperty(depth != nullptr ? depth : target, Name("_CameraDepthTexture"));
    return depth;
}

bool WantsDeferredDepthPrepass(const Camera& camera, const CameraLightSet* lights)
{
    if (GetGraphicsCaps().hasDepthTexture == 0)
        return false;
    // Bit 0 is the camera's own request for a depth texture, and it wins without a look at the
    // lights. Otherwise the prepass is wanted for a shadowed directional main light, whose shadows
    // are collected in screen space from the depth of the receivers.
    if ((camera.GetDepthTextureMode() & 1) != 0)
        return true;
    const CameraLight* main = lights != nullptr ? lights->GetMainLight() : nullptr;
    return main != nullptr && main->light != nullptr && main->type == kLightDirectional &&
           main->light->GetShadows() != 0 && ShadowsEnabled(false);
}

void RenderDeferredDepthPrepass(CameraRenderLoop& loop, RenderTexture* target, const RenderObjectList& objects,
                                bool depthRequested)
{
    if (objects.empty())
        return;
    PassStateContext* context = GetDefaultPassStateContext();
    if (context == nullptr)
        return;
    // Without the request only what receives shadows needs its depth.
    RenderObjectList receivers(kMemTempAlloc);
    // When the main light's shadows are the sole reason, objects that receive none are left out,
    // which saves their draws. If that empties the list, no device state is touched.
    if (!depthRequested)
    {
        for (const RenderObjectRecord& ro : objects)
            if (ro.visibleNode != nullptr && ro.visibleNode->renderer != nullptr &&
                ro.visibleNode->renderer->m_ReceiveShadows)
                receivers.push_back(ro);
        if (receivers.empty())
            return;
    }
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceBase* color = TargetColorSurface(target);
    RenderTexture::SetActiveMRT(1, &color, TargetDepthSurface(target), &target);
    // The G-buffer's stencil marks stay as they are.
    device.SetStencilState(DisabledStencilState(device), 0);
    // The caster passes place their vertices through the world matrix, so
    // their depth may round a step nearer than the forward passes' own:
    // pushed back by one, those still pass their less-equal test.
    device.SetGlobalDepthBias(1.0f, 0.0f);
    RenderDepthPassFromList(depthRequested ? objects : receivers, nullptr, -1, false, *context);
    // The bias is global device state; left on, it would push back everything drawn afterwards.
    device.SetGlobalDepthBias(0.0f, 0.0f);
    SetShadowsOffKeyword(context->keywords);
    // Puts the loop's camera view back after the depth pass, so later draws do not depend on what
    // that pass left behind.
    device.SetViewMatrix(loop.m_WorldToCamera);
}

ShadowFade SetupShadowFade(Camera& camera)
{
    ShadowFade fade;
    Vector4f centreAndType;
    // Distance and radius are kept in the result because the shadow code needs them again for each
    // light, with that light's own strength. The vector f is worked out here for strength 1 and
    // serves as the general lightmap fade.
    CalculateShadowFadeParams(camera, centreAndType, fade.distance, fade.radius);
    GfxDevice& device = GetGfxDevice();
    SetBuiltinVectorAt(device, GetShadowParamIndices().fadeCenterAndType, centreAndType);
    CalculateLightShadowData(camera, 1.0f, fade.radius, fade.distance, fade.f);
    return fade;
}

float CullShadowDistance(const CameraRenderLoop& loop)
{
    // The distance used for culling comes first, so the in-range test agrees with the culled
    // shadow casters. The quality setting is the fallback when there is no cull context.
    const ShadowCullContext* cull = loop.m_CullResults != nullptr ? GetShadowCullContext(*loop.m_CullResults) : nullptr;
    return cull != nullptr ? cull->shadowDistance : ShadowDistance();
}

void SetupLightShadowRecords(CameraRenderLoop& loop, dynamic_array<LightShadowRecord>& records,
                             const Vector3f& receiversMin, const Vector3f& receiversMax)
{
    const ShadowCullContext* cull = loop.m_CullResults != nullptr ? GetShadowCullContext(*loop.m_CullResults) : nullptr;
    // One axis is enough to tell: Grow widens all three together, so the box is either still
    // inverted everywhere or filled everywhere.
    const bool any = receiversMin.x <= receiversMax.x;
    for (LightShadowRecord& record : records)
    {
        const CameraLight& light = *record.light;
        // A skipped record keeps its null job and cache pointers, and the lighting loop then draws
        // that light with shadows off.
        if (cull == nullptr || !any || light.light->GetShadows() == 0 || !HasUsableRange(light))
            continue;
        // The box grows by 0.01 on every side.
        record.receiverBoundsMin = receiversMin - Vector3f(0.01f, 0.01f, 0.01f);
        record.receiverBoundsMax = receiversMax + Vector3f(0.01f, 0.01f, 0.01f);
        // A spot or point light's map made earlier this frame is reused.
        SetupLightShadowRecord(record, light, cull, loop, true);
    }
}

bool HasUsableRange(const CameraLight& light)
{
    if (light.type != kLightPoint && light.type != kLightSpot)
        return true;
    const float range = light.light != nullptr ? light.light->GetRange() : 0.0f;
    // Zero, negative, infinite and NaN ranges all fail. The lighting code relies on this when it
    // divides by the range and scales the volume meshes with it.
    return std::isfinite(range) && range > 0.0f;
}

namespace
{
void SetShadowOffsets(GfxDevice& device, float w, float h)
{
    // Four diagonal offsets of half a texel, for shaders that take several samples around a point.
    // For a map 1024 wide the horizontal step is 0.5 / 1024, about 0.00049.
    const ShadowParamIndices& p = GetShadowParamIndices();
    SetBuiltinVectorAt(device, p.shadowOffsets[0], Vector4f(-0.5f / w, -0.5f / h, 0.0f, 0.0f));
    SetBuiltinVectorAt(device, p.shadowOffsets[1], Vector4f(0.5f / w, -0.5f / h, 0.0f, 0.0f));
    SetBuiltinVectorAt(device, p.shadowOffsets[2], Vector4f(-0.5f / w, 0.5f / h, 0.0f, 0.0f));
    SetBuiltinVectorAt(device, p.shadowOffsets[3], Vector4f(0.5f / w, 0.5f / h, 0.0f, 0.0f));
}

// A spot light's depth map or a point light's distance cube, drawn now or
// taken from this frame's cache, with the receiver values the lighting
// shaders read.
RenderTexture* RenderLocalLightShadow(CameraRenderLoop& loop, LightShadowRecord& record, const ShadowFade& fade,
                                      PassStateContext& context)
{
    Camera& camera = *loop.m_Camera;
    GfxDevice& device = GetGfxDevice();
    const CameraLight& light = *record.light;
    const Light& source = *light.light;
    auto* job = static_cast<ShadowMapJobHeader*>(record.shadowJob);
    RenderTexture* map = nullptr;
    Matrix4x4f worldToShadow;
    worldToShadow.SetIdentity();
    // The casters choose their variant from these too: a point light's
    // cube holds distances, not depth.
    SetLightShadowKeywords(context.keywords, light.type, source.GetShadows(), false, SoftShadowsEnabled());
    if (record.cachedShadowData != nullptr)
    {
        // Drawn earlier this frame: the cache keeps it.
        map = record.cachedShadowData->shadowMap;
        worldToShadow = record.cachedShadowData->worldToShadow[0];
        record.isTemporary = false;
    }
    else if (job != nullptr)
    {
        // The caller's stencil test belongs to the camera target and must not reject pixels of the
        // shadow map.
        device.SetStencilState(DisabledStencilState(device), 0);
        map = DrawLightShadowMap(*job, context);
        camera.PrepareTargetAndViewport(context, 0);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity);
        worldToShadow = job->worldToShadow[0];
        // The record owns the new map until the cache accepts it. Once it is stored, the flag is
        // dropped, and the lighting loop leaves the map for later uses in the same frame; if the
        // cache refuses, the loop returns it to the pool after the light is drawn.
        record.isTemporary = map != nullptr;
        if (map != nullptr)
        {
            CachedShadowData data;
            data.shadowMap = map;
            for (int i = 0; i < kMaxShadowCascades; ++i)
                data.worldToShadow[i] = job->worldToShadow[i];
            if (StoreCachedShadowData(source, data))
                record.isTemporary = false;
        }
    }
    record.shadowMap = map;
    record.worldToShadow = worldToShadow;
    // The keywords were chosen on the assumption that a map would exist, so they have to be undone
    // here, or the light would sample a map it does not have.
    if (map == nullptr)
    {
        SetShadowsOffKeyword(context.keywords);
        return nullptr;
    }
    const ShadowParamIndices& p = GetShadowParamIndices();
    // A point light's cube is addressed by direction and compared by distance, so it needs the
    // light's position and inverse range, 0.05 for a range of 20. A spot light needs the matrix
    // that takes world points into its map.
    if (light.type == kLightPoint)
    {
        // The range is known usable: lights without one get no record.
        const Vector3f position = source.GetWorldPosition();
        SetBuiltinVectorAt(device, p.lightPositionRange,
                           Vector4f(position.x, position.y, position.z, 1.0f / source.GetRange()));
    }
    else
        SetBuiltinMatrixAt(device, p.worldToShadow[0], worldToShadow);
    Vector4f shadowData;
    CalculateLightShadowData(camera, source.GetShadowSettings().m_Strength, fade.radius, fade.distance, shadowData);
    SetBuiltinVectorAt(device, p.lightShadowData, shadowData);
    const float w = float(map->GetWidth()), h = float(map->GetHeight());
    SetShadowOffsets(device, w, h);
    RenderTexture::SetGlobalShaderProperty(map, Name("_ShadowMapTexture"));
    return map;
}
} // namespace

RenderTexture* RenderLightShadow(CameraRenderLoop& loop, LightShadowRecord& record, const ShadowFade& fade,
                                 PassStateContext& context)
{
    auto* job = static_cast<ShadowMapJobHeader*>(record.shadowJob);
    const CameraLight& light = *record.light;
    // Each way out without a map switches the shadow keywords off, so the light is drawn without
    // shadows and does not inherit the previous light's variant.
    if (!ShadowsEnabled(false) || light.light == nullptr || light.light->GetShadows() == 0)
    {
        SetShadowsOffKeyword(context.keywords);
        return nullptr;
    }
    if (light.type == kLightSpot || light.type == kLightPoint)
        return RenderLocalLightShadow(loop, record, fade, context);
    if (job == nullptr || light.type != kLightDirectional)
    {
        SetShadowsOffKeyword(context.keywords);
        return nullptr;
    }
    Camera& camera = *loop.m_Camera;
    GfxDevice& device = GetGfxDevice();
    const int shadowType = light.light->GetShadows();
    // Chosen before the map is drawn, because the caster passes pick their variant from the same
    // keywords.
    SetLightShadowKeywords(context.keywords, light.type, shadowType, false, SoftShadowsEnabled());
    device.SetStencilState(DisabledStencilState(device), 0);
    RenderTexture* map = DrawLightShadowMap(*job, context);
    camera.PrepareTargetAndViewport(context, 0);
    if (map == nullptr)
    {
        SetShadowsOffKeyword(context.keywords);
        return nullptr;
    }
    const ShadowParamIndices& p = GetShadowParamIndices();
    // The matrix, offsets, cascade spheres and split distances describe the map to the collection
    // pass, so all of them must be set before CollectScreenSpaceShadows runs.
    SetBuiltinMatrixAt(device, p.worldToShadow[0], job->worldToShadow[0]);
    Vector4f shadowData;
    CalculateLightShadowData(camera, light.light->GetShadowSettings().m_Strength, fade.radius, fade.distance,
                             shadowData);
    SetBuiltinVectorAt(device, p.lightShadowData, shadowData);
    SetShadowOffsets(device, float(map->GetWidth()), float(map->GetHeight()));
    Vector4f spheres[kMaxShadowCascades];
    for (int i = 0; i < kMaxShadowCascades; ++i)
        spheres[i] = Vector4f(job->cascadeSpheres[i][0], job->cascadeSpheres[i][1], job->cascadeSpheres[i][2],
                              job->cascadeSpheres[i][3]);
    SetCascadedShadowReceiverParams(device, job->worldToShadow, job->cascadeCount, job->splitDistances, spheres,
                                    context.keywords);
    // The collection gives the map back to the pool and leaves the
    // receivers' (screen-space) keywords.
    RenderTexture* screen = CollectScreenSpaceShadows(camera, *light.light, map, shadowType, context);
    camera.PrepareTargetAndViewport(context, 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrix(identity);
    // The record now holds the screen-space result and not the cascaded map. Marked temporary, it
    // is released by the lighting loop once this light has been drawn.
    record.shadowMap = screen;
    record.isTemporary = screen != nullptr;
    if (screen == nullptr)
    {
        SetShadowsOffKeyword(context.keywords);
        return nullptr;
    }
    // The shader name used for a spot or point light's map now refers to the screen-space texture,
    // so lighting shaders read one name for all light types.
    RenderTexture::SetGlobalShaderProperty(screen, Name("_ShadowMapTexture"));
    return screen;
}

void ReleaseLightShadows(dynamic_array<LightShadowRecord>& records)
{
    GfxDevice& device = GetGfxDevice();
    for (LightShadowRecord& record : records)
    {
        // Pointers and flags are reset along with each release, so a second call over the same
        // records does nothing. Maps held by the frame's cache are not flagged temporary and stay
        // alive.
        if (record.shadowJob != nullptr)
            device.ReleaseThreadSharedObject(record.shadowJob);
        record.shadowJob = nullptr;
        if (record.isTemporary)
            ReleaseTarget(record.shadowMap);
        record.shadowMap = nullptr;
        record.isTemporary = false;
    }
}

RenderTexture* RenderCombinedDepthNormals(CameraRenderLoop& loop, RenderTexture* normals, RenderTexture* target)
{
    static int s_Material = 0;
    Material* material = s_Material != 0 ? PPtr<Material>::FromInstanceID(s_Material).Dereference() : nullptr;
    if (material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
        material = shader != nullptr ? Material::CreateMaterial(shader, kHideAndDontSave) : nullptr;
        s_Material = material != nullptr ? material->GetInstanceID() : 0;
    }
    if (material == nullptr)
        return nullptr;
    RenderTexture* texture = AcquireTarget(0, kFormatARGB32, kReadWriteLinear, "Camera DepthNormals");
    if (texture == nullptr)
        return nullptr;
    RenderTexture::SetActive(texture);
    const float farAndFacing[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    GetGfxDevice().Clear(kGfxClearColor, farAndFacing, 1.0f, 0);
    RenderTexture::SetGlobalShaderProperty(normals, Name("_CameraNormalsTexture"));
    ImageFilters::Blit(nullptr, texture, material, 0, false);
    // The texture is published both in the loop's built-in slot and under a global name. It is
    // returned without being released, so the caller decides how long it lives.
    loop.SetBuiltinTexture(kBuiltinTextureDepthNormals, texture);
    RenderTexture::SetGlobalShaderProperty(texture, Name("_CameraDepthNormalsTexture"));
    RenderTexture::SetActive(target);
    return texture;
}
} // namespace deferredshared

// --- The loop

void RenderDeferred(CameraRenderLoop& loop, RenderObjectList& objects, const CameraLightSet* lights,
                    RenderObjectList& remainder, RenderTexture*& depthTextureOut,
                    RenderTexture*& depthNormalsTextureOut, bool& depthResolvedOut)
{
    // The outputs are reset before anything can return early, so the caller can test them even
    // when nothing was drawn.
    depthTextureOut = nullptr;
    depthNormalsTextureOut = nullptr;
    depthResolvedOut = false;
    if (loop.m_Camera == nullptr || GetUncheckedGfxDevice() == nullptr || GetDefaultPassStateContext() == nullptr)
        return;
    GraphicsSettings* graphics = GetGraphicsSettings();
    // Two passes are required because pass 0 draws the lights and pass 1 is the final composite.
    Material* material = PrepareRenderPathMaterial(graphics != nullptr ? &graphics->GetDeferred() : nullptr,
                                                   "Hidden/Internal-DeferredShading", GetMaterials().deferred, 2);
    if (material == nullptr)
        return;
    NoteRenderPathLoopRun(kRenderPathDeferred);
    Camera& camera = *loop.m_Camera;
    GfxDevice& device = GetGfxDevice();
    PassStateContext& context = *GetDefaultPassStateContext();
    RenderTexture* target = camera.GetCurrentTargetTexture();
    const bool hdr = camera.GetUsingHDR();

    // Sorted on the job system while the frame's values are set up.
    ForkedSort<RenderObjectRecord, DeferredOrder> sort(DeferredOrder{UseDistanceBuckets(camera)});
    // The job reorders the array in place, so nothing may read or change objects until Wait
    // returns. The work in between deals with the camera, the settings and the lights alone.
    sort.Start(objects.data(), int(objects.size()));
    const deferredshared::ShadowFade shadowFade = deferredshared::SetupShadowFade(camera);
    const Vector4f& fade = shadowFade.f;
    SetAmbientAndFade(context, Vector4f(fade.x, fade.y, 1.0f, 1.0f));
    const LayerStencilMap layers = BuildLayerStencilMap(GetLayersExcludedByLights(lights));
    sort.Wait();

    const bool stencilSwitch = Shading::GetStencilSwitch();
    // With the switch off, shader passes do not replace the stencil states that this loop binds
    // itself. The old value is put back once the lights are done.
    Shading::SetStencilSwitch(false);
    ReceiverBounds receivers;
    bool anyForwardReceiver = false;
    const GBuffer g = RenderGBufferPass(loop, target, layers, objects, remainder, receivers, anyForwardReceiver);

    // The light list: the other on-screen lights, the main light last, each
    // with its shadow record (its shadow-map job for the receivers' box).
    dynamic_array<LightShadowRecord> records(kMemTempAlloc);
    if (lights != nullptr)
    {
        const CameraLight* main = lights->GetMainLight();
        // The main light is recognised by its address in this array and added after the loop,
        // which makes it the last one drawn. The off-screen test applies to the other lights and
        // not to it.
        for (const CameraLight& light : lights->lights)
            if (&light != main && light.light != nullptr && !light.offScreen)
            {
                LightShadowRecord& record = records.emplace_back();
                record.light = &light;
            }
        if (main != nullptr && main->light != nullptr)
        {
            LightShadowRecord& record = records.emplace_back();
            record.light = main;
        }
    }

    // This has to follow the G-buffer pass, which is what fills the receiver box the shadow maps
    // are fitted to.
    deferredshared::SetupLightShadowRecords(loop, records, receivers.min, receivers.max);
    (void)anyForwardReceiver;
    // Runs before the depth is resolved, so a separate depth texture also contains the objects
    // that have no deferred pass.
    if (deferredshared::WantsDeferredDepthPrepass(camera, lights))
        deferredshared::RenderDeferredDepthPrepass(loop, target, remainder, (camera.GetDepthTextureMode() & 1) != 0);

    depthTextureOut = deferredshared::ResolveDepthTexture(loop, target);
    depthResolvedOut = depthTextureOut != nullptr;

    SetGBufferGlobals(context, g, target);
    RenderDeferredReflections(loop, target, g, hdr);
    // The G-buffer pass ran with 1 in the last two components; lighting needs the real fade values
    // from here on.
    SetLightmapFade(fade);
    RenderDeferredLighting(loop, *material, target, g, layers, records, shadowFade);
    Shading::SetStencilSwitch(stencilSwitch);

    if (!hdr)
        RenderDeferredFinalPass(loop, *material, target, g.rt[3]);
    else
    {
        // With HDR the light already sits in the camera target, so nothing is composited. The two
        // command-buffer events of the final pass still run, so buffers attached to them work in
        // both modes.
        camera.ExecuteCommandBuffers(8);
        camera.ExecuteCommandBuffers(9);
    }
    // Bit 1 asks for the combined depth and normals texture, which is built from the third
    // G-buffer target.
    if ((camera.GetDepthTextureMode() & 2) != 0)
        depthNormalsTextureOut = deferredshared::RenderCombinedDepthNormals(loop, g.rt[2], target);

    // The caller gets back a known state: the camera target bound, the loop's view matrix and
    // normal face orientation, whatever the stages above left set.
    RenderTexture::SetActive(target);
    if (camera.GetClearStencilAfterLightingPass())
    {
        const float black[4] = {0, 0, 0, 0};
        device.Clear(kGfxClearStencil, black, 1.0f, 0);
    }
    device.SetViewMatrix(loop.m_WorldToCamera);
    device.SetOddNegativeScale(false);
    SetOddNegativeScaleVector(device, false);
}
