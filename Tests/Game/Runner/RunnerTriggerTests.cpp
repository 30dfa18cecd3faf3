// The runner's triggers and track events over the stand-in scene: deadly
// walls rising and falling, the shield against an obstacle, overlapping
// shadow zones, ride gates of the zone's ride type, types outside the
// tables, and the turn point: a turn taken, a fork's two exits, a side
// refused, a turn missed.
#include "Game/Track/RegionManager.h"
#include "Tests/Game/Runner/AnimationWorld.h"
#include "Tests/Game/Runner/MotionWorld.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RideProp.h"
#include "Game/Runner/TrackTrigger.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RunnerTrackParts.h"
#include "Game/Track/TrackPieceLayout.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <string>
#include <vector>

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::RunnerState;
using Quenmoor::TrackPiece;
using Quenmoor::TrackTriggerType;

// A test builds its pieces, hands the first to Place, and then either calls the trigger handlers
// directly or lets frames run up to a turn. The runner exists only after Place.
class RunnerTriggerTest : public motionworld::MotionTest
{
protected:
    void SetUp() override
    {
        MotionTest::SetUp();
        straight = trackshapes::Define(manager, 3, 1, trackshapes::Straight);
        controller = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
        // A stumble is counted in the run's record.
        controller->runStats = zelkor::New<Quenmoor::QMGameRunner::GameStats>();
        controller->trackManager = manager;
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    }
    // Makes a new runner on the given piece, so a test can call it once per case and start each
    // one fresh. The journals are cleared last, which leaves only what the test itself causes.
    void Place(TrackPiece* start)
    {
        MakeRunner(start);
        runner->gameController = controller;
        Quenmoor::RunnerPropsJournal().Clear();
        animationworld::TakeCalls();
    }
    // A marker collider of the type on its own object.
    OrvexEngine::Collider* Marker(int32_t type, int32_t value = 12, bool flag = false, const char* name = "Marker")
    {
        // The trigger and the collider sit on the same object, and the collider is what the
        // handlers receive. The default value 12 is one for which an obstacle falls back to its
        // default cause, 10.
        OrvexEngine::GameObject* object = fakehierarchy::Make(name);
        auto* trigger = object->AddComponent<Quenmoor::TrackTrigger>();
        trigger->type = static_cast<TrackTriggerType>(type);
        trigger->value = value;
        trigger->flag = flag;
        return object->AddComponent<OrvexEngine::BoxCollider>();
    }
    std::vector<std::string> Journal(const std::string& prefix) { return Quenmoor::RunnerPropsJournal().With(prefix); }
    // Runs until the runner is at least at z on its track (at most 5 s).
    void RunTo(float z)
    {
        // Also stops once the runner has left its path or after 300 frames, so reaching z is not
        // guaranteed and the caller has to check where the runner ended up.
        for (int32_t i = 0; i < 300 && runner->trackPosition.z < z && !runner->leftPath; ++i)
            Frame();
    }
    // A straight of 10 and then a left turn: in 5, then 5 to the left.
    TrackPiece* LeftTurnTrack()
    {
        // The turn joins the straight at z = 10 and its corner lies 5 further on, so the turn
        // point is at z = 15 on the track.
        TrackPiece* start = Start(straight);
        turn = Append(start, "Left", {Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(-5, 0, 5)}, trackworld::TurnA);
        return start;
    }

    Quenmoor::PieceDefinition* straight = nullptr;
    Quenmoor::QMGameRunner* controller = nullptr;
    TrackPiece* turn = nullptr;
};

TEST_F(RunnerTriggerTest, ADeadlyWallIsClearedJumpingUpOnAStraightButKillsFallingBackOrOnFoot)
{
    // Only a runner that is both in the air and rising gets over the wall. Falling back onto it
    // kills, and so does running into it with the rising flag set.
    const struct
    {
        bool airborne;
        bool rising;
        RunnerState after;
    } cases[] = {
        {true, true, RunnerState::Running},
        {true, false, RunnerState::Dead},
        {false, true, RunnerState::Dead},
    };
    for (const auto& c : cases)
    {
        Place(StartOn(straight));
        // The jump state is written directly and no frame runs before the trigger, so it cannot
        // change in between.
        runner->airborne = c.airborne;
        runner->rising = c.rising;
        // A marker of type 2 whose value, 4, is the cause of death and whose flag is carried
        // along.
        runner->OnTriggerEnter(Marker(2, 4, true));
        EXPECT_EQ(runner->state, c.after) << c.airborne << c.rising;
        if (c.after == RunnerState::Dead)
        {
            EXPECT_EQ(runner->GetDeathCause(), 4);
            EXPECT_FALSE(runner->onTrack);
            // The marker's type, value and flag are all kept for the fall that follows: 2, 4 and
            // true.
            EXPECT_EQ(runner->pendingFallType, 2);
            EXPECT_EQ(runner->pendingFallCause, 4);
            EXPECT_TRUE(runner->pendingFallFlag);
            EXPECT_EQ(animationworld::Plays(), (std::vector<std::string>{"CrossFade slot10 0.1 4"}));
        }
        else
        {
            // A cleared wall leaves no trace: the runner stays on the track and no animation
            // starts.
            EXPECT_TRUE(runner->onTrack);
            EXPECT_TRUE(animationworld::Plays().empty());
        }
    }
}

TEST_F(RunnerTriggerTest, AShieldTakesTheFirstObstacleAndItsProtectionTheSecondRightAfter)
{
    Quenmoor::PieceDefinition* blocker =
        trackshapes::Define(manager, 3, 2, trackshapes::Straight, trackworld::BlockerA);
    Place(Start(blocker));
    Quenmoor::RunnerPowerupState* powerups = runner->GetPowerups();
    ASSERT_NE(powerups, nullptr);
    powerups->kind7Active = true;
    // The body starts nearly transparent, so the later check for an alpha of 1 proves that the hit
    // changed it.
    Quenmoor::RunnerAnimationRequests::SetBodyAlpha(runner, 0.25f);
    runner->OnTriggerEnter(Marker(4, 5));
    EXPECT_EQ(runner->state, RunnerState::Running);
    EXPECT_FALSE(powerups->GetKind7Active());
    // The first hit uses up the shield and leaves at least 0.2 s of protection behind.
    EXPECT_GE(powerups->protectionTime, 0.2f);
    EXPECT_TRUE(powerups->IsProtected());
    // The body flashes fully opaque.
    EXPECT_EQ(Quenmoor::RunnerAnimationRequests::GetBodyAlpha(runner), 1.0f);
    // No frame runs between the two hits, so the protection has not worn down, and it alone saves
    // the runner now that the shield is gone.
    runner->OnTriggerEnter(Marker(4, 5));
    EXPECT_EQ(runner->state, RunnerState::Running);

    // Unprotected, it kills: with the marker's cause, else the default.
    for (const auto& [value, cause] : {std::pair{5, 5}, std::pair{12, 10}})
    {
        // Place gives a new runner without shield or protection. The marker's value 5 is taken as
        // the cause, while 12 is replaced by 10.
        Place(Start(blocker));
        runner->OnTriggerEnter(Marker(4, value));
        EXPECT_EQ(runner->state, RunnerState::Dead) << value;
        EXPECT_EQ(runner->GetDeathCause(), cause) << value;
    }
}

TEST_F(RunnerTriggerTest, AStumbleObstacleAndASpeedGateTellTheHandlersOnTheirParentsOrLogTheMissingOne)
{
    Place(StartOn(straight));
    OrvexEngine::GameObject* obstacle = fakehierarchy::Make("Obstacle");
    obstacle->AddComponent<Quenmoor::ObstacleHitHandler>();
    OrvexEngine::GameObject* gate = fakehierarchy::Make("Gate");
    gate->AddComponent<Quenmoor::SpeedGateHandler>();
    // Puts the trigger and collider on a child of the given object. The handler is on the parent,
    // so the runner has to look up the hierarchy to find it.
    const auto under = [&](OrvexEngine::GameObject* parent, int32_t type, const char* name)
    {
        OrvexEngine::GameObject* object = motionworld::MakeChild(name, parent);
        object->AddComponent<Quenmoor::TrackTrigger>()->type = static_cast<TrackTriggerType>(type);
        return object->AddComponent<OrvexEngine::BoxCollider>();
    };
    runner->OnTriggerEnter(under(obstacle, 5, "Bar"));
    EXPECT_TRUE(runner->IsStumbling());
    // The stumble is counted in the record that SetUp gave the controller. Without that record
    // there would be nothing to count in.
    EXPECT_EQ(controller->GetRunStats()->stumbles, 1);
    EXPECT_EQ(runner->pendingFallType, 5);
    runner->OnTriggerEnter(under(gate, 11, "Gate marker"));
    EXPECT_EQ(Quenmoor::RunnerTrackJournal().Entries(),
              (std::vector<std::string>{"ObstacleHitHandler.OnHit", "SpeedGateHandler.OnPassed 0.500"}));
    EXPECT_TRUE(ErrorLines().empty());
    // This parent has no handler, so the gate must log one error that names the marker.
    runner->OnTriggerEnter(under(fakehierarchy::Make("Bare"), 11, "Lone gate"));
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Lone gate"), std::string::npos) << errors[0];
}

TEST_F(RunnerTriggerTest, TwoOverlappingShadowZonesFadeTheTintInOnceAndOutOnlyWhenBothAreLeft)
{
    Place(StartOn(straight));
    OrvexEngine::Collider* a = Marker(7);
    OrvexEngine::Collider* b = Marker(7);
    gameworld::SetDeltaTime(1.0f / 60.0f);
    const OrvexEngine::Color shade = Quenmoor::RegionManager::GetShadowTint();
    const OrvexEngine::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    // The fade to the region's shadow tint starts at the first zone and is
    // not restarted by the second, nor undone by leaving one of them.
    runner->OnTriggerEnter(a);
    EXPECT_EQ(runner->tintColor, shade);
    // The first step is taken on entry itself: 20 per second over a frame of 1/60 s gives one
    // third.
    EXPECT_FLOAT_EQ(runner->tintProgress, 20.0f / 60.0f);
    // Half is a value no first step produces. If the second zone or the first exit restarted the
    // fade, it would fall back to one third.
    runner->tintProgress = 0.5f;
    runner->OnTriggerEnter(b);
    runner->OnTriggerExit(a);
    EXPECT_EQ(runner->tintProgress, 0.5f);
    EXPECT_EQ(runner->tintColor, shade);
    // The last zone is left, so the count returns to 0 and a new fade, this time to white, takes
    // its own first step.
    runner->OnTriggerExit(b);
    EXPECT_EQ(runner->tintColor, white);
    EXPECT_FLOAT_EQ(runner->tintProgress, 20.0f / 60.0f);
    EXPECT_EQ(runner->shadowZoneCount, 0);
}

TEST_F(RunnerTriggerTest, ARideGateOfNoRideChangesNothingButStillHidesThePiecesToggleGroup)
{
    TrackPiece* start = StartOn(straight);
    auto* group = fakehierarchy::Make("Group")->AddComponent<Quenmoor::GameObjectGroup>();
    OrvexEngine::GameObject* shown = fakehierarchy::Make("Shown");
    // The toggle group is attached to the piece before the runner is placed on it, with one object
    // that is active at first.
    group->Objects = Quenmoor::GameObjectRefList::New();
    group->Objects->Add(shown);
    start->Layout->ToggleGroup = group;
    Place(start);
    // The ride type comes from the zone the piece belongs to, zone 3, and not from the marker.
    // Zero means no ride, so neither an error nor a ride prop may appear.
    manager->FindZone(3)->RideType = 0;
    runner->OnTriggerEnter(Marker(8));
    EXPECT_EQ(runner->state, RunnerState::Running);
    // Hiding the group does not depend on a ride starting.
    EXPECT_FALSE(shown->get_activeSelf());
    EXPECT_TRUE(Journal("RideProp").empty());
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(RunnerTriggerTest, TriggerAndRideTypesOutsideTheTablesAreLoggedWithTheRunnersTagAndTheValue)
{
    Place(StartOn(straight));
    // The value 12 lies one above 11, the highest type given a reaction in these tests; 40 lies
    // far above it and -1 below the range.
    for (int32_t type : {12, 40, -1})
    {
        runner->OnTriggerEnter(Marker(type, 12, false, "Odd"));
        // Exactly one line per pass: each call to ErrorLines hands over what was logged since the
        // one before, so earlier passes do not add up.
        const std::vector<std::string> errors = ErrorLines();
        ASSERT_EQ(errors.size(), 1u) << type;
        EXPECT_NE(errors[0].find(Quenmoor::RunnerController::LogTag()->ToUtf8()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("Odd"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(std::to_string(type)), std::string::npos) << errors[0];
        EXPECT_EQ(runner->state, RunnerState::Running);
    }
    // Here the trigger type is a known one and the zone's ride type is the value outside the
    // table, so the error has to name 7.
    manager->FindZone(3)->RideType = 7;
    runner->OnTriggerEnter(Marker(8));
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("7"), std::string::npos) << errors[0];
    EXPECT_EQ(runner->state, RunnerState::Running);
}

TEST_F(RunnerTriggerTest, ARequestedLeftTurnIsTakenAtTheTurnPointFacingThePathAtOnceAndAtTheMinimumSpeed)
{
    Place(LeftTurnTrack());
    // At z = 12 the runner is 2 into the turn piece and 3 short of its corner, so the request is
    // waiting when the turn point is reached.
    RunTo(12.0f);
    runner->StartTurn(1);
    // Slows the runner down before the corner, so the speed check after the turn shows that it
    // leaves at no less than the minimum.
    runner->SetSpeedAndScale(0.5f);
    RunTo(15.0f);
    ASSERT_EQ(runner->GetCurrentPiece(), turn);
    // The request is used up by the turn. Left set, it would still be there for a later turn.
    EXPECT_EQ(runner->turnSide, 0);
    EXPECT_FALSE(runner->leftPath);
    // The comparison is exact and made on arrival, so the facing has to jump to the new direction
    // and not swing round over several frames.
    EXPECT_EQ(runner->get_transform()->get_forward(), Vector3(-1, 0, 0));
    EXPECT_EQ(runner->pathDirection, Vector3(-1, 0, 0));
    EXPECT_GE(runner->GetSpeed(), runner->minSpeed);
    Frames(20);
    EXPECT_FALSE(runner->leftPath);
    EXPECT_LT(runner->trackPosition.x, -1.0f); // on the path to the left
    EXPECT_GE(runner->GetSpeed(), runner->minSpeed);
}

TEST_F(RunnerTriggerTest, AtAForkEachSideFollowsItsOwnExit)
{
    // Side 1 asks for left and takes path 0; side 2 asks for right and takes path 1. The paths are
    // numbered in the order in which the fork lists its point rows.
    const struct
    {
        int32_t side;
        int32_t path;
        Vector3 forward;
    } cases[] = {{1, 0, Vector3(-1, 0, 0)}, {2, 1, Vector3(1, 0, 0)}};
    for (const auto& c : cases)
    {
        TrackPiece* start = Start(straight);
        // The side is added to 90, so the two passes define different pieces, 91 and 92.
        Quenmoor::PieceDefinition* definition = trackworld::MakeDefinition(3, 90 + c.side);
        definition->ForkA = definition->TurnA = definition->TurnB = true;
        TrackPiece* fork = trackworld::MakePiece("Fork",
                                                 {{Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(-5, 0, 5)},
                                                  {Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(5, 0, 5)}},
                                                 definition);
        fork->Owner = manager;
        // The fork is linked by hand in both directions and then placed at the straight's exit,
        // which puts its corner at z = 15 like that of the plain turn.
        start->AttachNext(0, fork);
        fork->SetPrevious(start);
        fork->PlaceAtExit(start, 0);
        Place(start);
        RunTo(12.0f);
        runner->StartTurn(c.side);
        RunTo(15.0f);
        ASSERT_EQ(runner->GetCurrentPiece(), fork) << c.side;
        EXPECT_FALSE(runner->leftPath) << c.side;
        EXPECT_EQ(fork->GetCurrentPath(), c.path) << c.side;
        EXPECT_EQ(runner->get_transform()->get_forward(), c.forward) << c.side;
        Frames(20);
        EXPECT_FALSE(runner->leftPath) << c.side;
        EXPECT_EQ(runner->pathDirection, c.forward) << c.side;
        // Multiplying by the exit's direction makes one check serve both sides: x = -2 going left
        // gives 2, and so does x = 2 going right.
        EXPECT_GT(runner->trackPosition.x * c.forward.x, 1.0f) << c.side; // on that exit's side
    }
}

TEST_F(RunnerTriggerTest, AMissedTurnRunsOnFallsAQuarterSecondAfterLeavingThePathAndIsDeadWithinTheSecond)
{
    // No turn asked for, and the right turn the piece does not take.
    for (int32_t side : {0, 2})
    {
        Place(LeftTurnTrack());
        RunTo(12.0f);
        if (side)
            runner->StartTurn(side);
        // Waits for the runner to leave the path, for at most 300 frames. The assertion after the
        // loop tells leaving from running out of frames.
        for (int32_t i = 0; i < 300 && !runner->leftPath; ++i)
            Frame();
        ASSERT_TRUE(runner->leftPath) << side;
        EXPECT_EQ(runner->turnSide, 0);
        // The grace of one second has already lost a frame by the time the loop sees that the path
        // was left.
        EXPECT_FLOAT_EQ(runner->pathEndGrace, 1.0f - 1.0f / 60.0f);
        // It went on past the corner for the turn radius first, and on
        // straight from there.
        EXPECT_NEAR(runner->trackPosition.z, 15.0f + 7.5f, 0.4f);
        Frames(6);
        // Exactly zero: the runner drifts to neither side, even when it had asked for the right
        // turn.
        EXPECT_EQ(runner->trackPosition.x, 0.0f);
        EXPECT_GT(runner->trackPosition.z, 15.0f + 7.5f + 0.9f);
        // Goes back over the six frames just run to find the moment the path was left. The times
        // checked below are measured from there.
        const float leftAt = now - 6.0f / 60.0f;
        Quenmoor::RunnerPropsJournal().Clear();
        animationworld::TakeCalls();
        while (runner->state == RunnerState::Running)
            Frame();
        EXPECT_EQ(runner->state, RunnerState::Falling);
        // The fall begins 0.25 s after leaving, give or take a frame and a half, since the state
        // is only looked at between frames.
        EXPECT_NEAR(now - leftAt, 0.25f, 1.5f / 60.0f);
        EXPECT_EQ(animationworld::Plays(), (std::vector<std::string>{"CrossFade slot8 0.1 4"}));
        while (runner->state == RunnerState::Falling)
            Frame();
        EXPECT_EQ(runner->state, RunnerState::Dead);
        // Death is measured from leaving the path and not from the start of the fall, with the
        // same frame and a half to spare.
        EXPECT_LE(now - leftAt, 1.0f + 1.5f / 60.0f);
    }
}

} // namespace

namespace
{

TEST_F(RunnerTriggerTest, ARollRideAttachesTheRideEffectThroughTheEffectAttachments)
{
    Place(Start(straight));
    // Reads and drops whatever was logged while the runner was being set up, so the count below
    // covers the ride alone.
    ErrorLines();
    ASSERT_TRUE(runner->StartRollRide(1));
    // The stand-in scene's zone and region carry no prefab table, so the
    // effect attachments themselves report the ride effect they were asked for.
    size_t reported = 0;
    // Counts the matching lines only, so other errors do not matter, but the effect must be asked
    // for exactly once.
    for (const std::string& line : ErrorLines())
        reported += line.find("No prefab for theme effect 3") != std::string::npos;
    EXPECT_EQ(reported, 1u);
}

} // namespace
