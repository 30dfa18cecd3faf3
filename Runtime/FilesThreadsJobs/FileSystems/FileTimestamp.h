#pragma once
// The timestamp the file systems report for a file's last modification.
// Kept in a header of its own so that the small platform helpers can share
// (or take over) the one definition.
#include <cstdint>

// A 48-bit count of seconds since the Unix epoch split over two fields,
// plus a fraction that these file systems leave 0.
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

    // File times are 64-bit here: the high field takes bits 32 to 47, which
    // for any 32-bit count is its sign extension (0xFFFF when negative).
    void FromSeconds(int64_t seconds)
    {
        lowSeconds = uint32_t(uint64_t(seconds));
        highSeconds = uint16_t(uint64_t(seconds) >> 32);
    }

    int64_t ToSeconds() const
    {
        // Sign-extend the 48-bit count.
        const uint64_t raw = (uint64_t(highSeconds) << 32) | lowSeconds;
        return int64_t(raw << 16) >> 16;
    }

    bool operator==(const DateTime& other) const
    {
        return highSeconds == other.highSeconds && fraction == other.fraction && lowSeconds == other.lowSeconds;
    }
};

static_assert(sizeof(DateTime) == 8, "the modification time is held in 8 bytes");
