#pragma once
// Block caches for reading. A source (CacheReaderBase) hands out fixed-size
// blocks of a file or memory area; BlockCachedReader keeps one block locked
// and a cursor into it, so a field read is one comparison and one copy.
// Everything else (block edges, large spans, reads out of range) takes the
// slow paths in CacheReader.cpp.
#include <cstddef>
#include <cstdint>
#include <cstring>

class ResourceImage;
struct ResourceImageGroup;

// memcpy for the copies of the fast paths: fields and short strings are a
// few bytes, copied inline with overlapping loads and stores instead of a
// library call; sizes known at compile time fold to one move.
inline void CopyCachedBytes(void* to, const void* from, size_t size)
{
    unsigned char* out = static_cast<unsigned char*>(to);
    const unsigned char* in = static_cast<const unsigned char*>(from);
    if (size >= 8 && size <= 16)
    {
        uint64_t head, tail;
        std::memcpy(&head, in, 8);
        std::memcpy(&tail, in + size - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + size - 8, &tail, 8);
    }
    else if (size >= 4 && size < 8)
    {
        uint32_t head, tail;
        std::memcpy(&head, in, 4);
        std::memcpy(&tail, in + size - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + size - 4, &tail, 4);
    }
    else if (size < 4)
    {
        for (size_t i = 0; i < size; ++i)
            out[i] = in[i];
    }
    else
    {
        std::memcpy(out, in, size);
    }
}

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase();
    // Copies bytes without going through a block.
    virtual void ReadUncached(void* buffer, size_t position, size_t size) = 0;
    // Makes a block available: its first byte and the end of its valid bytes
    // (an empty range for a block at or past the end).
    virtual void LockBlock(size_t block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockBlock(size_t block) = 0;
    virtual size_t BlockSize() const = 0;
    // The name used in messages.
    virtual const char* SourceName() const = 0;
    virtual size_t TotalLength() const = 0;
    // The source's contiguous memory; the base logs and answers null.
    virtual void* GetAddressOfMemory();
};

class BlockCachedReader
{
public:
    static constexpr size_t kNoBlock = size_t(-1);

    BlockCachedReader() = default;
    ~BlockCachedReader();
    BlockCachedReader(const BlockCachedReader&) = delete;
    BlockCachedReader& operator=(const BlockCachedReader&) = delete;

    // Reads may touch [position, position + length) of the source.
    void InitRead(CacheReaderBase& source, size_t position, size_t length);
    void SetPosition(size_t position);
    size_t GetPosition() const { return size_t(m_Cursor - m_BlockBegin) + m_BlockOrigin; }
    // Unlocks the block; the final absolute position.
    size_t EndRead();

    void Read(void* buffer, size_t size)
    {
        if (Fits(size))
        {
            CopyCachedBytes(buffer, m_Cursor, size);
            m_Cursor += size;
        }
        else
        {
            ReadSlow(buffer, size);
        }
    }
    // A read of a size known at compile time (a field): kept inline at every
    // call so the fast path is one comparison and one move.
    template <size_t N> [[gnu::always_inline]] void ReadFixed(void* buffer)
    {
        if (Fits(N))
        {
            std::memcpy(buffer, m_Cursor, N);
            m_Cursor += N;
        }
        else
        {
            ReadSlow(buffer, N);
        }
    }
    // The slow path of reads of at most one block.
    void ReadAcrossBlocks(void* buffer, size_t size);
    void ReadByte(uint8_t& value) { Read(&value, 1); }

    void Skip(size_t size)
    {
        if (Fits(size))
            m_Cursor += size;
        else
            SkipSlow(size);
    }

    // Raises the in-block offset to a multiple of 4; blocks start at
    // multiples of 4, so this aligns the absolute position.
    void Align() { m_Cursor = m_BlockBegin + ((size_t(m_Cursor - m_BlockBegin) + 3) & ~size_t(3)); }

    // Move the cursor to an absolute position and read there; zeros once
    // the reader has failed.
    void ReadByteAt(uint8_t& value, size_t position) { ReadAt(&value, 1, position); }
    void ReadUInt16At(uint16_t& value, size_t position) { ReadAt(&value, 2, position); }
    void ReadUInt32At(uint32_t& value, size_t position) { ReadAt(&value, 4, position); }
    void ReadUInt64At(uint64_t& value, size_t position) { ReadAt(&value, 8, position); }

    // True when byteCount more bytes lie inside both the range and the
    // source. Otherwise the out-of-bounds report is made (once per reader)
    // and the reader fails: counts read from data go through here before
    // anything is resized or allocated.
    bool CanRead(uint64_t byteCount)
    {
        // Within the locked block, whose end never passes the range end.
        if (!m_Error && Fits(size_t(byteCount)))
            return true;
        return CanReadSlow(byteCount);
    }
    size_t GetBytesLeft() const;
    // Set by the first out-of-bounds report, never cleared.
    bool HasError() const { return m_Error; }

    void SetResourceImageGroup(ResourceImageGroup* group) { m_ResourceImageGroup = group; }
    // Puts the next array in resource-image mode with entry index of the
    // group (an index outside the group clears the mode). The mode stands
    // apart from the image: an entry without a file still makes the array
    // read its (count, offset) pair, and the fetch then reports the image
    // missing.
    void SetActiveResourceImage(int index);
    bool HasActiveResourceImage() const { return m_ResourceImageMode; }
    void ClearActiveResourceImage()
    {
        m_ResourceImageMode = false;
        m_ActiveResourceImage = nullptr;
    }
    // The active image's bytes at [offset, offset + size), or null after
    // logging that the image could not be supplied.
    const uint8_t* FetchResourceImageData(size_t offset, size_t size);

    CacheReaderBase* GetSource() const { return m_Source; }

    // For loops over many small records (arrays of strings) that keep the
    // cursor in a local while they stay inside the locked block: the block's
    // bounds, the cursor, and where the loop ended. The cursor handed back
    // lies in [block begin, block end + 3], as after Align.
    struct BlockSpan
    {
        uint8_t* cursor;
        uint8_t* begin;
        uint8_t* end;
    };
    BlockSpan GetBlockSpan() const { return BlockSpan{m_Cursor, m_BlockBegin, m_BlockEnd}; }
    void SetCursorInBlock(uint8_t* cursor) { m_Cursor = cursor; }

private:
    // Compares as signed: the cursor may stand past the block end.
    bool Fits(size_t size) const
    {
        const ptrdiff_t available = m_BlockEnd - m_Cursor;
        return available >= 0 && size <= size_t(available);
    }
    bool CanReadSlow(uint64_t byteCount);
    bool ReadIntoNextBlock(uint8_t* out, size_t size);
    void ReadSlow(void* buffer, size_t size);
    void SkipSlow(size_t size);
    // Inside the locked block (whose end never passes the range end) the
    // read is a copy; anything else goes through SetPosition.
    void ReadAt(void* buffer, size_t size, size_t position)
    {
        if (!m_Error && m_Block != kNoBlock && position >= m_RangeStart && position >= m_BlockOrigin &&
            position - m_BlockOrigin <= size_t(m_BlockEnd - m_BlockBegin) &&
            size <= size_t(m_BlockEnd - m_BlockBegin) - (position - m_BlockOrigin))
        {
            m_Cursor = m_BlockBegin + (position - m_BlockOrigin);
            CopyCachedBytes(buffer, m_Cursor, size);
            m_Cursor += size;
            return;
        }
        ReadAtSlow(buffer, size, position);
    }
    void ReadAtSlow(void* buffer, size_t size, size_t position);
    void CheckBounds(size_t position, size_t size);
    void ReportOutOfBounds();
    void LockBlock(size_t block);

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockBegin = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    CacheReaderBase* m_Source = nullptr;
    size_t m_Block = kNoBlock;
    // Absolute position of the locked block's first byte.
    size_t m_BlockOrigin = 0;
    size_t m_BlockSize = 0;
    size_t m_TotalLength = 0;
    size_t m_RangeStart = 0;
    size_t m_RangeEnd = 0;
    bool m_Error = false;
    bool m_ResourceImageMode = false;
    ResourceImage* m_ActiveResourceImage = nullptr;
    ResourceImageGroup* m_ResourceImageGroup = nullptr;
};
