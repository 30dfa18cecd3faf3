/*
 * Draws a camera's render objects with vertex lighting in two steps that must run in order.
 * Prepare picks each object's subshader, gathers its lights, makes one entry per pass to draw and
 * sorts the entries. Perform walks them in that order, sets device state only where it differs
 * from the previous entry, and hands the geometry to a batcher. Entries refer to objects and light
 * lists by index, so the object list must not be reordered or resized between the two steps.
 * VertexLitRender runs both on a loop object that lives for one call.
 */
#include "Runtime/RenderLoops/Paths/VertexLitRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/RenderLoops/Paths/CameraRenderableCursor.h"
#include "Runtime/RenderLoops/Paths/DrawBatcher.h"
#include "Runtime/RenderLoops/Paths/ForwardLightSetup.h"
#include "Runtime/RenderLoops/Paths/ObjectLightLists.h"
#include "Runtime/RenderLoops/Paths/RenderLoopCaches.h"
#include "Runtime/RenderLoops/Paths/RenderObjectSorting.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"

#include <algorithm>

namespace
{
// The shader's render-path subshader slots of the vertex-lit fallbacks.
constexpr int kShaderPathVertex = 0;
constexpr int kShaderPathVertexLM = 1;

// RGBM lightmaps need the device's RGBM-lightmap flag, which no device of
// this platform sets.
bool UsesRGBMLightmaps()
{
    // With false here, a lightmapped object draws its VertexLM passes and PassIsDrawn drops the
    // VertexLMRGBM ones.
    return false;
}

bool IsLightmapped(const LightmapSettings* settings, const RenderObjectRecord& ro)
{
    // Only the static lightmap index decides. Without settings, or with a texture ID of 0, the
    // object takes the unlightmapped subshader and passes.
    return settings != nullptr && settings->GetLightmapTextureIDs(ro.lightmapIndices.staticIndex).lightmap != 0;
}

// Only the always pass and the vertex pass of the object's lightmap kind.
bool PassIsDrawn(const Shading::Pass& pass, bool lightmapped, bool rgbm, int softVegetation)
{
    const uint32_t required = pass.RequiresSoftVegetation() ? 1u : 0u;
    // Bit 0 of softVegetation is the switch: a pass that needs it gives 1 & ~0 = 1 when it is off
    // and is dropped, and 1 & ~1 = 0 when it is on.
    if ((required & ~uint32_t(softVegetation)) != 0)
        return false;
    switch (pass.GetLightMode())
    {
    case Shading::kLightModeAlways:
        return true;
    case Shading::kLightModeVertex:
        return !lightmapped;
    case Shading::kLightModeVertexLM:
        return lightmapped && !rgbm;
    case Shading::kLightModeVertexLMRGBM:
        return lightmapped && rgbm;
    default:
        return false;
    }
}

// The shared draw orders read the first-pass bit where the forward entries
// keep it.
struct SortView
{
    int32_t objectIndex;
    uint32_t passFlags;
};

SortView ViewOf(const VertexLitPassEntry& entry)
{
    // The pass index stays in the low bits and the first-pass bit moves to the shared position.
    // The multi-pass bit is left out, so it has no say in the order.
    return SortView{entry.objectIndex, (entry.passFlags & kPassFlagIndexMask) |
                                           ((entry.passFlags & kVertexLitFirstPass) != 0 ? kPassFlagFirstPass : 0u)};
}
} // namespace

bool VertexLightList::operator==(const VertexLightList& other) const
{
    // The counts are compared first, so the unused slots are not read. Lights are compared by
    // pointer and position: the same two lights in swapped order count as different and end a
    // batch.
    return count == other.count && std::equal(lights, lights + count, other.lights);
}

VertexLitRenderLoop::VertexLitRenderLoop(CameraRenderLoop& renderLoop, RenderObjectList& objects)
    : m_RenderLoop(renderLoop), m_Objects(objects), m_Entries(kMemDynamicArray), m_Lights(kMemDynamicArray)
{
}

void VertexLitRenderLoop::Prepare(const CameraLightSet* activeLights, bool isOpaquePass)
{
    CameraRenderLoop& loop = m_RenderLoop;
    const uint32_t count = m_Objects.size();
    m_Entries.resize_uninitialized(0);
    m_Entries.reserve(count);
    // The slots start uninitialized, so the loop resets each one before its first continue; an
    // object that is skipped still has an empty list.
    m_Lights.resize_uninitialized(count);
    const int softVegetation = GetSoftVegetationEnabled();
    const LightmapSettings* lightmapSettings = GetLightmapSettingsIfExists();
    const bool rgbm = UsesRGBMLightmaps();
    CameraCullOutput* cull = loop.m_CullResults;
    if (cull != nullptr)
        EnsureObjectLightLists(*cull);
    // The offsets hold one more element than the nodes, which makes offsets[node + 1] valid for
    // the last node too.
    const bool haveLists = activeLights != nullptr && cull != nullptr && cull->objectLightListsReady &&
                           cull->objectLightOffsets.size() == cull->nodes.size() + 1;

    for (uint32_t index = 0; index < count; ++index)
    {
        RenderObjectRecord& ro = m_Objects[index];
        VertexLightList& lights = m_Lights[index];
        lights = VertexLightList();
        const Shading::RuntimeShader* runtime = ro.shader != nullptr ? ro.shader->GetRuntimeShader() : nullptr;
        // Objects skipped here get no entry, which is why Perform can use the shader and visible
        // node without testing them.
        if (runtime == nullptr || ro.visibleNode == nullptr)
            continue;
        const bool lightmapped = IsLightmapped(lightmapSettings, ro);

        int subShader = ro.subShaderIndex & kSubShaderIndexMask;
        // Without a replacement shader a chosen index is a loop's own earlier
        // choice, which may be another path's: choose again.
        if (subShader == kSubShaderNotChosen || !loop.m_HasReplacementShader)
        {
            subShader = runtime->GetRenderPathSubShader(lightmapped ? kShaderPathVertexLM : kShaderPathVertex);
            if (subShader == -1)
                continue;
            // The odd-negative-scale bit shares this word with the index and must survive the
            // write, as Perform reads it back.
            ro.subShaderIndex = uint16_t((ro.subShaderIndex & kSubShaderOddNegativeScale) | uint16_t(subShader));
        }
        if (subShader >= runtime->GetSubShaderCount())
            continue;

        // A node outside the culled array has no offsets to look up, so its object keeps zero
        // lights.
        if (haveLists && ro.visibleNode >= cull->nodes.data() &&
            ro.visibleNode < cull->nodes.data() + cull->nodes.size())
        {
            const std::size_t node = std::size_t(ro.visibleNode - cull->nodes.data());
            const uint32_t begin = cull->objectLightOffsets[node];
            const uint32_t end = cull->objectLightOffsets[node + 1];
            // With offsets 10 and 21 the node has 11 lights, and the first 8 are taken. An entry
            // with a bad light index is passed over without using up a slot.
            for (uint32_t i = begin; i < end && lights.count < kMaxVertexLitLights; ++i)
            {
                const int32_t lightIndex = cull->objectLightEntries[i].lightIndex;
                // These pointers reach into the active light set, which must stay in place until
                // Perform is done.
                if (lightIndex >= 0 && std::size_t(lightIndex) < activeLights->lights.size())
                    lights.lights[lights.count++] = &activeLights->lights[std::size_t(lightIndex)];
            }
        }

        const Shading::SubShader& sub = runtime->GetSubShader(subShader);
        int passing = 0;
        // Counting stops at two, since only one pass or several matters.
        for (int p = 0; p < sub.GetPassCount() && passing < 2; ++p)
            passing += PassIsDrawn(*sub.GetPass(p), lightmapped, rgbm, softVegetation) ? 1 : 0;
        const uint32_t multiPass = passing >= 2 ? kVertexLitMultiPass : 0u;
        uint32_t firstPass = kVertexLitFirstPass;
        for (int p = 0; p < sub.GetPassCount(); ++p)
        {
            Shading::Pass& pass = *sub.GetPass(p);
            if (!PassIsDrawn(pass, lightmapped, rgbm, softVegetation))
                continue;
            // The first-pass bit goes to the first pass drawn, not to pass 0: if only passes 1 and
            // 3 are drawn, 1 carries it, 3 does not, and both are marked multi-pass.
            m_Entries.push_back(
                VertexLitPassEntry{&pass, int32_t(index), (uint32_t(p) & kPassFlagIndexMask) | firstPass | multiPass});
            firstPass = 0;
        }
    }

    RenderObjectSortContext context;
    context.objects = m_Objects.data();
    context.distanceBuckets = loop.m_Camera != nullptr && UseDistanceBuckets(*loop.m_Camera);
    // Both orders are total (the pass index, then the object index, break
    // ties), so the plain sort gives one result.
    if (isOpaquePass)
        std::sort(m_Entries.begin(), m_Entries.end(),
                  [&context](const VertexLitPassEntry& a, const VertexLitPassEntry& b)
                  { return VertexLitOpaqueLess(ViewOf(a), ViewOf(b), context); });
    else
        std::sort(m_Entries.begin(), m_Entries.end(),
                  [&context](const VertexLitPassEntry& a, const VertexLitPassEntry& b)
                  { return VertexLitTransparentLess(ViewOf(a), ViewOf(b), context); });
}

// Needs a camera and a default pass state context, both tested by VertexLitRender. With no entries
// it still clears, runs the command buffers and draws the camera's renderables.
void VertexLitRenderLoop::Perform(bool clearCamera, bool isOpaquePass)
{
    CameraRenderLoop& loop = m_RenderLoop;
    Camera& camera = *loop.m_Camera;
    GfxDevice& device = GetGfxDevice();
    PassStateContext& context = *GetDefaultPassStateContext();
    const LightmapSettings* lightmapSettings = GetLightmapSettingsIfExists();

    SetLightmapDecodeValues(lightmapSettings, context);
    device.SetViewMatrix(loop.m_WorldToCamera);
    if (clearCamera)
        camera.ClearWithoutSky(false);
    else
        device.ResetActiveSurfaceFlags();
    if (RenderSettings* settings = GetRenderSettings())
        settings->ApplyAmbient();
    camera.ExecuteCommandBuffers(isOpaquePass ? 10 : 16);

    DrawBatcher batcher(device, context);
    LightmapSTCache lightmapCache;
    LightmapSTCache::Init(lightmapCache, batcher);
    CameraRenderableCursor renderables(loop.m_QueueStart);

    // While this is false the previous key and light pointer hold nothing usable; the state test
    // below reads it first for that reason.
    bool hasPrevious = false;
    DrawStateKey previousKey;
    const Shading::Pass* previousPass = nullptr;
    const VertexLightList* previousLights = nullptr;
    const VertexChannelBindings* previousChannels = nullptr;
    int lastQueue = loop.m_QueueStart;

    for (const VertexLitPassEntry& entry : m_Entries)
    {
        RenderObjectRecord& ro = m_Objects[uint32_t(entry.objectIndex)];
        const VertexLightList& lights = m_Lights[uint32_t(entry.objectIndex)];
        const VisibleNode& node = *ro.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const int queue = ro.queueIndex;

        if (queue > lastQueue)
        {
            // Batched draws must go out before the camera's renderables that belong ahead of this
            // entry. Going from queue 2000 to 2450, those with keys up to 2450 run here. If any
            // ran, the device state may have changed, so the next entry sets everything again.
            batcher.Flush();
            if (!loop.m_SkipCameraRenderables &&
                renderables.RunWhile(camera, [queue](int key) { return key <= queue; }))
                hasPrevious = false;
            lastQueue = queue;
        }

        DrawStateKey key;
        DrawStateKey::Fill(key, ro);
        const bool isStaticBatched = ro.staticBatchIndex != 0;
        // An object with several passes that is not statically batched is flushed apart from the
        // entry before it, even when the state is equal.
        const bool noBatch = !isStaticBatched && (entry.passFlags & kVertexLitMultiPass) != 0;

        bool stateChanged = true;
        if (hasPrevious && !DrawStateKey::Differs(key, previousKey) && entry.pass == previousPass &&
            lights == *previousLights)
        {
            stateChanged = false;
            if (noBatch || ro.shader->IsBatchingDisabled(node.lodFade))
                batcher.Flush();
        }
        else
        {
            // The waiting draws were added under the old state, so they must be issued before any
            // of it changes.
            batcher.Flush();
            hasPrevious = true;
            previousKey = key;
            previousPass = entry.pass;
            previousLights = &lights;
            SetLODFadeState(device, context, node.lodFade);
            SetOddNegativeScaleVector(device, (ro.subShaderIndex & kSubShaderOddNegativeScale) != 0);
        }

        device.SetWorldMatrix(IdentityMatrix());
        // Done for each entry, even with unchanged state, because the values depend on the
        // renderer and not only on the shared state.
        LightmapSTCache::Apply(lightmapCache, renderer, isStaticBatched);
        SetLightmapTextureMatrix(renderer, device, isStaticBatched);

        if (stateChanged)
        {
            SetupLightmaps(lightmapSettings, ro.lightmapIndices, context);
            // Lightmaps and lights come before ApplyPass: both are given the context, whose
            // keywords the pass is then applied with.
            SetupVertexLightsFromActiveLights(lights.lights, lights.count, device, context.keywords);
            previousChannels = ro.material->ApplyPass(*entry.pass, context, *ro.shader);
        }
        // Entries with unchanged state reuse the channels of the last ApplyPass. If that returned
        // null, they are skipped too.
        if (previousChannels != nullptr)
            batcher.Add(renderer, node, ro.subsetIndex, *previousChannels);
    }

    // No later state change follows to push out the last batch.
    batcher.Flush();
    device.SetViewMatrix(loop.m_WorldToCamera);
    if (!loop.m_SkipCameraRenderables)
    {
        const int queueEnd = loop.m_QueueEnd;
        // The end is exclusive: with a queue end of 2500, key 2499 passes and 2500 does not.
        renderables.RunWhile(camera, [queueEnd](int key) { return key < queueEnd; });
    }
    camera.ExecuteCommandBuffers(isOpaquePass ? 11 : 17);
}

void VertexLitRender(CameraRenderLoop& loop, RenderObjectList& objects, bool isOpaquePass,
                     const CameraLightSet* activeLights, bool clearCamera)
{
    // Without a device, context or camera nothing happens at all, not even the clear.
    if (GetUncheckedGfxDevice() == nullptr || GetDefaultPassStateContext() == nullptr || loop.m_Camera == nullptr)
        return;
    VertexLitRenderLoop run(loop, objects);
    run.Prepare(activeLights, isOpaquePass);
    run.Perform(clearCamera, isOpaquePass);
}
