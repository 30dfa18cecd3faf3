#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"

#include <array>

namespace
{
constexpr std::array<uint32_t, 256> MakeCRC32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCRC32Table = MakeCRC32Table();

uint32_t Load32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t Load64(const unsigned char* p)
{
    return uint64_t(Load32(p)) | uint64_t(Load32(p + 4)) << 32;
}

constexpr uint32_t kMurmur32 = 0x5BD1E995u;

void Mix32(uint32_t& h, uint32_t k)
{
    k *= kMurmur32;
    k ^= k >> 24;
    k *= kMurmur32;
    h *= kMurmur32;
    h ^= k;
}
} // namespace

uint32_t CRC32Update(uint32_t crc, const void* data, int length)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (int i = 0; i < length; ++i)
        crc = kCRC32Table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

uint32_t HashCString(const char* text)
{
    uint32_t h = 0x811C9DC5u;
    for (const char* p = text; *p != '\0'; ++p)
        h = (h ^ uint32_t(int32_t(static_cast<signed char>(*p)))) * 16777619u;
    h += h << 13;
    h ^= h >> 7;
    h += h << 3;
    h ^= h >> 17;
    h += h << 5;
    return h;
}

uint32_t MurmurHash2A(const void* data, int length, uint32_t seed)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    const uint32_t total = length > 0 ? uint32_t(length) : 0;
    uint32_t remaining = total;
    uint32_t h = seed;
    for (; remaining >= 4; remaining -= 4, p += 4)
        Mix32(h, Load32(p));
    uint32_t tail = 0;
    switch (remaining)
    {
    case 3:
        tail ^= uint32_t(p[2]) << 16;
        [[fallthrough]];
    case 2:
        tail ^= uint32_t(p[1]) << 8;
        [[fallthrough]];
    case 1:
        tail ^= p[0];
        break;
    default:
        break;
    }
    Mix32(h, tail);
    Mix32(h, total);
    h ^= h >> 13;
    h *= kMurmur32;
    h ^= h >> 15;
    return h;
}

uint64_t MurmurHash64A(const void* data, int length, uint64_t seed)
{
    constexpr uint64_t m = 0xC6A4A7935BD1E995ull;
    constexpr int r = 47;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    const uint64_t total = length > 0 ? uint64_t(length) : 0;
    uint64_t h = seed ^ (total * m);
    uint64_t remaining = total;
    for (; remaining >= 8; remaining -= 8, p += 8)
    {
        uint64_t k = Load64(p);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    if (remaining != 0)
    {
        for (uint64_t i = remaining; i-- > 0;)
            h ^= uint64_t(p[i]) << (8 * i);
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}
