#pragma once
// A clock for DateTime that stands still until a test moves it: UTC ticks
// the test sets, the local time zone at UTC.
#include "Platform/ScriptRuntime/System/DateTime.h"

#include <cstdint>

namespace fixedclock
{

// The UTC ticks the clock answers; assign or add to move it.
inline int64_t& Ticks()
{
    static int64_t s_Ticks = 0;
    return s_Ticks;
}

inline int64_t UtcNow()
{
    return Ticks();
}

inline int64_t NoOffset(int64_t)
{
    return 0;
}

// Makes DateTime read this clock.
inline void Install()
{
    System::DateTime::SetClock(&UtcNow, &NoOffset);
}

} // namespace fixedclock
