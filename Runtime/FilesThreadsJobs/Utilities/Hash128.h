#pragma once
// A 128-bit hash value: two 64-bit words, sixteen bytes in memory.
#include <cstdint>
#include <string>

struct Hash128
{
    union
    {
        uint8_t bytes[16];
        uint64_t u64[2];
    } hashData;

    Hash128() : hashData{} {}
    void Clear() { hashData.u64[0] = hashData.u64[1] = 0; }
    bool operator==(const Hash128& other) const
    {
        return hashData.u64[0] == other.hashData.u64[0] && hashData.u64[1] == other.hashData.u64[1];
    }
    bool operator!=(const Hash128& other) const { return !(*this == other); }
};
static_assert(sizeof(Hash128) == 16, "Hash128 is serialized as sixteen bytes");

// The sixteen bytes in memory order, two lowercase digits each.
std::string Hash128ToString(const Hash128& hash);
