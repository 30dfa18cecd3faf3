#pragma once
// The queue every render loop draws through: consecutive instances drawn
// with one pass are handed to their renderer together (which may merge
// them); anything else draws at once. Per-object values the state caches
// write go into the device's built-in block and are re-sent to the active
// programs before the next draw.
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/RenderLoops/Paths/PassSelection.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <cstdint>

class GfxDevice;
struct VisibleNode;

class DrawBatcher
{
public:
    DrawBatcher(GfxDevice& device, PassStateContext& context, bool dynamicBatching = true);
    ~DrawBatcher();
    DrawBatcher(const DrawBatcher&) = delete;
    DrawBatcher& operator=(const DrawBatcher&) = delete;

    // Queues the instance when its renderer batches and the channels match
    // the queue's; otherwise flushes and draws it at once.
    void Add(BaseRenderer& renderer, const VisibleNode& node, int subsetIndex, const VertexChannelBindings& channels);
    // One queued instance draws directly; more go to the first one's
    // renderer's batching entry.
    void Flush();
    // Draws at once, leaving the queue alone.
    void DrawImmediate(BaseRenderer& renderer, const VisibleNode& node, int subsetIndex,
                       const VertexChannelBindings& channels);

    // Writes a built-in vector or matrix into the device's block and marks
    // it to be re-sent to the active programs before the next draw.
    void SetBuiltinVector(int builtinIndex, const Vector4f& value);
    void SetBuiltinMatrix(int builtinIndex, const Matrix4x4f& value);
    // The same by name; false when the name is not a built-in.
    bool SetBuiltinVector(const char* name, const Vector4f& value);
    bool SetBuiltinMatrix(const char* name, const Matrix4x4f& value);
    void ApplyPendingParameters();

    bool HasQueuedInstances() const { return !m_Instances.empty(); }
    int GetQueuedInstanceCount() const { return int(m_Instances.size()); }
    bool HasPendingParameters() const { return m_Pending.GetEntryCount() != 0; }
    bool GetDynamicBatching() const { return m_DynamicBatching; }
    void SetDynamicBatching(bool enabled) { m_DynamicBatching = enabled; }
    GfxDevice& GetDevice() { return m_Device; }
    PassStateContext& GetContext() { return m_Context; }

private:
    void DrawOne(BaseRenderer& renderer, const Matrix4x4f& matrix, int transformType, int subsetIndex,
                 const VertexChannelBindings& channels);

    ShaderPropertyBlock m_Pending;
    GfxDevice& m_Device;
    PassStateContext& m_Context;
    dynamic_array<BatchInstance> m_Instances;
    VertexChannelBindings m_Channels;
    uint8_t m_RendererType = 0;
    bool m_DynamicBatching = true;
};

// |fade| to the device; LOD_FADE_CROSSFADE for fade > 0,
// LOD_FADE_PERCENTAGE for fade < 0, neither for 0.
void SetLODFadeState(GfxDevice& device, PassStateContext& context, float fade);
// w of orvex_WorldTransformParams: -1 for an odd negative scale, else 1.
void SetOddNegativeScaleVector(GfxDevice& device, bool odd);
