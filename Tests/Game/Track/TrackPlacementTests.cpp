// Where a finished piece puts its coin run and its pick-up: the points a
// mid-section's coins use, the lane rules inside and at the start of a run,
// the sideways shift of a pick-up on an obstacle piece, and what a prop
// placed on a piece is told.
#include "Game/Track/TrackPiece.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Track/ScriptedDraws.h"
#include "Tests/Game/Track/TrackWorld.h"

#include "Game/Content/Run/RunTuning.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Track/CoinSetRecord.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <string>
#include <vector>

namespace
{

using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;
using Quenmoor::TrackManager;
using Quenmoor::TrackPiece;

// Stands in for the engine's native call and ignores both directions, so rotations mean nothing in
// these tests and only positions are checked. It is registered through an untyped pointer, so the
// compiler does not notice if its parameters stop matching the engine's.
Quaternion LookRotation(Vector3&, Vector3&)
{
    return Quaternion::get_identity();
}

class TrackPlacementTest : public trackworld::TrackTest
{
protected:
    // The native call is registered before any piece places something. Both spawners must have run
    // Awake as well, because a piece is not handed a spawner and has to find it by itself.
    void SetUp() override
    {
        TrackTest::SetUp();
        runnerworld::Install();
        zelkor_add_internal_call("OrvexEngine.Quaternion::INTERNAL_CALL_LookRotation",
                                 reinterpret_cast<const void*>(&LookRotation));
        manager = trackworld::MakeManager({3});
        // Placement depends on the zone's coin set, and a later test writes its lane setting
        // straight into it, so it has to exist from the start.
        manager->FindZone(3)->CoinSet = zelkor::New<Quenmoor::CoinSetRecord>();
        coins = fakehierarchy::Make("Coins")->AddComponent<Quenmoor::CoinPropSpawner>();
        coins->Awake();
        pickups = fakehierarchy::Make("Pickups")->AddComponent<Quenmoor::PickupPropSpawner>();
        pickups->Awake();
    }
    // A piece of zone 3 with a straight path of count points, 1 apart along z.
    TrackPiece* Piece(int32_t count, trackworld::Shape shape = trackworld::Plain)
    {
        // The length is one less than the count: 11 points run from z 0 to z 10.
        std::vector<Vector3> points;
        for (int32_t i = 0; i < count; ++i)
            points.push_back(Vector3(0, 0, static_cast<float>(i)));
        TrackPiece* piece = trackworld::MakePiece("piece", {points}, trackworld::MakeDefinition(3, 1, shape));
        piece->Owner = manager;
        piece->RebuildWorldPaths();
        return piece;
    }
    // Placing a run only queues requests, so the positions can be read here before any coin
    // exists. They come in the order of the run, which lets a test compare them by index.
    std::vector<Vector3> CoinPositions()
    {
        std::vector<Vector3> positions;
        for (int32_t i = 0; i < coins->Requests->get_Count(); ++i)
            positions.push_back((*coins->Requests)[i]->Position);
        return positions;
    }

    TrackManager* manager = nullptr;
    Quenmoor::CoinPropSpawner* coins = nullptr;
    Quenmoor::PickupPropSpawner* pickups = nullptr;
};

TEST_F(TrackPlacementTest, AMidSectionsCoinsLieBetweenItsEighthPointAndTheSixthFromTheEnd)
{
    // The 20 points lie at z 0 to 19. The coins start half a unit after index 8 and end before
    // index 20 - 6 = 14, which leaves room for six.
    TrackPiece* piece = Piece(20, trackworld::MidSection);
    piece->PreferredCoinLane = 1;
    EXPECT_TRUE(piece->TryPlaceCoinRun(0.85f));
    const std::vector<Vector3> positions = CoinPositions();
    ASSERT_EQ(positions.size(), 6u); // 8.5 to 13.5, one unit apart
    for (size_t i = 0; i < positions.size(); ++i)
    {
        EXPECT_FLOAT_EQ(positions[i].z, 8.5f + static_cast<float>(i));
        EXPECT_FLOAT_EQ(positions[i].y, 3.2f); // no anchor: the full height parameter
        EXPECT_FLOAT_EQ(positions[i].x, 0.0f);
    }
    EXPECT_EQ(piece->CoinRunCount, 6);
    EXPECT_EQ(piece->CoinRunLane, 1);

    // The first piece's requests would otherwise still be in the queue and hide that the second
    // piece adds none.
    coins->Requests->Clear();
    // With 12 points the end is index 12 - 6 = 6, which lies before the start at index 8, so no
    // coin fits.
    TrackPiece* shortPiece = Piece(12, trackworld::MidSection);
    shortPiece->PreferredCoinLane = 1;
    shortPiece->TryPlaceCoinRun(0.85f);
    EXPECT_TRUE(CoinPositions().empty());
}

TEST_F(TrackPlacementTest, APlainRunStartsHalfAUnitInAndStopsAtTheRunLimit)
{
    // A new piece has no distance behind it since the last run, so with any spacing asked for it
    // would be refused. Zero takes that condition out of the test.
    Quenmoor::RunTuning::GetInstance()->MinCoinRunSpacing = 0.0f;
    // The path is 10 units long and would hold ten coins at this spacing. The limit ends the run
    // after four.
    Quenmoor::RunTuning::GetInstance()->MaxCoinsPerRun = 4;
    TrackPiece* piece = Piece(11);
    piece->PreferredCoinLane = 2;
    EXPECT_TRUE(piece->TryPlaceCoinRun(0.85f));
    const std::vector<Vector3> positions = CoinPositions();
    ASSERT_EQ(positions.size(), 4u);
    EXPECT_FLOAT_EQ(positions[0].z, 0.5f);
    // Lane 2 lies along up x direction: (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
    EXPECT_FLOAT_EQ(positions[0].x, 0.85f);
    // The run lies on this piece, so the distance starts again from here and the next pieces count
    // up from 0.
    EXPECT_EQ(piece->DistanceSinceCoinRun, 0.0f);
    // The coin kinds follow the run's count: 0 and 1 the first, 2 and 3 the second.
    EXPECT_EQ((*coins->Requests)[0]->Kind, Quenmoor::RunTuning::GetInstance()->CoinLaneModeA);
    EXPECT_EQ((*coins->Requests)[2]->Kind, Quenmoor::RunTuning::GetInstance()->CoinLaneModeB);
}

// Each piece meets one obstacle to its run: no coin lane, a turn, or too little spacing. None of
// them may leave a request behind, which the check at the end covers for all three together.
TEST_F(TrackPlacementTest, ACoinRunGivesUpOnAPieceThatAlreadyHasObjectsOrNoCoinLane)
{
    Quenmoor::RunTuning::GetInstance()->MinCoinRunSpacing = 0.0f;
    TrackPiece* noLane = Piece(11);
    noLane->PreferredCoinLane = TrackPiece::kNoCoinLane;
    EXPECT_FALSE(noLane->TryPlaceCoinRun(0.85f));
    TrackPiece* turn = Piece(11, trackworld::TurnA);
    turn->PreferredCoinLane = 1;
    EXPECT_FALSE(turn->TryPlaceCoinRun(0.85f));
    TrackPiece* spaced = Piece(11);
    spaced->PreferredCoinLane = 1;
    // The spacing stays at 0 for the first two pieces so that it cannot be the reason they are
    // refused. It is raised here, after the third piece was made, because it is read when the run
    // is placed.
    Quenmoor::RunTuning::GetInstance()->MinCoinRunSpacing = 50.0f;
    EXPECT_FALSE(spaced->TryPlaceCoinRun(0.85f));
    EXPECT_TRUE(CoinPositions().empty());
}

TEST_F(TrackPlacementTest, InsideARunTheLaneMovesOneStepAtMostAndNeverAcrossTwo)
{
    struct Case
    {
        int32_t run;
        int32_t code;
        bool accepted;
        int32_t lane;
        bool transition;
    };
    // Codes 0 to 2 name one lane, and the run refuses it when it is two steps away, as from 0 to
    // 2. Codes 4 to 7 leave a choice: the run keeps its own lane if the code allows it and
    // otherwise moves one step. So code 4 keeps lane 0 but takes a run in lane 2 to lane 1. Code 3
    // is refused from either lane tried.
    const Case cases[] = {
        {0, 2, false, 0, false}, {0, 3, false, 0, false}, {0, 1, true, 1, true},   {0, 6, true, 1, true},
        {0, 4, true, 0, false},  {0, 0, true, 0, false},  {1, 0, true, 0, true},   {1, 2, true, 2, true},
        {1, 7, true, 1, false},  {1, 3, false, 1, false}, {2, 0, false, 2, false}, {2, 4, true, 1, true},
        {2, 5, true, 2, false},
    };
    for (const Case& c : cases)
    {
        TrackPiece* piece = Piece(5);
        // A count above 0 is what puts the piece inside a run. With 0 the rules for the start of a
        // run would apply, and the run's lane would not matter.
        piece->CoinRunCount = 3;
        piece->CoinRunLane = c.run;
        piece->PreferredCoinLane = c.code;
        bool transition = false;
        int32_t lane = -1;
        const bool accepted = piece->ChooseCoinLane(manager->FindZone(3), transition, lane);
        EXPECT_EQ(accepted, c.accepted) << c.run << " " << c.code;
        // Outputs are compared only after an accepted choice. In the refused rows the lane and
        // transition columns are fillers.
        if (accepted)
        {
            EXPECT_EQ(lane, c.lane) << c.run << " " << c.code;
            EXPECT_EQ(transition, c.transition) << c.run << " " << c.code;
        }
    }
}

TEST_F(TrackPlacementTest, AtTheStartOfARunTheCodesPickFromTheirLanesAndFlexibleZonesFollowObstacles)
{
    TrackPiece* piece = Piece(5);
    bool transition = false;
    int32_t lane = -1;
    piece->PreferredCoinLane = 5; // 0 or 2
    // The scripted draw is an index into the lanes the code allows: 1 out of 0 and 2 gives lane 2,
    // and below 0 out of 1 and 2 gives lane 1.
    Quenmoor::Testing::QueueDraws({1});
    EXPECT_TRUE(piece->ChooseCoinLane(manager->FindZone(3), transition, lane));
    EXPECT_EQ(lane, 2);
    piece->PreferredCoinLane = 6; // 1 or 2
    Quenmoor::Testing::QueueDraws({0});
    EXPECT_TRUE(piece->ChooseCoinLane(manager->FindZone(3), transition, lane));
    EXPECT_EQ(lane, 1);

    // With this setting the obstacle flags of the definition decide the lane, so no draw is queued
    // from here on.
    manager->FindZone(3)->CoinSet->LaneFlexible = true;
    TrackPiece* obstacle = Piece(5);
    obstacle->Definition->ObstacleB = true;
    EXPECT_TRUE(obstacle->ChooseCoinLane(manager->FindZone(3), transition, lane));
    EXPECT_EQ(lane, 2);
    // A two-lane zone never takes the middle lane.
    manager->FindZone(3)->ZoneType = 1;
    obstacle->Definition->ObstacleB = false;
    // ObstacleC asks for the middle lane. The choice is refused instead of moving to one of the
    // lanes the zone does have.
    obstacle->Definition->ObstacleC = true;
    EXPECT_FALSE(obstacle->ChooseCoinLane(manager->FindZone(3), transition, lane));
}

TEST_F(TrackPlacementTest, APickupOnAnObstaclePieceMovesToTheSideAwayFromTheObstacle)
{
    struct Case
    {
        trackworld::Shape shape;
        bool obstacleA;
        // The expected shift follows from a cross product: up (0, 1, 0) times the direction (0, 0,
        // -1) is (-1, 0, 0), and 0.375 of that gives -0.375 for ObstacleA. ObstacleB takes the
        // opposite side.
        float x;
    };
    // Direction from the middle point back to the one before: (0, 0, -1).
    for (const Case& c : {Case{trackworld::Plain, true, -0.375f}, Case{trackworld::Plain, false, 0.375f}})
    {
        pickups->Requests->Clear();
        TrackPiece* piece = Piece(3, c.shape);
        piece->Definition->ObstacleA = c.obstacleA;
        piece->Definition->ObstacleB = !c.obstacleA;
        piece->Hint = zelkor::New<Quenmoor::PlacementHint>();
        // Forcing the pick-up skips the conditions the next test needs: the piece has no distances
        // and the spawner no weights. The kind then comes from the hint and not from a draw.
        piece->Hint->ForcePickup = true;
        piece->Hint->PickupKind = 7;
        EXPECT_TRUE(piece->TryPlacePickup());
        ASSERT_EQ(pickups->Requests->get_Count(), 1);
        Quenmoor::PropSpawnRequest* request = (*pickups->Requests)[0];
        EXPECT_EQ(request->Kind, 7);
        EXPECT_FLOAT_EQ(request->Position.x, c.x);
        EXPECT_FLOAT_EQ(request->Position.z, 1.0f);
        EXPECT_FLOAT_EQ(request->Position.y, Quenmoor::RunTuning::GetInstance()->PickupHeight);
    }
}

// The conditions are met one after another on the same piece, so each refusal has the next missing
// one as its reason.
TEST_F(TrackPlacementTest, APickupNeedsItsSpacingAndAKindFromTheSpawner)
{
    TrackPiece* piece = Piece(5);
    piece->PickupsAllowed = true;
    EXPECT_FALSE(piece->TryPlacePickup()); // no distance since the last pick-up
    // All three distances are raised together, so spacing can no longer be what stops the pick-up.
    piece->DistanceSincePickup = piece->DistanceSinceTurnOrFork = piece->DistanceSinceMidSection = 1000.0f;
    EXPECT_FALSE(piece->TryPlacePickup()); // the spawner has no weights: kind -1
    pickups->PickupChance = 1.0f;
    pickups->SetWeight(3, 1, true);
    // The total is kept apart from the weights and has to be recomputed after they change. With
    // one weighted kind and a chance of 1 the result is kind 3 whatever is drawn.
    pickups->RecomputeTotal();
    EXPECT_TRUE(piece->TryPlacePickup());
    EXPECT_EQ((*pickups->Requests)[0]->Kind, 3);
    // A zone without a coin set places nothing.
    manager->FindZone(3)->CoinSet = nullptr;
    EXPECT_FALSE(piece->TryPlacePickup());
}

TEST_F(TrackPlacementTest, APlacedCoinIsShownWithItsPieceAndDropsItsShadowOnAMidSection)
{
    TrackPiece* piece = Piece(20, trackworld::MidSection);
    // The piece counts as shown, and the coin is told so in its last journal entry. The plain
    // piece further down keeps its initial state, and its pick-up is told false.
    piece->VisibilityState = 1;
    coins->QueueRequest(1, Vector3(0, 1, 2), Quaternion::get_identity(), 2.0f, piece, 3.0f);
    // The journal is shared by all props, so it is emptied just before the step whose calls are
    // compared. The order matters too: a prop is fully set up before it is shown or hidden.
    Quenmoor::PooledObjectsJournal().Clear();
    coins->ProcessRequests(5);
    ASSERT_EQ(piece->PlacedObjects->get_Count(), 1);
    EXPECT_EQ(Quenmoor::PooledObjectsJournal().Entries(),
              (std::vector<std::string>{"TrackObject.Spawn 1", "TrackObject.StartTimer", "TrackObject.SetShadow false",
                                        "TrackObject.SetVisible true"}));

    // A pick-up drops its shadow only with the track detail on.
    Quenmoor::DeviceSettings::GetCurrent()->trackDetail = Quenmoor::DetailSwitch::On;
    TrackPiece* plain = Piece(5);
    Quenmoor::PooledObjectsJournal().Clear();
    pickups->QueueRequest(4, Vector3(0, 1, 2), Quaternion::get_identity(), 2.0f, plain, 3.0f);
    pickups->ProcessRequests(1);
    EXPECT_EQ(Quenmoor::PooledObjectsJournal().Entries(),
              (std::vector<std::string>{"TrackObject.Spawn 4", "TrackObject.SetShadow true",
                                        "TrackObject.SetLocalOffset", "TrackObject.SetVisible false"}));
}

} // namespace
