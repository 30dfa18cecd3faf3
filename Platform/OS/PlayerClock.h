#pragma once
// The player's clock: the date and time the game reads. It starts at an
// instant (the machine's wall clock when first read, or a pinned start)
// and moves with the run loop's virtual time alone, so a replay's frames
// see the same dates on a busy machine as on an idle one. The offset of
// local time is the machine's time zone's unless pinned.
//
// ORVEX_HOST_TIME (an instant in the form OSClockParseInstant reads)
// stands in for the machine's wall clock at the first read, so a test can
// play on another day without changing the machine's.
#include <cstdint>
#include <string>

constexpr int64_t kOSClockTicksPerSecond = 10000000; // ticks of 100 ns

// "2026-12-21T09:00:00Z" or with an offset, "2026-12-21T10:00:00+01:00";
// years 1970..9999. False for anything else.
bool OSClockParseInstant(const std::string& text, int64_t& unixSeconds);

// Pins the start; the virtual time at this call is its zero.
void OSClockSetStart(int64_t unixSeconds);
// Tests: unpinned again; the next read takes the machine's clock.
void OSClockReset();

// Ticks since 1970-01-01T00:00:00Z, now.
int64_t OSClockUnixTicks();
double OSClockUnixSeconds();

// The local time's offset from UTC at that instant, in seconds.
int64_t OSClockLocalOffsetSeconds(int64_t unixSeconds);
// Pins the offset (-720 .. 840 minutes); OSClockUnpinLocalOffset restores
// the machine's time zone.
void OSClockSetLocalOffsetMinutes(int minutes);
void OSClockUnpinLocalOffset();
