#pragma once
// The state of the xorshift-128 generator that the engine's random
// functions share.
#include <cstdint>

struct RandomState
{
    uint32_t x;
    uint32_t y;
    uint32_t z;
    uint32_t w;
};

// x = seed, then each word is 1812433253 times the one before plus 1
// (modulo 2^32).
RandomState SeedRandomState(uint32_t seed);

// The global state, seeded once during static initialisation from the wall
// clock in whole seconds. Not locked.
RandomState* GetGlobalRandom();
