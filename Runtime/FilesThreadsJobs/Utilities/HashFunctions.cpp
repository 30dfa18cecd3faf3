#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"

#include <array>

namespace
{
// Table 0 is the byte-at-a-time table; table k carries a byte through k
// further zero bytes, so sixteen bytes fold in per step with the same result
// as the byte rule.
using CRC32Tables = std::array<std::array<uint32_t, 256>, 16>;

constexpr CRC32Tables MakeCRC32Tables()
{
    CRC32Tables tables{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        tables[0][i] = value;
    }
    for (size_t k = 1; k < tables.size(); ++k)
        for (uint32_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

constexpr CRC32Tables kCRC32Tables = MakeCRC32Tables();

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

uint32_t CRC32Update(uint32_t crc, const void* data, size_t length)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const auto& t = kCRC32Tables;
    // Little-endian loads: the reflected rule takes the first byte lowest,
    // whatever the machine.
    for (; length >= 16; bytes += 16, length -= 16)
    {
        const uint32_t a = Load32(bytes) ^ crc;
        const uint32_t b = Load32(bytes + 4);
        const uint32_t c = Load32(bytes + 8);
        const uint32_t d = Load32(bytes + 12);
        crc = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^
              t[11][b & 0xFF] ^ t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^
              t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^
              t[3][d & 0xFF] ^ t[2][(d >> 8) & 0xFF] ^ t[1][(d >> 16) & 0xFF] ^ t[0][d >> 24];
    }
    for (; length > 0; ++bytes, --length)
        crc = t[0][(crc ^ *bytes) & 0xFF] ^ (crc >> 8);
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
