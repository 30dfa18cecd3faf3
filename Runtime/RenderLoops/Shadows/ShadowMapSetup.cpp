/*
 * Turns one light's culled casters into a shadow-map job header. BeginLightShadowMap waits for the
 * light's culling, gathers casters and materials, picks a size and format, shrinks the map to a
 * memory budget and then starts the job. The steps share the header and their order matters: the
 * format step halves the height by the cascade count, and the budget needs the final format. A
 * header that comes back has its job scheduled or already run; every refusal after the allocation
 * releases it and gives null.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ShadowCullingHooks.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kDimension2D = 2;
constexpr int kDimensionCube = 4;
// The depth buffer a shadow map is drawn with.
constexpr int kShadowDepthFormat = 1;

// One corner with all three components infinite is enough to mark bounds that nothing was added
// to. A box unbounded along a single axis still counts as filled.
bool IsEmpty(const MinMaxAABB& bounds)
{
    const float inf = HUGE_VALF;
    return (bounds.m_Min.x == inf && bounds.m_Min.y == inf && bounds.m_Min.z == inf) ||
           (bounds.m_Max.x == -inf && bounds.m_Max.y == -inf && bounds.m_Max.z == -inf);
}

// Rounds up and keeps exact powers: 1000 gives 1024, and 1024 stays. Zero and negatives give 0,
// and the loop stops at 2^30 so the shift never reaches the sign bit.
int NextPowerOfTwo(int value)
{
    if (value <= 0)
        return 0;
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

// Cascade count the quality level asks for, as one of 1, 2 and 4.
int ValidCascadeCount(int cascades)
{
    // Three rounds down to 2; zero and negatives give 1.
    return cascades >= 4 ? 4 : cascades >= 2 ? 2 : 1;
}

// Fractions are positions between the near plane and the shadow distance. With a near plane of 1,
// a distance of 101 and four-way splits of 0.1, 0.2 and 0.5, the distances become 1, 11, 21, 51
// and 101.
void SetupCascades(ShadowMapJobHeader& header, const QualitySetting* quality, const GraphicsCaps& caps)
{
    const ShadowCullContext& context = header.cullContext;
    const float nearPlane = context.cameraNear;
    const float farPlane = context.shadowDistance;
    const bool orthographic = context.camera != nullptr && context.camera->GetOrthographic();
    int n = 1;
    // The null test on quality also guards the split reads below, which are reached only when n is
    // above 1.
    if (header.lightType == kLightDirectional && !orthographic && caps.supportsScreenSpaceShadows && quality != nullptr)
        n = ValidCascadeCount(quality->shadowCascades);
    float* f = header.splitFractions;
    float* d = header.splitDistances;
    f[0] = 0.0f;
    f[n] = 1.0f;
    if (n == 2)
        f[1] = quality->shadowCascade2Split;
    else if (n == 4)
    {
        f[1] = quality->shadowCascade4Split.x;
        f[2] = quality->shadowCascade4Split.y;
        f[3] = quality->shadowCascade4Split.z;
    }
    d[0] = nearPlane;
    d[n] = farPlane;
    for (int k = 1; k < n; ++k)
        d[k] = nearPlane + (farPlane - nearPlane) * f[k];
    // Keeps the list increasing past the count.
    for (int k = n + 1; k <= kMaxShadowCascades; ++k)
    {
        // With one cascade and a shadow distance of 100 the tail starts 101, 102.01.
        d[k] = d[k - 1] * 1.01f;
        f[k] = f[k - 1] * 1.01f;
    }
    header.cascadeCount = n;
    for (int i = 0; i < kMaxShadowCascades; ++i)
    {
        header.cascadeSpheres[i][0] = header.cascadeSpheres[i][1] = header.cascadeSpheres[i][2] = 0.0f;
        header.cascadeSpheres[i][3] = -HUGE_VALF;
        // Only matrices past the count are zeroed; those of the cascades in use are left untouched
        // here.
        if (i >= n)
            for (float& value : header.worldToShadow[i].m_Data)
                value = 0.0f;
    }
}

// Flattens the visible indices of all renderer lists into one array. Each entry's materials are a
// contiguous run from firstMaterial, materialCount long: if the first renderer has two materials,
// the second one's run starts at 2. The culling must have finished, since its lists are read
// directly.
void GatherCasters(ShadowMapJobHeader& header, const ShadowCullRecord& record)
{
    const SceneCullingLists& lists = header.cullContext.lists;
    int total = 0;
    for (int list = 0; list < kRendererListCount; ++list)
        total += record.casters[list].size;
    header.casterEntries.reserve(std::size_t(total));
    // An estimate of 64 bytes of materials per caster. Exceeding it only reallocates, which is
    // harmless because entries keep an index and not a pointer.
    header.casterMaterials.reserve(std::size_t(total) * 64 / sizeof(ShadowCasterMaterial));
    for (int list = 0; list < kRendererListCount; ++list)
    {
        const IndexList& visible = record.casters[list];
        for (int i = 0; i < visible.size; ++i)
        {
            const int nodeIndex = visible.indices[i];
            BaseRenderer* renderer = lists.nodes[list][nodeIndex].renderer;
            if (renderer == nullptr)
                continue;
            ShadowCasterEntry entry;
            entry.renderer = renderer;
            entry.listIndex = list;
            entry.nodeIndex = nodeIndex;
            entry.materialCount = std::max(renderer->GetMaterialCount(), 0);
            entry.firstMaterial = int(header.casterMaterials.size());
            for (int slot = 0; slot < entry.materialCount; ++slot)
            {
                ShadowCasterMaterial material;
                const int id = renderer->GetMaterial(slot);
                // An unset slot still gets a record, with null material and shader, so that slot k
                // stays at firstMaterial + k.
                material.material = id != 0 ? dynamic_cast<Material*>(InstanceIDToObject(id)) : nullptr;
                material.shader = material.material != nullptr ? material.material->GetShader() : nullptr;
                header.casterMaterials.push_back(material);
            }
            header.casterEntries.push_back(entry);
        }
    }
}

// The map's edge for the light, before the memory budget.
int ShadowMapSize(const ShadowMapJobHeader& header, const CameraLight& light, int shift, const GraphicsCaps& caps)
{
    const float width = header.cullContext.pixelWidth;
    const float height = header.cullContext.pixelHeight;
    const float sx = light.screenRect.width;
    const float sy = light.screenRect.height;
    const bool bigMemory = caps.videoMemoryMB >= 480.0f;
    auto fit = [shift](int size, int minimum, int limit)
    {
        // Shifting after the rounding makes each step an exact halving: 1500 rounds to 2048, and a
        // shift of 1 gives 1024.
        const int s = NextPowerOfTwo(size) >> shift;
        return s < minimum ? minimum : std::min(limit, s);
    };
    switch (header.lightType)
    {
    case kLightSpot:
        // The light's screen rectangle is scaled by the view's pixels. On a 1920 by 1080 view, a
        // light covering half of each side gives 2 * 960 = 1920, rounded to 2048 before the shift.
        return fit(int(2.0f * std::max(sx * width, sy * height)), 16,
                   std::min(bigMemory ? 2048 : 1024, caps.maxRenderTextureSize));
    case kLightPoint:
        return fit(int(std::max(sx * width, sy * height)), 16, std::min(bigMemory ? 1024 : 512, caps.maxCubeMapSize));
    case kLightDirectional:
        // Sized from the longer side of the whole view, not the light's rectangle: 1920 * 3.8 is
        // 7296, which rounds to 8192, and a shift of 2 leaves 2048.
        return fit(int(float(int(std::max(width, height))) * 3.8f), 32,
                   std::min(bigMemory ? 4096 : 2048, caps.maxRenderTextureSize));
    default:
        return 128;
    }
}

// False means that the device has no usable format for this light. Also sets the final height, so
// it runs once, after the size is chosen and before the budget is checked.
bool ChooseFormat(ShadowMapJobHeader& header, const GraphicsCaps& caps)
{
    if (header.lightType == kLightPoint)
    {
        if (!caps.supportsShadowRenderTextures)
            return false;
        header.cubeMap = true;
        if (caps.cubeShadowsUseARGB32)
        {
            header.format = kShadowFormatARGB32;
            return caps.supportsRenderTextureFormat[kShadowFormatARGB32] != 0;
        }
        // The first supported entry wins, so the order of this list is the order of preference.
        for (int format : {14, 12, 15})
            if (caps.supportsRenderTextureFormat[format])
            {
                header.format = format;
                return true;
            }
        return false;
    }
    // A 2048 by 2048 map becomes 2048 by 1024, which holds exactly two square cells of 1024.
    if (header.cascadeCount == 2)
        header.height /= 2;
    header.format = caps.hasNativeShadowMap ? kShadowFormatShadowMap : kShadowFormatDepth;
    header.cubeMap = false;
    return true;
}

// Halves both sides until the map takes less than 30% of the video memory that render textures
// leave free, counted in kilobytes. With 1024 MB and 256 MB used, the budget is 235929 KB. If more
// is used than exists the budget is negative and no size fits.
void FitMemoryBudget(ShadowMapJobHeader& header, const GraphicsCaps& caps)
{
    const int64_t used = RenderTexture::GetTotalMemorySize();
    const int64_t budget = int64_t((double(int64_t(caps.videoMemoryMB * 1024.0f)) - double(used / 1024)) * 0.3);
    for (;;)
    {
        const int64_t size = CalculateRenderTextureMemorySize(header.width, header.height, 1,
                                                              header.cubeMap ? kDimensionCube : kDimension2D,
                                                              header.format, kShadowDepthFormat, 1, false);
        if (size / 1024 < budget)
            return;
        // Ends the search for a map that never fits: 16 halves to 8, then to 4, which the caller
        // refuses as too small.
        const bool last = header.width < 10 || header.height < 10;
        header.width /= 2;
        header.height /= 2;
        if (last)
            return;
    }
}
} // namespace

// A light's own value of -1 defers to the quality level, or to 0 when there are no quality
// settings. The result stays within 0 to 3.
int ClampedShadowResolution(const Light& light)
{
    // Scripts and data can set any value; the map size shifts by 3 minus it.
    const int own = std::clamp(light.GetShadowSettings().m_Resolution, -1, 3);
    if (own != -1)
        return own;
    const QualitySettings* quality = GetQualitySettingsIfExists();
    return std::clamp(quality != nullptr ? quality->GetCurrentLevel().shadowResolution : 0, 0, 3);
}

ShadowMapJobHeader* BeginLightShadowMap(void* renderLoopContext, const ShadowCullContext& cullContext,
                                        const CameraLight& activeLight, const MinMaxAABB& casterBounds)
{
    ShadowCullRecord* record = static_cast<ShadowCullRecord*>(activeLight.shadowData);
    if (IsEmpty(casterBounds) || record == nullptr || activeLight.light == nullptr)
        return nullptr;
    const Light& light = *activeLight.light;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const QualitySettings* qualitySettings = GetQualitySettingsIfExists();
    const QualitySetting* quality = qualitySettings != nullptr ? &qualitySettings->GetCurrentLevel() : nullptr;

    ShadowMapJobHeader* header = ORVEX_NEW(kMemShadow, ShadowMapJobHeader);
    header->renderLoopContext = renderLoopContext;
    // Kept as a pointer, unlike the culling context, which is copied: the light must stay alive
    // and in place as long as the header uses it.
    header->activeLight = &activeLight;
    header->cullContext = cullContext;
    header->casterBounds = casterBounds;
    header->lightType = light.GetType();
    SetupCascades(*header, quality, caps);

    // The culling fills the caster lists, so they may be read only after this wait. The callbacks
    // then receive the finished lists before they are flattened into entries.
    SyncFence(record->fence);
    GetShadowCasterCallbacks().Invoke(record->casters, &header->cullContext.lists);
    GatherCasters(*header, *record);
    if (header->casterEntries.empty())
    {
        header->Release();
        return nullptr;
    }

    // Resolution 3 gives a shift of 0 and the full size; resolution 0 gives 3, an eighth of each
    // side.
    header->resolutionShift = std::min(3 - ClampedShadowResolution(light), 31);
    header->width = header->height = ShadowMapSize(*header, activeLight, header->resolutionShift, caps);
    if (!ChooseFormat(*header, caps))
    {
        header->Release();
        return nullptr;
    }
    FitMemoryBudget(*header, caps);
    if (header->width > 4 && header->height > 4)
    {
        // Without a job queue the job runs here, before the return. With one, the header belongs
        // to the job until its fence is waited on.
        if (JobQueueExists())
            ScheduleJob(header->fence, &ShadowMapJob, header);
        else
            ShadowMapJob(header, 0);
        return header;
    }
    header->Release();
    return nullptr;
}
