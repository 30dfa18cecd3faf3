#pragma once
// GL buffer objects: index and vertex buffers over a pool that recycles GL
// buffers by usage and size, so storage the GPU may still read from the
// last four frames is never written in place.
#include "Runtime/GraphicsDevices/GfxDevice/GfxBuffer.h"
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class BufferManagerGLES;

class DataBufferGLES
{
public:
    DataBufferGLES(BufferManagerGLES& owner, int size, int usage);
    ~DataBufferGLES();

    void Allocate(int size, const void* data);
    void EnsureStorage(int size);
    void Upload(int offset, int size, const void* data);
    void* Map(int offset, int size, GLbitfield access);
    void Flush(int offset, int size);
    void Unmap();
    void CopyFrom(const DataBufferGLES& source, int readOffset, int writeOffset, int size);
    void MarkDrawUse();
    bool IsInFlight() const;
    void Release();

    GLuint GetName() const { return m_Name; }
    int GetSize() const { return m_Size; }
    int GetUsage() const { return m_Usage; }
    bool IsAllocated() const { return m_Allocated != 0; }
    uint32_t GetLastDrawFrame() const { return m_LastDrawFrame; }
    uint32_t GetFramesSinceDraw() const;
    // The target uploads, maps and copies bind to.
    int GetTargetIndex() const;

private:
    BufferManagerGLES& m_Owner;
    GLuint m_Name = 0;
    int32_t m_Size;
    int32_t m_Usage;
    GLenum m_Hint;
    uint8_t m_Allocated = 0;
    uint8_t m_ReadMapped = 0;
    uint32_t m_LastDrawFrame;
};

class BufferManagerGLES
{
public:
    static BufferManagerGLES& Get();
    DataBufferGLES* Acquire(int size, int usage);
    void Release(DataBufferGLES* buffer);
    void AdvanceFrame();
    void DestroyAll();
    static void Shutdown();

    uint32_t GetFrame() const { return m_Frame; }
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount(int usage) const { return m_Free[usage].size(); }
    // Tests move the clock.
    void SetFrame(uint32_t frame) { m_Frame = frame; }

private:
    uint32_t m_Frame = 0;
    std::vector<DataBufferGLES*> m_Pending;
    std::multimap<int, DataBufferGLES*> m_Free[9];
};

// Inline: every draw marks its buffers.
inline void DataBufferGLES::MarkDrawUse()
{
    m_LastDrawFrame = m_Owner.GetFrame();
}

inline uint32_t DataBufferGLES::GetFramesSinceDraw() const
{
    return m_Owner.GetFrame() - m_LastDrawFrame;
}

template <class Base, int IndexOrVertex> class DrawBufferGLES : public Base
{
public:
    DrawBufferGLES();
    ~DrawBufferGLES() override;

    void Update(int mode, uint32_t usage, int size, const void* data);
    void* BeginWrite(size_t offset, size_t size);
    void EndWrite(size_t bytesWritten);

    // The GL storage, current: a pending small write is uploaded first.
    DataBufferGLES* GetDataBuffer()
    {
        if (m_PendingEnd > m_PendingBegin)
            FlushPendingWrite();
        return m_DataBuffer;
    }
    // The storage as it is, with no upload (the fault report reads it).
    const DataBufferGLES* PeekDataBuffer() const { return m_DataBuffer; }
    int GetDataUsage() const { return m_DataUsage; }
    bool HasShadowCopy() const { return !m_Shadow.empty(); }

private:
    static int MapUsage(int mode);
    // Storage of at least size bytes that the GPU is not reading; with
    // keepContents the bytes of a swapped-out buffer carry over.
    void EnsureBuffer(int size, bool keepContents);
    // Uploads the shadow copy's bytes of [offset, end) into the storage.
    void UploadShadow(int offset, int end);
    // Small writes that follow one another in a dynamic buffer are uploaded
    // together, when the storage is next used or a write does not follow:
    // one glBufferSubData for a run of streamed chunks, not one each.
    void FlushPendingWrite();

    DataBufferGLES* m_DataBuffer = nullptr;
    int32_t m_DataUsage;
    std::vector<uint8_t> m_Shadow;
    uint8_t m_Mapped = 0;
    int32_t m_WriteOffset = 0;
    int32_t m_WriteSize = 0;
    int32_t m_PendingBegin = 0;
    int32_t m_PendingEnd = 0;
};

using IndexBufferGLES = DrawBufferGLES<IndexBuffer, 0>;
using VertexBufferGLES = DrawBufferGLES<VertexBuffer, 1>;
