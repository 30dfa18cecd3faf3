/*
 * Turns touch gestures and device tilt into requests that UpdateInput offers to the runner frame
 * by frame. The touch handlers only set a queued flag and zero its timer. UpdateInput then reads
 * the tilt, ages the queues, passes on a steering step and lets TryJump, TrySlide and TakeTurns
 * consume what is still queued. A runner has to be attached before UpdateInput runs, and SetUp has
 * to have found the game controller before a sideways swipe is handled on a track piece.
 */
#include "Game/Runner/RunnerInputController.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/RunnerPowerupState.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>
#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerInputController, "", "RunnerInputController", "Game")
{
    using Quenmoor::RunnerInputController;
    ZELKOR_FIELD(runner, Private);
    ZELKOR_FIELD(gameController, Private);
    ZELKOR_FIELD(tilt, Private);
    ZELKOR_FIELD(steerVector, Private);
    ZELKOR_FIELD(steerAxis, Private);
    ZELKOR_FIELD(turnLeftQueued, Private);
    ZELKOR_FIELD(turnRightQueued, Private);
    ZELKOR_FIELD(turnQueueTimer, Private);
    ZELKOR_FIELD(leanOnSwipe, Public);
    ZELKOR_FIELD(lastTurnPiece, Private);
    ZELKOR_FIELD(jumpQueued, Private);
    ZELKOR_FIELD(jumpQueueTimer, Private);
    ZELKOR_FIELD(slideQueued, Private);
    ZELKOR_FIELD(slideQueueTimer, Private);
    ZELKOR_FIELD(tiltTurnAlways, Public);
    ZELKOR_FIELD(inputActive, Private);
    ZELKOR_FIELD(steerTarget, Private);
    ZELKOR_FIELD(swipeLean, Private);
    ZELKOR_METHOD(StartInput);
    ZELKOR_METHOD(StopInput);
    ZELKOR_METHOD(UpdateInput);
    ZELKOR_METHOD(OnSwipe);
    ZELKOR_METHOD(OnSwipePoints);
    ZELKOR_METHOD(OnDoubleTap);
    ZELKOR_METHOD(SwipeRight);
    ZELKOR_METHOD(SwipeLeft);
    ZELKOR_METHOD(QueueJump);
    ZELKOR_METHOD(QueueSlide);
    ZELKOR_METHOD(TryJump);
    ZELKOR_METHOD(TrySlide);
    ZELKOR_METHOD(PressRight);
    ZELKOR_METHOD(PressLeft);
    ZELKOR_METHOD(ReadTilt);
    ZELKOR_METHOD(TakeTurns);
}

namespace Quenmoor
{

using OrvexEngine::Vector3;

RunnerController* RunnerInputController::GetRunner()
{
    return zelkor::As<RunnerController>(runner.Get());
}

QMGameRunner* RunnerInputController::GetGameController()
{
    return zelkor::As<QMGameRunner>(gameController.Get());
}

// ResetInput leaves steerAxis alone, so the axis is set here once and survives later resets.
void RunnerInputController::Ctor()
{
    ComponentBase::Ctor();
    steerAxis = Vector3(1.0f, 0.0f, 0.0f);
    ResetInput();
}

void RunnerInputController::SetUp()
{
    gameController = QMGameRunner::Current().Get();
    ResetInput();
}

// Lets go of the runner only. UpdateInput requires one, so it must not run again until
// AttachToRunner has supplied another.
void RunnerInputController::TearDown()
{
    runner = nullptr;
}

void RunnerInputController::AttachToRunner(RunnerController* parent)
{
    runner = parent;
}

// Also puts the two public switches back to their defaults, so a caller that wants tiltTurnAlways
// on must set it after a reset, not before. Forgetting lastTurnPiece means that the piece
// underfoot can be turned on again. The runner, inputActive and steerTarget are not touched.
void RunnerInputController::ResetInput()
{
    leanOnSwipe = true;
    tiltTurnAlways = false;
    tilt = Vector3(0.0f, 0.0f, 0.0f);
    steerVector = Vector3(0.0f, 0.0f, 0.0f);
    swipeLean = 0.0f;
    turnLeftQueued = false;
    turnRightQueued = false;
    turnQueueTimer = 0.0f;
    lastTurnPiece = nullptr;
    jumpQueued = false;
    jumpQueueTimer = 0.0f;
    slideQueued = false;
    slideQueueTimer = 0.0f;
}

void RunnerInputController::StartInput(TouchInput* touchInput, bool reset)
{
    if (reset)
        ResetInput();
    TouchInput* input = zelkor::NotNull(touchInput);
    // Taken off first so that starting again (every resume) holds one of each.
    input->remove_onDoubleTap(TouchInput::TapHandler::Bind<&RunnerInputController::OnDoubleTap>(this));
    input->remove_onSwipe(TouchInput::SwipeHandler::Bind<&RunnerInputController::OnSwipePoints>(this));
    input->add_onDoubleTap(TouchInput::TapHandler::Bind<&RunnerInputController::OnDoubleTap>(this));
    input->add_onSwipe(TouchInput::SwipeHandler::Bind<&RunnerInputController::OnSwipePoints>(this));
    inputActive = true;
}

// Stops the tilt from being read, but leaves the touch handlers on the input. Without a reset,
// requests already queued stay queued and UpdateInput still ages and offers them.
void RunnerInputController::StopInput(bool reset)
{
    if (reset)
        ResetInput();
    steerTarget = 0.0f;
    inputActive = false;
}

float RunnerInputController::SwipeAngle(float dx, float dy)
{
    // atan2 measures anticlockwise from the right, and subtracting from 90 makes it clockwise from
    // up. A swipe to the left (-1, 0) gives 90 - 180 = -90, which the wrap below turns into 270.
    // The result is 0 for (0, 1) and 90 for (1, 0).
    float angle = 90.0f - std::atan2(dy, dx) * 57.29578f;
    if (angle < 0.0f)
        angle += 360.0f;
    return angle;
}

RunnerInputController::Swipe RunnerInputController::ClassifySwipe(float a, float tiltX)
{
    // The offset turns all four sector borders together, by 2 degrees at most for a normalised
    // tilt. With tiltX = 0.5 it is 1, so Up is above 316 or up to 46, Right up to 136, Down up to
    // 226 and Left the rest. Up needs two tests because its sector spans the wrap at 0, and each
    // upper border belongs to the sector it closes.
    const float o = 2.0f * tiltX;
    if (a > o + 315.0f || a <= o + 45.0f)
        return Swipe::Up;
    if (a > o + 135.0f && a <= o + 225.0f)
        return Swipe::Down;
    if (a > o + 45.0f && a <= o + 135.0f)
        return Swipe::Right;
    return Swipe::Left;
}

float RunnerInputController::SteeringFromTilt(float tx)
{
    if (tx == 0.0f)
        return 0.0f;
    // Squaring keeps small tilts gentle: 0.1 gives 0.2 and 0.2 gives 0.8, with full steering from
    // about 0.224 on. The square loses the sign, so it is put back here, reversed; UpdateInput
    // negates it once more, so a positive tilt.x ends as a positive steerTarget.
    return (tx > 0.0f ? -1.0f : 1.0f) * std::min(20.0f * tx * tx, 1.0f);
}

// Stores the normalised acceleration in tilt as well as returning the negated x. OnSwipe and
// UpdateInput ignore the return value and read tilt.x, whose sign is the opposite one.
float RunnerInputController::ReadTilt()
{
    tilt = OrvexEngine::Input::get_acceleration().get_normalized();
    return -tilt.x;
}

void RunnerInputController::OnSwipePoints(OrvexEngine::Vector2 start, OrvexEngine::Vector2 end)
{
    OnSwipe(start.x, start.y, end.x, end.y);
}

void RunnerInputController::OnSwipe(float startX, float startY, float endX, float endY)
{
    const float angle = SwipeAngle(endX - startX, endY - startY);
    // Refreshes tilt first, so the sectors follow the device as it is held at the swipe and not as
    // it was at the last update.
    ReadTilt();
    switch (ClassifySwipe(angle, tilt.x))
    {
    case Swipe::Up:
        QueueJump();
        break;
    case Swipe::Down:
        QueueSlide();
        break;
    case Swipe::Right:
        SwipeRight();
        break;
    case Swipe::Left:
        SwipeLeft();
        break;
    }
}

void RunnerInputController::OnDoubleTap(OrvexEngine::Vector2)
{
    // The stored power-up is the power-up state's: a living runner's is
    // started there (an active one left running) and its use counted.
    RunnerController* body = GetRunner();
    if (!body || body->state == RunnerState::Dead || body->state == RunnerState::Falling)
        return;
    if (RunnerPowerupState* powerups = body->GetPowerups())
        powerups->UpdateSelectedPower();
}

// Sets both flags at once, so the newest request replaces one for the other side and the two are
// not left set together. The timer restarts even when the same side is asked for again.
void RunnerInputController::QueueTurn(bool right)
{
    turnRightQueued = right;
    turnLeftQueued = !right;
    turnQueueTimer = 0.0f;
}

// Drops the swipe when the runner is on no piece. With leanOnSwipe on, as ResetInput leaves it,
// the swipe is queued wherever the turn point is; with it off, only a swipe within the tuned
// radius of the turn point counts.
void RunnerInputController::SwipeSideways(bool right)
{
    RunnerController* self = zelkor::NotNull(GetRunner());
    TrackPiece* piece = self->GetCurrentPiece();
    if (!piece)
        return;
    const float radius = zelkor::NotNull(GetGameController())->GetRunnerTuningValue();
    const Vector3 position = zelkor::NotNull(self->GetTransform())->get_position();
    if (piece->IsTurnPointNear(position, radius) || leanOnSwipe)
        QueueTurn(right);
    // Away from a junction the swipe also asks the runner to lean; the
    // runner grants no lean yet, so swipeLean stays 0.
}

void RunnerInputController::SwipeRight()
{
    SwipeSideways(true);
}

void RunnerInputController::SwipeLeft()
{
    SwipeSideways(false);
}

// A second swipe while a jump waits does not add another jump; it only gives the waiting one its
// full time again.
void RunnerInputController::QueueJump()
{
    jumpQueued = true;
    jumpQueueTimer = 0.0f;
}

void RunnerInputController::QueueSlide()
{
    slideQueued = true;
    slideQueueTimer = 0.0f;
}

// A refused jump keeps both its flag and its age, so it is offered again next frame until
// UpdateInput lets it expire.
bool RunnerInputController::TryJump()
{
    if (!jumpQueued)
        return false;
    const bool taken = zelkor::NotNull(GetRunner())->Jump(0.0f);
    if (taken)
    {
        jumpQueued = false;
        jumpQueueTimer = 0.0f;
    }
    return taken;
}

bool RunnerInputController::TrySlide()
{
    if (!slideQueued)
        return false;
    const bool taken = zelkor::NotNull(GetRunner())->Slide();
    if (taken)
    {
        slideQueued = false;
        slideQueueTimer = 0.0f;
    }
    return taken;
}

// The turn keys count only while tiltTurnAlways is on, and then follow the swipe path, so they too
// need a current piece.
void RunnerInputController::PressRight()
{
    if (tiltTurnAlways)
        SwipeRight();
}

void RunnerInputController::PressLeft()
{
    if (tiltTurnAlways)
        SwipeLeft();
}

// Runs once a frame, and its order matters: the queues are aged before they are offered, so an
// expired request is not taken in the frame it expires.
void RunnerInputController::UpdateInput()
{
    float s = 0.0f;
    steerTarget = 0.0f;
    if (inputActive)
    {
        ReadTilt();
        s = SteeringFromTilt(tilt.x);
    }
    RunnerController* self = zelkor::NotNull(GetRunner());
    TrackPiece* piece = self->GetCurrentPiece();
    // Only the null check counts here; the track manager itself is not used.
    zelkor::NotNull(RegionManager::GetTrackManager());
    // Leaving the piece last turned on forgets it, which is what allows TakeTurns to act on the
    // next one.
    if (piece != lastTurnPiece.Get())
        lastTurnPiece = nullptr;
    // Read before AddSteering below, so the threshold test and the smoothing both work from the
    // steering the runner had at the start of this call.
    float h = self->GetSteering();
    steerVector = steerAxis * s;
    // No zone carries a steering scale of its own yet: k is 1.
    const float k = 1.0f;
    const bool inSwipeLean = false;
    if (inSwipeLean && swipeLean != 0.0f)
        h = swipeLean;
    else
    {
        swipeLean = 0.0f;
        steerTarget = -(k * steerVector.x);
    }
    // While the steering stays beyond 0.4 to either side, this queues the turn again on each call
    // and so keeps its timer from running out.
    if (tiltTurnAlways)
    {
        if (h < -kTiltTurnThreshold)
            QueueTurn(false);
        else if (h > kTiltTurnThreshold)
            QueueTurn(true);
    }
    const float dt = OrvexEngine::Time::get_deltaTime();
    if (turnLeftQueued || turnRightQueued)
    {
        turnQueueTimer += dt;
        // The comparison is strict: a request aged exactly the buffer time is still offered.
        if (turnQueueTimer > kTurnBufferTime)
        {
            turnLeftQueued = false;
            turnRightQueued = false;
            turnQueueTimer = 0.0f;
        }
    }
    if (jumpQueued)
    {
        jumpQueueTimer += dt;
        if (jumpQueueTimer > kJumpBufferTime)
        {
            jumpQueued = false;
            jumpQueueTimer = 0.0f;
        }
    }
    if (slideQueued)
    {
        slideQueueTimer += dt;
        if (slideQueueTimer > kJumpBufferTime)
        {
            slideQueued = false;
            slideQueueTimer = 0.0f;
        }
    }
    // Hands over a tenth of the remaining gap on each call, so the steering eases towards the
    // target. From 0 towards 0.2 the first step is 0.02. With input inactive the target is 0 and
    // the same step eases the runner back to the middle.
    self->AddSteering((steerTarget - h) * 0.1f);
    TryJump();
    TrySlide();
    TakeTurns();
}

// Leaves the request queued whenever it returns early, so a turn asked for ahead of a junction
// waits there until its timer runs out.
void RunnerInputController::TakeTurns()
{
    RunnerController* self = GetRunner();
    if (!self || self->GetState() == RunnerState::Dead)
        return;
    TrackPiece* piece = self->GetCurrentPiece();
    if (!piece || !piece->IsTurning())
        return;
    // One turn a piece: the piece turned on is remembered until the next,
    // and a turn asked for on it waits for that next one.
    if (piece == lastTurnPiece.Get())
        return;
    int32_t side = 0;
    if (turnLeftQueued)
        side = kTurnLeft;
    else if (turnRightQueued)
        side = kTurnRight;
    if (side == 0)
        return;
    // The request is cleared and the piece remembered straight after the turn starts; otherwise
    // the next update would start another turn on the same piece.
    self->StartTurn(side);
    turnLeftQueued = false;
    turnRightQueued = false;
    turnQueueTimer = 0.0f;
    lastTurnPiece = piece;
}

} // namespace Quenmoor
