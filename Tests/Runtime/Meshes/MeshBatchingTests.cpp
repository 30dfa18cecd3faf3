// Mesh renderers' batch drawing over a null device that keeps its buffers:
// which instances merge, how static-batch runs draw, what a dynamic batch
// writes.
#include "Runtime/GraphicsDevices/GfxDevice/DynamicBatching.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/MeshBatching.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Player/AddComponent.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Meshes/BatchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Records buffers, batches and draws in the device instead of rendering, so a test can read which
// path the renderer took and what was written.
class MeshBatchingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device is a member, so it outlives the object model, which TearDown takes down
        // before it clears the global pointer.
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Mesh>(), ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass),
                            ClassOf<MeshRenderer>(&MeshRenderer::InitializeClass),
                            ClassOf<MeshFilter>(&MeshFilter::InitializeClass)});
        // Binds positions only, which is why a batched vertex in these tests is 12 bytes.
        channels.Bind(kShaderChannelVertex, 0);
    }
    void TearDown() override
    {
        // Queued scene registrations refer to renderers, so they are worked off before those are
        // destroyed.
        Renderer::ProcessPendingSceneRegistrations(true);
        TearDownObjectModel();
        SetGfxDevice(nullptr);
    }
    // A mesh of vertexCount vertices along x with one submesh of topology.
    static Mesh* MakeMesh(int vertexCount, int topology, const std::vector<uint16_t>& indices)
    {
        Mesh* mesh = Mesh::CreateMeshFromCode();
        std::vector<Vector3f> positions;
        // Each x equals the vertex index, so a moved vertex can be recognised by its x; y
        // alternates between 0 and 1 to keep the triangles from being flat.
        for (int v = 0; v < vertexCount; ++v)
            positions.push_back(Vector3f(float(v), float(v % 2), 0.0f));
        mesh->SetVertices(positions.data(), positions.size());
        EXPECT_TRUE(mesh->SetIndices(indices.data(), indices.size(), 0, topology, Mesh::kIndices16Bit));
        return mesh;
    }
    // Covers all vertices with whole triangles and needs at least three. For 301 vertices the loop
    // ends with 297, 298, 299, and the extra triangle 298, 299, 300 picks up the last vertex by
    // sharing two others.
    static Mesh* MakeTriangles(int vertexCount)
    {
        std::vector<uint16_t> indices;
        for (int v = 0; v + 2 < vertexCount; v += 3)
            indices.insert(indices.end(), {uint16_t(v), uint16_t(v + 1), uint16_t(v + 2)});
        if (vertexCount % 3 != 0) // every vertex is used
            indices.insert(indices.end(),
                           {uint16_t(vertexCount - 3), uint16_t(vertexCount - 2), uint16_t(vertexCount - 1)});
        return MakeMesh(vertexCount, kPrimitiveTriangles, indices);
    }
    MeshRenderer* MakeRenderer(Mesh* mesh)
    {
        GameObject* object =
            CreateGameObjectWithComponents("Batched", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        auto* filter = static_cast<MeshFilter*>(object->FindComponent(kClassIDMeshFilter));
        filter->SetSharedMesh(PPtr<Mesh>(mesh));
        auto* renderer = static_cast<MeshRenderer*>(object->FindComponent(kClassIDMeshRenderer));
        // One material slot gives the renderer the single subset that the instances draw.
        renderer->SetMaterialCount(1);
        return renderer;
    }
    // Describes one draw of the renderer, moved by x alone. Row 0, column 3 of the matrix is the x
    // translation.
    static BatchInstance At(MeshRenderer* renderer, float x, int transformType = 0, int subset = 0)
    {
        BatchInstance instance;
        instance.worldMatrix.SetIdentity();
        instance.worldMatrix.Get(0, 3) = x;
        instance.renderer = renderer;
        instance.subsetIndex = subset;
        instance.transformType = transformType;
        return instance;
    }
    void Render(const std::vector<BatchInstance>& instances, bool allowDynamic = true)
    {
        // The first instance's renderer draws the whole list, its own entry included, so the list
        // must not be empty.
        instances[0].renderer->DynamicBatchRender(instances.data(), int(instances.size()), channels, allowDynamic);
    }

    BatchRecordingDevice device;
    VertexChannelBindings channels;
};
} // namespace

TEST_F(MeshBatchingTest, VertexAndChannelLimitsDecideWhatMayBatch)
{
    // 300 vertices with three channels make exactly 900 vertex-channels and still batch. One
    // vertex more or one channel more goes over the limit.
    Mesh* small = MakeTriangles(300);
    Mesh* large = MakeTriangles(301);
    const uint32_t three = kShaderChannelVertexMask | kShaderChannelColorMask | kShaderChannelTexCoord0Mask;
    const uint32_t four = three | kShaderChannelTexCoord1Mask;
    EXPECT_TRUE(CanDynamicBatch(*small, three, 300));
    EXPECT_FALSE(CanDynamicBatch(*large, three, 301));
    EXPECT_FALSE(CanDynamicBatch(*small, four, 300)) << "1200 vertex-channels > 900";
    Mesh* empty = Mesh::CreateMeshFromCode();
    // A mesh without vertices is refused too, although 0 lies under both limits.
    EXPECT_FALSE(CanDynamicBatch(*empty, three, 0));

    // Texture coordinate sets below the highest requested one are added: asking for set 1 brings
    // in set 0, and asking for 0 and 3 brings in 1 and 2. That makes four sets plus the tangent,
    // the five bits of the last mask. Without texture coordinates the mask stays as it is.
    struct Case
    {
        uint32_t requested, expected;
    } cases[] = {
        {kShaderChannelVertexMask | kShaderChannelColorMask | kShaderChannelTexCoord1Mask,
         kShaderChannelVertexMask | kShaderChannelColorMask | kShaderChannelTexCoord0Mask |
             kShaderChannelTexCoord1Mask},
        {kShaderChannelVertexMask | kShaderChannelNormalMask, kShaderChannelVertexMask | kShaderChannelNormalMask},
        {kShaderChannelTexCoord0Mask | kShaderChannelTexCoord3Mask | kShaderChannelTangentMask, 0xF8u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DynamicBatchChannelMask(c.requested), c.expected) << c.requested;
}

TEST_F(MeshBatchingTest, SmallMeshesDrawAsOneTransformedBatch)
{
    Mesh* mesh = MakeTriangles(3);
    MeshRenderer* a = MakeRenderer(mesh);
    MeshRenderer* b = MakeRenderer(mesh);
    // One renderer appears twice with different matrices; each entry is still an instance of its
    // own.
    Render({At(a, 0.0f), At(b, 10.0f), At(a, 20.0f)});
    ASSERT_EQ(device.batches.size(), 1u);
    EXPECT_EQ(device.batches[0].appended, 3);
    // Three instances of three vertices and three indices each give 9 and 9. The stride is one
    // position of three floats, 12 bytes.
    EXPECT_EQ(device.batches[0].maxVertices, 9);
    EXPECT_EQ(device.batches[0].maxIndices, 9);
    EXPECT_EQ(device.batches[0].stride, 12);
    ASSERT_EQ(device.draws.size(), 1u) << "one draw of the chunk";
    ASSERT_EQ(device.draws[0].ranges.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 9);

    // The chunk holds the vertices moved to world space and rebased indices.
    const DrawBuffersRange& range = device.draws[0].ranges[0];
    // The batch may start anywhere in the shared buffer, so vertices are read from the range's
    // first vertex on, not from byte 0.
    const std::vector<uint8_t>& vertices = device.contents[device.draws[0].stream.buffer];
    ASSERT_GE(vertices.size(), size_t(range.firstVertex + 9) * 12);
    std::vector<float> xs;
    for (int v = 0; v < 9; ++v)
    {
        float x;
        std::memcpy(&x, vertices.data() + size_t(range.firstVertex + v) * 12, 4);
        xs.push_back(x);
    }
    // Each mesh has x values 0, 1 and 2, and the instances add 0, 10 and 20, in the order they
    // were passed.
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 10, 11, 12, 20, 21, 22}));
}

TEST_F(MeshBatchingTest, WhatMayNotBatchDrawsAlone)
{
    Mesh* small = MakeTriangles(3);
    MeshRenderer* a = MakeRenderer(small);
    MeshRenderer* b = MakeRenderer(small);
    MeshRenderer* big = MakeRenderer(MakeTriangles(301));

    Render({At(a, 0.0f, 4), At(b, 1.0f, 4)});
    EXPECT_TRUE(device.batches.empty()) << "odd negative scale never batches";
    EXPECT_EQ(device.draws.size(), 2u);

    // The device keeps adding to its records, so they are emptied before the next case counts its
    // draws.
    device.draws.clear();
    device.batches.clear();
    // 301 vertices are one too many for a batch, even with the single channel bound here.
    Render({At(big, 0.0f), At(big, 1.0f)});
    EXPECT_TRUE(device.batches.empty());
    EXPECT_EQ(device.draws.size(), 2u);

    device.draws.clear();
    // These two instances could batch, so only the flag keeps them apart.
    Render({At(a, 0.0f), At(b, 1.0f)}, false);
    EXPECT_TRUE(device.batches.empty()) << "dynamic batching not allowed";
    EXPECT_EQ(device.draws.size(), 2u);

    device.draws.clear();
    // Only the second renderer gets extra streams, but a batch of two needs both to qualify, so
    // each draws alone. This case comes last because the streams stay set on the renderer.
    b->SetAdditionalVertexStreams(small);
    Render({At(a, 0.0f), At(b, 1.0f)});
    EXPECT_TRUE(device.batches.empty()) << "additional streams never batch";
    EXPECT_EQ(device.draws.size(), 2u);
}

TEST_F(MeshBatchingTest, StripsJoinWithTwoIndicesAndOddStripsKeepTheirWinding)
{
    // Strips can share a draw only with repeated indices between them, which form triangles
    // without area.
    MeshRenderer* even = MakeRenderer(MakeMesh(4, kPrimitiveTriangleStrip, {0, 1, 2, 3}));
    Render({At(even, 0.0f), At(even, 5.0f)});
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 4 + 2 + 4);
    // The reserve is an upper bound, 4 + 1 and 4 + 3. An even strip needs no padding index, so
    // only 10 of the 12 are used.
    EXPECT_EQ(device.batches[0].maxIndices, 5 + 7) << "1 for the first strip, 3 for each joined";

    device.draws.clear();
    MeshRenderer* odd = MakeRenderer(MakeMesh(5, kPrimitiveTriangleStrip, {0, 1, 2, 3, 4}));
    Render({At(odd, 0.0f), At(odd, 5.0f)});
    ASSERT_EQ(device.draws.size(), 1u);
    // An odd strip gets one index more, so the next one starts at an even place and its triangles
    // keep facing the same way. That gives 6 + 2 + 6 = 14.
    EXPECT_EQ(device.draws[0].ranges[0].indexCount, 5 + 1 + 2 + 5 + 1);
}

TEST_F(MeshBatchingTest, StaticBatchRunDrawsOnceWithARangePerInstance)
{
    // One combined mesh of three submeshes, one per renderer.
    Mesh* combined = MakeTriangles(9);
    // The combined mesh starts with one submesh for all nine vertices; the loop then gives each of
    // the three its own triangle.
    combined->SetSubMeshCount(3, false);
    for (uint16_t s = 0; s < 3; ++s)
    {
        const uint16_t triangle[3] = {uint16_t(3 * s), uint16_t(3 * s + 1), uint16_t(3 * s + 2)};
        ASSERT_TRUE(combined->SetIndices(triangle, 3, s, kPrimitiveTriangles, Mesh::kIndices16Bit));
    }
    std::vector<BatchInstance> instances;
    for (int s = 0; s < 3; ++s)
    {
        MeshRenderer* renderer = MakeRenderer(combined);
        // Points the renderer's only material slot at submesh s. From then on the renderer counts
        // as part of a static batch, which the next check relies on.
        renderer->SetSubsetIndex(0, s);
        ASSERT_NE(renderer->GetStaticBatchMesh(), nullptr);
        instances.push_back(At(renderer, float(s), 0, s));
    }
    Render(instances);
    // The vertices already lie in one mesh, so nothing is copied into a dynamic batch: the run is
    // one draw with three index ranges.
    EXPECT_TRUE(device.batches.empty());
    ASSERT_EQ(device.draws.size(), 1u);
    ASSERT_EQ(device.draws[0].ranges.size(), 3u);
    // Each submesh holds three 16-bit indices, 6 bytes, so the ranges start at bytes 0, 6 and 12.
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(device.draws[0].ranges[s].firstIndexByte, 6 * s);
    ASSERT_EQ(device.staticStats.size(), 1u);
    EXPECT_EQ(device.staticStats[0], (std::vector<int>{3, 9, 3}));
}

TEST_F(MeshBatchingTest, BatchCopyMovesPointsTurnsVectorsAndCopiesTheRest)
{
    // The copier is fetched through a global slot, so it has to be installed before the getter can
    // return one.
    InstallDynamicBatchVertexCopier();
    const DynamicBatchVertexCopier copy = GetDynamicBatchVertexCopier();
    ASSERT_NE(copy, nullptr);
    Mesh* mesh = Mesh::CreateMeshFromCode();
    // The copy starts at vertex 1. Vertex 0 holds other values, so a copier that ignored the start
    // would be caught.
    const Vector3f positions[2] = {Vector3f(9.0f, 9.0f, 9.0f), Vector3f(1.0f, 2.0f, 3.0f)};
    const Vector3f normals[2] = {Vector3f(0.0f, 0.0f, 1.0f), Vector3f(1.0f, 0.0f, 0.0f)};
    const Vector4f tangents[2] = {Vector4f(1.0f, 0.0f, 0.0f, 1.0f), Vector4f(0.0f, 1.0f, 0.0f, -1.0f)};
    const ColorRGBA32 colors[2] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(10, 20, 30, 40)};
    const float uvs[4] = {0.0f, 0.0f, 0.25f, 0.75f};
    mesh->SetVertices(positions, 2);
    mesh->SetNormals(normals, 2);
    mesh->SetTangents(tangents, 2);
    mesh->SetColors32(colors, 2);
    mesh->SetUv(0, uvs, 2, 2);
    // A quarter turn about z (x to y), then moved by (5, 6, 7).
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = 0.0f;
    m.Get(0, 1) = -1.0f;
    m.Get(1, 0) = 1.0f;
    m.Get(1, 1) = 0.0f;
    m.Get(0, 3) = 5.0f;
    m.Get(1, 3) = 6.0f;
    m.Get(2, 3) = 7.0f;

    // Per mask the floats of the second vertex, channel by channel in
    // layout order, with the colour as its four bytes; texture coordinates 1
    // are missing from the mesh and written as zeros.
    const uint32_t plain = kShaderChannelVertexMask | kShaderChannelColorMask | kShaderChannelTexCoord0Mask;
    struct Case
    {
        uint32_t mask;
        int stride;
        // The floats on either side of the colour, which is compared as bytes because it is not a
        // float. The second case's stride is 12 + 12 + 4 + 8 + 16 = 52.
        std::vector<float> before, after;
    } cases[] = {
        {plain, 24, {3, 7, 10}, {0.25f, 0.75f}},
        {plain | kShaderChannelNormalMask | kShaderChannelTangentMask,
         52,
         {3, 7, 10, 0, 1, 0},
         {0.25f, 0.75f, -1, 0, 0, -1}},
        {plain | kShaderChannelTexCoord1Mask, 32, {3, 7, 10}, {0.25f, 0.75f, 0, 0}},
        {kShaderChannelVertexMask | kShaderChannelColorMask, 16, {3, 7, 10}, {}},
    };
    for (const Case& c : cases)
    {
        // Four bytes more than the vertex needs, filled with a marker, show a write past the
        // stride.
        std::vector<uint8_t> out(size_t(c.stride) + 4, 0xEE);
        // Copies one vertex, starting at index 1, and returns the number copied.
        ASSERT_EQ(copy(out.data(), c.mask, c.stride, m, &mesh->GetVertexData(), 1, 1, 0), 1) << c.mask;
        std::vector<float> before(c.before.size()), after(c.after.size());
        std::memcpy(before.data(), out.data(), before.size() * 4);
        // The colour follows the position, and the normal where there is one: byte 12 without a
        // normal, byte 24 with it.
        const size_t colorAt = before.size() * 4;
        std::memcpy(after.data(), out.data() + colorAt + 4, after.size() * 4);
        EXPECT_EQ(before, c.before) << c.mask;
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + long(colorAt), out.begin() + long(colorAt) + 4),
                  (std::vector<uint8_t>{10, 20, 30, 40}))
            << c.mask;
        EXPECT_EQ(after, c.after) << c.mask;
        EXPECT_EQ(out[size_t(c.stride)], 0xEE) << "nothing past the stride, mask " << c.mask;
    }
}

TEST_F(MeshBatchingTest, BatchCopyOfPackedMeshesGivesTheScalarTransformsBitsAndTheSourceBytes)
{
    InstallDynamicBatchVertexCopier();
    const DynamicBatchVertexCopier copy = GetDynamicBatchVertexCopier();
    ASSERT_NE(copy, nullptr);
    // Values whose sums round differently when summed in another order.
    const Vector3f positions[4] = {Vector3f(9.0f, 9.0f, 9.0f), Vector3f(0.1f, -3.7f, 1e7f),
                                   Vector3f(1.0f / 3, 2.9f, -0.3f), Vector3f(-123.456f, 7e-3f, 65.5f)};
    const ColorRGBA32 colors[4] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(10, 20, 30, 40), ColorRGBA32(50, 60, 70, 80),
                                   ColorRGBA32(255, 0, 128, 7)};
    const float uvs[8] = {0.0f, 0.0f, 0.25f, 0.75f, 0.5f, -1.0f, 3.0f, 0.125f};
    Matrix4x4f m;
    // Each group of four is one column, so the last group holds the translation. Its 1e4 beside
    // small factors makes the rounding depend on the order of the sums.
    const float values[16] = {0.3f,  1.7f, -0.9f, 0.0f, 2.1f, 0.01f, 5.5f, 0.0f,
                              -1.3f, 0.7f, 0.11f, 0.0f, 1e4f, -0.2f, 3.3f, 1.0f};
    std::memcpy(m.GetPtr(), values, sizeof(values));

    const uint32_t vertex = kShaderChannelVertexMask, color = kShaderChannelColorMask, uv = kShaderChannelTexCoord0Mask;
    struct Case
    {
        uint32_t mask;
        int layoutStride;
    } cases[] = {{vertex | color, 16}, {vertex | uv, 20}, {vertex | color | uv, 24}};
    for (const Case& c : cases)
    {
        // The mesh holds exactly the channels copied, packed in one stream.
        Mesh* mesh = Mesh::CreateMeshFromCode();
        mesh->SetVertices(positions, 4);
        if (c.mask & color)
            mesh->SetColors32(colors, 4);
        if (c.mask & uv)
            mesh->SetUv(0, uvs, 2, 4);
        // Widens the stride by four bytes, so each vertex is followed by a gap that the copier
        // must leave untouched.
        const int stride = c.layoutStride + 4;
        std::vector<uint8_t> out(size_t(stride) * 3, 0xEE);
        // Copies vertices 1 to 3 and leaves out vertex 0, so output vertex v comes from source
        // vertex v + 1.
        ASSERT_EQ(copy(out.data(), c.mask, stride, m, &mesh->GetVertexData(), 1, 3, 0), 3) << c.mask;
        for (int v = 0; v < 3; ++v)
        {
            const uint8_t* at = out.data() + size_t(v) * size_t(stride);
            const Vector3f expected = m.MultiplyPoint3(positions[v + 1]);
            // Compares bits, not values within a tolerance: a vectorised copy has to add in the
            // same order as MultiplyPoint3 to pass.
            EXPECT_EQ(std::memcmp(at, &expected, 12), 0) << "mask " << c.mask << " vertex " << v;
            // Walks the packed layout: the position takes 12 bytes, then come 4 for the colour and
            // 8 for the texture coordinates, if the mask has them.
            size_t offset = 12;
            if (c.mask & color)
            {
                EXPECT_EQ(std::memcmp(at + offset, &colors[v + 1], 4), 0) << c.mask;
                offset += 4;
            }
            if (c.mask & uv)
            {
                EXPECT_EQ(std::memcmp(at + offset, uvs + 2 * (v + 1), 8), 0) << c.mask;
                offset += 8;
            }
            // Guards the test's own table: the channels walked must add up to the stride listed
            // for the case.
            EXPECT_EQ(offset, size_t(c.layoutStride));
            EXPECT_EQ(std::vector<uint8_t>(at + offset, at + stride), std::vector<uint8_t>(4, 0xEE))
                << "nothing past the layout, mask " << c.mask;
        }
    }
}

TEST_F(MeshBatchingTest, BatchCopyOfPointsAndNormalsGivesTheScalarTransformsBits)
{
    InstallDynamicBatchVertexCopier();
    const DynamicBatchVertexCopier copy = GetDynamicBatchVertexCopier();
    ASSERT_NE(copy, nullptr);
    // Values whose sums round differently when summed in another order.
    const Vector3f positions[4] = {Vector3f(9.0f, 9.0f, 9.0f), Vector3f(0.1f, -3.7f, 1e7f),
                                   Vector3f(1.0f / 3, 2.9f, -0.3f), Vector3f(-123.456f, 7e-3f, 65.5f)};
    const Vector3f normals[4] = {Vector3f(0.0f, 0.0f, 1.0f), Vector3f(0.6f, -0.8f, 1e-3f),
                                 Vector3f(1.0f / 7, 0.99f, -0.1f), Vector3f(-0.3f, 0.3f, 0.9055f)};
    const float uvs[8] = {0.0f, 0.0f, 0.25f, 0.75f, 0.5f, -1.0f, 3.0f, 0.125f};
    Mesh* mesh = Mesh::CreateMeshFromCode();
    mesh->SetVertices(positions, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetUv(0, uvs, 2, 4);
    Matrix4x4f m;
    const float values[16] = {0.3f,  1.7f, -0.9f, 0.0f, 2.1f, 0.01f, 5.5f, 0.0f,
                              -1.3f, 0.7f, 0.11f, 0.0f, 1e4f, -0.2f, 3.3f, 1.0f};
    std::memcpy(m.GetPtr(), values, sizeof(values));

    const uint32_t pointNormal = kShaderChannelVertexMask | kShaderChannelNormalMask;
    // Passed as the last argument of the copy. With it, the normals are expected to be turned by
    // matrix rows scaled to unit length; the points still use the matrix as it is.
    constexpr uint32_t kNormalizeRows = 16;
    struct Case
    {
        uint32_t mask, flags;
        int layoutStride;
    } cases[] = {{pointNormal, 0, 24},
                 {pointNormal | kShaderChannelTexCoord0Mask, 0, 32},
                 {pointNormal | kShaderChannelTexCoord0Mask, kNormalizeRows, 32}};
    for (const Case& c : cases)
    {
        // Rebuilds the expected turning part for the normals. Translation is left out, since a
        // direction does not move.
        float r[3][3];
        for (int row = 0; row < 3; ++row)
        {
            // The length is taken along a row, across the three columns, and all three entries of
            // that row are divided by it.
            const float length = std::sqrt(m.Get(row, 0) * m.Get(row, 0) + m.Get(row, 1) * m.Get(row, 1) +
                                           m.Get(row, 2) * m.Get(row, 2));
            for (int col = 0; col < 3; ++col)
                r[row][col] = c.flags != 0 ? m.Get(row, col) / length : m.Get(row, col);
        }
        const int stride = c.layoutStride + 4;
        std::vector<uint8_t> out(size_t(stride) * 3, 0xEE);
        ASSERT_EQ(copy(out.data(), c.mask, stride, m, &mesh->GetVertexData(), 1, 3, c.flags), 3) << c.mask;
        for (int v = 0; v < 3; ++v)
        {
            const uint8_t* at = out.data() + size_t(v) * size_t(stride);
            const Vector3f point = m.MultiplyPoint3(positions[v + 1]);
            const Vector3f& n = normals[v + 1];
            float turned[3];
            for (int row = 0; row < 3; ++row)
                turned[row] = r[row][0] * n.x + r[row][1] * n.y + r[row][2] * n.z;
            EXPECT_EQ(std::memcmp(at, &point, 12), 0) << "mask " << c.mask << " vertex " << v;
            EXPECT_EQ(std::memcmp(at + 12, turned, 12), 0) << "mask " << c.mask << " vertex " << v;
            // Only the 32-byte layouts carry texture coordinates, at byte 24 behind a 12-byte
            // position and a 12-byte normal. They are copied unchanged.
            if (c.layoutStride == 32)
            {
                EXPECT_EQ(std::memcmp(at + 24, uvs + 2 * (v + 1), 8), 0) << c.mask;
            }
            EXPECT_EQ(std::vector<uint8_t>(at + c.layoutStride, at + stride), std::vector<uint8_t>(4, 0xEE))
                << "nothing past the layout, mask " << c.mask;
        }
    }
}
