#include "Runtime/Serialization/Transfer/MemoryCaches.h"

#include <algorithm>

namespace
{
// [first, first + min(size, length - first)) of a contiguous area; empty at
// or past its end.
void LockRange(uint8_t* data, size_t length, size_t first, size_t size, uint8_t** begin, uint8_t** end)
{
    const size_t start = std::min(first, length);
    *begin = data + start;
    *end = data + start + std::min(size, length - start);
}
} // namespace

void MemoryCacheReader::ReadUncached(void* buffer, size_t position, size_t size)
{
    const size_t length = m_Data.size();
    const size_t start = std::min(position, length);
    const size_t available = std::min(size, length - start);
    std::memcpy(buffer, m_Data.data() + start, available);
    std::memset(static_cast<uint8_t*>(buffer) + available, 0, size - available);
}

void MemoryCacheReader::LockBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    // The array is one piece of memory: the block starts on its 256-byte
    // boundary and runs on to the array's end, so a read of memory locks
    // once and every field, string and array takes the inline path.
    const size_t first = block > m_Data.size() / kMemoryCacheBlockSize ? m_Data.size() : block * kMemoryCacheBlockSize;
    LockRange(m_Data.data(), m_Data.size(), first, m_Data.size(), begin, end);
}

void MemoryCacherReadBlocks::LockBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    if (m_Blocks == nullptr || block >= (m_TotalLength + m_BlockSize - 1) / m_BlockSize)
    {
        *begin = *end = nullptr;
        return;
    }
    *begin = m_Blocks[block];
    *end = *begin + std::min(m_BlockSize, m_TotalLength - block * m_BlockSize);
}

void MemoryCacherReadBlocks::ReadUncached(void* buffer, size_t position, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    std::memset(out, 0, size);
    if (size == 0 || position >= m_TotalLength)
        return;
    const size_t end = position + std::min(size, m_TotalLength - position);
    for (size_t block = position / m_BlockSize; block <= (end - 1) / m_BlockSize; ++block)
    {
        uint8_t* blockBegin;
        uint8_t* blockEnd;
        LockBlock(block, &blockBegin, &blockEnd);
        const size_t blockStart = block * m_BlockSize;
        const size_t from = std::max(position, blockStart);
        const size_t to = std::min(end, blockStart + size_t(blockEnd - blockBegin));
        if (from < to)
            std::memcpy(out + (from - position), blockBegin + (from - blockStart), to - from);
        UnlockBlock(block);
    }
}

void MemoryCacheWriter::LockBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    const size_t needed = (block + 1) * kMemoryCacheBlockSize;
    if (m_Data.capacity() < needed)
        m_Data.reserve(dynamic_array<uint8_t>::size_type(std::max<size_t>(needed, size_t(m_Data.capacity()) * 2)));
    // The array is one piece of memory: the block runs on to the end of what
    // is reserved, so long writes go in one copy and the writer seldom comes
    // back here. Finishing trims the array to what was written.
    if (m_Data.size() < m_Data.capacity())
        m_Data.resize_uninitialized(m_Data.capacity());
    *begin = m_Data.data() + block * kMemoryCacheBlockSize;
    *end = m_Data.data() + m_Data.size();
}

bool MemoryCacheWriter::FinishWriting(size_t totalSize)
{
    // Trimmed in place: the bytes were written where they stay.
    m_Data.resize_uninitialized(dynamic_array<uint8_t>::size_type(std::min<size_t>(totalSize, m_Data.size())));
    m_Data.shrink_to_fit();
    return true;
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    for (uint8_t* block : m_Blocks)
        FreeMemory(block, m_Label);
}

void BlockMemoryCacheWriter::LockBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    while (m_Blocks.size() <= block)
        m_Blocks.push_back(static_cast<uint8_t*>(
            AllocateMemory(kMemoryCacheBlockSize, 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__)));
    *begin = m_Blocks[dynamic_array<uint8_t*>::size_type(block)];
    *end = *begin + kMemoryCacheBlockSize;
}

bool BlockMemoryCacheWriter::FinishWriting(size_t totalSize)
{
    m_Size = totalSize;
    const size_t keep = totalSize / kMemoryCacheBlockSize + 1;
    while (m_Blocks.size() > keep)
    {
        FreeMemory(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    return true;
}
