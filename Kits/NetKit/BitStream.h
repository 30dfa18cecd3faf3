#pragma once
// The kit's bit stream: each byte fills from its most significant bit.
// Fields of n bits are right-aligned (the value's low n bits, highest
// first); typed 16-, 32- and 64-bit values and floats travel big-endian.
// Every read checks what is left and, when too short, fails and leaves the
// value alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace netkit
{
class BitStream
{
public:
    BitStream() = default;
    // A copy of the bytes, ready to read.
    BitStream(const uint8_t* data, size_t byteCount) { SetFromBytes(data, byteCount); }

    // Empties the stream (write and read positions to 0); keeps the buffer.
    void Clear()
    {
        m_BitsUsed = 0;
        m_ReadOffset = 0;
    }
    void ResetReadPointer() { m_ReadOffset = 0; }
    // Replaces the content with a copy of the bytes, read position 0.
    void SetFromBytes(const uint8_t* data, size_t byteCount);

    size_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    size_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) >> 3; }
    size_t GetReadOffset() const { return m_ReadOffset; }
    size_t GetNumberOfUnreadBits() const { return m_BitsUsed > m_ReadOffset ? m_BitsUsed - m_ReadOffset : 0; }
    const uint8_t* GetData() const { return m_Data.data(); }
    // Skips bits; false (and nothing skipped) past the end.
    bool IgnoreBits(size_t count);

    // A right-aligned field: the low count bits of value (count 0..32),
    // its bytes lowest first, each whole byte from its top bit, then the
    // remaining count mod 8 low bits of the next byte.
    void WriteBits(uint32_t value, int count);
    bool ReadBits(uint32_t& value, int count);
    void WriteBit(bool value) { PutBits(value ? 1u : 0u, 1); }
    bool ReadBit(bool& value);
    // Raw bytes at the current bit position.
    void WriteBytes(const void* data, size_t byteCount);
    bool ReadBytes(void* data, size_t byteCount);
    // What another stream holds, bit for bit.
    void WriteStream(const BitStream& other);

    // Typed values: big-endian, the most significant bit first.
    void Write(uint8_t value) { PutBits(value, 8); }
    void Write(int8_t value) { PutBits(uint8_t(value), 8); }
    void Write(bool value) { WriteBit(value); }
    void Write(uint16_t value) { PutBits(value, 16); }
    void Write(int16_t value) { PutBits(uint16_t(value), 16); }
    void Write(uint32_t value) { PutBits(value, 32); }
    void Write(int32_t value) { PutBits(uint32_t(value), 32); }
    void Write(uint64_t value)
    {
        PutBits(uint32_t(value >> 32), 32);
        PutBits(uint32_t(value), 32);
    }
    void Write(int64_t value) { Write(uint64_t(value)); }
    void Write(float value);
    void Write(double value);

    bool Read(uint8_t& value);
    bool Read(int8_t& value);
    bool Read(bool& value) { return ReadBit(value); }
    bool Read(uint16_t& value);
    bool Read(int16_t& value);
    bool Read(uint32_t& value) { return TakeBits(value, 32); }
    bool Read(int32_t& value);
    bool Read(uint64_t& value);
    bool Read(int64_t& value);
    bool Read(float& value);
    bool Read(double& value);

    // A string of at most maximumLength - 1 bytes: 16-bit length, then the
    // bytes. The language selects a table of the original kit; only 0 is
    // known and the bytes go as they are.
    void WriteCompressedString(const std::string& text, int maximumLength = 256, int language = 0);
    bool ReadCompressedString(std::string& text, int maximumLength = 256, int language = 0);

private:
    void Reserve(size_t bits);
    // count bits of value, the most significant first.
    void PutBits(uint32_t value, int count);
    bool TakeBits(uint32_t& value, int count);

    std::vector<uint8_t> m_Data;
    size_t m_BitsUsed = 0;
    size_t m_ReadOffset = 0;
};
} // namespace netkit
