/*
 * Meshes are written to a byte array, read back into a fresh mesh and compared, and stored bytes
 * are damaged on purpose to see what the load refuses. Most mesh tests start from one four-vertex
 * mesh and send it through a pair of write and read helpers that share the byte array.
 * CompressedMesh is also driven directly, without a stream, and so is VertexData, without a mesh.
 * Data in older layouts comes from small structs that mimic what was stored and is then loaded
 * into the current types.
 */
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Meshes/MeshTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Bytes = dynamic_array<uint8_t>;

// The transfer works through the cached writer, so InitWrite has to come before VirtualTransfer
// and CompleteWriting before the bytes are used. The options reach the transfer unchanged: 0x40
// makes a mesh with compression set write its plain fields.
Bytes Write(Mesh& mesh, uint32_t options = 0)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(options);
    transfer.GetCachedWriter().InitWrite(sink);
    mesh.VirtualTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Reader is a template parameter so that the same steps can run with the byte-swapping reader. The
// read covers the whole array, from 0 to its size, and fills the mesh it is given.
template <class Reader = StreamReadTransfer> void Read(Mesh& mesh, Bytes& bytes)
{
    MemoryCacheReader source(bytes);
    Reader transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    mesh.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
}

// A lit, coloured, skinned, two-submesh mesh.
Mesh* MakeRichMesh()
{
    Mesh* mesh = Mesh::CreateMeshFromCode();
    mesh->SetName("Rich");
    const Vector3f positions[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0.5f}, {-1, 1, 0}};
    mesh->SetVertices(positions, 4);
    // Each normal has unit length, so z can be rebuilt from x and y: for the second, sqrt(1 -
    // 0.36) is 0.8. The third points down z, which x and y alone cannot tell, so it exercises the
    // stored sign.
    const Vector3f normals[4] = {{0, 0, 1}, {0.6f, 0, 0.8f}, {0, 0, -1}, {0, 1, 0}};
    mesh->SetNormals(normals, 4);
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh->SetUv(0, uv, 2, 4);
    const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}};
    mesh->SetColors32(colors, 4);
    mesh->SetSubMeshCount(2, false);
    // Three 16-bit indices take 6 bytes, so the second submesh starts at byte 6 of the shared
    // index buffer. Index 3 is used by the second submesh alone.
    const uint16_t first[3] = {0, 1, 2};
    const uint16_t second[3] = {0, 2, 3};
    mesh->SetIndices(first, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    mesh->SetIndices(second, 3, 1, kPrimitiveTriangles, Mesh::kIndices16Bit);
    // Vertex 0 is split evenly between bones 0 and 1 to show how weights round; the others hang on
    // a single weight. The highest bone index is 1, which matches the two bind poses set below.
    BoneInfluence weights[4];
    weights[0].weight[0] = 0.5f;
    weights[0].weight[1] = 0.5f;
    weights[0].boneIndex[1] = 1;
    for (int v = 1; v < 4; ++v)
        weights[v].weight[0] = 1.0f;
    mesh->SetBoneWeights(weights, 4);
    Matrix4x4f poses[2];
    poses[0].SetIdentity();
    poses[1].SetIdentity();
    mesh->SetBindPoses(poses, 2);
    mesh->RecalculateBounds();
    return mesh;
}

std::vector<Vector3f> PositionsOf(const Mesh& mesh)
{
    std::vector<Vector3f> out(mesh.GetVertexCount());
    mesh.GetVertices(out.data());
    return out;
}

TEST_F(MeshTest, PlainMeshesRoundTripInBothByteOrders)
{
    Mesh* mesh = MakeRichMesh();
    Bytes bytes = Write(*mesh);
    Mesh* copy = Mesh::CreateMeshFromCode();
    Read(*copy, bytes);
    EXPECT_EQ(std::string(copy->GetName()), "Rich");
    EXPECT_EQ(copy->GetAvailableChannels(), mesh->GetAvailableChannels());
    EXPECT_EQ(PositionsOf(*copy), PositionsOf(*mesh));
    ASSERT_EQ(copy->GetSubMeshCount(), 2u);
    EXPECT_EQ(copy->GetSubMesh(1).firstByte, 6u);
    // The indices 0, 2, 3 span vertices 0 to 3, so the count is 4 although three vertices are
    // used.
    EXPECT_EQ(copy->GetSubMesh(1).vertexCount, 4u);
    EXPECT_EQ(copy->GetSkinInfluences().size(), 4u);
    EXPECT_EQ(copy->GetBindPoses().size(), 2u);
    EXPECT_EQ(copy->GetBounds().m_Extent, mesh->GetBounds().m_Extent);
    // Reading leaves the colours in their stored order; the state bit is set once WakeAfterLoad
    // has run. The write that follows therefore starts from a woken mesh and must still give the
    // same size.
    EXPECT_EQ(copy->GetStateBits() & Mesh::kColorsInDeviceOrder, 0);
    copy->WakeAfterLoad(AwakeFromLoadMode(0));
    EXPECT_EQ(copy->GetStateBits() & Mesh::kColorsInDeviceOrder, Mesh::kColorsInDeviceOrder);
    // Stored with an empty compressed form.
    EXPECT_EQ(Write(*copy).size(), bytes.size());

    // The other byte order: the index and vertex bytes as a big-endian
    // writer leaves them, every other value swapped by the type tree, then
    // read with the swapping reader.
    TypeTree tree;
    TypeTreeTransfer describe(tree, 0, mesh, sizeof(Mesh));
    mesh->VirtualTransfer(describe);
    // The swap is done in place on the source mesh, so it has to be undone right after the write;
    // otherwise the comparisons below would use swapped positions.
    mesh->SwapIndexBytes();
    mesh->GetSharedMeshDataForWrite().vertexData.SwapEndianess();
    Bytes swapped = Write(*mesh);
    mesh->SwapIndexBytes();
    mesh->GetSharedMeshDataForWrite().vertexData.SwapEndianess();
    ASSERT_TRUE(SwapStreamDataBytes(tree, swapped.data(), swapped.size()));
    Mesh* other = Mesh::CreateMeshFromCode();
    Read<SwappedStreamReadTransfer>(*other, swapped);
    EXPECT_EQ(PositionsOf(*other), PositionsOf(*mesh));
    std::vector<int32_t> indices;
    other->GetIndices(indices, 1);
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 2, 3}));
    std::vector<ColorRGBA32> colors(4);
    other->GetColors32(colors.data());
    // A colour is four single bytes and must not be turned round as one 32-bit value: (0, 0, 255,
    // 255) reversed would be (255, 255, 0, 0), with b at 0.
    EXPECT_EQ(colors[2].b, 255);
}

TEST_F(MeshTest, CompressedMeshesStoreNoPlainFieldsAndDecodeClose)
{
    Mesh* mesh = MakeRichMesh();
    mesh->SetMeshCompression(1);
    // The size comes from a second mesh built the same way but without compression, which leaves
    // the mesh under test untouched.
    const size_t plainSize = Write(*MakeRichMesh()).size();
    Bytes bytes = Write(*mesh);
    Mesh* copy = Mesh::CreateMeshFromCode();
    Read(*copy, bytes);
    EXPECT_NE(bytes.size(), plainSize);
    EXPECT_EQ(copy->GetMeshCompression(), 1);
    ASSERT_EQ(copy->GetVertexCount(), 4u);
    const std::vector<Vector3f> before = PositionsOf(*mesh), after = PositionsOf(*copy);
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-4f);
        EXPECT_NEAR(after[i].z, before[i].z, 1e-4f);
    }
    std::vector<ColorRGBA32> colors(4);
    copy->GetColors32(colors.data());
    EXPECT_EQ(copy->GetVertexData().GetChannel(kShaderChannelColor).format, kChannelFormatColor);
    EXPECT_EQ(colors[1].g, 255);
    EXPECT_EQ(colors[3].a, 0);
    std::vector<Vector3f> normals(4);
    copy->GetNormals(normals.data());
    // The z of a normal is rebuilt from the packed x and y plus a sign, hence the wider tolerance.
    // The second normal checks the magnitude, the third the negative sign.
    EXPECT_NEAR(normals[1].z, 0.8f, 0.01f);
    EXPECT_NEAR(normals[2].z, -1.0f, 0.01f);
    ASSERT_EQ(copy->GetSkinInfluences().size(), 4u);
    // Weights are stored as whole numbers that add up to 31 for a vertex. Here 0.5 * 31 is 15.5,
    // kept as 15, and the second weight takes the remaining 16, so an even split does not come
    // back as exactly 0.5.
    EXPECT_FLOAT_EQ(copy->GetSkinInfluences()[0].weight[0], 15.0f / 31.0f);
    EXPECT_FLOAT_EQ(copy->GetSkinInfluences()[0].weight[1], 16.0f / 31.0f);
    EXPECT_EQ(copy->GetSkinInfluences()[0].boneIndex[1], 1);
    EXPECT_EQ(copy->GetSkinInfluences()[3].weight[0], 1.0f);
    std::vector<int32_t> indices;
    copy->GetIndices(indices, 1);
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 2, 3}));
    // Forcing the plain fields.
    EXPECT_EQ(Write(*mesh, 0x40).size(), plainSize);
}

TEST_F(MeshTest, CompressedFieldsPackToTheirBitSizes)
{
    Mesh* mesh = MakeRichMesh();
    // With four equal positions the range of values is zero, so each packs into 0 bits and no data
    // is stored. The decode must still give back exactly 2, without dividing by the empty range.
    const std::vector<Vector3f> same(4, Vector3f(2, 2, 2));
    mesh->SetVertices(same.data(), 4);
    CompressedMesh compressed;
    compressed.Compress(*mesh, 2);
    EXPECT_EQ(compressed.m_Vertices.m_BitSize, 0);
    EXPECT_TRUE(compressed.m_Vertices.m_Data.empty());
    EXPECT_EQ(compressed.m_UVInfo, 0x5u);
    std::vector<uint32_t> weights(compressed.m_Weights.GetNumItems());
    compressed.m_Weights.UnpackInts(weights.data());
    ASSERT_GE(weights.size(), 2u);
    EXPECT_EQ(weights[0], 15u);
    EXPECT_EQ(weights[1], 16u);
    Mesh* decoded = Mesh::CreateMeshFromCode();
    ASSERT_TRUE(compressed.Decompress(*decoded));
    EXPECT_EQ(PositionsOf(*decoded), same);

    // Normals whose stored x and y leave no room for z.
    CompressedMesh normals;
    const float xyz[3] = {0, 0, 0};
    // The arguments are the number of floats, their size in bytes, one chunk and 8 bits a value.
    // Three floats make one position, so this data describes a mesh with a single vertex.
    normals.m_Vertices.PackFloats(xyz, 3, 12, 1, 8, false);
    // 0.64 + 0.49 is 1.13, more than a unit normal allows, so 1 - 1.13 has no real root. The
    // decode must then give z = 0 and scale x and y by 1 / sqrt(1.13): 0.8 becomes 0.753 and 0.7
    // becomes 0.659.
    const float xy[2] = {0.8f, 0.7f};
    normals.m_Normals.PackFloats(xy, 2, 8, 1, 8, false);
    const uint32_t sign = 1;
    normals.m_NormalSigns.PackInts(&sign, 1);
    ASSERT_TRUE(normals.Decompress(*decoded));
    // One Vector3f is enough room because the decode has replaced the four earlier vertices with
    // one.
    Vector3f n;
    decoded->GetNormals(&n);
    EXPECT_NEAR(n.x, 0.753f, 0.001f);
    EXPECT_NEAR(n.y, 0.659f, 0.001f);
    EXPECT_EQ(n.z, 0.0f);
}

TEST_F(MeshTest, ANaNSkinWeightCompressesAsNone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Mesh* mesh = MakeRichMesh();
    BoneInfluence weights[4];
    // A NaN last weight gave its bone what the others left over; a NaN in
    // the middle was converted to an integer as it was.
    weights[0].weight[0] = 0.5f;
    weights[0].weight[3] = nan;
    weights[0].boneIndex[3] = 1;
    weights[1].weight[0] = 0.5f;
    weights[1].weight[1] = nan;
    weights[1].weight[2] = 0.5f;
    weights[1].boneIndex[1] = 1;
    weights[2].weight[0] = nan;
    weights[3].weight[0] = 1.0f;
    mesh->SetBoneWeights(weights, 4);
    CompressedMesh compressed;
    compressed.Compress(*mesh, 2);
    Mesh* decoded = Mesh::CreateMeshFromCode();
    ASSERT_TRUE(compressed.Decompress(*decoded));
    const dynamic_array<BoneInfluence>& skin = decoded->GetSkinInfluences();
    ASSERT_EQ(skin.size(), 4u);
    // A NaN counts as no weight. Vertex 0 keeps its lone 0.5, which grows to the full 31; vertex 1
    // splits into 15 and 16 around the gap; vertex 2 has nothing left and gets full weight in its
    // first slot. A NaN that slipped through would fail too, since it equals nothing.
    const float expected[4][4] = {{1, 0, 0, 0}, {15.0f / 31.0f, 0, 16.0f / 31.0f, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(skin[v].weight[k], expected[v][k]) << "vertex " << v << " weight " << k;
}

TEST_F(MeshTest, InconsistentCompressedDataLeavesTheMeshAlone)
{
    Mesh* mesh = MakeRichMesh();
    CompressedMesh good;
    good.Compress(*mesh, 3);
    ASSERT_TRUE(good.IsValid());
    // Each case is a copy of data already shown to be valid with one field changed, so a refusal
    // can be traced to that field.
    std::vector<CompressedMesh> cases(6, good);
    // Ten floats do not divide into positions of three. One value differs because equal values
    // would pack into 0 bits and leave no data.
    std::vector<float> ten(10, 1.0f);
    ten[3] = 2.0f;
    cases[0].m_Vertices.PackFloats(ten.data(), 10, 40, 1, 8, false);
    cases[1].m_UVInfo = 0x7u; // three UV components a vertex
    // Four vertices allow indices 0 to 3, so 4 is one past the end.
    const uint32_t bigIndex[3] = {0, 1, 4};
    cases[2].m_Triangles.PackInts(bigIndex, 3);
    const uint32_t fewBones[1] = {0};
    cases[3].m_BoneIndices.PackInts(fewBones, 1);
    // A weight of 31 is a whole vertex's share, so nine of them describe more vertices than the
    // four in the mesh.
    std::vector<uint32_t> manyWeights(9, 31);
    cases[4].m_Weights.PackInts(manyWeights.data(), 9);
    cases[5].m_FloatColors.m_NumItems = 8;
    ConsoleCapture console;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_FALSE(cases[i].IsValid()) << i;
        EXPECT_FALSE(cases[i].Decompress(*mesh)) << i;
    }
    // IsValid and Decompress both run on each case, yet one message a case is expected, so the two
    // together must report it once. The mesh was the target of every refused decode and must keep
    // its vertices and submeshes.
    EXPECT_EQ(console.CountOf("Corrupt compressed mesh"), cases.size());
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    EXPECT_EQ(mesh->GetSubMesh(1).indexCount, 3u);
}

// What older files store: the per-channel arrays of version 5 and the
// strip flag of version-1 submeshes.
struct OldSubMesh
{
    uint32_t firstByte = 0, indexCount = 3;
    int32_t topology = 0;
    uint32_t firstVertex = 0, vertexCount = 3;
    AABB localAABB = AABB::zero;
    uint32_t isTriStrip = 1;
    // The struct reports the name of the current type in place of its own, so its data is
    // described as an older SubMesh.
    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(firstByte);
        TRANSFER(indexCount);
        TRANSFER(topology);
        TRANSFER(firstVertex);
        TRANSFER(vertexCount);
        TRANSFER(localAABB);
        TRANSFER(isTriStrip);
    }
};

struct OldMesh
{
    std::string m_Name = "Old";
    std::vector<OldSubMesh> m_SubMeshes{OldSubMesh()};
    // Little-endian 16-bit indices 0, 1, 2.
    std::vector<uint8_t> m_IndexBuffer{0, 0, 1, 0, 2, 0};
    std::vector<Vector3f> m_Vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Two colours for three vertices, so that the load has to cope with a channel array shorter
    // than the vertex count.
    std::vector<ColorRGBA32> m_Colors{{1, 2, 3, 4}, {5, 6, 7, 8}};
    static const char* GetTypeString() { return "Mesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        TRANSFER(m_Name);
        TRANSFER(m_SubMeshes);
        TRANSFER(m_IndexBuffer);
        TRANSFER(m_Vertices);
        TRANSFER(m_Colors);
    }
};

TEST_F(MeshTest, OldDataConvertsOnTheConvertingRead)
{
    // The converters are registered before the converting read and cleared at the end of the test,
    // so that later tests do not start with them.
    RegisterBasicTypeConverters();
    OldMesh old;
    Mesh* mesh = Mesh::CreateMeshFromCode();
    convertingtest::ConvertIntoObject(old, *mesh);
    EXPECT_EQ(mesh->GetAvailableChannels(), uint32_t(kShaderChannelVertexMask | kShaderChannelColorMask));
    ASSERT_EQ(mesh->GetVertexCount(), 3u);
    EXPECT_EQ(PositionsOf(*mesh)[1], Vector3f(1, 0, 0));
    std::vector<ColorRGBA32> colors(3);
    mesh->GetColors32(colors.data());
    EXPECT_EQ(colors[1].GetUInt32(), ColorRGBA32(5, 6, 7, 8).GetUInt32());
    EXPECT_EQ(colors[2].GetUInt32(), 0u) << "only as many colours as stored";
    // The old strip flag decides here: the stored topology is 0, but isTriStrip is 1, and the
    // submesh comes out as a strip with its index count unchanged.
    EXPECT_EQ(mesh->GetSubMesh(0).topology, kPrimitiveTriangleStrip);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 3u);
    ClearBasicTypeConverters();
}

TEST_F(MeshTest, StoredSubmeshesAndVertexDataAreChecked)
{
    Mesh* mesh = MakeRichMesh();
    Bytes good = Write(*mesh);
    // Submesh records lie right after the name (4-byte length, "Rich") and
    // the array count: firstByte, indexCount, topology, ...
    constexpr size_t kFirstSubMesh = 4 + 4 + 4;
    // Five 4-byte fields and a bounding box of six floats make 44 bytes, so the second record
    // starts at byte 56 and its indexCount lies at byte 60.
    constexpr size_t kSubMeshSize = 5 * 4 + 24;
    // Each entry overwrites one 32-bit field. The index buffer holds 12 bytes; a second submesh
    // with 4 indices from byte 6 would end at 14, and an odd firstByte would split a 16-bit index.
    struct Damage
    {
        size_t offset;
        uint32_t value;
    } damages[] = {
        {kFirstSubMesh + kSubMeshSize + 4, 4}, // one past the index data
        {kFirstSubMesh + kSubMeshSize, 1},     // odd firstByte
        {kFirstSubMesh + 8, 6},                // topology outside 0-5
    };
    for (const Damage& damage : damages)
    {
        Bytes bytes = good;
        std::memcpy(bytes.data() + damage.offset, &damage.value, 4);
        ConsoleCapture console;
        Mesh* copy = Mesh::CreateMeshFromCode();
        Read(*copy, bytes);
        // Offsets below 56 belong to the first record, so the topology damage at byte 20 hits
        // submesh 0 and the other two hit submesh 1. The damaged submesh is emptied while its
        // neighbour keeps its 3 indices, and the mesh can still hand out buffers.
        const size_t broken = damage.offset < kFirstSubMesh + kSubMeshSize ? 0 : 1;
        EXPECT_EQ(copy->GetSubMesh(broken).indexCount, 0u) << damage.offset;
        EXPECT_EQ(copy->GetSubMesh(1 - broken).indexCount, 3u) << damage.offset;
        EXPECT_EQ(console.CountOf("does not fit"), 1u) << damage.offset;
        MeshBuffers buffers;
        EXPECT_TRUE(copy->GetMeshBuffers(buffers, kShaderChannelVertexMask));
    }
    // An index in use stops shrinking.
    {
        ConsoleCapture console;
        Mesh* copy = Mesh::CreateMeshFromCode();
        Bytes bytes = good;
        Read(*copy, bytes);
        // The temporary vector lives until the end of the full expression, so the pointer stays
        // valid during the call.
        copy->SetVertices(PositionsOf(*copy).data(), 3);
        EXPECT_EQ(copy->GetVertexCount(), 4u) << "refused: index 3 is in use";
    }
}

TEST_F(MeshTest, SkinAndShapesFromDataMustFitTheVertices)
{
    Mesh* mesh = MakeRichMesh();
    BlendShapeData& shapes = mesh->GetBlendShapeDataForWrite();
    BlendShapeVertex vertex;
    // The mesh has vertices 0 to 3. Shape, vertex record and full weight are added together so
    // that this index is what fails to fit; the blend vertices are then dropped, but the skin is
    // kept.
    vertex.index = 9;
    shapes.vertices.push_back(vertex);
    shapes.shapes.push_back(MeshBlendShape{0, 1, false, false});
    shapes.fullWeights.push_back(100.0f);
    Bytes bytes = Write(*mesh);
    ConsoleCapture console;
    Mesh* copy = Mesh::CreateMeshFromCode();
    Read(*copy, bytes);
    EXPECT_TRUE(copy->GetBlendShapeData().vertices.empty());
    EXPECT_EQ(console.CountOf("Blend shape vertex index is out of range"), 1u);
    EXPECT_EQ(copy->GetSkinInfluences().size(), 4u);
}
// Vertex data as stored with six channel records (no uv2, uv3).
struct SixChannelVertexData
{
    // Bits 0, 2 and 5 are set, matching the three records below with a non-zero dimension.
    uint32_t m_CurrentChannels = 0x25;
    uint32_t m_VertexCount = 2;
    // A record is stream, offset, format, dimension. Position takes bytes 0 to 11, the colour 12
    // to 15 and the four-float tangent 16 to 31, so a vertex is 32 bytes and two vertices fill the
    // 64 bytes below.
    std::vector<ChannelInfo> m_Channels{{0, 0, 0, 3}, {0, 0, 0, 0}, {0, 12, 2, 1},
                                        {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 16, 0, 4}};
    std::vector<uint8_t> bytes = std::vector<uint8_t>(64, 0x3F);
    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_CurrentChannels);
        TRANSFER(m_VertexCount);
        TRANSFER(m_Channels);
        // The size is transferred ahead of the bytes, so a reader knows how many follow.
        uint32_t size = uint32_t(bytes.size());
        transfer.TransferTypelessData(size, "m_DataSize");
        transfer.TransferTypelessDataBytes(size, bytes.data());
    }
};

TEST(VertexDataStoredForm, SixStoredChannelsMoveTheTangentAndWidenTheColour)
{
    SixChannelVertexData six;
    Bytes bytes;
    {
        MemoryCacheWriter sink(bytes);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(sink);
        six.Transfer(transfer);
        transfer.GetCachedWriter().CompleteWriting();
    }
    VertexData data;
    MemoryCacheReader source(bytes);
    StreamReadTransfer transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    data.Transfer(transfer);
    transfer.GetCachedReader().EndRead();
    // The tangent was stored as record 5 and must turn up under its current channel number. The
    // colour goes from dimension 1 to 4, while offset 16 and the 64 data bytes stay as stored, so
    // the records change and the data does not move.
    EXPECT_EQ(data.GetChannelMask(),
              uint32_t(kShaderChannelVertexMask | kShaderChannelColorMask | kShaderChannelTangentMask));
    EXPECT_EQ(data.GetChannel(kShaderChannelColor).dimension, 4);
    EXPECT_EQ(data.GetChannel(kShaderChannelTangent).dimension, 4);
    EXPECT_EQ(data.GetChannel(kShaderChannelTangent).offset, 16);
    EXPECT_EQ(data.GetDataSize(), 64u);
    ASSERT_NE(data.GetDataPtr(), nullptr);
    EXPECT_EQ(data.GetDataPtr()[63], 0x3F);
}

TEST(VertexDataStoredForm, LayoutsThatCannotBeVertexDataAreRefused)
{
    VertexData data;
    // Position goes to stream 0 and colour to stream 1, which gives the layout a second stream
    // with its own offset.
    const VertexStreamMasks masks = {kShaderChannelVertexMask, kShaderChannelColorMask, 0, 0};
    ASSERT_TRUE(
        data.Resize(3, kShaderChannelVertexMask | kShaderChannelColorMask, 0, masks, kDefaultVertexChannelFormats));
    data.GetDataPtr()[0] = 0x11;
    Bytes good;
    {
        MemoryCacheWriter sink(good);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(sink);
        data.Transfer(transfer);
        transfer.GetCachedWriter().CompleteWriting();
    }
    auto read = [](Bytes& bytes, VertexData& out)
    {
        MemoryCacheReader source(bytes);
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        out.Transfer(transfer);
        transfer.GetCachedReader().EndRead();
    };
    VertexData back;
    read(good, back);
    // Three positions take 36 bytes, 12 bytes of padding bring the second stream to 48, and three
    // 4-byte colours end the data at 60.
    EXPECT_EQ(back.GetDataSize(), 36u + 12u + 12u);
    EXPECT_EQ(back.GetStream(1).offset, 48u);
    EXPECT_EQ(back.GetDataPtr()[0], 0x11);

    // Channel c's record is at 12 + 4c: stream, offset, format, dimension.
    constexpr size_t kColour = 12 + 4 * kShaderChannelColor;
    // In turn: a stream outside 0 to 3, a format of 4, colour dimensions of 5 and 3, and a data
    // size of 61. The size follows the 12-byte head and 32 bytes of channel records, so its low
    // byte is at 44 and changes from 60.
    const struct
    {
        size_t offset;
        uint8_t value;
    } damages[] = {{kColour + 0, 4}, {kColour + 2, 4}, {kColour + 3, 5}, {kColour + 3, 3}, {12 + 32, 61}};
    for (const auto& damage : damages)
    {
        Bytes bytes = good;
        bytes[damage.offset] = damage.value;
        ConsoleCapture console;
        VertexData damaged;
        read(bytes, damaged);
        // A refused layout leaves nothing half loaded: no vertices and no data pointer. At least
        // one message is required, without fixing how many.
        EXPECT_EQ(damaged.GetVertexCount(), 0u) << damage.offset;
        EXPECT_EQ(damaged.GetDataPtr(), nullptr) << damage.offset;
        EXPECT_GE(console.Entries().size(), 1u) << damage.offset;
    }
}
} // namespace
