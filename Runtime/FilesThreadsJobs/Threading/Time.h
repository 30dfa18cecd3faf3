#pragma once
#include <cstdint>

// Seconds since the first call (monotonic clock).
double GetTimeSinceStartup();

// Raw ticks of the monotonic clock; TicksToNanoseconds converts them.
uint64_t GetCurrentTicks();
uint64_t TicksToNanoseconds(uint64_t ticks);
