/*
 * Drives meshes through their setters, uploads, waking, sharing and bounds, and checks the results
 * against the bytes the device kept, the mesh's own getters and the messages caught by
 * ConsoleCapture. Most set-ups follow one order: vertices, then the submesh count if there is more
 * than one, then indices, because indices are checked against both. Refused input must leave the
 * mesh as it was and, with one silent exception, log a message. The later tests compare boxes bit
 * for bit with BoxInIndexOrder, a plain loop that serves as the reference for faster paths.
 */
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Meshes/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
TEST_F(MeshTest, ANewMeshHasOneEmptySubmeshAndNothingToDraw)
{
    Mesh* mesh = Mesh::CreateMeshFromCode();
    EXPECT_EQ(mesh->GetClassIDVirtual(), 43);
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(0, 0, 0));
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(0, 0, 0));
    // Both parts start out dirty, yet asking for buffers fails and creates none, because there is
    // no geometry to upload.
    EXPECT_EQ(mesh->GetStateBits(), Mesh::kVerticesDirty | Mesh::kIndicesDirty);
    MeshBuffers buffers;
    EXPECT_FALSE(mesh->GetMeshBuffers(buffers, kShaderChannelsAll));
    EXPECT_EQ(device.LiveBuffers(), 0u);
    // With no vertices the box must come out as zero, not as the inverted infinite box a min and
    // max search starts from.
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(0, 0, 0));
}

TEST_F(MeshTest, BuffersUploadOncePerChangeAndCarryTheStreams)
{
    Mesh* mesh = MakeQuadMesh();
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(1, 1, 0));
    MeshBuffers buffers;
    // Normals are requested although the quad has none. The call still succeeds, with a single
    // stream of 12 bytes per vertex: three floats of position.
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, kShaderChannelVertexMask | kShaderChannelNormalMask));
    EXPECT_EQ(buffers.streamCount, 1);
    EXPECT_EQ(buffers.streams[0].stride, 12u);
    ASSERT_NE(buffers.indexBuffer, nullptr);
    EXPECT_EQ(device.Indices(buffers.indexBuffer), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(buffers.vertexDecl, &device.declaration);
    // The missing normal comes from a default stream in the declaration.
    EXPECT_EQ(device.lastDeclaration.channels[kShaderChannelNormal].stream, 1);
    EXPECT_EQ(device.lastDeclaration.channels[kShaderChannelNormal].format, kChannelFormatColor);
    // The device's default streams for what the mesh lacks, in the
    // declaration's stream order: normals and tangents, then colours.
    AddDefaultStreams(buffers, 4, kShaderChannelsAll, mesh->GetAvailableChannels());
    ASSERT_EQ(buffers.streamCount, 3);
    // Normal and tangent take four bytes each, hence a stride of 8. Byte 2 is the normal's z, so
    // 0xFF there stands for 1.
    EXPECT_EQ(buffers.streams[1].stride, 8u);
    EXPECT_EQ(device.contents[buffers.streams[1].buffer][2], 0xFF) << "normal (0, 0, 1)";
    EXPECT_EQ(device.contents[buffers.streams[2].buffer][0], 0xFF) << "white";
    // The default streams are not the mesh's to delete. Left in place, they would still count as
    // live buffers at the end of the test.
    device.ReleaseDefaultVertexStreams();
    EXPECT_EQ(device.vertexUploads, 3);
    // The three uploads were the mesh's own and the two default streams. Setting the counter back
    // to 1 leaves just the mesh's, so the later counts of 1 and 2 speak for the mesh alone.
    device.vertexUploads = 1;
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, kShaderChannelVertexMask | kShaderChannelNormalMask));
    EXPECT_EQ(device.vertexUploads, 1);
    EXPECT_EQ(device.declarationsMade, 1) << "the declaration is cached per channel mask";
    mesh->MarkDynamic();
    const Vector3f moved[4] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    mesh->SetVertices(moved, 4);
    EXPECT_EQ(mesh->GetBounds().m_Extent, Vector3f(1, 1, 0)) << "same count: bounds stay";
    // SetVertices marked the vertices dirty, so this call uploads again, now with the usage that
    // MarkDynamic chose.
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, kShaderChannelVertexMask));
    EXPECT_EQ(device.vertexUploads, 2);
    EXPECT_EQ(device.lastVertexUsage, 1);
    // The moved quad spans 0 to 2 in x and y, which puts the centre at (1, 1, 0).
    mesh->RecalculateBounds();
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(1, 1, 0));
    DestroyObjectHighLevel(mesh);
    EXPECT_EQ(device.LiveBuffers(), 0u) << "a destroyed mesh leaves the device";
}

TEST_F(MeshTest, ANonReadableMeshDropsItsCopyAfterUploadUnlessSkinned)
{
    Mesh* mesh = MakeQuadMesh();
    mesh->SetIsReadable(false);
    // Waking does the upload first and then frees both the vertex and the index copy, so the
    // buffers below are found although nothing is left in memory.
    mesh->WakeAfterLoad(AwakeFromLoadMode(0));
    EXPECT_EQ(mesh->GetVertexData().GetDataPtr(), nullptr);
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    EXPECT_NE(mesh->GetMeshID(), 0u);
    MeshBuffers buffers;
    EXPECT_TRUE(mesh->GetMeshBuffers(buffers, kShaderChannelVertexMask));
    EXPECT_NE(buffers.indexBuffer, nullptr);
    EXPECT_EQ(buffers.streamCount, 1);
    // A later edit marks it changed, but nothing is uploaded again.
    const int uploads = device.vertexUploads;
    const ColorRGBA32 colors[4] = {};
    mesh->SetColors32(colors, 4);
    EXPECT_NE(mesh->GetStateBits() & Mesh::kVerticesDirty, 0);
    // The dirty bit alone does not make the call fail or upload: with no copy left in memory, the
    // buffers made on waking are handed out again.
    EXPECT_TRUE(mesh->GetMeshBuffers(buffers, kShaderChannelVertexMask));
    EXPECT_EQ(device.vertexUploads, uploads);

    // Bone weights make the difference here, even when they are all zero: skinning still needs the
    // source vertices. The index copy stays as well, 6 indices of 2 bytes, which makes 12.
    Mesh* skinned = MakeQuadMesh();
    const BoneInfluence weights[4] = {};
    skinned->SetBoneWeights(weights, 4);
    skinned->SetIsReadable(false);
    skinned->WakeAfterLoad(AwakeFromLoadMode(0));
    EXPECT_NE(skinned->GetVertexData().GetDataPtr(), nullptr);
    EXPECT_EQ(skinned->GetIndexBuffer().size(), 12u);
}

TEST_F(MeshTest, AHeldReferenceKeepsTheOldGeometry)
{
    Mesh* mesh = MakeQuadMesh();
    // Acquiring adds a second reference, so the next edit must write to a fresh copy. The mesh
    // then lets go of the old data, which leaves the holder's reference as the last one, a count
    // of 1.
    SharedMeshData* held = mesh->AcquireSharedMeshData();
    const Vector3f moved[4] = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
    mesh->SetVertices(moved, 4);
    EXPECT_NE(&mesh->GetSharedMeshData(), held);
    Vector3f seen;
    std::memcpy(&seen, held->vertexData.GetChannelPointer(kShaderChannelVertex), sizeof(seen));
    EXPECT_EQ(seen, Vector3f(-1, -1, 0));
    EXPECT_EQ(held->GetRefCount(), 1);
    // The holder has to give its reference back itself, and held must not be used after this.
    held->Release();
    std::vector<Vector3f> now(4);
    mesh->GetVertices(now.data());
    EXPECT_EQ(now[0], Vector3f(5, 0, 0));
    // The only owner edits in place.
    const SharedMeshData* before = &mesh->GetSharedMeshData();
    mesh->SetVertices(moved, 4);
    EXPECT_EQ(&mesh->GetSharedMeshData(), before);
}

// A strip turns into one triangle for each run of three indices, with odd ones flipped to keep the
// winding: 0, 1, 2, 3 gives 0, 1, 2 and 2, 1, 3. Runs that repeat an index are left out, so of 0,
// 1, 2, 2, 3 just the first triangle remains. Quads split into two triangles, and the two indices
// left over from six are dropped.
TEST_F(MeshTest, StripsAndQuadsGetTriangleListCopies)
{
    Mesh* mesh = Mesh::CreateMeshFromCode();
    // Where the vertices lie does not matter here; there just have to be enough of them for the
    // indices to pass the range check.
    std::vector<Vector3f> positions(8, Vector3f(0, 0, 0));
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetSubMeshCount(3, false);
    const uint16_t strip[4] = {0, 1, 2, 3};
    const uint16_t degenerate[5] = {0, 1, 2, 2, 3};
    const uint16_t quads[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_TRUE(mesh->SetIndices(strip, 4, 0, kPrimitiveTriangleStrip, Mesh::kIndices16Bit));
    ASSERT_TRUE(mesh->SetIndices(degenerate, 5, 1, kPrimitiveTriangleStrip, Mesh::kIndices16Bit));
    ASSERT_TRUE(mesh->SetIndices(quads, 6, 2, kPrimitiveQuads, Mesh::kIndices16Bit));
    MeshBuffers buffers;
    ASSERT_TRUE(mesh->GetMeshBuffers(buffers, kShaderChannelVertexMask));
    const std::vector<uint16_t> uploaded = device.Indices(buffers.indexBuffer);
    // Reads a submesh's triangles out of the uploaded bytes. The range starts at a byte offset,
    // halved here because indices are 16 bits wide.
    auto listOf = [&](size_t submesh, bool keepQuads)
    {
        const DrawBuffersRange range = mesh->GetSubMeshDrawRange(submesh, keepQuads);
        EXPECT_EQ(range.topology, kPrimitiveTriangles);
        return std::vector<uint16_t>(uploaded.begin() + range.firstIndexByte / 2,
                                     uploaded.begin() + range.firstIndexByte / 2 + range.indexCount);
    };
    EXPECT_EQ(listOf(0, true), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(listOf(1, true), (std::vector<uint16_t>{0, 1, 2}));
    EXPECT_EQ(listOf(2, false), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    // The flag picks which topology stays native: false draws strips as they are and expands
    // quads, true keeps quads and expands strips. A native range counts the indices as they were
    // set, so the incomplete second quad is still among the 6.
    EXPECT_EQ(mesh->GetSubMeshDrawRange(0, false).topology, kPrimitiveTriangleStrip);
    EXPECT_EQ(mesh->GetSubMeshDrawRange(2, true).topology, kPrimitiveQuads);
    EXPECT_EQ(mesh->GetSubMeshDrawRange(2, true).indexCount, 6);
}

TEST_F(MeshTest, SkinVariantsAndBoneBounds)
{
    Mesh* mesh = MakeQuadMesh();
    size_t count = 0;
    EXPECT_EQ(mesh->GetSkin(2, count), nullptr);
    EXPECT_EQ(mesh->GetSkinBuffer(4), nullptr);
    BoneInfluence weights[4];
    // The two-bone variant takes the first two slots, not the two heaviest, and scales them to sum
    // to 1: 0.3 and 0.1 become 0.3 / 0.4 = 0.75 and 0.1 / 0.4 = 0.25. The 0.6 on bone 2 is lost.
    weights[0].weight[0] = 0.3f;
    weights[0].weight[1] = 0.1f;
    weights[0].weight[2] = 0.6f;
    weights[0].boneIndex[1] = 1;
    weights[0].boneIndex[2] = 2;
    weights[1].weight[0] = 1.0f; // the others sum to 0
    weights[2].boneIndex[0] = 1;
    mesh->SetBoneWeights(weights, 4);
    const auto* two = static_cast<const BoneInfluence2*>(mesh->GetSkin(2, count));
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(count, 4u);
    EXPECT_FLOAT_EQ(two[0].weight[0], 0.75f);
    EXPECT_FLOAT_EQ(two[0].weight[1], 0.25f);
    EXPECT_EQ(two[0].boneIndex[1], 1);
    EXPECT_EQ(two[2].weight[0], 1.0f) << "weights summing to 0 go to the first bone";
    EXPECT_EQ(two[2].weight[1], 0.0f);
    // With one bone per vertex there is no weight to store, so the variant is a bare array of bone
    // indices.
    const auto* one = static_cast<const int32_t*>(mesh->GetSkin(1, count));
    EXPECT_EQ(one[2], 1);
    // Variants exist for one and two bones, but a request for three gets null.
    EXPECT_EQ(mesh->GetSkin(3, count), nullptr);
    EXPECT_NE(mesh->GetSkinBuffer(2), nullptr);
    // Four vertices at 16 bytes each: two float weights and two 32-bit bone indices.
    EXPECT_EQ(device.contents[mesh->GetSkinBuffer(2)].size(), 64u);

    ConsoleCapture console;
    EXPECT_TRUE(mesh->GetCachedBonesBounds().empty()) << "no bind poses for bones 1 and 2";
    EXPECT_EQ(console.CountOf("Bone influences index is not within the number of bones."), 1u);
    Matrix4x4f poses[3];
    for (Matrix4x4f& pose : poses)
        pose.SetIdentity();
    // The bind pose takes a vertex from mesh space into the bone's space, so vertex 0 at x = -1
    // lands at -1 + 10 = 9 for bone 1.
    poses[1].SetTranslate(Vector3f(10, 0, 0));
    mesh->SetBindPoses(poses, 3);
    const dynamic_array<MeshBoneBounds>& bounds = mesh->GetCachedBonesBounds();
    ASSERT_EQ(bounds.size(), 3u);
    EXPECT_EQ(bounds[0].min, Vector3f(-1, -1, 0)); // vertices 0, 1 and 3 weigh on bone 0
    EXPECT_EQ(bounds[1].min, Vector3f(9, -1, 0));  // vertex 0 in bone 1's space
    // The slot has no weight, yet its index is checked all the same, and one bad index empties the
    // whole result. Setting the weights also discards the bounds cached above.
    weights[3].boneIndex[2] = -1;
    mesh->SetBoneWeights(weights, 4);
    EXPECT_TRUE(mesh->GetCachedBonesBounds().empty());
    // A failed result is not cached, so this second call logs again: one message from before the
    // bind poses and two from here make 3.
    EXPECT_TRUE(mesh->GetCachedBonesBounds().empty());
    EXPECT_EQ(console.CountOf("Bone influences index is not within the number of bones."), 3u);
}

TEST_F(MeshTest, VertexSettersCheckTheirCounts)
{
    Mesh* mesh = Mesh::CreateMeshFromCode();
    std::vector<Vector3f> positions(65536, Vector3f(1, 2, 3));
    ConsoleCapture console;
    mesh->SetVertices(positions.data(), 65536);
    EXPECT_EQ(console.CountOf("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."), 1u);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    // One vertex fewer is accepted: 65535 fits in 16 bits and 65536 does not. The refused call
    // above left the count at 0.
    mesh->SetVertices(positions.data(), 65535);
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);

    Mesh* quad = MakeQuadMesh();
    // The quad's triangles name vertices up to 3, so an array of 2 would leave them pointing past
    // the end. The call is refused and all 4 vertices stay.
    quad->SetVertices(positions.data(), 2);
    EXPECT_EQ(console.CountOf("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                              "referenced by the triangles array."),
              1u);
    EXPECT_EQ(quad->GetVertexCount(), 4u);
    const ColorRGBA32 colors[4] = {{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}};
    quad->SetColors32(colors, 4);
    const Vector3f normals[3] = {};
    // Three normals for four vertices are refused before the channel is added, so the mesh still
    // reports no normals.
    quad->SetNormals(normals, 3);
    EXPECT_EQ(console.CountOf("Mesh.normals is out of bounds. The supplied array needs to be the same size as the "
                              "Mesh.vertices array."),
              1u);
    EXPECT_FALSE(IsChannelInMask(quad->GetAvailableChannels(), kShaderChannelNormal));
    const float uv[6] = {};
    // Three pairs of coordinates for four vertices. The channel decides the name in the message:
    // channel 2 reports as uv and channel 1 as uv2.
    quad->SetUv(2, uv, 2, 3);
    EXPECT_EQ(console.CountOf("Mesh.uv is out of bounds."), 1u);
    quad->SetUv(1, uv, 2, 3);
    EXPECT_EQ(console.CountOf("Mesh.uv2 is out of bounds."), 1u);
    quad->SetUv(4, uv, 2, 3);
    // The five entries are those for too many vertices, too few vertices, normals, uv and uv2;
    // channel 4 added none.
    EXPECT_EQ(console.Entries().size(), 5u) << "a channel above 3 is refused silently";

    // Growing keeps colours and makes the new ones opaque white.
    std::vector<Vector3f> six(6, Vector3f(0, 0, 0));
    quad->SetVertices(six.data(), 6);
    std::vector<ColorRGBA32> seen(6);
    quad->GetColors32(seen.data());
    EXPECT_EQ(seen[3].GetUInt32(), colors[3].GetUInt32());
    EXPECT_EQ(seen[5].GetUInt32(), 0xFFFFFFFFu);
    // An empty array is not a count mismatch: it removes the colour channel from the mesh.
    quad->SetColors32(nullptr, 0);
    EXPECT_FALSE(IsChannelInMask(quad->GetAvailableChannels(), kShaderChannelColor));
    // Clear(true) drops the vertices but leaves the channel layout, here positions alone.
    // Clear(false) below removes the layout too.
    quad->Clear(true);
    EXPECT_EQ(quad->GetVertexCount(), 0u);
    EXPECT_EQ(quad->GetAvailableChannels(), uint32_t(kShaderChannelVertexMask));
    quad->SetVertices(six.data(), 6);
    quad->Clear(false);
    EXPECT_EQ(quad->GetAvailableChannels(), 0u);
}

TEST_F(MeshTest, IndexSettersKeepSubmeshesPacked)
{
    Mesh* mesh = MakeQuadMesh();
    ConsoleCapture console;
    const uint16_t four[4] = {0, 1, 2, 3};
    EXPECT_FALSE(mesh->SetIndices(four, 4, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    EXPECT_EQ(
        console.CountOf("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."),
        1u);
    // The mesh has one submesh, so the index has to be 0. Setting indices does not add submeshes
    // by itself.
    EXPECT_FALSE(mesh->SetIndices(four, 4, 3, kPrimitiveTriangles, Mesh::kIndices16Bit));
    EXPECT_EQ(console.CountOf("Failed setting triangles. Submesh index is out of bounds."), 1u);
    // Without kIndices16Bit the array is read as 32-bit values. Index 4 is the first one past four
    // vertices, and the refusal leaves the earlier six indices in place.
    const int32_t outside[3] = {0, 1, 4};
    EXPECT_FALSE(mesh->SetIndices(outside, 3, 0, kPrimitiveTriangles, Mesh::kRebuildCollision));
    EXPECT_EQ(console.CountOf("Failed setting triangles. Some indices are referencing out of bounds vertices. "
                              "IndexCount: 3, VertexCount: 4"),
              1u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 6u);

    mesh->SetSubMeshCount(2, false);
    ASSERT_TRUE(mesh->SetIndices(four, 4, 1, kPrimitiveLines, Mesh::kIndices16Bit));
    // Submeshes lie one after another in a single buffer, so the second starts behind six indices
    // of two bytes, at byte 12.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 12u);
    const int32_t nine[9] = {0, 1, 2, 0, 2, 3, 3, 2, 1};
    // Nine indices take 18 bytes, so the lines behind them move from byte 12 to 18 with their
    // contents unchanged. Going down to three indices later pulls them back to byte 6.
    ASSERT_TRUE(mesh->SetIndices(nine, 9, 0, kPrimitiveTriangles, 0));
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 18u);
    std::vector<int32_t> lines;
    mesh->GetIndices(lines, 1);
    EXPECT_EQ(lines, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(mesh->GetSubMesh(1).firstVertex, 0u);
    EXPECT_EQ(mesh->GetSubMesh(1).vertexCount, 4u);
    // Nine indices make 3 triangles and four make 2 lines.
    EXPECT_EQ(mesh->GetPrimitiveCount(), 3 + 2);
    const int32_t three[3] = {1, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(three, 3, 0, kPrimitiveTriangles, 0));
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    mesh->GetIndices(lines, 1);
    EXPECT_EQ(lines, (std::vector<int32_t>{0, 1, 2, 3}));
    // The vertex range runs from the lowest to the highest index used: 1 to 3, so it starts at 1
    // and counts 3 - 1 + 1 = 3.
    EXPECT_EQ(mesh->GetSubMesh(0).firstVertex, 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 3u);
    // Removing a submesh also cuts its indices off the buffer, leaving three of two bytes.
    mesh->SetSubMeshCount(1, false);
    EXPECT_EQ(mesh->GetIndexBuffer().size(), 6u);
    const uint16_t eight[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(eight, 8, 0, kPrimitiveQuads, Mesh::kIndices16Bit));
    // A quad counts as two primitives, so eight indices give 2 * 2 = 4.
    EXPECT_EQ(mesh->GetPrimitiveCount(), 4);
    mesh->GetIndices(lines, 5);
    EXPECT_EQ(console.CountOf("Failed getting indices. Submesh index is out of bounds."), 1u);

    // Reserving only: a grown range keeps its indices and ends in zeros, a
    // shrunk one keeps its last indices; the submesh after it moves along.
    mesh->SetSubMeshCount(2, false);
    const uint16_t tail[3] = {3, 2, 1};
    ASSERT_TRUE(mesh->SetIndices(tail, 3, 1, kPrimitiveTriangles, Mesh::kIndices16Bit));
    ASSERT_TRUE(mesh->SetIndices(nullptr, 12, 0, kPrimitiveQuads, Mesh::kReserveOnly));
    mesh->GetIndices(lines, 0);
    EXPECT_EQ(lines, (std::vector<int32_t>{0, 1, 2, 3, 0, 1, 2, 3, 0, 0, 0, 0}));
    // Shrinking cuts from the front: of the twelve indices the last four stay, and those are the
    // zeros that growing had added.
    ASSERT_TRUE(mesh->SetIndices(nullptr, 4, 0, kPrimitiveQuads, Mesh::kReserveOnly));
    mesh->GetIndices(lines, 0);
    EXPECT_EQ(lines, (std::vector<int32_t>{0, 0, 0, 0}));
    ASSERT_TRUE(mesh->SetIndices(nullptr, 2, 0, kPrimitiveLines, Mesh::kReserveOnly));
    mesh->GetIndices(lines, 1);
    EXPECT_EQ(lines, (std::vector<int32_t>{3, 2, 1}));
    // Two reserved indices take 4 bytes and the three of the tail take 6, so the tail starts at 4
    // and the buffer holds 10.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 4u);
    EXPECT_EQ(mesh->GetIndexBuffer().size(), 10u);
}

TEST_F(MeshTest, CopyTransformedMovesPositionsAndNormals)
{
    Mesh* source = MakeQuadMesh();
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    source->SetNormals(normals, 4);
    Matrix4x4f matrix;
    matrix.SetScale(Vector3f(2, 2, 2));
    Mesh* copy = Mesh::CreateMeshFromCode();
    copy->CopyTransformed(*source, matrix);
    std::vector<Vector3f> positions(4), copiedNormals(4);
    copy->GetVertices(positions.data());
    copy->GetNormals(copiedNormals.data());
    EXPECT_EQ(positions[2], Vector3f(2, 2, 0));
    // Positions double, but the normal keeps its length of 1 and does not become (0, 0, 2).
    EXPECT_EQ(copiedNormals[0], Vector3f(0, 0, 1));
    EXPECT_EQ(copy->GetSubMesh(0).indexCount, 6u);
    // The bounds come over from the source untransformed: positions now reach 2 while the extent
    // still says 1, until RecalculateBounds is called.
    EXPECT_EQ(copy->GetBounds().m_Extent, source->GetBounds().m_Extent);
}
} // namespace

namespace
{
TEST_F(MeshTest, TheInstancedMeshIsMadeOncePerOwner)
{
    Mesh* shared = MakeQuadMesh();
    shared->SetName("Shared");
    Mesh* owner = Mesh::CreateMeshFromCode(); // stands in for a mesh filter
    owner->SetName("Filter");
    // The first request copies the shared mesh, adds a suffix to its name and records the owner's
    // ID. That ID is how the next call, given the instance, knows to return it instead of copying
    // again.
    Mesh* instance = Mesh::GetInstantiatedMesh(shared, *owner);
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, shared);
    EXPECT_EQ(std::string(instance->GetName()), "Shared Instance");
    EXPECT_EQ(instance->GetInstanceOwner(), owner->GetInstanceID());
    EXPECT_EQ(instance->GetVertexCount(), 4u);
    EXPECT_EQ(Mesh::GetInstantiatedMesh(instance, *owner), instance);
    // A mesh whose geometry left for the device is adopted, not copied.
    shared->SetIsReadable(false);
    shared->WakeAfterLoad(AwakeFromLoadMode(0));
    // Adoption returns the shared mesh itself and gives it the owner's name without a suffix.
    EXPECT_EQ(Mesh::GetInstantiatedMesh(shared, *owner), shared);
    EXPECT_EQ(std::string(shared->GetName()), "Filter");
    // With no mesh to copy, the owner still gets one of its own, newly made.
    Mesh* fresh = Mesh::GetInstantiatedMesh(nullptr, *owner);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetInstanceOwner(), owner->GetInstanceID());
}
} // namespace

// The bounds keep the first of equal values, in vertex order for the mesh and
// index order for a submesh: a box of signed zeros shows which was kept.
TEST_F(MeshTest, BoundsKeepTheFirstOfEqualPositions)
{
    Mesh* mesh = Mesh::CreateMeshFromCode();
    const Vector3f positions[4] = {{-0.0f, 0.0f, 2}, {0.0f, -0.0f, 2}, {-0.0f, 0.0f, 2}, {0.0f, -0.0f, 2}};
    mesh->SetVertices(positions, 4);
    const uint16_t reversed[6] = {1, 0, 2, 1, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(reversed, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    mesh->RecalculateBounds();
    const AABB whole = mesh->GetBounds();
    // Vertex 0 comes first, with x = -0 and y = +0. The centre is half of min + max, and -0 + -0
    // stays -0, whereas a box that mixed both zeros would give +0.
    EXPECT_TRUE(std::signbit(whole.m_Center.x));
    EXPECT_FALSE(std::signbit(whole.m_Center.y));
    EXPECT_EQ(whole.m_Center.z, 2.0f);
    const AABB sub = mesh->GetSubMesh(0).localAABB;
    // The index list starts at vertex 1, whose signs are the opposite, so the submesh's box must
    // show the opposite result.
    EXPECT_FALSE(std::signbit(sub.m_Center.x));
    EXPECT_TRUE(std::signbit(sub.m_Center.y));
    EXPECT_EQ(sub.m_Extent.z, 0.0f);
}

// Index ranges past 32767 and longer than one vector of indices.
TEST_F(MeshTest, SubmeshRangesAndBoundsReadEveryIndexAsUnsigned)
{
    Mesh* mesh = Mesh::CreateMeshFromCode();
    std::vector<Vector3f> positions(40000);
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = Vector3f(float(i), 1, 0);
    mesh->SetVertices(positions.data(), positions.size());
    // As a signed 16-bit value 32768 would read as -32768 and come out as the minimum. The 40 and
    // the 39999 are placed so that both limits have to be found away from the start.
    std::vector<uint16_t> indices(27, 32768);
    indices[3] = 39999;
    indices[11] = 40;
    indices[25] = 32767;
    ASSERT_TRUE(mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    EXPECT_EQ(mesh->GetSubMesh(0).firstVertex, 40u);
    EXPECT_EQ(mesh->GetSubMesh(0).vertexCount, 39999u - 40u + 1u);
    const AABB box = mesh->GetSubMesh(0).localAABB;
    EXPECT_EQ(box.GetMin().x, 40.0f);
    EXPECT_EQ(box.GetMax().x, 39999.0f);
    // The last of 27 indices lies past three full groups of eight, so a search that stopped at
    // whole groups would miss the 7.
    indices[26] = 7;
    ASSERT_TRUE(mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    EXPECT_EQ(mesh->GetSubMesh(0).firstVertex, 7u);
    EXPECT_EQ(mesh->GetSubMesh(0).localAABB.GetMin().x, 7.0f);
}

namespace
{
// The box as the plain loop takes it: indices in their order, each lane
// keeping the first of equal values, indices past the vertices skipped.
AABB BoxInIndexOrder(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices)
{
    float low[3] = {HUGE_VALF, HUGE_VALF, HUGE_VALF}, high[3] = {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
    bool any = false;
    for (uint16_t index : indices)
    {
        if (index >= positions.size())
            continue;
        any = true;
        const float p[3] = {positions[index].x, positions[index].y, positions[index].z};
        for (int lane = 0; lane < 3; ++lane)
        {
            // The comparison is strict, so an equal value, such as +0 after -0, does not replace
            // the one held. NaN compares false both ways and is passed over.
            low[lane] = p[lane] < low[lane] ? p[lane] : low[lane];
            high[lane] = p[lane] > high[lane] ? p[lane] : high[lane];
        }
    }
    const Vector3f min(low[0], low[1], low[2]), max(high[0], high[1], high[2]);
    // When no index was usable, the limits are still infinite and inverted, so the zero box is
    // returned in their place.
    return any ? AABB((min + max) * 0.5f, (max - min) * 0.5f) : AABB::zero;
}

bool SameBits(const AABB& a, const AABB& b)
{
    // Comparing floats would take -0 and +0 as equal, and telling them apart is the purpose here,
    // so the raw bytes are compared.
    return std::memcmp(&a, &b, sizeof(AABB)) == 0;
}

// Lists two triangles for each full group of four vertices: 0, 1, 2, 2, 3, 0, then 4, 5, 6, 6, 7,
// 4. New vertices turn up in rising order, and up to three left over at the end are not named.
std::vector<uint16_t> QuadList(uint16_t vertices)
{
    std::vector<uint16_t> out;
    for (uint16_t v = 0; v + 3 < vertices; v += 4)
        out.insert(out.end(), {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 2), uint16_t(v + 3), v});
    return out;
}
} // namespace

// Index lists that name their vertices in rising order (quad lists) have
// their boxes taken over the vertex run; every other order through the
// indices. Both must give the plain loop's bits: signed zeros at every
// vertex show which of equal values was kept, and a quad list shorter than
// the vertices leaves the mesh's box wider than the submesh's.
TEST_F(MeshTest, SubmeshBoxesAreThoseOfTheIndicesInTheirOrder)
{
    std::vector<Vector3f> positions(403);
    for (size_t i = 0; i < positions.size(); ++i)
    {
        // Zeros are negative at multiples of 3 and positive elsewhere, and y gets the opposite
        // sign of x's. Vertex 17 also has a NaN in z, which must not reach a box.
        const float zero = (i * 7 % 3) == 0 ? -0.0f : 0.0f;
        positions[i] = Vector3f(i % 5 == 0 ? zero : float(i % 11) - 5.0f, -zero, i == 17 ? NAN : float(i % 13));
    }
    // A list of the first 100 vertices does not reach this one, so a box taken over the whole mesh
    // by mistake would be visibly too large.
    positions[390] = Vector3f(-100, 100, 100);
    // Vertices two of the lists never name: they would widen a box.
    positions[1] = Vector3f(-50, 50, -50);
    positions[38] = Vector3f(60, -60, 60);
    // The list now starts 0, 2, 2, 2, 3, 0. Its range still spans 0 to 39, but vertex 1 is not
    // named, so taking the run of vertices would pull in (-50, 50, -50).
    std::vector<uint16_t> skips = QuadList(40);
    skips[1] = 2;
    std::vector<uint16_t> lateSkip = QuadList(40);
    // The last quad starts at index 54 as 36, 37, 38, 38, 39, 36. Overwriting 56 and 57 removes
    // both mentions of 38, late enough that a check of just the start would not notice.
    lateSkip[56] = 39;
    lateSkip[57] = 39;
    std::vector<uint16_t> fromTen = QuadList(40);
    for (uint16_t& index : fromTen)
        index = uint16_t(index + 10);
    std::vector<uint16_t> outside = QuadList(40);
    outside[20] = 500;
    // The fourth list goes back to earlier vertices between new ones but still meets 0 to 13 for
    // the first time in rising order; the last one starts by falling. The list with an index past
    // the vertices has to stay at position 7, which the loop tests by number.
    const std::vector<std::vector<uint16_t>> cases = {
        QuadList(100),  // rising from 0, shorter than the mesh
        QuadList(400),  // every vertex but the last three
        QuadList(4),    // shorter than a vector of indices
        {0, 1, 2, 0, 2, 3, 1, 4, 5, 3, 6, 7, 7, 8, 9, 10, 11, 2, 12, 13, 13},
        skips,          // 2 before 1, in the first vector, and no 1
        lateSkip,       // 39 before 38, past the vectors, and no 38
        fromTen,        // rising from 10
        outside,        // an index past the vertices
        {3, 2, 1, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
    };
    ConsoleCapture console;
    for (size_t c = 0; c < cases.size(); ++c)
    {
        Mesh* mesh = Mesh::CreateMeshFromCode();
        mesh->SetVertices(positions.data(), positions.size());
        const std::vector<uint16_t>& indices = cases[c];
        const bool inRange = c != 7;
        ASSERT_EQ(mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit),
                  inRange)
            << "case " << c;
        if (!inRange)
        {
            // Past the vertices only a stored submesh reaches; its box skips them.
            SharedMeshData& shared = mesh->GetSharedMeshDataForWrite();
            shared.indexBuffer.assign(reinterpret_cast<const uint8_t*>(indices.data()),
                                      reinterpret_cast<const uint8_t*>(indices.data() + indices.size()));
            // The refused call left the submesh empty, so its range is filled in by hand to cover
            // the bytes just stored.
            shared.subMeshes[0].firstByte = 0;
            shared.subMeshes[0].indexCount = uint32_t(indices.size());
        }
        const AABB expected = BoxInIndexOrder(positions, indices);
        // The box is computed twice, first for the submesh alone and then as part of the whole
        // mesh, since the two routes must agree to the bit.
        mesh->RecalculateSubmeshBounds(0);
        EXPECT_TRUE(SameBits(mesh->GetSubMesh(0).localAABB, expected)) << "case " << c << ", submesh alone";
        mesh->RecalculateBounds();
        EXPECT_TRUE(SameBits(mesh->GetSubMesh(0).localAABB, expected)) << "case " << c << ", with the mesh";
        // Naming each vertex once in order turns the same reference loop into the expected box of
        // the whole mesh.
        std::vector<uint16_t> every(positions.size());
        for (size_t i = 0; i < every.size(); ++i)
            every[i] = uint16_t(i);
        EXPECT_TRUE(SameBits(mesh->GetBounds(), BoxInIndexOrder(positions, every))) << "case " << c;
    }
}

// 32-bit indices are stored as their low 16 bits, and one at or past the
// vertex count anywhere (top bit set included) refuses the whole list.
TEST_F(MeshTest, WideIndicesAreNarrowedOrRefusedWhole)
{
    Mesh* mesh = Mesh::CreateMeshFromCode();
    std::vector<Vector3f> positions(60000, Vector3f(1, 2, 3));
    mesh->SetVertices(positions.data(), positions.size());
    std::vector<int32_t> wide(45);
    // The multiplier scatters the values, all below 60000 and many above 32767: i = 5 gives 39595.
    // They must read back as positive numbers after being stored in 16 bits.
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = int32_t((i * 7919) % 60000);
    ASSERT_TRUE(mesh->SetIndices(wide.data(), wide.size(), 0, kPrimitiveTriangles, 0));
    std::vector<int32_t> read;
    mesh->GetIndices(read, 0);
    EXPECT_EQ(read, wide);
    ConsoleCapture console;
    for (size_t at : {size_t(0), size_t(5), size_t(31), size_t(44)})
        for (int32_t bad : {60000, 65535 + 3, int32_t(0x80000001u), -1})
        {
            std::vector<int32_t> refused = wide;
            refused[at] = bad;
            EXPECT_FALSE(mesh->SetIndices(refused.data(), refused.size(), 0, kPrimitiveTriangles, 0))
                << "index " << bad << " at " << at;
            mesh->GetIndices(read, 0);
            EXPECT_EQ(read, wide) << "a refused list changes nothing";
        }
    // Four positions times four bad values make 16 refusals, with one message for each.
    EXPECT_EQ(console.CountOf("Failed setting triangles. Some indices are referencing out of bounds vertices."), 16u);
}
