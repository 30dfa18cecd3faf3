#include "Runtime/RenderLoops/Paths/DepthPasses.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/RenderLoops/Paths/DrawBatcher.h"
#include "Runtime/RenderLoops/Paths/ForwardLightSetup.h"
#include "Runtime/RenderLoops/Paths/RenderLoopCaches.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"

#include <algorithm>
#include <cstring>

namespace
{
Material* ResolveMaterial(const BaseRenderer& renderer, int slot)
{
    return PPtr<Material>::FromInstanceID(renderer.GetMaterial(slot)).Dereference();
}

int TagIDOf(const char* tagName)
{
    return tagName == nullptr || tagName[0] == '\0' ? -1 : Shading::GetShaderTagID(tagName);
}

bool ObjectDiffers(const ImmediateDrawRecord& a, const ImmediateDrawRecord& b)
{
    return a.material != b.material || a.shader != b.shader || a.subShaderIndex != b.subShaderIndex;
}

// LOD fades compare as the draw-state keys do.
bool FadeDiffers(float a, float b)
{
    DrawStateKey ka, kb;
    ka.lodFade = a;
    kb.lodFade = b;
    return DrawStateKey::Differs(ka, kb);
}
} // namespace

uint32_t MakeImmediateSortKey(int subShaderIndex, int staticBatchIndex, float sortDepth, int materialInstanceID)
{
    uint32_t depthBits;
    std::memcpy(&depthBits, &sortDepth, sizeof(depthBits));
    return (uint32_t(subShaderIndex) & 0x1Fu) << 27 | (uint32_t(staticBatchIndex) & 0xFFu) << 19 |
           (depthBits >> 22) << 9 | ((uint32_t(materialInstanceID) >> 1) & 0x1Fu) << 4;
}

float ImmediateSortDepth(const VisibleNode& node, const Matrix4x4f& view)
{
    const Vector3f& c = node.worldAABB.m_Center;
    return view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
}

Matrix4x4f CurrentWorldToCamera()
{
    RenderManager* manager = GetRenderManagerPtr();
    if (Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
        return camera->GetWorldToCameraMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    return identity;
}

// --- The depth pass

void AddDepthPassRecord(ImmediateDrawRecords& records, Material* material, Shader* replacementShader, int tagID,
                        const VisibleNode& node, int materialIndex, int staticBatchIndex, uint32_t layeringData,
                        float sortDepth)
{
    // Transparent objects never write the depth texture.
    if (material == nullptr || material->GetActualRenderQueue() > kOpaqueQueueLast)
        return;
    Shader* own = material->GetShader();
    const int tagValue = material->GetOverrideTagValueID(tagID);
    const int subShader = GetReplacementSubShaderIndex(own, replacementShader, tagID, tagValue);
    if (subShader < 0)
        return;
    Shader* shader = replacementShader != nullptr ? replacementShader : own;
    int passIndex = 0;
    if (shader == nullptr || shader->GetShadowCasterPassToUse(subShader, passIndex) == nullptr)
        return;
    ImmediateDrawRecord& record = records.emplace_back();
    record.sortKey = MakeImmediateSortKey(subShader, staticBatchIndex, sortDepth, material->GetInstanceID());
    record.subShaderIndex = subShader;
    record.material = material;
    record.visibleNode = &node;
    record.shader = shader;
    record.materialIndex = materialIndex;
    record.layeringData = layeringData;
    record.canvasSortIndex = 0;
}

void DrawDepthPassRecords(const Matrix4x4f& worldToCamera, ImmediateDrawRecords& records, bool noDynamicBatching,
                          PassStateContext& context)
{
    if (records.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    std::stable_sort(records.begin(), records.end(),
                     [](const ImmediateDrawRecord& a, const ImmediateDrawRecord& b) { return a.sortKey < b.sortKey; });
    device.SetViewMatrix(worldToCamera);
    DrawBatcher batcher(device, context);
    batcher.SetBuiltinVector("orvex_LightShadowBias", Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    // The casters draw as for a hard-shadowed directional light's map.
    SetLightShadowKeywords(context.keywords, kLightDirectional, 1, false, true);

    const ImmediateDrawRecord* previous = nullptr;
    const VertexChannelBindings* channels = nullptr;
    for (const ImmediateDrawRecord& record : records)
    {
        const VisibleNode& node = *record.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const bool isStaticBatched = renderer.GetStaticBatchMeshID() != 0;
        // A mirrored object does not join an unmirrored one's batch: the
        // odd-negative-scale value is set only on a state change.
        if (previous == nullptr || ObjectDiffers(record, *previous) ||
            FadeDiffers(node.lodFade, previous->visibleNode->lodFade) ||
            ((node.transformType ^ previous->visibleNode->transformType) & 4) != 0)
        {
            batcher.Flush();
            SetLODFadeState(device, context, node.lodFade);
            SetOddNegativeScaleVector(device, (node.transformType & 4) != 0);
            int passIndex = 0;
            Shading::Pass* pass = record.shader->GetShadowCasterPassToUse(record.subShaderIndex, passIndex);
            channels = pass != nullptr ? record.material->ApplyPass(*pass, context, *record.shader) : nullptr;
        }
        else if (noDynamicBatching && !isStaticBatched)
        {
            batcher.Flush();
        }
        previous = &record;
        if (channels != nullptr)
            batcher.Add(renderer, node, renderer.GetSubsetIndex(record.materialIndex), *channels);
    }
    batcher.Flush();
}

void RenderDepthPassFromNodes(const CameraCullOutput& cullResults, Shader* replacementShader, int tagID,
                              bool noDynamicBatching, PassStateContext& context)
{
    ImmediateDrawRecords records(kMemDynamicArray);
    records.reserve(uint32_t(cullResults.nodes.size() / 2));
    const Matrix4x4f worldToCamera = CurrentWorldToCamera();
    for (const VisibleNode& node : cullResults.nodes)
    {
        const BaseRenderer* renderer = node.renderer;
        // Shadow-only renderers reach the shadow maps, not the camera.
        if (renderer == nullptr || renderer->m_CastShadows == 3)
            continue;
        const float depth = ImmediateSortDepth(node, worldToCamera);
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
            AddDepthPassRecord(records, ResolveMaterial(*renderer, slot), replacementShader, tagID, node, slot,
                               renderer->GetStaticBatchMeshID(), renderer->m_SortingKey, depth);
    }
    DrawDepthPassRecords(worldToCamera, records, noDynamicBatching, context);
}

void RenderDepthPassFromList(const RenderObjectList& objects, Shader* replacementShader, int tagID,
                             bool noDynamicBatching, PassStateContext& context)
{
    ImmediateDrawRecords records(kMemDynamicArray);
    records.reserve(objects.size() / 2);
    for (const RenderObjectRecord& ro : objects)
        if (ro.visibleNode != nullptr && ro.visibleNode->renderer != nullptr)
            AddDepthPassRecord(records, ro.material, replacementShader, tagID, *ro.visibleNode, ro.sourceMaterialIndex,
                               ro.staticBatchIndex, ro.layeringData, ro.distance);
    DrawDepthPassRecords(CurrentWorldToCamera(), records, noDynamicBatching, context);
}

// --- The replacement pass

void AddReplacementRecord(ImmediateDrawRecords& records, Material* material, Shader& shader, int tagID, int tagValue,
                          const VisibleNode& node, int materialIndex, int staticBatchIndex, uint32_t layeringData,
                          uint16_t canvasSortIndex, float sortDepth)
{
    if (material == nullptr)
        material = Material::GetDefaultMaterial();
    if (material == nullptr)
        return;
    const int subShader = GetReplacementSubShaderIndex(material->GetShader(), &shader, tagID, tagValue);
    if (subShader < 0)
        return;
    ImmediateDrawRecord& record = records.emplace_back();
    record.sortKey = MakeImmediateSortKey(subShader, staticBatchIndex, sortDepth, material->GetInstanceID());
    record.subShaderIndex = subShader;
    record.material = material;
    record.visibleNode = &node;
    record.shader = &shader;
    record.materialIndex = materialIndex;
    record.layeringData = layeringData;
    record.canvasSortIndex = canvasSortIndex;
}

void DrawReplacementRecords(const Matrix4x4f& worldToCamera, ImmediateDrawRecords& records, PassStateContext& context)
{
    if (records.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    std::stable_sort(records.begin(), records.end(),
                     [](const ImmediateDrawRecord& a, const ImmediateDrawRecord& b)
                     {
                         if (a.layeringData != b.layeringData)
                             return a.layeringData < b.layeringData;
                         if (a.sortKey != b.sortKey)
                             return a.sortKey < b.sortKey;
                         return a.canvasSortIndex < b.canvasSortIndex;
                     });
    device.SetViewMatrix(worldToCamera);
    for (const ImmediateDrawRecord& record : records)
    {
        const VisibleNode& node = *record.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        SetLODFadeState(device, context, node.lodFade);
        SetOddNegativeScaleVector(device, (node.transformType & 4) != 0);
        const Shading::RuntimeShader* runtime = record.shader->GetRuntimeShader();
        if (runtime == nullptr || record.subShaderIndex >= runtime->GetSubShaderCount())
            continue;
        const Shading::SubShader& subShader = runtime->GetSubShader(record.subShaderIndex);
        for (int i = 0; i < subShader.GetPassCount(); ++i)
        {
            const VertexChannelBindings* channels =
                record.material->ApplyPass(*subShader.GetPass(i), context, *record.shader);
            if (channels == nullptr)
                continue;
            SetupWorldMatrix(node.worldMatrix, node.transformType);
            renderer.Render(renderer.GetSubsetIndex(record.materialIndex), *channels);
        }
    }
}

void RenderWithReplacementShader(const CameraCullOutput& cullResults, Shader& shader, const char* tagName,
                                 PassStateContext& context)
{
    const int tagID = TagIDOf(tagName);
    ImmediateDrawRecords records(kMemDynamicArray);
    records.reserve(uint32_t(cullResults.nodes.size() / 4));
    const Matrix4x4f worldToCamera = CurrentWorldToCamera();
    for (const VisibleNode& node : cullResults.nodes)
    {
        const BaseRenderer* renderer = node.renderer;
        if (renderer == nullptr)
            continue;
        const float depth = ImmediateSortDepth(node, worldToCamera);
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        {
            Material* material = ResolveMaterial(*renderer, slot);
            const int tagValue = material != nullptr ? material->GetOverrideTagValueID(tagID) : -1;
            AddReplacementRecord(records, material, shader, tagID, tagValue, node, slot,
                                 renderer->GetStaticBatchMeshID(), renderer->m_SortingKey,
                                 uint16_t(renderer->GetSecondIntegerQuery()), depth);
        }
    }
    DrawReplacementRecords(worldToCamera, records, context);
}

void RenderDepthNormalsFromList(const RenderObjectList& objects, Shader& shader, const char* tagName,
                                PassStateContext& context)
{
    const int tagID = TagIDOf(tagName);
    ImmediateDrawRecords records(kMemDynamicArray);
    records.reserve(objects.size() / 4);
    for (const RenderObjectRecord& ro : objects)
    {
        if (ro.visibleNode == nullptr || ro.visibleNode->renderer == nullptr)
            continue;
        const BaseRenderer& renderer = *ro.visibleNode->renderer;
        Material* material = ResolveMaterial(renderer, ro.sourceMaterialIndex);
        const int tagValue = material != nullptr ? material->GetOverrideTagValueID(tagID) : -1;
        AddReplacementRecord(records, material, shader, tagID, tagValue, *ro.visibleNode, ro.sourceMaterialIndex,
                             ro.staticBatchIndex, ro.layeringData, ro.canvasSortIndex, ro.distance);
    }
    DrawReplacementRecords(CurrentWorldToCamera(), records, context);
}
