#include "Runtime/Player/TimeManager.h"

namespace
{
TimeManager s_TimeManager;
}

void TimeManager::ResetTime()
{
    *this = TimeManager();
}

TimeManager& GetTimeManager()
{
    return s_TimeManager;
}
