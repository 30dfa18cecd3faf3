// The chaser and its follow state over the runner's stand-in scene: jumps
// with gravity, scheduled jumps, the timed action, easing to the target
// distance, the catch by the hand on the runner's side, and the distances
// and decisions of the follow state.
#include "Game/Runner/Chaser.h"
#include "Game/Runner/ChaserFollowState.h"

#include "Game/Data/SeamJournal.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/TrackPiece.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Runner/AnimationWorld.h"
#include "Tests/Game/Runner/RunnerWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;
using OrvexEngine::Vector3;
using Quenmoor::ChaserFollowState;
using Quenmoor::RunnerState;

// Joins the controller, runner and chaser by hand, with the runner at the origin. Only the
// tear-down test calls the chaser's Start, so the other tests depend on the fields written in
// SetUp.
class ChaserTest : public runnerworld::RunnerTest
{
protected:
    void SetUp() override
    {
        RunnerTest::SetUp();
        controller = Quenmoor::QMGameRunner::Current().Get();
        controller->runner = runner;
        chaser->gameController = controller;
        chaser->characterTransform = chaser->get_transform();
        runner->get_transform()->set_position(Vector3(0, 0, 0));
        // Drops whatever the set-up played, so the first TakeCalls of a test returns only what
        // that test caused.
        animationworld::TakeCalls();
    }
    // The frame time has to be set before Update, which takes no argument and so works with the
    // value set here.
    void Frame(float dt)
    {
        gameworld::SetDeltaTime(dt);
        chaser->Update();
    }
    Vector3 Where() { return chaser->get_transform()->get_position(); }

    Quenmoor::QMGameRunner* controller = nullptr;
};

TEST_F(ChaserTest, AJumpFromTheGroundRisesForAThirdOfASecondAndLandsBelowTheRunnersHeight)
{
    // Not following: it keeps its place on the ground, but jumps and falls.
    chaser->get_transform()->set_position(Vector3(3, 0, -7));
    // A delay of zero jumps at once: the clips are checked below before any frame has run.
    chaser->Jump(0.0f);
    EXPECT_EQ(animationworld::TakeCalls(), (Lines{"CrossFade chaser_jump 0.1 4", "CrossFadeQueued chaser_run 0.3"}));
    float rising = 0.0f;
    float previous = 0.0f;
    int32_t frames = 0;
    // The cap of 200 frames, two seconds, makes a chaser that never lands fail the checks below
    // instead of hanging the test.
    while (chaser->IsAirborne() && frames < 200)
    {
        Frame(0.01f);
        ++frames;
        // Adds 0.01 for each frame that ended higher than the one before, which measures the rise
        // without knowing the take-off speed or the gravity.
        if (Where().y > previous)
            rising += 0.01f;
        previous = Where().y;
    }
    // The tolerance lets 33, 34 or 35 rising frames of 0.01 pass.
    EXPECT_NEAR(rising, 0.34f, 0.015f);
    EXPECT_FALSE(chaser->IsAirborne());
    // The landing is not snapped to the runner's height of 0: the last falling step carries the
    // chaser a little below it.
    EXPECT_LT(Where().y, 0.0f);
    // Seventy frames are 0.7 s, about twice the rise, so the fall may take roughly as long as the
    // climb.
    EXPECT_LE(frames, 70);
    EXPECT_EQ(Where().x, 3.0f);
    EXPECT_EQ(Where().z, -7.0f);
    // Landed, it stays where it came down instead of sinking on.
    const float landed = Where().y;
    for (int32_t i = 0; i < 30; ++i)
        Frame(0.01f);
    EXPECT_EQ(Where().y, landed);
    EXPECT_EQ(chaser->GetVelocity().y, 0.0f);
    // A jump in the air is ignored.
    chaser->Jump(0.0f);
    // Setting the flag by hand makes the check independent of how the jump before it went.
    chaser->airborne = true;
    // The first jump's clips must be cleared here, or the list could not be empty after the
    // ignored one.
    animationworld::TakeCalls();
    chaser->Jump(0.0f);
    EXPECT_TRUE(animationworld::Calls().empty());
}

TEST_F(ChaserTest, ASecondScheduledJumpReplacesTheFirstsDelay)
{
    // After one frame 0.4 of this delay is left. The second call makes it 0.2, so two more frames
    // of 0.1 use it up; had the first delay stayed, 0.2 would still remain and the chaser would be
    // on the ground.
    chaser->Jump(0.5f);
    Frame(0.1f);
    chaser->Jump(0.2f);
    EXPECT_FALSE(chaser->IsAirborne());
    Frame(0.1f);
    EXPECT_FALSE(chaser->IsAirborne());
    Frame(0.1f);
    EXPECT_TRUE(chaser->IsAirborne());
    // The comparison can be exact because 0.2f is twice 0.1f, so taking 0.1f away twice leaves no
    // rounding rest.
    EXPECT_EQ(chaser->GetJumpDelay(), 0.0f);
}

TEST_F(ChaserTest, TheActionPlaysForItsDurationThenCrossFadesBackToRunning)
{
    // With a fade of zero the clip is played directly; the last call of this test has a fade of
    // 0.5 and is cross-faded instead.
    chaser->PlayAction(2.0f, 0.0f);
    EXPECT_EQ(animationworld::TakeCalls(), (Lines{"Play chaser_roar 4"}));
    // Seven frames of 0.25 make 1.75 s, so the two-second action is still playing when the next
    // calls arrive.
    for (int32_t i = 0; i < 7; ++i)
        Frame(0.25f);
    // While an action plays, neither a further request nor one with a negative duration plays a
    // clip. The return to running below still comes on the first action's time, so the duration is
    // not restarted either.
    chaser->PlayAction(2.0f, 0.5f);
    chaser->PlayAction(-1.0f, 0.0f);
    EXPECT_TRUE(animationworld::Calls().empty());
    // The first of these frames brings the total to 2.0 s and the second goes past it; the fade
    // back may come in either, but only once.
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(animationworld::TakeCalls(), (Lines{"CrossFade chaser_run 0.13 4"}));
    EXPECT_FALSE(chaser->IsActionPlaying());
    chaser->PlayAction(1.0f, 0.5f);
    EXPECT_EQ(animationworld::TakeCalls(), (Lines{"CrossFade chaser_roar 0.5 4"}));
}

TEST_F(ChaserTest, ANewTargetDistanceIsReachedAtAHundredUnitsASecond)
{
    // The chaser stands behind the anchor, against the follow direction: with z at 50 and a
    // distance of 2.5 it ends at 47.5, and its height is the anchor's 1.
    chaser->SetAnchor(Vector3(0, 1, 50));
    chaser->SetFollowDirection(Vector3(0, 0, 1));
    chaser->SetFollowSpeed(12.0f);
    chaser->SetTargetDistance(2.5f);
    std::vector<float> distances;
    for (int32_t i = 0; i < 3; ++i)
    {
        Frame(1.0f / 30.0f);
        distances.push_back(chaser->GetDistance());
    }
    // The distance starts at 10 and a frame takes off 100 / 30, about 3.33: it goes to 6.67, then
    // 3.33. A third full step would pass the target, so it stops at exactly 2.5.
    EXPECT_NEAR(distances[0], 10.0f - 100.0f / 30.0f, 1e-4f);
    EXPECT_GT(distances[1], 2.5f);
    EXPECT_EQ(distances[2], 2.5f);
    EXPECT_NEAR(Where().z, 47.5f, 1e-4f);
    EXPECT_EQ(Where().y, 1.0f);
}

TEST_F(ChaserTest, TheRunnerIsCaughtByTheHandOnItsSideAndALateralOfZeroGoesLeft)
{
    OrvexEngine::GameObject* left = fakehierarchy::Make("HandLeft", chaser->get_gameObject());
    OrvexEngine::GameObject* right = fakehierarchy::Make("HandRight", chaser->get_gameObject());
    chaser->leftHand = left->get_transform();
    chaser->rightHand = right->get_transform();
    // Zero is the boundary: it picks the left hand, while the small positive 0.1 already picks the
    // right.
    for (const auto& [steering, hand] : {std::pair{0.0f, left}, std::pair{0.1f, right}})
    {
        // The second round needs the release, because a chaser that already holds the runner
        // ignores CatchRunner.
        chaser->ReleaseRunner();
        runner->SetSteering(steering);
        Quenmoor::ClearSeamJournals();
        animationworld::TakeCalls();
        chaser->CatchRunner();
        EXPECT_TRUE(chaser->IsHoldingRunner());
        EXPECT_EQ(fakehierarchy::NodeOf(runner->get_gameObject()).parent, hand->m_InstanceID) << steering;
        // The offset is the same for both hands; it is not mirrored for the right one.
        EXPECT_EQ(fakehierarchy::NodeOf(runner->get_gameObject()).localPosition, Vector3(-0.4f, -0.5f, 0.0f));
        // The runner plays its caught clip (slot 8).
        EXPECT_EQ(animationworld::TakeCalls(),
                  (Lines{"CrossFade chaser_catch 0.1 4", "CrossFadeQueued chaser_hold 0.3", "Play slot8 4"}));
        // A repeated catch while holding plays nothing, so the clips are not restarted.
        chaser->CatchRunner();
        EXPECT_TRUE(animationworld::Calls().empty());
    }
    chaser->ReleaseRunner();
    EXPECT_EQ(fakehierarchy::NodeOf(runner->get_gameObject()).parent, 0);
}

TEST_F(ChaserTest, TheTintFadesEachRendererInTurnAndAtOnceSetsThemAll)
{
    auto* first = fakehierarchy::Make("first", chaser->get_gameObject())->AddComponent<OrvexEngine::Renderer>();
    auto* second = fakehierarchy::Make("second", chaser->get_gameObject())->AddComponent<OrvexEngine::Renderer>();
    chaser->renderers = System::Array<OrvexEngine::Renderer*>::New({first, second});
    const OrvexEngine::Color black(0.0f, 0.0f, 0.0f, 1.0f);
    // With two renderers the fade takes two steps a frame: the second
    // renderer lerps by the larger fraction.
    chaser->SetFade(0.25f, black, 1.0f);
    // The values fit a time that starts at 0.25 and grows by the frame's 0.25 after each renderer:
    // the first is at 0.25 of the way to black, red 0.75, the second at 0.5, red 0.5, and the time
    // ends at 0.75.
    Frame(0.25f);
    EXPECT_FLOAT_EQ(runnerworld::ColoursSetOn(first->get_material()).back().r, 0.75f);
    EXPECT_FLOAT_EQ(runnerworld::ColoursSetOn(second->get_material()).back().r, 0.5f);
    EXPECT_FLOAT_EQ(chaser->fadeTime, 0.75f);
    Frame(0.25f);
    EXPECT_GE(chaser->fadeTime, 1.0f);
    // Once the time has reached 1 the fade is over, and a further frame must not write to the
    // material again.
    const size_t writes = runnerworld::ColoursSetOn(first->get_material()).size();
    Frame(0.25f);
    EXPECT_EQ(runnerworld::ColoursSetOn(first->get_material()).size(), writes);

    // No frame runs before the check: this form writes white to the renderers at once, even to the
    // second one.
    chaser->Tint(false, true);
    EXPECT_EQ(runnerworld::ColoursSetOn(second->get_material()).back(), OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    gameworld::SetDeltaTime(0.01f);
    chaser->Tint(true, false);
    // Both this call and ResetTint set the fade time themselves, without a frame in between.
    EXPECT_FLOAT_EQ(chaser->fadeTime, 0.2f);
    chaser->ResetTint();
    EXPECT_FLOAT_EQ(chaser->fadeTime, 0.99f);
}

TEST_F(ChaserTest, AChaserDestroyedWithItsLevelNoLongerHearsTheRunStart)
{
    // Its start subscribes it to the controller's run start and pauses.
    chaser->modelSource = chaser->characterAnimation->get_gameObject();
    chaser->Start();
    animationworld::TakeCalls();
    // The level's tear-down destroys the chaser's object without Remove (the
    // stand-in scene sends no destroy message: the engine's is called here);
    // the next run's start must not reach it.
    chaser->OnDestroy();
    // OnDestroy has to run before this, while the object still exists to take its handlers off the
    // controller.
    OrvexEngine::Object::DestroyNow(chaser->get_gameObject());
    // A handler left behind would show either as an exception here or as a recorded clip below.
    EXPECT_NO_THROW(controller->RunStarted.Raise());
    EXPECT_TRUE(animationworld::TakeCalls().empty());
}

class ChaserFollowTest : public ChaserTest
{
protected:
    // Enter gives the state its chaser, which UpdateFollow and JumpWithRunner then act on; Exit
    // drops it again.
    void SetUp() override
    {
        ChaserTest::SetUp();
        follow = fakehierarchy::Make("follow")->AddComponent<ChaserFollowState>();
        follow->Setup();
        follow->Enter(chaser);
    }
    // Writes just the two fields, so none of the runner's own handling of a death runs.
    void Kill(int32_t cause)
    {
        runner->state = RunnerState::Dead;
        runner->deathCause = cause;
    }

    ChaserFollowState* follow = nullptr;
};

TEST_F(ChaserFollowTest, TheTargetDistanceFollowsTheStumbleTimerAndTheRunnersState)
{
    struct Case
    {
        float sinceStumble;
        RunnerState state;
        int32_t cause;
        float distance;
    };
    // After a stumble the chaser drops back gradually: 2.5 at five seconds, 4.6 at six, 10 at
    // eight. The last two rows differ only in the cause of death: 9 leaves the chaser at 15, 1
    // brings it to 0.
    const Case cases[] = {
        {5.0f, RunnerState::Running, 12, 2.5f},   {6.0f, RunnerState::Running, 12, 4.6f},
        {8.0f, RunnerState::Running, 12, 10.0f},  {20.0f, RunnerState::PropRide, 12, 15.0f},
        {20.0f, RunnerState::Falling, 12, 15.0f}, {20.0f, RunnerState::SurfaceFollowRide, 12, 10.0f},
        {20.0f, RunnerState::Dead, 9, 15.0f},     {20.0f, RunnerState::Dead, 1, 0.0f},
    };
    for (const Case& c : cases)
    {
        runner->timeSinceStumble = c.sinceStumble;
        runner->state = c.state;
        runner->deathCause = c.cause;
        EXPECT_NEAR(follow->TargetDistance(runner), c.distance, 1e-4f) << c.sinceStumble << " " << c.cause;
    }
    // The speed boost puts it five further back.
    runner->state = RunnerState::Running;
    // The stumble timer still holds 20 from the last case, which gives a running runner 10; the
    // boost makes it 15.
    powerups->kind4Active = true;
    EXPECT_NEAR(follow->TargetDistance(runner), 15.0f, 1e-4f);
}

TEST_F(ChaserFollowTest, ASecondStumbleBringsTheChaserInToGrabTheRunnerInTheSameFrame)
{
    runner->speed = 14.0f;
    runner->get_transform()->set_position(Vector3(1, 0, 30));
    follow->UpdateFollow();
    EXPECT_EQ(chaser->GetFollowSpeed(), 14.0f);
    EXPECT_EQ(chaser->anchor, Vector3(1, 0, 30));
    EXPECT_FALSE(chaser->IsHoldingRunner());

    // Cause 1 asks for a distance of 0. One UpdateFollow both sets that target and makes the
    // catch, with no chaser frame in between.
    Kill(1);
    EXPECT_TRUE(follow->ShouldCatch(runner));
    follow->UpdateFollow();
    EXPECT_EQ(chaser->GetTargetDistance(), 0.0f);
    EXPECT_TRUE(chaser->IsHoldingRunner());
    // Once the runner is held both decisions turn false, which is why the next update sets the
    // follow speed to 0.
    EXPECT_FALSE(follow->ShouldFollow(runner));
    EXPECT_FALSE(follow->ShouldGrab(runner));
    follow->UpdateFollow();
    EXPECT_EQ(chaser->GetFollowSpeed(), 0.0f);
}

TEST_F(ChaserFollowTest, SomeDeathsStopTheChaserWhereItIs)
{
    for (int32_t cause : {3, 4, 5, 6})
    {
        // A speed other than zero is set each time round, so the 0 checked below must have been
        // written by this update.
        chaser->SetFollowSpeed(9.0f);
        Kill(cause);
        EXPECT_FALSE(follow->ShouldFollow(runner)) << cause;
        follow->UpdateFollow();
        EXPECT_EQ(chaser->GetFollowSpeed(), 0.0f) << cause;
    }
    // Being dead is not enough to stop the chaser: with cause 9 it goes on at the runner's speed.
    Kill(9);
    runner->speed = 11.0f;
    EXPECT_TRUE(follow->ShouldFollow(runner));
    follow->UpdateFollow();
    EXPECT_EQ(chaser->GetFollowSpeed(), 11.0f);
}

TEST_F(ChaserFollowTest, TheChaserJumpsWithTheRunnerWhenThisPieceOrTheNextCarriesAnObstacle)
{
    Quenmoor::TrackPiece* clear = trackworld::MakePiece("clear", {{{0, 0, 0}, {0, 0, 10}}});
    Quenmoor::TrackPiece* blocked = trackworld::MakePiece("blocked", {{{0, 0, 0}, {0, 0, 10}}},
                                                          trackworld::MakeDefinition(3, 2, trackworld::BlockerA));
    // This piece has neither an obstacle nor a next piece yet, so the call also covers the end of
    // the track.
    runner->currentPiece = clear;
    follow->JumpWithRunner();
    EXPECT_FALSE(chaser->IsAirborne());
    clear->AttachNext(0, blocked);
    follow->JumpWithRunner();
    EXPECT_TRUE(chaser->IsAirborne());

    // The chaser is put back on the ground by hand; otherwise the flag left by the first jump
    // would satisfy the last check.
    chaser->airborne = false;
    // Nothing is attached after this piece, so its own obstacle alone must cause the jump.
    runner->currentPiece = blocked;
    follow->JumpWithRunner();
    EXPECT_TRUE(chaser->IsAirborne());

    // Leaving, the state lets go of the chaser.
    follow->Exit();
    EXPECT_EQ(follow->GetChaser(), nullptr);
}

} // namespace
