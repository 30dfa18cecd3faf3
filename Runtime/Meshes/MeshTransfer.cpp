// The stored form of a mesh (version 8) and its conversions from older data.
// Stored data is outside input: everything read is checked against the
// rest of the mesh before it is used.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/CompressedMesh.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace
{
constexpr TransferMetaFlags kHidden = TransferMetaFlags(1);
// Forces the uncompressed fields whatever the compression level.
constexpr uint32_t kTransferOptionUncompressedMesh = 0x40;
// Blend-shape deltas carry this on top of their parent's flags.
constexpr TransferMetaFlags kDeltaFlags = TransferMetaFlags(0x200000);

template <class TransferFunction> bool ReadsSwapped(TransferFunction& transfer)
{
    bool swap = TransferFunction::ConvertEndianess();
    if constexpr (requires { transfer.HasOption(OptionSwapBytes); })
        swap = swap || transfer.HasOption(OptionSwapBytes);
    return swap;
}

// Copies up to the vertex count of an old per-channel array into a channel.
template <class T> void CopyOldChannel(VertexData& data, int channel, const std::vector<T>& values, size_t components)
{
    uint8_t* at = data.GetChannelPointer(channel);
    if (at == nullptr)
        return;
    const size_t count = std::min<size_t>(values.size(), data.GetVertexCount());
    const uint32_t stride = data.GetChannelStride(channel);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(at + i * stride, &values[i], components);
}
} // namespace

template <class TransferFunction> void SubMesh::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(firstByte, "firstByte");
    transfer.Transfer(indexCount, "indexCount");
    transfer.Transfer(topology, "topology");
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(localAABB, "localAABB");
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        uint32_t isTriStrip = 0;
        transfer.Transfer(isTriStrip, "isTriStrip");
        topology = isTriStrip != 0 ? 1 : 0;
    }
}

template <class TransferFunction> void BoneInfluence::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(weight[0], "weight[0]");
    transfer.Transfer(weight[1], "weight[1]");
    transfer.Transfer(weight[2], "weight[2]");
    transfer.Transfer(weight[3], "weight[3]");
    transfer.Transfer(boneIndex[0], "boneIndex[0]");
    transfer.Transfer(boneIndex[1], "boneIndex[1]");
    transfer.Transfer(boneIndex[2], "boneIndex[2]");
    transfer.Transfer(boneIndex[3], "boneIndex[3]");
}

template <class TransferFunction> void BlendShapeVertex::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertex, "vertex", kDeltaFlags);
    transfer.Transfer(normal, "normal", kDeltaFlags);
    transfer.Transfer(tangent, "tangent", kDeltaFlags);
    transfer.Transfer(index, "index");
}

template <class TransferFunction> void MeshBlendShape::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstVertex, "firstVertex");
    transfer.Transfer(vertexCount, "vertexCount");
    transfer.Transfer(hasNormals, "hasNormals");
    transfer.Transfer(hasTangents, "hasTangents");
    transfer.Align();
}

template <class TransferFunction> void MeshBlendShapeChannel::Transfer(TransferFunction& transfer)
{
    TransferConstantString(transfer, name, "name", kNoTransferMetaFlags, kMemGeometry);
    transfer.Transfer(nameHash, "nameHash");
    transfer.Transfer(frameIndex, "frameIndex");
    transfer.Transfer(frameCount, "frameCount");
}

template <class TransferFunction> void BlendShapeData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(vertices, "vertices");
    transfer.Transfer(shapes, "shapes");
    transfer.Transfer(channels, "channels");
    transfer.Transfer(fullWeights, "fullWeights");
}

template <class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    UnshareMeshData();
    const bool colorsWereInDeviceOrder = (m_StateBits & kColorsInDeviceOrder) != 0;
    m_StateBits &= uint8_t(~kColorsInDeviceOrder);
    SharedMeshData& shared = *m_Shared;

    transfer.Transfer(shared.subMeshes, "m_SubMeshes", kHidden);
    transfer.Transfer(m_Shapes, "m_Shapes", kHidden);
    transfer.Transfer(shared.bindPoses, "m_BindPose", kHidden);
    transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes", kHidden);
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash", kHidden);
    transfer.Transfer(m_MeshCompression, "m_MeshCompression", kHidden);
    transfer.Transfer(m_IsReadable, "m_IsReadable", kHidden);
    transfer.Transfer(m_KeepVertices, "m_KeepVertices", kHidden);
    transfer.Transfer(m_KeepIndices, "m_KeepIndices", kHidden);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        m_MeshCompression &= 3;

    const bool plain = m_MeshCompression == 0 || transfer.HasOption(kTransferOptionUncompressedMesh);
    bool hadCompressedField = false;
    CompressedMesh compressed;
    if (plain)
    {
        transfer.Transfer(shared.indexBuffer, "m_IndexBuffer", kHidden);
        transfer.Align();
        transfer.Transfer(shared.skin, "m_Skin", kHidden);
        if (transfer.IsVersionSmallerOrEqual(5))
        {
            std::vector<Vector3f> vertices, normals;
            std::vector<Vector2f> uv, uv1;
            std::vector<Vector4f> tangents;
            std::vector<ColorRGBA32> colors;
            transfer.Transfer(vertices, "m_Vertices", kHidden);
            transfer.Transfer(uv, "m_UV", kHidden);
            transfer.Transfer(uv1, "m_UV1", kHidden);
            transfer.Transfer(tangents, "m_Tangents", kHidden);
            transfer.Transfer(normals, "m_Normals", kHidden);
            transfer.Transfer(colors, "m_Colors", kHidden);
            const uint32_t count = uint32_t(std::min<size_t>(vertices.size(), 0xFFFFFFFFu));
            uint32_t mask = 0;
            if (!vertices.empty())
                mask |= kShaderChannelVertexMask;
            if (!tangents.empty())
                mask |= kShaderChannelTangentMask;
            if (!normals.empty())
                mask |= kShaderChannelNormalMask;
            if (!uv.empty())
                mask |= kShaderChannelTexCoord0Mask;
            if (!uv1.empty())
                mask |= kShaderChannelTexCoord1Mask;
            if (!colors.empty())
                mask |= kShaderChannelColorMask;
            ResizeVertices(count, mask);
            VertexData& data = m_Shared->vertexData;
            CopyOldChannel(data, kShaderChannelVertex, vertices, 12);
            CopyOldChannel(data, kShaderChannelNormal, normals, 12);
            CopyOldChannel(data, kShaderChannelTangent, tangents, 16);
            CopyOldChannel(data, kShaderChannelTexCoord0, uv, 8);
            CopyOldChannel(data, kShaderChannelTexCoord1, uv1, 8);
            CopyOldChannel(data, kShaderChannelColor, colors, 4);
        }
        else
            transfer.Transfer(m_Shared->vertexData, "m_VertexData", kHidden);
        transfer.Align();
        transfer.Transfer(compressed, "m_CompressedMesh", kHidden);
    }
    else
    {
        dynamic_array<uint8_t> noIndices(kMemTempAlloc);
        dynamic_array<BoneInfluence> noSkin(kMemTempAlloc);
        VertexData noVertices;
        transfer.Transfer(noIndices, "m_IndexBuffer", kHidden);
        transfer.Align();
        transfer.Transfer(noSkin, "m_Skin", kHidden);
        transfer.Transfer(noVertices, "m_VertexData", kHidden);
        transfer.Align();
        // Only the stream write stores the geometry; the other kinds only
        // describe or visit the field.
        if constexpr (std::is_same_v<TransferFunction, StreamWriteTransfer>)
            compressed.Compress(*this, m_MeshCompression);
        transfer.Transfer(compressed, "m_CompressedMesh", kHidden);
        hadCompressedField = transfer.DidReadLastField();
    }
    transfer.Transfer(m_LocalAABB, "m_LocalAABB", kHidden);
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags", kHidden);
    dynamic_array<uint8_t> bakedConvex(kMemTempAlloc), bakedTriangle(kMemTempAlloc);
    transfer.Transfer(bakedConvex, "m_BakedConvexCollisionMesh", kHidden);
    transfer.Align();
    transfer.Transfer(bakedTriangle, "m_BakedTriangleCollisionMesh", kHidden);
    transfer.Align();

    if constexpr (TransferFunction::IsReading())
    {
        if (plain)
        {
            if (ReadsSwapped(transfer))
            {
                SwapIndexBytes();
                m_Shared->vertexData.SwapEndianess();
            }
            // Odd byte counts cannot be 16-bit indices.
            if ((m_Shared->indexBuffer.size() & 1u) != 0)
                m_Shared->indexBuffer.resize_uninitialized(m_Shared->indexBuffer.size() - 1);
        }
        else
        {
            m_Shared->indexBuffer.clear();
            m_Shared->skin.clear();
            m_Shared->vertexData.Clear();
            if (hadCompressedField || !std::is_same_v<TransferFunction, TypeCheckedReadTransfer>)
                compressed.Decompress(*this);
        }
        if (m_Shared->subMeshes.empty())
            m_Shared->subMeshes.emplace_back();
        if (!m_Shared->skin.empty() && m_Shared->skin.size() != GetVertexCount())
        {
            LogError("Mesh skin does not match its vertex count; the skin is dropped", this);
            m_Shared->skin.clear();
        }
        if (const char* reason = m_Shapes.Check(GetVertexCount()))
        {
            LogError(reason, this);
            m_Shapes.Clear();
        }
        ValidateSubMeshes();
        ClearSkinCaches();
        m_StateBits |= kVerticesDirty | kIndicesDirty;
        const MeshPhysicsHooks& hooks = GetMeshPhysicsHooks();
        if (hooks.createFromCookedData != nullptr)
        {
            if (!bakedConvex.empty() && m_ConvexCollision == nullptr)
                m_ConvexCollision = hooks.createFromCookedData(true, bakedConvex.data(), bakedConvex.size());
            if (!bakedTriangle.empty() && m_TriangleCollision == nullptr)
                m_TriangleCollision = hooks.createFromCookedData(false, bakedTriangle.data(), bakedTriangle.size());
        }
    }
    if (colorsWereInDeviceOrder)
        SwizzleColorsIfNeeded(true);
}

ORVEX_IMPLEMENT_TRANSFER(Mesh)

// Other stored forms (old layouts in tests and tools) hold submesh records.
template void SubMesh::Transfer<StreamWriteTransfer>(StreamWriteTransfer&);
template void SubMesh::Transfer<StreamReadTransfer>(StreamReadTransfer&);
template void SubMesh::Transfer<SwappedStreamReadTransfer>(SwappedStreamReadTransfer&);
template void SubMesh::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer&);
template void SubMesh::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);
template void SubMesh::Transfer<TypeCheckedReadTransfer>(TypeCheckedReadTransfer&);
