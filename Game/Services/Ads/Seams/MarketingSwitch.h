#pragma once
// Stand-in for the marketing client's switch-off bridge until it is built:
// counts the calls for tests.
#include <cstdint>

namespace Dravik
{

struct MarketingSwitch
{
    static void Stop() { ++stops; }
    static inline int32_t stops = 0;
};

} // namespace Dravik
