/*
 * Runs the mesh deform kernels on tiny hand-built vertex buffers and reads the output buffers
 * back. The helpers build matrices, blend shape data and a SkinMeshInfo that points at the
 * caller's own buffers, so those buffers have to outlive the kernel call. The tests go from blend
 * shapes through bone skinning, the packed path against the generic one and deforming without
 * bones to matrix arrays and sprite vertices. Where two paths must agree to the last bit the bytes
 * are compared; elsewhere floats are compared within a small tolerance.
 */
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinningKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Position, normal, tangent: the packed 40-byte skinned vertex.
struct PNT
{
    float p[3];
    float n[3];
    float t[4];
};
// MakeInfo's offsets of 12 and 24 and the stride of 40 rest on this: 3 + 3 + 4 floats without
// padding.
static_assert(sizeof(PNT) == 40);

// The translation sits in elements 12 to 14, so the matrix is stored by columns: element = column
// * 4 + row.
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetIdentity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// A quarter turn about z: x goes to y.
Matrix4x4f QuarterTurnZ()
{
    Matrix4x4f m;
    m.SetIdentity();
    // Column 0 becomes (0, 1, 0) and column 1 becomes (-1, 0, 0), so (1, 0, 0) turns into (0, 1,
    // 0).
    m[0] = 0.0f;
    m[1] = 1.0f;
    m[4] = -1.0f;
    m[5] = 0.0f;
    return m;
}

// Bones, pose and blend shapes are left for the caller to fill in. The offsets are set even when a
// channel is switched off; the two flags decide whether it counts.
SkinMeshInfo MakeInfo(const void* in, void* out, int count, int stride, bool normals, bool tangents)
{
    SkinMeshInfo info;
    info.inVertices = in;
    info.outVertices = out;
    info.vertexCount = count;
    info.inStride = info.outStride = stride;
    info.hasNormals = normals;
    info.hasTangents = tangents;
    info.normalOffset = 12;
    info.tangentOffset = 24;
    return info;
}

// One channel of one or more frames, each moving vertex 0 by +1 on x
// times its frame number.
BlendShapeData MakeShapes(const std::vector<float>& fullWeights)
{
    BlendShapeData data;
    for (size_t f = 0; f < fullWeights.size(); ++f)
    {
        BlendShapeVertex v;
        v.vertex = Vector3f(float(f + 1), 0.0f, 0.0f);
        v.normal = Vector3f(0.0f, 0.0f, 1.0f);
        v.tangent = Vector3f(0.0f, 1.0f, 0.0f);
        v.index = 0;
        data.vertices.push_back(v);
        // Frame f owns a range of one entry that starts at f in the shared vertex array, so the
        // ranges of different frames never overlap.
        data.shapes.push_back(MeshBlendShape{uint32_t(f), 1, true, true});
        data.fullWeights.push_back(fullWeights[f]);
    }
    MeshBlendShapeChannel channel;
    channel.frameIndex = 0;
    channel.frameCount = int32_t(fullWeights.size());
    data.channels.push_back(channel);
    return data;
}

// The input vertex is all zero but for the tangent's w, so the returned x is the sum of frame
// number times frame weight. Half of frame 1 and half of frame 2 give 0.5 + 1.0 = 1.5.
float BlendX(const std::vector<float>& fullWeights, float weight)
{
    BlendShapeData data = MakeShapes(fullWeights);
    PNT in = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0, 1}}, out = {};
    SkinMeshInfo info = MakeInfo(&in, &out, 1, 40, true, true);
    info.blendShapes = &data;
    info.blendShapeWeights = &weight;
    info.blendShapeCount = 1;
    ApplyBlendShapes(info, reinterpret_cast<uint8_t*>(&out));
    return out.p[0];
}
} // namespace

TEST(SkinningKernels, BlendShapeWeightsSelectAndBlendFrames)
{
    struct Case
    {
        std::vector<float> full;
        float weight;
        // For full weights 50 and 100, a weight of 75 gives t = (75 - 50) / 50 = 0.5, while 150
        // gives t = 2, clamped to 1, which leaves frame 2 alone. A weight of 20 scales frame 1 by
        // 20 / 50 = 0.4.
        float x;
    } cases[] = {
        {{100.0f}, 0.0001f * 100.0f / 100.0f, 0.0f}, // at the threshold: skipped
        {{1.0f}, 0.0001f, 0.0f},
        {{1.0f}, 0.0002f, 0.0002f},                    // just above: applies
        {{50.0f}, 25.0f, 0.5f},                        // below the only frame's full weight
        {{50.0f}, 80.0f, 1.0f},                        // above it: clamped to the whole frame
        {{50.0f, 100.0f}, 75.0f, 0.5f * 1 + 0.5f * 2}, // between two frames
        {{50.0f, 100.0f}, 150.0f, 2.0f},               // above the last: the last pair at t > 1, clamped
        {{50.0f, 100.0f}, 20.0f, 0.4f},                // below the first
    };
    // The float comparison allows only 4 units in the last place, so an expected 0 tells a skipped
    // frame from one applied at a tiny weight.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(BlendX(c.full, c.weight), c.x) << "weight " << c.weight;
}

TEST(SkinningKernels, BlendShapeFrameChannelsFollowWhatTheFrameHas)
{
    BlendShapeData data = MakeShapes({1.0f});
    data.shapes[0].hasTangents = false;
    PNT in = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0, -1}}, out = {};
    SkinMeshInfo info = MakeInfo(&in, &out, 1, 40, true, true);
    // The frame's deltas are added to what the output already holds, so the output is refilled
    // from the input before each call. Otherwise the deltas of earlier calls would still show in
    // later checks.
    std::memcpy(&out, &in, sizeof(in));
    ApplyBlendShapeFrame(data.shapes[0], data, 1.0f, info, reinterpret_cast<uint8_t*>(&out));
    EXPECT_FLOAT_EQ(out.p[0], 1.0f);
    EXPECT_FLOAT_EQ(out.n[2], 1.0f);
    EXPECT_FLOAT_EQ(out.t[1], 0.0f); // the frame has no tangents
    // A tangent delta has three components, so w, the sign of the bitangent, has to come through
    // untouched.
    EXPECT_FLOAT_EQ(out.t[3], -1.0f);

    // A record without normals takes the position delta only.
    data.shapes[0].hasTangents = true;
    std::memcpy(&out, &in, sizeof(in));
    info.hasNormals = false;
    ApplyBlendShapeFrame(data.shapes[0], data, 1.0f, info, reinterpret_cast<uint8_t*>(&out));
    EXPECT_FLOAT_EQ(out.n[2], 0.0f);
    EXPECT_FLOAT_EQ(out.t[1], 0.0f);

    // Shape vertices naming a vertex past the mesh add nothing.
    data.vertices[0].index = 7;
    std::memcpy(&out, &in, sizeof(in));
    ApplyBlendShapeFrame(data.shapes[0], data, 1.0f, info, reinterpret_cast<uint8_t*>(&out));
    EXPECT_FLOAT_EQ(out.p[0], 0.0f);
}

TEST(SkinningKernels, SkinningBlendsBonesAndKeepsTangentW)
{
    const Matrix4x4f bones[2] = {Translation(10, 0, 0), QuarterTurnZ()};
    struct Case
    {
        int bonesPerVertex;
        // Bone 0 moves the point to (11, 0, 0) and bone 1 turns it to (0, 1, 0); half of each is
        // (5.5, 0.5, 0).
        float expectX, expectY; // skinned position of (1, 0, 0)
    } cases[] = {{1, 11.0f, 0.0f}, {2, 5.5f, 0.5f}, {4, 5.5f, 0.5f}};
    // With one bone per vertex the skin data is a bare index with no weight beside it.
    const int32_t one[1] = {0};
    const BoneInfluence2 two[1] = {{{0.5f, 0.5f}, {0, 1}}};
    BoneInfluence four[1];
    four[0].weight[0] = four[0].weight[1] = 0.5f;
    four[0].boneIndex[0] = 0;
    four[0].boneIndex[1] = 1;
    for (const Case& c : cases)
    {
        // A one-vertex mesh goes through the last-vertex path alone.
        PNT in = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0, -1}}, out = {};
        SkinMeshInfo info = MakeInfo(&in, &out, 1, 40, true, true);
        info.bonesPerVertex = c.bonesPerVertex;
        // The pointer is untyped, and bonesPerVertex alone tells the kernel which layout to read,
        // so the two have to change together.
        info.boneWeights = c.bonesPerVertex == 1   ? static_cast<const void*>(one)
                           : c.bonesPerVertex == 2 ? static_cast<const void*>(two)
                                                   : static_cast<const void*>(four);
        info.boneCount = 2;
        info.cachedPose = bones;
        SkinGeneric(info);
        EXPECT_FLOAT_EQ(out.p[0], c.expectX) << c.bonesPerVertex;
        EXPECT_FLOAT_EQ(out.p[1], c.expectY) << c.bonesPerVertex;
        // Directions take no translation and are not renormalised.
        EXPECT_FLOAT_EQ(out.n[0], c.bonesPerVertex == 1 ? 1.0f : 0.5f);
        EXPECT_FLOAT_EQ(out.t[3], -1.0f);
    }
}

TEST(SkinningKernels, PackedPathMatchesGenericAndExtraBytesPassThrough)
{
    // 10 vertices of 4 bones over 3 matrices.
    std::vector<PNT> in(10);
    std::vector<BoneInfluence> skin(10);
    for (int i = 0; i < 10; ++i)
    {
        in[size_t(i)] = {{float(i), 1.0f, -float(i)}, {0, 1, 0}, {1, 0, 0, i % 2 ? 1.0f : -1.0f}};
        for (int k = 0; k < 4; ++k)
        {
            // Four influences over three matrices name one bone twice: vertex 0 uses bones 0, 1,
            // 2, 0. The weights 0.1 to 0.4 add up to 1.
            skin[size_t(i)].boneIndex[k] = (i + k) % 3;
            skin[size_t(i)].weight[k] = 0.1f * float(k + 1);
        }
    }
    const Matrix4x4f bones[3] = {Translation(1, 2, 3), QuarterTurnZ(), Translation(-4, 0, 0.5f)};
    std::vector<PNT> generic(10), packed(10);
    SkinMeshInfo info = MakeInfo(in.data(), generic.data(), 10, 40, true, true);
    info.bonesPerVertex = 4;
    info.boneWeights = skin.data();
    info.boneCount = 3;
    info.cachedPose = bones;
    SkinGeneric(info);
    info.outVertices = packed.data();
    // A true result means the packed path did the work. Without it the comparison below would read
    // an output that was never filled.
    ASSERT_TRUE(SkinVerticesNEON(info));
    EXPECT_EQ(std::memcmp(generic.data(), packed.data(), sizeof(PNT) * 10), 0);

    // Tangents without normals, or another stride, is the generic loops' job.
    info.hasNormals = false;
    EXPECT_FALSE(SkinVerticesNEON(info));

    // A 48-byte stride: the 8 bytes after the tangent are copied as they are.
    struct Wide
    {
        PNT v;
        uint32_t extra[2];
    } wideIn = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1, 1}}, {0xDEADBEEF, 7}}, wideOut = {};
    const int32_t index[1] = {0};
    SkinMeshInfo wide = MakeInfo(&wideIn, &wideOut, 1, sizeof(Wide), true, true);
    wide.bonesPerVertex = 1;
    wide.boneWeights = index;
    wide.boneCount = 1;
    wide.cachedPose = bones;
    EXPECT_FALSE(SkinVerticesNEON(wide));
    SkinGeneric(wide);
    EXPECT_EQ(wideOut.extra[0], 0xDEADBEEFu);
    EXPECT_EQ(wideOut.extra[1], 7u);
    EXPECT_FLOAT_EQ(wideOut.v.p[0], 2.0f);
}

TEST(SkinningKernels, DeformWithoutBonesCopiesAndRotatesForCloth)
{
    PNT in = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0, 1}}, out = {};
    SkinMeshInfo* info = AllocateSkinMeshInfo(0, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info) % 64, 0u);
    info->inVertices = &in;
    info->outVertices = &out;
    info->vertexCount = 1;
    info->inStride = info->outStride = 40;
    info->hasNormals = info->hasTangents = true;
    DeformSkinnedMesh(*info);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof(in)), 0);

    // The cloth rotation turns positions only, without translation.
    Matrix4x4f rotation = QuarterTurnZ();
    // A point transform would add this 100 to x, so the x of 0 below shows that only the 3x3 part
    // is used.
    rotation[12] = 100.0f;
    info->cachedPose = &rotation;
    DeformSkinnedMesh(*info);
    EXPECT_FLOAT_EQ(out.p[0], 0.0f);
    EXPECT_FLOAT_EQ(out.p[1], 1.0f);
    EXPECT_FLOAT_EQ(out.n[0], 1.0f);

    // No output mapped: nothing is written.
    info->outVertices = nullptr;
    DeformSkinnedMesh(*info);
    FreeSkinMeshInfo(info);
}

TEST(SkinningKernels, MatrixArraysMatchTheSingleProduct)
{
    const Matrix4x4f base = Translation(0, 0, 5);
    const Matrix4x4f a[2] = {QuarterTurnZ(), Translation(1, 2, 3)};
    const Matrix4x4f b[2] = {Translation(1, 0, 0), QuarterTurnZ()};
    Matrix4x4f pairs[2], three[2];
    MultiplyMatrixArray4x4(a, b, pairs, 2);
    MultiplyMatrixArrayWithBase4x4(base, a, b, three, 2);
    for (int i = 0; i < 2; ++i)
    {
        Matrix4x4f expect, expect3;
        MultiplyMatrices4x4(a[i], b[i], expect);
        MultiplyMatrices4x4(base, expect, expect3);
        // These are the bytes of 16 floats, so even the sign of a zero has to agree with the
        // single product.
        EXPECT_EQ(std::memcmp(pairs[i].m_Data, expect.m_Data, 64), 0);
        EXPECT_EQ(std::memcmp(three[i].m_Data, expect3.m_Data, 64), 0);
    }
    // Quarter turn x (translate 1 on x), placed 5 up: the origin lands on (0, 1, 5).
    EXPECT_FLOAT_EQ(three[0][12], 0.0f);
    EXPECT_FLOAT_EQ(three[0][13], 1.0f);
    EXPECT_FLOAT_EQ(three[0][14], 5.0f);
}

TEST(SkinningKernels, SpriteVerticesTakeColourNormalAndTangent)
{
    const float source[2][5] = {{1, 0, 0, 0.25f, 0.75f}, {0, 1, 0, 1, 0}};
    const Matrix4x4f matrix = Translation(0, 0, 2);
    const uint32_t color = 0x80402010u;
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(source);
    const uint8_t* end = begin + sizeof(source);
    // A full vertex is 52 bytes: position at 0, normal at 12, colour at 24, texture coordinate at
    // 28 and tangent at 36. The colour therefore falls on f[6] and is read back as an integer
    // instead.
    uint8_t out[2 * 52] = {};
    TransformSpriteVerticesNormalColorUVTangent(begin, end, matrix, out, color);
    float f[13];
    std::memcpy(f, out, sizeof(f));
    EXPECT_FLOAT_EQ(f[0], 1.0f);
    EXPECT_FLOAT_EQ(f[2], 2.0f);
    EXPECT_FLOAT_EQ(f[5], -1.0f); // normal = -column 2
    uint32_t c;
    std::memcpy(&c, out + 24, 4);
    EXPECT_EQ(c, color);
    EXPECT_FLOAT_EQ(f[7], 0.25f);
    EXPECT_FLOAT_EQ(f[8], 0.75f);
    EXPECT_FLOAT_EQ(f[9], 1.0f); // tangent = column 0, w = -1
    EXPECT_FLOAT_EQ(f[12], -1.0f);

    // The short vertex is 24 bytes, position, colour and texture coordinate, so the second one
    // starts at byte 24 and its u is second[4].
    uint8_t small[2 * 24] = {};
    TransformSpriteVerticesColorUV(begin, end, matrix, small, color);
    float second[6];
    std::memcpy(second, small + 24, sizeof(second));
    EXPECT_FLOAT_EQ(second[1], 1.0f);
    EXPECT_FLOAT_EQ(second[4], 1.0f);
}
