#pragma once
// Stand-in for the engine's advertisement service until it is built: the
// support test its set-up asks (tests set it) and the debug flag the
// mediation manager mirrors into it.
#include <cstdint>

namespace Dravik
{

struct AdService
{
    static bool IsSupported() { return supported; }
    static inline bool supported = true;
    static inline bool DebugMode = false;
};

inline void ResetNetworkBindingsForTests()
{
    AdService::supported = true;
    AdService::DebugMode = false;
}

} // namespace Dravik
