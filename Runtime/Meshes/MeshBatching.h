#pragma once
// Merging queued mesh instances into fewer draws: runs of one static batch
// become one draw of several ranges, runs of small meshes one dynamic batch
// transformed on the CPU.
#include <cstdint>

class Mesh;
struct BatchInstance;
struct MeshBuffers;
struct VertexChannelBindings;

constexpr int kDynamicBatchMaxMeshVertices = 300;
constexpr int kDynamicBatchMaxVertexChannels = 900;
constexpr int kDynamicBatchMaxVertices = 65536; // exclusive
constexpr int kDynamicBatchMaxIndices = 32000;
constexpr int kStaticBatchMaxIndices = 0xC000;

bool CanDynamicBatch(const Mesh& mesh, uint32_t channelMask, int vertexCount);
// The requested channels plus every channel between the lowest and highest
// requested colour or texture-coordinate channel.
uint32_t DynamicBatchChannelMask(uint32_t requested);
void DrawStaticBatch(Mesh& mesh, const MeshBuffers& buffers, const BatchInstance* instances, int count,
                     const VertexChannelBindings& channels);
// Installs the vertex writer the device's batches use for mesh geometry.
void InstallDynamicBatchVertexCopier();
