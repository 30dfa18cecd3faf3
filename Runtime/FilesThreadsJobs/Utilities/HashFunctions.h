#pragma once
// Checksums and fast lookup hashes. Stateless and reentrant.
#include <cstddef>
#include <cstdint>

// The standard reflected CRC-32 (polynomial 0xEDB88320):
// CRC32Finish(CRC32Update(CRC32Begin(), data, length)). One implementation
// serves the engine and the game; it folds sixteen bytes per step.
inline uint32_t CRC32Begin()
{
    return 0xFFFFFFFFu;
}
uint32_t CRC32Update(uint32_t crc, const void* data, size_t length);
inline uint32_t CRC32Finish(uint32_t crc)
{
    return ~crc;
}

// A name hash for fast lookups; bytes are taken as signed chars.
uint32_t HashCString(const char* text);

// The published 32-bit incremental hash and its 64-bit counterpart; blocks
// are read little-endian.
uint32_t MurmurHash2A(const void* data, int length, uint32_t seed);
uint64_t MurmurHash64A(const void* data, int length, uint64_t seed);
