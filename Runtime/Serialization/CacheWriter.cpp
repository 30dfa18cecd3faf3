/*
 * Streams bytes into a block-based sink that the writer does not own. InitWrite locks block 0,
 * writes copy at the cursor and swap the locked block once it fills, and CompleteWriting unlocks
 * the last one and hands the sink the total length. One block stays locked between those two
 * calls.
 */
#include "Runtime/Serialization/CacheWriter.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

#include <algorithm>

CacheWriterBase::~CacheWriterBase() = default;

void* CacheWriterBase::GetAddressOfMemory()
{
    LogMessage("GetAddressOfMemory called on CacheWriterBase which does not support it", 0, __FILE__, __LINE__, 1);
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
    const size_t position = GetPosition();
    m_Sink->UnlockBlock(m_Block);
    CacheWriterBase* sink = m_Sink;
    m_Sink = nullptr;
    m_Cursor = m_BlockBegin = m_BlockEnd = nullptr;
    return sink->FinishWriting(position);
}

// Takes at most one block's worth of data, which can then touch two blocks at most. With 8-byte
// blocks and 3 bytes free, a 5-byte write puts 3 here and 2 in the next block. A write that
// exactly fills the block still locks the next one.
void BlockCachedWriter::WriteAcrossBlocks(const void* data, size_t size)
{
    if (m_Sink == nullptr || size > m_BlockSize)
        return;
    const uint8_t* in = static_cast<const uint8_t*>(data);
    const size_t inBlock = std::min(size, size_t(m_BlockEnd - m_Cursor));
    std::memcpy(m_Cursor, in, inBlock);
    m_Cursor += inBlock;
    if (m_Cursor < m_BlockEnd)
        return;
    m_Sink->UnlockBlock(m_Block);
    ++m_Block;
    m_Sink->LockBlock(m_Block, &m_BlockBegin, &m_BlockEnd);
    m_Cursor = m_BlockBegin;
    const size_t rest = std::min(size - inBlock, size_t(m_BlockEnd - m_Cursor));
    std::memcpy(m_Cursor, in + inBlock, rest);
    m_Cursor += rest;
}

void BlockCachedWriter::WriteSlow(const void* data, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(data);
    while (size != 0 && m_Sink != nullptr)
    {
        const size_t chunk = std::min(size, m_BlockSize);
        WriteAcrossBlocks(in, chunk);
        in += chunk;
        size -= chunk;
    }
}
