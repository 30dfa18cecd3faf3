/*
 * Draws visible objects in immediate mode for a camera's depth texture, or with a replacement
 * shader's matching subshader. Both routes turn visible nodes or a render-object list into
 * records, sort them, set the view matrix and draw; nothing reaches the device while records are
 * gathered. Depth records go through a batcher with the shadow-caster pass, while replacement
 * records draw one by one with each pass of their subshader. Separately, one global slot remembers
 * which part of the active depth texture the nodes can cover. It is filled from the device's
 * current target, viewport and matrices, so those must still be the depth pass's own, and the next
 * take empties it.
 */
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
#include "Runtime/RenderLoops/Shadows/ClipFootprint.h"
#include "Runtime/RenderLoops/Shadows/ScreenSpaceShadows.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Can give null, and the record builders cope differently: the depth builder drops the slot, the
// replacement builder falls back to the default material.
Material* ResolveMaterial(const BaseRenderer& renderer, int slot)
{
    return PPtr<Material>::FromInstanceID(renderer.GetMaterial(slot)).Dereference();
}

// A null or empty name gives -1 without asking for a tag ID, so "no tag" reaches the subshader
// lookup as one value.
int TagIDOf(const char* tagName)
{
    return tagName == nullptr || tagName[0] == '\0' ? -1 : Shading::GetShaderTagID(tagName);
}

// Compares the full values because the sort key holds just five bits of the material ID: two
// materials with equal keys can sit next to each other and must still cause a state change.
bool ObjectDiffers(const ImmediateDrawRecord& a, const ImmediateDrawRecord& b)
{
    return a.material != b.material || a.shader != b.shader || a.subShaderIndex != b.subShaderIndex;
}

// LOD fades compare as the draw-state keys do.
bool FadeDiffers(float a, float b)
{
    // Both keys start from the same defaults and differ in lodFade alone, so the result depends on
    // the fades and follows whatever rule Differs applies to them.
    DrawStateKey ka, kb;
    ka.lodFade = a;
    kb.lodFade = b;
    return DrawStateKey::Differs(ka, kb);
}
} // namespace

// Packs the order into 32 bits: subshader in 27-31, static batch in 19-26, depth in 9-18, material
// in 4-8, the low four zero. Subshader 1, batch 2, depth 1.0 and material ID 6 give 0x0811FC30.
// Fields are masked, so batch 256 sorts like batch 0; that affects grouping only, since drawing
// reads the record's own fields.
uint32_t MakeImmediateSortKey(int subShaderIndex, int staticBatchIndex, float sortDepth, int materialInstanceID)
{
    // The top ten float bits are the sign, the exponent and one mantissa bit, so depths fall into
    // coarse steps: 1.0 gives 254, 1.5 gives 255, 2.0 gives 256. The key grows with magnitude for
    // either sign (-5 gives 770, -10 gives 772), and negative depths sort after positive ones.
    uint32_t depthBits;
    std::memcpy(&depthBits, &sortDepth, sizeof(depthBits));
    return (uint32_t(subShaderIndex) & 0x1Fu) << 27 | (uint32_t(staticBatchIndex) & 0xFFu) << 19 |
           (depthBits >> 22) << 9 | ((uint32_t(materialInstanceID) >> 1) & 0x1Fu) << 4;
}

// The view-space z of the bounds' centre: the matrix's third row times (x, y, z, 1). It keeps its
// sign and is not a distance, which the sort key's depth bits allow for.
float ImmediateSortDepth(const VisibleNode& node, const Matrix4x4f& view)
{
    const Vector3f& c = node.worldAABB.m_Center;
    return view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
}

// Falls back to the identity without a render manager or current camera, so callers need no null
// check; sort depth is then the world z of the centre.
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
    // The subshader is chosen by the object's own shader and its material's tag value, even when a
    // replacement shader supplies the pass. A negative index means nothing matches and the object
    // leaves no depth.
    Shader* own = material->GetShader();
    const int tagValue = material->GetOverrideTagValueID(tagID);
    const int subShader = GetReplacementSubShaderIndex(own, replacementShader, tagID, tagValue);
    if (subShader < 0)
        return;
    // The index refers to the shader that will draw, so the caster pass is looked up there.
    // Testing it before the record is added keeps objects without such a pass out of the sort.
    Shader* shader = replacementShader != nullptr ? replacementShader : own;
    int passIndex = 0;
    if (shader == nullptr || shader->GetShadowCasterPassToUse(subShader, passIndex) == nullptr)
        return;
    // The record points at the caller's node and does not copy it, so the cull results or list
    // must outlive the draw.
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

// Sorts the records in place and draws them, opening a new batch at each state change. With an
// empty list it returns before touching the device or the context, so the view matrix and keywords
// change only when there is something to draw.
void DrawDepthPassRecords(const Matrix4x4f& worldToCamera, ImmediateDrawRecords& records, bool noDynamicBatching,
                          PassStateContext& context)
{
    if (records.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    // Stable, so records with equal keys keep the order they were added in and the batches come
    // out the same for the same input.
    std::stable_sort(records.begin(), records.end(),
                     [](const ImmediateDrawRecord& a, const ImmediateDrawRecord& b) { return a.sortKey < b.sortKey; });
    device.SetViewMatrix(worldToCamera);
    DrawBatcher batcher(device, context);
    // A zero bias keeps the shadow-caster passes from using a bias left by an earlier shadow map,
    // which would shift the camera's depth.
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
            // The batcher may still hold objects meant for the previous pass and fade, so they
            // must be drawn before any state below changes.
            batcher.Flush();
            SetLODFadeState(device, context, node.lodFade);
            // Bit 4 of the transform type marks mirroring. Types 0 and 4 differ in it and split
            // the batch; types 1 and 3 do not, and can share one.
            SetOddNegativeScaleVector(device, (node.transformType & 4) != 0);
            int passIndex = 0;
            Shading::Pass* pass = record.shader->GetShadowCasterPassToUse(record.subShaderIndex, passIndex);
            // Null channels stay in force for the following records of the same state, which are
            // then skipped without trying the pass again.
            channels = pass != nullptr ? record.material->ApplyPass(*pass, context, *record.shader) : nullptr;
        }
        else if (noDynamicBatching && !isStaticBatched)
        {
            // With dynamic batching off, an object outside a static batch starts a batch of its
            // own even if its state matches. Static-batched ones may still join, as their batch ID
            // placed them together in the sort.
            batcher.Flush();
        }
        // Set even when the object was not drawn, because the comparison is about the state last
        // applied, not the last draw.
        previous = &record;
        if (channels != nullptr)
            batcher.Add(renderer, node, renderer.GetSubsetIndex(record.materialIndex), *channels);
    }
    // The loop flushes only ahead of a new object, so the last batch is still pending here.
    batcher.Flush();
}

// Builds a record for each material slot of a node, so one renderer can appear under several
// subshaders. The same matrix serves the sort depths and the draw.
void RenderDepthPassFromNodes(const CameraCullOutput& cullResults, Shader* replacementShader, int tagID,
                              bool noDynamicBatching, PassStateContext& context)
{
    ImmediateDrawRecords records(kMemDynamicArray);
    // Just a first guess at the size; the array grows when more slots qualify.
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

// Takes the material, batch index and distance already stored in the list instead of reading them
// from the renderer. Each entry stands for one material slot, so there is no slot loop.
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

// --- What the depth texture holds

namespace
{
// Camera events 0 to 3 run around the depth and depth-normals textures.
constexpr int kCameraDepthTextureEventsEnd = 4;

// Ties a footprint to the exact texture and depth surface it was measured on. A texture ID of 0
// means nothing is recorded.
struct DepthFootprintRecord
{
    int textureID = 0;
    // The surface and its device ID (never given twice): a surface made
    // again holds nothing known.
    const RenderSurfaceBase* depth = nullptr;
    // Kept besides the pointer because a new surface can be allocated at an old one's address; the
    // ID then tells them apart.
    int depthID = 0;
    DepthTextureFootprint footprint{};
};
// A single slot: a new recording replaces the old one, and taking it empties it.
DepthFootprintRecord g_DepthFootprint;

// Command buffers at these events can draw anywhere in the texture, so bounds worked out from the
// nodes alone would not cover what it holds.
bool HasDepthTextureCommandBuffers(Camera& camera)
{
    const CommandBufferLists& lists = camera.GetCommandBuffers();
    for (int event = 0; event < kCameraDepthTextureEventsEnd && event < lists.GetEventCount(); ++event)
        if (!lists.GetBuffers(event).empty())
            return true;
    return false;
}

// The window rectangle (origin at the bottom left) the nodes' world bounds
// reach through clip, a texel wider and kept inside the viewport; empty
// without nodes. False when a corner does not project in front of the
// camera.
bool NodesFootprint(const CameraCullOutput& cullResults, const Matrix4x4f& clip, const RectInt& viewport, RectInt& out)
{
    ClipFootprint footprint;
    for (const VisibleNode& node : cullResults.nodes)
    {
        // The nodes the depth pass can draw, or more.
        if (node.renderer == nullptr || node.renderer->m_CastShadows == 3)
            continue;
        // One node that cannot be projected spoils the whole footprint, since its extent on screen
        // is unknown.
        if (!footprint.Add(node.worldAABB, clip))
            return false;
    }
    out = footprint.Window(viewport, 1.0, RectInt{viewport.x, viewport.y, 0, 0});
    return true;
}
} // namespace

// Records the window area the culled nodes can reach in the active target's depth. Call it with
// the depth pass's target, viewport and matrices still set, as it reads them from the device.
void RecordDepthTextureFootprint(const CameraCullOutput& cullResults)
{
    // Cleared first, so each early return below leaves "nothing known" rather than an older pass's
    // area.
    g_DepthFootprint = DepthFootprintRecord{};
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    RenderTexture* texture = RenderTexture::GetActive();
    if (camera == nullptr || texture == nullptr || texture->GetDepthSurface() == nullptr ||
        HasDepthTextureCommandBuffers(*camera))
        return;
    GfxDevice& device = GetGfxDevice();
    const int width = texture->GetWidth(), height = texture->GetHeight();
    const RectInt viewport = device.GetViewport();
    // The area is later stored as fractions of the texture, which is right only for a viewport
    // covering it entirely; a scissor would also cut the drawing in ways the bounds do not show.
    if (device.IsScissorEnabled() || width <= 0 || height <= 0 || viewport != RectInt{0, 0, width, height})
        return;
    Matrix4x4f clip;
    MultiplyMatrices4x4(device.GetDeviceProjectionMatrix(), device.GetViewMatrix(), clip);
    RectInt texels;
    if (!NodesFootprint(cullResults, clip, viewport, texels))
        return;
    const RenderSurfaceBase* depth = texture->GetDepthSurface();
    g_DepthFootprint.textureID = texture->GetInstanceID();
    g_DepthFootprint.depth = depth;
    g_DepthFootprint.depthID = depth->textureID;
    // Left, bottom, right and top as fractions of the size. In a 1920 by 1080 texture, texels from
    // x 480, 960 wide, and from y 270, 540 high, give 0.25, 0.25, 0.75, 0.75.
    g_DepthFootprint.footprint = DepthTextureFootprint{float(texels.x) / float(width), float(texels.y) / float(height),
                                                       float(texels.x + texels.width) / float(width),
                                                       float(texels.y + texels.height) / float(height)};
}

// Hands the footprint over once. The slot is emptied even when the texture does not match, so a
// second call returns false until another recording; on false the output is left as it was.
bool TakeDepthTextureFootprint(const RenderTexture& texture, DepthTextureFootprint& footprint)
{
    const DepthFootprintRecord record = g_DepthFootprint;
    g_DepthFootprint = DepthFootprintRecord{};
    const RenderSurfaceBase* depth = texture.GetDepthSurface();
    if (record.textureID == 0 || record.textureID != texture.GetInstanceID() || depth == nullptr ||
        record.depth != depth || record.depthID != depth->textureID)
        return false;
    footprint = record.footprint;
    return true;
}

// --- The replacement pass

void AddReplacementRecord(ImmediateDrawRecords& records, Material* material, Shader& shader, int tagID, int tagValue,
                          const VisibleNode& node, int materialIndex, int staticBatchIndex, uint32_t layeringData,
                          uint16_t canvasSortIndex, float sortDepth)
{
    // A slot without a material still draws, with the default one. The tag value comes from the
    // caller and was worked out before this swap, so it stays -1 for such slots.
    if (material == nullptr)
        material = Material::GetDefaultMaterial();
    if (material == nullptr)
        return;
    // Neither the render queue nor a caster pass is tested here, unlike for depth records: a
    // matching subshader is enough, so transparent objects can be drawn too.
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
    // Layering comes before the packed key, so sorting layers keep their order whatever the
    // subshader or depth; the canvas index settles equal keys, and the stable sort keeps the added
    // order for the rest.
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
        // Set for each record without comparing with the previous one, as nothing is batched here.
        SetLODFadeState(device, context, node.lodFade);
        SetOddNegativeScaleVector(device, (node.transformType & 4) != 0);
        const Shading::RuntimeShader* runtime = record.shader->GetRuntimeShader();
        // Skips a record whose shader has no runtime form or fewer subshaders than its index,
        // which would otherwise be read out of range.
        if (runtime == nullptr || record.subShaderIndex >= runtime->GetSubShaderCount())
            continue;
        const Shading::SubShader& subShader = runtime->GetSubShader(record.subShaderIndex);
        // An object's passes are drawn together before the next object, which keeps the sorted
        // order for multi-pass subshaders. A pass that yields no channels is skipped alone, and
        // the later ones still run.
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

// Replaces the shader of each visible node's material slots. Shadow-only renderers are not
// filtered out here, as they are for the depth pass.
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
            // Read from the object's real material, because its tag value helps pick the
            // replacement's subshader.
            const int tagValue = material != nullptr ? material->GetOverrideTagValueID(tagID) : -1;
            AddReplacementRecord(records, material, shader, tagID, tagValue, node, slot,
                                 renderer->GetStaticBatchMeshID(), renderer->m_SortingKey,
                                 uint16_t(renderer->GetSecondIntegerQuery()), depth);
        }
    }
    DrawReplacementRecords(worldToCamera, records, context);
}

// The list version of the replacement draw: order values come from the list entry, and nodes or
// renderers that are null are skipped because drawing dereferences both.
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
        // Looked up again from the renderer's slot and not taken from the entry's own material, so
        // the slot index must be the renderer's original one.
        Material* material = ResolveMaterial(renderer, ro.sourceMaterialIndex);
        const int tagValue = material != nullptr ? material->GetOverrideTagValueID(tagID) : -1;
        AddReplacementRecord(records, material, shader, tagID, tagValue, *ro.visibleNode, ro.sourceMaterialIndex,
                             ro.staticBatchIndex, ro.layeringData, ro.canvasSortIndex, ro.distance);
    }
    DrawReplacementRecords(CurrentWorldToCamera(), records, context);
}
