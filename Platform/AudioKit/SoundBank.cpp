/*
 * Decodes a sound bank held in memory into a list of BankEntry records, checking each record's
 * sizes and ranges against the buffer before adding it. ParseBank checks the header first, then
 * walks the fixed-size entry table that follows it. Sample data is neither copied nor decoded; an
 * entry keeps only its offset and size.
 */
#include "Platform/AudioKit/SoundBank.h"

#include <cstring>

namespace AudioKit
{
namespace
{
// Assembles the value byte by byte, lowest byte first, so neither host byte order nor pointer
// alignment matters. Bytes 01 02 00 00 give 513.
uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint64_t ReadU64(const uint8_t* p)
{
    return static_cast<uint64_t>(ReadU32(p)) | static_cast<uint64_t>(ReadU32(p + 4)) << 32;
}

// Clears entries so that a failure midway never leaves a partial list, and returns false so
// callers can return the result directly.
bool Fail(std::vector<BankEntry>& entries, std::string& error, const std::string& text)
{
    entries.clear();
    error = text;
    return false;
}
} // namespace

bool LooksLikeBank(const uint8_t* data, size_t size)
{
    return size >= 4 && std::memcmp(data, "OSB1", 4) == 0;
}

uint64_t IMAADPCMFramesPerBlock(int channels, uint32_t blockAlign)
{
    const uint64_t header = 4u * static_cast<uint64_t>(channels);
    // Zero channels must be caught first, since header would then be 0 and the modulo would divide
    // by it. For 2 channels and a 72-byte block, header is 8 and the result is 1 + 64 / 8 * 8 =
    // 65.
    if (channels <= 0 || blockAlign <= header || (blockAlign - header) % header != 0)
        return 0;
    // One sample in each channel's header, then eight per 4-byte group.
    return 1 + (blockAlign - header) / header * 8;
}

bool ParseBank(const uint8_t* data, size_t size, std::vector<BankEntry>& entries, std::string& error)
{
    entries.clear();
    if (size < kBankHeaderSize || !LooksLikeBank(data, size))
        return Fail(entries, error, "not a sound bank");
    if (ReadU32(data + 4) != kBankVersion)
        return Fail(entries, error, "unsupported sound bank version");
    const uint64_t count = ReadU32(data + 8);
    // The size check above keeps this subtraction from wrapping, and dividing avoids overflow from
    // a huge count.
    if (count == 0 || count > (size - kBankHeaderSize) / kBankEntrySize)
        return Fail(entries, error, "sub-sound count does not fit the bank");
    entries.reserve(count);
    for (uint64_t i = 0; i < count; ++i)
    {
        const uint8_t* p = data + kBankHeaderSize + i * kBankEntrySize;
        BankEntry e;
        e.codec = p[0];
        e.channels = p[1];
        e.bits = p[2];
        e.flags = p[3];
        e.rate = ReadU32(p + 4);
        e.frames = ReadU64(p + 8);
        e.loopStart = ReadU32(p + 16);
        e.loopEnd = ReadU32(p + 20);
        e.blockAlign = ReadU32(p + 24);
        e.dataOffset = ReadU64(p + 32);
        e.dataSize = ReadU64(p + 40);
        if (e.codec > BANK_CODEC_MPEG)
            return Fail(entries, error, "unknown codec");
        if (e.channels < 1 || e.channels > 8)
            return Fail(entries, error, "channel count outside 1 to 8");
        if (e.rate < 8000 || e.rate > 192000)
            return Fail(entries, error, "sample rate outside 8000 to 192000");
        // Testing the offset first keeps size - dataOffset from wrapping; adding offset and size
        // could overflow.
        if (e.dataOffset > size || e.dataSize > size - e.dataOffset)
            return Fail(entries, error, "sub-sound data outside the bank");
        if (e.codec == BANK_CODEC_PCM)
        {
            const bool isFloat = (e.flags & kBankFlagFloat) != 0;
            if (isFloat ? e.bits != 32 : (e.bits != 8 && e.bits != 16 && e.bits != 24 && e.bits != 32))
                return Fail(entries, error, "unsupported PCM sample size");
            // Never zero, as channels and bits were checked above. 16-bit stereo takes 4 bytes a
            // frame, so 1000 bytes allow 250 frames.
            const uint64_t frameBytes = static_cast<uint64_t>(e.channels) * (e.bits / 8);
            if (e.frames > e.dataSize / frameBytes)
                return Fail(entries, error, "PCM frame count exceeds its data");
        }
        else if (e.codec == BANK_CODEC_IMAADPCM)
        {
            const uint64_t perBlock = IMAADPCMFramesPerBlock(e.channels, e.blockAlign);
            if (perBlock == 0)
                return Fail(entries, error, "bad ADPCM block size");
            // The division drops a trailing partial block, so only whole blocks count. A nonzero
            // perBlock guarantees a nonzero blockAlign.
            if (e.frames > e.dataSize / e.blockAlign * perBlock)
                return Fail(entries, error, "ADPCM frame count exceeds its data");
        }
        entries.push_back(e);
    }
    return true;
}
} // namespace AudioKit
