#pragma once
// The arithmetic of mesh deformation: one skin job record in, deformed
// vertices out. Pure functions of their inputs; callers own all memory.
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/GraphicsDevices/GfxDevice/DeformedMeshes.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"

#include <cstddef>
#include <cstdint>

struct BlendShapeData;
struct MeshBlendShape;
class SharedMeshData;

// Blend-shape weights at or below this do nothing.
constexpr float kBlendShapeEpsilon = 0.0001f;

// One frame's deformation of one renderer. The device writes the first
// four words (the memory mapped for the output) before the job runs.
struct alignas(64) SkinMeshInfo
{
    DeformedMeshOutput mapped = {nullptr, nullptr, 0, 0};
    int bonesPerVertex = 1;
    const void* boneWeights = nullptr; // int32, BoneInfluence2 or BoneInfluence per vertex
    int boneCount = 0;
    const void* inVertices = nullptr;
    void* outVertices = nullptr;
    int inStride = 0;
    int outStride = 0;
    int normalOffset = 0;
    int tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    int vertexCount = 0;
    // Bone matrices, or the cloth rotation with no bones and no shapes.
    const Matrix4x4f* cachedPose = nullptr;
    const float* blendShapeWeights = nullptr;
    int blendShapeCount = 0;
    const BlendShapeData* blendShapes = nullptr;
    JobFence fence;
    bool skinOnGPU = false;
    void* gpuBoneWeights = nullptr;
    SharedMeshData* retainedMesh = nullptr;
    // The memory block the matrices and weights live in (after this header).
    Matrix4x4f* matrixStorage = nullptr;
    float* weightStorage = nullptr;
};

// One block: the header, the bone matrices (at least one), the weights.
SkinMeshInfo* AllocateSkinMeshInfo(int boneCount, int blendShapeCount);
// Syncs the fence, releases the retained mesh data and frees the block.
void FreeSkinMeshInfo(SkinMeshInfo* info);

void DeformSkinnedMesh(SkinMeshInfo& info);
void ApplyBlendShapes(const SkinMeshInfo& info, uint8_t* destination);
void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, float weight,
                          const SkinMeshInfo& info, uint8_t* destination);
void SkinGeneric(const SkinMeshInfo& info);
// The packed-stream fast path; false when it cannot take the record.
bool SkinVerticesNEON(const SkinMeshInfo& info);

// MultiplyMatrices4x4 (Matrix4x4.h) is the single product these loop.
void MultiplyMatrixArray4x4(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* out, size_t count);
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    size_t count);

// Sprite vertices {position, uv} (20 bytes) placed by the matrix: colour and
// uv (24 bytes), with a normal (36), and with a tangent too (52).
void TransformSpriteVerticesColorUV(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                                    uint8_t* destination, uint32_t color);
void TransformSpriteVerticesNormalColorUV(const uint8_t* source, const uint8_t* sourceEnd, const Matrix4x4f& matrix,
                                          uint8_t* destination, uint32_t color);
void TransformSpriteVerticesNormalColorUVTangent(const uint8_t* source, const uint8_t* sourceEnd,
                                                 const Matrix4x4f& matrix, uint8_t* destination, uint32_t color);
