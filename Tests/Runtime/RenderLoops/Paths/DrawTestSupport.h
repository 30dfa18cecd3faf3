/*
 * Records what reaches the device and the renderers instead of drawing it, so that a test can read
 * it back afterwards. The device appends copies of blocks and matrices in call order, and the
 * renderer appends subset indices and batch sizes. PositionOnly and NodeFor build small inputs for
 * such draws.
 */
#pragma once
// What the per-draw tests draw with: a null device that keeps the property
// blocks handed to the active programs, and renderers that count their draws.
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <vector>

namespace drawtest
{
class PropertyKeepingDevice : public GfxDeviceNull
{
public:
    void SetShaderProperties(const ShaderPropertyBlock* properties) override
    {
        // A null pointer adds no entry, so LastSentVector goes on answering from the last real
        // block.
        if (properties != nullptr)
            applied.push_back(*properties);
    }
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, int transformType) override
    {
        GfxDeviceNull::SetWorldMatrixAndType(matrix, transformType);
        worldMatrices.push_back(matrix);
    }
    // The value of a built-in vector in the last block sent, or null.
    const float* LastSentVector(int nameID) const { return applied.empty() ? nullptr : applied.back().FindVector(nameID); }

    std::vector<ShaderPropertyBlock> applied;
    std::vector<Matrix4x4f> worldMatrices;
};

class CountingRenderer : public BaseRenderer
{
public:
    explicit CountingRenderer(bool batches = true, uint8_t type = kRendererMesh) : BaseRenderer(type), m_Batches(batches)
    {
    }
    void Render(int subsetIndex, const VertexChannelBindings&) override { draws.push_back(subsetIndex); }
    bool SupportsDynamicBatching() const override { return m_Batches; }
    void DynamicBatchRender(const BatchInstance*, int count, const VertexChannelBindings&, bool allowed) override
    {
        // Both lists grow by one per call, so equal indices describe the same batch.
        batches.push_back(count);
        batchAllowed.push_back(allowed);
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    int GetMaterial(int) const override { return 0; }
    void UpdateTransformInfo() override {}

    std::vector<int> draws;
    std::vector<int> batches;
    std::vector<bool> batchAllowed;

private:
    bool m_Batches;
};

inline VertexChannelBindings PositionOnly()
{
    VertexChannelBindings bindings;
    bindings.Bind(0, 0);
    return bindings;
}

inline VisibleNode NodeFor(BaseRenderer& renderer, float x = 0.0f)
{
    VisibleNode node;
    node.worldMatrix.SetIdentity();
    // Row 0, column 3 of the matrix holds the x translation; the rest stays identity.
    node.worldMatrix.Get(0, 3) = x;
    // The node just points at the renderer, which has to outlive it.
    node.renderer = &renderer;
    return node;
}
} // namespace drawtest
