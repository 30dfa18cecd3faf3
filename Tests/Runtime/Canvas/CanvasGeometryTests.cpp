// The geometry writer: transformed vertices with defaults for missing
// channels, colour conversion, rebased indices, and its reference handling.
#include "Tests/Runtime/Canvas/CanvasTestSupport.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Mirrors the canvas vertex byte for byte: 12 + 12 + 4 + 8 + 8 + 16 = 60. The assertion below
// stops the build if the two sizes drift apart.
struct Vertex
{
    float position[3];
    float normal[3];
    uint8_t colour[4];
    float uv0[2];
    float uv1[2];
    float tangent[4];
};
static_assert(sizeof(Vertex) == kCanvasVertexSize);

class CanvasGeometryTest : public CanvasTest
{
protected:
    void TearDown() override
    {
        SetCanvasLinearColorSpace(false);
        CanvasTest::TearDown();
    }
    Vertex VertexAt(int i) const
    {
        Vertex v;
        // Copied out byte by byte, as the buffer is plain bytes with no Vertex objects in it. A
        // Build must have filled the buffer first, and i is not checked.
        std::memcpy(&v, VertexBytes() + size_t(i) * kCanvasVertexSize, sizeof v);
        return v;
    }
    // An entry for the whole first sub-mesh of the mesh, with one reference.
    static CanvasGeometryEntry Entry(Mesh* mesh, const Matrix4x4f& matrix, uint32_t drawCallFirstVertex = 0)
    {
        CanvasGeometryEntry e{};
        e.meshData = const_cast<SharedMeshData*>(&mesh->GetSharedMeshData());
        // The entry holds this reference until someone gives it back, as writing the geometry does
        // not. A test with a job on the stack releases it by hand; FreeCanvasSharedJob does it for
        // a job on the heap.
        e.meshData->Retain();
        const SubMesh& s = mesh->GetSubMesh(0);
        e.firstVertex = s.firstVertex;
        e.vertexCount = s.vertexCount;
        e.firstByte = s.firstByte;
        e.indexCount = s.indexCount;
        e.toCanvas = matrix;
        for (float& c : e.colour)
            c = 1;
        e.drawCallFirstVertex = drawCallFirstVertex;
        e.valid = 1;
        return e;
    }
};

TEST_F(CanvasGeometryTest, MissingChannelsGetDefaultsAndNormalsStayUnitUnderScale)
{
    Mesh* quad = MakeQuads(1);
    Matrix4x4f m;
    m.SetIdentity();
    // Scale 2 and a quarter turn about z.
    m[0] = 0;
    // The elements are stored column by column: x maps to (0, 2, 0), y to (-2, 0, 0), and element
    // 12 moves the result by 10 along x.
    m[1] = 2;
    m[4] = -2;
    m[5] = 0;
    m[10] = 2;
    m[12] = 10;
    CanvasSharedJob job;
    job.entries.push_back(Entry(quad, m));
    job.entries[0].colour[1] = 0.5f;
    job.elementCount = 1;
    std::vector<Vertex> out(4);
    std::vector<uint16_t> indices(6);
    // The sizes are in bytes: 4 vertices of 60 and 6 indices of 2.
    WriteCanvasGeometry(job, out.data(), 4 * kCanvasVertexSize, indices.data(), 12, false);

    // Vertex 2 is (1, 1, 0): x' = -2 + 10, y' = 2.
    EXPECT_FLOAT_EQ(8, out[2].position[0]);
    EXPECT_FLOAT_EQ(2, out[2].position[1]);
    // (0, 0, -1) and (1, 0, 0) through the normalised matrix.
    EXPECT_FLOAT_EQ(-1, out[0].normal[2]);
    EXPECT_FLOAT_EQ(0, out[0].tangent[0]);
    // The default tangent (1, 0, 0) is turned onto y and keeps length 1. The unnormalised matrix
    // would give 2 here, and -2 for the normal's z.
    EXPECT_FLOAT_EQ(1, out[0].tangent[1]);
    EXPECT_FLOAT_EQ(-1, out[0].tangent[3]);
    // The plain entry colour.
    EXPECT_EQ(255, out[3].colour[0]);
    // The conversion truncates: 0.5 * 255 = 127.5 becomes 127.
    EXPECT_EQ(127, out[3].colour[1]);
    EXPECT_EQ(0, out[3].uv0[0]);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3}), indices);
    for (CanvasGeometryEntry& e : job.entries)
        e.meshData->Release();
}

TEST_F(CanvasGeometryTest, LinearSpaceConvertsMeshColoursBeforeTheEntryColour)
{
    Mesh* quad = MakeQuads(1);
    // Vertices 2 and 3 hold the end points 0 and 255, which the conversion leaves as they are;
    // only the grey ones can show a difference.
    const ColorRGBA32 grey[4] = {{128, 128, 128, 128}, {128, 128, 128, 128}, {0, 0, 0, 0}, {255, 255, 255, 255}};
    quad->SetColors32(grey, 4);
    Matrix4x4f m;
    m.SetIdentity();
    for (bool linear : {false, true})
    {
        CanvasSharedJob job;
        job.entries.push_back(Entry(quad, m));
        job.elementCount = 1;
        std::vector<Vertex> out(4);
        std::vector<uint16_t> indices(6);
        WriteCanvasGeometry(job, out.data(), 4 * kCanvasVertexSize, indices.data(), 12, linear);
        // 128/255 = 0.502 becomes about 0.216 in linear space; alpha stays.
        EXPECT_EQ(linear ? int(CanvasGammaToLinear(128 / 255.0f) * 255) : 128, out[0].colour[0]);
        // Alpha is never converted. The entry colour is 1 throughout, so red shows the conversion
        // alone: 128 in gamma space, about 55 in linear space.
        EXPECT_EQ(128, out[0].colour[3]);
        EXPECT_EQ(255, out[3].colour[2]);
        job.entries[0].meshData->Release();
    }
    EXPECT_NEAR(0.214, CanvasGammaToLinear(0.5f), 0.001);
}

TEST_F(CanvasGeometryTest, IndicesAreRelativeToTheDrawCallsFirstVertex)
{
    Mesh* quads = MakeQuads(3);
    Matrix4x4f m;
    m.SetIdentity();
    // Two entries: the first ends a draw call, the second opens one whose
    // first vertex is its own first vertex in the buffer (12).
    CanvasSharedJob job;
    job.entries.push_back(Entry(quads, m, 0));
    job.entries.push_back(Entry(quads, m, 12));
    job.elementCount = 2;
    std::vector<Vertex> out(24);
    std::vector<uint16_t> indices(36);
    WriteCanvasGeometry(job, out.data(), 24 * kCanvasVertexSize, indices.data(), 72, false);
    // Each entry has 12 vertices and 18 indices, so slot 17 is the first entry's last index. The
    // second entry starts at buffer vertex 12; less its draw call's first vertex, 12, its indices
    // run from 0 to 11 again, not from 12 to 23.
    EXPECT_EQ(11, indices[17]);
    EXPECT_EQ(0, indices[18]);
    EXPECT_EQ(11, indices[35]);
    for (CanvasGeometryEntry& e : job.entries)
        e.meshData->Release();
}

TEST_F(CanvasGeometryTest, NullPointersWriteNothingButTheReferencesAreReleased)
{
    Mesh* quad = MakeQuads(1);
    SharedMeshData* shared = const_cast<SharedMeshData*>(&quad->GetSharedMeshData());
    const int before = shared->GetRefCount();
    Matrix4x4f m;
    m.SetIdentity();
    // On the heap because FreeCanvasSharedJob takes the job over and deletes it.
    auto* job = new CanvasSharedJob();
    job->entries.push_back(Entry(quad, m));
    job->elementCount = 1;
    EXPECT_EQ(before + 1, shared->GetRefCount());
    // Filled with a value that four vertices can never produce as an index, so any write would
    // show. Only the vertex pointer is null below, yet the indices must stay untouched too.
    std::vector<uint16_t> indices(6, 0xEEEE);
    WriteCanvasGeometry(*job, nullptr, 0, indices.data(), 12, false);
    EXPECT_EQ(0xEEEE, indices[0]);
    FreeCanvasSharedJob(job);
    EXPECT_EQ(before, shared->GetRefCount());
}

TEST_F(CanvasGeometryTest, EveryRebuildHandsBackItsReferencesAndEmptyOnesQueueNoWriter)
{
    Mesh* quad = MakeQuads(1);
    SharedMeshData* shared = const_cast<SharedMeshData*>(&quad->GetSharedMeshData());
    const int before = shared->GetRefCount();
    // The instruction keeps one reference to the mesh data for itself. Three builds that each kept
    // theirs would leave before + 4.
    std::vector<CanvasInstruction> list = {Instruction(quad, materialA->GetInstanceID(), 1, 0, 0)};
    for (int i = 0; i < 3; ++i)
        Build(list);
    // The list's own reference only.
    EXPECT_EQ(before + 1, shared->GetRefCount());
    const Vertex v = VertexAt(2);
    EXPECT_EQ(1, v.position[0]);

    // No index total: nothing to write, and still nothing kept.
    device.m_EndedBytes.clear();
    // Four vertices but an index total of 0: no buffer write may end, so the cleared log stays
    // empty.
    UpdateBatches(data, 1, list.data(), 1, 4, 0);
    ForgetCanvasWriter(data);
    EXPECT_TRUE(device.m_EndedBytes.empty());
    UpdateBatches(data, 0, list.data(), 1, 0, 0);
    EXPECT_EQ(before + 1, shared->GetRefCount());
}

TEST_F(CanvasGeometryTest, BuffersOnlyGrow)
{
    // 10 vertices of 60 bytes and 20 indices of 2 bytes. The smaller request changes nothing, and
    // 11 vertices grow the vertex buffer to 660 while the index buffer stays at 40, as each is
    // judged on its own.
    EnsureCanvasBuffers(data, 10, 20);
    EXPECT_EQ(600u, data.vertexBufferBytes);
    EXPECT_EQ(40u, data.indexBufferBytes);
    EnsureCanvasBuffers(data, 5, 5);
    EXPECT_EQ(600u, data.vertexBufferBytes);
    EnsureCanvasBuffers(data, 11, 5);
    EXPECT_EQ(660u, data.vertexBufferBytes);
    EXPECT_EQ(40u, data.indexBufferBytes);
    // The canvas layout: position, normal, colour, two uvs, tangent.
    EXPECT_EQ(4, data.channels.channels[kShaderChannelTangent].dimension);
    // After the position and the normal, 12 bytes each.
    EXPECT_EQ(24, data.channels.channels[kShaderChannelColor].offset);
}
} // namespace
