// Track pieces over the stand-in scene: creation from a definition with the
// named or a random variant, recycling with and without the pool flag, the
// links of AttachNext, the waypoint events in their order, the pacing
// measures along a run of obstacles, the queries on damaged layouts and the
// track layer.
#include "Tests/Game/Track/TrackWorld.h"

#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionManager.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <string>
#include <vector>

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::PieceDefinition;
using Quenmoor::TrackManager;
using Quenmoor::TrackPiece;
using trackworld::MakeDefinition;
using trackworld::MakePiece;

// The handlers below are plain functions with no context argument, so what they hear goes into
// this shared list. SetUp empties it for each test, and a test that compares it must clear it
// again before the step it measures.
std::vector<std::string> g_Heard;

// Each of the four handlers writes its own word before the index, so one list shows both which
// events were raised and in which order. The piece argument is not recorded.
void HearWaypoint(TrackPiece*, int32_t index)
{
    g_Heard.push_back("waypoint " + std::to_string(index));
}
void HearTurn(TrackPiece*, int32_t index)
{
    g_Heard.push_back("turn " + std::to_string(index));
}
void HearEntered(TrackPiece*, int32_t index)
{
    g_Heard.push_back("entered " + std::to_string(index));
}
void HearLeft(TrackPiece*, int32_t index)
{
    g_Heard.push_back("left " + std::to_string(index));
}

// A test's local pointer keeps its value when the object behind it is destroyed, so comparing it
// with nullptr proves nothing. The engine's own conversion to bool tells a destroyed object from a
// living one.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Three points 5 apart give a length of 10, the amount by which the distances in the pacing and
// coin run tests grow for each piece. The middle point at z 5 is the one the turn point test looks
// for.
const std::vector<Vector3> kStraight = {Vector3(0, 0, 0), Vector3(0, 0, 5), Vector3(0, 0, 10)};

class TrackPieceTest : public trackworld::TrackTest
{
protected:
    // The base class sets up the scene first, since making the manager needs it. The manager knows
    // zone 3, the same zone that the definitions in these tests name.
    void SetUp() override
    {
        TrackTest::SetUp();
        g_Heard.clear();
        // A fixed seed makes the random variant picks come out the same on each run.
        Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(7);
        manager = trackworld::MakeManager({3});
    }
    // Without a definition of its own a piece gets a newly made one, so a test can change one
    // piece's definition without reaching the others.
    TrackPiece* Straight(const char* name, PieceDefinition* definition = nullptr)
    {
        return MakePiece(name, {kStraight}, definition ? definition : MakeDefinition(3, 1));
    }
    TrackManager* manager = nullptr;
};

// LastVariant is the witness of a random pick: it stands at -1 until one is drawn, so a request by
// a known name must leave it there. The pieces A and B serve as prefabs for the two variants.
TEST_F(TrackPieceTest, CreateTakesTheNamedVariantAndFallsBackToTheRandomPickForAnEmptyOrUnknownName)
{
    PieceDefinition* definition = MakeDefinition(3, 1);
    OrvexEngine::GameObject* prefabA = Straight("A")->get_gameObject();
    OrvexEngine::GameObject* prefabB = Straight("B")->get_gameObject();
    trackworld::AddVariant(definition, "a", prefabA);
    trackworld::AddVariant(definition, "b", prefabB);

    TrackPiece* named = TrackPiece::Create(definition, manager, ZSTR("b"));
    ASSERT_TRUE(Alive(named));
    EXPECT_EQ(named->Variant->Name->ToUtf8(), "b");
    EXPECT_EQ(definition->LastVariant, -1); // no pick was drawn
    // Each name fails in its own way: empty, null, and set but unknown. The last index is read
    // before each call. On the first pass it is -1, so either pick will do; after that two
    // variants leave one choice, and the picks run 0, 1, 0 or 1, 0, 1.
    for (System::String* name : {ZSTR(""), static_cast<System::String*>(nullptr), ZSTR("missing")})
    {
        const int32_t last = definition->LastVariant;
        TrackPiece* picked = TrackPiece::Create(definition, manager, name);
        ASSERT_TRUE(Alive(picked));
        EXPECT_NE(definition->LastVariant, last); // a pick never repeats the last one
        // LastVariant is an index into Variants, so this ties the piece that was made to the pick
        // that was recorded.
        EXPECT_EQ(picked->Variant, (*definition->Variants)[definition->LastVariant]);
    }
    // Made pieces hang under the manager and carry fresh serials.
    EXPECT_EQ(fakehierarchy::NodeOf(named->get_gameObject()).parent, manager->get_gameObject()->m_InstanceID);
    // The two prefabs were not made through Create and take no serial here, so the named piece is
    // the first. The count of 4 is that piece and the three of the loop.
    EXPECT_EQ(named->Serial, 1);
    EXPECT_EQ(TrackPiece::CreatedCount, 4);
    // The stand-in scene's clones carry no components, so each gets a piece
    // added (and says so); the real engine's clones are in test_game_engine.
    for (const std::string& line : ErrorLines())
        EXPECT_NE(line.find("has no track piece; one was added"), std::string::npos) << line;
}

// The definition has no variants at all, so neither the name nor the random pick finds a prefab.
// The caller gets null rather than an empty piece and has to check for it.
TEST_F(TrackPieceTest, CreateWithoutAnythingToMakeLogsAndAnswersNull)
{
    PieceDefinition* definition = MakeDefinition(3, 1);
    EXPECT_EQ(TrackPiece::Create(definition, manager, ZSTR("x")), nullptr);
    EXPECT_FALSE(ErrorLines().empty());
}

// The positions 59 and 61 lie on either side of the cull distance, so the nearer piece stays
// active and the farther one is switched off. The positions are set before Initialise because that
// call does the measuring.
TEST_F(TrackPieceTest, InitialiseResetsThePieceAndHidesOneBeyondTheCullDistance)
{
    TrackPiece* near = Straight("Near");
    TrackPiece* far = Straight("Far");
    fakehierarchy::NodeOf(far->get_gameObject()).localPosition = Vector3(0, 0, 61);
    fakehierarchy::NodeOf(near->get_gameObject()).localPosition = Vector3(0, 0, 59);
    // These are values a used piece could still carry. Initialise has to replace both, the heading
    // with 0 and the path index with -1, or a reused piece would start out halfway through its
    // last use.
    near->Heading = 45.0f;
    near->CurrentPathIndex = 1;
    // The 2 and the true come back below as PreferredCoinLane and PickupsAllowed: a piece takes
    // both from its variant, not from its definition.
    auto* variant = zelkor::New<Quenmoor::PieceVariant>(ZSTR("v"), 1, 2, true, 1);
    near->Initialise(manager, near->Definition, variant);
    far->Initialise(manager, far->Definition, variant);
    EXPECT_TRUE(fakehierarchy::NodeOf(near->get_gameObject()).activeSelf);
    EXPECT_FALSE(fakehierarchy::NodeOf(far->get_gameObject()).activeSelf);
    EXPECT_EQ(near->Heading, 0.0f);
    EXPECT_EQ(near->CurrentPathIndex, -1);
    EXPECT_EQ(near->PreferredCoinLane, 2);
    EXPECT_TRUE(near->PickupsAllowed);
    EXPECT_EQ(near->CoinRunParameter, 0.5f);
    // The offset runs from the piece back towards the origin, so a piece at z 61 has -61 and not
    // 61.
    EXPECT_EQ(far->CameraOffset.z, -61.0f);
    // Serials follow the order of the Initialise calls: near came first, so far has the next
    // number.
    EXPECT_EQ(far->Serial, near->Serial + 1);
}

// Three pieces go through the same call: one with the pool setting off, one with it on but no pool
// of its own, and one that belongs to a pool. The first two are destroyed; the third is emptied,
// hidden and kept.
TEST_F(TrackPieceTest, WithoutThePoolRecycleDestroysAndWithItOnlyDeactivates)
{
    TrackPiece* piece = Straight("Destroyed");
    piece->Owner = manager;
    piece->Recycle();
    EXPECT_FALSE(Alive(piece));

    // Under the pool setting a piece of a variant the pool did not take was
    // made, so it goes as it came; a pooled one stays for its pool.
    TrackPiece::SetUsePool(true);
    TrackPiece* made = Straight("Made");
    made->Owner = manager;
    made->Recycle();
    EXPECT_FALSE(Alive(made));
    TrackPiece* pooled = Straight("Kept");
    pooled->Owner = manager;
    // The pool and the pool entry are what sets this piece apart from the one before, which had an
    // owner and nothing else.
    pooled->pool = fakehierarchy::Make("Pool")->AddComponent<Dravik::SpawnPool>();
    pooled->poolEntry = zelkor::New<Dravik::PrefabInstancePool>(pooled->get_transform());
    pooled->Flagged = true;
    auto* coins = fakehierarchy::Make("Coins")->AddComponent<Quenmoor::CoinPropSpawner>();
    // The piece is not told about this spawner. Recycle has to reach it by itself, which it can do
    // once Awake has run.
    coins->Awake();
    // This request waits in the queue and holds the piece. Left there, it would later put a coin
    // on a piece that has already been given back.
    coins->QueueRequest(1, Vector3(0, 0, 0), OrvexEngine::Quaternion::get_identity(), 1.0f, pooled, 0.0f);
    auto* placed = fakehierarchy::Make("Coin")->AddComponent<Quenmoor::TrackObject>();
    pooled->PlacedObjects->Add(placed);
    pooled->Recycle();
    ASSERT_TRUE(Alive(pooled));
    // Nothing placed stays on the piece: reused, it takes coins and pick-ups
    // again, and its showing and hiding reach no prop of another piece.
    EXPECT_EQ(pooled->PlacedObjects->get_Count(), 0);
    // Recycle takes the coin off the piece's list but does not destroy it.
    EXPECT_TRUE(Alive(placed));
    EXPECT_FALSE(fakehierarchy::NodeOf(pooled->get_gameObject()).activeSelf);
    EXPECT_FALSE(pooled->Owner);
    EXPECT_FALSE(pooled->Flagged);
    EXPECT_EQ(coins->Requests->get_Count(), 0); // the spawners let go of the piece's props
}

// An exit index equal to the current count appends, as 0 and then 1 do here. An index already in
// use replaces what hangs there. The link is set in both directions, so GetPrevious of the new
// piece answers the fork.
TEST_F(TrackPieceTest, AttachNextAppendsANewExitAndReplacesAnExistingBranchAfterRecyclingIt)
{
    TrackPiece* fork = MakePiece("Fork", {kStraight, kStraight}, MakeDefinition(3, 2, trackworld::ForkB));
    TrackPiece* left = Straight("Left");
    TrackPiece* afterLeft = Straight("AfterLeft");
    TrackPiece* right = Straight("Right");
    fork->AttachNext(0, left);
    left->AttachNext(0, afterLeft);
    fork->AttachNext(1, right);
    ASSERT_EQ(fork->GetNextCount(), 2);
    EXPECT_EQ(fork->GetNext(1), right);
    EXPECT_EQ(right->GetPrevious(), fork);

    TrackPiece* replacement = Straight("Replacement");
    // Exit 0 is taken, so the whole chain behind it goes first: left and also afterLeft, which
    // hangs on left and not on the fork. With the pool setting off, recycled means destroyed. Exit
    // 1 is not touched.
    fork->AttachNext(0, replacement);
    EXPECT_FALSE(Alive(left));
    EXPECT_FALSE(Alive(afterLeft));
    EXPECT_EQ(fork->GetNext(0), replacement);
    EXPECT_EQ(fork->GetNext(1), right);
    EXPECT_EQ(replacement->GetPrevious(), fork);

    // Recycling all but the kept exit leaves no way to a recycled piece.
    fork->RecycleBranches(1);
    EXPECT_FALSE(Alive(replacement));
    // The emptied exit stays in place as null instead of closing up. Were it removed, right would
    // slide from index 1 to 0 and no longer match its path.
    EXPECT_EQ(fork->GetNext(0), nullptr);
    EXPECT_EQ(fork->GetNext(1), right);
    EXPECT_EQ(fork->GetCurrentNextPiece(), nullptr);
}

// Where a piece has a special event for an index, it comes before the general waypoint event. A
// turn or a fork raises it at index 1; a mid-section raises one at 2 and another at 3. Other
// indices give the general event alone, as index 2 of a turn shows.
TEST_F(TrackPieceTest, WaypointEventsComeInTheirOrderForTurnMidSectionAndPlainPieces)
{
    TrackManager::AddWaypointHandler(TrackManager::WaypointHandler::Bind(&HearWaypoint));
    TrackManager::AddTurnWaypointHandler(TrackManager::WaypointHandler::Bind(&HearTurn));
    TrackManager::AddMidSectionHandlers(TrackManager::WaypointHandler::Bind(&HearEntered),
                                        TrackManager::WaypointHandler::Bind(&HearLeft));
    struct Case
    {
        trackworld::Shape shape;
        int32_t index;
        std::vector<std::string> heard;
    };
    // The pieces all have the same straight path, so the definition's shape alone decides which
    // events are raised.
    const std::vector<Case> cases = {
        {trackworld::TurnA, 1, {"turn 1", "waypoint 1"}},
        {trackworld::TurnA, 2, {"waypoint 2"}},
        {trackworld::ForkB, 1, {"turn 1", "waypoint 1"}},
        {trackworld::MidSection, 2, {"entered 2", "waypoint 2"}},
        {trackworld::MidSection, 3, {"left 3", "waypoint 3"}},
        {trackworld::Plain, 1, {"waypoint 1"}},
        {trackworld::Plain, 2, {"waypoint 2"}},
    };
    for (const Case& c : cases)
    {
        g_Heard.clear();
        Straight("Piece", MakeDefinition(3, 1, c.shape))->SetWaypointIndex(c.index);
        EXPECT_EQ(g_Heard, c.heard) << c.shape << " at " << c.index;
    }
    // The handler is bound a second time and still removes the first one, so bound handlers are
    // matched by their function and not by identity.
    TrackManager::RemoveWaypointHandler(TrackManager::WaypointHandler::Bind(&HearWaypoint));
    g_Heard.clear();
    // A plain piece raises nothing but the general event. The turn and mid-section handlers are
    // still registered, but they stay silent here, so an empty list proves the removal.
    Straight("Piece")->SetWaypointIndex(1);
    EXPECT_TRUE(g_Heard.empty());
}

// The counter holds how many obstacle pieces stand directly before this one in the run, hence 0,
// 1, 2 for three blockers and 0 again on the first plain piece. The distance is 0 on each blocker,
// then 10 and 20 on the two plain pieces of length 10.
TEST_F(TrackPieceTest, ObstacleRunsCountUpAndTheFirstClearPieceStartsItsDistanceAtItsOwnLength)
{
    TrackPiece* previous = Straight("Clear");
    std::vector<std::pair<int32_t, float>> seen;
    for (trackworld::Shape shape :
         {trackworld::BlockerA, trackworld::BlockerA, trackworld::BlockerA, trackworld::Plain, trackworld::Plain})
    {
        TrackPiece* piece = Straight("Piece", MakeDefinition(3, 1, shape));
        // Each piece works from the finished values of the one before it, so the calls must run
        // from front to back. The starting piece was never updated and passes on zeros.
        piece->UpdatePacingMeasures(previous);
        seen.emplace_back(piece->ConsecutiveObstacles, piece->DistanceSinceObstacle);
        previous = piece;
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, float>>{{0, 0.0f}, {1, 0.0f}, {2, 0.0f}, {0, 10.0f}, {0, 20.0f}}));
    EXPECT_EQ(previous->DistanceSinceBlocker, 20.0f);
    // No piece of the run is a turn, so all five add their length: 5 times 10 is 50. The starting
    // piece adds nothing.
    EXPECT_EQ(previous->DistanceSinceTurn, 50.0f);
}

TEST_F(TrackPieceTest, SpecialKindsStopTheirDistanceAndItGrowsOnlyWhileCounted)
{
    TrackPiece* previous = Straight("First");
    PieceDefinition* entry = MakeDefinition(3, 1);
    // With this category the piece holds its distance at 0, where an ordinary piece after First
    // would get 0 + 10.
    entry->Category = 6;
    TrackPiece* special = Straight("Entry", entry);
    special->UpdatePacingMeasures(previous);
    TrackPiece* counted = Straight("Counted");
    counted->UpdatePacingMeasures(special);
    // The setting is static and is read at each update, so it holds for the pieces updated from
    // here on. The next piece gets 0: it neither grows to 20 nor keeps the 10 of the piece before
    // it.
    TrackPiece::SetCountSpecialKinds(false);
    TrackPiece* uncounted = Straight("Uncounted");
    uncounted->UpdatePacingMeasures(counted);
    EXPECT_EQ(special->DistanceSinceSpecialKind, 0.0f);
    EXPECT_EQ(counted->DistanceSinceSpecialKind, 10.0f);
    EXPECT_EQ(uncounted->DistanceSinceSpecialKind, 0.0f);
}

// An index of -1 means the last of the three points, at z 10. Counting back has a limit too: -5
// would be 3 - 5 = -2 and is refused. A path of -1 is refused as well, unlike in
// GetWorldPointCount, which takes a negative path as path 0.
TEST_F(TrackPieceTest, LayoutPointsCountFromTheEndAndOutOfRangeIndicesWriteNothing)
{
    TrackPiece* piece = Straight("Points");
    Vector3 point(9, 9, 9);
    piece->GetLayoutPoint(0, -1, point);
    EXPECT_EQ(point.z, 10.0f);
    for (auto [path, index] : {std::pair{0, -5}, {0, 3}, {1, 0}, {-1, 0}})
    {
        // The point starts with values that no path here contains, so any write would show. Both
        // calls share it, and one check covers them.
        Vector3 untouched(9, 9, 9);
        piece->GetLayoutPoint(path, index, untouched);
        piece->GetWorldPoint(path, index, untouched);
        EXPECT_EQ(untouched.x, 9.0f) << path << ", " << index;
    }
}

// One point makes no stretch of track, so its world path has 0 points and not 1. The second path
// shows that its neighbour is built all the same.
TEST_F(TrackPieceTest, APathOfOneRawPointAndNoDetailGivesAnEmptyWorldPath)
{
    TrackPiece* piece = MakePiece("Single", {{Vector3(1, 0, 0)}, kStraight});
    EXPECT_EQ(piece->GetWorldPointCount(0), 0);
    EXPECT_EQ(piece->GetWorldPointCount(1), 3);
    // A detail with points takes the place of the raw ones.
    auto* detail = Quenmoor::PointList::New();
    for (int32_t i = 0; i < 5; ++i)
        detail->Add(Vector3(0, 0, float(i)));
    piece->Layout->SetPathDetail(0, detail, 0, 0);
    // World paths are built from the layout, so the rebuild has to follow the change of detail.
    // The path then has the 5 detail points and not 5 + 1.
    piece->RebuildWorldPaths();
    EXPECT_EQ(piece->GetWorldPointCount(0), 5);
}

TEST_F(TrackPieceTest, QueriesOutOfRangeAnswerTheirEmptyValues)
{
    TrackPiece* piece = Straight("Queries");
    piece->RefreshWorldPaths();
    EXPECT_EQ(piece->GetPathLength(3), 0.0f);
    EXPECT_EQ(piece->GetPathLength(-1), 0.0f);
    EXPECT_FALSE(piece->IsValidPath(1));
    EXPECT_EQ(piece->GetWorldPointCount(-4), 3); // a negative path reads as 0
    // The list starts out as a real one, so finding null after the call proves that GetWorldPoints
    // clears the caller's pointer as well as returning null.
    Quenmoor::PointList* points = Quenmoor::PointList::New();
    EXPECT_EQ(piece->GetWorldPoints(2, points), nullptr);
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(piece->GetPathProgress(-1, 0), 0.0f);
    // Past the end is not treated like before the start: 7 answers 2 where -1 answers 0, so a
    // caller can tell them apart. With an unknown path the answer is 0 again.
    EXPECT_EQ(piece->GetPathProgress(7, 0), 2.0f);
    EXPECT_EQ(piece->GetPathProgress(7, 5), 0.0f);
    EXPECT_FALSE(piece->SetCurrentPath(1));
    EXPECT_TRUE(piece->SetCurrentPath(0));
    EXPECT_EQ(piece->GetNext(0), nullptr);
    EXPECT_EQ(piece->GetNext(-1), nullptr);
    EXPECT_EQ(piece->FindMarker(1), nullptr);
    EXPECT_EQ(piece->GetMarkers(), nullptr);
    EXPECT_FALSE(piece->HasLongPath(nullptr));
    EXPECT_TRUE(piece->HasLongPath(piece->GetFirstWorldPath()));
}

TEST_F(TrackPieceTest, APieceWithoutLayoutIsLoggedAndHasNoPaths)
{
    // The object is built by hand because MakePiece would give it a layout. Awake notices the lack
    // and logs it once.
    OrvexEngine::GameObject* object = fakehierarchy::Make("Bare");
    auto* piece = object->AddComponent<TrackPiece>();
    piece->Awake();
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(piece->GetPathCount(), 0);
    EXPECT_EQ(piece->GetWorldPointCount(0), 0);
    EXPECT_EQ(piece->GetFirstWorldPath(), nullptr);
    EXPECT_EQ(piece->GetLayoutAnchor(), nullptr);
    Vector3 point(1, 2, 3);
    piece->GetLayoutPoint(0, 0, point);
    EXPECT_EQ(point.y, 2.0f);
    // Neither call has a result to check here. They pass if they get through without a layout to
    // work on.
    piece->RefreshWorldPaths();
    piece->SetTrackLayer(true);
    // The two outputs behave differently without a layout: the kind keeps the caller's 4, while
    // the flag is written to false.
    int32_t kind = 4;
    bool flag = true;
    piece->GetLayoutKind(kind, flag);
    EXPECT_EQ(kind, 4);
    EXPECT_FALSE(flag);
}

TEST_F(TrackPieceTest, TheTurnPointIsTheMiddleOfAThreePointPathAndNearOnlyAlongTheChain)
{
    TrackPiece* first = Straight("First");
    TrackPiece* turn = MakePiece("Turn", {kStraight}, MakeDefinition(3, 2, trackworld::TurnA));
    // The piece is moved before its world paths are refreshed, since the world points include its
    // position: 10 plus the middle point at 5 gives the turn point at 15.
    fakehierarchy::NodeOf(turn->get_gameObject()).localPosition = Vector3(0, 0, 10);
    turn->RefreshWorldPaths();
    EXPECT_EQ(turn->GetTurnPoint().z, 15.0f);
    EXPECT_FALSE(first->IsTurnPointNear(Vector3(0, 0, 15), 1.0f)); // the chain ends first
    first->AttachNext(0, turn);
    // The search starts at first and follows the links to the turn. The point 15.5 is 0.5 away
    // from it and counts as near with a radius of 1; the point 17 is 2 away and does not.
    EXPECT_TRUE(first->IsTurnPointNear(Vector3(0, 0, 15.5f), 1.0f));
    EXPECT_FALSE(first->IsTurnPointNear(Vector3(0, 0, 17), 1.0f));
    EXPECT_TRUE(ErrorLines().empty());
}

// Two points have no middle one, so there is no turn point to take. The piece's own position
// stands in for it, and the damage is logged once.
TEST_F(TrackPieceTest, ATurnWhosePathLacksItsPointsIsLoggedAndTurnsAtItsPosition)
{
    TrackPiece* damaged =
        MakePiece("Damaged", {{Vector3(0, 0, 0), Vector3(0, 0, 3)}}, MakeDefinition(3, 2, trackworld::TurnA));
    fakehierarchy::NodeOf(damaged->get_gameObject()).localPosition = Vector3(2, 0, 0);
    EXPECT_EQ(damaged->GetTurnPoint().x, 2.0f);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

// The swap does not remember where an object came from. Passing true sends both the track layer
// and layer zero to zero; passing false sends both to the track layer, so onZero ends on a layer
// it did not start on. The object on layer 5 keeps its layer both times.
TEST_F(TrackPieceTest, TheTrackLayerSwapsOnlyObjectsOnTheTrackLayerOrLayerZero)
{
    TrackPiece* piece = Straight("Layers");
    // The number of the track layer belongs to the manager, which the piece reaches through its
    // owner.
    piece->Owner = manager;
    OrvexEngine::GameObject* onTrack = fakehierarchy::Make("OnTrack");
    OrvexEngine::GameObject* onZero = fakehierarchy::Make("OnZero");
    OrvexEngine::GameObject* elsewhere = fakehierarchy::Make("Elsewhere");
    fakehierarchy::NodeOf(onTrack).layer = manager->TrackLayer;
    fakehierarchy::NodeOf(elsewhere).layer = 5;
    piece->Layout->UseLayerObjects = true;
    piece->Layout->LayerObjects = Quenmoor::TrackPieceLayout::ComponentList::New();
    for (OrvexEngine::GameObject* object : {onTrack, onZero, elsewhere})
        piece->Layout->LayerObjects->Add(object->get_transform());
    piece->SetTrackLayer(true);
    EXPECT_EQ(fakehierarchy::NodeOf(onTrack).layer, 0);
    EXPECT_EQ(fakehierarchy::NodeOf(onZero).layer, 0);
    EXPECT_EQ(fakehierarchy::NodeOf(elsewhere).layer, 5);
    piece->SetTrackLayer(false);
    EXPECT_EQ(fakehierarchy::NodeOf(onTrack).layer, manager->TrackLayer);
    EXPECT_EQ(fakehierarchy::NodeOf(onZero).layer, manager->TrackLayer);
    EXPECT_EQ(fakehierarchy::NodeOf(elsewhere).layer, 5);
}

TEST_F(TrackPieceTest, CoinRunsContinueBelowTheLimitAndEndOnThePieceAfterThem)
{
    TrackPiece* previous = Straight("Before");
    TrackPiece* piece = Straight("After");
    piece->SetPrevious(previous);
    previous->CoinRunCount = 4;
    previous->CoinRunLane = 2;
    previous->CoinRunParameter = 0.7f;
    // The limit is exclusive: a run of 4 does not continue under a limit of 4 but does under 5.
    // When it continues, the piece takes over the count and the lane of the one before.
    piece->ContinueCoinRun(true, 4);
    EXPECT_EQ(piece->CoinRunCount, 0); // at the limit
    piece->ContinueCoinRun(true, 5);
    EXPECT_EQ(piece->CoinRunCount, 4);
    EXPECT_EQ(piece->GetCoinRunLane(), 2);
    piece->DistanceSincePickup = 3.0f;
    // The run is taken to end with the previous piece, so that one's distance becomes 0 and this
    // piece counts its own length, 0 + 10. The lane then reads 3, outside the lanes 0 to 2 that a
    // run can have.
    piece->EndCoinRun(true, false, 0.25f);
    EXPECT_EQ(piece->DistanceSincePickup, 0.0f);
    EXPECT_EQ(previous->DistanceSinceCoinRun, 0.0f);
    EXPECT_EQ(piece->DistanceSinceCoinRun, 10.0f);
    EXPECT_EQ(piece->CoinRunCount, 0);
    EXPECT_EQ(piece->GetCoinRunLane(), 3);
    EXPECT_EQ(piece->CoinRunParameter, 0.25f);
    previous->DistanceSincePickup = 1.0f;
    previous->DistanceSinceCoinRun = 2.0f;
    // Both distances are built from the previous piece's values plus this piece's length, 1 + 10
    // and 2 + 10. The 0 and 10 this piece held before are overwritten, not added to.
    piece->UpdatePickupDistances();
    EXPECT_EQ(piece->DistanceSincePickup, 11.0f);
    EXPECT_EQ(piece->DistanceSinceCoinRun, 12.0f);
}

} // namespace
