#pragma once
#include <cstdint>
#include <cstring>

// Float to half-float tables indexed by the float's exponent byte. Each user
// keeps its own block and builds it on first use.
struct HalfConversionBlock
{
    std::uint16_t base[256];
    std::uint8_t shift[256];
    int ready = 0;
};

void HalfConversionTables(HalfConversionBlock& block);

// Truncates toward zero (the image blitter's own conversion rounds instead);
// the block must be ready.
inline std::uint16_t FloatToHalf(const HalfConversionBlock& block, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t exponent = (bits >> 23) & 0xFF;
    return std::uint16_t(((bits >> 16) & 0x8000) | block.base[exponent] |
                         ((bits & 0x007FFFFF) >> block.shift[exponent]));
}
