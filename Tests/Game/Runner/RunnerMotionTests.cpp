// The runner's motion along the track over the stand-in scene: following
// the built pieces at its speed, the step it measures, a frame of no time,
// being pulled to the ground or flying above it, landing while falling and
// the falling death, running off a dead end or off the end of a bad path,
// and a lane past the piece's paths.
#include "Tests/Game/Runner/MotionWorld.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Runner/RideProp.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/ZoneRecord.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::RunnerState;
using Quenmoor::TrackPiece;

bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class RunnerMotionTest : public motionworld::MotionTest
{
protected:
    void SetUp() override
    {
        MotionTest::SetUp();
        straight = trackshapes::Define(manager, 3, 1, trackshapes::Straight);
    }
    // A runner standing h above the track on a straight, not moving up or
    // down, for one frame of no time (the height test without gravity).
    void StandAbove(float h)
    {
        runner->get_transform()->set_position(Vector3(0, h, 0));
        runner->verticalSpeed = 0.0f;
        Frame(0.0f);
    }

    Quenmoor::PieceDefinition* straight = nullptr;
};

TEST_F(RunnerMotionTest, ARunnerFollowsTheBuiltPiecesAtItsSpeedOnTheGroundAndMeasuresItsStep)
{
    TrackPiece* start = StartOn(straight);
    MakeRunner(start);
    ASSERT_EQ(runner->GetSpeed(), 10.0f);
    Frames(66);
    const Vector3 at = Position();
    EXPECT_NEAR(at.z, 11.0f, 1e-3f);
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_EQ(runner->state, RunnerState::Running);
    EXPECT_TRUE(runner->grounded);
    EXPECT_NE(runner->GetCurrentPiece(), start); // into the next piece past 10
    // A sixth of a unit in a 60th of a second: (d / dt / 60)^2 * 4.5.
    EXPECT_NEAR(runner->GetStepEnergy(), 0.125f, 1e-3f);
    EXPECT_EQ(runner->lookPoint, at + Vector3(0, 0.5f, 0));
}

TEST_F(RunnerMotionTest, AFrameOfNoTimeMovesNothingMeasuresNoStepAndLeavesTheTimersAlone)
{
    MakeRunner(StartOn(straight));
    Frames(10);
    runner->StartTurn(1);
    runner->jumpDelay = 0.5f;
    Frame();
    const Vector3 before = Position();
    const float turnTime = runner->turnTime;
    Frame(0.0f);
    EXPECT_EQ(Position(), before);
    EXPECT_EQ(runner->GetStepEnergy(), 0.0f);
    EXPECT_EQ(runner->GetLateralGap(), 0.0f);
    EXPECT_EQ(runner->turnTime, turnTime);
    EXPECT_FLOAT_EQ(runner->jumpDelay, 0.5f - 1.0f / 60.0f);
}

TEST_F(RunnerMotionTest, OnFootTheRunnerIsPulledDownFromUpToThreeAboveTheTrackButNotFromHigher)
{
    MakeRunner(StartOn(straight));
    Frames(2);
    const struct
    {
        float above;
        float after;
    } cases[] = {{0.0f, 0.0f}, {3.0f, 0.0f}, {3.0001f, 3.0001f}};
    for (const auto& c : cases)
    {
        StandAbove(c.above);
        EXPECT_EQ(Position().y, c.after) << c.above;
        EXPECT_EQ(runner->height, c.after) << c.above;
    }
}

TEST_F(RunnerMotionTest, AnAirborneRunnerFliesAboveTheTrackAndLandsOnItWhenItComesDown)
{
    Quenmoor::GameSoundManager::instance = fakehierarchy::Make("sound")->AddComponent<Quenmoor::GameSoundManager>();
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::CharacterRecord::selected = zelkor::New<Quenmoor::CharacterRecord>();
    MakeRunner(StartOn(straight));
    Frames(2);
    // As a jump leaves it: in the air, still counted on the ground.
    runner->airborne = true;
    runner->verticalSpeed = 8.0f;
    Frame();
    EXPECT_GT(Position().y, 0.0f);
    int32_t frames = 0;
    while (runner->airborne && frames++ < 120)
        Frame();
    EXPECT_FALSE(runner->airborne);
    EXPECT_TRUE(runner->grounded);
    EXPECT_EQ(Position().y, 0.0f);
    EXPECT_EQ(runner->verticalSpeed, 0.0f);
    // Up at 8 against -25 and down again: 0.64 s.
    EXPECT_NEAR(frames, 38, 2);
    EXPECT_TRUE(Quenmoor::SoundJournal().Contains("GameSoundManager.PlayVoice 35 1 1"));
}

TEST_F(RunnerMotionTest, AFallingRunnerUpToSixBelowTheTrackLandsWhileOneFurtherDownFallsAndDiesHalfASecondLater)
{
    MakeRunner(StartOn(straight));
    Frames(2);
    const struct
    {
        float below;
        RunnerState after;
    } cases[] = {{0.0f, RunnerState::Running}, {6.0f, RunnerState::Running}, {6.01f, RunnerState::Falling}};
    for (const auto& c : cases)
    {
        runner->SetState(RunnerState::Falling);
        runner->onTrack = true;
        runner->timeBelowGround = 0.0f;
        StandAbove(-c.below);
        EXPECT_EQ(runner->state, c.after) << c.below;
    }
    ASSERT_EQ(runner->state, RunnerState::Falling);
    Frames(29);
    EXPECT_EQ(runner->state, RunnerState::Falling);
    // Half a second below the track.
    Frame();
    EXPECT_EQ(runner->state, RunnerState::Dead);
}

TEST_F(RunnerMotionTest, RunningOntoADeadEndKeepsTheHeadingAtFullSpeedAndIsDeadAfterAQuarterSecond)
{
    TrackPiece* start = Start(straight);
    TrackPiece* end = Append(start, "End", {Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(0, 0, 10)});
    end->Definition->Kind = 2;
    MakeRunner(start);
    while (!runner->leftPath)
        Frame();
    EXPECT_EQ(runner->GetCurrentPiece(), end);
    EXPECT_FLOAT_EQ(runner->pathEndGrace, 0.25f - 1.0f / 60.0f);
    const float leftAt = now;
    const Vector3 from = Position();
    Frames(6);
    EXPECT_NEAR(Position().z - from.z, 1.0f, 1e-3f); // straight on at 10
    EXPECT_EQ(Position().x, 0.0f);
    while (runner->state != RunnerState::Dead && now - leftAt < 2.0f)
        Frame();
    EXPECT_NEAR(now - leftAt, 0.25f, 1.5f / 60.0f);
}

TEST_F(RunnerMotionTest, APathPointThatIsNotANumberEndsThePathThereAndTheRunnerFallsAsAtADeadEnd)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vector3& bad : {Vector3(nan, 0, 10), Vector3(0, inf, 10)})
    {
        TrackPiece* start = Start(straight);
        TrackPiece* piece = Append(start, "Bad", {Vector3(0, 0, 0), Vector3(0, 0, 5), bad});
        // The layout's length comes with it, as the data's does.
        (*piece->Layout->Paths)[0]->Length = 10.0f;
        MakeRunner(start);
        for (int32_t i = 0; i < 120 && runner->state != RunnerState::Dead; ++i)
        {
            Frame();
            ASSERT_TRUE(IsFinite(Position())) << i;
        }
        EXPECT_TRUE(runner->leftPath);
        EXPECT_EQ(runner->state, RunnerState::Dead);
        // It ran straight on from the last good point, 15 units along.
        EXPECT_NEAR(Position().x, 0.0f, 1e-4f);
        EXPECT_GT(Position().z, 15.0f);
    }
}

TEST_F(RunnerMotionTest, ALanePastThePiecesPathsAsksForTheDebuggerBreakAndTheFrameGoesOnWithoutNaN)
{
    TrackPiece* start = StartOn(straight);
    MakeRunner(start);
    Frames(3);
    start->CurrentPathIndex = 5;
    EXPECT_NO_THROW(Frame());
    EXPECT_GE(motionworld::Breaks(), 1);
    EXPECT_TRUE(IsFinite(Position()));
    EXPECT_TRUE(IsFinite(runner->get_transform()->get_forward()));
    EXPECT_TRUE(IsFinite(runner->trackDirection));
    EXPECT_NO_THROW(Frames(30));
    EXPECT_TRUE(IsFinite(Position()));
}

TEST_F(RunnerMotionTest, SpeedIsTheLengthOfVelocitySoAnAccelerationCountsForOneFrameOnAStraight)
{
    MakeRunner(StartOn(straight));
    Frames(2);
    runner->AddAcceleration(60.0f); // one unit per second more, on each axis, this frame
    Frame();
    EXPECT_NEAR(runner->GetSpeed(), Vector3(1, 1, 11).get_magnitude(), 1e-4f);
    // The straight lays the velocity along the track again at that speed.
    EXPECT_EQ(runner->velocity.x, 0.0f);
    Frame();
    EXPECT_NEAR(runner->GetSpeed(), Vector3(1, 1, 11).get_magnitude(), 1e-4f);
    runner->SetSpeedAndScale(0.5f);
    Frame();
    EXPECT_EQ(runner->GetSpeed(), 10.0f); // never below the minimum on the track
}

TEST_F(RunnerMotionTest, OnAPieceWithAnObstacleFlagTheRunnerFallsOffPastTheZonesThreshold)
{
    MakeRunner(StartOn(straight));
    Quenmoor::ZoneRecord* zone = manager->FindZone(3);
    ASSERT_NE(zone, nullptr);
    for (int32_t i = 0; i < manager->Zones->get_Count(); ++i)
        if ((*manager->Zones)[i].Get() == zone)
            manager->CurrentZoneIndex = i;
    zone->EdgeWidth = 0.0f;
    zone->FallThreshold = 0.5f;
    struct Case
    {
        bool obstacleA, obstacleC;
        float steering;
        bool falls;
    };
    const Case cases[] = {
        {true, false, 0.8f, true}, {false, true, -0.8f, true}, {true, false, 0.3f, false}, {false, false, 0.8f, false}};
    for (const Case& c : cases)
    {
        straight->ObstacleA = c.obstacleA;
        straight->ObstacleC = c.obstacleC;
        runner->steering = c.steering;
        EXPECT_EQ(runner->CheckEdgeFall(false), c.falls) << c.obstacleA << c.obstacleC << " " << c.steering;
    }
}

} // namespace
