/*
 * Packs floats, unsigned integers and quaternions into byte arrays with a fixed bit width per
 * item, and unpacks them again. Items lie back to back without padding, lowest bits first, so both
 * directions find an item by multiplying its index by the width. Packing replaces the vector's old
 * contents: it settles the width, zero-fills the bytes, then ORs the bits in. Unpacking first
 * checks that the stored bytes cover the stored count, and returns the number of items written, or
 * 0 if they do not.
 */
#include "Runtime/ObjectModel/Maths/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Rounds up to whole bytes: 3 items of 5 bits are 15 bits, so (15 + 7) / 8 = 2 bytes. The 64-bit
// operands keep a 32-bit count times the width from wrapping.
uint64_t ByteCountFor(uint64_t items, uint64_t bitSize)
{
    return (items * bitSize + 7) / 8;
}

// bitSize <= 32 low bits of value at bit position bit.
void WriteBits(uint8_t* data, uint64_t bit, int bitSize, uint32_t value)
{
    for (int i = 0; i < bitSize;)
    {
        const uint64_t byte = bit >> 3;
        const int shift = int(bit & 7);
        // Takes what still fits in the current byte. Five bits at position 6 are split into 2 bits
        // in byte 0 and 3 in byte 1.
        const int take = std::min(8 - shift, bitSize - i);
        const uint32_t mask = (1u << take) - 1u;
        // Only sets bits and never clears them, so the target bits must be zero beforehand.
        data[byte] = uint8_t(data[byte] | (((value >> i) & mask) << shift));
        bit += uint64_t(take);
        i += take;
    }
}

uint32_t ReadBits(const uint8_t* data, uint64_t bit, int bitSize)
{
    uint32_t value = 0;
    for (int i = 0; i < bitSize;)
    {
        const uint64_t byte = bit >> 3;
        const int shift = int(bit & 7);
        const int take = std::min(8 - shift, bitSize - i);
        const uint32_t mask = (1u << take) - 1u;
        value |= ((uint32_t(data[byte]) >> shift) & mask) << i;
        bit += uint64_t(take);
        i += take;
    }
    return value;
}

// Shifting a 32-bit value by 32 is undefined, hence the separate case.
uint32_t MaxValue(int bitSize)
{
    return bitSize >= 32 ? 0xFFFFFFFFu : (1u << bitSize) - 1u;
}

// Clamped to [0, 1]; NaN counts as 0.
float Saturate(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

// The integer part of a non-negative float, kept within bitSize bits (at 32
// bits the float product can round up past the largest value).
uint32_t Quantize(float scaled, int bitSize)
{
    const double whole = std::trunc(double(scaled));
    // Compared as double, which holds 0xFFFFFFFF exactly; as a float it would round to 2^32, and
    // converting that to uint32_t is undefined.
    const double largest = double(MaxValue(bitSize));
    return whole >= largest ? MaxValue(bitSize) : uint32_t(whole);
}

// 3 header bits plus components of 9, 10 and 10 bits.
constexpr int kQuatBits = 32;
} // namespace

// ---- floats ----

bool PackedFloatVector::IsValid() const
{
    // Guards the reads in UnpackFloats: a width above 32 would overrun the shifts in ReadBits, and
    // too few bytes would let it read past the end.
    return m_BitSize <= 32 && uint64_t(m_Data.size()) >= ByteCountFor(m_NumItems, m_BitSize);
}

void PackedFloatVector::PackFloats(const float* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
                                   bool adjustBitSize)
{
    const int perChunk = std::max(itemsPerChunk, 0);
    const int chunks = std::max(chunkCount, 0);
    auto item = [&](int chunk, int index)
    {
        // The stride is in bytes and applies per chunk; items within a chunk are adjacent floats.
        const char* base = reinterpret_cast<const char*>(data) + std::ptrdiff_t(chunk) * chunkStride;
        float value;
        std::memcpy(&value, base + sizeof(float) * size_t(index), sizeof(float));
        return value;
    };

    float minimum = HUGE_VALF, maximum = -HUGE_VALF;
    for (int c = 0; c < chunks; ++c)
        for (int i = 0; i < perChunk; ++i)
        {
            // A NaN fails both comparisons, so it leaves the range untouched; Saturate later
            // stores it as 0, which unpacks as m_Start.
            const float value = item(c, i);
            if (value < minimum)
                minimum = value;
            if (value > maximum)
                maximum = value;
        }

    m_Range = maximum - minimum;
    m_Start = minimum;
    m_NumItems = uint32_t(perChunk) * uint32_t(chunks);

    int bits = bitSize;
    // Here bitSize is the width for a range of 1, and each doubling of the range adds a bit. With
    // bitSize 10, a range of 6 gives ceil(2.58) = 3 and so 13 bits; a range of 0.25 gives 8.
    if (adjustBitSize && m_Range > 0.0f)
    {
        // Clamp before converting: an infinite range has no integer log.
        const double extra = std::ceil(std::log2(double(m_Range)));
        bits += int(std::clamp(extra, -64.0, 64.0));
    }
    bits = std::clamp(bits, 0, 32);
    // Equal values need no bits, since m_Start alone restores them.
    if (minimum == maximum)
        bits = 0;
    m_BitSize = uint8_t(bits);

    m_Data.clear();
    m_Data.resize_initialized(uint32_t(ByteCountFor(m_NumItems, uint64_t(bits))), 0);
    if (bits == 0)
        return;

    const float scale = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
    const float steps = float(double(MaxValue(bits)));
    uint64_t bit = 0;
    for (int c = 0; c < chunks; ++c)
        for (int i = 0; i < perChunk; ++i, bit += uint64_t(bits))
        {
            // The added 0.5 makes Quantize's truncation round to nearest. In 8 bits over 0 to 10,
            // 2.5 becomes 63.75 + 0.5, stored as 64, and unpacks as about 2.51.
            const float normalized = Saturate((item(c, i) - m_Start) * scale);
            WriteBits(m_Data.data(), bit, bits, Quantize(normalized * steps + 0.5f, bits));
        }
}

int PackedFloatVector::UnpackFloats(float* data, int itemsPerChunk, int chunkStride, int firstItem,
                                    int chunkCount) const
{
    if (!IsValid() || itemsPerChunk <= 0 || firstItem < 0 || uint32_t(firstItem) >= m_NumItems)
        return 0;
    const uint32_t available = m_NumItems - uint32_t(firstItem);
    // Only whole chunks are written: 11 available items in chunks of 3 give 9 floats. A negative
    // chunkCount means as many chunks as there are.
    uint32_t chunks = available / uint32_t(itemsPerChunk);
    if (chunkCount >= 0)
        chunks = std::min(chunks, uint32_t(chunkCount));

    const int bits = m_BitSize;
    const double step = bits == 0 ? 0.0 : double(m_Range) / double(MaxValue(bits));
    // firstItem counts items, not chunks, so reading may start in the middle of a packed chunk.
    uint64_t bit = uint64_t(firstItem) * uint64_t(bits);
    for (uint32_t c = 0; c < chunks; ++c)
    {
        char* base = reinterpret_cast<char*>(data) + std::ptrdiff_t(c) * chunkStride;
        for (int i = 0; i < itemsPerChunk; ++i, bit += uint64_t(bits))
        {
            const uint32_t k = bits == 0 ? 0 : ReadBits(m_Data.data(), bit, bits);
            const float value = float(double(m_Start) + double(k) * step);
            std::memcpy(base + sizeof(float) * size_t(i), &value, sizeof(float));
        }
    }
    return int(chunks * uint32_t(itemsPerChunk));
}

// ---- integers ----

bool PackedIntVector::IsValid() const
{
    return m_BitSize <= 32 && uint64_t(m_Data.size()) >= ByteCountFor(m_NumItems, m_BitSize);
}

void PackedIntVector::PackInts(const uint32_t* data, int count)
{
    const int items = std::max(count, 0);
    uint32_t largest = 0;
    for (int i = 0; i < items; ++i)
        largest = std::max(largest, data[i]);
    // Finds the smallest width that holds the largest value: 5 needs 3 bits. If all values are 0
    // the width is 0 and no bytes are stored.
    int bits = 0;
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;

    m_NumItems = uint32_t(items);
    m_BitSize = uint8_t(bits);
    m_Data.clear();
    m_Data.resize_initialized(uint32_t(ByteCountFor(m_NumItems, uint64_t(bits))), 0);
    for (int i = 0; i < items && bits != 0; ++i)
        WriteBits(m_Data.data(), uint64_t(i) * uint64_t(bits), bits, data[i]);
}

// The destination must have room for m_NumItems values, as no capacity is passed in.
int PackedIntVector::UnpackInts(uint32_t* data) const
{
    if (!IsValid())
        return 0;
    const int bits = m_BitSize;
    for (uint32_t i = 0; i < m_NumItems; ++i)
        data[i] = bits == 0 ? 0 : ReadBits(m_Data.data(), uint64_t(i) * uint64_t(bits), bits);
    return int(m_NumItems);
}

// ---- quaternions ----

bool PackedQuatVector::IsValid() const
{
    return uint64_t(m_Data.size()) >= ByteCountFor(m_NumItems, kQuatBits);
}

// Stores three components and drops the one of largest magnitude, which UnpackQuats rebuilds from
// unit length; the input must therefore be normalized. On a tie the lower index is dropped.
void PackedQuatVector::PackQuats(const Quaternionf* data, int count)
{
    const int items = std::max(count, 0);
    m_NumItems = uint32_t(items);
    m_Data.clear();
    m_Data.resize_initialized(uint32_t(ByteCountFor(m_NumItems, kQuatBits)), 0);
    for (int q = 0; q < items; ++q)
    {
        const float components[4] = {data[q].x, data[q].y, data[q].z, data[q].w};
        int dropped = 0;
        for (int i = 1; i < 4; ++i)
            if (std::fabs(components[i]) > std::fabs(components[dropped]))
                dropped = i;

        uint64_t bit = uint64_t(q) * kQuatBits;
        // The low two bits hold the dropped index and the third its sign, which the square root
        // cannot recover: a dropped w of -0.9 gives 3 | 4 = 7.
        WriteBits(m_Data.data(), bit, 3, uint32_t(dropped) | (components[dropped] < 0.0f ? 4u : 0u));
        bit += 3;
        for (int i = 0; i < 4; ++i)
        {
            if (i == dropped)
                continue;
            // The component after the dropped one, wrapping from w to x, gets 9 bits. UnpackQuats
            // repeats this rule, so both must change together.
            const int bits = i == (dropped + 1) % 4 ? 9 : 10;
            // Maps [-1, 1] to the full integer range and truncates: 0 in 10 bits is 511.5, stored
            // as 511, and unpacks as about -0.001.
            const float scaled = Saturate((components[i] + 1.0f) * 0.5f) * float(MaxValue(bits));
            WriteBits(m_Data.data(), bit, bits, Quantize(scaled, bits));
            bit += uint64_t(bits);
        }
    }
}

int PackedQuatVector::UnpackQuats(Quaternionf* data) const
{
    if (!IsValid())
        return 0;
    for (uint32_t q = 0; q < m_NumItems; ++q)
    {
        uint64_t bit = uint64_t(q) * kQuatBits;
        const uint32_t header = ReadBits(m_Data.data(), bit, 3);
        bit += 3;
        // The mask keeps the index within 0 to 3 for any stored bits.
        const int dropped = int(header & 3u);
        float components[4];
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i)
        {
            if (i == dropped)
                continue;
            const int bits = i == (dropped + 1) % 4 ? 9 : 10;
            const uint32_t k = ReadBits(m_Data.data(), bit, bits);
            bit += uint64_t(bits);
            components[i] = float(double(k) / (double(MaxValue(bits)) * 0.5) - 1.0);
            sum += components[i] * components[i];
        }
        // Stored bits can describe more than a unit length: keep the root real.
        const float rest = std::sqrt(std::max(0.0f, 1.0f - sum));
        components[dropped] = (header & 4u) != 0 ? -rest : rest;
        data[q] = Quaternionf(components[0], components[1], components[2], components[3]);
    }
    return int(m_NumItems);
}
