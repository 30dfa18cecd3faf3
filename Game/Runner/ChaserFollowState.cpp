/*
 * Reads the runner's state and passes the chaser its orders: target distance, anchor, direction
 * and speed. UpdateFollow sets the distance first, then either feeds the runner's pose or stops
 * the chaser with a speed of 0, and last checks for a catch. The chaser is held only between Enter
 * and Exit, and UpdateFollow needs both it and a runner. JumpWithRunner stands apart from that
 * update and does nothing when either is absent.
 */
#include "Game/Runner/ChaserFollowState.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/Chaser.h"
#include "Game/Runner/RideProp.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::ChaserFollowState, "", "ChaserFollowState", "Game")
{
    using Quenmoor::ChaserFollowState;
    ZELKOR_FIELD(chaser, Public).NotSerialized();
    ZELKOR_FIELD(gameController, Public).NotSerialized();
    ZELKOR_METHOD(UpdateFollow);
    ZELKOR_METHOD(ShouldFollow);
    ZELKOR_METHOD(ShouldCatch);
    ZELKOR_METHOD(ShouldGrab);
    ZELKOR_METHOD(JumpWithRunner);
}

namespace Quenmoor
{

namespace
{

bool IsDead(RunnerController* runner)
{
    return runner->GetState() == RunnerState::Dead;
}

// The causes after which the chaser stops where it is.
bool StopsTheChaser(int32_t cause)
{
    return cause >= 3 && cause <= 6;
}

bool HasObstacle(TrackPiece* piece)
{
    // The reference is tested first, so an empty one counts as having no obstacle.
    return zelkor::EngineRef<TrackPiece>(piece) && piece->IsObstacle();
}

} // namespace

void ChaserFollowState::Setup()
{
    StackState::Setup();
    gameController = QMGameRunner::Current().Get();
}

void ChaserFollowState::Enter(OrvexEngine::Component* newParent)
{
    // The cast leaves chaser empty if the parent is of another type.
    chaser = zelkor::As<Chaser>(newParent);
    get_gameObject()->SetActive(true);
    StackState::Enter();
}

void ChaserFollowState::Exit()
{
    // With chaser cleared, a late JumpWithRunner returns without acting.
    chaser = nullptr;
    StackState::Exit();
    get_gameObject()->SetActive(false);
}

RunnerController* ChaserFollowState::Runner()
{
    return zelkor::NotNull(zelkor::As<RunnerController>(gameController.operator->()->GetRunner()));
}

Chaser* ChaserFollowState::LiveChaser()
{
    return chaser.operator->();
}

bool ChaserFollowState::ShouldFollow(RunnerController* runner)
{
    if (LiveChaser()->IsHoldingRunner())
        return false;
    if (!IsDead(zelkor::NotNull(runner)))
        return true;
    return !StopsTheChaser(runner->GetDeathCause());
}

bool ChaserFollowState::ShouldCatch(RunnerController* runner)
{
    return IsDead(zelkor::NotNull(runner)) && runner->GetDeathCause() == DeathCause::SecondStumble &&
           !LiveChaser()->IsHoldingRunner();
}

float ChaserFollowState::TargetDistance(RunnerController* runner)
{
    // Close behind right after a stumble, back to the farthest as the
    // stumble is forgotten.
    const float fraction = runner->stumbleWindow > 0.0f ? runner->timeSinceStumble / runner->stumbleWindow : 1.0f;
    // Up to a fraction of about 0.55 the result stays at 2.5; it then rises and reaches 10 at
    // about 0.72. Without a stumble window the fraction is 1, which gives 10.
    float d = std::clamp(46.0f * fraction - 23.0f, kNearest, kFarthest);
    RunnerPowerupState* powerups = runner->GetPowerups();
    // The extras are added after the clamp, so the distance may exceed kFarthest: 10 with
    // protection and a speed boost becomes 16.
    if (powerups && powerups->IsProtected())
        d += 1.0f;
    if (runner->IsSpeedBoosted())
        d += 5.0f;
    switch (runner->GetState())
    {
    case RunnerState::Dead:
        // Replaces the sum, extras included, so the chaser closes right up for the catch.
        if (runner->GetDeathCause() == DeathCause::SecondStumble)
            d = 0.0f;
        else
            d += 5.0f;
        break;
    case RunnerState::PropRide:
    case RunnerState::TiltRide:
    case RunnerState::SurfaceRide:
    case RunnerState::Falling:
    case RunnerState::RollRide:
        d += 5.0f;
        break;
    default:
        break;
    }
    return d;
}

void ChaserFollowState::UpdateFollow()
{
    RunnerController* runner = Runner();
    Chaser* follower = LiveChaser();
    follower->SetTargetDistance(TargetDistance(runner));
    if (follower->IsHoldingRunner())
        follower->SetFollowSpeed(0.0f);
    else if (IsDead(runner) && StopsTheChaser(runner->GetDeathCause()))
        follower->SetFollowSpeed(0.0f);
    else
    {
        OrvexEngine::Transform* body = runner->get_transform();
        follower->SetRotation(body->get_rotation());
        follower->SetAnchor(body->get_position());
        // Comes after SetRotation and sets the forward anew, so the direction decides which way
        // the chaser faces.
        follower->SetFollowDirection(body->get_forward());
        follower->SetFollowSpeed(runner->GetSpeed());
    }
    if (ShouldCatch(runner))
        follower->CatchRunner();
}

void ChaserFollowState::JumpWithRunner()
{
    QMGameRunner* controller = gameController.Get();
    RunnerController* runner = controller ? zelkor::As<RunnerController>(controller->GetRunner()) : nullptr;
    if (!runner || !chaser)
        return;
    TrackPiece* piece = runner->GetCurrentPiece();
    if (!zelkor::EngineRef<TrackPiece>(piece))
        return;
    // Looks one piece ahead as well, so the chaser also jumps when the obstacle is on the piece
    // after the runner's.
    if (HasObstacle(piece) || HasObstacle(piece->GetFirstNext()))
        chaser->Jump(0.0f);
}

} // namespace Quenmoor
