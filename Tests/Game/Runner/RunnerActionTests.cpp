// The runner's actions over the stand-in scene: the jump's vertical speed and
// the states that refuse it, the slide's length and collider, the dive and
// come-up of a surface ride, stumbles with the shield and the fatal second
// one, death by cause, and the placement for a resurrection.
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Runner/Chaser.h"
#include "Tests/Game/Runner/AnimationWorld.h"
#include "Tests/Game/Runner/RunnerWorld.h"

#include "Game/Flow/QMGameRunner.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Track/TrackWorld.h"

#include <string>
#include <vector>

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::DeathCause;
using Quenmoor::RunnerState;

using Lines = std::vector<std::string>;

class RunnerActionTest : public runnerworld::RunnerTest
{
protected:
    // The height of the trigger sphere's centre tells the poses apart: 0.6 standing, 0.2 sliding
    // or riding a surface, 0.05 dived.
    float ColliderHeight() { return runner->triggerSphere->get_center().y; }
};

TEST_F(RunnerActionTest, AJumpsVerticalSpeedIsTheSpeedClampedToTheJumpRange)
{
    // The range is 8 to 10: a speed of 12 is cut to 10, 5 is raised to 8, and 9 passes unchanged.
    for (const auto& [speed, expected] : {std::pair{12.0f, 10.0f}, std::pair{5.0f, 8.0f}, std::pair{9.0f, 9.0f}})
    {
        // Puts the runner back on the ground. A runner still in the air from the round before
        // would refuse the jump, as the last check shows.
        runner->ResetForRun();
        runner->SetSpeed(speed, true);
        EXPECT_TRUE(runner->Jump(0.0f)) << speed;
        EXPECT_FLOAT_EQ(runner->verticalSpeed, expected) << speed;
        EXPECT_TRUE(runner->IsAirborne());
    }
    EXPECT_FALSE(runner->Jump(0.0f)); // already in the air
}

TEST_F(RunnerActionTest, AJumpIsRefusedWhenDeadRidingAPropTiltingFallingOrStumbling)
{
    for (RunnerState state : {RunnerState::Dead, RunnerState::PropRide, RunnerState::TiltRide, RunnerState::Falling})
    {
        // The state is written directly, so the refusal comes from the state alone and no ride has
        // to be set up.
        runner->state = state;
        EXPECT_FALSE(runner->Jump(0.0f)) << static_cast<int>(state);
        EXPECT_FALSE(runner->IsAirborne());
    }
    // Back to a state that allows a jump, so that the waiting stumble is the only reason left to
    // refuse it.
    runner->state = RunnerState::Running;
    runner->stumbleDelay = 0.5f;
    EXPECT_FALSE(runner->Jump(0.0f));
}

TEST_F(RunnerActionTest, ASlideLastsSevenHundredthsOfASecondPerUnitOfSpeedUpToThreeQuarters)
{
    // At speed 20 the product is 1.4 seconds, which the limit cuts to 0.75; at speed 5 it is 5 *
    // 0.07 = 0.35.
    for (const auto& [speed, expected] : {std::pair{20.0f, 0.75f}, std::pair{5.0f, 0.35f}})
    {
        runner->ResetForRun();
        runner->SetSpeed(speed, true);
        EXPECT_TRUE(runner->Slide()) << speed;
        EXPECT_FLOAT_EQ(runner->slideDuration, expected) << speed;
        EXPECT_FLOAT_EQ(ColliderHeight(), 0.2f);
        // A refused second slide also leaves the first one running, which EndSlide then ends.
        EXPECT_FALSE(runner->Slide()); // one at a time
        runner->EndSlide();
        EXPECT_FALSE(runner->IsSliding());
        EXPECT_FLOAT_EQ(ColliderHeight(), 0.6f);
    }
    // A jump ends a running slide.
    ASSERT_TRUE(runner->Slide());
    // The jump has to end the slide itself, or the collider would stay at its low height in the
    // air.
    EXPECT_TRUE(runner->Jump(0.0f));
    EXPECT_FALSE(runner->IsSliding());
    EXPECT_FLOAT_EQ(ColliderHeight(), 0.6f);
}

TEST_F(RunnerActionTest, AJumpWhileDivingInASurfaceRideComesUpFastInsteadOfJumping)
{
    runner->state = RunnerState::SurfaceRide;
    // In this ride the slide request is a dive: the runner counts as sliding and as submerged, and
    // the collider goes lower than in a slide on foot.
    ASSERT_TRUE(runner->Slide());
    EXPECT_TRUE(runner->IsSubmerged());
    EXPECT_FLOAT_EQ(ColliderHeight(), 0.05f);

    // The request returns true because it was used, although the runner does not leave the
    // surface. Callers can't take true to mean airborne.
    EXPECT_TRUE(runner->Jump(0.0f));
    EXPECT_FALSE(runner->IsSubmerged());
    EXPECT_FALSE(runner->IsSliding());
    EXPECT_FALSE(runner->IsAirborne());
    EXPECT_TRUE(runner->fastEmerge);
    // The ride's time starts again from 0 as the runner comes up, and the collider returns to the
    // ride's 0.2, not to the 0.6 of standing.
    EXPECT_FLOAT_EQ(runner->rideTime, 0.0f);
    EXPECT_FLOAT_EQ(ColliderHeight(), 0.2f);
    EXPECT_EQ(Calls("GameSoundManager.PlaySound"),
              (Lines{"GameSoundManager.PlaySound 30 0.5 0.8", "GameSoundManager.PlaySound 30 0.5 0.7"}));
}

TEST_F(RunnerActionTest, ASecondStumbleWithinTenSecondsKillsWithCauseOne)
{
    // The two times lie just on either side of the ten-second limit, so the same stumble is fatal
    // in one round and survived in the other.
    for (const auto& [since, dies] : {std::pair{9.9f, true}, std::pair{10.1f, false}})
    {
        runner->ResetForRun();
        runner->state = RunnerState::Running;
        runner->SetSpeed(20.0f, false);
        runner->SetTimeSinceStumble(since);
        // The result is true in both rounds, so it can't tell a fatal stumble from a survived one;
        // the state has to be asked.
        EXPECT_TRUE(runner->Stumble(0.0f, false)) << since;
        EXPECT_EQ(runner->GetState() == RunnerState::Dead, dies) << since;
        if (dies)
        {
            EXPECT_EQ(runner->GetDeathCause(), DeathCause::SecondStumble);
            EXPECT_FLOAT_EQ(runner->GetSpeedAtDeath(), 20.0f);
        }
        else
        {
            EXPECT_TRUE(runner->IsStumbling());
            // A survived stumble keeps 85 percent of the speed: 20 * 0.85 = 17. The duration
            // follows the new speed, 0.75 + 0.25 * 17 / 20 = 0.9625. The time since the last
            // stumble starts at 0, which opens the window for a fatal second one.
            EXPECT_FLOAT_EQ(runner->GetSpeed(), 17.0f);
            EXPECT_FLOAT_EQ(runner->stumbleDuration, 0.9625f);
            EXPECT_FLOAT_EQ(runner->timeSinceStumble, 0.0f);
        }
    }
}

TEST_F(RunnerActionTest, AStumbleNeverSlowsBelowTheMinimumAndZeroLimitsGiveTheLongestStumbleNotNaN)
{
    // 85 percent of 10 would be 8.5, but the minimum of 10 holds. The duration is then 0.75 + 0.25
    // * 10 / 20 = 0.875.
    runner->SetSpeed(10.0f, false);
    ASSERT_TRUE(runner->Stumble(0.0f, false));
    EXPECT_FLOAT_EQ(runner->GetSpeed(), 10.0f);
    EXPECT_FLOAT_EQ(runner->stumbleDuration, 0.875f);

    runner->ResetForRun();
    // The stumble above set the time since the last one to 0. Without clearing it, the next would
    // count as a second within ten seconds and kill.
    runner->ResetStumbleMemory();
    // With a top speed of 0 the share of it would be 0 / 0. The share is taken as full instead,
    // which gives 1.0.
    runner->SetSpeedLimits(0.0f, 0.0f);
    ASSERT_TRUE(runner->Stumble(0.0f, false));
    EXPECT_FLOAT_EQ(runner->GetSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(runner->stumbleDuration, 1.0f);
}

TEST_F(RunnerActionTest, AStumbleInAnyRideIsRefusedAndWhileFallingOnlyReportsSuccess)
{
    for (RunnerState state : {RunnerState::PropRide, RunnerState::TiltRide, RunnerState::SurfaceRide,
                              RunnerState::SurfaceFollowRide, RunnerState::RollRide, RunnerState::Dead})
    {
        runner->state = state;
        // Refused means false and no stumble begun. The dead runner is in the list too, so a late
        // hit changes nothing.
        EXPECT_FALSE(runner->Stumble(0.0f, false)) << static_cast<int>(state);
        EXPECT_FALSE(runner->IsStumbling());
    }
    runner->state = RunnerState::Falling;
    // Here true comes without a stumble: the runner goes on falling and keeps its state.
    EXPECT_TRUE(runner->Stumble(0.0f, false));
    EXPECT_FALSE(runner->IsStumbling());
    EXPECT_EQ(runner->GetState(), RunnerState::Falling);
    // Within the window it is still fatal.
    runner->SetTimeSinceStumble(1.0f);
    EXPECT_TRUE(runner->Stumble(0.0f, false));
    EXPECT_EQ(runner->GetState(), RunnerState::Dead);
}

TEST_F(RunnerActionTest, AShieldTakesTheStumbleAndOnFootOnlyStumblesSkipARunnerInTheAir)
{
    powerups->kind7Active = true;
    // A starting alpha other than 1 makes the flash visible to the check below.
    Quenmoor::RunnerAnimationRequests::SetBodyAlpha(runner, 0.25f);
    // The shield is spent on the stumble it takes. The result is false, as for a stumble that was
    // refused.
    EXPECT_FALSE(runner->Stumble(0.0f, false));
    EXPECT_FALSE(runner->IsStumbling());
    EXPECT_FALSE(powerups->GetKind7Active());
    // The body flashes fully opaque.
    EXPECT_EQ(Quenmoor::RunnerAnimationRequests::GetBodyAlpha(runner), 1.0f);

    // The shield is gone by now, so only being in the air can refuse this one. The second argument
    // marks a stumble meant for a runner on foot.
    runner->airborne = true;
    EXPECT_FALSE(runner->Stumble(0.0f, true));
    // On the ground again and without the on-foot flag, the runner is kept from stumbling by the
    // standing protection alone.
    powerups->standingInvulnerable = true;
    runner->airborne = false;
    EXPECT_FALSE(runner->Stumble(0.0f, false));
    EXPECT_FALSE(runner->IsStumbling());
}

TEST_F(RunnerActionTest, DyingStopsEverythingAndKeepsTheSpeedAndCause)
{
    runner->SetSpeed(18.0f, false);
    // A jump, a stumble and a turn are all left waiting, along with a shield and a ride effect, so
    // that each has something for the death to clear.
    runner->jumpDelay = 0.4f;
    runner->stumbleDelay = 0.4f;
    runner->turnSide = 1;
    runner->turning = true;
    powerups->kind7Active = true;
    (*effects->themeEffects)[3] = fakehierarchy::Make("ride effect")->get_transform();
    ASSERT_TRUE(effects->HasAnyEffect());

    runner->Die(6, 0.5f);
    EXPECT_EQ(runner->GetState(), RunnerState::Dead);
    // The state before death is kept beside the new one.
    EXPECT_EQ(runner->previousState, RunnerState::Running);
    EXPECT_EQ(runner->GetDeathCause(), 6);
    EXPECT_FLOAT_EQ(runner->GetSpeedAtDeath(), 18.0f);
    EXPECT_FALSE(runner->IsJumpPending() || runner->IsStumblePending() || runner->IsTurning());
    EXPECT_EQ(runner->turnSide, 0);
    EXPECT_FALSE(powerups->GetKind7Active());
    EXPECT_FALSE(effects->HasAnyEffect());
    // A fade counts as finished at 1, so 0.99 leaves the next fade step one more colour to write.
    EXPECT_FLOAT_EQ(runner->tintProgress, 0.99f);
    // The cause's shake, then the one asked for, which the rig keeps.
    auto* rig = zelkor::As<Quenmoor::CameraRig>(runner->gameController->GetCameraRig());
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(rig->shakeActive);
    EXPECT_FLOAT_EQ(rig->shake->amplitude, 0.5f);
    EXPECT_FLOAT_EQ(rig->shake->duration, 1.0f);
    EXPECT_EQ(Calls("GameSoundManager.StopRunSounds"), (Lines{"GameSoundManager.StopRunSounds"}));
}

TEST_F(RunnerActionTest, EachDeathCausePlaysItsOwnSoundsAndAnimation)
{
    // The journals expected for one cause. An empty list is a check too: nothing of that sort may
    // be played.
    struct Case
    {
        int32_t cause;
        Lines voice;
        Lines sounds;
        Lines slots;
    };
    // Causes 3 and 9 share a voice but blend into different slots. Causes 9 and 11 share slot 7,
    // which 9 blends into over 0.1 seconds and 11 starts at once. Causes 1, 12 and 14 play
    // nothing.
    const std::vector<Case> cases = {
        {0, {"GameSoundManager.PlayVoice 37 1 1"}, {}, {}},
        {1, {}, {}, {}},
        {2, {}, {"GameSoundManager.PlaySound 24 1 1"}, {"CrossFade slot8 0.1 4"}},
        {3, {"GameSoundManager.PlayVoice 36 1 1"}, {}, {"CrossFade slot9 0.1 4"}},
        {9, {"GameSoundManager.PlayVoice 36 1 1"}, {}, {"CrossFade slot7 0.1 4"}},
        {7, {}, {"GameSoundManager.PlaySound 26 1 1"}, {}},
        {11, {"GameSoundManager.PlayVoice 37 1 1"}, {}, {"Play slot7 4"}},
        {12, {}, {}, {}},
        {14, {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        runner->ResetForRun();
        // Both journals are emptied after the reset and right before the death, so that the lists
        // hold only what Die itself asked for.
        Quenmoor::ClearSeamJournals();
        animationworld::TakeCalls();
        runner->Die(c.cause, 0.0f);
        EXPECT_EQ(Calls("GameSoundManager.PlayVoice"), c.voice) << c.cause;
        EXPECT_EQ(Calls("GameSoundManager.PlaySound"), c.sounds) << c.cause;
        EXPECT_EQ(animationworld::Plays(), c.slots) << c.cause;
        EXPECT_EQ(runner->GetDeathCause(), c.cause);
    }
}

TEST_F(RunnerActionTest, ACrashHidesTheBodyAndADropLowersTheModel)
{
    auto* body = runner->get_gameObject()->AddComponent<OrvexEngine::Renderer>();
    // The runner hides what its renderer list holds, so the body has to be put there and not only
    // on the object.
    runner->renderers = System::Array<OrvexEngine::Renderer*>::New({body});
    runner->Die(2, 0.0f);
    EXPECT_FALSE(runnerworld::IsEnabled(body));
    // The crash effect (theme effect 2) was asked for: the stand-in track has
    // neither a zone nor a region to take it from.
    const std::vector<std::string> errors = ErrorLines();
    // The count is exact and the order matters: the zone is tried first, then the region, and only
    // then is the effect itself reported as not found.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("zone"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("region"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("theme effect 2"), std::string::npos) << errors[2];

    OrvexEngine::GameObject* model = fakehierarchy::Make("model", runner->get_gameObject());
    runner->modelTransform = model->get_transform();
    runner->ResetForRun();
    runner->Die(13, 0.0f);
    // The drop of 0.5 is there as soon as Die returns, before the coroutine is stepped.
    EXPECT_EQ(fakehierarchy::NodeOf(model).localPosition, Vector3(0.0f, -0.5f, 0.0f));
    // Then it slides off to the right over a second.
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        // The frame time and the stepper's time are given the same quarter second, so four rounds
        // make up the whole second. The model ends 6 to the right and 5 further down, from -0.5 to
        // -5.5.
        gameworld::SetDeltaTime(0.25f);
        routinestepper::Step(0.25f);
    }
    EXPECT_EQ(fakehierarchy::NodeOf(model).localPosition, Vector3(6.0f, -5.5f, 0.0f));
}

TEST_F(RunnerActionTest, AResurrectionRestartsAtHalfTheSpeedAtDeathButNotBelowTheMinimum)
{
    // Half of 30 is 15. Half of 14 is 7, which is under the minimum, so the runner restarts at 10.
    for (const auto& [atDeath, expected] : {std::pair{30.0f, 15.0f}, std::pair{14.0f, 10.0f}})
    {
        runner->SetSpeed(atDeath, false);
        runner->Die(9, 0.0f);
        runner->PlaceForResurrection(piece, 0, Vector3(0, 0, 5), Vector3(0, 0, -1), false);
        EXPECT_EQ(runner->GetState(), RunnerState::Running) << atDeath;
        EXPECT_FLOAT_EQ(runner->GetSpeed(), expected) << atDeath;
        // The velocity has to be set along with the speed; its length is checked so that the two
        // can't drift apart.
        EXPECT_FLOAT_EQ(runner->velocity.get_magnitude(), expected) << atDeath;
    }
}

TEST_F(RunnerActionTest, AResurrectionPlacesTheRunnerProtectedAndTellsTheChaserAndController)
{
    // Values left from the run before, which the placement must clear.
    runner->meterValue = 120;
    runner->coinStreak = 40;
    runner->pathEndGrace = 0.5f;
    auto* record = zelkor::New<Quenmoor::CharacterRecord>();
    // Two separate materials, so that the last check can tell which of them the body ends on.
    record->defaultMaterial = trackworld::MakeMaterial({});
    record->alternateMaterial = trackworld::MakeMaterial({});
    runner->characterRecord = record;
    runner->Die(4, 0.0f);
    chaser->holdingRunner = true;
    // The chaser's clips are frozen by hand, so the speed of 1 seen later can only come from the
    // placement.
    for (OrvexEngine::AnimationState* state : *chaser->animationStates)
        state->set_speed(0.0f);
    // Emptied after the death, whose own clips would otherwise stand in front of the three
    // expected calls.
    Quenmoor::ClearSeamJournals();
    animationworld::TakeCalls();
    runner->PlaceForResurrection(piece, 0, Vector3(1, 2, 5), Vector3(0, 0, -1), true);

    EXPECT_EQ(runner->GetTrackPosition(), Vector3(1, 2, 5));
    EXPECT_EQ(runner->pathPoint, Vector3(1, 2, 5));
    EXPECT_EQ(runner->GetTrackDirection(), Vector3(0, 0, -1));
    EXPECT_EQ(runner->characterTransform->get_position(), Vector3(1, 2, 5));
    EXPECT_EQ(runner->characterTransform->get_forward(), Vector3(0, 0, -1));
    // The height is taken from the y of the given point.
    EXPECT_FLOAT_EQ(runner->height, 2.0f);
    EXPECT_EQ(runner->meterValue, 0);
    EXPECT_EQ(runner->coinStreak, 0);
    EXPECT_FLOAT_EQ(runner->pathEndGrace, 0.0f);
    // 20 seconds lie beyond the ten-second window, so the first stumble after a resurrection is
    // not fatal.
    EXPECT_FLOAT_EQ(runner->timeSinceStumble, 20.0f);
    EXPECT_TRUE(powerups->IsProtected());
    EXPECT_GE(powerups->protectionTime, 4.0f);
    // The chaser lets go, runs again and is back at full speed; the runner
    // stops its clips and runs.
    EXPECT_FALSE(chaser->IsHoldingRunner());
    EXPECT_TRUE(chaser->get_enabled());
    // One journal takes the calls on both figures, so this also fixes their order: the chaser runs
    // first, then the runner stops its clips and starts slot 0.
    EXPECT_EQ(animationworld::TakeCalls(), (Lines{"Play chaser_run 4", "Stop", "Play slot0 4"}));
    for (OrvexEngine::AnimationState* state : *chaser->animationStates)
        EXPECT_EQ(state->get_speed(), 1.0f);
    // The body ends on the character's alternate material.
    EXPECT_EQ(runnerworld::SharedMaterialOf(runner->mainRenderer.Get()), record->alternateMaterial.Get());
}

} // namespace
