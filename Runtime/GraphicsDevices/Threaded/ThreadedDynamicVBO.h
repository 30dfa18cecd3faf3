#pragma once
// The client's dynamic vertex buffer: while the client writes commands,
// chunks are main-thread scratch memory whose written part travels through
// the stream to a chunk of the real device's dynamic buffer; otherwise
// every call goes to that buffer directly.
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"

#include <cstdint>
#include <new>
#include <vector>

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

    size_t GetScratchBytes() const { return m_VertexScratch.size() + m_IndexScratch.size() * 2; }

private:
    // Scratch starts 32-byte aligned.
    template <class T> struct Aligned32
    {
        using value_type = T;
        Aligned32() = default;
        template <class U> Aligned32(const Aligned32<U>&) {}
        T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(32))); }
        void deallocate(T* p, size_t) { ::operator delete(p, std::align_val_t(32)); }
        template <class U> bool operator==(const Aligned32<U>&) const { return true; }
    };
    DynamicVBO& Real();
    void FreeScratch();

    GfxDeviceClient& m_Owner;
    std::vector<uint8_t, Aligned32<uint8_t>> m_VertexScratch;
    std::vector<uint16_t, Aligned32<uint16_t>> m_IndexScratch;
    uint32_t m_WrittenVertices = 0;
    uint32_t m_WrittenIndices = 0;
    uint32_t m_Stride = 0;
    int32_t m_Mode = 0;
    bool m_ChunkOpen = false;
    bool m_HasDraw = false;
    DynamicVBO* m_Real = nullptr;
};
