#pragma once
// What the device's dynamic batching takes besides the device interface:
// the small template meshes of placement batches, and the vertex copier of
// batched mesh geometry.
#include <cstdint>

class Matrix4x4f;

// A small mesh placed many times: per vertex two 32-bit words.
struct DynamicBatchTemplate
{
    const uint32_t* vertexPairs;
    uint32_t vertexCount;
    const uint16_t* indices;
    uint32_t indexCount;
};

// Writes vertexCount vertices from firstVertex of a mesh's vertex data,
// transformed, in the batch's channels at the batch's stride; returns the
// number written. The meshes subsystem, which owns vertex data, installs it;
// until then batched geometry is not appended.
using DynamicBatchVertexCopier = int (*)(void* destination, uint32_t channelMask, int stride,
                                         const Matrix4x4f& transform, const void* vertexData, int firstVertex,
                                         int vertexCount, uint32_t flags);
void SetDynamicBatchVertexCopier(DynamicBatchVertexCopier copier);
DynamicBatchVertexCopier GetDynamicBatchVertexCopier();

// A DynamicBatchGeometry flag: vertexData already holds vertexCount vertices
// in the batch's layout and stride (laid out where the call was made, so the
// device only copies them); the transform is not used.
constexpr uint32_t kDynamicBatchPreparedVertices = 0x80000000u;
