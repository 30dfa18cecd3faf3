#pragma once
// A file timestamp: a 48-bit count of seconds since the platform's epoch,
// split into a high and a low part, and a fraction these helpers leave 0.
#include <cstdint>

struct DateTime
{
    uint16_t highSeconds;
    uint16_t fraction;
    uint32_t lowSeconds;

    void Clear()
    {
        highSeconds = 0;
        fraction = 0;
        lowSeconds = 0;
    }
    // Sign-extends into the high part; the fraction is left as it is.
    void FromSeconds(int32_t seconds)
    {
        lowSeconds = uint32_t(seconds);
        highSeconds = seconds < 0 ? 0xFFFF : 0;
    }
};
static_assert(sizeof(DateTime) == 8, "file systems report an 8-byte modification time");
