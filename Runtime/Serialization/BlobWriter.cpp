/*
 * Lays out structures in one growing buffer through a stack of regions, where writes go to the
 * innermost. WriteOffsetPointer predicts where the next region will start, so the target's
 * PushRegion must follow with the same alignment before the buffer grows.
 */
#include "Runtime/Serialization/BlobWriter.h"

#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cstring>

namespace
{
std::size_t AlignUp(std::size_t value, std::size_t alignment)
{
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}
} // namespace

void BlobWriter::Cover(std::size_t end)
{
    if (m_Buffer.size() < end)
        m_Buffer.resize_initialized(end, 0);
}

// The full size is covered at once, so nested regions land behind this one and not inside it.
void BlobWriter::PushRegion(std::size_t size, const void* source, std::size_t alignment)
{
    const std::size_t offset = AlignUp(m_Buffer.size(), alignment);
    m_Regions.push_back(Region{std::uint32_t(offset), 0, source, std::uint32_t(size)});
    Cover(offset + size);
    m_NewRegion = false;
}

void BlobWriter::AlignWrite(std::size_t alignment)
{
    Region& region = m_Regions.back();
    // Alignment counts from the buffer's start: offset 4 with 5 written, aligned to 8, moves from
    // 9 to 16, so written becomes 12.
    region.written = std::uint32_t(AlignUp(region.offset + region.written, alignment) - region.offset);
}

void BlobWriter::WriteBytes(const void* data, std::size_t size)
{
    const std::size_t at = WritePosition();
    Cover(at + size);
    std::memcpy(m_Buffer.data() + at, data, size);
    m_Regions.back().written += std::uint32_t(size);
}

void BlobWriter::WriteOffsetPointer(bool nonNull, OffsetPointerRecord* record, std::size_t alignment)
{
    m_NewRegion = nonNull;
    const std::size_t slot = WritePosition();
    // With the slot at 8, a buffer of 20 bytes and alignment 8, the target is 24 and the stored
    // distance 16.
    const std::size_t target = AlignUp(m_Buffer.size(), alignment);
    Cover(slot + 8);
    const std::int32_t distance = nonNull ? std::int32_t(std::int64_t(target) - std::int64_t(slot)) : 0;
    std::memset(m_Buffer.data() + slot, 0, 8);
    std::memcpy(m_Buffer.data() + slot, &distance, sizeof distance);
    if (record != nullptr)
    {
        if (nonNull)
            *record = OffsetPointerRecord{std::uint32_t(slot), std::uint32_t(target), std::uint32_t(m_Buffer.size())};
        else
            *record = OffsetPointerRecord{0xFFFFF, 0xFFFFF, 0xFFFFF};
    }
    m_Regions.back().written += 8;
}

void* CopyBlobToAlignedBlock(const dynamic_array<std::uint8_t>& buffer, MemoryLabel label)
{
    // An empty buffer still requests one byte.
    void* block = AllocateMemory(buffer.size() > 0 ? buffer.size() : 1, 16, label);
    if (block != nullptr && buffer.size() > 0)
        std::memcpy(block, buffer.data(), buffer.size());
    return block;
}
