/*
 * Lets batching tests see both the calls made to the device and the bytes written to its buffers.
 * Most overrides note their arguments and then pass the call on to the base device, so its own
 * bookkeeping goes on. Sizing a buffer without data and mapping it are handled here, on the byte
 * vectors kept for each buffer. Starting a batch adds a record, and later geometry and sprite
 * calls count into the newest one, so a batch must be started before them.
 */
#pragma once
// A null device that keeps its buffers, maps the dynamic vertex buffer's
// memory and records draws, batches and static-batch statistics.
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Tests/Runtime/Meshes/MeshTestSupport.h"

#include <vector>

class BatchRecordingDevice : public BufferKeepingDevice
{
public:
    // The dynamic buffer sizes its buffers without data, then maps them.
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, int size, const void* data, uint32_t f) override
    {
        buffer->m_Size = size;
        // Null data means that only a size is given. The bytes are replaced by zeros of that
        // length, as there is nothing for the base device to copy.
        if (data == nullptr)
            contents[buffer].assign(size_t(size), 0);
        else
            BufferKeepingDevice::UpdateIndexBuffer(buffer, usage, mode, size, data, f);
    }
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, int size, const void* data, uint32_t f) override
    {
        buffer->m_Size = size;
        if (data == nullptr)
            contents[buffer].assign(size_t(size), 0);
        else
            BufferKeepingDevice::UpdateVertexBuffer(buffer, usage, mode, size, data, f);
    }
    void* BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size) override
    {
        return Map(buffer, offset, size);
    }
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t size) override
    {
        return Map(buffer, offset, size);
    }
    // Returns a pointer straight into the kept bytes, so what the caller writes is visible to the
    // test with no further step. The pointer holds only until that buffer's vector is resized or
    // reassigned.
    void* Map(GfxBuffer* buffer, size_t offset, size_t size)
    {
        std::vector<uint8_t>& bytes = contents[buffer];
        // A write past the end grows the vector first: offset 16 with size 32 on 40 bytes makes it
        // 48. A buffer not seen before starts empty and grows the same way.
        if (bytes.size() < offset + size)
            bytes.resize(offset + size);
        return bytes.data() + offset;
    }
    struct Draw
    {
        std::vector<DrawBuffersRange> ranges;
        IndexBuffer* indices;
        VertexStreamSource stream;
    };
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ShaderInputMap& inputs) override
    {
        // The ranges are copied because the caller's array need not outlive the call. Only the
        // first vertex stream is kept, or a default one when there are none.
        draws.push_back(Draw{std::vector<DrawBuffersRange>(ranges, ranges + rangeCount), indexBuffer,
                             streamCount > 0 ? streams[0] : VertexStreamSource{}});
        BufferKeepingDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, inputs);
    }
    void BeginDynamicBatching(const ShaderInputMap& channels, uint32_t mask, int stride, VertexDeclaration* declaration,
                              int maxVertices, int maxIndices, int topology) override
    {
        // The count of appended pieces starts at 0 and is raised by the calls that follow.
        batches.push_back(Batch{mask, stride, maxVertices, maxIndices, 0});
        BufferKeepingDevice::BeginDynamicBatching(channels, mask, stride, declaration, maxVertices, maxIndices,
                                                  topology);
    }
    void DynamicBatchGeometry(const Matrix4x4f& transform, const void* data, int first, int vertexCount,
                              const uint16_t* indices, int indexCount, uint32_t flags) override
    {
        // This needs a batch already in the list, because back() on an empty vector is undefined.
        batches.back().appended += 1;
        BufferKeepingDevice::DynamicBatchGeometry(transform, data, first, vertexCount, indices, indexCount, flags);
    }
    int DynamicBatchSprite(const Matrix4x4f* transform, const void* vertices, int vertexCount, const uint16_t* indices,
                           int indexCount, uint32_t color) override
    {
        batches.back().appended += 1;
        // Colours go into one list across batches, in call order, so a test tells batches apart by
        // their appended counts.
        spriteColors.push_back(color);
        return BufferKeepingDevice::DynamicBatchSprite(transform, vertices, vertexCount, indices, indexCount, color);
    }
    void AddBatchingStats(int primitives, int vertices, int objects) override
    {
        // Kept as a triple in the order primitives, vertices, objects.
        staticStats.push_back({primitives, vertices, objects});
        BufferKeepingDevice::AddBatchingStats(primitives, vertices, objects);
    }

    struct Batch
    {
        uint32_t mask;
        int stride, maxVertices, maxIndices, appended;
    };
    // Nothing in this class empties these lists, so they grow over the device's life and a test
    // that reuses it has to allow for earlier entries.
    std::vector<Draw> draws;
    std::vector<Batch> batches;
    std::vector<std::vector<int>> staticStats;
    std::vector<uint32_t> spriteColors;
};
