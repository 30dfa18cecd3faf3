/*
 * Draws one queue range of a camera's objects with forward lighting. ForwardRender walks the
 * object list once: for each object it picks a subshader, appends a light block, grows the
 * receiver bounds of its shadowed lights and adds one entry per drawn pass. It then starts the
 * shadow map jobs and the entry sort and calls Perform. Perform makes the shadow maps, prepares
 * the camera's target, waits for the sort and draws the entries, merging draws while their state
 * stays equal. Objects, light offsets and entries are tied by object index, so the three arrays
 * must stay in step until Perform returns.
 */
#include "Runtime/RenderLoops/Paths/ForwardRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Paths/CameraRenderableCursor.h"
#include "Runtime/RenderLoops/Paths/DepthPasses.h"
#include "Runtime/RenderLoops/Paths/DrawBatcher.h"
#include "Runtime/RenderLoops/Paths/RenderLoopCaches.h"
#include "Runtime/RenderLoops/Shadows/ScreenSpaceShadows.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Runtime/RenderLoops/Shadows/ShadowMapRendering.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <utility>

namespace
{
// The shader's render-path subshader slots: vertex-lit, lightmapped
// vertex-lit, forward.
constexpr int kShaderPathVertex = 0;
constexpr int kShaderPathVertexLM = 1;
constexpr int kShaderPathForward = 2;

// Shadows with a shadow distance, and a projection without oblique terms.
bool CameraReceivesScreenSpaceShadows(Camera& camera)
{
    // The quality and shadow switches are asked first, so the projection is not looked at when
    // shadows are off.
    if (!ShadowsEnabled(true))
        return false;
    // Row 2 produces clip-space z. With zeros in its x and y columns, depth depends on view-space
    // z alone; an oblique near plane puts other values there and makes the camera receive no
    // shadows in this loop.
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    return projection.Get(2, 0) == 0.0f && projection.Get(2, 1) == 0.0f;
}

// The record holds its job as an untyped pointer. A null job stays null through the cast, so
// callers can test the result.
ShadowMapJobHeader* JobOf(const LightShadowRecord& record)
{
    return static_cast<ShadowMapJobHeader*>(record.shadowJob);
}

// A light without a component counts as type 0, which callers treat as casting no shadow. A
// nonzero result therefore also proves that light.light can be dereferenced.
int ShadowTypeOf(const CameraLight& light)
{
    return light.light != nullptr ? light.light->GetShadows() : 0;
}

// Widens the box axis by axis. From the inverted infinite box of a new run, the first receiver
// sets both ends: x from 2 to 5 gives 2..5, and a second receiver at -1..3 then gives -1..5.
void Grow(LightShadowRecord& record, const AABB& bounds)
{
    const Vector3f low = bounds.GetMin();
    const Vector3f high = bounds.GetMax();
    record.receiverBoundsMin =
        Vector3f(std::min(record.receiverBoundsMin.x, low.x), std::min(record.receiverBoundsMin.y, low.y),
                 std::min(record.receiverBoundsMin.z, low.z));
    record.receiverBoundsMax =
        Vector3f(std::max(record.receiverBoundsMax.x, high.x), std::max(record.receiverBoundsMax.y, high.y),
                 std::max(record.receiverBoundsMax.z, high.z));
}

// A local light's map does not depend on the camera, so later cameras of
// the frame reuse it; a directional light's cascades fit each camera.
bool SharesShadowDataBetweenCameras(const CameraLight& light)
{
    // The component is needed as well as the type, because the frame's shadow cache is looked up
    // and filled through it.
    return light.light != nullptr && (light.type == kLightSpot || light.type == kLightPoint);
}

// A directional light's map is collected in screen space only where the
// device can; elsewhere its receivers compare in the depth map itself.
bool CollectsInScreenSpace(const CameraLight& light)
{
    return light.type == kLightDirectional && GetGraphicsCaps().supportsScreenSpaceShadows;
}

// RGBM lightmaps need the device's RGBM-lightmap flag, which no device of
// this platform sets.
bool UsesRGBMLightmaps()
{
    // With this false, a lightmapped fallback object draws its VertexLM passes, and the
    // VertexLMRGBM ones are left out.
    return false;
}

// Decides whether a pass yields an entry for this object. Vertex modes belong to fallback objects
// and forward modes to the rest, so an object never mixes the two; Always passes are drawn in both
// cases.
bool PassIsDrawn(const Shading::Pass& pass, uint32_t objectFlags, bool rgbm, int softVegetation,
                 const ObjectForwardLights& block)
{
    // A bit test: a pass that needs soft vegetation has required 1, and with the setting at 0 the
    // result is 1 & ~0 = 1, so it is skipped. With the setting at 1, or with no need, the result
    // is 0.
    const uint32_t required = pass.RequiresSoftVegetation() ? 1u : 0u;
    if ((required & ~uint32_t(softVegetation)) != 0)
        return false;
    const bool fallback = (objectFlags & kObjectVertexLitFallback) != 0;
    const bool lightmapped = (objectFlags & kObjectLightmapped) != 0;
    switch (pass.GetLightMode())
    {
    case Shading::kLightModeAlways:
        return true;
    case Shading::kLightModeVertex:
        return fallback && !lightmapped;
    case Shading::kLightModeVertexLM:
        return fallback && lightmapped && !rgbm;
    case Shading::kLightModeVertexLMRGBM:
        return fallback && lightmapped && rgbm;
    case Shading::kLightModeForwardBase:
        return !fallback;
    case Shading::kLightModeForwardAdd:
        // An add pass draws once per pixel light, so without pixel lights its entry would be
        // sorted for nothing. The block must be filled before this is asked.
        return !fallback && block.pixelLightCount > 0;
    default:
        return false;
    }
}

// Puts the saved scissor back on every way out of the loop.
class ScissorRestore
{
public:
    // Reads the scissor when constructed, so it has to be created before the loop sets one of its
    // own.
    explicit ScissorRestore(GfxDevice& device)
        : m_Device(device), m_Enabled(device.IsScissorEnabled()), m_Rect(device.GetScissorRect())
    {
    }
    ~ScissorRestore() { Restore(); }
    // Can be called repeatedly: the saved values are not consumed. The loop uses it after each
    // local light as well as at the end.
    void Restore() { SetLightScissorEnabled(m_Enabled, m_Rect, m_Device); }

private:
    GfxDevice& m_Device;
    bool m_Enabled;
    RectInt m_Rect;
};

} // namespace

// --- The loop

ForwardRenderLoop::ForwardRenderLoop(CameraRenderLoop& renderLoop, RenderObjectList& objects,
                                     ForwardLoopScratch& scratch)
    : m_RenderLoop(renderLoop), m_Objects(objects), m_LightOffsets(scratch.lightOffsets), m_Lights(scratch.lights),
      m_Entries(scratch.entries), m_OtherShadowRecords(kMemDynamicArray)
{
    m_MainShadowRecord.worldToShadow.SetIdentity();
    // Minimum above maximum marks an empty box, so that the first Grow takes over the receiver's
    // bounds unchanged.
    m_MainShadowRecord.receiverBoundsMin = Vector3f::infinityVec;
    m_MainShadowRecord.receiverBoundsMax = -Vector3f::infinityVec;
}

// Binds one light's shadow map and the values a receiver shader reads with it. The fade radius and
// distance come from the run, so Perform must have calculated them first. It must also precede
// ApplyPass, since the texture goes into the context's properties.
void SetShadowReceiverParams(ForwardRenderLoop& run, const CameraLight& light, RenderTexture* shadowMap,
                             const Matrix4x4f& worldToShadow, PassStateContext& context)
{
    GfxDevice& device = GetGfxDevice();
    const ShadowParamIndices& p = GetShadowParamIndices();
    SetBuiltinMatrixAt(device, p.worldToShadow[0], worldToShadow);
    static const FastPropertyName shadowMapName("_ShadowMapTexture");
    // Without a map the size counts as 1 by 1, which keeps the divisions below defined.
    const float w = shadowMap != nullptr ? float(shadowMap->GetWidth()) : 1.0f;
    const float h = shadowMap != nullptr ? float(shadowMap->GetHeight()) : 1.0f;
    if (shadowMap != nullptr)
    {
        context.properties.SetTextureByID(shadowMapName, shadowMap->GetTextureID(), shadowMap->GetWidth(),
                                          shadowMap->GetHeight(), 1.0f / w, 1.0f / h, 1.0f, 1.0f);
        // A point light's map is a cube: the slot must say so to bind it.
        if (shadowMap->GetDimension() == Shading::kTexDimCube)
        {
            // A negative offset means there is no slot to change, and the texture then stays as
            // set above.
            const int offset = context.properties.GetOrCreateTexEnv(shadowMapName);
            if (offset >= 0)
            {
                const Shading::TextureValue value = context.properties.GetTextureValue(offset);
                context.properties.GetTexEnv(value)->SetTexture(shadowMap->GetTextureID(), Shading::kTexDimCube,
                                                                nullptr, value.stOffset);
            }
        }
    }
    const Light* component = light.light;
    if (light.type == kLightPoint && component != nullptr)
    {
        const Vector3f position = component->GetWorldPosition();
        const float range = component->GetRange();
        // The w component carries the inverse range, so a range of 10 is stored as 0.1. A zero
        // range is stored as 0 instead of dividing by zero.
        SetBuiltinVectorAt(device, p.lightPositionRange,
                           Vector4f(position.x, position.y, position.z, range != 0.0f ? 1.0f / range : 0.0f));
    }
    Vector4f shadowData;
    const float strength = component != nullptr ? component->GetShadowSettings().m_Strength : 1.0f;
    CalculateLightShadowData(*run.m_RenderLoop.m_Camera, strength, run.m_ShadowFadeRadius, run.m_ShadowFadeDistance,
                             shadowData);
    SetBuiltinVectorAt(device, p.lightShadowData, shadowData);
    SetBuiltinVectorAt(device, p.lightmapFade, shadowData);
    // Four sample offsets half a texel from the centre towards each corner. For a map 1024 wide, x
    // is 0.5 / 1024, about 0.00049, to either side.
    SetBuiltinVectorAt(device, p.shadowOffsets[0], Vector4f(-0.5f / w, -0.5f / h, 0.0f, 0.0f));
    SetBuiltinVectorAt(device, p.shadowOffsets[1], Vector4f(0.5f / w, -0.5f / h, 0.0f, 0.0f));
    SetBuiltinVectorAt(device, p.shadowOffsets[2], Vector4f(-0.5f / w, 0.5f / h, 0.0f, 0.0f));
    SetBuiltinVectorAt(device, p.shadowOffsets[3], Vector4f(0.5f / w, 0.5f / h, 0.0f, 0.0f));
}

// Collects receivers per light for every light other than the run's main shadow light. Records are
// matched by the light's address, so there is one per light however many objects it reaches, and
// the light array must not move during the run.
void AccumulateShadowReceiver(const AABB& bounds, const CameraLight& light, const Matrix4x4f& worldToCamera,
                              dynamic_array<LightShadowRecord>& records, float shadowDistance)
{
    for (LightShadowRecord& record : records)
    {
        if (record.light == &light)
        {
            Grow(record, bounds);
            return;
        }
    }
    // Directional lights have no position or reach to test, so they get a record at once.
    if (light.type != kLightDirectional && light.light != nullptr)
    {
        // In front of the camera by d: a light whose reach ends beyond the
        // shadow distance shadows nothing seen.
        const Vector3f position = light.light->GetWorldPosition();
        // The third row of the view matrix gives view-space z, negative in front of the camera,
        // hence the minus sign. With a shadow distance of 40, a light at d = 60 with range 10
        // starts at 50 and is dropped; with range 25 it starts at 35 and is kept.
        const float d = -(worldToCamera.Get(2, 0) * position.x + worldToCamera.Get(2, 1) * position.y +
                          worldToCamera.Get(2, 2) * position.z + worldToCamera.Get(2, 3));
        if (d - light.light->GetRange() > shadowDistance)
            return;
    }
    LightShadowRecord record;
    record.light = &light;
    record.worldToShadow.SetIdentity();
    record.receiverBoundsMin = bounds.GetMin();
    record.receiverBoundsMax = bounds.GetMax();
    records.push_back(record);
}

// Gives the record its source of shadows: a map made earlier in the frame, or else a new job. If
// it ends with neither, Perform skips the record and its light draws unshadowed. It needs the
// final receiver bounds, because the job is started with them.
void SetupLightShadowRecord(LightShadowRecord& record, const CameraLight& light,
                            const ShadowCullContext* shadowCullData, CameraRenderLoop& loop, bool useCachedData)
{
    record.light = &light;
    record.cachedShadowData = nullptr;
    // A record that already has a job keeps it; starting another would lose the pointer that
    // ReleaseShadowJobs has to release.
    if (shadowCullData == nullptr || light.shadowData == nullptr || record.shadowJob != nullptr)
        return;
    if (useCachedData && SharesShadowDataBetweenCameras(light))
    {
        // The cache is tried before the quality level, and a hit starts no job at all.
        record.cachedShadowData = FindCachedShadowData(*light.light);
        if (record.cachedShadowData != nullptr)
            return;
    }
    const QualitySettings* quality = GetQualitySettingsIfExists();
    if (quality == nullptr || quality->GetCurrentLevel().shadows == 0)
        return;
    const MinMaxAABB bounds(record.receiverBoundsMin, record.receiverBoundsMax);
    record.shadowJob = BeginLightShadowMap(&loop, *shadowCullData, light, bounds);
}

// Turns a directional light's cascaded map into a screen-space shadow texture and returns that. It
// needs a record with a job and a light component; RenderLightShadowMap calls it only after a map
// was drawn from the job, and records are made for lights with a nonzero shadow type.
RenderTexture* ForwardRenderLoop::CollectForwardScreenSpaceShadows(LightShadowRecord& record, PassStateContext& context)
{
    Camera& camera = *m_RenderLoop.m_Camera;
    const ShadowMapJobHeader& job = *JobOf(record);
    camera.PrepareTargetAndViewport(context, 0);
    SetShadowReceiverParams(*this, *record.light, record.shadowMap, record.worldToShadow, context);
    Vector4f spheres[kMaxShadowCascades];
    // The job keeps the cascade spheres as plain floats. All slots are copied, while cascadeCount
    // tells the receiver how many are in use.
    for (int i = 0; i < kMaxShadowCascades; ++i)
        spheres[i] = Vector4f(job.cascadeSpheres[i][0], job.cascadeSpheres[i][1], job.cascadeSpheres[i][2],
                              job.cascadeSpheres[i][3]);
    SetCascadedShadowReceiverParams(GetGfxDevice(), job.worldToShadow, job.cascadeCount, job.splitDistances, spheres,
                                    context.keywords);
    SetLightPropsToShading(*record.light->light, 1.0f, GetGfxDevice());
    DepthTextureFootprint footprint;
    const RenderTexture* depthTexture = camera.GetDepthTexture();
    // The footprint is passed on only if the camera has a depth texture and a footprint could be
    // taken for it. Otherwise the collection gets null, not the unfilled struct.
    const bool known = depthTexture != nullptr && TakeDepthTextureFootprint(*depthTexture, footprint);
    return CollectScreenSpaceShadows(camera, *record.light->light, record.shadowMap, ShadowTypeOf(*record.light),
                                     context, known ? &footprint : nullptr);
}

// Fills the record's map, matrix and ownership flag in one of three ways: from the frame's cache,
// from the job's depth map, or from a screen-space collection of that map. The shadow keywords are
// off on the early ways out; receivers turn them on per draw.
void ForwardRenderLoop::RenderLightShadowMap(LightShadowRecord& record, bool softAllowed, PassStateContext& context)
{
    const CameraLight& light = *record.light;
    const int shadowType = ShadowTypeOf(light);
    SetLightShadowKeywords(context.keywords, light.type, shadowType, false, softAllowed);
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(m_RenderLoop.m_WorldToCamera);

    if (record.cachedShadowData != nullptr)
    {
        // An earlier camera of this frame made it; the cache keeps it.
        record.shadowMap = record.cachedShadowData->shadowMap;
        // A reused map needs the matrix it was drawn with, so both come from the same cache entry.
        record.worldToShadow = record.cachedShadowData->worldToShadow[0];
        record.isTemporary = false;
        SetShadowsOffKeyword(context.keywords);
        return;
    }
    ShadowMapJobHeader* job = JobOf(record);
    // A missing job and a failed draw both end as a null map, which later code reads as no shadow
    // for this light.
    RenderTexture* shadowMap = job != nullptr ? DrawLightShadowMap(*job, context) : nullptr;
    record.shadowMap = shadowMap;
    if (job != nullptr)
        record.worldToShadow = job->worldToShadow[0];
    // Unless the frame's cache keeps it, the map goes back to the pool at
    // the end of the run.
    record.isTemporary = shadowMap != nullptr;
    // Stored now so that later cameras can reuse the map. Ownership moves only when the store
    // succeeds; on failure isTemporary stays true and this run gives the map back.
    if (shadowMap != nullptr && SharesShadowDataBetweenCameras(light))
    {
        CachedShadowData data;
        data.shadowMap = shadowMap;
        for (int i = 0; i < kMaxShadowCascades; ++i)
            data.worldToShadow[i] = job->worldToShadow[i];
        if (StoreCachedShadowData(*light.light, data))
            record.isTemporary = false;
    }

    // Local lights, and devices without screen-space shadows, keep the depth map itself in the
    // record for receivers to sample.
    if (!GetGraphicsCaps().supportsScreenSpaceShadows || shadowMap == nullptr || light.type != kLightDirectional)
    {
        SetShadowsOffKeyword(context.keywords);
        return;
    }
    // The collection needs this light's shadow keywords for its own draw, so they are chosen again
    // after the map has been drawn.
    SetLightShadowKeywords(context.keywords, kLightDirectional, shadowType, false, softAllowed);
    // The collection gives the cascaded map back to the pool.
    record.shadowMap = CollectForwardScreenSpaceShadows(record, context);
    // The record now owns the collected texture in place of the depth map. If the collection gave
    // null there is nothing to release.
    record.isTemporary = record.shadowMap != nullptr;
}

// Drops the run's hold on each job. Clearing the pointers makes a second call harmless to them and
// lets the records be set up again.
void ForwardRenderLoop::ReleaseShadowJobs()
{
    GfxDevice& device = GetGfxDevice();
    if (m_MainShadowRecord.shadowJob != nullptr)
        device.ReleaseThreadSharedObject(m_MainShadowRecord.shadowJob);
    m_MainShadowRecord.shadowJob = nullptr;
    for (LightShadowRecord& record : m_OtherShadowRecords)
    {
        if (record.shadowJob != nullptr)
            device.ReleaseThreadSharedObject(record.shadowJob);
        record.shadowJob = nullptr;
    }
}

// Hands over each map the run still owns, to the camera's cache if it has one, else to the pool.
// Maps kept by the frame's cache are not temporary and are merely forgotten here. It must follow
// the last draw that samples a map.
void ForwardRenderLoop::ReleaseTemporaryShadowMaps()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    CameraShadowMapCache* cache = m_RenderLoop.m_ShadowMaps;
    auto release = [pool, cache](LightShadowRecord& record)
    {
        if (record.isTemporary && record.shadowMap != nullptr && cache != nullptr && record.light != nullptr &&
            record.light->light != nullptr)
        {
            // The camera gives it back once its render is over; a map made
            // for the light by an earlier run of this render goes now.
            RenderTexture*& kept = (*cache)[record.light->light->GetInstanceID()];
            // If the entry already holds this same map it must not be released, or the camera
            // would keep a texture the pool can hand out again.
            if (kept != nullptr && kept != record.shadowMap && pool != nullptr)
                pool->Release(kept);
            kept = record.shadowMap;
        }
        else if (record.isTemporary && record.shadowMap != nullptr && pool != nullptr)
            pool->Release(record.shadowMap);
        // Cleared in every case, so a record passed twice cannot release its map twice.
        record.shadowMap = nullptr;
        record.isTemporary = false;
    };
    release(m_MainShadowRecord);
    for (LightShadowRecord& record : m_OtherShadowRecords)
        release(record);
}

// The main record is returned even when its map is null, while the others must have one, so
// callers still check shadowMap. The pointer lasts until the list of records changes.
const LightShadowRecord* ForwardRenderLoop::FindShadowRecord(const CameraLight* light) const
{
    if (light == nullptr)
        return nullptr;
    if (m_MainShadowRecord.light == light)
        return &m_MainShadowRecord;
    for (const LightShadowRecord& record : m_OtherShadowRecords)
        if (record.light == light && record.shadowMap != nullptr)
            return &record;
    return nullptr;
}

// Runs in a fixed order: shadow maps, camera target and clear, sorted draws, remaining
// renderables, release. The maps come before the clear because they draw into other targets.
// Entries, blocks and records must be complete on entry; nothing is added to them here.
void ForwardRenderLoop::Perform(const CameraLight* shadowLight, bool disableBatching, bool clearCamera,
                                bool isOpaquePass)
{
    CameraRenderLoop& loop = m_RenderLoop;
    Camera& camera = *loop.m_Camera;
    GfxDevice& device = GetGfxDevice();
    PassStateContext& context = *GetDefaultPassStateContext();
    const LightmapSettings* lightmapSettings = GetLightmapSettingsIfExists();

    CameraRenderableCursor renderables(loop.m_QueueStart);
    ScissorRestore scissor(device);
    SetShadowsOffKeyword(context.keywords);
    const bool softShadows = SoftShadowsEnabled();

    const bool shadowsInRun = shadowLight != nullptr || !m_OtherShadowRecords.empty();
    Vector4f fadeCenterAndType;
    // Calculated before any shadow map is made, since the screen-space collection already reads
    // both fade values through SetShadowReceiverParams.
    CalculateShadowFadeParams(camera, fadeCenterAndType, m_ShadowFadeDistance, m_ShadowFadeRadius);
    SetBuiltinVectorAt(device, GetShadowParamIndices().fadeCenterAndType, fadeCenterAndType);
    const ShadowCullContext* shadowCull =
        loop.m_CullResults != nullptr ? GetShadowCullContext(*loop.m_CullResults) : nullptr;

    if (m_MainShadowRecord.shadowJob != nullptr || m_MainShadowRecord.cachedShadowData != nullptr)
        RenderLightShadowMap(m_MainShadowRecord, softShadows, context);
    for (LightShadowRecord& record : m_OtherShadowRecords)
        if (record.shadowJob != nullptr || record.cachedShadowData != nullptr)
            RenderLightShadowMap(record, softShadows, context);
    if (shadowsInRun)
    {
        // Making the maps changed the render target, so the camera's own is set again before the
        // clear and the draws.
        camera.PrepareTargetAndViewport(context, kRenderFlagSetupTargetAndViewport);
        SetShadowsOffKeyword(context.keywords);
    }

    SetLightmapDecodeValues(lightmapSettings, context);
    device.SetViewMatrix(loop.m_WorldToCamera);

    if (clearCamera)
        camera.ClearWithoutSky(false);
    else
        device.ResetActiveSurfaceFlags();

    if (RenderSettings* settings = GetRenderSettings())
        settings->ApplyAmbient();
    // Command buffers of event 10 (opaque) or 16 (transparent) run here
    // once command buffers exist.

    DrawBatcher batcher(device, context);
    SHCache shCache;
    SHCache::Init(shCache, batcher);
    ReflectionProbeCache probeCache;
    ReflectionProbeCache::Init(probeCache, batcher);
    LightmapSTCache lightmapCache;
    LightmapSTCache::Init(lightmapCache, batcher);
    ReflectionProbeBlock defaultProbeBlock{};
    GetReflectionProbes().GetDefaultBlock(defaultProbeBlock);
    ReflectionProbeBlock probeBlock{};

    // The entries are being reordered by the sort job until this returns. Waiting this late lets
    // the sort run alongside the shadow maps and setup above.
    m_Sort.Wait();

    // The previous draw's state: unset until the first draw.
    bool hasPrevious = false;
    DrawStateKey previousKey;
    const Shading::Pass* previousPass = nullptr;
    // Points into the lights buffer, which stays valid because no block is appended while drawing.
    const ObjectForwardLights* previousLights = nullptr;
    const VertexChannelBindings* previousChannels = nullptr;
    int lastQueue = loop.m_QueueStart;

    for (const ForwardPassEntry& entry : m_Entries)
    {
        RenderObjectRecord& ro = m_Objects[uint32_t(entry.objectIndex)];
        const ObjectForwardLights& lights =
            GetObjectForwardLights(m_Lights, m_LightOffsets[uint32_t(entry.objectIndex)]);
        const VisibleNode& node = *ro.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const int queue = ro.queueIndex;

        // Entering a higher queue first draws what is batched, then the camera renderables up to
        // that queue. Going from 2000 to 2450 runs those with keys up to 2450 before the first
        // object of queue 2450.
        if (queue > lastQueue)
        {
            batcher.Flush();
            if (!loop.m_SkipCameraRenderables &&
                renderables.RunWhile(camera, [queue](int key) { return key <= queue; }))
            {
                // A renderable draws with its own pass: the next draw sets
                // its state again.
                hasPrevious = false;
            }
            lastQueue = queue;
        }

        DrawStateKey key;
        DrawStateKey::Fill(key, ro);
        const int passType = entry.GetPassType();
        // Decided per object: the run needs a shadowed light, the renderer must accept shadows and
        // its bounds must lie within shadow range.
        const bool receives = shadowsInRun && renderer.m_ReceiveShadows && shadowCull != nullptr &&
                              IsInShadowRange(*shadowCull, node.worldAABB);
        // Part of the key, so a receiver and a non-receiver never share state even if material and
        // lights agree.
        key.drawFlags = receives ? 1 : 0;
        // Statically batched objects are exempt from both reasons. For others a set flag flushes
        // before the draw is added, which keeps it from merging with the previous ones.
        const bool noBatch =
            ro.staticBatchIndex != 0 ? false : (disableBatching || (entry.passFlags & kPassFlagMultiPass) != 0);

        bool stateChanged = true;
        // The order of tests matters: hasPrevious guards previousKey and previousLights, which
        // mean nothing before the first draw. Add passes always take the other branch, so the
        // batch is empty before they draw immediately.
        if (passType != Shading::kLightModeForwardAdd && hasPrevious && !DrawStateKey::Differs(key, previousKey) &&
            entry.pass == previousPass && SameForwardLights(lights, *previousLights))
        {
            stateChanged = false;
            if (noBatch || ro.shader->IsBatchingDisabled(node.lodFade))
                batcher.Flush();
        }
        else
        {
            batcher.Flush();
            hasPrevious = true;
            previousKey = key;
            previousPass = entry.pass;
            previousLights = &lights;
            SetLODFadeState(device, context, node.lodFade);
            SetOddNegativeScaleVector(device, (ro.subShaderIndex & kSubShaderOddNegativeScale) != 0);
        }

        // These values belong to the object and not to the compared state, so they are applied
        // even when the state is unchanged.
        LightmapSTCache::Apply(lightmapCache, renderer, ro.staticBatchIndex != 0);
        // Only base passes use the block's SH. Other passes get zeros, so they do not inherit the
        // previous object's ambient light.
        SHCache::Apply(shCache, passType == Shading::kLightModeForwardBase ? lights.sh : shCache.zero);
        GetRendererReflectionProbes(renderer, node.worldAABB, defaultProbeBlock, probeBlock);
        ReflectionProbeCache::Apply(probeCache, probeBlock);

        if (passType != Shading::kLightModeForwardAdd)
        {
            if (stateChanged)
            {
                switch (passType)
                {
                case Shading::kLightModeVertex:
                case Shading::kLightModeVertexLM:
                case Shading::kLightModeVertexLMRGBM:
                    device.SetWorldMatrix(IdentityMatrix());
                    SetupLightmaps(lightmapSettings, ro.lightmapIndices, context);
                    SetupVertexLightsFromActiveLights(lights.GetVertexLights(), lights.vertexLightCount, device,
                                                      context.keywords);
                    break;
                case Shading::kLightModeForwardBase:
                    SetupForwardBaseLights(lights, device, context.keywords);
                    SetupLightmaps(lightmapSettings, ro.lightmapIndices, context);
                    if (receives && lights.mainLight != nullptr && ShadowTypeOf(*lights.mainLight) != 0)
                    {
                        const CameraLight& main = *lights.mainLight;
                        // The run's own light uses the main record. Another main light is looked
                        // up among the other records, and without a map the pass goes on
                        // unshadowed.
                        if (&main == shadowLight && m_MainShadowRecord.shadowMap != nullptr)
                        {
                            SetShadowReceiverParams(*this, main, m_MainShadowRecord.shadowMap,
                                                    m_MainShadowRecord.worldToShadow, context);
                            SetLightShadowKeywords(context.keywords, main.type, ShadowTypeOf(main), true, softShadows);
                        }
                        else if (const LightShadowRecord* other = FindShadowRecord(&main);
                                 other != nullptr && other != &m_MainShadowRecord && other->shadowMap != nullptr)
                        {
                            SetShadowReceiverParams(*this, main, other->shadowMap, other->worldToShadow, context);
                            SetLightShadowKeywords(context.keywords, main.type, ShadowTypeOf(main),
                                                   main.type == kLightDirectional, softShadows);
                        }
                    }
                    break;
                default:
                    // Passes without a light mode of their own get zero vertex lights, which
                    // clears what an earlier vertex-lit draw set.
                    SetupVertexLights(0, nullptr, device, context.keywords);
                    SetupLightmaps(lightmapSettings, ro.lightmapIndices, context);
                    break;
                }
                // Applied last, after the lights, lightmaps and shadow keywords it depends on. The
                // channels are kept for following draws of equal state; if they are null, those
                // draws are skipped too.
                previousChannels = ro.material->ApplyPass(*entry.pass, context, *ro.shader);
            }
            if (previousChannels != nullptr)
                batcher.Add(renderer, node, ro.subsetIndex, *previousChannels);
            // The base case turns shadow keywords on but never off, so without this the next
            // unshadowed entry would keep them.
            if (passType == Shading::kLightModeForwardBase)
                SetShadowsOffKeyword(context.keywords);
        }
        else
        {
            // Additive passes draw alone, one per pixel light.
            for (int i = 0; i < lights.pixelLightCount; ++i)
            {
                // The fade applies to the last pixel light alone. With three lights and a
                // pixelFade of 0.4 the factors are 1, 1 and 0.4.
                const float fade = i == lights.pixelLightCount - 1 ? lights.pixelFade : 1.0f;
                const CameraLight& pixelLight = *lights.GetPixelLight(i);
                SetupPixelLight(pixelLight, fade, device, context.keywords);
                // A local light touches only its screen rectangle.
                const bool local = pixelLight.type != kLightDirectional;
                if (local)
                    SetupLightScissor(pixelLight.screenRect, device.GetViewport(), false, device);
                bool shadowed = false;
                if (receives && ShadowTypeOf(pixelLight) != 0)
                {
                    const LightShadowRecord* record = FindShadowRecord(&pixelLight);
                    if (record != nullptr && record->shadowMap != nullptr)
                    {
                        SetShadowReceiverParams(*this, pixelLight, record->shadowMap, record->worldToShadow, context);
                        SetLightShadowKeywords(context.keywords, pixelLight.type, ShadowTypeOf(pixelLight),
                                               CollectsInScreenSpace(pixelLight), softShadows);
                        shadowed = true;
                    }
                }
                // Every light changes colour, keywords and perhaps the shadow map, so the pass is
                // applied again for each one.
                const VertexChannelBindings* channels = ro.material->ApplyPass(*entry.pass, context, *ro.shader);
                if (channels != nullptr)
                    batcher.DrawImmediate(renderer, node, ro.subsetIndex, *channels);
                if (shadowed)
                    SetShadowsOffKeyword(context.keywords);
                // Restored before the next light, because a directional one sets no scissor and
                // would be cut to this light's rectangle.
                if (local)
                    scissor.Restore();
            }
            // The next draw sets its state again.
            hasPrevious = false;
        }
    }

    // The last batch is still pending here and must be drawn before the renderables that follow
    // it.
    batcher.Flush();
    SetShadowsOffKeyword(context.keywords);
    scissor.Restore();

    if (!loop.m_SkipCameraRenderables)
    {
        const int queueEnd = loop.m_QueueEnd;
        // Runs what the queue changes above did not reach. The end is exclusive: with a queue end
        // of 2500, key 2499 runs and 2500 is left out.
        renderables.RunWhile(camera, [queueEnd](int key) { return key < queueEnd; });
    }

    device.SetViewMatrix(loop.m_WorldToCamera);
    // Command buffers of event 11 (opaque) or 17 (transparent) run here once
    // command buffers exist.
    (void)isOpaquePass;
    // Both releases wait until here because the draws above sample the maps and the collection
    // reads the jobs.
    ReleaseTemporaryShadowMaps();
    ReleaseShadowJobs();
}

// Prepares one run and performs it. The scratch arrays belong to the render loop and are emptied
// here, so two runs on the same loop must not overlap. It returns without drawing if the device,
// the pass context or the camera is missing.
void ForwardRender(CameraRenderLoop& loop, RenderObjectList& objects, bool isOpaquePass, bool disableBatching,
                   const CameraLightSet* activeLights, bool clearCamera)
{
    if (GetUncheckedGfxDevice() == nullptr || GetDefaultPassStateContext() == nullptr || loop.m_Camera == nullptr)
        return;
    Camera& camera = *loop.m_Camera;
    ForwardLoopScratch& scratch = loop.GetForwardScratch();
    ForwardRenderLoop run(loop, objects, scratch);

    // Transparent runs get no shadow cull data from here on, so they collect no receivers and
    // start no shadow maps.
    const bool receiveShadows = isOpaquePass && CameraReceivesScreenSpaceShadows(camera);
    const ShadowCullContext* shadowCull =
        receiveShadows && loop.m_CullResults != nullptr ? GetShadowCullContext(*loop.m_CullResults) : nullptr;
    const CameraLight* shadowLight = nullptr;
    run.m_OtherShadowRecords.clear();
    const bool rgbm = UsesRGBMLightmaps();

    const uint32_t count = objects.size();
    run.m_Lights.resize_uninitialized(0);
    // Room for three light pointers per object, an estimate and not a limit. With 8-byte pointers
    // a block header is 136 bytes, so this is 160 bytes per object, or 16000 for 100 objects.
    run.m_Lights.reserve(count * uint32_t(sizeof(ObjectForwardLights) + 3 * sizeof(const CameraLight*)));
    run.m_LightOffsets.resize_uninitialized(0);
    run.m_LightOffsets.reserve(count);
    run.m_Entries.resize_uninitialized(0);
    run.m_Entries.reserve(count);

    const int softVegetation = GetSoftVegetationEnabled();
    const RenderSettings* renderSettings = GetRenderSettings();
    ForwardLightParameters parameters;
    parameters.ambientSH = renderSettings != nullptr ? &renderSettings->GetAmbientProbe() : nullptr;
    const QualitySettings* quality = GetQualitySettingsIfExists();
    // Without quality settings the limit is 0 pixel lights.
    parameters.pixelLightLimit = quality != nullptr ? quality->GetCurrentLevel().pixelLightCount : 0;
    // Probe-using renderers take their SH from the scene's probes when it has any.
    const uint32_t probeSwitches = GetLightProbes() != nullptr ? kObjectProbeSwitchA | kObjectProbeSwitchB : 0u;
    // Each object's candidates: its node's list in the cull output.
    const CameraCullOutput* cull = loop.m_CullResults;
    // A node's list runs from its own offset to the next node's, so the offsets need one element
    // more than the nodes. If that does not hold, objects are lit without candidates.
    const bool haveLists = activeLights != nullptr && cull != nullptr && cull->objectLightListsReady &&
                           cull->objectLightOffsets.size() == cull->nodes.size() + 1;

    for (uint32_t index = 0; index < count; ++index)
    {
        RenderObjectRecord& ro = objects[index];
        uint32_t flags = (ro.lightmapIndices.HasStaticLightmap() ? kObjectLightmapped : 0u) | probeSwitches;
        // Pushed before any continue, so that element i belongs to object i even when the object
        // is skipped. A skipped object's offset is never read, because it has no entries.
        run.m_LightOffsets.push_back(run.m_Lights.size());

        const Shading::RuntimeShader* runtime = ro.shader != nullptr ? ro.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            continue;
        int subShader = ro.subShaderIndex & kSubShaderIndexMask;
        // Without a replacement shader a chosen index is this loop's own
        // earlier choice: choosing again keeps the fallback flag, which a
        // second run over the list would otherwise lose.
        if (subShader == kSubShaderNotChosen || !loop.m_HasReplacementShader)
        {
            // The forward slot is preferred. Without one, a lightmapped object tries slot 1 and
            // any other slot 0, and the fallback flag then limits it to vertex passes. An object
            // with neither is not drawn.
            subShader = runtime->GetRenderPathSubShader(kShaderPathForward);
            if (subShader == -1)
            {
                subShader = runtime->GetRenderPathSubShader((flags & kObjectLightmapped) != 0 ? kShaderPathVertexLM
                                                                                              : kShaderPathVertex);
                if (subShader != -1)
                    flags |= kObjectVertexLitFallback;
            }
            if (subShader == -1)
                continue;
            // The index shares its field with the odd-negative-scale bit, which has to survive the
            // write because Perform reads it for each state change.
            ro.subShaderIndex = uint16_t((ro.subShaderIndex & kSubShaderOddNegativeScale) | uint16_t(subShader));
        }
        // An index that was chosen for a replacement shader skips the choice above, so it is
        // checked against this shader's count.
        if (subShader >= runtime->GetSubShaderCount())
            continue;
        const Shading::SubShader& sub = runtime->GetSubShader(subShader);
        // Without an add pass no pass would draw additional pixel lights, so the light setup is
        // told not to assign any.
        if ((flags & kObjectVertexLitFallback) == 0 && !sub.HasForwardAddPass())
            flags |= kObjectNoPixelLights;

        parameters.flags = flags;
        const uint32_t offset = run.m_Lights.size();
        const ObjectLightEntry* candidates = nullptr;
        int candidateCount = 0;
        if (haveLists && ro.visibleNode >= cull->nodes.data() &&
            ro.visibleNode < cull->nodes.data() + cull->nodes.size())
        {
            // The node's index comes from its address in the cull output. With offsets 0, 3, 3, 5,
            // node 1 has no candidates and node 2 has entries 3 and 4.
            const std::size_t node = std::size_t(ro.visibleNode - cull->nodes.data());
            const uint32_t begin = cull->objectLightOffsets[node];
            candidates = cull->objectLightEntries.data() + begin;
            candidateCount = int(cull->objectLightOffsets[node + 1] - begin);
        }
        AddObjectLights(run.m_Lights, candidates, candidateCount, activeLights, *ro.visibleNode, parameters);
        // Fetched by offset after the append, since growing the buffer can move the blocks. For
        // the same reason this reference must not be kept into the next round.
        const ObjectForwardLights& lights = GetObjectForwardLights(run.m_Lights, offset);

        const BaseRenderer* receiver = ro.visibleNode->renderer;
        if (shadowCull != nullptr && receiver != nullptr && receiver->m_ReceiveShadows && lights.mainLight != nullptr &&
            ShadowTypeOf(*lights.mainLight) != 0 && IsInShadowRange(*shadowCull, ro.visibleNode->worldAABB))
        {
            // The first shadowed main light is the run's; the others collect
            // their receivers in records of their own.
            if (shadowLight == nullptr)
                shadowLight = lights.mainLight;
            // The main record starts empty and has no distance test; every object lit by this
            // light widens it.
            if (lights.mainLight == shadowLight)
                Grow(run.m_MainShadowRecord, ro.visibleNode->worldAABB);
            else
                AccumulateShadowReceiver(ro.visibleNode->worldAABB, *lights.mainLight, loop.m_WorldToCamera,
                                         run.m_OtherShadowRecords, shadowCull->shadowDistance);
        }
        // Shadowed additional lights, where the subshader's add pass can
        // receive them.
        if (shadowCull != nullptr && receiver != nullptr && receiver->m_ReceiveShadows && sub.GetForwardAddShadows())
            for (int i = 0; i < lights.pixelLightCount; ++i)
            {
                const CameraLight& pixelLight = *lights.GetPixelLight(i);
                // The run's main shadow light is left out here because its receivers go into the
                // main record.
                if (&pixelLight != shadowLight && ShadowTypeOf(pixelLight) != 0 && pixelLight.shadowData != nullptr)
                    AccumulateShadowReceiver(ro.visibleNode->worldAABB, pixelLight, loop.m_WorldToCamera,
                                             run.m_OtherShadowRecords, shadowCull->shadowDistance);
            }

        int passing = 0;
        // Counting stops at two, which is all the multi-pass flag needs to know.
        for (int p = 0; p < sub.GetPassCount() && passing < 2; ++p)
            passing += PassIsDrawn(*sub.GetPass(p), flags, rgbm, softVegetation, lights) ? 1 : 0;
        const uint32_t multiPass = passing >= 2 ? kPassFlagMultiPass : 0u;
        uint32_t firstPass = kPassFlagFirstPass;
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            Shading::Pass& pass = *sub.GetPass(p);
            if (!PassIsDrawn(pass, flags, rgbm, softVegetation, lights))
                continue;
            const uint32_t type = uint32_t(pass.GetLightMode()) & 0xFFu;
            // The flags pack the pass index in the low bits and the light mode from bit 8, so a
            // mode of 4 is stored as 0x400. Perform reads the mode back through GetPassType.
            run.m_Entries.push_back(ForwardPassEntry{
                &pass, int32_t(index), (uint32_t(p) & kPassFlagIndexMask) | (type << 8) | firstPass | multiPass});
            // Cleared after the first drawn pass, so skipped passes ahead of it do not use up the
            // flag.
            firstPass = 0;
        }
    }

    // Jobs start after the whole list has been walked, because any later object could still have
    // widened the receiver bounds.
    if (shadowLight != nullptr)
        SetupLightShadowRecord(run.m_MainShadowRecord, *shadowLight, shadowCull, loop, true);
    for (LightShadowRecord& record : run.m_OtherShadowRecords)
        SetupLightShadowRecord(record, *record.light, shadowCull, loop, true);

    RenderObjectSortContext sortContext;
    sortContext.objects = objects.data();
    sortContext.distanceBuckets = UseDistanceBuckets(camera);
    // From here until Perform waits, the entries belong to the sort and must not be read or
    // changed. The object array it sorts by has to stay in place as well.
    run.m_Sort.Start(run.m_Entries.data(), int(run.m_Entries.size()), sortContext, isOpaquePass);

    run.Perform(shadowLight, disableBatching, clearCamera, isOpaquePass);
}
