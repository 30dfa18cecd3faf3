#pragma once
// Turning a canvas's renderer instructions into draw calls: one element per
// drawn sub-mesh, a depth that keeps overlapping elements in hierarchy order
// while disjoint ones share a depth, a sort by (depth, material, texture),
// and batches cut into draw calls of fewer than 65,536 vertices. The
// rebuild runs as a chain of jobs over a private copy of the instructions,
// so renderers may change theirs while it runs.
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <cstdint>
#include <vector>

constexpr int kCanvasMaxSubMeshes = 5;
// A draw call's vertex count stays below this (16-bit indices).
constexpr uint32_t kCanvasMaxDrawCallVertices = 65536;
// Side of the depth grid's cells, in canvas units.
constexpr float kCanvasDepthCellSize = 120.0f;

struct alignas(16) CanvasInstruction
{
    CanvasInstruction();
    CanvasInstruction(const CanvasInstruction& other);
    CanvasInstruction& operator=(const CanvasInstruction& other);
    ~CanvasInstruction();

    // Replaces the counted mesh reference.
    void SetMeshData(SharedMeshData* data);
    // Derives canvasBounds, both rectangles and flat from localBounds and
    // toCanvas.
    void UpdateCanvasBounds();

    int32_t materials[kCanvasMaxSubMeshes];
    SubMesh subMeshes[kCanvasMaxSubMeshes];
    int32_t subMeshCount;
    uint32_t texture;
    SharedMeshData* meshData;
    int32_t instructionIndex;
    Matrix4x4f toCanvas;
    MinMaxAABB localBounds;
    MinMaxAABB canvasBounds;
    // (minX, minY, -maxX, -maxY) and (maxX, maxY, -minX, -minY): two
    // rectangles overlap when every lane of one's low is below the other's
    // high.
    float rectLow[4];
    float rectHigh[4];
    float colour[4];
    float inheritedAlpha;
    float clipRect[4];
    uint8_t alphaTexture;
    uint8_t clipEnabled;
    uint8_t isNestedCanvas;
    uint8_t flat;
    uint8_t culled;
};

struct alignas(16) CanvasRenderElement
{
    int32_t material;
    uint32_t texture;
    SharedMeshData* meshData;
    SubMesh subMesh;
    int32_t elementIndex;
    Matrix4x4f toCanvas;
    float rectLow[4];
    float rectHigh[4];
    MinMaxAABB canvasBounds;
    float colour[4];
    float inheritedAlpha;
    float clipRect[4];
    uint8_t alphaTexture;
    uint8_t clipEnabled;
    uint8_t isNestedCanvas;
    uint8_t flat;
    uint8_t culled;
    uint8_t valid;
};

struct CanvasDepthRecord
{
    int32_t elementIndex;
    int32_t depth;
    int32_t material;
    uint32_t texture;
};

// Draw order: by depth, then material and texture so equal states batch,
// then hierarchy order.
inline bool CanvasDepthLess(const CanvasDepthRecord& a, const CanvasDepthRecord& b)
{
    if (a.depth != b.depth)
        return a.depth < b.depth;
    if (a.material != b.material)
        return a.material < b.material;
    if (a.texture != b.texture)
        return a.texture < b.texture;
    return a.elementIndex < b.elementIndex;
}

struct CanvasBatch
{
    int32_t isNestedCanvas;
    int32_t material;
    int32_t firstDrawCall;
    int32_t drawCallCount;
};

struct CanvasDrawCall
{
    ShaderPropertyBlock properties;
    DrawBuffersRange range;
};

struct CanvasGeometryEntry
{
    SharedMeshData* meshData;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t firstByte;
    uint32_t indexCount;
    Matrix4x4f toCanvas;
    float colour[4];
    uint32_t drawCallFirstVertex;
    uint8_t valid;
};

// What the batch job hands the geometry writer; freed by the writer, or by
// the next rebuild when no writer was queued.
struct CanvasSharedJob
{
    std::vector<CanvasGeometryEntry> entries;
    int elementCount = 0;
};

struct CanvasBatchData
{
    CanvasBatchData() = default;
    CanvasBatchData(const CanvasBatchData&) = delete;
    CanvasBatchData& operator=(const CanvasBatchData&) = delete;
    ~CanvasBatchData();

    std::vector<CanvasBatch> batches;
    // Grown, never shrunk: each entry keeps its property block.
    std::vector<CanvasDrawCall*> drawCallPool;
    int usedDrawCalls = 0;
    MinMaxAABB bounds = MinMaxAABB(Vector3f::infinityVec, -Vector3f::infinityVec);

    VertexBuffer* vertexBuffer = nullptr;
    IndexBuffer* indexBuffer = nullptr;
    uint32_t vertexBufferBytes = 0;
    uint32_t indexBufferBytes = 0;
    ChannelInfoLayout channels = {};
    VertexDeclaration* vertexDeclaration = nullptr;
    bool channelsBuilt = false;
    uint32_t writerID = 0;
    bool writerQueued = false;
    JobFence batchFence;
    // The last rebuild's job record while no writer owns it.
    CanvasSharedJob* pendingJob = nullptr;
};

// Linear colour space for the writer (the player's colour space).
void SetCanvasLinearColorSpace(bool linear);
bool GetCanvasLinearColorSpace();

// Starts a rebuild (returns at once). instructionCount is 0 when the canvas
// draws nothing.
void UpdateBatches(CanvasBatchData& data, int instructionCount, const CanvasInstruction* instructions, float alpha,
                   uint32_t vertexTotal, uint32_t indexTotal);
// Waits for the batch job; every reader of the batches calls it first.
void SyncBatchJob(CanvasBatchData& data);
bool BreaksBatch(const CanvasRenderElement& a, const CanvasRenderElement& b);

// The stages of a rebuild, each usable alone.
// Element k of instruction i; valid set as the rebuild decides it. Material
// liveness is answered by the caller (materialAlive).
void BuildCanvasElement(const CanvasInstruction& instruction, int subMesh, bool materialAlive,
                        CanvasRenderElement& out);
// Depth records for elements in hierarchy order.
void ComputeCanvasDepths(const CanvasRenderElement* elements, int count, std::vector<CanvasDepthRecord>& out);
// Sorts the records and copies the elements in their order.
void SortCanvasElements(const CanvasRenderElement* elements, std::vector<CanvasDepthRecord>& records,
                        std::vector<CanvasRenderElement>& out);
// Batches, draw calls and geometry entries from sorted elements.
void BuildCanvasBatches(CanvasBatchData& data, const CanvasRenderElement* sorted, int count, const float multiplier[4],
                        CanvasSharedJob& job);

// Property names the draw calls set.
int CanvasMainTexName();
int CanvasTextureSampleAddName();
int CanvasUseClipRectName();
int CanvasClipRectName();
