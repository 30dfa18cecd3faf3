#pragma once
// Block caches for writing: a sink (CacheWriterBase) hands out blocks and
// BlockCachedWriter writes through the locked one. The writer only moves
// forward, one block at a time.
#include "Runtime/Serialization/Transfer/CacheReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase();
    // Called once with the number of bytes written.
    virtual bool FinishWriting(size_t totalSize) = 0;
    virtual void LockBlock(size_t block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockBlock(size_t block) = 0;
    virtual size_t BlockSize() const = 0;
    virtual const char* SourceName() const = 0;
    virtual size_t TotalLength() const = 0;
    // The sink's contiguous memory; the base logs and answers null.
    virtual void* GetAddressOfMemory();
};

class BlockCachedWriter
{
public:
    BlockCachedWriter() = default;
    BlockCachedWriter(const BlockCachedWriter&) = delete;
    BlockCachedWriter& operator=(const BlockCachedWriter&) = delete;

    void InitWrite(CacheWriterBase& sink);
    // Unlocks the block and finishes the sink with the bytes written.
    bool CompleteWriting();

    // The cursor never rests on the block end: a write reaching it moves on
    // to the next block.
    void Write(const void* data, size_t size)
    {
        if (size < size_t(m_BlockEnd - m_Cursor))
        {
            CopyCachedBytes(m_Cursor, data, size);
            m_Cursor += size;
        }
        else
        {
            WriteSlow(data, size);
        }
    }
    void WriteAcrossBlocks(const void* data, size_t size);
    void WriteByte(uint8_t value) { Write(&value, 1); }
    // Zero bytes up to the next multiple of 4. With room in the block, four
    // zeros are stored and the cursor moves by the padding only: the bytes
    // beyond it are written over or trimmed.
    void Align()
    {
        static const uint8_t kZeros[4] = {};
        const size_t misalignment = size_t(m_Cursor - m_BlockBegin) & 3;
        if (misalignment == 0)
            return;
        if (size_t(m_BlockEnd - m_Cursor) > 4)
        {
            std::memcpy(m_Cursor, kZeros, 4);
            m_Cursor += 4 - misalignment;
        }
        else
        {
            Write(kZeros, 4 - misalignment);
        }
    }
    size_t GetPosition() const { return size_t(m_Cursor - m_BlockBegin) + m_Block * m_BlockSize; }

    // For loops over many small records (arrays of strings) that keep the
    // cursor in a local while they stay inside the locked block; the cursor
    // handed back must stay before the block end.
    struct BlockSpan
    {
        uint8_t* cursor;
        uint8_t* begin;
        uint8_t* end;
    };
    BlockSpan GetBlockSpan() const { return BlockSpan{m_Cursor, m_BlockBegin, m_BlockEnd}; }
    void SetCursorInBlock(uint8_t* cursor) { m_Cursor = cursor; }

private:
    void WriteSlow(const void* data, size_t size);
    // Locks the block holding the cursor's position; false when the sink
    // gave no room there.
    bool MoveToBlockOfCursor();

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockBegin = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    size_t m_Block = 0;
    size_t m_BlockSize = 0;
    CacheWriterBase* m_Sink = nullptr;
};
