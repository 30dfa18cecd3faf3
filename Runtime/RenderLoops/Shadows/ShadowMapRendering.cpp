/*
 * Draws one light's shadow map into a texture taken from a temporary pool, after waiting for the
 * job that fills the header. Point, directional and spot lights each set up their own clears,
 * matrices and bias, then hand every face, cascade or view to one shared routine. That routine
 * sorts the casters' draws by state and applies a material pass only where something changes, so
 * runs of equal draws reach their renderer as a batch. For directional maps, a small table of past
 * drawings lets the next one clear only what was touched. The table and the cleared-texel counter
 * are plain globals, so two drawings must not overlap.
 */
#include "Runtime/RenderLoops/Shadows/ShadowMapRendering.h"

#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/CommandBuffer.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Maths/Culling.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/RenderLoops/Shadows/ClipFootprint.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr int kFilterPoint = 0;
constexpr int kFilterBilinear = 1;
constexpr int kPoolFlagCubeMap = 1;
// A 24-bit depth buffer.
constexpr int kShadowDepthBuffer = 2;
constexpr uint32_t kShadowMapActivateFlags = 12;
constexpr int kLightEventBeforeShadowMap = 0;
constexpr int kLightEventAfterShadowMap = 1;
constexpr int kCastShadowsTwoSided = 2;

// Built on the first call instead of at program start, then shared by later calls.
const FastPropertyName& ShadowProjectionParamsName()
{
    static const FastPropertyName name("_ShadowProjectionParams");
    return name;
}

// Depth 1 is the far end, so an untouched texel reads as unshadowed, and white gives the colour
// channels the same value. The directional path relies on the scissor rectangle limiting this
// clear.
void ClearShadowTarget(GfxDevice& device)
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    device.Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, white, 1.0f, 0);
}

// Texels cleared by the last drawing that got a usable texture. A point light adds up its six
// faces: at 512 by 512 that is 6 * 262144 = 1572864.
int64_t g_LastClearedTexels = 0;

// A rectangle with a zero or negative side counts as empty. The 64-bit result leaves room for the
// caller's multiplication by 3.
int64_t Area(const RectInt& rect)
{
    return rect.width > 0 && rect.height > 0 ? int64_t(rect.width) * int64_t(rect.height) : 0;
}

// Gives the smallest rectangle around both. {10, 10, 5, 5} and {30, 20, 10, 10} give corners (10,
// 10) and (40, 30), so {10, 10, 30, 20}.
RectInt Union(const RectInt& a, const RectInt& b)
{
    // An empty rectangle must not take part: {0, 0, 0, 0} would otherwise stretch the result to
    // the origin.
    if (Area(a) == 0)
        return b;
    if (Area(b) == 0)
        return a;
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width);
    const int y1 = std::max(a.y + a.height, b.y + b.height);
    return RectInt{x0, y0, x1 - x0, y1 - y0};
}

// A directional map's texels outside what its last drawing's casters could
// reach still hold the clear value: the next drawing into the same surface
// clears only that rectangle. A map is large (4096 texels a side at the top
// resolution) and its casters cover a small part of it, and clearing all of
// it every frame is most of the frame on a software rasteriser.
struct DrawnShadowMap
{
    // 0 in a free slot, which matches no texture as long as instance IDs are not 0.
    int textureID = 0;
    // The surface and its device ID (never given twice): a surface made
    // again holds nothing known.
    const RenderSurfaceBase* depth = nullptr;
    // Checked along with the address, because a new surface may be allocated where a destroyed one
    // was. The stored pointer is only compared, never followed.
    int depthID = 0;
    // In window coordinates with the origin at the bottom left, over all cascades together.
    RectInt drawn{0, 0, 0, 0};
};
// Slots are filled in turn, so a fifth record replaces the oldest. A lost record costs only one
// whole clear.
constexpr int kDrawnShadowMapSlots = 4;
DrawnShadowMap g_DrawnMaps[kDrawnShadowMapSlots];
int g_NextDrawnSlot = 0;

// True with the rectangle when the texture's surface still holds what the
// last drawing left; the record goes either way, since the drawing that
// follows makes a new one or none.
bool TakeDrawnRect(const RenderTexture& texture, RectInt& drawn)
{
    for (DrawnShadowMap& slot : g_DrawnMaps)
    {
        if (slot.textureID != texture.GetInstanceID())
            continue;
        const RenderSurfaceBase* depth = texture.GetDepthSurface();
        const bool same = depth != nullptr && slot.depth == depth && slot.depthID == depth->textureID;
        // Written even when the result is false, so the caller must test the result before using
        // the rectangle.
        drawn = slot.drawn;
        // Emptying the slot also keeps a texture to one record, since StoreDrawnRect does not look
        // for an earlier one.
        slot = DrawnShadowMap{};
        return same;
    }
    return false;
}

// Call it only after TakeDrawnRect for the same texture; otherwise an older record could remain in
// another slot and be found first.
void StoreDrawnRect(const RenderTexture& texture, const RectInt& drawn)
{
    DrawnShadowMap& slot = g_DrawnMaps[g_NextDrawnSlot];
    g_NextDrawnSlot = (g_NextDrawnSlot + 1) % kDrawnShadowMapSlots;
    const RenderSurfaceBase* depth = texture.GetDepthSurface();
    slot = DrawnShadowMap{texture.GetInstanceID(), depth, depth != nullptr ? depth->textureID : 0, drawn};
}

// Looks at every event of the light, not just the two run here. A single buffer anywhere is enough
// to give up tracking the drawn rectangle, which errs towards a whole clear.
bool HasLightCommandBuffers(const ShadowMapJobHeader& header)
{
    if (header.activeLight == nullptr || header.activeLight->light == nullptr)
        return false;
    const CommandBufferLists& lists = header.activeLight->light->GetCommandBuffers();
    for (int event = 0; event < lists.GetEventCount(); ++event)
        if (!lists.GetBuffers(event).empty())
            return true;
    return false;
}

// The window rectangle (origin at the bottom left, as the viewport) that the
// cascade's casters can write through clip, widened by margin texels and
// kept inside the viewport; empty without casters. Read after the casters
// are drawn: their world bounds are then those of the placement they were
// drawn at. False when a corner does not project in front of the light.
bool CascadeFootprint(const Matrix4x4f& clip, const RectInt& viewport, int cascade, const ShadowCaster* casters,
                      int casterCount, const ShadowCasterEntry* entries, int margin, RectInt& out)
{
    ClipFootprint footprint;
    for (int i = 0; i < casterCount; ++i)
    {
        // Each cascade has one bit in the mask: cascade 2 tests 1 << 2, which is 4.
        if ((casters[i].cascadeMask & (1 << cascade)) == 0)
            continue;
        const BaseRenderer* renderer = entries[casters[i].entryIndex].renderer;
        if (renderer == nullptr)
            continue;
        // Leaves out unset. The caller then stops tracking, stores no record, and the next drawing
        // clears the whole map.
        if (!footprint.Add(renderer->m_WorldAABB, clip))
            return false;
    }
    out = footprint.Window(viewport, margin, RectInt{0, 0, 0, 0});
    return true;
}

void RunLightCommandBuffers(const ShadowMapJobHeader& header, int event, ShaderPassContext& context)
{
    if (header.activeLight == nullptr || header.activeLight->light == nullptr)
        return;
    ExecuteCommandBufferList(&header.activeLight->light->GetCommandBuffers(), event, context);
}

// |fade| to the device and the LOD-fade keywords by its sign.
void ApplyShadowLODFade(GfxDevice& device, ShaderKeywordSet& keywords, float fade)
{
    // The keyword indices are looked up once, on the first call.
    static const int crossFade = GetShaderKeywordIndex("LOD_FADE_CROSSFADE");
    static const int percentage = GetShaderKeywordIndex("LOD_FADE_PERCENTAGE");
    device.SetLODFade(std::fabs(fade));
    // Both go off first, so that at most one is on whatever an earlier caster left. A fade of
    // -0.25 sends 0.25 to the device and enables the percentage keyword; 0 leaves both off.
    keywords.Disable(crossFade);
    keywords.Disable(percentage);
    if (fade > 0.0f)
        keywords.Enable(crossFade);
    else if (fade < 0.0f)
        keywords.Enable(percentage);
}

// Compares the channel chosen for each slot, because a batch is drawn with one set of bindings for
// all its instances.
bool SameBindings(const VertexChannelBindings& a, const VertexChannelBindings& b)
{
    for (int slot = 0; slot < VertexChannelBindings::kSlotCount; ++slot)
        if (a.ChannelOfSlot(slot) != b.ChannelOfSlot(slot))
            return false;
    return true;
}

// Consecutive casters drawn with one pass go to their renderer together.
class ShadowCasterBatch
{
public:
    ShadowCasterBatch() : m_Instances(kMemShadow) { m_Instances.reserve(64); }

    // Queues the caster, or draws it at once if it cannot be batched. The queue keeps a pointer to
    // the renderer, which must stay alive until the next Flush.
    void Add(BaseRenderer& renderer, int subsetIndex, const VertexChannelBindings& channels)
    {
        if (!renderer.SupportsDynamicBatching() || channels.ChannelMask() == 0)
        {
            // What is queued goes first, so that the sorted order holds.
            Flush();
            GetGfxDevice().SetWorldMatrixAndType(renderer.m_WorldMatrix, renderer.m_TransformType);
            renderer.Render(subsetIndex, channels);
            return;
        }
        // Flush hands the whole queue to the first instance's renderer with one set of bindings,
        // so a different renderer type or binding has to start a new batch.
        if (!m_Instances.empty() &&
            (m_RendererType != renderer.GetRendererType() || !SameBindings(m_Channels, channels)))
            Flush();
        if (m_Instances.empty())
        {
            m_Channels = channels;
            m_RendererType = renderer.GetRendererType();
        }
        m_Instances.push_back(BatchInstance{renderer.m_WorldMatrix, &renderer, subsetIndex, renderer.m_TransformType});
    }

    // Draws the queue with the device state of this moment, not that of Add. It must therefore run
    // before any change of pass, culling or fade, and once more after the last caster.
    void Flush()
    {
        if (m_Instances.empty())
            return;
        // A lone instance takes the ordinary path, which needs its world matrix set on the device
        // first.
        if (m_Instances.size() == 1)
        {
            const BatchInstance& one = m_Instances[0];
            GetGfxDevice().SetWorldMatrixAndType(one.worldMatrix, one.transformType);
            one.renderer->Render(one.subsetIndex, m_Channels);
        }
        else
        {
            m_Instances[0].renderer->DynamicBatchRender(m_Instances.data(), int(m_Instances.size()), m_Channels, true);
        }
        // Drops the instances but keeps the memory for the next batch.
        m_Instances.resize_uninitialized(0);
    }

    int GetQueuedCount() const { return int(m_Instances.size()); }

private:
    dynamic_array<BatchInstance> m_Instances;
    // Taken from the first instance queued and meaningful only while the queue is not empty, as is
    // the renderer type below.
    VertexChannelBindings m_Channels;
    uint8_t m_RendererType = 0;
};

// Another material whose caster pass would send exactly what the applied
// one sent (the same shader, render state, keywords and caster values, the
// same culling and bias handling) needs no state change: its casters join
// the batch. Materials that differ only in what the caster pass never reads
// (a colour, say) then draw together.
bool SameCasterValues(const Material& next, const Material& applied, uint32_t nextKeyB, uint32_t appliedKeyB,
                      bool sameCull, bool sameBiasHandling)
{
    // A hash of 0 never counts as equal, even to another 0. Stale state on either side also
    // refuses the match, since the key and hash may then describe earlier values.
    return sameCull && sameBiasHandling && nextKeyB == appliedKeyB && next.GetShader() == applied.GetShader() &&
           !next.IsStateStale() && !applied.IsStateStale() && next.GetShadowCasterHash() != 0 &&
           next.GetShadowCasterHash() == applied.GetShadowCasterHash();
}

// The state key decides first, to keep pass changes few; the mesh and depth key only orders draws
// within one state. Records with both keys equal come out in no particular order.
bool RecordLess(const ShadowCasterSortRecord& a, const ShadowCasterSortRecord& b)
{
    if (a.keyB != b.keyB)
        return a.keyB < b.keyB;
    return a.keyA < b.keyA;
}

// The record storage: on the stack while it is small.
class SortStorage
{
public:
    explicit SortStorage(int count)
    {
        // The comparison is strict, so a count that would fill the stack array exactly goes to the
        // heap.
        if (std::size_t(count) * sizeof(ShadowCasterSortRecord) < std::size_t(kShadowSortStackBytes))
        {
            m_Records = m_Stack;
            return;
        }
        m_Heap.reset(new ShadowCasterSortRecord[std::size_t(count)]);
        m_Records = m_Heap.get();
    }
    ShadowCasterSortRecord* Get() { return m_Records; }
    bool OnStack() const { return m_Records == m_Stack; }

private:
    // m_Records may point into this array, so the object must stay where it was built: a moved one
    // would still point at the old array.
    ShadowCasterSortRecord m_Stack[kShadowSortStackBytes / sizeof(ShadowCasterSortRecord)];
    std::unique_ptr<ShadowCasterSortRecord[]> m_Heap;
    ShadowCasterSortRecord* m_Records = nullptr;
};

// Null without a shader, and whenever the shader gives no caster pass; the caller skips such a
// draw. The pass index is a required output that is not needed here.
Shading::Pass* CasterPass(const ShadowCasterDraw& draw)
{
    if (draw.shader == nullptr)
        return nullptr;
    int passIndex = 0;
    return draw.shader->GetShadowCasterPassToUse(draw.subShaderIndex, passIndex);
}

// The near plane goes into y and the far plane into z. It must be set before the casters are
// drawn, since their passes are applied with this context.
void SetShadowProjectionParams(ShaderPassContext& context, float nearPlane, float farPlane)
{
    context.properties.SetVector(ShadowProjectionParamsName(), Vector4f(0.0f, nearPlane, farPlane, 0.0f));
}
} // namespace

int64_t GetLastShadowMapClearedTexels()
{
    return g_LastClearedTexels;
}

// Tells whether two fades need separate batches. The signs are compared first because they select
// different keywords.
bool ShadowLODFadeDiffers(float a, float b)
{
    const bool negativeA = a < 0.0f;
    const bool negativeB = b < 0.0f;
    if (negativeA != negativeB)
        return true;
    // Negative fades must agree almost exactly.
    if (negativeA)
        return std::fabs(a - b) > 1e-6f;
    // Other fades are compared in steps of a sixteenth. 0.50 and 0.55 give 8.0 and 8.8, both step
    // 8, and share a batch; 0.57 gives 9.12, step 9, and starts another.
    return std::floor(16.0f * a) != std::floor(16.0f * b);
}

bool ShadowMapUsesBilinearFilter(int format, int shadowType)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (format != kShadowFormatShadowMap)
        return false;
    // alwaysFilterShadowMaps wins over noShadowMapFiltering. Without it, a type other than 2 is
    // filtered only where screen-space shadows are supported.
    return caps.alwaysFilterShadowMaps ||
           ((caps.supportsScreenSpaceShadows || shadowType == 2) && !caps.noShadowMapFiltering);
}

// Sizes the record storage, so its mask test and draw range must stay the same as in
// BuildShadowCasterSortRecords; a lower count here would let that method write past the end. Draws
// without a material are counted too, as they also get a record.
int CountShadowCasterDraws(int cascadeIndex, const ShadowCaster* casters, int casterCount)
{
    int count = 0;
    for (int i = 0; i < casterCount; ++i)
        if ((casters[i].cascadeMask & (1 << cascadeIndex)) != 0)
            count += casters[i].endDraw - casters[i].firstDraw;
    return count;
}

// Writes one record per draw of the cascade's casters and sorts them. The array out must have room
// for CountShadowCasterDraws records. Materials with missing properties or stale state are brought
// up to date on the way.
void BuildShadowCasterSortRecords(int cascadeIndex, const ShadowCullContext& shadowCullData,
                                  const ShadowCaster* casters, int casterCount, const ShadowCasterDraw* draws,
                                  const ShadowCasterEntry* entries, ShadowCasterSortRecord* out, int& count)
{
    count = 0;
    const Matrix4x4f& worldToClip = shadowCullData.shadowWorldToClip;
    for (int i = 0; i < casterCount; ++i)
    {
        const ShadowCaster& caster = casters[i];
        if ((caster.cascadeMask & (1 << cascadeIndex)) == 0)
            continue;
        const BaseRenderer* renderer = entries[caster.entryIndex].renderer;
        // Nearer casters first within one state: the depth of the bounds'
        // centre in the camera's clip space, in 14 bits.
        uint32_t depth = 0;
        if (caster.worldBounds != nullptr)
        {
            const Vector3f& c = caster.worldBounds->m_Center;
            // Only the z and w rows of the transform are worked out, as the depth needs nothing
            // else.
            const float z = worldToClip.Get(2, 0) * c.x + worldToClip.Get(2, 1) * c.y + worldToClip.Get(2, 2) * c.z +
                            worldToClip.Get(2, 3);
            const float w = worldToClip.Get(3, 0) * c.x + worldToClip.Get(3, 1) * c.y + worldToClip.Get(3, 2) * c.z +
                            worldToClip.Get(3, 3);
            // A w of 0 gives depth 0 instead of a division by zero.
            float d = w != 0.0f ? z / w : 0.0f;
            // Not a number sorts as the nearest, never out of range.
            d = std::isnan(d) ? 0.0f : std::clamp(d, 0.0f, 1.0f);
            // Truncates: a depth of 0.5 gives 8191.5, stored as 8191.
            depth = uint32_t(d * 16383.0f);
        }
        // Only the low 16 bits fit. Two meshes whose IDs share them merely sort together, since
        // drawing goes by the record's indices and not by this key.
        const uint32_t meshKey = renderer != nullptr ? (renderer->GetMeshRuntimeID() & 0xFFFFu) : 0u;
        // The mesh outranks the depth, so nearness orders only draws with the same mesh key. Mesh
        // 3 at depth 8191 gives 3 * 65536 + 8191 = 204799.
        const uint32_t keyA = (meshKey << 16) | (depth & 0x3FFFu);
        // The top bit of keyB puts every two-sided caster after all one-sided ones, which keeps
        // changes of the forced culling down to one. The state key gives up its own top bit for
        // this.
        const uint32_t twoSided =
            renderer != nullptr && renderer->m_CastShadows == kCastShadowsTwoSided ? 0x80000000u : 0u;
        for (int d = caster.firstDraw; d < caster.endDraw; ++d)
        {
            Material* material = draws[d].material;
            if (material != nullptr)
            {
                // The state key is only current once the sheet and state are.
                if (material->GetPropertySheet() == nullptr)
                    material->BuildProperties();
                if (material->IsStateStale())
                    material->UpdateCachedState();
            }
            const uint32_t stateKey = material != nullptr ? material->GetStateKey() : 0u;
            // The two indices lead back to the caster and its draw once sorting has moved the
            // record.
            out[count++] = ShadowCasterSortRecord{keyA, twoSided | (stateKey & 0x7FFFFFFFu), i, d};
        }
    }
    std::sort(out, out + count, RecordLess);
}

// Draws the casters of one cascade in sorted order with the projection, view and viewport the
// caller has set. View and world matrices are put back at the end, and the depth bias and forced
// culling are reset.
void RenderShadowCasters(int cascadeIndex, const ShadowCullContext& shadowCullData, ShaderPassContext& passContext,
                         ShadowCaster* casters, int casterCount, const ShadowCasterDraw* draws,
                         const ShadowCasterEntry* entries)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();

    // Sized by the same count that the records will reach, so the array is exactly large enough.
    SortStorage storage(CountShadowCasterDraws(cascadeIndex, casters, casterCount));
    ShadowCasterSortRecord* records = storage.Get();
    int count = 0;
    BuildShadowCasterSortRecords(cascadeIndex, shadowCullData, casters, casterCount, draws, entries, records, count);

    if (count > 0)
    {
        const ShadowParamIndices& p = GetShadowParamIndices();
        BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
        // The bias holds for the casters alone; it goes back to 0 at the end, even if nothing was
        // drawn.
        device.SetGlobalDepthBias(1.0f, 1.0f);
        // Starts from no fade, whatever keywords the context came in with.
        ApplyShadowLODFade(device, passContext.keywords, 0.0f);
        ShadowCasterBatch batch;
        // These variables describe the state last applied. They mean nothing until the first
        // caster has been through, which is what first is for.
        const Material* previousMaterial = nullptr;
        uint32_t previousKeyB = 0;
        bool previousNoNormalBias = false;
        const Shading::Pass* previousPass = nullptr;
        float previousFade = 0.0f;
        bool first = true;
        int forcedCull = -1;
        // Kept from one caster to the next while the pass stays applied. If ApplyPass gives null,
        // the casters that share the state are skipped too.
        const VertexChannelBindings* channels = nullptr;
        for (int r = 0; r < count; ++r)
        {
            const ShadowCasterSortRecord& record = records[r];
            const ShadowCaster& caster = casters[record.casterIndex];
            const ShadowCasterDraw& draw = draws[record.drawIndex];
            BaseRenderer* renderer = entries[caster.entryIndex].renderer;
            if (renderer == nullptr || draw.material == nullptr || draw.shader == nullptr)
                continue;
            // Must come before the caster is batched, because its world matrix is read there.
            // CascadeFootprint later relies on the bounds brought up to date here.
            if (renderer->m_TransformDirty || renderer->m_BoundsDirty)
            {
                renderer->UpdateTransformInfo();
                renderer->m_TransformDirty = 0;
                renderer->m_BoundsDirty = 0;
            }
            Shading::Pass* pass = CasterPass(draw);
            if (pass == nullptr)
                continue;
            // A two-sided caster forces cull mode 0; -1 forces nothing and leaves the culling to
            // the pass.
            const int cull = renderer->m_CastShadows == kCastShadowsTwoSided ? 0 : -1;
            // Particles and the like have no normals to offset along.
            const uint8_t type = renderer->GetRendererType();
            const bool noNormalBias = type >= 5 && type <= 8 && p.lightShadowBias >= 0;
            // A two-sided caster after a one-sided one of the same material
            // (the sort puts every two-sided caster last) needs its culling
            // changed too: batched with the one before, it was drawn culled.
            const bool changed = first || pass != previousPass || ShadowLODFadeDiffers(caster.lodFade, previousFade) ||
                                 cull != forcedCull ||
                                 (draw.material != previousMaterial &&
                                  !SameCasterValues(*draw.material, *previousMaterial, record.keyB, previousKeyB,
                                                    cull == forcedCull, noNormalBias == previousNoNormalBias));
            if (changed)
            {
                // The queued casters belong to the old state, so they are drawn before any of it
                // changes.
                batch.Flush();
                first = false;
                previousPass = pass;
                previousFade = caster.lodFade;
                previousNoNormalBias = noNormalBias;
                // Comes before ApplyPass, which takes the keywords from the same context.
                ApplyShadowLODFade(device, passContext.keywords, caster.lodFade);
                if (cull != forcedCull)
                {
                    device.SetForceCullMode(cull);
                    forcedCull = cull;
                }
                Vector4f savedBias(0, 0, 0, 0);
                if (noNormalBias)
                {
                    // The z component carries the normal offset that the directional path sets. It
                    // is zero only around ApplyPass and then restored, so that the next material
                    // gets the offset again.
                    savedBias = builtins.vectors[p.lightShadowBias];
                    builtins.vectors[p.lightShadowBias].z = 0.0f;
                }
                channels = draw.material->ApplyPass(*pass, passContext, *draw.shader);
                if (noNormalBias)
                    builtins.vectors[p.lightShadowBias] = savedBias;
            }
            // Moves on even when nothing was applied: each material is compared with the one just
            // before it, and equal caster values carry along the chain.
            previousMaterial = draw.material;
            previousKeyB = record.keyB;
            if (channels != nullptr)
                batch.Add(*renderer, draw.subsetIndex, *channels);
        }
        // The last batch has no following change to flush it, and it must be drawn before the
        // matrices and bias are put back.
        batch.Flush();
    }

    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetGlobalDepthBias(0.0f, 0.0f);
    device.SetForceCullMode(-1);
}

// Returns the pool's texture with the map drawn, or null if there is no pool, no texture or no
// created surface. After a null, header.shadowMap and the caller's properties are unchanged. The
// texture is given back to the pool here only when creating it failed.
RenderTexture* DrawLightShadowMap(ShadowMapJobHeader& header, ShaderPassContext& passContext)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* texture = pool->Acquire(header.width, header.height, kShadowDepthBuffer, header.format,
                                           header.cubeMap ? kPoolFlagCubeMap : 0);
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Shadowmap");
    texture->SetFilterMode(ShadowMapUsesBilinearFilter(header.format, header.shadowType) ? kFilterBilinear
                                                                                         : kFilterPoint);
    if (RenderTexture::GetCreatedOrNull(texture) == nullptr)
    {
        pool->Release(texture);
        return nullptr;
    }

    // Whatever the light, this drawing replaces the map's record.
    RectInt previousRect{0, 0, 0, 0};
    const bool previouslyDrawn = TakeDrawnRect(*texture, previousRect);
    g_LastClearedTexels = 0;

    header.shadowMap = texture;
    header.passContext.keywords = passContext.keywords;
    header.passContext.properties.CopyFrom(passContext.properties);
    // The light type, its matrices and the caster lists are read only after this wait.
    SyncFence(header.fence);
    // The job has filled the light's state: the filtering follows its type.
    texture->SetFilterMode(ShadowMapUsesBilinearFilter(header.format, header.shadowType) ? kFilterBilinear
                                                                                         : kFilterPoint);

    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const ShadowParamIndices& p = GetShadowParamIndices();
    ShaderPassContext& context = header.passContext;
    const bool wireframe = device.GetWireframe();
    // Casters must be filled even in wireframe mode; the setting comes back at the end.
    device.SetWireframe(false);
    const bool invertCulling = device.GetInvertCulling();
    if (header.lightType == kLightPoint)
        device.SetInvertCulling(true);

    // Taken after the wait, and the arrays must not grow while these pointers are in use.
    ShadowCaster* casters = header.casters.data();
    const int casterCount = int(header.casters.size());
    const ShadowCasterDraw* draws = header.casterDraws.data();
    const ShadowCasterEntry* entries = header.casterEntries.data();
    const Vector3f& position = header.lightPosition;

    if (header.lightType == kLightPoint)
    {
        // A w of 1 marks a position, as for spot lights; directional lights pass their direction
        // with a w of 0.
        SetBuiltinVectorAt(device, p.worldSpaceLightPos, Vector4f(position.x, position.y, position.z, 1.0f));
        const float range = header.lightRange;
        // The w component holds the inverse range, 0.05 for a range of 20. A range of 0 gives 0
        // and not infinity.
        SetBuiltinVectorAt(device, p.lightPositionRange,
                           Vector4f(position.x, position.y, position.z, range != 0.0f ? 1.0f / range : 0.0f));
        // A range of 20 gives planes at 0.01 and 20.2; a range of 0.5 gives 0.005 and 0.505, so
        // the near plane shrinks along with a small light.
        const float nearPlane = std::min(0.01f, 0.01f * range);
        const float farPlane = 1.01f * range;
        for (int face = 0; face < 6; ++face)
        {
            RenderTexture::SetActive(texture, 0, face, kShadowMapActivateFlags);
            ClearShadowTarget(device);
            g_LastClearedTexels += int64_t(texture->GetWidth()) * int64_t(texture->GetHeight());
            // The light's buffers run once for the whole cube map, with the first face active and
            // already cleared.
            if (face == 0)
                RunLightCommandBuffers(header, kLightEventBeforeShadowMap, context);
            device.SetProjectionMatrix(header.faceProjections[face]);
            device.SetViewMatrix(header.faceViews[face]);
            // Each face draws only the casters inside its four side planes.
            Matrix4x4f faceClip;
            MultiplyMatrices4x4(header.faceProjections[face], header.faceViews[face], faceClip);
            Plane planes[6];
            ExtractProjectionPlanes(faceClip, planes);
            // The mask is reused as a yes or no for the current face, which is why cascade 0 is
            // passed below. This overwrites the header's masks, and a caster without bounds is
            // left out of every face.
            for (int i = 0; i < casterCount; ++i)
                casters[i].cascadeMask =
                    casters[i].worldBounds != nullptr && IntersectAABBPlanes(*casters[i].worldBounds, planes, 4) ? 1
                                                                                                                 : 0;
            SetShadowProjectionParams(context, nearPlane, farPlane);
            RenderShadowCasters(0, header.cullContext, context, casters, casterCount, draws, entries);
        }
    }
    else if (header.lightType == kLightDirectional)
    {
        const Vector3f& forward = header.lightForward;
        SetBuiltinVectorAt(device, p.worldSpaceLightPos, Vector4f(forward.x, forward.y, forward.z, 0.0f));
        // The rectangles are in the GL devices' window convention; command
        // buffers of the light may write anywhere.
        const int renderer = device.GetRenderer();
        bool trackDrawn = (renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererOpenGLES20) &&
                          !HasLightCommandBuffers(header);
        // A rectangle over a third of the map or more is cleared whole: a
        // scissored clear costs more a texel than a whole one.
        const int64_t mapTexels = int64_t(texture->GetWidth()) * int64_t(texture->GetHeight());
        // On a 1024 by 1024 map of 1048576 texels, a 500 by 600 rectangle counts 900000 and is
        // cleared alone; 600 by 600 counts 1080000 and the whole map is cleared.
        const bool known = trackDrawn && previouslyDrawn && Area(previousRect) * 3 < mapTexels;
        const RectInt stale = known ? previousRect : RectInt{0, 0, 0, 0};
        // A surface that holds what it held keeps it: only the rectangle
        // the last casters reached is cleared.
        RenderTexture::SetActive(texture, 0, -1, known ? 0u : kShadowMapActivateFlags);
        if (!known)
        {
            ClearShadowTarget(device);
            g_LastClearedTexels = mapTexels;
        }
        else if (Area(stale) > 0)
        {
            // The caller's scissor state is saved and put back, because one left on would cut off
            // the casters drawn next.
            const bool scissored = device.IsScissorEnabled();
            const RectInt savedScissor = device.GetScissorRect();
            device.SetScissorRect(stale);
            ClearShadowTarget(device);
            if (scissored)
                device.SetScissorRect(savedScissor);
            else
                device.DisableScissor();
            g_LastClearedTexels = Area(stale);
        }
        RunLightCommandBuffers(header, kLightEventBeforeShadowMap, context);
        float normalBias = header.normalBias;
        if (header.shadowType == 2 && caps.shaderCaps > 29 && caps.supportsScreenSpaceShadows && SoftShadowsEnabled())
            normalBias *= 2.5f;
        // The normal offset moves vertices by up to normalBias texels.
        const int margin = 2 + int(std::ceil(std::clamp(normalBias, 0.0f, 64.0f)));
        RectInt drawn{0, 0, 0, 0};
        int cascade = 0;
        // Cascades fill the map row by row: with two across and cells of 1024, cascade 3 sits in
        // row 1, column 1, at (1024, 1024).
        for (int row = 0; row < header.cascadesDown; ++row)
        {
            for (int column = 0; column < header.cascadesAcross; ++column, ++cascade)
            {
                // This leaves only the inner loop, but the number no longer grows, so each
                // remaining row stops at once as well.
                if (cascade >= kMaxShadowCascades)
                    break;
                const ShadowCascadeInfo& info = header.cascades[cascade];
                // A disabled cascade still uses up its number and cell, so the later ones keep
                // their places.
                if (!info.enabled)
                    continue;
                device.SetProjectionMatrix(info.projection);
                device.SetViewMatrix(info.worldToLightCamera);
                // Read back from the device because its projection may differ from the one passed
                // in; the bias must suit the depth really written.
                const float m22 = device.GetDeviceProjectionMatrix().Get(2, 2);
                // The normal offset turns from texels into world units by the larger texel side:
                // 2.5 texels of 0.02 give 0.05.
                SetBuiltinVectorAt(
                    device, p.lightShadowBias,
                    Vector4f(-header.bias * m22, 1.0f, normalBias * std::max(info.texelSizeX, info.texelSizeY), 0.0f));
                SetShadowProjectionParams(context, info.lightNear, info.lightFar);
                const int x = column * header.cellWidth;
                const int y = row * header.cellHeight;
                // A single cascade keeps a one-texel border at the clear
                // value, so that clamped look-ups outside it read unshadowed.
                const RectInt viewport = header.cascadeCount <= 1
                                             ? RectInt{x + 1, y + 1, header.cellWidth - 2, header.cellHeight - 2}
                                             : RectInt{x, y, header.cellWidth, header.cellHeight};
                device.SetViewport(viewport);
                // Has to come before the footprint below, since drawing updates the casters'
                // bounds.
                RenderShadowCasters(cascade, header.cullContext, context, casters, casterCount, draws, entries);
                if (trackDrawn)
                {
                    Matrix4x4f clip;
                    MultiplyMatrices4x4(device.GetDeviceProjectionMatrix(), info.worldToLightCamera, clip);
                    RectInt reach{0, 0, 0, 0};
                    // Once false it stays false for the remaining cascades, as one unknown
                    // footprint makes the whole union useless.
                    trackDrawn =
                        CascadeFootprint(clip, viewport, cascade, casters, casterCount, entries, margin, reach);
                    drawn = Union(drawn, reach);
                }
            }
        }
        // Without a new record the next drawing finds none, because the old one was taken at the
        // start, and clears everything.
        if (trackDrawn)
            StoreDrawnRect(*texture, drawn);
    }
    else if (header.lightType == kLightSpot)
    {
        SetBuiltinVectorAt(device, p.worldSpaceLightPos, Vector4f(position.x, position.y, position.z, 1.0f));
        RenderTexture::SetActive(texture, 0, -1, kShadowMapActivateFlags);
        ClearShadowTarget(device);
        g_LastClearedTexels = int64_t(texture->GetWidth()) * int64_t(texture->GetHeight());
        RunLightCommandBuffers(header, kLightEventBeforeShadowMap, context);
        device.SetProjectionMatrix(header.spotProjection);
        device.SetViewMatrix(header.spotView);
        const float bias = caps.scaleSpotShadowBias ? 2.0f * header.bias : header.bias;
        // The normal offset in z is 0, so spot casters are biased by depth only.
        SetBuiltinVectorAt(device, p.lightShadowBias, Vector4f(bias, 0.0f, 0.0f, 0.0f));
        // The near plane lies at 4 percent of the range: a range of 25 gives planes at 1 and 25.
        SetShadowProjectionParams(context, 0.04f * header.lightRange, header.lightRange);
        RenderShadowCasters(0, header.cullContext, context, casters, casterCount, draws, entries);
    }

    // Put back before the light's closing buffers run, so they see the caller's culling; wireframe
    // returns only after them.
    device.SetInvertCulling(invertCulling);
    RunLightCommandBuffers(header, kLightEventAfterShadowMap, context);
    device.SetWireframe(wireframe);
    // Hands properties set while drawing, such as the projection parameters, back to the caller.
    // The keywords are not copied back.
    passContext.properties.CopyFrom(context.properties);
    return texture;
}
