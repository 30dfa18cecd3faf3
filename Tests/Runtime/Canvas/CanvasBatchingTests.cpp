// Depths, sorting and draw-call cutting of canvas batches, over the whole
// job chain with and without workers.
#include "Tests/Runtime/Canvas/CanvasTestSupport.h"

#include <vector>

namespace
{
class CanvasBatchingTest : public CanvasTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        if (GetParam())
            CreateJobQueue();
    }
    void TearDown() override
    {
        ForgetCanvasWriter(data);
        if (GetParam())
            DestroyJobQueue();
        CanvasTest::TearDown();
    }
    int A() const { return materialA->GetInstanceID(); }
    int B() const { return materialB->GetInstanceID(); }
    const CanvasDrawCall& Call(int i) const { return *data.drawCallPool[size_t(i)]; }
};

TEST_P(CanvasBatchingTest, OverlappingElementsShareADrawCallOnlyWhenTheyMatch)
{
    Mesh* quad = MakeQuads(1);
    // Same material and texture, overlapping: one draw call of both.
    std::vector<CanvasInstruction> same = {Instruction(quad, A(), 7, 0, 0), Instruction(quad, A(), 7, 0.5f, 0.5f)};
    Build(same);
    ASSERT_EQ(1u, data.batches.size());
    EXPECT_EQ(1, data.batches[0].drawCallCount);
    EXPECT_EQ(8, Call(0).range.vertexCount);
    EXPECT_EQ(12, Call(0).range.indexCount);

    // Another texture on the later one: it goes one deeper, so a draw call
    // of its own after the first.
    std::vector<CanvasInstruction> other = {Instruction(quad, A(), 8, 0, 0), Instruction(quad, A(), 7, 0.5f, 0.5f)};
    Build(other);
    ASSERT_EQ(1u, data.batches.size());
    ASSERT_EQ(2, data.batches[0].drawCallCount);
    EXPECT_EQ(4, Call(0).range.vertexCount);
    EXPECT_EQ(4, Call(1).range.firstVertex);

    // The depth records say the same.
    CanvasRenderElement elements[2];
    BuildCanvasElement(other[0], 0, true, elements[0]);
    BuildCanvasElement(other[1], 0, true, elements[1]);
    std::vector<CanvasDepthRecord> records;
    ComputeCanvasDepths(elements, 2, records);
    EXPECT_EQ(0, records[0].depth);
    EXPECT_EQ(1, records[1].depth);
}

TEST_P(CanvasBatchingTest, DisjointElementsBatchAcrossTheHierarchy)
{
    Mesh* quad = MakeQuads(1);
    // A, B, A far apart: all at depth 0, so both A quads end in one call.
    std::vector<CanvasInstruction> list = {Instruction(quad, A(), 1, 0, 0), Instruction(quad, B(), 1, 300, 0),
                                           Instruction(quad, A(), 1, 600, 0)};
    Build(list);
    ASSERT_EQ(2u, data.batches.size());
    const int first = A() < B() ? 0 : 1;
    EXPECT_EQ(A(), data.batches[size_t(first)].material);
    EXPECT_EQ(8, Call(data.batches[size_t(first)].firstDrawCall).range.vertexCount);
    EXPECT_EQ(B(), data.batches[size_t(1 - first)].material);
    // Bounds cover everything drawn.
    EXPECT_EQ(0.0f, data.bounds.m_Min.x);
    EXPECT_EQ(601.0f, data.bounds.m_Max.x);
}

TEST_P(CanvasBatchingTest, NonFlatElementsAndNestedCanvasesPushLaterElementsDeeper)
{
    Mesh* quad = MakeQuads(1);
    CanvasInstruction tilted = Instruction(quad, A(), 1, 300, 0);
    tilted.toCanvas[10] = 1;
    tilted.localBounds.m_Max.z = 5; // out of the canvas plane
    tilted.UpdateCanvasBounds();
    ASSERT_EQ(0, tilted.flat);
    CanvasInstruction nested;
    nested.isNestedCanvas = 1;
    std::vector<CanvasInstruction> list = {Instruction(quad, A(), 1, 0, 0), tilted, nested,
                                           Instruction(quad, A(), 1, 600, 0)};
    std::vector<CanvasRenderElement> elements(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        BuildCanvasElement(list[i], 0, true, elements[i]);
    std::vector<CanvasDepthRecord> records;
    ComputeCanvasDepths(elements.data(), int(elements.size()), records);
    EXPECT_EQ(0, records[0].depth);
    EXPECT_EQ(1, records[1].depth);
    EXPECT_EQ(2, records[2].depth);
    EXPECT_EQ(3, records[3].depth);

    Build(list);
    // In depth order: flat A and tilted A (neighbours of one material), the
    // nested canvas, then the last flat A, which without the two would have
    // shared depth 0 and the first draw call.
    ASSERT_EQ(3u, data.batches.size());
    EXPECT_EQ(8, Call(data.batches[0].firstDrawCall).range.vertexCount);
    EXPECT_EQ(1, data.batches[1].isNestedCanvas);
    EXPECT_EQ(0, data.batches[1].drawCallCount);
    EXPECT_EQ(A(), data.batches[2].material);
    EXPECT_EQ(8, Call(data.batches[2].firstDrawCall).range.firstVertex);
}

TEST_P(CanvasBatchingTest, ADrawCallClosesBeforeSixtyFiveThousandVertices)
{
    Mesh* big = MakeQuads(10000); // 40,000 vertices
    std::vector<CanvasInstruction> list = {Instruction(big, A(), 1, 0, 0), Instruction(big, A(), 1, 0, 100)};
    Build(list);
    ASSERT_EQ(1u, data.batches.size());
    ASSERT_EQ(2, data.batches[0].drawCallCount);
    EXPECT_EQ(0, Call(0).range.firstVertex);
    EXPECT_EQ(40000, Call(1).range.firstVertex);
    EXPECT_EQ(60000 * 2, Call(1).range.firstIndexByte);
    // Its relative indices reach its vertices only through the base vertex,
    // the offset devices apply to indexed draws.
    EXPECT_EQ(0, Call(0).range.baseVertex);
    EXPECT_EQ(40000, Call(1).range.baseVertex);
    // The same properties on both.
    EXPECT_EQ(Call(0).properties.GetWordCount(), Call(1).properties.GetWordCount());
    // The second call's indices count from its own first vertex.
    const uint16_t* indices = IndexWords();
    EXPECT_EQ(0, indices[60000]);
    EXPECT_EQ(39999, indices[119999]);
}

TEST_P(CanvasBatchingTest, NothingIsBuiltForInvisibleOrBrokenInput)
{
    Mesh* quad = MakeQuads(1);
    // Alpha 0: an empty list.
    std::vector<CanvasInstruction> list = {Instruction(quad, A(), 1, 0, 0)};
    Build(list, 0);
    EXPECT_TRUE(data.batches.empty());

    // Each of these elements is dropped on its own.
    CanvasInstruction culled = Instruction(quad, A(), 1, 0, 0);
    culled.culled = 1;
    CanvasInstruction clear = Instruction(quad, A(), 1, 0, 0);
    clear.colour[3] = 0;
    CanvasInstruction faded = Instruction(quad, A(), 1, 0, 0);
    faded.inheritedAlpha = 0;
    CanvasInstruction noMaterial = Instruction(quad, 0, 1, 0, 0);
    CanvasInstruction deadMaterial = Instruction(quad, 123456, 1, 0, 0);
    CanvasInstruction noMesh = Instruction(quad, A(), 1, 0, 0);
    noMesh.SetMeshData(nullptr);
    std::vector<CanvasInstruction> dropped = {culled, clear, faded, noMaterial, deadMaterial, noMesh};
    Build(dropped);
    EXPECT_TRUE(data.batches.empty());
    EXPECT_EQ(0, data.usedDrawCalls);
}

TEST_P(CanvasBatchingTest, TheFinalAlphaIsRoundedToAByteAndMultipliesTheEntryColour)
{
    Mesh* quad = MakeQuads(1);
    CanvasInstruction in = Instruction(quad, A(), 1, 0, 0);
    in.colour[0] = 0.5f;
    in.inheritedAlpha = 0.5f;
    std::vector<CanvasInstruction> list = {in};
    Build(list, 0.5f);
    const uint8_t* colour = VertexBytes() + 24;
    EXPECT_EQ(127, colour[0]);
    EXPECT_EQ(255, colour[1]);
    // round(0.5 x 255) / 255 x 0.5 of 255.
    EXPECT_NEAR(64, colour[3], 1);
}

INSTANTIATE_TEST_SUITE_P(Workers, CanvasBatchingTest, ::testing::Bool());
} // namespace
