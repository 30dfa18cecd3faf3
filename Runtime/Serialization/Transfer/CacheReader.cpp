/*
 * Does the reader's work beyond the inline fast paths: locking blocks, seeking, checking bounds
 * and copying reads that leave the locked block. InitRead binds a source and a byte range, and
 * EndRead or the destructor gives the block back; a reader holds at most one block at a time.
 * ReadSlow tries the step into the next block first, then splits the read into a head, uncached
 * whole blocks and a tail. A failed bounds check sets m_Error, after which slow reads deliver
 * zeros and seeks leave the cursor where it is.
 */
#include "Runtime/Serialization/Transfer/CacheReader.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Serialization/Transfer/ResourceImage.h"

#include <algorithm>
#include <string>

namespace
{
// position + size, saturated: positions from data never wrap.
size_t EndOf(size_t position, size_t size)
{
    // Compares against the room above position, so the test itself cannot wrap. A saturated end
    // then fails the check against the source's length.
    return size > size_t(-1) - position ? size_t(-1) : position + size;
}

// The block of a position. Every object read starts with one: in 32 bits
// (any file below 4 GiB) the division costs a fraction of the 64-bit one.
size_t BlockOf(size_t position, size_t blockSize)
{
    if (position <= UINT32_MAX && blockSize <= UINT32_MAX)
        return uint32_t(position) / uint32_t(blockSize);
    return position / blockSize;
}
} // namespace

CacheReaderBase::~CacheReaderBase() = default;

void* CacheReaderBase::GetAddressOfMemory()
{
    LogMessage("GetAddressOfMemory called on CacheReaderBase which does not support it", 0, __FILE__, __LINE__,
               kLogModeError);
    return nullptr;
}

// A reader dropped without EndRead still returns its block, so the source must outlive it.
BlockCachedReader::~BlockCachedReader()
{
    if (m_Source != nullptr && m_Block != kNoBlock)
        m_Source->UnlockBlock(m_Block);
}

void BlockCachedReader::InitRead(CacheReaderBase& source, size_t position, size_t length)
{
    // The old block goes back to the old source, so this has to precede the change of m_Source.
    if (m_Source != nullptr && m_Block != kNoBlock)
        m_Source->UnlockBlock(m_Block);
    m_Block = kNoBlock;
    m_Source = &source;
    m_BlockSize = source.BlockSize();
    m_TotalLength = source.TotalLength();
    m_RangeStart = position;
    m_RangeEnd = EndOf(position, length);
    // Locked before the start is checked; SetPosition then reports a start outside the source.
    LockBlock(BlockOf(position, m_BlockSize));
    SetPosition(position);
}

void BlockCachedReader::LockBlock(size_t block)
{
    if (m_Block != kNoBlock)
        m_Source->UnlockBlock(m_Block);
    m_Block = block;
    // With 256-byte blocks and a range ending at 600, block 2 starts at 512 and is cut to 88
    // bytes, while block 3 starts at 768 and is left empty.
    m_BlockOrigin = block * m_BlockSize;
    m_Source->LockBlock(block, &m_BlockBegin, &m_BlockEnd);
    // Every block ends at the range end, so no fast-path read can run past
    // the object's data into whatever follows it.
    if (m_RangeEnd <= m_BlockOrigin)
        m_BlockEnd = m_BlockBegin;
    else if (m_RangeEnd - m_BlockOrigin < size_t(m_BlockEnd - m_BlockBegin))
        m_BlockEnd = m_BlockBegin + (m_RangeEnd - m_BlockOrigin);
    m_Cursor = m_BlockBegin;
}

void BlockCachedReader::SetPosition(size_t position)
{
    // Size 0 lets the cursor rest exactly on the end of the range.
    CheckBounds(position, 0);
    if (m_Error)
        return;
    // A block that runs on past its size (the memory reader's) also serves
    // the later positions inside it.
    const bool inLockedBytes = m_Block != kNoBlock && position >= m_BlockOrigin &&
                               position - m_BlockOrigin < size_t(m_BlockEnd - m_BlockBegin);
    if (!inLockedBytes)
    {
        const size_t block = BlockOf(position, m_BlockSize);
        // The end of a trimmed block still belongs to that block, so seeking there needs no new
        // lock.
        if (block != m_Block)
            LockBlock(block);
    }
    m_Cursor = m_BlockBegin + (position - m_BlockOrigin);
}

size_t BlockCachedReader::EndRead()
{
    if (m_Source == nullptr)
        return 0;
    const size_t position = GetPosition();
    // Align moves the cursor without a check, so it may have passed the range end by up to 3
    // bytes.
    CheckBounds(position, 0);
    if (m_Block != kNoBlock)
        m_Source->UnlockBlock(m_Block);
    m_Block = kNoBlock;
    return position;
}

void BlockCachedReader::ReportOutOfBounds()
{
    const std::string message = std::string("The file '") + m_Source->SourceName() +
                                "' is corrupted! Remove it and launch orvex again!\n[Position out of bounds!]";
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
    m_Error = true;
}

void BlockCachedReader::CheckBounds(size_t position, size_t size)
{
    if (m_Error)
        return;
    // Fails without a message, since the report needs the source's name.
    if (m_Source == nullptr)
    {
        m_Error = true;
        return;
    }
    const size_t end = EndOf(position, size);
    if (m_TotalLength < end)
        ReportOutOfBounds();
    if (m_RangeEnd < end)
        ReportOutOfBounds();
    if (position < m_RangeStart)
        ReportOutOfBounds();
}

size_t BlockCachedReader::GetBytesLeft() const
{
    const size_t limit = std::min(m_TotalLength, m_RangeEnd);
    const size_t position = GetPosition();
    // Guards the subtraction against wrapping when the cursor stands past the limit.
    return position < limit ? limit - position : 0;
}

bool BlockCachedReader::CanReadSlow(uint64_t byteCount)
{
    if (m_Error)
        return false;
    // Also reached by counts that merely run beyond the locked block.
    if (byteCount <= GetBytesLeft())
        return true;
    CheckBounds(GetPosition(), size_t(byteCount));
    // Set here as well, because where size_t is 32 bits the truncated count could pass the check
    // above.
    m_Error = true;
    return false;
}

void BlockCachedReader::ReadAcrossBlocks(void* buffer, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    const size_t position = m_Source != nullptr ? GetPosition() : 0;
    CheckBounds(position, size);
    if (m_Error)
    {
        std::memset(out, 0, size);
        return;
    }
    SetPosition(position);
    // With 256-byte blocks, 10 bytes at 250 take 6 from the first block. The seek to 260 then
    // leaves the cursor 4 bytes into the next one, and those 4 are copied from behind it.
    const size_t inBlock = std::min(size, Fits(0) ? size_t(m_BlockEnd - m_Cursor) : size_t(0));
    std::memcpy(out, m_Cursor, inBlock);
    m_Cursor += inBlock;
    if (inBlock == size)
        return;
    // The end lies in a later block: lock it and take the rest from its start.
    const size_t rest = size - inBlock;
    SetPosition(position + size);
    if (size_t(m_Cursor - m_BlockBegin) < rest || !Fits(0))
    {
        // The source gave fewer bytes than its length promised.
        std::memset(out + inBlock, 0, rest);
        ReportOutOfBounds();
        return;
    }
    std::memcpy(out + inBlock, m_Cursor - rest, rest);
}

bool BlockCachedReader::ReadIntoNextBlock(uint8_t* out, size_t size)
{
    // The common slow read: a field that starts in a full block and ends in
    // the next one, all inside the range and the source.
    if (m_Error || m_Source == nullptr || size > m_BlockSize || !Fits(0) ||
        size_t(m_BlockEnd - m_BlockBegin) != m_BlockSize)
        return false;
    const size_t position = GetPosition();
    const size_t end = position + size;
    // From block 0 of 256 bytes, ends from 257 to 511 qualify; an end of exactly 512 divides to 2
    // and takes the general path.
    if (end > std::min(m_TotalLength, m_RangeEnd) || end / m_BlockSize != m_Block + 1)
        return false;
    const size_t inBlock = size_t(m_BlockEnd - m_Cursor);
    // Copied before LockBlock, which releases the block these bytes lie in.
    std::memcpy(out, m_Cursor, inBlock);
    LockBlock(m_Block + 1);
    const size_t rest = size - inBlock;
    if (size_t(m_BlockEnd - m_BlockBegin) < rest)
    {
        // The source gave fewer bytes than its length promised.
        std::memset(out + inBlock, 0, rest);
        ReportOutOfBounds();
        // True even though the read failed: the buffer is complete, and false would make ReadSlow
        // start over.
        return true;
    }
    std::memcpy(out + inBlock, m_BlockBegin, rest);
    m_Cursor = m_BlockBegin + rest;
    return true;
}

void BlockCachedReader::ReadSlow(void* buffer, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (ReadIntoNextBlock(out, size))
        return;
    size_t position = m_Source != nullptr ? GetPosition() : 0;
    // The whole request is checked first, so a read that runs out of range gives zeros and not a
    // partial result.
    CheckBounds(position, size);
    if (m_Error)
    {
        std::memset(out, 0, size);
        return;
    }
    // With 256-byte blocks, 1000 bytes at 200 split into a head of 56, three whole blocks (768
    // bytes) and a tail of 176.
    const size_t inFirstBlock = position % m_BlockSize;
    if (inFirstBlock != 0)
    {
        const size_t head = std::min(size, m_BlockSize - inFirstBlock);
        ReadAcrossBlocks(out, head);
        out += head;
        size -= head;
        position += head;
    }
    // Whole blocks bypass the cache.
    const size_t wholeBlocks = (std::min(m_TotalLength, position + size) - position) / m_BlockSize;
    if (wholeBlocks != 0)
    {
        const size_t bytes = wholeBlocks * m_BlockSize;
        m_Source->ReadUncached(out, position, bytes);
        // May carry the cursor past the locked bytes. GetPosition still gives the right position,
        // and the next access locks the block it needs.
        m_Cursor += bytes;
        out += bytes;
        size -= bytes;
    }
    // Less than a block is left here, so one turn is enough.
    while (size != 0)
    {
        const size_t chunk = std::min(size, m_BlockSize);
        ReadAcrossBlocks(out, chunk);
        out += chunk;
        size -= chunk;
    }
}

void BlockCachedReader::SkipSlow(size_t size)
{
    if (m_Source == nullptr)
        return;
    // Saturating makes a huge skip fail the bounds check, where a wrapped sum could land at an
    // earlier position.
    SetPosition(EndOf(GetPosition(), size));
}

void BlockCachedReader::ReadAtSlow(void* buffer, size_t size, size_t position)
{
    SetPosition(position);
    // The failed seek did not move the cursor, so a read here could return bytes of another
    // position.
    if (m_Error)
    {
        std::memset(buffer, 0, size);
        return;
    }
    Read(buffer, size);
}

void BlockCachedReader::SetActiveResourceImage(int index)
{
    m_ActiveResourceImage = nullptr;
    m_ResourceImageMode = index >= 0 && index < ResourceImageGroup::kImageCount;
    if (m_ResourceImageMode && m_ResourceImageGroup != nullptr)
        m_ActiveResourceImage = m_ResourceImageGroup->images[index];
}

const uint8_t* BlockCachedReader::FetchResourceImageData(size_t offset, size_t size)
{
    ResourceImage* image = m_ActiveResourceImage;
    // The offset is tested before the subtraction, which therefore cannot wrap. In a 100-byte
    // image, offset 90 with size 20 fails because only 10 bytes remain.
    if (image != nullptr && image->GetData() != nullptr && offset <= image->GetSize() &&
        size <= image->GetSize() - offset)
        return image->GetData() + offset;
    const std::string message = std::string("Resource image for '") +
                                (m_Source != nullptr ? m_Source->SourceName() : "") + "' couldn't be loaded!";
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
    return nullptr;
}
