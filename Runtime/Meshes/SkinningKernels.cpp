/*
 * Deforms mesh vertices on the CPU from a SkinMeshInfo record and expands sprite vertices into
 * wider layouts. AllocateSkinMeshInfo makes the record and its arrays as one block, the caller
 * fills it, DeformSkinnedMesh runs it and FreeSkinMeshInfo takes it back. DeformSkinnedMesh waits
 * on the record's fence, adds blend shapes into a temporary copy, then applies the bone matrices,
 * trying the fixed packed layouts before the loops that read strides and offsets from the record.
 * No state is kept here between calls.
 */
#include "Runtime/Meshes/SkinningKernels.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Must stay exactly three floats: Load3 and Store3 copy sizeof(Float3) bytes, so another member
// would spill into the next field of the vertex.
struct Float3
{
    float x, y, z;
};

// Goes through memcpy because the streams are raw bytes with run-time offsets, so neither
// alignment nor a float object at p may be assumed.
inline Float3 Load3(const uint8_t* p)
{
    Float3 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}
inline void Store3(uint8_t* p, const Float3& v)
{
    std::memcpy(p, &v, sizeof(v));
}
// Column-major: elements 12 to 14 are the translation. The bottom row is ignored, so the matrix
// has to be affine.
inline Float3 MulPoint(const float* m, const Float3& v)
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]};
}
// Leaves out the translation, for directions. The result is not renormalised: a matrix that scales
// by 2 doubles the length of a normal.
inline Float3 MulVector(const float* m, const Float3& v)
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Block layout: the record, then the matrices, then the blend-shape weights. At least one matrix
// is counted even without bones, since the boneless path of DeformSkinnedMesh can read one through
// cachedPose. With 0 bones and 3 shapes that makes the record, one matrix and 12 bytes.
size_t SkinMeshInfoBytes(int boneCount, int blendShapeCount)
{
    const size_t matrices = size_t(std::max(boneCount, 1));
    return sizeof(SkinMeshInfo) + matrices * sizeof(Matrix4x4f) + size_t(std::max(blendShapeCount, 0)) * sizeof(float);
}

// Blended matrix of one vertex, by bones per vertex.
template <int Bones> inline void BlendMatrix(const Matrix4x4f* matrices, const void* weights, int vertex, float* out)
{
    // Each bone index must lie within the record's matrices, and the layout behind weights must
    // match Bones. Weights are used as given, without being rescaled to a sum of 1.
    if constexpr (Bones == 1)
    {
        // With one bone the stream is a bare int32 index per vertex and the weight is an implied
        // 1, so the matrix is copied whole.
        const int32_t index = static_cast<const int32_t*>(weights)[vertex];
        std::memcpy(out, matrices[index].m_Data, sizeof(float) * 16);
    }
    else if constexpr (Bones == 2)
    {
        const BoneInfluence2& in = static_cast<const BoneInfluence2*>(weights)[vertex];
        const float* a = matrices[in.boneIndex[0]].m_Data;
        const float* b = matrices[in.boneIndex[1]].m_Data;
        const float w0 = in.weight[0], w1 = in.weight[1];
        // Blending the matrices once lets position, normal and tangent share the result. Weights
        // 0.75 and 0.25 on bones that move x by 4 and 8 give out[12] = 3 + 2 = 5.
        for (int i = 0; i < 16; ++i)
            out[i] = a[i] * w0 + b[i] * w1;
    }
    else
    {
        const BoneInfluence& in = static_cast<const BoneInfluence*>(weights)[vertex];
        const float* a = matrices[in.boneIndex[0]].m_Data;
        const float* b = matrices[in.boneIndex[1]].m_Data;
        const float* c = matrices[in.boneIndex[2]].m_Data;
        const float* d = matrices[in.boneIndex[3]].m_Data;
        const float w0 = in.weight[0], w1 = in.weight[1], w2 = in.weight[2], w3 = in.weight[3];
        for (int i = 0; i < 16; ++i)
            out[i] = a[i] * w0 + b[i] * w1 + c[i] * w2 + d[i] * w3;
    }
}

// Channels: 0 position only, 1 with normals, 2 with normals and tangents.
template <int Bones, int Channels> void SkinLoop(const SkinMeshInfo& info)
{
    // Locals: the output writes could otherwise alias the record's fields.
    const uint8_t* const in = static_cast<const uint8_t*>(info.inVertices);
    uint8_t* const out = static_cast<uint8_t*>(info.outVertices);
    const Matrix4x4f* const matrices = info.cachedPose;
    const void* const weights = info.boneWeights;
    const size_t inStride = size_t(info.inStride), outStride = size_t(info.outStride);
    const size_t normalOffset = size_t(info.normalOffset), tangentOffset = size_t(info.tangentOffset);
    const int count = info.vertexCount;
    // The smaller stride bounds the copy, so it neither reads past the source vertex nor writes
    // past the output one: strides of 48 and 40 copy 40 bytes.
    const size_t copyBytes = std::min(inStride, outStride);
    // Packed streams are all fields: nothing else to carry over.
    const size_t fields = Channels == 2 ? 40 : Channels == 1 ? 24 : 12;
    // Strides alone are not enough: the same total size with the fields in another order would
    // leave the carried-over bytes in the wrong place.
    const bool packed = inStride == fields && outStride == fields && (Channels < 1 || normalOffset == 12) &&
                        (Channels < 2 || tangentOffset == 24);
    for (int v = 0; v < count; ++v)
    {
        const uint8_t* src = in + size_t(v) * inStride;
        uint8_t* dst = out + size_t(v) * outStride;
        // Bytes after each field pass through unchanged.
        if (src != dst)
        {
            // This has to come before the stores below, which then overwrite the copied fields
            // with the skinned ones. In the packed tangent layout only the fourth tangent float,
            // at byte 36, is not rewritten by them.
            if (!packed)
                std::memmove(dst, src, copyBytes);
            else if constexpr (Channels == 2)
                std::memcpy(dst + 36, src + 36, 4);
        }
        float m[16];
        BlendMatrix<Bones>(matrices, weights, v, m);
        // All fields are loaded before the first store, so a stream can be skinned in place when
        // src equals dst.
        const Float3 p = Load3(src);
        Float3 n = {}, t = {};
        if constexpr (Channels >= 1)
            n = Load3(src + normalOffset);
        if constexpr (Channels >= 2)
            t = Load3(src + tangentOffset);
        Store3(dst, MulPoint(m, p));
        if constexpr (Channels >= 1)
            Store3(dst + normalOffset, MulVector(m, n));
        if constexpr (Channels >= 2)
            Store3(dst + tangentOffset, MulVector(m, t));
    }
}

// The packed streams (12, 24 or 40 bytes, fields back to back) with fixed
// strides and offsets: the fast path.
template <int Bones, int Channels> void SkinPacked(const SkinMeshInfo& info)
{
    constexpr size_t kStride = Channels == 2 ? 40 : Channels == 1 ? 24 : 12;
    const uint8_t* const in = static_cast<const uint8_t*>(info.inVertices);
    uint8_t* const out = static_cast<uint8_t*>(info.outVertices);
    const Matrix4x4f* const matrices = info.cachedPose;
    const void* const weights = info.boneWeights;
    const int count = info.vertexCount;
    for (int v = 0; v < count; ++v)
    {
        const uint8_t* src = in + size_t(v) * kStride;
        uint8_t* dst = out + size_t(v) * kStride;
        float m[16];
        BlendMatrix<Bones>(matrices, weights, v, m);
        const Float3 p = Load3(src);
        Float3 n = {}, t = {};
        // Holds the fourth tangent float, which no matrix touches; it is read before the stores so
        // that in-place skinning keeps it.
        float w = 0.0f;
        if constexpr (Channels >= 1)
            n = Load3(src + 12);
        if constexpr (Channels >= 2)
        {
            t = Load3(src + 24);
            std::memcpy(&w, src + 36, 4);
        }
        Store3(dst, MulPoint(m, p));
        if constexpr (Channels >= 1)
            Store3(dst + 12, MulVector(m, n));
        if constexpr (Channels >= 2)
        {
            Store3(dst + 24, MulVector(m, t));
            std::memcpy(dst + 36, &w, 4);
        }
    }
}

// Testing tangents alone is enough here because SkinVerticesNEON has already turned away tangents
// without normals.
template <int Bones> void SkinPackedByChannels(const SkinMeshInfo& info)
{
    if (info.hasTangents)
        SkinPacked<Bones, 2>(info);
    else if (info.hasNormals)
        SkinPacked<Bones, 1>(info);
    else
        SkinPacked<Bones, 0>(info);
}

// Tangents without normals would fall to the position-only loop and stay unskinned, which is why
// SkinGeneric sends that case to SkinTangentsOnly first.
template <int Bones> void SkinByChannels(const SkinMeshInfo& info)
{
    if (info.hasNormals && info.hasTangents)
        SkinLoop<Bones, 2>(info);
    else if (info.hasNormals)
        SkinLoop<Bones, 1>(info);
    else
        SkinLoop<Bones, 0>(info);
}

// Tangents without normals: the generic dispatch has no such loop, so the
// tangent is skinned on its own.
template <int Bones> void SkinTangentsOnly(const SkinMeshInfo& info)
{
    // Skins the positions and carries the other bytes over. In place, the tangents are still
    // unskinned afterwards, so the loop below can read them from the input.
    SkinLoop<Bones, 0>(info);
    const uint8_t* in = static_cast<const uint8_t*>(info.inVertices);
    uint8_t* out = static_cast<uint8_t*>(info.outVertices);
    for (int v = 0; v < info.vertexCount; ++v)
    {
        float m[16];
        BlendMatrix<Bones>(info.cachedPose, info.boneWeights, v, m);
        const uint8_t* src = in + size_t(v) * size_t(info.inStride) + info.tangentOffset;
        Store3(out + size_t(v) * size_t(info.outStride) + info.tangentOffset, MulVector(m, Load3(src)));
    }
}
} // namespace

// The caller owns the result and hands it to FreeSkinMeshInfo; null means the allocation failed.
// Both storage pointers lead into the same block and must not be freed on their own. The shape
// count only sizes the block here and is not stored in the record.
SkinMeshInfo* AllocateSkinMeshInfo(int boneCount, int blendShapeCount)
{
    void* block = ORVEX_MALLOC_ALIGNED(kMemSkinning, SkinMeshInfoBytes(boneCount, blendShapeCount), 64);
    if (block == nullptr)
        return nullptr;
    auto* info = new (block) SkinMeshInfo();
    auto* bytes = static_cast<uint8_t*>(block) + sizeof(SkinMeshInfo);
    info->matrixStorage = reinterpret_cast<Matrix4x4f*>(bytes);
    info->weightStorage = reinterpret_cast<float*>(bytes + size_t(std::max(boneCount, 1)) * sizeof(Matrix4x4f));
    info->boneCount = boneCount;
    return info;
}

void FreeSkinMeshInfo(SkinMeshInfo* info)
{
    if (info == nullptr)
        return;
    // A job may still be using the record, its arrays or the mesh, so the wait comes before
    // anything is released.
    SyncFence(info->fence);
    if (info->retainedMesh != nullptr)
        info->retainedMesh->Release();
    // The record was built with placement new, so its destructor is called by hand before the
    // block goes back under the label it was allocated with.
    info->~SkinMeshInfo();
    ORVEX_FREE(kMemSkinning, info);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        MultiplyMatrices4x4(lhs[i], rhs[i], out[i]);
}

// Computes base x a[i] x b[i]. The inner product goes to a local, so a[i] and b[i] are fully read
// before out[i] is written and out may be either input array. It must not overlap base.
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        Matrix4x4f product;
        MultiplyMatrices4x4(a[i], b[i], product);
        MultiplyMatrices4x4(base, product, out[i]);
    }
}

// Adds the frame's offsets, scaled by weight, to the vertices it lists and leaves the rest alone.
// Here weight is a fraction of the frame, not the channel's own weight. The destination uses the
// input stride and offsets, since it is a copy of the input stream.
void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, float weight,
                          const SkinMeshInfo& info, uint8_t* destination)
{
    // Also drops the negative share that ApplyBlendShapes passes for the lower frame when a weight
    // lies beyond the last one.
    if (weight <= kBlendShapeEpsilon)
        return;
    weight = std::min(weight, 1.0f);
    const size_t vertexCount = data.vertices.size();
    const bool normals = info.hasNormals && frame.hasNormals;
    // Tangent offsets are added only when normals are too, so a stream with tangents but no
    // normals keeps its tangents here.
    const bool tangents = normals && info.hasTangents && frame.hasTangents;
    for (uint32_t i = 0; i < frame.vertexCount; ++i)
    {
        const size_t at = size_t(frame.firstVertex) + i;
        // Shape data comes from files: a frame reaching past its array or a
        // vertex past the mesh adds nothing.
        if (at >= vertexCount)
            return;
        const BlendShapeVertex& shape = data.vertices[at];
        if (int64_t(shape.index) >= int64_t(info.vertexCount))
            continue;
        uint8_t* vertex = destination + size_t(shape.index) * size_t(info.inStride);
        Float3 p = Load3(vertex);
        Store3(vertex, {p.x + weight * shape.vertex.x, p.y + weight * shape.vertex.y, p.z + weight * shape.vertex.z});
        if (normals)
        {
            Float3 n = Load3(vertex + info.normalOffset);
            Store3(vertex + info.normalOffset,
                   {n.x + weight * shape.normal.x, n.y + weight * shape.normal.y, n.z + weight * shape.normal.z});
        }
        if (tangents)
        {
            Float3 t = Load3(vertex + info.tangentOffset);
            Store3(vertex + info.tangentOffset,
                   {t.x + weight * shape.tangent.x, t.y + weight * shape.tangent.y, t.z + weight * shape.tangent.z});
        }
    }
}

// The destination needs vertexCount x inStride bytes. It starts as a copy of the input, so shapes
// from several channels add up and the mesh's own vertices stay unchanged.
void ApplyBlendShapes(const SkinMeshInfo& info, uint8_t* destination)
{
    std::memcpy(destination, info.inVertices, size_t(info.vertexCount) * size_t(info.inStride));
    if (info.blendShapes == nullptr || info.blendShapeWeights == nullptr)
        return;
    const BlendShapeData& data = *info.blendShapes;
    const int channelCount = std::min<int>(info.blendShapeCount, int(data.channels.size()));
    for (int c = 0; c < channelCount; ++c)
    {
        const float w = info.blendShapeWeights[c];
        // Written as a negated test so that a NaN weight is skipped as well.
        if (!(w > kBlendShapeEpsilon))
            continue;
        const MeshBlendShapeChannel& channel = data.channels[size_t(c)];
        const int64_t first = channel.frameIndex;
        const int64_t count = channel.frameCount;
        // The sums are 64-bit, so large frame numbers cannot wrap round and pass the range check.
        if (first < 0 || count <= 0 || first + count > int64_t(data.shapes.size()) ||
            first + count > int64_t(data.fullWeights.size()))
            continue;
        const MeshBlendShape* frames = data.shapes.data() + first;
        const float* full = data.fullWeights.data() + first;
        // Below the first full weight the first frame fades in from nothing: with full weights 50
        // and 100, a weight of 25 applies half of it. A lone frame takes this path for any weight
        // and is clamped at its full shape.
        if (w < full[0] || count == 1)
        {
            ApplyBlendShapeFrame(frames[0], data, w / full[0], info, destination);
            continue;
        }
        // Finds the pair of frames around w, stopping at the last one. With full weights 20, 60
        // and 100 and w = 70, k ends at 2 and t = 10 / 40 = 0.25, so frame 1 gets 0.75 and frame 2
        // gets 0.25.
        int64_t k = 1;
        while (k < count - 1 && full[k] < w)
            ++k;
        const float span = full[k] - full[k - 1];
        // Two frames with equal full weights would divide by zero; the upper one is taken whole
        // instead. A w past the last frame makes t exceed 1, which ApplyBlendShapeFrame clamps.
        const float t = span != 0.0f ? (w - full[k - 1]) / span : 1.0f;
        ApplyBlendShapeFrame(frames[k - 1], data, 1.0f - t, info, destination);
        ApplyBlendShapeFrame(frames[k], data, t, info, destination);
    }
}

// Takes strides and offsets from the record. Any bonesPerVertex other than 4 or 2 is handled as 1,
// so boneWeights must then be plain int32 indices.
void SkinGeneric(const SkinMeshInfo& info)
{
    if (info.hasTangents && !info.hasNormals)
    {
        if (info.bonesPerVertex == 4)
            SkinTangentsOnly<4>(info);
        else if (info.bonesPerVertex == 2)
            SkinTangentsOnly<2>(info);
        else
            SkinTangentsOnly<1>(info);
        return;
    }
    if (info.bonesPerVertex == 4)
        SkinByChannels<4>(info);
    else if (info.bonesPerVertex == 2)
        SkinByChannels<2>(info);
    else
        SkinByChannels<1>(info);
}

// Returns false before writing anything when the layout does not fit, so the caller can run
// SkinGeneric on the same record.
bool SkinVerticesNEON(const SkinMeshInfo& info)
{
    if (info.hasTangents && !info.hasNormals)
        return false;
    // Only the packed layouts of a skinned stream: 12, 24 or 40 bytes.
    const int packed = info.hasTangents ? 40 : info.hasNormals ? 24 : 12;
    if (info.inStride != packed || info.outStride != packed || (info.hasNormals && info.normalOffset != 12) ||
        (info.hasTangents && info.tangentOffset != 24))
        return false;
    if (info.bonesPerVertex == 4)
        SkinPackedByChannels<4>(info);
    else if (info.bonesPerVertex == 2)
        SkinPackedByChannels<2>(info);
    else
        SkinPackedByChannels<1>(info);
    return true;
}

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    SyncFence(info.fence);
    if (info.outVertices == nullptr)
        return;
    const size_t bytes = size_t(info.vertexCount) * size_t(info.inStride);
    const bool hasBones = info.boneCount > 0 && info.boneWeights != nullptr && info.cachedPose != nullptr;
    const bool hasShapes = info.blendShapeCount > 0 && info.blendShapes != nullptr;
    if (!hasBones && !hasShapes)
    {
        std::memcpy(info.outVertices, info.inVertices, bytes);
        if (info.cachedPose != nullptr)
        {
            const float* m = info.cachedPose->m_Data;
            auto* out = static_cast<uint8_t*>(info.outVertices);
            for (int v = 0; v < info.vertexCount; ++v)
            {
                uint8_t* p = out + size_t(v) * size_t(info.outStride);
                Store3(p, MulVector(m, Load3(p)));
            }
        }
        return;
    }
    uint8_t* temporary = nullptr;
    // A working copy, so that pointing inVertices at the temporary buffer does not leave the
    // caller's record with a freed pointer.
    SkinMeshInfo skin = info;
    if (hasShapes)
    {
        // Shape offsets belong to the unskinned mesh, so they are added before the bone matrices.
        // The minimum of 16 keeps the request above zero for a mesh with no vertices.
        temporary = static_cast<uint8_t*>(ORVEX_MALLOC_ALIGNED(kMemTempAlloc, std::max<size_t>(bytes, 16), 16));
        ApplyBlendShapes(info, temporary);
        if (!hasBones)
        {
            std::memcpy(info.outVertices, temporary, bytes);
            ORVEX_FREE(kMemTempAlloc, temporary);
            return;
        }
        skin.inVertices = temporary;
    }
    if (!SkinVerticesNEON(skin))
        SkinGeneric(skin);
    if (temporary != nullptr)
        ORVEX_FREE(kMemTempAlloc, temporary);
}

namespace
{
// Reads 20-byte vertices: a position and 8 bytes copied as they are. Variant 1 adds a normal after
// the position, and 2 also adds a tangent at the end. The destination is written without a bounds
// check, so the caller sizes it from the vertex count.
template <int Variant>
void TransformSprite(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix, uint8_t* destination,
                     uint32_t color)
{
    const float* m = matrix.m_Data;
    // A sprite is flat, so one normal, the negated third matrix column, serves every vertex, as
    // does one tangent from the first column. Neither is normalised, so they carry the matrix's
    // scale.
    const Float3 normal = {-m[8], -m[9], -m[10]};
    const float tangent[4] = {m[0], m[1], m[2], -1.0f};
    // A trailing piece shorter than 20 bytes is ignored: 50 source bytes give two vertices.
    for (; source + 20 <= sourceEnd; source += 20)
    {
        Store3(destination, MulPoint(m, Load3(source)));
        destination += 12;
        if constexpr (Variant >= 1)
        {
            Store3(destination, normal);
            destination += 12;
        }
        std::memcpy(destination, &color, 4);
        std::memcpy(destination + 4, source + 12, 8);
        destination += 12;
        if constexpr (Variant >= 2)
        {
            std::memcpy(destination, tangent, 16);
            destination += 16;
        }
    }
}
} // namespace

// Writes 24 bytes per vertex: position, colour, then the 8 copied bytes. 100 source bytes need 120
// bytes of destination.
void TransformSpriteVerticesColorUV(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                                    uint8_t* destination, uint32_t color)
{
    TransformSprite<0>(source, sourceEnd, matrix, destination, color);
}

// Writes 36 bytes per vertex, with the normal between position and colour.
void TransformSpriteVerticesNormalColorUV(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                                          uint8_t* destination, uint32_t color)
{
    TransformSprite<1>(source, sourceEnd, matrix, destination, color);
}

// Writes 52 bytes per vertex; the four-float tangent comes last, after the 8 copied bytes.
void TransformSpriteVerticesNormalColorUVTangent(const uint8_t* source, const uint8_t* sourceEnd,
                                                 const Matrix4x4f& matrix, uint8_t* destination, uint32_t color)
{
    TransformSprite<2>(source, sourceEnd, matrix, destination, color);
}
