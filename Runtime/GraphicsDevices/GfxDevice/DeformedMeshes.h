#pragma once
// What a deformed-mesh request hands the device: the job's data, whose first
// four words receive the memory mapped for it, and the buffers (or, for
// shared ranges, the sizes) to map.
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"

#include <cstdint>

class VertexBuffer;
class IndexBuffer;

// The head of a deformation job's data.
struct DeformedMeshOutput
{
    void* vertices;
    void* indices;
    uint32_t vertexBytes;
    uint32_t indexBytes;
};

struct DeformedMeshRequest
{
    uint32_t id;                // from GfxDevice::CreateDeformedMeshID
    DeformedMeshOutput* output; // handed to the job
    JobFence dependency;        // the job runs after it
    // Shared ranges only: this request's part of the chunk.
    uint32_t stride;
    uint32_t vertexCount;
    uint32_t indexCount;
    // Mapped buffers only; null names none.
    VertexBuffer* vertexBuffer;
    uint32_t vertexOffset;
    uint32_t vertexSize;
    IndexBuffer* indexBuffer;
    uint32_t indexOffset;
    uint32_t indexSize;
};
