#pragma once
// Bit-packed arrays of quantized floats, unsigned integers and unit
// quaternions, stored as "PackedBitVector" in all three forms (compressed
// meshes and compressed rotation curves keep them).
//
// Item i of a vector with bit size b takes bits [i b, i b + b) of m_Data,
// bit n being bit n % 8 of byte n / 8, each value least significant bit
// first. Float and integer data hold (items x b + 7) / 8 bytes; a
// quaternion takes 32 bits: a 3-bit header (dropped component index, bit 2
// set when it is negative), then the other three components in index order,
// 9 bits for component (dropped + 1) % 4 and 10 bits for the others.
//
// Stored vectors are outside input: one whose data is shorter than its items
// need, or whose bit size passes 32, reads as empty.
#include <cstdint>

#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"

class PackedFloatVector
{
public:
    PackedFloatVector() = default;
    // Items read as chunks of itemsPerChunk floats, chunkStride bytes apart.
    // The bit size grows by ceiling(log2(range)) when adjustBitSize is set;
    // it is at most 32, and 0 when all values are equal.
    void PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
                    bool adjustBitSize);
    // Writes chunks of itemsPerChunk floats chunkStride bytes apart, from
    // item firstItem on, chunkCount chunks or (-1) all that are left. Answers
    // the number of items written.
    int UnpackFloats(float* data, int itemsPerChunk, int chunkStride, int firstItem = 0, int chunkCount = -1) const;

    uint32_t GetNumItems() const { return m_NumItems; }
    bool IsValid() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    uint32_t m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data;
};

class PackedIntVector
{
public:
    PackedIntVector() = default;
    void PackInts(const uint32_t* data, int count);
    // Writes GetNumItems() values (none for an invalid vector); answers how many.
    int UnpackInts(uint32_t* data) const;

    uint32_t GetNumItems() const { return m_NumItems; }
    bool IsValid() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    uint32_t m_NumItems = 0;
    uint8_t m_BitSize = 0;
    dynamic_array<uint8_t> m_Data;
};

class PackedQuatVector
{
public:
    PackedQuatVector() = default;
    void PackQuats(const Quaternionf* data, int count);
    int UnpackQuats(Quaternionf* data) const;

    uint32_t GetNumItems() const { return m_NumItems; }
    bool IsValid() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    uint32_t m_NumItems = 0;
    dynamic_array<uint8_t> m_Data;
};

// Stored forms. The byte data is followed by alignment, and so is the 8-bit
// bit size; a vector that cannot hold its items reads as empty.
template <class TransferFunction> void PackedFloatVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if (!IsValid())
        {
            m_NumItems = 0;
            m_BitSize = 0;
            m_Data.clear();
        }
    }
}

template <class TransferFunction> void PackedIntVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    transfer.Transfer(m_BitSize, "m_BitSize");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if (!IsValid())
        {
            m_NumItems = 0;
            m_BitSize = 0;
            m_Data.clear();
        }
    }
}

template <class TransferFunction> void PackedQuatVector::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_NumItems, "m_NumItems");
    transfer.Transfer(m_Data, "m_Data");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        if (!IsValid())
        {
            m_NumItems = 0;
            m_Data.clear();
        }
    }
}
