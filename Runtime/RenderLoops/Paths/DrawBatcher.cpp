/*
 * Turns a stream of objects and per-object constants into device draws. Constants go through the
 * setters into the device's built-in block and a pending block, which the next Add or
 * DrawImmediate sends before drawing. Add collects a run of instances that share one renderer type
 * and one set of channel bindings, and Flush draws the run. The destructor draws nothing, so a
 * caller flushes at the end and before it changes a pass or a value that queued instances depend
 * on.
 */
#include "Runtime/RenderLoops/Paths/DrawBatcher.h"

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"
#include "Runtime/Serialization/BuildSettings.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr size_t kInitialInstanceCapacity = 128;

// Compares slot by slot, so two layouts that feed the same channels to different slots count as
// different and cannot share a run.
bool SameBindings(const VertexChannelBindings& a, const VertexChannelBindings& b)
{
    for (int slot = 0; slot < VertexChannelBindings::kSlotCount; ++slot)
        if (a.ChannelOfSlot(slot) != b.ChannelOfSlot(slot))
            return false;
    return true;
}

// Re-sent values replace an earlier pending one of the same name.
void SetPending(ShaderPropertyBlock& pending, int nameID, const float* value, int rows)
{
    // One row means a vector; for any other row count, value must point at 16 floats.
    if (rows == 1)
    {
        pending.SetPropertyVector(nameID, value);
        return;
    }
    // Overwriting in place keeps one entry per name; the 64 bytes are 16 floats of 4 bytes.
    if (uint32_t* words = const_cast<uint32_t*>(pending.FindValue(nameID, 4, 4)))
    {
        std::memcpy(words, value, 64);
        return;
    }
    // AddProperty takes words, so the floats' bit patterns are copied over unchanged.
    uint32_t words[16];
    std::memcpy(words, value, sizeof(words));
    pending.AddProperty(nameID, words, 4, 4, 1);
}
} // namespace

DrawBatcher::DrawBatcher(GfxDevice& device, PassStateContext& context, bool dynamicBatching)
    : m_Device(device), m_Context(context), m_Instances(kMemRenderer), m_DynamicBatching(dynamicBatching)
{
    m_Instances.reserve(kInitialInstanceCapacity);
}

DrawBatcher::~DrawBatcher() = default;

void DrawBatcher::SetBuiltinVector(int builtinIndex, const Vector4f& value)
{
    // An index outside the table is ignored, so a -1 from a failed lookup does no harm.
    if (builtinIndex < 0 || builtinIndex >= kBuiltinVectorCount)
        return;
    m_Device.GetBuiltinParamValues().vectors[builtinIndex] = value;
    // Property IDs of the built-in vectors follow their indices, so index 3 is sent as
    // kBuiltinVectorBase + 3.
    SetPending(m_Pending, FastPropertyName::kBuiltinVectorBase + builtinIndex, value.GetPtr(), 1);
}

void DrawBatcher::SetBuiltinMatrix(int builtinIndex, const Matrix4x4f& value)
{
    if (builtinIndex < 0 || builtinIndex >= kBuiltinMatrixCount)
        return;
    m_Device.GetBuiltinParamValues().matrices[builtinIndex] = value;
    SetPending(m_Pending, FastPropertyName::kBuiltinMatrixBase + builtinIndex, value.GetPtr(), 4);
}

bool DrawBatcher::SetBuiltinVector(const char* name, const Vector4f& value)
{
    int index = -1;
    if (!FindBuiltinVector(name, index))
        return false;
    SetBuiltinVector(index, value);
    return true;
}

bool DrawBatcher::SetBuiltinMatrix(const char* name, const Matrix4x4f& value)
{
    int index = -1;
    if (!FindBuiltinGlobalMatrix(name, index))
        return false;
    SetBuiltinMatrix(index, value);
    return true;
}

void DrawBatcher::ApplyPendingParameters()
{
    if (m_Pending.GetEntryCount() == 0)
        return;
    m_Device.SetShaderProperties(&m_Pending);
    // Starting again with an empty block makes each value go out once.
    m_Pending = ShaderPropertyBlock();
}

void DrawBatcher::DrawOne(BaseRenderer& renderer, const Matrix4x4f& matrix, int transformType, int subsetIndex,
                          const VertexChannelBindings& channels)
{
    SetupWorldMatrix(matrix, transformType);
    renderer.Render(subsetIndex, channels);
}

void DrawBatcher::Add(BaseRenderer& renderer, const VisibleNode& node, int subsetIndex,
                      const VertexChannelBindings& channels)
{
    // This comes before the flushes below, so new values also reach instances still in the queue;
    // flush first when they must not.
    ApplyPendingParameters();
    // A pass that reads no vertex channel has nothing to merge.
    if (!renderer.SupportsDynamicBatching() || channels.ChannelMask() == 0)
    {
        // What was queued earlier is drawn first, which keeps the order of submission.
        Flush();
        DrawOne(renderer, node.worldMatrix, node.transformType, subsetIndex, channels);
        return;
    }
    if (!m_Instances.empty() && (m_RendererType != renderer.GetRendererType() || !SameBindings(m_Channels, channels)))
        Flush();
    if (m_Instances.empty())
    {
        m_Channels = channels;
        m_RendererType = renderer.GetRendererType();
    }
    // The renderer is held by pointer and must stay alive until the flush.
    m_Instances.push_back(BatchInstance{node.worldMatrix, &renderer, subsetIndex, node.transformType});
}

void DrawBatcher::Flush()
{
    if (m_Instances.empty())
        return;
    if (m_Instances.size() == 1)
    {
        const BatchInstance& only = m_Instances[0];
        DrawOne(*only.renderer, only.worldMatrix, only.transformType, only.subsetIndex, m_Channels);
    }
    else
    {
        const BuildSettings* settings = GetBuildSettingsIfExists();
        // Without build settings the batcher's own switch decides alone. The batching entry is
        // called either way and told whether it may merge.
        const bool allowed = m_DynamicBatching && (settings == nullptr || settings->enableDynamicBatching);
        m_Instances[0].renderer->DynamicBatchRender(m_Instances.data(), int(m_Instances.size()), m_Channels, allowed);
    }
    // m_Channels and m_RendererType keep old values here; Add sets them again for the first
    // instance of the next run.
    m_Instances.clear();
}

void DrawBatcher::DrawImmediate(BaseRenderer& renderer, const VisibleNode& node, int subsetIndex,
                                const VertexChannelBindings& channels)
{
    ApplyPendingParameters();
    DrawOne(renderer, node.worldMatrix, node.transformType, subsetIndex, channels);
}

void SetLODFadeState(GfxDevice& device, PassStateContext& context, float fade)
{
    static const int crossFade = GetShaderKeywordIndex("LOD_FADE_CROSSFADE");
    static const int percentage = GetShaderKeywordIndex("LOD_FADE_PERCENTAGE");
    device.SetLODFade(std::fabs(fade));
    // Both go off first, so a fade going from 0.5 to -0.5 never leaves the two keywords on
    // together.
    context.keywords.Disable(crossFade);
    context.keywords.Disable(percentage);
    if (fade > 0.0f)
        context.keywords.Enable(crossFade);
    else if (fade < 0.0f)
        context.keywords.Enable(percentage);
}

void SetOddNegativeScaleVector(GfxDevice& device, bool odd)
{
    static int index = -1;
    if (index < 0 && !FindBuiltinVector("orvex_WorldTransformParams", index))
        return;
    // Only w changes, and only in the device's block; nothing is added to a batcher's pending
    // values.
    device.GetBuiltinParamValues().vectors[index].w = odd ? -1.0f : 1.0f;
}
