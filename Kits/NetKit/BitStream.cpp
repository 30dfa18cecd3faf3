/*
 * Packs and unpacks values bit by bit in one growing byte buffer. The typed overloads, fields, raw
 * bytes and strings end in PutBits and TakeBits, except byte-aligned blocks, which are copied
 * whole. Writing moves m_BitsUsed and reading moves m_ReadOffset, independently of each other.
 * Nothing in the buffer marks a value's type or width, so a reader must repeat the writer's calls
 * in the same order. A failed read also leaves the read position where it was.
 */
#include "Kits/NetKit/BitStream.h"

#include <algorithm>
#include <cstring>

namespace netkit
{
// The vector's size is capacity, not content: it only grows, and m_BitsUsed alone says how much is
// valid. At least doubling keeps many small writes cheap: 33 bits need 5 bytes, and an empty
// buffer then grows to 32.
void BitStream::Reserve(size_t bits)
{
    const size_t bytes = (bits + 7) >> 3;
    if (bytes > m_Data.size())
        m_Data.resize(std::max(bytes, m_Data.size() * 2 + 32));
}

void BitStream::SetFromBytes(const uint8_t* data, size_t byteCount)
{
    Clear();
    Reserve(byteCount * 8);
    if (byteCount > 0)
        std::memcpy(m_Data.data(), data, byteCount);
    m_BitsUsed = byteCount * 8;
}

bool BitStream::IgnoreBits(size_t count)
{
    if (count > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += count;
    return true;
}

// Splits the value at byte borders. With 6 bits used in a byte, the 5-bit value 10110 puts 10 into
// the two free bits, then 110 at the top of the next byte (0xC0).
void BitStream::PutBits(uint32_t value, int count)
{
    if (count <= 0)
        return;
    if (count > 32)
        count = 32;
    // Shifting a 32-bit value by 32 is undefined, so the full width skips the mask.
    if (count < 32)
        value &= (1u << count) - 1u;
    Reserve(m_BitsUsed + size_t(count));
    int remaining = count;
    while (remaining > 0)
    {
        const size_t byteIndex = m_BitsUsed >> 3;
        const int used = int(m_BitsUsed & 7);
        const int room = 8 - used;
        const int take = std::min(room, remaining);
        const uint32_t chunk = (value >> (remaining - take)) & ((1u << take) - 1u);
        const uint8_t bits = uint8_t(chunk << (room - take));
        // A byte's first bits replace whatever an earlier, cleared content left.
        m_Data[byteIndex] = used == 0 ? bits : uint8_t(m_Data[byteIndex] | bits);
        m_BitsUsed += size_t(take);
        remaining -= take;
    }
}

// Unlike PutBits, which clamps a count above 32, this fails on one. A count of zero or less
// succeeds with 0.
bool BitStream::TakeBits(uint32_t& value, int count)
{
    if (count <= 0)
    {
        value = 0;
        return true;
    }
    if (count > 32 || size_t(count) > GetNumberOfUnreadBits())
        return false;
    uint32_t result = 0;
    int remaining = count;
    while (remaining > 0)
    {
        const size_t byteIndex = m_ReadOffset >> 3;
        const int used = int(m_ReadOffset & 7);
        const int room = 8 - used;
        const int take = std::min(room, remaining);
        // Mirrors PutBits: for byte 10110100 with 2 bits read and 3 wanted, room is 6, so a shift
        // by 3 and the mask give 110.
        const uint32_t chunk = (uint32_t(m_Data[byteIndex]) >> (room - take)) & ((1u << take) - 1u);
        result = (result << take) | chunk;
        m_ReadOffset += size_t(take);
        remaining -= take;
    }
    value = result;
    return true;
}

// The field's bytes lowest first, whole bytes as 8 bits, then the low bits
// of the next: the original kit's right-aligned write of a little-endian value.
void BitStream::WriteBits(uint32_t value, int count)
{
    if (count > 32)
        count = 32;
    // A 12-bit 0xABC goes out as 0xBC and then the four bits 0xA, giving bytes BC A0, where
    // PutBits alone would give AB C0.
    while (count >= 8)
    {
        PutBits(value & 0xFFu, 8);
        value >>= 8;
        count -= 8;
    }
    if (count > 0)
        PutBits(value, count);
}

bool BitStream::ReadBits(uint32_t& value, int count)
{
    // Checking the whole field first means TakeBits below can't fail halfway, so its result needs
    // no test.
    if (count > 32 || (count > 0 && size_t(count) > GetNumberOfUnreadBits()))
        return false;
    uint32_t result = 0;
    int shift = 0;
    while (count > 0)
    {
        const int take = count >= 8 ? 8 : count;
        uint32_t part = 0;
        TakeBits(part, take);
        result |= part << shift;
        shift += 8;
        count -= take;
    }
    value = result;
    return true;
}

bool BitStream::ReadBit(bool& value)
{
    uint32_t bit;
    if (!TakeBits(bit, 1))
        return false;
    value = bit != 0;
    return true;
}

void BitStream::WriteBytes(const void* data, size_t byteCount)
{
    if (byteCount == 0)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // On a byte border the block is copied in one go; otherwise each byte straddles two and has to
    // go through PutBits.
    if ((m_BitsUsed & 7) == 0)
    {
        Reserve(m_BitsUsed + byteCount * 8);
        std::memcpy(m_Data.data() + (m_BitsUsed >> 3), bytes, byteCount);
        m_BitsUsed += byteCount * 8;
        return;
    }
    for (size_t i = 0; i < byteCount; ++i)
        PutBits(bytes[i], 8);
}

bool BitStream::ReadBytes(void* data, size_t byteCount)
{
    // Dividing the unread bits, instead of multiplying byteCount by 8, can't overflow on a huge
    // count. With 20 bits left, at most 2 bytes can be read.
    if (byteCount > GetNumberOfUnreadBits() / 8)
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(data);
    if ((m_ReadOffset & 7) == 0)
    {
        if (byteCount > 0)
            std::memcpy(bytes, m_Data.data() + (m_ReadOffset >> 3), byteCount);
        m_ReadOffset += byteCount * 8;
        return true;
    }
    for (size_t i = 0; i < byteCount; ++i)
    {
        uint32_t byte;
        TakeBits(byte, 8);
        bytes[i] = uint8_t(byte);
    }
    return true;
}

// Copies from the other stream's first bit, whatever its read position. For 19 bits that is two
// whole bytes, then the top 3 bits of the third, shifted down by 5 because PutBits takes low bits.
void BitStream::WriteStream(const BitStream& other)
{
    const size_t whole = other.m_BitsUsed >> 3;
    WriteBytes(other.m_Data.data(), whole);
    const int rest = int(other.m_BitsUsed & 7);
    if (rest > 0)
        PutBits(uint32_t(other.m_Data[whole]) >> (8 - rest), rest);
}

void BitStream::Write(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    PutBits(bits, 32);
}

void BitStream::Write(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Write(bits);
}

bool BitStream::Read(uint8_t& value)
{
    uint32_t bits;
    if (!TakeBits(bits, 8))
        return false;
    value = uint8_t(bits);
    return true;
}

bool BitStream::Read(int8_t& value)
{
    uint8_t bits;
    if (!Read(bits))
        return false;
    value = int8_t(bits);
    return true;
}

bool BitStream::Read(uint16_t& value)
{
    uint32_t bits;
    if (!TakeBits(bits, 16))
        return false;
    value = uint16_t(bits);
    return true;
}

bool BitStream::Read(int16_t& value)
{
    uint16_t bits;
    if (!Read(bits))
        return false;
    value = int16_t(bits);
    return true;
}

bool BitStream::Read(int32_t& value)
{
    uint32_t bits;
    if (!TakeBits(bits, 32))
        return false;
    value = int32_t(bits);
    return true;
}

bool BitStream::Read(uint64_t& value)
{
    // Both halves are checked together; otherwise a short stream could lose its first 32 bits to a
    // read that then fails.
    if (GetNumberOfUnreadBits() < 64)
        return false;
    uint32_t high, low;
    TakeBits(high, 32);
    TakeBits(low, 32);
    value = (uint64_t(high) << 32) | low;
    return true;
}

bool BitStream::Read(int64_t& value)
{
    uint64_t bits;
    if (!Read(bits))
        return false;
    value = int64_t(bits);
    return true;
}

bool BitStream::Read(float& value)
{
    uint32_t bits;
    if (!TakeBits(bits, 32))
        return false;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool BitStream::Read(double& value)
{
    uint64_t bits;
    if (!Read(bits))
        return false;
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

void BitStream::WriteCompressedString(const std::string& text, int maximumLength, int)
{
    size_t length = text.size();
    // Longer text is cut without notice: a maximum of 256 keeps 255 bytes. Zero or less sets no
    // limit of its own, leaving the 65535 that the 16-bit length can hold.
    const size_t limit = maximumLength > 0 ? size_t(maximumLength - 1) : 0;
    if (maximumLength > 0 && length > limit)
        length = limit;
    length = std::min<size_t>(length, 0xFFFF);
    Write(uint16_t(length));
    WriteBytes(text.data(), length);
}

bool BitStream::ReadCompressedString(std::string& text, int maximumLength, int)
{
    const size_t start = m_ReadOffset;
    uint16_t length;
    if (!Read(length))
        return false;
    // A length equal to the maximum is refused, matching the writer's limit of one less. The
    // length is already consumed here, so the read position has to be put back.
    if ((maximumLength > 0 && length >= size_t(maximumLength)) || size_t(length) * 8 > GetNumberOfUnreadBits())
    {
        m_ReadOffset = start;
        return false;
    }
    std::string result(length, '\0');
    ReadBytes(result.data(), length);
    text = std::move(result);
    return true;
}
} // namespace netkit
