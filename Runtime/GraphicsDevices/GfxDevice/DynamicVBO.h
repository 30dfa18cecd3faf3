#pragma once
// The streaming buffer for geometry rebuilt every frame: callers take a
// chunk, write vertices (and 16-bit indices) straight into device memory,
// release it with what they wrote and draw it; the next frame gives every
// chunk back at once.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class GfxDevice;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;
struct ShaderInputMap;
struct DynamicVBOChunkInfo;

// Held by the caller. A failed GetChunk leaves both pointers null.
struct DynamicVBOChunkHandle
{
    void* vertexPointer = nullptr;
    void* indexPointer = nullptr;
    DynamicVBOChunkInfo* info = nullptr;
};

// One acquired chunk; pooled, shared by every dynamic buffer, alive from
// its acquisition to the first NewFrame after it.
struct DynamicVBOChunkInfo
{
    // While the node is free this byte links the block's free chain.
    uint8_t indexed;
    uint8_t live;
    uint32_t stride;
    uint32_t vertexCount; // the maximum until released, then the count written
    uint32_t indexCount;
    int32_t topology;
    VertexBuffer* vertexBuffer;
    IndexBuffer* indexBuffer;
    int32_t frameStamp;
    uint32_t vertexByteOffset;
    uint32_t indexByteOffset;
    // Link in the shared list of infos taken through AllocateChunkInfo.
    DynamicVBOChunkInfo* next;
    // Who took it: a stale handle or another buffer never reaches it.
    const void* owner;
    const DynamicVBOChunkHandle* handle;
};

class DynamicVBO
{
public:
    virtual ~DynamicVBO() = default;
    virtual bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology,
                          DynamicVBOChunkHandle& handle) = 0;
    virtual void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices) = 0;
    // Stride, vertexCount and indexCount of 0 take the chunk's own.
    virtual void DrawChunk(const DynamicVBOChunkHandle& handle, const ShaderInputMap& channels,
                           VertexDeclaration* declaration, uint32_t stride = 0, uint32_t first = 0,
                           uint32_t vertexCount = 0, uint32_t firstIndexByte = 0, uint32_t indexCount = 0) = 0;
    virtual void NewFrame() {}
    virtual DynamicVBOChunkInfo* AllocateChunkInfo(DynamicVBOChunkHandle&) { return nullptr; }

    bool LastAcquisitionSucceeded() const { return m_LastAcquisitionSucceeded; }

protected:
    // The caller's quad indices, when the device draws no quads.
    std::vector<uint16_t> m_QuadScratch;
    bool m_LastAcquisitionSucceeded = false;
};

// Over the device's ordinary vertex and index buffers. Mode 1: one buffer
// per chunk, sized exactly; mode 2: chunks packed into large buffers that
// only grow (powers of two, at least the minimum sizes).
class GenericDynamicVBO : public DynamicVBO
{
public:
    GenericDynamicVBO(GfxDevice& device, int bufferMode, uint32_t minimumVertexBufferSize,
                      uint32_t minimumIndexBufferSize);
    ~GenericDynamicVBO() override;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology,
                  DynamicVBOChunkHandle& handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, const ShaderInputMap& channels, VertexDeclaration* declaration,
                   uint32_t stride = 0, uint32_t first = 0, uint32_t vertexCount = 0, uint32_t firstIndexByte = 0,
                   uint32_t indexCount = 0) override;
    void NewFrame() override;
    DynamicVBOChunkInfo* AllocateChunkInfo(DynamicVBOChunkHandle& handle) override;

    int GetBufferMode() const { return m_BufferMode; }
    const std::vector<VertexBuffer*>& GetVertexBuffers() const { return m_VertexBuffers; }
    const std::vector<IndexBuffer*>& GetIndexBuffers() const { return m_IndexBuffers; }

    // The frame counter shared by all dynamic buffers; tests set it.
    static int32_t GetFrameCounter();
    static void SetFrameCounter(int32_t value);
    // Chunk infos taken and not yet given back, over all dynamic buffers.
    static size_t GetLiveChunkCount();

protected:
    virtual void* AcquireVertexSpace(uint32_t bytes, DynamicVBOChunkHandle& handle);
    virtual void* AcquireIndexSpace(uint32_t bytes, DynamicVBOChunkHandle& handle);
    virtual void DrawChunkBuffers(const DynamicVBOChunkHandle& handle, const ShaderInputMap& channels,
                                  VertexDeclaration* declaration, uint32_t stride, int32_t topology,
                                  uint32_t firstIndexByte, uint32_t indexCount, uint32_t baseVertex,
                                  uint32_t firstVertex, uint32_t vertexCount);
    virtual void EndChunk(DynamicVBOChunkHandle& handle, uint32_t vertices, uint32_t indices);

private:
    bool ConvertQuads(DynamicVBOChunkHandle& handle);
    // The buffer's own chunk infos: taken from the pool a batch at a time
    // under one lock, handed out and given back by the buffer's thread.
    DynamicVBOChunkInfo* TakeOwnChunkInfo(DynamicVBOChunkHandle& handle);

    GfxDevice& m_Device;
    // Arrays, not lists: walking them never waits on one info to find the
    // next. The free list is used from its back.
    std::vector<DynamicVBOChunkInfo*> m_OwnFree;
    std::vector<DynamicVBOChunkInfo*> m_OwnLive;
    // Read by GetLiveChunkCount on any thread; written by this buffer's.
    std::atomic<uint32_t> m_OwnLiveCount{0};
    GenericDynamicVBO* m_NextBuffer = nullptr;
    int32_t m_BufferMode;
    std::vector<VertexBuffer*> m_VertexBuffers;
    std::vector<IndexBuffer*> m_IndexBuffers;
    uint32_t m_VertexWriteOffset = 0;
    uint32_t m_IndexWriteOffset = 0;
    int32_t m_CurrentVertexBuffer = -1;
    int32_t m_CurrentIndexBuffer = -1;
    uint32_t m_MinimumVertexBufferSize;
    uint32_t m_MinimumIndexBufferSize;
};
