/*
 * Turns meshes into particle geometry in three stages. Each mesh is first reduced to a source of
 * channel accessors, then all sources of a draw are merged into one vertex layout, and finally
 * each particle's copy is written in that layout. Channels a mesh lacks are replaced by constants,
 * so the writer needs no special case for them. The layout must be computed from the same sources
 * that are later written, because its stride and dimensions decide where each value lands.
 */
#include "Runtime/Particles/ParticleMeshBuilder.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Particles/ParticleRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr std::uint32_t kMeshChoiceSalt = 0xBC524E5Fu;
// Four floats, because a tangent or a full texture coordinate set reads that many from one
// address.
const float kZeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
const std::uint8_t kWhite[4] = {255, 255, 255, 255};

// The mesh's channel when it is in format with at least minimum components.
MeshChannelAccessor Channel(const VertexData& data, int channel, int format, int minimum)
{
    // An accessor with null data means the channel cannot be used as it is; no format is
    // converted.
    if (!data.HasChannel(channel))
        return {};
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.format != format || info.dimension < minimum)
        return {};
    return {data.GetChannelPointer(channel), data.GetChannelStride(channel)};
}

// With stride 0 each vertex reads the same address. The accessor keeps the pointer, so the value
// must outlive the source.
MeshChannelAccessor Constant(const void* value)
{
    return {static_cast<const std::uint8_t*>(value), 0};
}

Vector3f Read3(const MeshChannelAccessor& a, std::uint32_t v)
{
    float f[3];
    // Copied bytewise, so the channel need not be aligned for floats. The offset is computed in
    // size_t to keep large meshes from wrapping at 32 bits.
    std::memcpy(f, a.data + size_t(a.stride) * v, sizeof(f));
    return Vector3f(f[0], f[1], f[2]);
}
} // namespace

// The source points into the mesh's vertex data and at the triangle list, so both must stay alive
// and unchanged while it is in use.
MeshParticleSource MakeMeshParticleSource(const Mesh& mesh, const std::vector<std::uint16_t>& triangles,
                                          std::uint32_t passChannels)
{
    MeshParticleSource source;
    const VertexData& data = mesh.GetVertexData();
    source.vertexCount = mesh.GetVertexCount();
    source.indices = &triangles;
    // Position gets no constant in its place, so its data stays null when the mesh has no suitable
    // channel. WriteMeshParticle needs it for any source with vertices.
    source.position = Channel(data, kShaderChannelVertex, kChannelFormatFloat, 3);
    source.normal = Channel(data, kShaderChannelNormal, kChannelFormatFloat, 3);
    if (source.normal.data == nullptr)
        source.normal = Constant(kZeros);
    source.tangent = Channel(data, kShaderChannelTangent, kChannelFormatFloat, 4);
    if (source.tangent.data == nullptr)
        source.tangent = Constant(kZeros);
    source.color = Channel(data, kShaderChannelColor, kChannelFormatColor, 4);
    if (source.color.data == nullptr)
        source.color = Constant(kWhite);
    for (int i = 0; i < 4; ++i)
    {
        const int channel = kShaderChannelTexCoord0 + i;
        source.uv[i] = Constant(kZeros);
        if ((passChannels & (1u << channel)) == 0)
            continue;
        const MeshChannelAccessor set = Channel(data, channel, kChannelFormatFloat, 1);
        if (set.data == nullptr)
            continue;
        // A set counts as used only when the pass asks for it and the mesh has it; otherwise it
        // keeps the zeros and a dimension of 0.
        source.uv[i] = set;
        source.uvDimensions[i] = std::min<int>(data.GetChannel(channel).dimension, 4);
    }
    return source;
}

// One layout serves all meshes of the draw, so it takes the widest need of each set. If one mesh
// uses set 0 with 2 values and another set 2 with 3, there are three sets of 2, 2 and 3 floats,
// and set 1 is written as zeros.
MeshParticleLayout ComputeMeshParticleLayout(const MeshParticleSource* sources, int count, std::uint32_t passChannels)
{
    MeshParticleLayout layout;
    layout.tangent = (passChannels & kShaderChannelTangentMask) != 0;
    // A tangent brings the normal with it, even when the pass asks only for the tangent.
    layout.normal = layout.tangent || (passChannels & kShaderChannelNormalMask) != 0;
    for (int i = 0; i < 4; ++i)
        for (int m = 0; m < count; ++m)
            if (sources[m].uvDimensions[i] > 0)
            {
                layout.sets = i + 1;
                layout.dimensions[i] = std::max(layout.dimensions[i], sources[m].uvDimensions[i]);
            }
    // Bytes per vertex: with a normal, no tangent and one set of 2 floats it is 12 + 12 + 4 + 8 =
    // 36.
    layout.stride = 12 + (layout.normal ? 12 : 0) + 4 + (layout.tangent ? 16 : 0);
    for (int i = 0; i < layout.sets; ++i)
        layout.stride += 4 * layout.dimensions[i];
    return layout;
}

// The choice depends only on the seed and count, so a particle keeps its mesh from frame to frame.
// With count 3 a value of 0.5 scales to 1.5 and gives mesh 1; with count 4 it scales to 2 exactly
// and also gives mesh 1. The count must be at least 1.
int PickParticleMesh(std::uint32_t randomSeed, int count)
{
    const float r = Rand::ToFloat(RandFirstOutput(randomSeed + kMeshChoiceSalt));
    const float scaled = r * float(count);
    int m = int(scaled);
    // On a boundary the lower mesh owns it.
    if (m > 0 && float(m) == scaled)
        --m;
    return std::clamp(m, 0, count - 1);
}

// The caller provides room for vertexCount times stride bytes at out and for one index per entry
// of the triangle list.
void WriteMeshParticle(const MeshParticleSource& source, const MeshParticleLayout& layout,
                       const MeshParticleValues& particle, std::uint8_t* out, std::uint16_t* indices,
                       std::uint32_t baseVertex)
{
    // The rotation by the particle's angle about its axis, (0, 1, 0) for
    // an axis too short to name a direction.
    Vector3f axis = particle.rotationAxis;
    const float length = Magnitude(axis);
    axis = length > 0.00001f ? axis / length : Vector3f(0.0f, 1.0f, 0.0f);
    const float c = std::cos(particle.rotation);
    const float s = std::sin(particle.rotation);
    const float t = 1.0f - c;
    // The axis-angle rotation matrix, which is a pure rotation only for an axis of length 1. A
    // quarter turn about (0, 1, 0) takes (1, 0, 0) to (0, 0, -1).
    const float R[3][3] = {
        {t * axis.x * axis.x + c, t * axis.x * axis.y - s * axis.z, t * axis.x * axis.z + s * axis.y},
        {t * axis.x * axis.y + s * axis.z, t * axis.y * axis.y + c, t * axis.y * axis.z - s * axis.x},
        {t * axis.x * axis.z - s * axis.y, t * axis.y * axis.z + s * axis.x, t * axis.z * axis.z + c},
    };
    auto turn = [&R](const Vector3f& v)
    {
        return Vector3f(R[0][0] * v.x + R[0][1] * v.y + R[0][2] * v.z, R[1][0] * v.x + R[1][1] * v.y + R[1][2] * v.z,
                        R[2][0] * v.x + R[2][1] * v.y + R[2][2] * v.z);
    };
    // The frame, once per particle.
    const bool frames = particle.frame >= 0.0f;
    const int tx = std::max(particle.tilesX, 1);
    const int ty = std::max(particle.tilesY, 1);
    float blend = 0.0f, uScale = 1.0f, vScale = 1.0f, uOffset = 0.0f, vOffset = 0.0f;
    if (frames)
    {
        // On a sheet of 4 by 2, a frame of 0.7 gives F = 5.6: tile 5, in row 1 and column 1, with
        // a blend of 0.6. The offsets are then 0.25 and 0, since row 0 lies at the high end of v.
        const float F = float(tx * ty) * particle.frame;
        const std::uint32_t n = std::uint32_t(F);
        const std::uint32_t row = n / std::uint32_t(tx);
        const std::uint32_t column = n - row * std::uint32_t(tx);
        uScale = 1.0f / float(tx);
        vScale = 1.0f / float(ty);
        uOffset = float(column) * uScale;
        vOffset = (1.0f - vScale) - float(row) * vScale;
        blend = F - float(n);
    }
    for (std::uint32_t v = 0; v < source.vertexCount; ++v)
    {
        float* f = reinterpret_cast<float*>(out);
        // The particle's position is added last, so that it is neither scaled nor turned.
        const Vector3f p = particle.position + turn(Read3(source.position, v) * particle.size);
        std::memcpy(f, &p, 12);
        std::uint8_t* at = out + 12;
        if (layout.normal)
        {
            // The size is one factor for all axes, so the normal needs only the turn and keeps its
            // length.
            const Vector3f n = turn(Read3(source.normal, v));
            std::memcpy(at, &n, 12);
            at += 12;
        }
        const std::uint8_t* mc = source.color.data + size_t(source.color.stride) * v;
        const std::uint8_t pc[4] = {particle.color.r, particle.color.g, particle.color.b, particle.color.a};
        // Adding 1 makes 255 neutral without a division: 200 times 256, shifted by 8, is 200
        // again. A mesh value of 0 gives 0.
        for (int k = 0; k < 4; ++k)
            at[k] = std::uint8_t((unsigned(pc[k]) * (unsigned(mc[k]) + 1u)) >> 8);
        at += 4;
        for (int i = 0; i < layout.sets; ++i)
        {
            float set[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            const int have = source.uvDimensions[i];
            if (have > 0)
                std::memcpy(set, source.uv[i].data + size_t(source.uv[i].stride) * v, size_t(have) * 4);
            if (frames)
            {
                // Only the first two values are mapped; a third holds the
                // blend, nothing further of the mesh's is written.
                const float u = set[0] * uScale + uOffset;
                const float w = set[1] * vScale + vOffset;
                set[0] = u;
                set[1] = w;
                set[2] = have >= 3 ? blend : 0.0f;
                set[3] = 0.0f;
            }
            // The layout's width is written, not the mesh's own, so values this mesh lacks go out
            // as zeros and the stride holds.
            std::memcpy(at, set, size_t(layout.dimensions[i]) * 4);
            at += 4 * layout.dimensions[i];
        }
        if (layout.tangent)
        {
            float tangent[4];
            std::memcpy(tangent, source.tangent.data + size_t(source.tangent.stride) * v, sizeof(tangent));
            const Vector3f turned = turn(Vector3f(tangent[0], tangent[1], tangent[2]));
            // Only the direction is turned; the fourth value passes through unchanged.
            const float w[4] = {turned.x, turned.y, turned.z, tangent[3]};
            std::memcpy(at, w, sizeof(w));
        }
        out += layout.stride;
    }
    const std::vector<std::uint16_t>& list = *source.indices;
    // Indices are 16 bits wide, so baseVertex plus the highest index of the mesh must not exceed
    // 65535.
    for (size_t k = 0; k < list.size(); ++k)
        indices[k] = std::uint16_t(list[k] + baseVertex);
}
