#pragma once
// The kit's container of sub-sounds ("OSB1", little-endian): a 12-byte
// header {magic, u32 version 1, u32 count}, `count` 48-byte entries, then the
// data. Offsets in an entry are from the start of the bank.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace AudioKit
{
enum BankCodec : uint8_t
{
    BANK_CODEC_PCM = 0,
    BANK_CODEC_IMAADPCM = 1,
    BANK_CODEC_VORBIS = 2,
    BANK_CODEC_MPEG = 3,
};

constexpr size_t kBankHeaderSize = 12;
constexpr size_t kBankEntrySize = 48;
constexpr uint32_t kBankVersion = 1;
constexpr uint8_t kBankFlagFloat = 1;

struct BankEntry
{
    uint8_t codec = 0;
    uint8_t channels = 0;
    uint8_t bits = 0;
    uint8_t flags = 0;
    uint32_t rate = 0;
    uint64_t frames = 0;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    uint32_t blockAlign = 0;
    uint64_t dataOffset = 0;
    uint64_t dataSize = 0;
};

bool LooksLikeBank(const uint8_t* data, size_t size);
// Checks the header and every entry against the bank's size; on failure
// `error` says what is wrong and `entries` is empty.
bool ParseBank(const uint8_t* data, size_t size, std::vector<BankEntry>& entries, std::string& error);
// Frames in one IMA ADPCM block of `blockAlign` bytes, 0 when the layout
// cannot hold whole 4-byte groups per channel.
uint64_t IMAADPCMFramesPerBlock(int channels, uint32_t blockAlign);
} // namespace AudioKit
