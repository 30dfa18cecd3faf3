/*
 * Queues canvas batches as renderers that live for one frame, then checks the scene list, the
 * values derived from the matrix and layer, and the draw calls. A batch made without a camera goes
 * to the scene's list, which hands out nodes and bounds under the same index and releases the
 * renderers when it is cleared. Drawing goes to a null device that records what it is given, so no
 * graphics context is needed. The device and the renderer pools must be set up before the first
 * batch is made.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CountingDevice : public GfxDeviceNull
{
public:
    // Keeps the bare pointers, so a property block must outlive the checks that compare them.
    void SetShaderProperties(const ShaderPropertyBlock* properties) override { applied.push_back(properties); }
    // A failed ASSERT returns from this function at once, so a draw with more than one stream or
    // range leaves no entry in the lists.
    void DrawBuffers(IndexBuffer*, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration*, const ShaderInputMap&) override
    {
        ASSERT_EQ(streamCount, 1);
        ASSERT_EQ(rangeCount, 1);
        strides.push_back(streams[0].stride);
        firstIndices.push_back(ranges[0].firstIndexByte);
    }
    std::vector<const ShaderPropertyBlock*> applied;
    std::vector<uint32_t> strides;
    std::vector<int32_t> firstIndices;
};

class IntermediateRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&device);
        InitializeIntermediateRendererPools();
    }
    void TearDown() override
    {
        CleanupIntermediateRendererPools();
        SetGfxDevice(nullptr);
    }
    // The list holds the renderer that comes back: callers don't delete it, and must not use it
    // after the list is cleared. The fixed numbers 24, 7 and 1234 are what the tests look for
    // later.
    static CanvasBatchIntermediateRenderer* Queue(int layer, const Matrix4x4f& matrix, Camera* camera = nullptr)
    {
        const AABB bounds(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        return CanvasBatchIntermediateRenderer::Create(nullptr, VertexStreamSource{nullptr, 24}, nullptr, nullptr,
                                                       matrix, 7, bounds, 1234, layer, 0, true, camera);
    }
    CountingDevice device;
};

TEST_F(IntermediateRendererTest, ACanvasBatchWithoutACameraIsQueuedOnTheSceneForOneFrame)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    // This is the x translation, so the local bounds centred on 0 end up centred on (5, 0, 0).
    matrix.Get(0, 3) = 5.0f;
    CanvasBatchIntermediateRenderer* renderer = Queue(40, matrix);
    ASSERT_NE(renderer, nullptr);
    OneFrameRendererList& scene = GetSceneOneFrameRenderers();
    ASSERT_EQ(scene.GetCount(), 1u);
    EXPECT_EQ(scene.GetNodes()[0].renderer, renderer);
    EXPECT_EQ(scene.GetNodes()[0].layer, 0) << "layer 40 counts as 0";
    EXPECT_EQ(scene.GetNodes()[0].staticOcclusionIndex, -1);
    EXPECT_EQ(scene.GetBounds()[0].m_Center, Vector3f(5, 0, 0));
    // The mask is one bit shifted by the layer in use: layer 40 became 0, and 1 << 0 is 1.
    EXPECT_EQ(renderer->GetLayerMask(), 1u);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(0), 1234);
    EXPECT_EQ(renderer->GetSecondIntegerQuery(), 7);
    EXPECT_EQ(renderer->GetRendererType(), kRendererIntermediate);
    EXPECT_TRUE(renderer->m_VisibleInScene);
    EXPECT_EQ(renderer->m_TransformDirty, 0);
    EXPECT_EQ(renderer->m_TransformType, 0);
    // The bounds stay what Initialize made: the matrix is fixed.
    AABB world;
    renderer->GetWorldAABB(world);
    EXPECT_EQ(world.m_Center, Vector3f(5, 0, 0));

    // The next frame starts empty.
    ClearAllOneFrameRenderers();
    EXPECT_EQ(scene.GetCount(), 0u);
}

TEST_F(IntermediateRendererTest, ClearingFromAnIndexKeepsTheEarlierRenderers)
{
    Matrix4x4f scaled;
    scaled.SetIdentity();
    scaled.Get(0, 0) = scaled.Get(1, 1) = scaled.Get(2, 2) = 2.0f;
    Matrix4x4f mirrored;
    mirrored.SetIdentity();
    // One negative axis mirrors the matrix, and the 3 below makes its scale uneven. Both flags are
    // therefore expected together, while the even scale of 2 gives just 1.
    mirrored.Get(0, 0) = -1.0f;
    mirrored.Get(1, 1) = 3.0f;
    CanvasBatchIntermediateRenderer* first = Queue(3, scaled);
    // Layer 31 is the last that fits a 32-bit mask, and 32 is the first that doesn't.
    Queue(31, mirrored);
    Queue(32, mirrored);
    EXPECT_EQ(first->m_TransformType, 1);
    OneFrameRendererList& scene = GetSceneOneFrameRenderers();
    EXPECT_EQ(static_cast<IntermediateRenderer*>(scene.GetNodes()[1].renderer)->m_TransformType, 2 | 4);
    EXPECT_EQ(static_cast<IntermediateRenderer*>(scene.GetNodes()[1].renderer)->GetLayerMask(), 1u << 31);
    // Entries from index 1 on go, which is two of the three, and the entry at index 0 stays valid.
    scene.Clear(1);
    ASSERT_EQ(scene.GetCount(), 1u);
    EXPECT_EQ(scene.GetNodes()[0].renderer, first);
    EXPECT_EQ(scene.GetNodes()[0].layer, 3);
    // A freed block is handed out again.
    CanvasBatchIntermediateRenderer* again = Queue(0, scaled);
    EXPECT_EQ(scene.GetCount(), 2u);
    // The new renderer may take a released block, but never the one that first still occupies.
    EXPECT_NE(again, first);
}

TEST_F(IntermediateRendererTest, ACanvasBatchDrawsEverySubBatchWithItsProgramState)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    CanvasBatchIntermediateRenderer* renderer = Queue(0, identity);
    ShaderPropertyBlock state;
    DrawBuffersRange range = {};
    range.firstIndexByte = 0;
    renderer->AddSubBatch(range, &state);
    range.firstIndexByte = 12;
    renderer->AddSubBatch(range, nullptr);
    renderer->Render(0, VertexChannelBindings());
    // There are two draws but only one property call: the sub-batch with a null block skips it and
    // draws with what is already set.
    EXPECT_EQ(device.applied, (std::vector<const ShaderPropertyBlock*>{&state})) << "none keeps the current state";
    EXPECT_EQ(device.strides, (std::vector<uint32_t>{24, 24}));
    EXPECT_EQ(device.firstIndices, (std::vector<int32_t>{0, 12}));
}

} // namespace
