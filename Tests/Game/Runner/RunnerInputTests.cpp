// The runner input controller over the runner's stand-in scene: the swipe
// sectors and the tilt that moves them, the steering a tilt asks for, the
// buffered jump retried and dropped, the buffered turn taken at the next
// junction or lost, one turn a piece, and the turn keys.
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerInputController.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/TrackPiece.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <cmath>

namespace
{

using Input = Quenmoor::RunnerInputController;
using Quenmoor::RunnerState;

class RunnerInputTest : public runnerworld::RunnerTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it makes the runner that the input is then attached
        // to.
        RunnerTest::SetUp();
        input = fakehierarchy::Make("input")->AddComponent<Input>();
        input->SetUp();
        input->AttachToRunner(runner);
        runner->gameController = Quenmoor::QMGameRunner::Current().Get();
    }
    // Stands in for the frame loop: each call is one frame of whatever delta time is set, and
    // nothing but the input is updated.
    void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
            input->UpdateInput();
    }
    Quenmoor::TrackPiece* TurningPiece(const char* name)
    {
        // Both paths run from z = 20 to 25 and then part, one to x = -5 and the other to x = 5, so
        // a turn to either side is possible. Each call makes a new piece, which matters where
        // turns are counted per piece.
        return trackworld::MakePiece(name,
                                     {{{0, 0, 20}, {0, 0, 25}, {-5, 0, 25}}, {{0, 0, 20}, {0, 0, 25}, {5, 0, 25}}},
                                     trackworld::MakeDefinition(3, 2, trackworld::TurnA));
    }

    Input* input = nullptr;
};

Input::Swipe Classify(float dx, float dy, float tiltX)
{
    return Input::ClassifySwipe(Input::SwipeAngle(dx, dy), tiltX);
}

TEST_F(RunnerInputTest, ASwipesSectorFollowsItsAngleAndTheTiltMovesTheBorders)
{
    const float rad = 3.14159265f / 180.0f;
    struct Case
    {
        float degrees; // from straight up, clockwise
        float tiltX;
        Input::Swipe expected;
    };
    // At no tilt the upper sector takes in 45 but not 46 degrees, and 316 but not 315. A tilt of 1
    // pushes its right border far enough to take in 46; a tilt of -1 pulls it back so that 44
    // already counts as right.
    const Case cases[] = {
        {0.0f, 0.0f, Input::Swipe::Up},     {45.0f, 0.0f, Input::Swipe::Up},    {46.0f, 0.0f, Input::Swipe::Right},
        {180.0f, 0.0f, Input::Swipe::Down}, {270.0f, 0.0f, Input::Swipe::Left}, {315.0f, 0.0f, Input::Swipe::Left},
        {316.0f, 0.0f, Input::Swipe::Up},   {46.0f, 1.0f, Input::Swipe::Up},    {44.0f, -1.0f, Input::Swipe::Right},
    };
    for (const Case& each : cases)
    {
        // Sine gives x and cosine gives y because the angle is measured clockwise from up: 90
        // degrees becomes (100, 0), a swipe to the right.
        const float dx = std::sin(each.degrees * rad) * 100.0f;
        const float dy = std::cos(each.degrees * rad) * 100.0f;
        EXPECT_EQ(Classify(dx, dy, each.tiltX), each.expected) << each.degrees << " tilt " << each.tiltX;
    }
    EXPECT_NEAR(Input::SwipeAngle(0.0f, 10.0f), 0.0f, 1e-4f);
    // A swipe to the left reads 270 and not -90, so the sectors can be compared without negative
    // angles.
    EXPECT_NEAR(Input::SwipeAngle(-10.0f, 0.0f), 270.0f, 1e-4f);
}

TEST_F(RunnerInputTest, TheTiltAsksForSteeringThatSaturatesFromAbout0Point2237)
{
    // The values follow 20 * tilt * tilt with the opposite sign: 0.1 gives -0.2 and 0.22 gives
    // -0.968. The result reaches 1 at the square root of 0.05, about 0.2236, and is held there, so
    // -0.3 gives 1 and not 1.8.
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f}, {0.1f, -0.2f}, {-0.1f, 0.2f}, {0.2237f, -1.0f}, {-0.3f, 1.0f}, {0.22f, -0.968f},
    };
    for (auto [tilt, steering] : cases)
        EXPECT_NEAR(Input::SteeringFromTilt(tilt), steering, 1e-3f) << tilt;
}

TEST_F(RunnerInputTest, ARefusedJumpIsOfferedEveryFrameAndDroppedAfterHalfASecond)
{
    // At 0.1 s a frame, five frames make half a second and the jump is still queued; the sixth
    // goes past it and drops the jump.
    gameworld::SetDeltaTime(0.1f);
    runner->state = RunnerState::Dead; // it refuses every jump
    input->QueueJump();
    Frames(5);
    EXPECT_TRUE(input->jumpQueued);
    Frames(1);
    EXPECT_FALSE(input->jumpQueued);

    runner->state = RunnerState::Running;
    input->QueueJump();
    Frames(1);
    EXPECT_FALSE(input->jumpQueued); // taken
    // Either outcome will do, since a jump may start at once or wait out a delay.
    EXPECT_TRUE(runner->IsAirborne() || runner->IsJumpPending());
}

TEST_F(RunnerInputTest, ATurnSwipedAwayFromAJunctionIsKeptForOneSecond)
{
    // 60 frames a second: the junction is reached 0.9 s or 1.1 s after it.
    struct Case
    {
        int32_t framesBefore;
        bool taken;
    };
    // The frame on the junction counts too: 53 + 1 frames are 0.9 s and 65 + 1 are 1.1 s.
    for (Case each : {Case{53, true}, Case{65, false}})
    {
        // Undoes the previous case, which left the runner on a junction, perhaps with a turn
        // taken.
        runner->currentPiece = piece;
        runner->turnSide = 0;
        input->ResetInput();
        input->SwipeRight();
        Frames(each.framesBefore);
        runner->currentPiece = TurningPiece("junction");
        Frames(1);
        EXPECT_EQ(runner->turnSide, each.taken ? Input::kTurnRight : 0) << each.framesBefore;
    }
}

TEST_F(RunnerInputTest, OnePieceGivesOneTurnAndTheNextPieceAnother)
{
    Quenmoor::TrackPiece* junction = TurningPiece("junction");
    runner->currentPiece = junction;
    input->SwipeLeft();
    Frames(1);
    EXPECT_EQ(runner->turnSide, Input::kTurnLeft);
    // Clears the first turn by hand, so that a second one on the same piece would show.
    runner->turnSide = 0;
    input->SwipeRight();
    Frames(1);
    EXPECT_EQ(runner->turnSide, 0);
    // No new swipe is made: the right swipe refused on the first piece is still waiting and is
    // used here.
    runner->currentPiece = TurningPiece("next");
    Frames(1);
    EXPECT_EQ(runner->turnSide, Input::kTurnRight);
}

TEST_F(RunnerInputTest, TheTurnKeysTurnOnlyWhenTiltTurnsAreAlwaysOn)
{
    // Tilt turns are off to begin with, so the key presses must leave both queues empty.
    runner->currentPiece = piece;
    input->PressRight();
    input->PressLeft();
    EXPECT_FALSE(input->turnRightQueued || input->turnLeftQueued);
    input->tiltTurnAlways = true;
    input->PressRight();
    EXPECT_TRUE(input->turnRightQueued);
}

TEST_F(RunnerInputTest, WithoutASteeringTiltTheLateralValueEasesATenthOfTheWayBack)
{
    runner->SetSteering(0.5f);
    Frames(1);
    // One frame keeps nine tenths of the value: 0.5 * 0.9 = 0.45.
    EXPECT_NEAR(runner->GetSteering(), 0.45f, 1e-5f);
}

} // namespace
