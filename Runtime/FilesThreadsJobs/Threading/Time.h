#pragma once
#include <cstdint>

// Seconds since the first call (monotonic clock), or what the installed
// source answers.
double GetTimeSinceStartup();

// Replaces the platform clock behind GetTimeSinceStartup (the headless
// player's virtual clock, tests); null restores the monotonic clock. Set it
// before the threads that read the clock start.
using TimeSinceStartupSource = double (*)();
void SetTimeSinceStartupSource(TimeSinceStartupSource source);

// Raw ticks of the monotonic clock; TicksToNanoseconds converts them.
uint64_t GetCurrentTicks();
uint64_t TicksToNanoseconds(uint64_t ticks);
