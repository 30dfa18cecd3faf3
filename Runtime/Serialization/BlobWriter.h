#pragma once
// Builds a relocatable block: each structure gets an aligned region at the
// end of the buffer, and pointers are stored as the distance from the
// pointer's own slot to its target, so the block can be copied anywhere.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <deque>

class BlobWriter
{
public:
    static constexpr int kRunningPlatform = -2;

    struct Region
    {
        std::uint32_t offset;
        std::uint32_t written;
        const void* source;
        std::uint32_t size;
    };

    // Where a pointer went: its slot, its target and the buffer length at
    // the time; 0xFFFFF in each for a null pointer.
    struct OffsetPointerRecord
    {
        std::uint32_t slot;
        std::uint32_t target;
        std::uint32_t bufferLength;
    };

    BlobWriter(dynamic_array<std::uint8_t>& buffer, int options = 0, int targetPlatform = kRunningPlatform)
        : m_Buffer(buffer), m_Options(options), m_TargetPlatform(targetPlatform)
    {
    }

    bool IsRunningPlatform() const { return m_TargetPlatform == kRunningPlatform; }
    int GetOptions() const { return m_Options; }
    // Set when the next structure needs a region of its own.
    bool NeedsNewRegion() const { return m_NewRegion; }

    void PushRegion(std::size_t size, const void* source, std::size_t alignment);
    void PopRegion() { m_Regions.pop_back(); }
    const Region& CurrentRegion() const { return m_Regions.back(); }
    std::size_t RegionDepth() const { return m_Regions.size(); }

    // The current region's write position.
    std::size_t WritePosition() const { return m_Regions.back().offset + m_Regions.back().written; }
    // Aligns the write position inside the current region.
    void AlignWrite(std::size_t alignment);
    // Copies a field's bytes at the write position and advances it.
    void WriteBytes(const void* data, std::size_t size);

    void WriteOffsetPointer(bool nonNull, OffsetPointerRecord* record, std::size_t alignment);

private:
    // Makes sure the buffer covers [0, end).
    void Cover(std::size_t end);

    dynamic_array<std::uint8_t>& m_Buffer;
    int m_Options;
    int m_TargetPlatform;
    bool m_NewRegion = true;
    std::deque<Region> m_Regions;
};

// The finished buffer in a fresh 16-byte-aligned allocation of the label.
void* CopyBlobToAlignedBlock(const dynamic_array<std::uint8_t>& buffer, MemoryLabel label);
