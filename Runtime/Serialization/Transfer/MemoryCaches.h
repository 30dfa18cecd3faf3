#pragma once
// Block caches over memory: objects are written into and read back from
// memory through these (duplication, writing into buffers).
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Serialization/Transfer/CacheReader.h"
#include "Runtime/Serialization/Transfer/CacheWriter.h"

constexpr size_t kMemoryCacheBlockSize = 256;

// Reads a byte array it does not own. Blocks are numbered in 256 bytes, and
// a locked block runs on to the end of the array.
class MemoryCacheReader : public CacheReaderBase
{
public:
    explicit MemoryCacheReader(dynamic_array<uint8_t>& data) : m_Data(data) {}
    void ReadUncached(void* buffer, size_t position, size_t size) override;
    void LockBlock(size_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(size_t) override {}
    size_t BlockSize() const override { return kMemoryCacheBlockSize; }
    const char* SourceName() const override { return "MemoryStream"; }
    size_t TotalLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return m_Data.data(); }

private:
    dynamic_array<uint8_t>& m_Data;
};

// Reads back blocks of equal size, as a BlockMemoryCacheWriter leaves them.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t** blocks, size_t totalLength, size_t blockSize)
        : m_Blocks(blocks), m_TotalLength(totalLength), m_BlockSize(blockSize)
    {
    }
    void ReadUncached(void* buffer, size_t position, size_t size) override;
    void LockBlock(size_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(size_t) override {}
    size_t BlockSize() const override { return m_BlockSize; }
    const char* SourceName() const override { return "none"; }
    size_t TotalLength() const override { return m_TotalLength; }
    void* GetAddressOfMemory() override { return m_Blocks != nullptr ? m_Blocks[0] : nullptr; }

private:
    uint8_t** m_Blocks;
    size_t m_TotalLength;
    size_t m_BlockSize;
};

// Writes into a byte array it does not own; finishing leaves the array
// exactly as long as what was written.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    explicit MemoryCacheWriter(dynamic_array<uint8_t>& data) : m_Data(data) {}
    bool FinishWriting(size_t totalSize) override;
    void LockBlock(size_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(size_t) override {}
    size_t BlockSize() const override { return kMemoryCacheBlockSize; }
    const char* SourceName() const override { return "MemoryStream"; }
    size_t TotalLength() const override { return m_Data.size(); }

private:
    dynamic_array<uint8_t>& m_Data;
};

// Writes into its own list of 256-byte blocks, which never move once made.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    explicit BlockMemoryCacheWriter(MemoryLabel label) : m_Label(label), m_Blocks(label) {}
    ~BlockMemoryCacheWriter() override;
    bool FinishWriting(size_t totalSize) override;
    void LockBlock(size_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(size_t) override {}
    size_t BlockSize() const override { return kMemoryCacheBlockSize; }
    const char* SourceName() const override { return "MemoryStream"; }
    size_t TotalLength() const override { return m_Size; }

    uint8_t** GetBlocks() { return m_Blocks.data(); }

private:
    MemoryLabel m_Label;
    dynamic_array<uint8_t*> m_Blocks;
    size_t m_Size = 0;
};
