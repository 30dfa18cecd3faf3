#include "Runtime/GraphicsDevices/Threaded/ThreadedDynamicVBO.h"

#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevices/Threaded/ThreadedResources.h"

#include <cstring>

using namespace GfxStream;

namespace
{
struct ChunkHeader
{
    uint32_t stride;
    uint32_t vertices;
    uint32_t indices;
    int32_t mode;
    DynamicVBOChunkInfo* record;
};
struct DrawRecord
{
    ShaderInputMap channels;
    VertexDeclaration* declaration;
    DynamicVBOChunkHandle chunk;
    uint32_t stride;
    uint32_t first;
    uint32_t vertexCount;
    uint32_t firstIndexByte;
    uint32_t indexCount;
};
// A streamed block: the length, then chunks of at most 4096 bytes each
// followed by the marker. A block of one chunk is published with the rest
// of its command rather than item by item; the bytes are the same.
void PutStreamed(CommandStreamBuffer& stream, const void* data, size_t length)
{
    if (length > kStreamingChunk)
    {
        stream.WriteStreamingData(data, length, 4, kStreamingChunk);
        return;
    }
    Put(stream, uint32_t(length));
    if (length == 0)
        return;
    PutBytes(stream, data, length);
    Put(stream, CommandStreamBuffer::kStreamingGuard);
}
} // namespace

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& owner) : m_Owner(owner) {}

ThreadedDynamicVBO::~ThreadedDynamicVBO() = default;

// Taken once, on first use, while this thread holds the device, so the
// render thread never sees the real buffer being made.
DynamicVBO& ThreadedDynamicVBO::Real()
{
    if (m_Real == nullptr)
    {
        GfxDevice* real = m_Owner.GetRealDevice();
        m_Owner.AcquireThreadOwnership();
        m_Real = &real->GetDynamicVBO();
        m_Owner.ReleaseThreadOwnership();
    }
    return *m_Real;
}

void ThreadedDynamicVBO::FreeScratch()
{
    decltype(m_VertexScratch)().swap(m_VertexScratch);
    decltype(m_IndexScratch)().swap(m_IndexScratch);
}

bool ThreadedDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int topology,
                                  DynamicVBOChunkHandle& handle)
{
    if (m_Owner.GetRealDevice() == nullptr)
    {
        handle = DynamicVBOChunkHandle{};
        return m_LastAcquisitionSucceeded = false;
    }
    if (!m_Owner.IsRecordingCommands())
        return m_LastAcquisitionSucceeded = Real().GetChunk(stride, maxVertices, maxIndices, topology, handle);
    m_Stride = stride;
    m_Mode = topology;
    handle.vertexPointer = nullptr;
    handle.indexPointer = nullptr;
    bool ok = true;
    if (maxVertices != 0)
    {
        const uint64_t bytes = uint64_t(stride) * maxVertices;
        ok = bytes != 0 && bytes <= uint64_t(INT32_MAX);
        if (ok)
        {
            m_VertexScratch.resize(size_t(bytes));
            handle.vertexPointer = m_VertexScratch.data();
        }
    }
    if (ok && maxIndices != 0)
    {
        m_IndexScratch.resize(maxIndices);
        handle.indexPointer = m_IndexScratch.data();
    }
    if (ok)
    {
        handle.info = Real().AllocateChunkInfo(handle);
        ok = handle.info != nullptr;
    }
    m_ChunkOpen = ok;
    m_LastAcquisitionSucceeded = ok;
    return ok;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t actualVertices, uint32_t actualIndices)
{
    if (m_Owner.GetRealDevice() == nullptr)
        return;
    if (!m_Owner.IsRecordingCommands())
        return Real().ReleaseChunk(handle, actualVertices, actualIndices);
    // No more than the scratch holds.
    if (m_Stride != 0)
        actualVertices = std::min<uint32_t>(actualVertices, uint32_t(m_VertexScratch.size() / m_Stride));
    else
        actualVertices = 0;
    actualIndices = std::min<uint32_t>(actualIndices, uint32_t(m_IndexScratch.size()));
    m_WrittenVertices = actualVertices;
    m_WrittenIndices = actualIndices;
    const bool wasOpen = m_ChunkOpen;
    m_ChunkOpen = false;
    if (!wasOpen || actualVertices == 0 || (!m_IndexScratch.empty() && actualIndices == 0))
    {
        m_HasDraw = false;
        FreeScratch();
        return;
    }
    m_HasDraw = true;
    CommandStreamBuffer& stream = m_Owner.GetCommandStream();
    Put(stream, uint32_t(kGfxCmd_DynamicVBOChunk));
    Put(stream, ChunkHeader{m_Stride, actualVertices, actualIndices, m_Mode, handle.info});
    PutStreamed(stream, m_VertexScratch.data(), size_t(m_Stride) * actualVertices);
    if (actualIndices != 0)
        PutStreamed(stream, m_IndexScratch.data(), size_t(actualIndices) * 2);
    stream.WriteSubmitData();
    FreeScratch();
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ShaderInputMap& channels,
                                   VertexDeclaration* declaration, uint32_t stride, uint32_t first,
                                   uint32_t vertexCount, uint32_t firstIndexByte, uint32_t indexCount)
{
    if (m_Owner.GetRealDevice() == nullptr)
        return;
    if (!m_Owner.IsRecordingCommands())
        return Real().DrawChunk(handle, channels, RealOf(declaration), stride, first, vertexCount, firstIndexByte,
                                indexCount);
    if (!m_HasDraw)
        return;
    m_Owner.UpdateBuiltinMatrices();
    const DrawRecord record{channels,
                            declaration,
                            handle,
                            stride,
                            first,
                            vertexCount != 0 ? vertexCount : m_WrittenVertices,
                            firstIndexByte,
                            indexCount != 0 ? indexCount : m_WrittenIndices};
    CommandStreamBuffer& stream = m_Owner.GetCommandStream();
    Put(stream, uint32_t(kGfxCmd_DynamicVBODraw));
    Put(stream, record);
    stream.WriteSubmitData();
}

void ThreadedDynamicVBO::ExecuteChunk(DynamicVBO& real, CommandStreamBuffer& stream)
{
    const ChunkHeader header = Get<ChunkHeader>(stream);
    DynamicVBOChunkHandle chunk{nullptr, nullptr, header.record};
    // The record was taken for the client's handle; this one acquires with it.
    if (header.record != nullptr)
        header.record->handle = &chunk;
    const bool ok = header.record != nullptr &&
                    real.GetChunk(header.stride, header.vertices, header.indices, header.mode, chunk) &&
                    chunk.vertexPointer != nullptr && (header.indices == 0 || chunk.indexPointer != nullptr);
    const size_t vertexBytes = size_t(header.stride) * header.vertices;
    const size_t indexBytes = size_t(header.indices) * 2;
    std::vector<uint8_t> discard;
    if (!ok)
        discard.resize(std::max(vertexBytes, indexBytes));
    stream.ReadStreamingData(ok ? chunk.vertexPointer : discard.data(), vertexBytes, 4, kStreamingChunk);
    if (header.indices != 0)
        stream.ReadStreamingData(ok ? chunk.indexPointer : discard.data(), indexBytes, 4, kStreamingChunk);
    if (ok)
        real.ReleaseChunk(chunk, header.vertices, header.indices);
    stream.ReadReleaseData();
}

void ThreadedDynamicVBO::ExecuteDraw(DynamicVBO& real, CommandStreamBuffer& stream)
{
    const DrawRecord record = Get<DrawRecord>(stream);
    real.DrawChunk(record.chunk, record.channels, RealOf(record.declaration), record.stride, record.first,
                   record.vertexCount, record.firstIndexByte, record.indexCount);
    stream.ReadReleaseData();
}
