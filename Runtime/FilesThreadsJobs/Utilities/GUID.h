#pragma once
// A 128-bit identifier: four 32-bit words, word 0 first in memory.
#include <cstdint>
#include <string>

struct GUID
{
    uint32_t data[4];

    bool operator==(const GUID& other) const = default;
};
static_assert(sizeof(GUID) == 16, "GUID is 16 bytes in memory");

// A new random (version 4) identifier from the system's random source.
void GenerateGUID(GUID& out);

// 32 lowercase digits: each word's eight nibbles from the least significant
// one, so the word 0x12345678 reads 87654321. No terminating zero.
void GUIDToChars(const GUID& guid, char out[32]);
std::string GUIDToString(const GUID& guid);
