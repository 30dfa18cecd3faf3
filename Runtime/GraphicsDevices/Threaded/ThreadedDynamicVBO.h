#pragma once
// The client's dynamic vertex buffer: while the client writes commands,
// chunks are main-thread scratch memory whose written part travels through
// the stream to a chunk of the real device's dynamic buffer; otherwise
// every call goes to that buffer directly.
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"

#include <cstddef>
#include <cstdint>

class CommandStreamBuffer;
class GfxDeviceClient;

class ThreadedDynamicVBO final : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& owner);
    ~ThreadedDynamicVBO() override;

    bool GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology,
                  DynamicVBOChunkHandle& handle) override;
    void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const DynamicVBOChunkHandle& handle, const ShaderInputMap& channels, VertexDeclaration* declaration,
                   uint32_t stride = 0, uint32_t first = 0, uint32_t vertexCount = 0, uint32_t firstIndexByte = 0,
                   uint32_t indexCount = 0) override;

    // The render thread's halves of the chunk and draw commands.
    static void ExecuteChunk(DynamicVBO& real, CommandStreamBuffer& stream);
    static void ExecuteDraw(DynamicVBO& real, CommandStreamBuffer& stream);

    // Scratch bytes of the open chunk; none once it is released.
    size_t GetScratchBytes() const { return m_VertexScratch.used + m_IndexScratch.used; }

private:
    // Main-thread scratch, 32-byte aligned and uninitialised. Its memory is
    // kept from chunk to chunk (up to kKeptScratchBytes), so a chunk costs
    // no allocation.
    struct Scratch
    {
        uint8_t* data = nullptr;
        size_t capacity = 0;
        size_t used = 0;
    };
    static constexpr size_t kKeptScratchBytes = 1u << 20;
    static uint8_t* Reserve(Scratch& scratch, size_t bytes);
    static void Release(Scratch& scratch);
    static void Free(Scratch& scratch);
    DynamicVBO& Real();
    void FreeScratch();

    GfxDeviceClient& m_Owner;
    Scratch m_VertexScratch;
    Scratch m_IndexScratch;
    uint32_t m_WrittenVertices = 0;
    uint32_t m_WrittenIndices = 0;
    uint32_t m_Stride = 0;
    int32_t m_Mode = 0;
    bool m_ChunkOpen = false;
    bool m_HasDraw = false;
    DynamicVBO* m_Real = nullptr;
};
