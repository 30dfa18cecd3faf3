/*
 * Fills a block's base and shift tables, one entry per float exponent byte, so that FloatToHalf
 * converts with two lookups, and marks the block ready last.
 */
#include "Runtime/Player/HalfConversion.h"

void HalfConversionTables(HalfConversionBlock& block)
{
    for (int i = 0; i < 256; ++i)
    {
        const int e = i - 127;
        std::uint16_t base;
        int shift;
        if (e < -24)
        {
            base = 0;
            shift = 24;
        }
        else if (e < -14)
        {
            // Subnormal halves: e = -15 gives base 0x0200 and shift 14.
            base = std::uint16_t(0x0400 >> (-e - 14));
            shift = -e - 1;
        }
        else if (e <= 15)
        {
            base = std::uint16_t((e + 15) << 10);
            shift = 13;
        }
        else if (e < 128)
        {
            base = 0x7C00;
            shift = 24;
        }
        else
        {
            base = 0x7C00;
            shift = 13;
        }
        block.base[i] = base;
        block.shift[i] = std::uint8_t(shift);
    }
    block.ready = 1;
}
