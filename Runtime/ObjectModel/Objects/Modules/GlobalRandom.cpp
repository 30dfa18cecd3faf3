/*
 * Seeds the shared random state at start-up and hands out a pointer to it.
 */
#include "Runtime/ObjectModel/Objects/Modules/GlobalRandom.h"

#include <ctime>

namespace
{
RandomState s_GlobalRandom = SeedRandomState(uint32_t(std::time(nullptr)));
}

RandomState SeedRandomState(uint32_t seed)
{
    constexpr uint32_t kMultiplier = 1812433253u;
    RandomState state;
    state.x = seed;
    // The added 1 keeps seed 0 from producing four zero words, a state xorshift can never leave.
    state.y = kMultiplier * state.x + 1u;
    state.z = kMultiplier * state.y + 1u;
    state.w = kMultiplier * state.z + 1u;
    return state;
}

RandomState* GetGlobalRandom()
{
    return &s_GlobalRandom;
}
