/*
 * Carries written bytes into a sink through one locked block at a time. InitWrite locks block 0,
 * WriteSlow fills blocks and moves on, and CompleteWriting releases the last block and reports the
 * total size.
 */
#include "Runtime/Serialization/Transfer/CacheWriter.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

#include <algorithm>

CacheWriterBase::~CacheWriterBase() = default;

void* CacheWriterBase::GetAddressOfMemory()
{
    LogMessage("GetAddressOfMemory called on CacheWriterBase which does not support it", 0, __FILE__, __LINE__,
               kLogModeError);
    return nullptr;
}

void BlockCachedWriter::InitWrite(CacheWriterBase& sink)
{
    m_Sink = &sink;
    m_BlockSize = sink.BlockSize();
    m_Block = 0;
    sink.LockBlock(0, &m_BlockBegin, &m_BlockEnd);
    m_Cursor = m_BlockBegin;
}

bool BlockCachedWriter::CompleteWriting()
{
    if (m_Sink == nullptr)
        return false;
    // Taken before the pointers are cleared, since the position is computed from them.
    const size_t position = GetPosition();
    m_Sink->UnlockBlock(m_Block);
    CacheWriterBase* sink = m_Sink;
    // Detached first: a second call returns false, and later writes reach WriteSlow, which drops
    // them without a sink.
    m_Sink = nullptr;
    m_Cursor = m_BlockBegin = m_BlockEnd = nullptr;
    return sink->FinishWriting(position);
}

void BlockCachedWriter::WriteAcrossBlocks(const void* data, size_t size)
{
    if (m_Sink == nullptr || size > m_BlockSize)
        return;
    WriteSlow(data, size);
}

bool BlockCachedWriter::MoveToBlockOfCursor()
{
    // A sink may lock more than one block's bytes (contiguous memory), so
    // the block comes from the position, and the cursor may start inside it.
    const size_t position = GetPosition();
    m_Sink->UnlockBlock(m_Block);
    m_Block = position / m_BlockSize;
    m_Sink->LockBlock(m_Block, &m_BlockBegin, &m_BlockEnd);
    // With 256-byte blocks and 1000 bytes locked from position 0, a cursor at 1000 moves to block
    // 3, which starts at 768, at offset 232.
    m_Cursor = m_BlockBegin + (position - m_Block * m_BlockSize);
    return m_BlockBegin != nullptr && m_Cursor < m_BlockEnd;
}

void BlockCachedWriter::WriteSlow(const void* data, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(data);
    // From the start of a 256-byte block, 600 bytes go out as 256, 256 and 88.
    while (size != 0 && m_Sink != nullptr)
    {
        const size_t room = m_Cursor < m_BlockEnd ? size_t(m_BlockEnd - m_Cursor) : 0;
        const size_t chunk = std::min(size, room);
        if (chunk != 0)
            std::memcpy(m_Cursor, in, chunk);
        m_Cursor += chunk;
        in += chunk;
        size -= chunk;
        // The cursor never rests on the block end.
        if (m_Cursor >= m_BlockEnd && !MoveToBlockOfCursor())
            return;
    }
}
