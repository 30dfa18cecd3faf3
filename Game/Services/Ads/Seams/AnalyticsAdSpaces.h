#pragma once
// Stand-in for the analytics wrapper's ad spaces until it is built: their
// support test (always true) and the logging flag its ad start-up uses.
namespace Dravik
{

struct AnalyticsAgent
{
    static bool IsSupported() { return true; }
    static inline bool LoggingDefault = true;
};

} // namespace Dravik
