#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileData.h"

#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// The block table is an engine array: its entry count must stay in range.
constexpr uint64_t kMaxBlockTableEntries = dynamic_array<uint8_t*>::kCapacityMask;

bool AddOverflows(uint64_t a, uint64_t b)
{
    return a > UINT64_MAX - b;
}
} // namespace

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemoryLabel label, uint64_t blockSize)
    : MemoryFileData(label), m_Label(label), m_BlockSize(blockSize), m_Blocks(label), m_Length(0)
{
    m_Blocks.reserve(64);
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint8_t* block : m_Blocks)
        FreeMemory(block, m_Label);
}

uint8_t* MultiBlocksMemoryFileData::AllocateBlock()
{
    void* block = AllocateMemory(size_t(m_BlockSize), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
    // Bytes of a block that nobody wrote read as zeros.
    if (block != nullptr)
        std::memset(block, 0, size_t(m_BlockSize));
    return static_cast<uint8_t*>(block);
}

bool MultiBlocksMemoryFileData::ResizeTable(uint64_t entries)
{
    if (entries > kMaxBlockTableEntries)
        return false;
    const uint32_t count = uint32_t(entries);
    for (uint32_t i = count; i < m_Blocks.size(); ++i)
        FreeMemory(m_Blocks[i], m_Label);
    if (count > m_Blocks.capacity())
    {
        const uint64_t doubled = std::min<uint64_t>(uint64_t(m_Blocks.capacity()) * 2, kMaxBlockTableEntries);
        m_Blocks.reserve(uint32_t(std::max<uint64_t>(count, doubled)));
    }
    m_Blocks.resize_initialized(count, nullptr);
    return true;
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t offset, uint64_t length, void* buffer)
{
    MutexAutoLock lock(m_Mutex);
    if (offset >= m_Length)
        return 0;
    uint64_t remaining = std::min(length, m_Length - offset);
    uint64_t index = offset / m_BlockSize;
    uint64_t inner = offset % m_BlockSize;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t produced = 0;
    while (remaining > 0 && index < m_Blocks.size())
    {
        const uint64_t n = std::min(m_BlockSize - inner, remaining);
        if (m_Blocks[uint32_t(index)] != nullptr)
            std::memcpy(out + produced, m_Blocks[uint32_t(index)] + inner, size_t(n));
        else
            std::memset(out + produced, 0, size_t(n));
        produced += n;
        remaining -= n;
        inner = 0;
        ++index;
    }
    return produced;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t offset, uint64_t length, const void* source)
{
    MutexAutoLock lock(m_Mutex);
    if (length == 0 || AddOverflows(offset, length))
        return 0;
    const uint64_t needed = (offset + length) / m_BlockSize + 1;
    if (needed > m_Blocks.size() && !ResizeTable(needed))
        return 0;
    uint64_t index = offset / m_BlockSize;
    uint64_t inner = offset % m_BlockSize;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < length)
    {
        uint8_t*& block = m_Blocks[uint32_t(index)];
        if (block == nullptr && (block = AllocateBlock()) == nullptr)
            break;
        const uint64_t n = std::min(length - done, m_BlockSize - inner);
        std::memcpy(block + inner, in + done, size_t(n));
        done += n;
        inner = 0;
        ++index;
    }
    m_Length = std::max(m_Length, offset + done);
    return done;
}

void MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    MutexAutoLock lock(m_Mutex);
    const uint64_t entries = length / m_BlockSize + (length % m_BlockSize != 0 ? 1 : 0);
    if (!ResizeTable(entries))
        return;
    // Bytes cut off now must read as zeros if the file grows again.
    const uint64_t inner = length % m_BlockSize;
    if (length < m_Length && inner != 0 && m_Blocks[uint32_t(entries - 1)] != nullptr)
        std::memset(m_Blocks[uint32_t(entries - 1)] + inner, 0, size_t(m_BlockSize - inner));
    m_Length = length;
}

uint64_t MultiBlocksMemoryFileData::GetLength()
{
    MutexAutoLock lock(m_Mutex);
    return m_Length;
}

bool MultiBlocksMemoryFileData::Lock(void** out)
{
    m_Mutex.Lock();
    *out = nullptr;
    if (m_Length > m_BlockSize)
    {
        void* buffer = AllocateMemory(size_t(m_Length), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        if (buffer != nullptr)
            Read(0, m_Length, buffer);
        *out = buffer;
        return true;
    }
    if (m_Length > 0)
    {
        // A length set without writing has no block yet.
        if (m_Blocks[0] == nullptr)
            m_Blocks[0] = AllocateBlock();
        *out = m_Blocks[0];
    }
    return true;
}

void MultiBlocksMemoryFileData::Unlock(void* pointer)
{
    if (pointer != nullptr && (m_Blocks.empty() || pointer != m_Blocks[0]))
        FreeMemory(pointer, m_Label);
    m_Mutex.Unlock();
}

uint64_t MultiBlocksMemoryFileData::GetAllocatedBlockCount()
{
    MutexAutoLock lock(m_Mutex);
    uint64_t count = 0;
    for (uint8_t* block : m_Blocks)
        count += block != nullptr ? 1 : 0;
    return count;
}

bool MultiBlocksMemoryFileData::IsBlockAllocated(uint64_t index)
{
    MutexAutoLock lock(m_Mutex);
    return index < m_Blocks.size() && m_Blocks[uint32_t(index)] != nullptr;
}

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemoryLabel label, void* bytes, uint64_t length,
                                                     bool takeOwnership)
    : MemoryFileData(label), m_Label(label), m_Data(static_cast<uint8_t*>(bytes)), m_Size(length), m_Capacity(length),
      m_Owned(takeOwnership)
{
}

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemoryLabel label, uint64_t capacity)
    : MemoryFileData(label), m_Label(label), m_Data(nullptr), m_Size(0), m_Capacity(0), m_Owned(true)
{
    Reserve(capacity);
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned)
        FreeMemory(m_Data, m_Label);
}

bool SingleBlockMemoryFileData::Reserve(uint64_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    if (capacity > uint64_t(SIZE_MAX))
        return false;
    void* memory;
    if (m_Owned && m_Data != nullptr)
    {
        memory = ReallocateMemory(m_Data, size_t(capacity), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
    }
    else
    {
        // Caller memory we do not own is copied on its first growth.
        memory = AllocateMemory(size_t(capacity), 16, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        if (memory != nullptr && m_Size != 0)
            std::memcpy(memory, m_Data, size_t(m_Size));
    }
    if (memory == nullptr)
        return false;
    m_Data = static_cast<uint8_t*>(memory);
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t offset, uint64_t length, void* buffer)
{
    MutexAutoLock lock(m_Mutex);
    if (offset >= m_Size)
        return 0;
    const uint64_t n = std::min(length, m_Size - offset);
    std::memcpy(buffer, m_Data + offset, size_t(n));
    return n;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t offset, uint64_t length, const void* source)
{
    MutexAutoLock lock(m_Mutex);
    // Like the block store: writing nothing changes nothing, even past the end.
    if (length == 0 || AddOverflows(offset, length))
        return 0;
    if (!m_Owned)
    {
        if (offset >= m_Capacity)
            return 0;
        length = std::min(length, m_Capacity - offset);
    }
    else if (offset + length > m_Capacity && !Reserve(std::max(m_Capacity * 2, offset + length)))
    {
        return 0;
    }
    // A gap before the write reads as zeros.
    if (offset > m_Size)
        std::memset(m_Data + m_Size, 0, size_t(offset - m_Size));
    std::memcpy(m_Data + offset, source, size_t(length));
    m_Size = std::max(m_Size, offset + length);
    return length;
}

void SingleBlockMemoryFileData::SetLength(uint64_t length)
{
    MutexAutoLock lock(m_Mutex);
    if (length > m_Capacity && !Reserve(length))
        return;
    if (length > m_Size)
        std::memset(m_Data + m_Size, 0, size_t(length - m_Size));
    m_Size = length;
}

uint64_t SingleBlockMemoryFileData::GetLength()
{
    MutexAutoLock lock(m_Mutex);
    return m_Size;
}

bool SingleBlockMemoryFileData::Lock(void** out)
{
    m_Mutex.Lock();
    *out = m_Size != 0 ? m_Data : nullptr;
    return true;
}

void SingleBlockMemoryFileData::Unlock(void*)
{
    m_Mutex.Unlock();
}
