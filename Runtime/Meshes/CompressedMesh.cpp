#include "Runtime/Meshes/CompressedMesh.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A mesh holds 16-bit indices, so no stored form has more vertices; the
// integer vectors of bit size 0 carry no bytes and are held to the same.
constexpr uint32_t kMaxCompressedVertices = 65536;
constexpr uint32_t kMaxZeroBitItems = 4 * kMaxCompressedVertices;

struct SkinWalk
{
    uint32_t vertices = 0;
    uint32_t boneIndices = 0;
};

// How many vertices and bone indices the weights decode into.
SkinWalk WalkWeights(const uint32_t* weights, size_t count)
{
    SkinWalk walk;
    size_t at = 0;
    while (at < count)
    {
        uint32_t sum = 0;
        int k = 0;
        while (at < count)
        {
            sum += std::min<uint32_t>(weights[at++], 31u);
            ++walk.boneIndices;
            ++k;
            if (sum >= 31)
                break;
            if (k == 3)
            {
                ++walk.boneIndices;
                break;
            }
        }
        ++walk.vertices;
    }
    return walk;
}

bool ZeroBitCountOK(const PackedIntVector& v)
{
    return v.m_BitSize != 0 || v.GetNumItems() <= kMaxZeroBitItems;
}
} // namespace

MeshCompressionBits GetMeshCompressionBits(int level)
{
    switch (level)
    {
    case 1:
        return {20, 8, 16, 8};
    case 2:
        return {16, 8, 10, 6};
    default:
        return {10, 6, 8, 4};
    }
}

void CompressedMesh::GetUVDimensions(uint32_t n, int dimensions[4]) const
{
    for (int i = 0; i < 4; ++i)
        dimensions[i] = 0;
    if (m_UVInfo != 0)
    {
        for (int i = 0; i < 4; ++i)
        {
            const uint32_t info = (m_UVInfo >> (4 * i)) & 0xFu;
            if ((info & 4u) != 0)
                dimensions[i] = int(info & 3u) + 1;
        }
        return;
    }
    if (m_UV.GetNumItems() > 0)
    {
        dimensions[0] = 2;
        if (n > 0 && m_UV.GetNumItems() == 4ull * n)
            dimensions[1] = 2;
    }
}

bool CompressedMesh::IsValid() const
{
    std::vector<uint32_t> triangles;
    return CheckAndUnpack(triangles);
}

bool CompressedMesh::CheckAndUnpack(std::vector<uint32_t>& indices) const
{
    if (!m_Vertices.IsValid() || !m_UV.IsValid() || !m_Normals.IsValid() || !m_Tangents.IsValid() ||
        !m_Weights.IsValid() || !m_NormalSigns.IsValid() || !m_TangentSigns.IsValid() || !m_FloatColors.IsValid() ||
        !m_BoneIndices.IsValid() || !m_Triangles.IsValid())
        return false;
    if (m_Vertices.GetNumItems() % 3 != 0)
        return false;
    const uint32_t n = m_Vertices.GetNumItems() / 3;
    if (n > kMaxCompressedVertices)
        return false;
    const uint64_t n64 = n;
    if (m_Normals.GetNumItems() != 0 && (m_Normals.GetNumItems() != 2 * n64 || m_NormalSigns.GetNumItems() != n64))
        return false;
    if (m_Tangents.GetNumItems() != 0 &&
        (m_Tangents.GetNumItems() != 2 * n64 || m_TangentSigns.GetNumItems() != 2 * n64))
        return false;
    if (m_FloatColors.GetNumItems() != 0 && m_FloatColors.GetNumItems() != 4 * n64)
        return false;
    int dimensions[4];
    GetUVDimensions(n, dimensions);
    const uint64_t uvItems = uint64_t(dimensions[0] + dimensions[1] + dimensions[2] + dimensions[3]) * n64;
    if (m_UV.GetNumItems() != uvItems && !(uvItems == 0 && m_UV.GetNumItems() == 0))
        return false;
    if (!ZeroBitCountOK(m_Triangles) || !ZeroBitCountOK(m_Weights) || !ZeroBitCountOK(m_BoneIndices))
        return false;
    if (m_Weights.GetNumItems() > 3 * n64 || m_BoneIndices.GetNumItems() > 4 * n64)
        return false;
    indices.clear();
    if (m_Triangles.GetNumItems() != 0)
    {
        indices.resize(m_Triangles.GetNumItems());
        m_Triangles.UnpackInts(indices.data());
        for (uint32_t index : indices)
        {
            if (index >= n)
                return false;
        }
    }
    if (m_Weights.GetNumItems() != 0)
    {
        std::vector<uint32_t> weights(m_Weights.GetNumItems());
        m_Weights.UnpackInts(weights.data());
        const SkinWalk walk = WalkWeights(weights.data(), weights.size());
        if (walk.vertices > n || walk.boneIndices > m_BoneIndices.GetNumItems())
            return false;
    }
    return true;
}

void CompressedMesh::Compress(Mesh& mesh, int level)
{
    *this = CompressedMesh();
    const MeshCompressionBits bits = GetMeshCompressionBits(level);
    const VertexData& data = mesh.GetVertexData();
    const uint32_t n = data.GetDataPtr() != nullptr ? data.GetVertexCount() : 0;
    const uint32_t channels = data.GetChannelMask();

    if (n > 0 && IsChannelInMask(channels, kShaderChannelVertex))
    {
        std::vector<Vector3f> positions(n);
        mesh.GetVertices(positions.data());
        m_Vertices.PackFloats(&positions[0].x, 3, sizeof(Vector3f), int(n), bits.positions, false);
    }
    const dynamic_array<uint8_t>& indexBytes = mesh.GetIndexBuffer();
    std::vector<uint32_t> indices(indexBytes.size() / 2);
    for (size_t i = 0; i < indices.size(); ++i)
    {
        uint16_t value;
        std::memcpy(&value, indexBytes.data() + 2 * i, 2);
        indices[i] = value;
    }
    m_Triangles.PackInts(indices.data(), int(indices.size()));
    if (n == 0)
        return;

    std::vector<float> uvs;
    for (int i = 0; i < 4; ++i)
    {
        const int channel = kShaderChannelTexCoord0 + i;
        if (!IsChannelInMask(channels, channel))
            continue;
        const int d = std::clamp<int>(data.GetChannel(channel).dimension, 1, 4);
        m_UVInfo |= uint32_t((d - 1) | 4) << (4 * i);
        const size_t at = uvs.size();
        uvs.resize(at + size_t(n) * d);
        mesh.GetUv(i, uvs.data() + at, d);
    }
    if (!uvs.empty())
        m_UV.PackFloats(uvs.data(), int(uvs.size()), 0, 1, bits.uvs, true);

    if (IsChannelInMask(channels, kShaderChannelNormal))
    {
        std::vector<Vector3f> normals(n);
        mesh.GetNormals(normals.data());
        std::vector<float> xy(size_t(n) * 2);
        std::vector<uint32_t> signs(n);
        for (uint32_t v = 0; v < n; ++v)
        {
            xy[2 * v] = normals[v].x;
            xy[2 * v + 1] = normals[v].y;
            signs[v] = normals[v].z > 0.0f ? 1 : 0;
        }
        m_Normals.PackFloats(xy.data(), 2, 8, int(n), bits.normals, false);
        m_NormalSigns.PackInts(signs.data(), int(n));
    }
    if (IsChannelInMask(channels, kShaderChannelTangent))
    {
        std::vector<Vector4f> tangents(n);
        mesh.GetTangents(tangents.data());
        std::vector<float> xy(size_t(n) * 2);
        std::vector<uint32_t> signs(size_t(n) * 2);
        for (uint32_t v = 0; v < n; ++v)
        {
            xy[2 * v] = tangents[v].x;
            xy[2 * v + 1] = tangents[v].y;
            signs[2 * v] = tangents[v].z > 0.0f ? 1 : 0;
            signs[2 * v + 1] = tangents[v].w > 0.0f ? 1 : 0;
        }
        m_Tangents.PackFloats(xy.data(), 2, 8, int(n), bits.normals, false);
        m_TangentSigns.PackInts(signs.data(), int(n) * 2);
    }
    if (IsChannelInMask(channels, kShaderChannelColor))
    {
        std::vector<ColorRGBAf> colors(n);
        mesh.GetColors(colors.data());
        m_FloatColors.PackFloats(&colors[0].r, 4, sizeof(ColorRGBAf), int(n), bits.colors, false);
    }
    const dynamic_array<BoneInfluence>& skin = mesh.GetSkinInfluences();
    if (!skin.empty())
    {
        std::vector<uint32_t> weights, bones;
        for (const BoneInfluence& influence : skin)
        {
            // A NaN weight (std::clamp lets it through) counts as none.
            float weight[4];
            for (int k = 0; k < 4; ++k)
                weight[k] = std::isnan(influence.weight[k]) ? 0.0f : influence.weight[k];
            int j = 1;
            for (int k = 3; k >= 1; --k)
            {
                if (weight[k] != 0.0f)
                {
                    j = k + 1;
                    break;
                }
            }
            uint32_t sum = 0;
            int k = 0;
            for (; k < j && sum < 31 && k < 3; ++k)
            {
                const float scaled = std::clamp(weight[k] * 31.0f, 0.0f, 31.0f);
                const uint32_t value = uint32_t(scaled);
                weights.push_back(value);
                bones.push_back(uint32_t(influence.boneIndex[k]));
                sum += value;
            }
            if (j == 4 && sum <= 30)
                bones.push_back(uint32_t(influence.boneIndex[3]));
            else if (sum <= 30)
                weights.back() += 31 - sum;
        }
        m_Weights.PackInts(weights.data(), int(weights.size()));
        m_BoneIndices.PackInts(bones.data(), int(bones.size()));
    }
}

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    std::vector<uint32_t> indices;
    if (!CheckAndUnpack(indices))
    {
        LogError("Corrupt compressed mesh");
        return false;
    }
    SharedMeshData& shared = mesh.GetSharedMeshDataForWrite();
    const uint32_t triangleCount = uint32_t(indices.size());
    {
        shared.indexBuffer.resize_uninitialized(size_t(triangleCount) * 2);
        for (uint32_t i = 0; i < triangleCount; ++i)
        {
            const uint16_t value = uint16_t(indices[i]);
            std::memcpy(shared.indexBuffer.data() + 2 * size_t(i), &value, 2);
        }
    }
    const uint32_t n = m_Vertices.GetNumItems() / 3;
    int uvDimensions[4];
    GetUVDimensions(n, uvDimensions);
    uint32_t mask = 0;
    VertexChannelFormats formats;
    std::memcpy(formats, kDefaultVertexChannelFormats, sizeof(formats));
    if (n > 0)
        mask |= kShaderChannelVertexMask;
    if (m_Normals.GetNumItems() > 0)
        mask |= kShaderChannelNormalMask;
    for (int i = 0; i < 4; ++i)
    {
        if (uvDimensions[i] != 0)
        {
            mask |= 1u << (kShaderChannelTexCoord0 + i);
            formats[kShaderChannelTexCoord0 + i] = {kChannelFormatFloat, uint8_t(uvDimensions[i])};
        }
    }
    if (m_Tangents.GetNumItems() > 0)
        mask |= kShaderChannelTangentMask;
    const bool byteColors = m_FloatColors.m_Start >= 0.0f && m_FloatColors.m_Start + m_FloatColors.m_Range <= 1.0f;
    if (m_FloatColors.GetNumItems() > 0)
    {
        mask |= kShaderChannelColorMask;
        if (!byteColors)
            formats[kShaderChannelColor] = {kChannelFormatFloat, 4};
    }
    shared.vertexData.Clear();
    shared.skin.clear();
    VertexStreamMasks streams;
    if (m_Weights.GetNumItems() > 0 || !mesh.GetBlendShapeData().channels.empty())
    {
        streams[0] = kShaderChannelVertexMask | kShaderChannelNormalMask | kShaderChannelTangentMask;
        streams[1] = kShaderChannelColorMask | kShaderChannelTexCoordsMask;
        streams[2] = streams[3] = 0;
    }
    else
        std::memcpy(streams, kDefaultVertexStreamMasks, sizeof(streams));
    VertexData& data = shared.vertexData;
    if (!data.Resize(n, mask, kShaderChannelsAll, streams, formats))
        return false;
    mesh.UnswizzleColors(false);
    if (n == 0)
        return true;

    auto stride = [&](int channel) { return int(data.GetChannelStride(channel)); };
    m_Vertices.UnpackFloats(reinterpret_cast<float*>(data.GetChannelPointer(kShaderChannelVertex)), 3,
                            stride(kShaderChannelVertex));
    int uvItem = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int d = uvDimensions[i];
        if (d == 0)
            continue;
        const int channel = kShaderChannelTexCoord0 + i;
        m_UV.UnpackFloats(reinterpret_cast<float*>(data.GetChannelPointer(channel)), d, stride(channel), uvItem,
                          int(n));
        uvItem += int(n) * d;
    }
    auto decodeDirections =
        [&](const PackedFloatVector& packed, const PackedIntVector& packedSigns, int signsPerVertex, int channel)
    {
        // x and y land in place; z (and w) follow from them and the signs.
        uint8_t* at = data.GetChannelPointer(channel);
        const int channelStride = stride(channel);
        packed.UnpackFloats(reinterpret_cast<float*>(at), 2, channelStride);
        std::vector<uint32_t> signs(size_t(n) * signsPerVertex);
        packedSigns.UnpackInts(signs.data());
        for (uint32_t v = 0; v < n; ++v)
        {
            float* out = reinterpret_cast<float*>(at + size_t(v) * channelStride);
            float x = out[0], y = out[1];
            const float zsq = (1.0f - x * x) - y * y;
            float z;
            if (zsq >= 0.0f)
                z = std::sqrt(zsq);
            else
            {
                z = 0.0f;
                const float length = std::sqrt(x * x + y * y);
                if (length > 0.0f)
                {
                    out[0] = x / length;
                    out[1] = y / length;
                }
            }
            out[2] = signs[size_t(v) * signsPerVertex] == 0 ? -z : z;
            if (signsPerVertex == 2)
                out[3] = signs[size_t(v) * 2 + 1] != 0 ? 1.0f : -1.0f;
        }
    };
    if (m_Normals.GetNumItems() > 0)
        decodeDirections(m_Normals, m_NormalSigns, 1, kShaderChannelNormal);
    if (m_Tangents.GetNumItems() > 0)
        decodeDirections(m_Tangents, m_TangentSigns, 2, kShaderChannelTangent);
    if (m_FloatColors.GetNumItems() > 0)
    {
        std::vector<float> colors(size_t(n) * 4);
        m_FloatColors.UnpackFloats(colors.data(), 4, 16);
        uint8_t* at = data.GetChannelPointer(kShaderChannelColor);
        for (uint32_t v = 0; v < n; ++v)
        {
            uint8_t* target = at + size_t(v) * stride(kShaderChannelColor);
            if (byteColors)
            {
                for (int k = 0; k < 4; ++k)
                    target[k] = FloatToColorByte(colors[4 * v + k]);
            }
            else
                std::memcpy(target, &colors[4 * v], 16);
        }
        if (byteColors)
            mesh.SwizzleColorsIfNeeded(true);
    }
    if (m_Weights.GetNumItems() > 0)
    {
        std::vector<uint32_t> weights(m_Weights.GetNumItems()), bones(m_BoneIndices.GetNumItems());
        m_Weights.UnpackInts(weights.data());
        m_BoneIndices.UnpackInts(bones.data());
        shared.skin.resize_initialized(n, BoneInfluence());
        size_t at = 0, bone = 0;
        for (uint32_t v = 0; v < n && at < weights.size(); ++v)
        {
            BoneInfluence& influence = shared.skin[v];
            uint32_t sum = 0;
            int k = 0;
            while (at < weights.size())
            {
                const uint32_t value = weights[at++];
                influence.weight[k] = float(double(value) / 31.0);
                influence.boneIndex[k] = int32_t(bones[bone++]);
                sum += std::min<uint32_t>(value, 31u);
                ++k;
                if (sum >= 31)
                    break;
                if (k == 3)
                {
                    influence.weight[3] = float(double(31 - sum) / 31.0);
                    influence.boneIndex[3] = int32_t(bones[bone++]);
                    break;
                }
            }
        }
    }
    return true;
}
