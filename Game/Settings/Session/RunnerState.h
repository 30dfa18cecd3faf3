#pragma once
// RunnerState: the runner's state, as the run's RunnerController keeps it and
// the game's data (the sound manager's loops) reads it through the game
// controller (GameControllerBase::GetRunnerState).
#include <cstdint>

namespace Quenmoor
{

enum class RunnerState : int32_t
{
    Running = 0,
    Dead = 1,
    PropRide = 2,
    TiltRide = 3,
    SurfaceRide = 4,
    Falling = 5,
    SurfaceFollowRide = 6,
    RollRide = 7,
};

} // namespace Quenmoor
