// The device base's dynamic batching over a device with memory buffers:
// index rebasing, quad and strip handling, the sprite and template copiers,
// the statistics of a released batch.
#include "Runtime/GraphicsDevices/GfxDevice/DynamicBatching.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/GraphicsDevices/GfxDevice/RecordingDevice.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace
{
// Vertex data here is an array of floats x: one 4-byte position per vertex.
int CopyX(void* destination, uint32_t, int stride, const Matrix4x4f& transform, const void* vertexData, int first,
          int count, uint32_t)
{
    // Skipping to the first vertex numbers the copied vertices from zero, which is why a list that
    // names vertices from first upwards has to be lowered by first when it joins the batch.
    const float* x = static_cast<const float*>(vertexData) + first;
    for (int v = 0; v < count; ++v)
    {
        // Of the matrix just the x translation is used, so with the identity a copied vertex keeps
        // its source value and can be traced back to it.
        const float moved = x[v] + transform.Get(0, 3);
        std::memcpy(static_cast<uint8_t*>(destination) + size_t(v) * size_t(stride), &moved, 4);
    }
    return count;
}

// Fixture that records draws in memory, so a test appends geometry, releases the batch and then
// reads the resulting indices, vertices and counters back from the device.
class DynamicBatchingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        // The copier is set through a free function, not on the device, so it would outlast the
        // test. TearDown puts nullptr back for that reason.
        SetDynamicBatchVertexCopier(&CopyX);
        identity.SetIdentity();
    }
    void TearDown() override
    {
        SetDynamicBatchVertexCopier(nullptr);
        ResetGraphicsCaps();
    }
    // Opens a batch with defaults that fit CopyX: a stride of 4 bytes for one float, and room for
    // 64 vertices and 64 indices. Tests that use sprites or templates pass the stride and mask of
    // their own layout.
    void Begin(int topology, int stride = 4, uint32_t mask = 1, int vertices = 64, int indices = 64)
    {
        device.BeginDynamicBatching(inputs, mask, stride, nullptr, vertices, indices, topology);
    }

    RecordingDevice device;
    ShaderInputMap inputs;
    Matrix4x4f identity;
    // The value equals its position in the array, so a float read back from the batch tells which
    // source vertex was copied there.
    const float xs[8] = {0, 1, 2, 3, 4, 5, 6, 7};
};
} // namespace

TEST_F(DynamicBatchingTest, QuadsTurnIntoTrianglesAndCountAsTriangles)
{
    // The index room of 16 is used up exactly by four quads of 4 indices, though 24 triangle
    // indices come out. The limit therefore holds for the indices as submitted, before quads are
    // split.
    Begin(kPrimitiveQuads, 4, 1, 64, 16);
    const uint16_t quad[4] = {4, 5, 6, 7};
    for (int i = 0; i < 4; ++i)
        device.DynamicBatchGeometry(identity, xs, 4, 4, quad, 4, 0);
    device.ReleaseDynamicBatchChunk(0);
    ASSERT_EQ(device.m_Draws.size(), 1u);
    const RecordingDevice::Draw& draw = device.m_Draws[0];
    EXPECT_EQ(draw.range.topology, kPrimitiveTriangles);
    ASSERT_EQ(draw.indices.size(), 24u);
    // These six belong to the second quad. Its indices 4 to 7 drop by the first vertex 4 and rise
    // by the 4 vertices already batched, giving 4, 5, 6, 7, which split into 4 5 6 and 4 6 7.
    EXPECT_EQ(std::vector<uint16_t>(draw.indices.begin() + 6, draw.indices.begin() + 12),
              (std::vector<uint16_t>{4, 5, 6, 4, 6, 7}));
    // Batch vertex 4 is the first one of the second quad, copied from xs[4], so a copy that
    // ignored the first vertex would give 0 here.
    EXPECT_EQ(device.VertexAt<float>(draw, 4), 4.0f);
    const GfxDeviceStats& stats = device.GetFrameStats();
    EXPECT_EQ(stats.m_Device.dynamicBatches, 1);
    // Four quads count as two triangles apiece, while the vertex count stays at 4 x 4 = 16 because
    // splitting a quad adds indices and no vertices.
    EXPECT_EQ(stats.m_Device.dynamicBatchedTriangles, 8);
    EXPECT_EQ(stats.m_Device.dynamicBatchedVertices, 16);
    EXPECT_EQ(stats.m_Device.dynamicBatchedObjects, 4);
}

TEST_F(DynamicBatchingTest, IndexListsOfAnyLengthAreRebasedWhole)
{
    // 13 and 19 indices: the wide moves, the narrower one and single tails.
    // The first list starts at vertex 2 of its mesh, so its offset wraps
    // below zero at 16 bits.
    std::vector<uint16_t> first, second, expected;
    // The values run from 2 to 7, which matches the append below with first vertex 2 and 6
    // vertices. After rebasing they run from 0 to 5.
    for (int i = 0; i < 13; ++i)
        first.push_back(uint16_t(2 + (i * 5) % 6));
    for (int i = 0; i < 19; ++i)
        second.push_back(uint16_t((i * 3) % 8));
    for (uint16_t index : first)
        expected.push_back(uint16_t(index - 2));
    // The first append took 6 vertices, so the second mesh, which starts at its vertex 0, moves up
    // by 6. For the first list the offset is 0 - 2, or 65534 in 16 bits, and 65534 + 2 comes back
    // round to 0.
    for (uint16_t index : second)
        expected.push_back(uint16_t(index + 6));
    // Neither 13 nor 19 is a multiple of 3 or 2, so the comparison also shows that list topologies
    // keep leftover indices and do not round the count down.
    for (int topology : {kPrimitiveTriangles, kPrimitiveLines})
    {
        Begin(topology);
        device.DynamicBatchGeometry(identity, xs, 2, 6, first.data(), int(first.size()), 0);
        device.DynamicBatchGeometry(identity, xs, 0, 8, second.data(), int(second.size()), 0);
        device.ReleaseDynamicBatchChunk(0);
        ASSERT_FALSE(device.m_Draws.empty());
        EXPECT_EQ(device.m_Draws.back().indices, expected) << topology;
    }
    // Sprites rebase the same way.
    Begin(kPrimitiveTriangles, 24, 0x1 | 0x4 | 0x8);
    // A sprite vertex is five floats: position x, y, z and then the texture coordinate. All stay
    // zero, as just the indices are compared below.
    const float quad[8][5] = {};
    device.DynamicBatchSprite(&identity, quad, 6, first.data(), int(first.size()), 0);
    device.DynamicBatchSprite(&identity, quad, 8, second.data(), int(second.size()), 0);
    device.ReleaseDynamicBatchChunk(0);
    std::vector<uint16_t> sprites;
    // A sprite append has no first vertex to subtract, so the first list goes through unchanged
    // and the second rises by the 6 vertices given with the first.
    for (uint16_t index : first)
        sprites.push_back(index);
    for (uint16_t index : second)
        sprites.push_back(uint16_t(index + 6));
    EXPECT_EQ(device.m_Draws.back().indices, sprites);
}

TEST_F(DynamicBatchingTest, StripsJoinWithDegenerateIndicesAndKeepTheirWinding)
{
    Begin(kPrimitiveTriangleStrip);
    // Five indices, an odd count, from vertex 2 on. The odd length matters because triangles in a
    // strip alternate their winding, so where the next strip begins decides which way it faces.
    const uint16_t odd[5] = {2, 3, 4, 5, 6};
    const uint16_t even[4] = {0, 1, 2, 3};
    device.DynamicBatchGeometry(identity, xs, 2, 5, odd, 5, 0);
    device.DynamicBatchGeometry(identity, xs, 0, 4, even, 4, 0);
    device.DynamicBatchGeometry(identity, xs, 0, 4, even, 4, 0);
    device.ReleaseDynamicBatchChunk(0);
    ASSERT_EQ(device.m_Draws.size(), 1u);
    // The first strip becomes 0 to 4. Being odd in length, it is joined by three indices, 4 4 5,
    // so the second strip starts at the even position 8. That one ends after 12 indices, so two, 8
    // 9, are enough to start the third at position 14.
    EXPECT_EQ(device.m_Draws[0].indices,
              (std::vector<uint16_t>{0, 1, 2, 3, 4, 4, 4, 5, 5, 6, 7, 8, 8, 9, 9, 10, 11, 12}));
    // 18 indices in one strip make 18 - 2 = 16 triangles, and the degenerate ones of the joins are
    // counted too.
    EXPECT_EQ(device.GetFrameStats().m_Device.dynamicBatchedTriangles, 16);
}

TEST_F(DynamicBatchingTest, AppendsThatWouldOverrunTheChunkAreLeftOut)
{
    Begin(kPrimitiveTriangles, 4, 1, 6, 6);
    const uint16_t triangle[3] = {0, 1, 2};
    device.DynamicBatchGeometry(identity, xs, 0, 4, triangle, 3, 0);
    device.DynamicBatchGeometry(identity, xs, 0, 4, triangle, 3, 0); // 8 vertices > 6
    // The refused append must leave the totals alone for this one to fit: 4 + 2 vertices and 3 + 3
    // indices fill the room of 6 and 6 exactly.
    device.DynamicBatchGeometry(identity, xs, 0, 2, triangle, 3, 0);
    device.ReleaseDynamicBatchChunk(0);
    ASSERT_EQ(device.m_Draws.size(), 1u);
    // The second triple is raised by 4, the vertices of the first append alone, so the append that
    // was left out moved no base either.
    EXPECT_EQ(device.m_Draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 4, 5, 6}));
    EXPECT_EQ(device.GetFrameStats().m_Device.dynamicBatchedObjects, 2);
}

TEST_F(DynamicBatchingTest, SpritesWriteTransformedPositionsColourAndFrameVectors)
{
    // The 52 bytes are position 12, normal 12, colour 4, texture coordinate 8 and tangent 16, in
    // that order, which puts them at bytes 0, 12, 24, 28 and 36. Bit 0x2 stands for the normal and
    // 0x80 for the tangent, as the layouts further down show by leaving them out.
    Begin(kPrimitiveTriangles, 52, 0x1 | 0x2 | 0x4 | 0x8 | 0x80);
    Matrix4x4f move;
    move.SetTranslate(Vector3f(10.0f, 0.0f, 0.0f));
    const float quad[2][5] = {{0, 0, 0, 0.25f, 0.75f}, {1, 1, 0, 1, 1}};
    const uint16_t indices[3] = {0, 1, 1};
    // The return value is the number of sprites in the current batch, so it goes 1, 2 here and
    // starts at 1 again after the next Begin.
    EXPECT_EQ(device.DynamicBatchSprite(&move, quad, 2, indices, 3, 0xFF00FF80u), 1);
    EXPECT_EQ(device.DynamicBatchSprite(&move, quad, 2, indices, 3, 0x11223344u), 2);
    device.ReleaseDynamicBatchChunk(0);
    ASSERT_EQ(device.m_Draws.size(), 1u);
    const RecordingDevice::Draw& draw = device.m_Draws[0];
    EXPECT_EQ(draw.indices, (std::vector<uint16_t>{0, 1, 1, 2, 3, 3}));
    // Source x is 1 and the matrix moves by 10, hence 11. The y next to it at byte 4 has no move
    // and stays 1.
    EXPECT_EQ(device.VertexAt<float>(draw, 1, 0), 11.0f);
    EXPECT_EQ(device.VertexAt<float>(draw, 1, 4), 1.0f);
    EXPECT_EQ(device.VertexAt<float>(draw, 0, 20), -1.0f);          // normal: minus the z column
    // Vertex 2 is the first of the second sprite, so it must carry that sprite's colour and not
    // the one passed with the first.
    EXPECT_EQ(device.VertexAt<uint32_t>(draw, 2, 24), 0x11223344u); // colour
    EXPECT_EQ(device.VertexAt<float>(draw, 0, 28), 0.25f);          // uv
    EXPECT_EQ(device.VertexAt<float>(draw, 0, 36), 1.0f);           // tangent: the x column, w -1
    EXPECT_EQ(device.VertexAt<float>(draw, 0, 48), -1.0f);

    // Without normals and tangents the colour and uv follow the position.
    Begin(kPrimitiveTriangles, 24, 0x1 | 0x4 | 0x8);
    EXPECT_EQ(device.DynamicBatchSprite(&move, quad, 2, indices, 3, 0x55667788u), 1);
    device.ReleaseDynamicBatchChunk(0);
    ASSERT_EQ(device.m_Draws.size(), 2u);
    const RecordingDevice::Draw& plain = device.m_Draws[1];
    EXPECT_EQ(device.VertexAt<float>(plain, 1, 0), 11.0f);
    EXPECT_EQ(device.VertexAt<uint32_t>(plain, 1, 12), 0x55667788u);
    EXPECT_EQ(device.VertexAt<float>(plain, 0, 16), 0.25f);
    EXPECT_EQ(device.VertexAt<float>(plain, 0, 20), 0.75f);
    EXPECT_EQ(device.VertexAt<float>(plain, 1, 20), 1.0f);

    // Tangents without normals follow the texture coordinate.
    Begin(kPrimitiveTriangles, 40, 0x1 | 0x4 | 0x8 | 0x80);
    EXPECT_EQ(device.DynamicBatchSprite(&move, quad, 2, indices, 3, 0x01020304u), 1);
    device.ReleaseDynamicBatchChunk(0);
    ASSERT_EQ(device.m_Draws.size(), 3u);
    // In 40 bytes the tangent starts at 12 + 4 + 8 = 24, and its w is three floats further at 36.
    const RecordingDevice::Draw& tangents = device.m_Draws[2];
    EXPECT_EQ(device.VertexAt<float>(tangents, 1, 0), 11.0f);
    EXPECT_EQ(device.VertexAt<uint32_t>(tangents, 1, 12), 0x01020304u);
    EXPECT_EQ(device.VertexAt<float>(tangents, 0, 20), 0.75f);
    EXPECT_EQ(device.VertexAt<float>(tangents, 1, 24), 1.0f);
    EXPECT_EQ(device.VertexAt<float>(tangents, 1, 36), -1.0f);
}

TEST_F(DynamicBatchingTest, SpritePositionsAreTheBitsOfTheScalarTransform)
{
    // A rotated, scaled and moved matrix whose sums round differently when
    // they are added in another order.
    Matrix4x4f m;
    // The matrix is given in memory order, one column after another, with the translation in the
    // last four. Moves as large as 1e4 beside products below 1 make the rounding depend on the
    // order of the additions.
    const float values[16] = {0.8f,  0.3f,   -0.52f, 0.0f, -0.41f, 1.7f,    0.09f, 0.0f,
                              0.33f, -0.21f, 2.9f,   0.0f, 1e4f,   -3.3e3f, 0.7f,  1.0f};
    std::memcpy(m.GetPtr(), values, sizeof(values));
    const float quad[4][5] = {
        {0.1f, 0.2f, 0.3f, 0, 0}, {1e-3f, 7.5f, -2.25f, 1, 0}, {-3.7f, 1e3f, 0.6f, 0, 1}, {12.3f, -0.07f, 9.9f, 1, 1}};
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    for (const uint32_t mask : {0x1u | 0x4u | 0x8u, 0x1u | 0x2u | 0x4u | 0x8u | 0x80u})
    {
        // 0xD is the mask without normal and tangent, at 24 bytes a vertex; the full mask needs
        // 52. Both layouts are run since the position must not depend on what follows it.
        const int stride = mask == 0xDu ? 24 : 52;
        Begin(kPrimitiveTriangles, stride, mask);
        device.DynamicBatchSprite(&m, quad, 4, indices, 6, 0xFFFFFFFFu);
        device.ReleaseDynamicBatchChunk(0);
        const RecordingDevice::Draw& draw = device.m_Draws.back();
        for (int v = 0; v < 4; ++v)
        {
            const Vector3f expected = m.MultiplyPoint3(Vector3f(quad[v][0], quad[v][1], quad[v][2]));
            // Bits are compared because a float comparison would accept -0 for 0 and would let no
            // close but different rounding be told apart by tolerance.
            EXPECT_EQ(device.VertexAt<uint32_t>(draw, v, 0), std::bit_cast<uint32_t>(expected.x)) << v;
            EXPECT_EQ(device.VertexAt<uint32_t>(draw, v, 4), std::bit_cast<uint32_t>(expected.y)) << v;
            EXPECT_EQ(device.VertexAt<uint32_t>(draw, v, 8), std::bit_cast<uint32_t>(expected.z)) << v;
        }
    }
}

TEST_F(DynamicBatchingTest, TemplatePlacementsExpandIntoFortyByteVertices)
{
    Begin(kPrimitiveTriangles, 40);
    const uint32_t pairsA[4] = {100, 101, 102, 103};
    const uint16_t indicesA[3] = {0, 1, 1}; // odd: the last is dropped
    const uint32_t pairsB[2] = {200, 201};
    const uint16_t indicesB[2] = {0, 0};
    // A template names its pairs, its vertex count, its indices and its index count. A pair is two
    // words for one vertex, so the four words of the first template serve 2 vertices.
    const DynamicBatchTemplate templates[2] = {{pairsA, 2, indicesA, 3}, {pairsB, 1, indicesB, 2}};
    // A placement is eight words, and the top byte of its fourth word picks the template. The
    // first one picks template 1 and the second template 0, so order in the batch differs from
    // order in the array.
    const uint32_t placements[16] = {1, 2, 3, 1u << 24, 5, 6, 7, 8, 11, 12, 13, 0u << 24, 15, 16, 17, 18};
    // The closing 3 and 4 match what the two placements add up to: 1 + 2 vertices and 2 + 2
    // indices, the latter after the odd index is dropped.
    device.DynamicBatchMesh(templates, 2, placements, 17, 3, 4);
    device.ReleaseDynamicBatchChunk(0);
    ASSERT_EQ(device.m_Draws.size(), 1u);
    const RecordingDevice::Draw& draw = device.m_Draws[0];
    // Template 1 gives 0, 0 and takes one vertex. Template 0 then gives its first two indices, 0
    // and 1, raised by 1.
    EXPECT_EQ(draw.indices, (std::vector<uint16_t>{0, 0, 1, 2}));
    // A vertex is the first four placement words, then the template's pair, then the last four
    // placement words: 4 + 2 + 4 words, or 40 bytes.
    const uint32_t vertex0[10] = {1, 2, 3, 1u << 24, 200, 201, 5, 6, 7, 8};
    const uint32_t vertex2[10] = {11, 12, 13, 0, 102, 103, 15, 16, 17, 18};
    for (int w = 0; w < 10; ++w)
    {
        EXPECT_EQ(device.VertexAt<uint32_t>(draw, 0, w * 4), vertex0[w]) << w;
        EXPECT_EQ(device.VertexAt<uint32_t>(draw, 2, w * 4), vertex2[w]) << w;
    }
    EXPECT_EQ(device.GetFrameStats().m_Device.dynamicBatchedObjects, 2);

    // A template index past the array is refused whole.
    Begin(kPrimitiveTriangles, 40);
    const uint32_t stray[8] = {0, 0, 0, 5u << 24, 0, 0, 0, 0};
    device.DynamicBatchMesh(templates, 2, stray, 8, 1, 0);
    device.ReleaseDynamicBatchChunk(0);
    EXPECT_EQ(device.m_Draws.size(), 1u); // nothing in the batch: nothing drawn
}

TEST_F(DynamicBatchingTest, WithoutAChunkEverythingIsIgnored)
{
    GfxDeviceNull null;
    null.BeginDynamicBatching(inputs, 1, 4, nullptr, 8, 8, kPrimitiveTriangles);
    const uint16_t triangle[3] = {0, 1, 2};
    null.DynamicBatchGeometry(identity, xs, 0, 3, triangle, 3, 0);
    // With no chunk open the sprite count stays 0, which a caller can tell from a first sprite
    // that was accepted and returned 1.
    EXPECT_EQ(null.DynamicBatchSprite(&identity, xs, 0, nullptr, 0, 0), 0);
    null.ReleaseDynamicBatchChunk(0);
    EXPECT_EQ(null.GetFrameStats().m_Device.dynamicBatches, 0);
}
