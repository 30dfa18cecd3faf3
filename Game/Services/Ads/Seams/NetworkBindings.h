#pragma once
// Stand-ins for the ad networks' bindings and the engine's advertisement
// service until they are built: the support test each network's set-up asks
// (tests set it) and the logging flag the mediation manager mirrors into
// them.
#include <cstdint>

namespace Dravik
{

struct VideoZonesBinding
{
    static bool IsSupported() { return supported; }
    static void SetLoggingEnabled(bool enabled) { loggingEnabled = enabled; }
    static inline bool supported = true;
    static inline bool loggingEnabled = false;
};

struct CrossPromoBinding
{
    static bool IsSupported() { return supported; }
    static inline bool supported = true;
    static inline bool LoggingEnabled = false;
};

struct VideoAdvertsBinding
{
    static bool IsSupported() { return supported; }
    static inline bool supported = true;
    static inline bool LoggingEnabled = false;
};

struct AdService
{
    static bool IsSupported() { return supported; }
    static inline bool supported = true;
    static inline bool DebugMode = false;
};

inline void ResetNetworkBindingsForTests()
{
    VideoZonesBinding::supported = CrossPromoBinding::supported = VideoAdvertsBinding::supported =
        AdService::supported = true;
    VideoZonesBinding::loggingEnabled = CrossPromoBinding::LoggingEnabled = VideoAdvertsBinding::LoggingEnabled =
        AdService::DebugMode = false;
}

} // namespace Dravik
