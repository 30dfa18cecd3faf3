#include "Runtime/ObjectModel/Maths/SpookyHash.h"

#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"

#include <cstring>

namespace
{
using u64 = std::uint64_t;

constexpr std::size_t kVars = 12;
constexpr std::size_t kBlock = kVars * 8;       // 96
constexpr std::size_t kShortLimit = 2 * kBlock; // 192
constexpr u64 kConst = 0xDEADBEEFDEADBEEFull;

inline u64 Rot(u64 x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// Little-endian reads at any alignment.
inline u64 Load64(const unsigned char* p)
{
    u64 v;
    std::memcpy(&v, p, 8);
    return v;
}
inline u64 Load32(const unsigned char* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void ShortMix(u64& h0, u64& h1, u64& h2, u64& h3)
{
    static const int r[12] = {50, 52, 30, 41, 54, 48, 38, 37, 62, 34, 5, 36};
    for (int i = 0; i < 12; i += 4)
    {
        h2 = Rot(h2, r[i]);
        h2 += h3;
        h0 ^= h2;
        h3 = Rot(h3, r[i + 1]);
        h3 += h0;
        h1 ^= h3;
        h0 = Rot(h0, r[i + 2]);
        h0 += h1;
        h2 ^= h0;
        h1 = Rot(h1, r[i + 3]);
        h1 += h2;
        h3 ^= h1;
    }
}

inline void ShortEnd(u64& h0, u64& h1, u64& h2, u64& h3)
{
    h3 ^= h2;
    h2 = Rot(h2, 15);
    h3 += h2;
    h0 ^= h3;
    h3 = Rot(h3, 52);
    h0 += h3;
    h1 ^= h0;
    h0 = Rot(h0, 26);
    h1 += h0;
    h2 ^= h1;
    h1 = Rot(h1, 51);
    h2 += h1;
    h3 ^= h2;
    h2 = Rot(h2, 28);
    h3 += h2;
    h0 ^= h3;
    h3 = Rot(h3, 9);
    h0 += h3;
    h1 ^= h0;
    h0 = Rot(h0, 47);
    h1 += h0;
    h2 ^= h1;
    h1 = Rot(h1, 54);
    h2 += h1;
    h3 ^= h2;
    h2 = Rot(h2, 32);
    h3 += h2;
    h0 ^= h3;
    h3 = Rot(h3, 25);
    h0 += h3;
    h1 ^= h0;
    h0 = Rot(h0, 63);
    h1 += h0;
}

void Short(const unsigned char* p, std::size_t length, u64& hash1, u64& hash2)
{
    u64 h0 = hash1, h1 = hash2, h2 = kConst, h3 = kConst;
    std::size_t remainder = length % 32;
    if (length > 15)
    {
        const unsigned char* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            h2 += Load64(p);
            h3 += Load64(p + 8);
            ShortMix(h0, h1, h2, h3);
            h0 += Load64(p + 16);
            h1 += Load64(p + 24);
        }
        if (remainder >= 16)
        {
            h2 += Load64(p);
            h3 += Load64(p + 8);
            ShortMix(h0, h1, h2, h3);
            p += 16;
            remainder -= 16;
        }
    }

    h3 += u64(length) << 56;
    switch (remainder)
    {
    case 15:
        h3 += u64(p[14]) << 48;
        [[fallthrough]];
    case 14:
        h3 += u64(p[13]) << 40;
        [[fallthrough]];
    case 13:
        h3 += u64(p[12]) << 32;
        [[fallthrough]];
    case 12:
        h3 += Load32(p + 8);
        h2 += Load64(p);
        break;
    case 11:
        h3 += u64(p[10]) << 16;
        [[fallthrough]];
    case 10:
        h3 += u64(p[9]) << 8;
        [[fallthrough]];
    case 9:
        h3 += u64(p[8]);
        [[fallthrough]];
    case 8:
        h2 += Load64(p);
        break;
    case 7:
        h2 += u64(p[6]) << 48;
        [[fallthrough]];
    case 6:
        h2 += u64(p[5]) << 40;
        [[fallthrough]];
    case 5:
        h2 += u64(p[4]) << 32;
        [[fallthrough]];
    case 4:
        h2 += Load32(p);
        break;
    case 3:
        h2 += u64(p[2]) << 16;
        [[fallthrough]];
    case 2:
        h2 += u64(p[1]) << 8;
        [[fallthrough]];
    case 1:
        h2 += u64(p[0]);
        break;
    case 0:
        h2 += kConst;
        h3 += kConst;
        break;
    }
    ShortEnd(h0, h1, h2, h3);
    hash1 = h0;
    hash2 = h1;
}

// The state lives in locals for the whole run of blocks: stores into an
// array could alias the message bytes and force reloads after every step.
#define ORVEX_SPOOKY_MIX_STEP(i, si, sa, sb, sc, sd, r)                                                                \
    si += Load64(p + 8 * (i));                                                                                         \
    sa ^= sb;                                                                                                          \
    sc ^= si;                                                                                                          \
    si = Rot(si, r);                                                                                                   \
    sc += sd

inline void MixBlocks(const unsigned char* p, std::size_t blocks, u64* h)
{
    u64 s0 = h[0], s1 = h[1], s2 = h[2], s3 = h[3], s4 = h[4], s5 = h[5];
    u64 s6 = h[6], s7 = h[7], s8 = h[8], s9 = h[9], s10 = h[10], s11 = h[11];
    for (; blocks != 0; --blocks, p += kBlock)
    {
        ORVEX_SPOOKY_MIX_STEP(0, s0, s2, s10, s11, s1, 11);
        ORVEX_SPOOKY_MIX_STEP(1, s1, s3, s11, s0, s2, 32);
        ORVEX_SPOOKY_MIX_STEP(2, s2, s4, s0, s1, s3, 43);
        ORVEX_SPOOKY_MIX_STEP(3, s3, s5, s1, s2, s4, 31);
        ORVEX_SPOOKY_MIX_STEP(4, s4, s6, s2, s3, s5, 17);
        ORVEX_SPOOKY_MIX_STEP(5, s5, s7, s3, s4, s6, 28);
        ORVEX_SPOOKY_MIX_STEP(6, s6, s8, s4, s5, s7, 39);
        ORVEX_SPOOKY_MIX_STEP(7, s7, s9, s5, s6, s8, 57);
        ORVEX_SPOOKY_MIX_STEP(8, s8, s10, s6, s7, s9, 55);
        ORVEX_SPOOKY_MIX_STEP(9, s9, s11, s7, s8, s10, 54);
        ORVEX_SPOOKY_MIX_STEP(10, s10, s0, s8, s9, s11, 22);
        ORVEX_SPOOKY_MIX_STEP(11, s11, s1, s9, s10, s0, 46);
    }
    h[0] = s0, h[1] = s1, h[2] = s2, h[3] = s3, h[4] = s4, h[5] = s5;
    h[6] = s6, h[7] = s7, h[8] = s8, h[9] = s9, h[10] = s10, h[11] = s11;
}
#undef ORVEX_SPOOKY_MIX_STEP

inline void EndPartial(u64* h)
{
    static const int r[12] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
    for (std::size_t i = 0; i < kVars; ++i)
    {
        h[(i + 11) % kVars] += h[(i + 1) % kVars];
        h[(i + 2) % kVars] ^= h[(i + 11) % kVars];
        h[(i + 1) % kVars] = Rot(h[(i + 1) % kVars], r[i]);
    }
}
} // namespace

void SpookyHash::Hash128(const void* message, std::size_t length, std::uint64_t& hash1, std::uint64_t& hash2)
{
    const unsigned char* p = static_cast<const unsigned char*>(message);
    if (length < kShortLimit)
    {
        Short(p, length, hash1, hash2);
        return;
    }

    u64 h[kVars];
    for (std::size_t i = 0; i < kVars; i += 3)
    {
        h[i] = hash1;
        h[i + 1] = hash2;
        h[i + 2] = kConst;
    }
    const std::size_t whole = length / kBlock * kBlock;
    MixBlocks(p, length / kBlock, h);
    const std::size_t remainder = length - whole;
    unsigned char last[kBlock] = {};
    std::memcpy(last, p + whole, remainder);
    last[kBlock - 1] = static_cast<unsigned char>(remainder);
    for (std::size_t i = 0; i < kVars; ++i)
        h[i] += Load64(last + 8 * i);
    EndPartial(h);
    EndPartial(h);
    EndPartial(h);
    hash1 = h[0];
    hash2 = h[1];
}

void HashBytesInto(const void* data, std::size_t length, Hash128& hash)
{
    SpookyHash::Hash128(data, length, hash.hashData.u64[0], hash.hashData.u64[1]);
}
