/*
 * Recycles GL buffer objects through pools and builds the index and vertex buffers on top of them.
 * A draw buffer borrows a data buffer by size and usage, and swaps it for another when it is too
 * small or was drawn recently, so that a write does not disturb a draw in flight. AdvanceFrame
 * moves the shared frame counter, which decides when released buffers can be reused or deleted.
 * Writes run from BeginWrite to EndWrite, through a mapping or a CPU shadow copy, and partial
 * shadow writes can stay pending until FlushPendingWrite.
 */
#include "Runtime/GraphicsDevices/OpenGLES/BuffersGLES.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"

#include <algorithm>
#include <cstring>

namespace
{
BufferManagerGLES* s_Manager = nullptr;

GLenum UsageHint(int usage)
{
    switch (usage)
    {
    case 0:
    case 3:
    case 5:
        return GL_STATIC_DRAW;
    case 2:
        return GL_STATIC_COPY;
    case 1:
    case 4:
    case 6:
    case 7:
    case 8:
        return GL_DYNAMIC_DRAW;
    default:
        PrintConsole("ERROR: Invalid DataBufferGLES usage: %d", usage);
        return GL_DYNAMIC_DRAW;
    }
}

GLApiGLES& Api()
{
    return *GetGLApi();
}
} // namespace

// Creates no GL object yet; the first allocation does that. Starting the last draw four frames
// back makes a new buffer count as idle, so one released undrawn goes straight to the free pool.
DataBufferGLES::DataBufferGLES(BufferManagerGLES& owner, int size, int usage)
    : m_Owner(owner), m_Size(size), m_Usage(usage), m_Hint(UsageHint(usage)), m_LastDrawFrame(owner.GetFrame() - 4)
{
}

DataBufferGLES::~DataBufferGLES()
{
    // With the call layer already gone there is nothing to delete the name through, so it is
    // skipped.
    if (m_Name != 0 && GetGLApi() != nullptr)
        Api().DeleteGLBuffer(m_Name);
}

int DataBufferGLES::GetTargetIndex() const
{
    const GlesCaps& caps = GetGraphicsCaps().gles;
    // Mali keeps index usages (3, 4) and vertex usages (0, 1) on their own targets; other usages
    // fall through to the common upload target.
    if (caps.isMali)
    {
        if (m_Usage == 3 || m_Usage == 4)
            return kGLBufferElementArray;
        if (m_Usage == 0 || m_Usage == 1)
            return kGLBufferArray;
    }
    return caps.bufferUploadTarget > 0 ? caps.bufferUploadTarget : kGLBufferArray;
}

// Replaces the whole storage, so earlier contents are lost, and the recorded size becomes exactly
// the given size, even if that is smaller.
void DataBufferGLES::Allocate(int size, const void* data)
{
    GLApiGLES& api = Api();
    if (m_Name == 0)
        m_Name = api.CreateGLBuffer(GetTargetIndex(), size, data, m_Hint);
    else
        api.SetGLBufferData(m_Name, GetTargetIndex(), size, data, m_Hint);
    m_Size = size;
    m_Allocated = 1;
}

void DataBufferGLES::EnsureStorage(int size)
{
    if (!m_Allocated || m_Size < size)
        Allocate(size, nullptr);
}

void DataBufferGLES::Upload(int offset, int size, const void* data)
{
    if (!m_Allocated)
    {
        // A first upload that covers the buffer creates and fills the storage in one call. A
        // partial one needs storage for the full size first.
        if (offset == 0 && size == m_Size)
        {
            Allocate(m_Size, data);
            return;
        }
        Allocate(std::max(m_Size, offset + size), nullptr);
    }
    if (data == nullptr || size <= 0)
        return;
    Api().SetGLBufferSubData(m_Name, GetTargetIndex(), offset, size, data);
}

void* DataBufferGLES::Map(int offset, int size, GLbitfield access)
{
    if (!m_Allocated)
        Allocate(std::max(m_Size, offset + size), nullptr);
    GLApiGLES& api = Api();
    if (api.gl.glMapBufferRange == nullptr)
        return nullptr;
    // Set only for a pure read mapping; a read-write mapping does not count.
    m_ReadMapped = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return api.MapGLBufferRange(m_Name, GetTargetIndex(), offset, size, access);
}

void DataBufferGLES::Flush(int offset, int size)
{
    GLApiGLES& api = Api();
    if (!GetGraphicsCaps().gles.hasMapbufferRange || api.gl.glFlushMappedBufferRange == nullptr)
        return;
    api.FlushGLMappedBufferRange(m_Name, GetTargetIndex(), offset, size);
}

void DataBufferGLES::Unmap()
{
    Api().UnmapGLBuffer(m_Name, GetTargetIndex());
}

void DataBufferGLES::CopyFrom(const DataBufferGLES& source, int readOffset, int writeOffset, int size)
{
    if (!m_Allocated)
        Allocate(std::max(m_Size, writeOffset + size), nullptr);
    Api().CopyGLBufferSubData(source.m_Name, m_Name, readOffset, writeOffset, size);
}

bool DataBufferGLES::IsInFlight() const
{
    // Uses the same limit as the pool: Release and AdvanceFrame want more than 3 frames since the
    // last draw.
    return GetFramesSinceDraw() < 4;
}

void DataBufferGLES::Release()
{
    m_Owner.Release(this);
}

BufferManagerGLES& BufferManagerGLES::Get()
{
    if (s_Manager == nullptr)
        s_Manager = new BufferManagerGLES();
    return *s_Manager;
}

DataBufferGLES* BufferManagerGLES::Acquire(int size, int usage)
{
    if (usage >= 0 && usage < 9)
    {
        auto& pool = m_Free[usage];
        auto found = pool.lower_bound(size);
        // Takes the smallest free buffer that fits, but only below twice the request: for 1000
        // bytes, 1999 is accepted and 2000 is not. The caller may therefore get a larger buffer,
        // still holding old contents.
        if (found != pool.end() && found->first < 2 * size)
        {
            DataBufferGLES* buffer = found->second;
            pool.erase(found);
            return buffer;
        }
    }
    return new DataBufferGLES(*this, size, usage);
}

void BufferManagerGLES::Release(DataBufferGLES* buffer)
{
    if (buffer == nullptr)
        return;
    // A buffer last drawn in frame 10 can be reused from frame 14; until then it waits in
    // m_Pending. The usage check guards the index into m_Free.
    if (m_Frame - buffer->GetLastDrawFrame() > 3 && buffer->GetUsage() >= 0 && buffer->GetUsage() < 9)
        m_Free[buffer->GetUsage()].emplace(buffer->GetSize(), buffer);
    else
        m_Pending.push_back(buffer);
}

void BufferManagerGLES::AdvanceFrame()
{
    ++m_Frame;
    for (size_t i = 0; i < m_Pending.size();)
    {
        DataBufferGLES* buffer = m_Pending[i];
        if (m_Frame - buffer->GetLastDrawFrame() > 3 && buffer->GetUsage() >= 0 && buffer->GetUsage() < 9)
        {
            m_Free[buffer->GetUsage()].emplace(buffer->GetSize(), buffer);
            // The last entry fills the gap and i stays put, so the moved entry is tested next.
            m_Pending[i] = m_Pending.back();
            m_Pending.pop_back();
        }
        else
            ++i;
    }
    if (m_Frame % 10 != 0)
        return;
    for (auto& pool : m_Free)
    {
        for (auto it = pool.begin(); it != pool.end();)
        {
            DataBufferGLES* buffer = it->second;
            const float age = float(m_Frame - buffer->GetLastDrawFrame());
            const float sizeTerm = std::min(float(buffer->GetSize()) * 0.00016666666f, 50.0f);
            // Large buffers are dropped sooner. At 600000 bytes the size term reaches its cap of
            // 50 and age 9 is enough, while a tiny buffer lasts about 59 frames. The test runs
            // every tenth frame, so deletion can come a little later.
            if (age + sizeTerm >= 59.0f)
            {
                delete buffer;
                it = pool.erase(it);
            }
            else
                ++it;
        }
    }
}

void BufferManagerGLES::DestroyAll()
{
    // Covers released buffers only. One still held by a draw buffer is on neither list and calls
    // its owner on release, so it must be let go before the manager is deleted.
    for (DataBufferGLES* buffer : m_Pending)
        delete buffer;
    m_Pending.clear();
    for (auto& pool : m_Free)
    {
        for (auto& entry : pool)
            delete entry.second;
        pool.clear();
    }
}

void BufferManagerGLES::Shutdown()
{
    if (s_Manager == nullptr)
        return;
    s_Manager->DestroyAll();
    delete s_Manager;
    s_Manager = nullptr;
}

template <class Base, int IndexOrVertex>
DrawBufferGLES<Base, IndexOrVertex>::DrawBufferGLES() : m_DataUsage(IndexOrVertex == 0 ? 3 : 0)
{
}

template <class Base, int IndexOrVertex> DrawBufferGLES<Base, IndexOrVertex>::~DrawBufferGLES()
{
    if (m_DataBuffer != nullptr)
        m_DataBuffer->Release();
}

// Picks the pool and GL hint for a mode. Index buffers use 3 or 4; vertex buffers use 0, 1 or 2,
// where 2 also makes EnsureBuffer create storage at once.
template <class Base, int IndexOrVertex> int DrawBufferGLES<Base, IndexOrVertex>::MapUsage(int mode)
{
    if (IndexOrVertex == 0)
        return mode == 0 ? 3 : 4;
    switch (mode)
    {
    case 0:
        return 0;
    case 3:
        return 2;
    default:
        return 1;
    }
}

template <class Base, int IndexOrVertex>
void DrawBufferGLES<Base, IndexOrVertex>::EnsureBuffer(int size, bool keepContents)
{
    DataBufferGLES* previous = nullptr;
    if (m_DataBuffer != nullptr)
    {
        if (m_DataBuffer->GetSize() >= size && !m_DataBuffer->IsInFlight())
        {
            if (m_DataUsage == 2)
                m_DataBuffer->EnsureStorage(size);
            return;
        }
        previous = m_DataBuffer;
        m_DataBuffer = nullptr;
    }
    m_DataBuffer = BufferManagerGLES::Get().Acquire(size, m_DataUsage);
    if (m_DataUsage == 2)
        m_DataBuffer->EnsureStorage(size);
    // A partial write must not lose the rest of the buffer: copy the old
    // bytes across on the GPU before the old storage goes to the pool.
    if (previous != nullptr && keepContents && previous->IsAllocated() && GetGLApi()->gl.glCopyBufferSubData != nullptr)
    {
        m_DataBuffer->EnsureStorage(size);
        // Either buffer can be the larger, since the old one may exceed the current request and a
        // pooled one may exceed the old.
        m_DataBuffer->CopyFrom(*previous, 0, 0, std::min(previous->GetSize(), m_DataBuffer->GetSize()));
    }
    if (previous != nullptr)
        previous->Release();
}

template <class Base, int IndexOrVertex>
void DrawBufferGLES<Base, IndexOrVertex>::Update(int mode, uint32_t usage, int size, const void* data)
{
    this->m_Usage = usage;
    if (mode != this->m_Mode)
    {
        this->m_Mode = mode;
        m_DataUsage = MapUsage(mode);
        // Pools are kept per usage, so a buffer of the old usage cannot serve the new mode.
        if (m_DataBuffer != nullptr)
            m_DataBuffer->Release();
        m_DataBuffer = nullptr;
    }
    // Empties the pending range before the new data goes up; left pending, the older shadow bytes
    // would later overwrite it. It also has to run while m_Size still describes the old contents.
    FlushPendingWrite();
    this->m_Size = size;
    EnsureBuffer(size, false);
    m_DataBuffer->Upload(0, size, data);
}

namespace
{
constexpr size_t kSmallWriteBytes = 4096;
}

template <class Base, int IndexOrVertex>
void* DrawBufferGLES<Base, IndexOrVertex>::BeginWrite(size_t offset, size_t size)
{
    // A size of zero asks for the whole buffer, whatever the offset.
    if (size == 0)
    {
        offset = 0;
        size = size_t(this->m_Size);
    }
    const int end = int(offset + size);
    if (end > this->m_Size)
        this->m_Size = end;
    const bool whole = offset == 0 && int(size) >= this->m_Size;
    // Only a write that continues the pending run joins it.
    if (m_PendingEnd > m_PendingBegin && int(offset) != m_PendingEnd)
        FlushPendingWrite();
    m_WriteOffset = int32_t(offset);
    m_WriteSize = int32_t(size);
    // Small writes (streamed chunks) go through the CPU copy and one
    // glBufferSubData: a map, flush and unmap cost more than copying the
    // bytes twice.
    if (GetGraphicsCaps().gles.hasMapbufferRange && size > kSmallWriteBytes)
    {
        // Pending bytes must land before the mapping, both to keep write order and so that
        // EnsureBuffer copies them if it swaps buffers.
        FlushPendingWrite();
        EnsureBuffer(this->m_Size, !whole);
        // Explicit flushing lets EndWrite publish just the bytes written. A partial write
        // invalidates only its own range, so the bytes around it survive.
        const GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT |
                                  (whole ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT);
        if (void* pointer = m_DataBuffer->Map(int(offset), int(size), access))
        {
            m_Mapped = 1;
            return pointer;
        }
        // A failed map writes through the shadow copy instead.
    }
    m_Mapped = 0;
    // The shadow spans the full size so that its offsets equal buffer offsets. Growing it can move
    // the memory, so a pointer from an earlier BeginWrite must not be kept.
    if (m_Shadow.size() < size_t(this->m_Size))
        m_Shadow.resize(size_t(this->m_Size));
    return m_Shadow.data() + offset;
}

template <class Base, int IndexOrVertex> void DrawBufferGLES<Base, IndexOrVertex>::EndWrite(size_t bytesWritten)
{
    if (m_Mapped)
    {
        // The flush offset counts from the start of the mapping, not of the buffer, hence 0 even
        // when the write began further in.
        m_DataBuffer->Flush(0, int(bytesWritten));
        m_DataBuffer->Unmap();
        m_Mapped = 0;
        return;
    }
    // Never upload past what the shadow copy holds.
    const size_t available = m_Shadow.size() > size_t(m_WriteOffset) ? m_Shadow.size() - size_t(m_WriteOffset) : 0;
    bytesWritten = std::min(bytesWritten, available);
    if (bytesWritten == 0)
        return;
    const int end = m_WriteOffset + int(bytesWritten);
    const bool whole = m_WriteOffset == 0 && end >= this->m_Size;
    // Partial writes outside mode 0 are deferred so that neighbours merge: 0 to 256 followed by
    // 256 to 512 becomes one 512-byte upload. BeginWrite has already flushed any run this write
    // does not continue, so moving the end is enough.
    if (!whole && this->m_Mode != 0)
    {
        if (m_PendingEnd <= m_PendingBegin)
            m_PendingBegin = m_WriteOffset;
        m_PendingEnd = end;
        return;
    }
    UploadShadow(m_WriteOffset, end);
    // Swapping with an empty vector really frees the memory, which clear() would not.
    if (this->m_Mode == 0)
        std::vector<uint8_t>().swap(m_Shadow);
}

template <class Base, int IndexOrVertex> void DrawBufferGLES<Base, IndexOrVertex>::UploadShadow(int offset, int end)
{
    const bool whole = offset == 0 && end >= this->m_Size;
    EnsureBuffer(std::max(end, this->m_Size), !whole);
    // A whole rewrite reallocates the storage: drivers take that faster
    // than a sub-range update, and no draw in flight waits on it.
    if (whole)
        m_DataBuffer->Allocate(end, m_Shadow.data());
    else
        m_DataBuffer->Upload(offset, end - offset, m_Shadow.data() + offset);
}

// Deferred bytes reach GL only through this call, so it has to run before a draw that reads them.
template <class Base, int IndexOrVertex> void DrawBufferGLES<Base, IndexOrVertex>::FlushPendingWrite()
{
    if (m_PendingEnd <= m_PendingBegin)
        return;
    const int begin = m_PendingBegin, end = m_PendingEnd;
    m_PendingBegin = m_PendingEnd = 0;
    UploadShadow(begin, end);
}

// The template bodies live in this source file, so each base and index pair used elsewhere needs
// an instantiation here to link.
template class DrawBufferGLES<IndexBuffer, 0>;
template class DrawBufferGLES<VertexBuffer, 1>;
