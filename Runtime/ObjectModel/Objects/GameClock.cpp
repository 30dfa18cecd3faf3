/*
 * Holds the process-wide table of clock functions, starting with stubs that return zero so its
 * entries can be called before any are set.
 */
#include "Runtime/ObjectModel/Objects/GameClock.h"

namespace
{
double Stopped()
{
    return 0.0;
}
int NoFrames()
{
    return 0;
}

GameClockHooks s_Hooks = {&Stopped, &Stopped, &Stopped, &NoFrames};
} // namespace

const GameClockHooks& GetGameClockHooks()
{
    return s_Hooks;
}

void SetGameClockHooks(const GameClockHooks& hooks)
{
    s_Hooks = hooks;
}
