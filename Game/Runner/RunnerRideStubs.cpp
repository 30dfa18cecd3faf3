// Placeholder bodies of the track-event and ride operations that the runner's
// set-up and resurrection call, so this branch links on its own. The trigger
// and ride code (RunnerTriggers.cpp) defines them; this file goes when it lands.
#include "Game/Runner/RunnerController.h"

namespace Quenmoor
{

void RunnerController::OnTurnPoint(TrackPiece*, int32_t) {}

void RunnerController::OnPathPoint(TrackPiece*, int32_t) {}

bool RunnerController::StartPropRide(int32_t)
{
    return false;
}

bool RunnerController::StartSurfaceRide(int32_t)
{
    return false;
}

bool RunnerController::StartSurfaceFollowRide(int32_t)
{
    return false;
}

bool RunnerController::StartRollRide(int32_t)
{
    return false;
}

void RunnerController::EndRollRide(bool) {}

void RunnerController::RestoreModel() {}

} // namespace Quenmoor
