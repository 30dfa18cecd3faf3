// The runner's fields, start-up and reset, its speed limits and acceleration,
// the tuning values it refuses, its delayed actions and its class-wide
// prop-ride events, over the stand-in scene.
#include "Tests/Game/Runner/AnimationWorld.h"
#include "Tests/Game/Runner/RunnerWorld.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerShadowRig.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionRecord.h"
#include "Game/Track/TrackManager.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Light.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <cmath>
#include <limits>

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::DeathCause;
using Quenmoor::RunnerController;
using Quenmoor::RunnerState;

// Compares component by component with gtest's tolerance of 4 ULPs, so a last-bit rounding
// difference still passes. A failure is reported at the lines of this helper and not at the
// caller's, so a test that calls it several times doesn't show which call failed.
void ExpectVector(Vector3 actual, Vector3 expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

class RunnerControllerTest : public runnerworld::RunnerTest
{
};

TEST_F(RunnerControllerTest, ANewRunnerHasItsDefaultsAndStartTakesTheControllersGravityAndTheStartPiece)
{
    // A second runner beside the fixture's own, because the defaults have to be read before Awake
    // or Start has touched any field.
    auto* fresh = fakehierarchy::Make("fresh")->AddComponent<RunnerController>();
    EXPECT_FLOAT_EQ(fresh->minSpeed, 10.0f);
    EXPECT_FLOAT_EQ(fresh->maxSpeed, 20.0f);
    ExpectVector(fresh->velocity, Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(fresh->speed, 0.0f);
    EXPECT_EQ(fresh->state, RunnerState::Running);
    EXPECT_EQ(fresh->deathCause, DeathCause::None);
    EXPECT_EQ(fresh->pendingFallCause, DeathCause::None);
    EXPECT_EQ(fresh->savedPowerId, -1);
    EXPECT_FLOAT_EQ(fresh->stumbleWindow, 10.0f);
    EXPECT_FLOAT_EQ(fresh->rideTime, 10.0f);
    ExpectVector(fresh->rideEffectOffset, Vector3(0, 0, 0.6f));
    EXPECT_TRUE(fresh->rising);

    // Neither the default nor the expected result, so the -25 checked after Start can only have
    // been written by the runner's start-up.
    fresh->gravity = 3.0f;
    fresh->Awake();
    // Fatal on a mismatch, since the next line indexes the list and would read past its end if it
    // were shorter.
    ASSERT_EQ(fresh->jumpSlots->get_Count(), 3);
    EXPECT_EQ((*fresh->jumpSlots)[1], 13);
    fresh->Start();
    EXPECT_FLOAT_EQ(fresh->gravity, -25.0f);
    EXPECT_EQ(fresh->currentPiece.Get(), piece);
    EXPECT_EQ(fresh->trackManager.Get(), manager);
    // Facing down the track with the minimum speed along it.
    ExpectVector(fresh->trackDirection, Vector3(0, 0, -1));
    EXPECT_FLOAT_EQ(fresh->speed, 10.0f);
    ExpectVector(fresh->velocity, Vector3(0, 0, 10));
    // 20 lies beyond the stumbleWindow of 10 checked above, so a freshly started runner doesn't
    // count as having just stumbled.
    EXPECT_FLOAT_EQ(fresh->timeSinceStumble, 20.0f);
}

TEST_F(RunnerControllerTest, SpeedLimitsResetTheSpeedAlongTheAbsoluteTrackDirection)
{
    // Setting the limits also sets the speed: it drops or rises to the new minimum, here 15,
    // whatever it was before.
    runner->SetSpeedLimits(15.0f, 30.0f);
    EXPECT_FLOAT_EQ(runner->GetSpeed(), 15.0f);
    // The track runs along -z; the velocity is along +z.
    ExpectVector(runner->velocity, Vector3(0, 0, 15));

    // A unit vector (0.36 + 0.64 = 1), so the components of the velocity show the speed directly:
    // 20 * 0.6 = 12 and 20 * 0.8 = 16. The negative x comes out positive because the absolute
    // value of each component is used.
    runner->trackDirection = Vector3(-0.6f, 0.0f, 0.8f);
    runner->SetSpeed(20.0f, false);
    ExpectVector(runner->velocity, Vector3(12.0f, 0.0f, 16.0f));
    EXPECT_FLOAT_EQ(runner->GetEffectiveMaxSpeed(), 30.0f);
    // The power-up doubles the effective maximum, 30 to 60, without a new call to SetSpeedLimits:
    // the value is worked out when it is asked for.
    powerups->kind8Active = true;
    EXPECT_FLOAT_EQ(runner->GetEffectiveMaxSpeed(), 60.0f);
}

TEST_F(RunnerControllerTest, AMinimumAboveTheMaximumWinsEverywhereButTheClamp)
{
    // Limits in the wrong order are taken as they are, neither swapped nor refused, and the speed
    // still starts from the minimum.
    runner->SetSpeedLimits(25.0f, 20.0f);
    EXPECT_FLOAT_EQ(runner->GetSpeed(), 25.0f);
    // With false the minimum is enforced, so 5 is raised to 25, even though that is above the
    // maximum of 20.
    runner->SetSpeed(5.0f, false);
    EXPECT_FLOAT_EQ(runner->GetSpeed(), 25.0f);
    // With true the minimum is skipped and 5 stands as given.
    runner->SetSpeed(5.0f, true);
    EXPECT_FLOAT_EQ(runner->GetSpeed(), 5.0f);

    // Brings the speed back above the maximum first; at the 5 left by the previous step the clamp
    // would have nothing to cut.
    runner->SetSpeed(25.0f, false);
    // The clamp looks at the maximum alone, so 25 becomes 20 and the velocity ends below the
    // minimum speed.
    runner->ClampToMaxSpeed();
    EXPECT_FLOAT_EQ(runner->velocity.get_magnitude(), 20.0f);
}

TEST_F(RunnerControllerTest, AccelerationAddsToAllThreeComponentsUntilCleared)
{
    runner->AddAcceleration(2.0f);
    runner->AddAcceleration(0.5f);
    ExpectVector(runner->acceleration, Vector3(2.5f, 2.5f, 2.5f));
    // Holds just the latest amount added, 0.5, and not the running sum of 2.5 that the vector
    // carries.
    EXPECT_FLOAT_EQ(runner->lastAcceleration, 0.5f);
    runner->ClearAcceleration();
    ExpectVector(runner->acceleration, Vector3(0, 0, 0));
}

TEST_F(RunnerControllerTest, ANegativeOrNonFiniteTuningValueKeepsTheCurrentOne)
{
    // Every ordered comparison with NaN is false, so a plain "less than zero" test would let it
    // through; it needs a check of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {-1.0f, nan, inf, -inf})
    {
        // Both arguments are bad, so neither limit moves and the speed stays at 10. Because a
        // refused value leaves nothing behind, each pass starts from the same defaults as the
        // first.
        runner->SetSpeedLimits(bad, bad);
        EXPECT_FLOAT_EQ(runner->minSpeed, 10.0f) << bad;
        EXPECT_FLOAT_EQ(runner->maxSpeed, 20.0f) << bad;
        EXPECT_FLOAT_EQ(runner->GetSpeed(), 10.0f) << bad;
        runner->SetJumpSpeeds(bad, bad);
        EXPECT_FLOAT_EQ(runner->minJumpSpeed, 8.0f) << bad;
        EXPECT_FLOAT_EQ(runner->maxJumpSpeed, 10.0f) << bad;
    }
    // The -1 is left out here because a negative gravity is legal: the standing value is itself
    // -25.
    for (float bad : {nan, inf, -inf})
    {
        runner->SetGravity(bad);
        EXPECT_FLOAT_EQ(runner->gravity, -25.0f) << bad;
    }
    // Values read with the runner's prefab are held to the same rule at wake-up.
    auto* loaded = fakehierarchy::Make("loaded")->AddComponent<RunnerController>();
    // Four fields are spoiled and maxJumpSpeed gets a good 12, which differs from its default of
    // 10, so the checks can tell a kept value from a restored one.
    loaded->minSpeed = nan;
    loaded->maxSpeed = -20.0f;
    loaded->gravity = inf;
    loaded->minJumpSpeed = -1.0f;
    loaded->maxJumpSpeed = 12.0f;
    // Gives Awake an animation table to find, so that a missing table can't add to the number of
    // errors counted below.
    animationworld::AddTableSource(loaded->get_gameObject());
    LogLines();
    loaded->Awake();
    EXPECT_FLOAT_EQ(loaded->minSpeed, 10.0f);
    EXPECT_FLOAT_EQ(loaded->maxSpeed, 20.0f);
    EXPECT_FLOAT_EQ(loaded->gravity, -25.0f);
    EXPECT_FLOAT_EQ(loaded->minJumpSpeed, 8.0f);
    EXPECT_FLOAT_EQ(loaded->maxJumpSpeed, 12.0f);
    // One line for each of the four refused fields; the accepted maxJumpSpeed adds none.
    EXPECT_EQ(ErrorLines().size(), 4u);
    // One good limit still lands beside a bad one.
    runner->SetSpeedLimits(nan, 40.0f);
    EXPECT_FLOAT_EQ(runner->minSpeed, 10.0f);
    EXPECT_FLOAT_EQ(runner->maxSpeed, 40.0f);
}

TEST_F(RunnerControllerTest, AResetForTheRunPutsADeadRiderBackToRunningWithThePropHiddenAndNoPendingFall)
{
    auto* prop = fakehierarchy::Make("board")->AddComponent<Quenmoor::RideProp>();
    prop->shown = true;
    runner->rideProp = prop;
    runner->SetState(RunnerState::PropRide);
    // Dying during the ride leaves the state at Dead with the prop still to be put away, so the
    // reset has to undo both. The cause 9 differs from the pending cause 7 set below, which keeps
    // the two fields apart.
    runner->Die(9, 0.0f);
    // From here the fields are set by hand to values other than those a reset leaves, so each
    // check below fails if the reset skips its field.
    runner->sliding = true;
    runner->jumpDelay = 1.0f;
    runner->onTrack = false;
    runner->leftPath = true;
    runner->pendingFallType = 2;
    runner->pendingFallCause = 7;
    runner->pendingFallFlag = true;
    powerups->kind7Active = true;
    // Protection is started as well as a power-up, since the two are asked about separately and
    // the reset must end both.
    powerups->StartProtection(2.0f, true);
    Quenmoor::ClearSeamJournals();

    runner->ResetForRun();
    EXPECT_EQ(runner->GetState(), RunnerState::Running);
    // Dead is recorded as the previous state, so the reset returns to Running through a state
    // change that remembers where it came from.
    EXPECT_EQ(runner->previousState, RunnerState::Dead);
    EXPECT_FALSE(prop->shown);
    EXPECT_EQ(runner->GetDeathCause(), DeathCause::None);
    EXPECT_FALSE(runner->IsSliding());
    EXPECT_FALSE(runner->IsJumpPending());
    EXPECT_TRUE(runner->onTrack);
    EXPECT_FALSE(runner->leftPath);
    EXPECT_EQ(runner->pendingFallType, 0);
    EXPECT_EQ(runner->pendingFallCause, DeathCause::None);
    EXPECT_FALSE(runner->pendingFallFlag);
    EXPECT_FALSE(powerups->AnyPowerupActive());
    EXPECT_FALSE(powerups->IsProtected());
}

// The reset re-parents the rig under the runner, which zeroes its objects'
// placements; the region's must survive it, or the sun turns with the
// runner and the shadow light sits at its feet.
TEST_F(RunnerControllerTest, AResetForTheRunPlacesTheShadowRigFromTheRegionAfterReParentingIt)
{
    auto* rig = runner->GetComponent<Quenmoor::RunnerShadowRig>();
    ASSERT_NE(rig, nullptr);
    // Made with no parent, so the parent check after the reset proves that the reset itself moved
    // the object under the runner.
    rig->sunLight = fakehierarchy::Make("sun")->AddComponent<OrvexEngine::Light>();
    rig->lightAndShadow = fakehierarchy::Make("light and shadow")->AddComponent<Quenmoor::GameBehaviour>();
    auto* region = fakehierarchy::Make("region")->AddComponent<Quenmoor::RegionRecord>();
    region->SunCameraPosition = Vector3(1, 2, 3);
    region->SunCameraRotation = Vector3(0, 90, 0);
    region->LightAndShadowPosition = Vector3(0, 4, 0);
    manager->Region = region;
    Quenmoor::QMGameRunner::Current()->runner = runner;

    runner->ResetForRun();
    const fakehierarchy::Node& sun = fakehierarchy::NodeOf(rig->sunLight->get_gameObject());
    EXPECT_EQ(sun.parent, runner->get_gameObject()->GetInstanceID());
    ExpectVector(sun.localPosition, Vector3(1, 2, 3));
    // A turn of 90 degrees about y carries forward (0, 0, 1) to (1, 0, 0). Had the re-parenting
    // wiped the rotation, x would be 0.
    const Vector3 facing = sun.localRotation * Vector3(0, 0, 1);
    EXPECT_NEAR(facing.x, 1.0f, 1e-5f) << "the region's sun direction, not the runner's facing";
    ExpectVector(fakehierarchy::NodeOf(rig->lightAndShadow->get_gameObject()).localPosition, Vector3(0, 4, 0));

    // Without a region the reset leaves the rig where the re-parenting puts it.
    manager->Region = nullptr;
    // The sun stood at (1, 2, 3) after the first reset, so the zero position shows that each reset
    // re-parents again and clears the old placement.
    runner->ResetForRun();
    ExpectVector(fakehierarchy::NodeOf(rig->sunLight->get_gameObject()).localPosition, Vector3(0, 0, 0));
}

TEST_F(RunnerControllerTest, ADelayedJumpAndStumbleFireWhenTheirCountdownRunsOut)
{
    // True means that the jump was accepted, not that it has begun: the runner stays on the ground
    // until the countdown ends.
    EXPECT_TRUE(runner->Jump(0.3f));
    EXPECT_TRUE(runner->IsJumpPending());
    EXPECT_FALSE(runner->IsAirborne());
    // Each tick takes 0.2 off: 0.3 leaves 0.1 after the first, and the second passes zero and
    // fires the jump.
    gameworld::SetDeltaTime(0.2f);
    runner->TickDelayedActions();
    EXPECT_FALSE(runner->IsAirborne());
    runner->TickDelayedActions();
    EXPECT_TRUE(runner->IsAirborne());
    EXPECT_FLOAT_EQ(runner->verticalSpeed, 10.0f);

    // Lands the runner by hand, as no movement step runs in this test.
    runner->airborne = false;
    EXPECT_TRUE(runner->Stumble(0.1f, false));
    EXPECT_TRUE(runner->IsStumblePending());
    EXPECT_FALSE(runner->IsStumbling());
    runner->TickDelayedActions();
    EXPECT_TRUE(runner->IsStumbling());
    // The tick overshoots, 0.1 - 0.2 = -0.1, yet the delay must read exactly 0 and not keep the
    // negative remainder.
    EXPECT_FLOAT_EQ(runner->stumbleDelay, 0.0f);
}

TEST_F(RunnerControllerTest, ThePropRideEventsReachTheirListenersUntilRemoved)
{
    int32_t started = 0;
    int32_t ended = 0;
    // The handlers capture locals by reference while the events belong to the class and outlive
    // the test. Both must be removed before the test returns, or a later raise would write to dead
    // stack variables.
    auto* onStarted = RunnerController::PropRideHandler::Create([&started]() { ++started; });
    auto* onEnded = RunnerController::PropRideHandler::Create([&ended]() { ++ended; });
    RunnerController::RaisePropRideStarted(); // no listener: nothing
    RunnerController::add_PropRideStarted(onStarted);
    RunnerController::add_PropRideEnded(onEnded);
    RunnerController::RaisePropRideStarted();
    RunnerController::RaisePropRideEnded();
    RunnerController::remove_PropRideStarted(onStarted);
    // Raised after the removal, so a count of 2 below would mean that the listener was still
    // attached.
    RunnerController::RaisePropRideStarted();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
    RunnerController::remove_PropRideEnded(onEnded);
}

} // namespace
