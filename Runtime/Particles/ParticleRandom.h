#pragma once
// The xorshift128 generator behind every particle random number. Seeding
// and stepping are bit-exact: stored systems replay the same particles.
#include <cstdint>
#include <cstring>

class Rand
{
public:
    explicit Rand(std::uint32_t seed = 0) { SetSeed(seed); }

    void SetSeed(std::uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    std::uint32_t Get()
    {
        const std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // 0 to 1, both included.
    static float ToFloat(std::uint32_t value) { return float(value & 0x007FFFFFu) * kInv23Bits(); }
    static std::uint8_t ToByte(std::uint32_t value) { return std::uint8_t((value & 0x007FFFFFu) >> 15); }

    float GetFloat() { return ToFloat(Get()); }
    std::uint8_t GetByte() { return ToByte(Get()); }

    std::uint32_t x, y, z, w;

private:
    static float kInv23Bits()
    {
        const std::uint32_t bits = 0x34000001u;
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
};

// The first output of a generator seeded with seed, without keeping one:
// y, z and w follow from x.
inline std::uint32_t RandFirstOutput(std::uint32_t seed)
{
    const std::uint32_t x = seed;
    const std::uint32_t t = x ^ (x << 11);
    const std::uint32_t w0 = x * 0x6AB51B9Du + 0x714ACB3Fu;
    return w0 ^ (w0 >> 19) ^ t ^ (t >> 8);
}
