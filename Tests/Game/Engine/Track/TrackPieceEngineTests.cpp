// Track pieces over the real engine: three piece prefabs compiled from
// Tests/Fixtures/Content/track_pieces with their layout paths, made into pieces with real clones and
// transforms, placed at the exit of the piece before, spawned from and
// returned to a spawn pool, a damaged prefab answering every question, and
// the coins and pick-ups the spawners take from their pool onto a piece.
#include "Game/Content/Run/RunTuning.h"
#include "Game/Content/Track/PooledTrackObject.h"
#include "Game/Content/Track/TrackObject.h"
#include "Game/GameRegistration.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Track/CoinSetRecord.h"
#include "Game/Track/Pickup.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Common/EngineTestSupport.h"

#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::PieceDefinition;
using Quenmoor::TrackPiece;

// Builds track pieces from prefabs and checks where they are placed, how they are recycled, and
// what is spawned onto them. Make turns a prefab name into a one-variant definition and then into
// a piece under the scene's track manager; AttachNext links pieces and PlaceAtExit moves the later
// one to the end of the earlier. The manager comes from the loaded scene and is shared by the
// tests, so a test that changes its zones or callbacks puts them back. Logged errors are part of
// the expected result and are read through Errors, which empties the log.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// Compares each component within 0.0001, since positions that went through a rotation are rarely
// exact in floating point.
void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TrackPieceEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("track_pieces", "test_game_engine"); }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        api::GameObject* track = api::GameObject::Find(ZSTR("Track"));
        ASSERT_TRUE(Alive(track));
        manager = track->GetComponent<Quenmoor::TrackManager>();
        ASSERT_TRUE(Alive(manager));
        // Throws away what was logged before the test, so that Errors reports only the test's own
        // lines.
        DravikPlugins::TakeSystemLogEntries();
    }
    // Takes the whole log and keeps the error lines, so each call covers only the time since the
    // one before. A test that asks twice must not add the first count to the second.
    static std::vector<std::string> Errors()
    {
        std::vector<std::string> errors;
        for (std::string& line : DravikPlugins::TakeSystemLogEntries())
            if (line.find("]-Error-") != std::string::npos)
                errors.push_back(std::move(line));
        return errors;
    }
    // Resolves names below the Track folder: Straight is loaded as Track/Straight.
    static api::GameObject* Prefab(const char* name)
    {
        return zelkor::As<api::GameObject>(
            api::Resources::LoadByPath(System::String::Concat(ZSTR("Track/"), System::String::New(name))));
    }
    // A definition of zone 1 with the prefab as its one variant, named after it.
    static PieceDefinition* Definition(const char* prefab, bool turn)
    {
        auto* definition = zelkor::New<PieceDefinition>();
        definition->Key = Quenmoor::PieceKey::New(1, 1, 1);
        definition->TurnA = turn;
        auto* variant = zelkor::New<Quenmoor::PieceVariant>(System::String::New(prefab), 1, 0, true, 1);
        // The prefab is set on the variant directly, and before Prepare runs on the finished
        // definition.
        variant->Prefab = Prefab(prefab);
        definition->Variants->Add(variant);
        definition->Prepare(nullptr);
        return definition;
    }
    // Uses EXPECT because it returns a value, so a failed creation does not stop the test; tests
    // that cannot go on without the piece assert Alive themselves.
    TrackPiece* Make(const char* prefab, bool turn = false)
    {
        TrackPiece* piece = TrackPiece::Create(Definition(prefab, turn), manager, nullptr);
        EXPECT_TRUE(Alive(piece)) << prefab;
        return piece;
    }

    // Lives as long as the fixture, so it spans SetUp, the test and TearDown.
    ConsoleCapture console;
    Quenmoor::TrackManager* manager = nullptr;
};

TEST_F(TrackPieceEngineTest, APieceIsARealCloneUnderTheManagerWithItsLayoutAndLocalPaths)
{
    ASSERT_TRUE(Alive(Prefab("Straight")));
    TrackPiece* piece = Make("Straight");
    ASSERT_TRUE(Alive(piece));
    EXPECT_NE(piece->get_gameObject(), Prefab("Straight"));
    EXPECT_EQ(piece->get_transform()->get_parent(), manager->get_transform());
    ASSERT_TRUE(piece->Layout);
    EXPECT_EQ(piece->GetPathCount(), 1);
    EXPECT_EQ(piece->GetPathLength(0), 10.0f);
    EXPECT_EQ(piece->GetWorldPointCount(0), 3);
    // The first piece created after the reset in SetUp carries serial 1.
    EXPECT_EQ(piece->Serial, 1);
    EXPECT_TRUE(Errors().empty());
    // No pool is in use here, so recycling destroys the piece; the pooled test below shows the
    // other outcome.
    piece->Recycle();
    EXPECT_FALSE(Alive(piece));
}

TEST_F(TrackPieceEngineTest, AStraightAfterAPieceAtNinetyWhoseExitTurnsBackGetsHeadingZeroAndNoRotation)
{
    TrackPiece* left = Make("Left", true);
    // Only the heading number is changed, not the transform, so the exit stays at (-5, 0, 5) while
    // the headings add up to 90 - 90 = 0.
    left->Heading = 90.0f;
    TrackPiece* straight = Make("Straight");
    left->AttachNext(0, straight);
    straight->PlaceAtExit(left, 0);
    EXPECT_EQ(straight->Heading, 0.0f);
    const api::Quaternion rotation = straight->get_transform()->get_rotation();
    // Compared exactly: a heading of zero has to give the identity rotation itself, not one close
    // to it.
    EXPECT_EQ(rotation.w, 1.0f);
    EXPECT_EQ(rotation.y, 0.0f);
    ExpectNear(straight->get_transform()->get_position(), Vector3(-5, 0, 5));
    Vector3 last;
    // Index -1 asks for the last point. The straight is 10 long and not turned, so it runs along z
    // from 5 to 15.
    straight->GetWorldPoint(0, -1, last);
    ExpectNear(last, Vector3(-5, 0, 15));
    // The branches go first, while the piece still links to them; this also recycles the attached
    // straight.
    left->RecycleBranches(-1);
    left->Recycle();
}

TEST_F(TrackPieceEngineTest, APieceAfterALeftTurnIsTurnedAboutTheJunctionAndItsWorldPathFollows)
{
    TrackPiece* left = Make("Left", true);
    TrackPiece* straight = Make("Straight");
    left->AttachNext(0, straight);
    straight->PlaceAtExit(left, 0);
    // The turn starts at heading 0 and its exit subtracts 90. The straight's 10 units therefore
    // run towards -x, and its last point lies at -5 - 10 = -15.
    EXPECT_EQ(straight->Heading, -90.0f);
    ExpectNear(straight->get_transform()->get_position(), Vector3(-5, 0, 5));
    Vector3 last;
    straight->GetWorldPoint(0, -1, last);
    ExpectNear(last, Vector3(-15, 0, 5));
    // The turn point of the turn is its path's middle, in world space.
    ExpectNear(left->GetTurnPoint(), Vector3(0, 0, 5));
    // The asked place is 0.5 from the turn point at z 5, inside the radius of 1.
    EXPECT_TRUE(left->IsTurnPointNear(Vector3(0, 0, 5.5f), 1.0f));
    // The distance after the turn is just the straight's own length of 10; the turn piece adds
    // nothing to it.
    EXPECT_EQ(straight->DistanceSinceTurn, 10.0f);
    EXPECT_TRUE(Errors().empty());
    left->RecycleBranches(-1);
    left->Recycle();
    EXPECT_FALSE(Alive(straight));
}

TEST_F(TrackPieceEngineTest, APooledPieceIsDeactivatedAndDespawnedAndComesBackWithAFreshSerial)
{
    api::GameObject* poolObject = api::GameObject::Find(ZSTR("PiecesPool"));
    ASSERT_TRUE(Alive(poolObject));
    auto* pool = poolObject->GetComponent<Dravik::SpawnPool>();
    ASSERT_TRUE(Alive(pool));
    auto* entry = zelkor::New<Dravik::PrefabInstancePool>(Prefab("Straight")->get_transform());
    // One copy is enough, as the test holds only one piece at a time, and it makes the reuse below
    // predictable.
    entry->preloadCount = 1;
    pool->AddPrefabPool(entry);
    // The piece code reaches the pool through these statics: the pool itself, the entry under the
    // prefab's name, and the switch that turns pooling on. All three are set before the first
    // Make.
    Quenmoor::PooledTrackObject::trackPool = pool;
    Quenmoor::PooledTrackObject::RegisterEntry(ZSTR("Straight"), entry);
    TrackPiece::SetUsePool(true);

    TrackPiece* first = Make("Straight");
    ASSERT_TRUE(Alive(first));
    EXPECT_TRUE(pool->IsInstanceSpawned(first->get_transform()));
    EXPECT_EQ(first->pool.Get(), pool);
    EXPECT_EQ(first->poolEntry, entry);
    // Copied now, because the same object comes back later and its Serial is then overwritten.
    const int32_t firstSerial = first->Serial;
    first->Recycle();
    // Unlike an unpooled piece, this one survives Recycle: it is inactive, marked as despawned and
    // without an owner.
    ASSERT_TRUE(Alive(first));
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(pool->IsInstanceSpawned(first->get_transform()));
    EXPECT_FALSE(first->Owner);

    TrackPiece* again = Make("Straight");
    EXPECT_EQ(again, first);
    // The pointer is the same as before, so the higher serial is what tells the new use from the
    // old one.
    EXPECT_GT(again->Serial, firstSerial);
    EXPECT_TRUE(again->get_gameObject()->get_activeSelf());
    EXPECT_EQ(again->Owner.Get(), manager);
    EXPECT_EQ(again->GetWorldPointCount(0), 3); // kept from its first wake-up
    EXPECT_TRUE(Errors().empty());
    again->Recycle();
    // The pool belongs to the scene and outlasts the test, so nothing is left spawned in it.
    pool->DespawnAllInstances();
}

TEST_F(TrackPieceEngineTest, ADamagedTurnIsLoggedPlacedAtItsOwnPositionAndAnswersEveryQuery)
{
    TrackPiece* straight = Make("Straight");
    TrackPiece* damaged = Make("Damaged", true);
    straight->AttachNext(0, damaged);
    damaged->PlaceAtExit(straight, 0);
    // The undamaged straight supplies the exit, so the damaged piece lands at its end, z 10,
    // without an error. Trouble starts only when the damaged piece's own exit is asked for.
    ExpectNear(damaged->get_transform()->get_position(), Vector3(0, 0, 10));
    EXPECT_TRUE(Errors().empty());

    TrackPiece* after = Make("Straight");
    damaged->AttachNext(0, after);
    // Without a usable exit to go to, the next piece must stay where it is, with one error logged
    // and no exception.
    const Vector3 before = after->get_transform()->get_position();
    EXPECT_NO_THROW(after->PlaceAtExit(damaged, 0));
    ExpectNear(after->get_transform()->get_position(), before);
    EXPECT_EQ(Errors().size(), 1u);

    // The point starts at 7 so that an untouched result can be recognised: queries with no point
    // to give leave it alone, while the last point of layout path 1 does exist and writes x as 1.
    // The turn point falls back to the piece's own position, (0, 0, 10), which is 90 away from the
    // place asked about next.
    EXPECT_NO_THROW({
        EXPECT_EQ(damaged->GetWorldPointCount(0), 0);
        EXPECT_EQ(damaged->GetWorldPointCount(1), 0);
        Vector3 point(7, 7, 7);
        damaged->GetLayoutPoint(0, -1, point);
        damaged->GetWorldPoint(1, 0, point);
        EXPECT_EQ(point.x, 7.0f);
        damaged->GetLayoutPoint(1, -1, point);
        EXPECT_EQ(point.x, 1.0f);
        ExpectNear(damaged->GetTurnPoint(), Vector3(0, 0, 10));
        EXPECT_FALSE(damaged->IsTurnPointNear(Vector3(0, 0, 100), 1.0f));
        EXPECT_FALSE(damaged->HasLongPath(damaged->GetFirstWorldPath()));
        EXPECT_EQ(damaged->GetPathProgress(3, 0), 0.0f);
        EXPECT_EQ(damaged->GetExitHeading(1), 90.0f);
        damaged->SetTrackLayer(false);
    });
    EXPECT_EQ(Errors().size(), 2u); // the turn point, once from each ask
    // Started from the straight, this reaches both pieces behind it, the damaged one and the one
    // after.
    straight->RecycleBranches(-1);
    straight->Recycle();
    EXPECT_FALSE(Alive(after));
}

// Read afresh through Camera on each call, so the test can move the viewpoint between refreshes
// after binding the callback once.
api::Vector3 g_Camera;
api::Vector3 Camera()
{
    return g_Camera;
}

TEST_F(TrackPieceEngineTest, AfterALeftTurnACoinRunFollowsTheTurnedPathAndFarPiecesAreInactive)
{
    auto* zone = zelkor::New<api::GameObject>(ZSTR("Zone"))->AddComponent<Quenmoor::ZoneRecord>();
    // Matches the zone number that Definition gives its pieces, so the straight finds this zone
    // and its coin set.
    zone->ZoneId = 1;
    zone->CoinSet = zelkor::New<Quenmoor::CoinSetRecord>();
    manager->Zones->Add(zone);
    auto* coins = zelkor::New<api::GameObject>(ZSTR("Coins"))->AddComponent<Quenmoor::CoinPropSpawner>();
    // With a minimum of zero, the distance to an earlier run cannot hold this one back.
    Quenmoor::RunTuning::GetInstance()->MinCoinRunSpacing = 0.0f;
    TrackPiece* left = Make("Left", true);
    TrackPiece* straight = Make("Straight");
    TrackPiece* far = Make("Straight");
    left->AttachNext(0, straight);
    straight->PlaceAtExit(left, 0);
    straight->AttachNext(0, far);
    far->PlaceAtExit(straight, 0);

    // The expected coins lie on the path's own line at z 5, so lane 1 is the middle one here.
    straight->PreferredCoinLane = 1;
    ASSERT_TRUE(straight->TryPlaceCoinRun(0.85f));
    // The path is ten units long and gets ten coins.
    ASSERT_EQ(coins->Requests->get_Count(), 10);
    // The straight runs from (-5, 0, 5) towards -x: its first coin half a unit in.
    const Vector3 first = (*coins->Requests)[0]->Position;
    // The height is masked out here and checked by itself on the next line, since it comes from a
    // constant and not from the path.
    ExpectNear(Vector3(first.x, 0, first.z), Vector3(-5.5f, 0, 5));
    EXPECT_NEAR(first.y, Quenmoor::TrackPiece::kDefaultCoinRunParameter, 1e-4f);

    // A camera 70 units down the track: the far piece's start is beyond 60.
    manager->PositionSource = Quenmoor::TrackManager::PositionCallback::Bind(&Camera);
    // The straight starts at x -5 and the far piece at x -15, so they are 65 and 75 away and both
    // are switched off. The left turn, from which the refresh starts, stays active.
    g_Camera = Vector3(60, 0, 5);
    left->RefreshVisibility(true, true, 0, -1, false, 0);
    EXPECT_TRUE(left->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(straight->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(far->get_gameObject()->get_activeSelf());
    // From the origin the two starts are only about 7 and 16 away, so both pieces have to come
    // back.
    g_Camera = Vector3(0, 0, 0);
    left->RefreshVisibility(true, true, 0, -1, false, 0);
    EXPECT_TRUE(straight->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(far->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(Errors().empty());

    left->RecycleBranches(-1);
    left->Recycle();
    EXPECT_EQ(coins->Requests->get_Count(), 0); // recycling dropped the run's requests
    // The spawner, the zone and the position callback were added for this test only; they are
    // taken out again because the manager is shared with the other tests.
    api::Object::DestroyImmediate(coins->get_gameObject(), false);
    manager->Zones->Remove(zone);
    manager->InstallDefaultCallbacks();
}

// A pick-up prefab of kind with a child (its shadow), inactive so that only
// its pooled copies run.
api::Transform* PickupPrefab(const char* name, int32_t kind)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    // Switched off before the pick-up component is added, so the component does not wake on the
    // prefab itself.
    object->SetActive(false);
    auto* child = zelkor::New<api::GameObject>(ZSTR("Shadow"));
    child->get_transform()->SetParent(object->get_transform(), false);
    auto* pickup = object->AddComponent<Quenmoor::Pickup>();
    pickup->childTransform = child->get_transform();
    // Registers the prefab by number, which is how Spawn is asked for it. The same transform must
    // also be given to the pool, as the test does with what this returns.
    Quenmoor::Pickup::kindPrefabs[kind] = object->get_transform();
    return object->get_transform();
}

TEST_F(TrackPieceEngineTest, CoinsAndPickupsComeFromTheirPoolOntoThePieceAndGoBackWithIt)
{
    Quenmoor::Pickup::ResetForTests();
    // Three different numbers, so that the layer checks below can tell a shown pick-up (8) from a
    // hidden one (10).
    Quenmoor::Pickup::normalLayer = 8;
    Quenmoor::Pickup::flyingLayer = 9;
    Quenmoor::Pickup::hiddenLayer = 10;
    // The pool registers itself under its object's name when it wakes.
    auto* pool = zelkor::New<api::GameObject>(Quenmoor::Pickup::PoolName())->AddComponent<Dravik::SpawnPool>();
    ASSERT_TRUE(Quenmoor::Pickup::HasPool());
    pool->AddPrefabPool(zelkor::New<Dravik::PrefabInstancePool>(PickupPrefab("Coin", 1)));
    pool->AddPrefabPool(zelkor::New<Dravik::PrefabInstancePool>(PickupPrefab("Boost", 4)));
    auto* coins = zelkor::New<api::GameObject>(ZSTR("Coins"))->AddComponent<Quenmoor::CoinPropSpawner>();
    auto* pickups = zelkor::New<api::GameObject>(ZSTR("Pickups"))->AddComponent<Quenmoor::PickupPropSpawner>();
    TrackPiece* piece = Make("Straight");
    // The piece is shown before anything is placed on it, so new pick-ups are expected on the
    // normal layer.
    piece->ApplyVisibility(true);

    const api::Quaternion rotation = api::Quaternion::get_identity();
    ASSERT_TRUE(pickups->QueueRequest(4, Vector3(2, 1, 3), rotation, 1.0f, piece, 0.0f));
    ASSERT_TRUE(coins->QueueRequest(1, Vector3(0, 1, 4), rotation, 1.0f, piece, 0.0f));
    ASSERT_TRUE(coins->QueueRequest(1, Vector3(0, 1, 5), rotation, 1.0f, piece, 0.0f));
    // Queued requests place nothing until they are processed. The pick-ups are processed before
    // the coins, which fixes the order in PlacedObjects: the boost at 0, the coins at 1 and 2.
    pickups->ProcessRequests(1);
    coins->ProcessRequests(5);
    ASSERT_EQ(piece->PlacedObjects->get_Count(), 3);
    std::vector<Quenmoor::Pickup*> placed;
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* pickup = zelkor::As<Quenmoor::Pickup>((*piece->PlacedObjects)[i].Get());
        ASSERT_TRUE(Alive(pickup)) << i;
        EXPECT_TRUE(pool->IsInstanceSpawned(pickup->get_transform())) << i;
        EXPECT_TRUE(pickup->get_gameObject()->get_activeSelf()) << i;
        EXPECT_EQ(pickup->get_gameObject()->get_layer(), 8) << i;
        placed.push_back(pickup);
    }
    Quenmoor::Pickup* boost = placed[0];
    Quenmoor::Pickup* coin = placed[1];
    EXPECT_EQ(boost->kind, 4);
    EXPECT_EQ(boost->value, 0);
    ExpectNear(boost->get_transform()->get_position(), Vector3(2, 1, 3));
    EXPECT_EQ(coin->kind, 1);
    // The coin takes 10 as its value and the boost 0, although neither request names one.
    EXPECT_EQ(coin->value, 10);
    EXPECT_TRUE(coin->spinning);
    ExpectNear(coin->get_transform()->get_position(), Vector3(0, 1, 4));

    // Hiding the piece hides its pick-ups and their shadows; showing it back
    // puts them on the pick-up layer again.
    piece->ApplyVisibility(false);
    for (Quenmoor::Pickup* pickup : placed)
    {
        // Both layers are checked because the shadow is an object of its own and does not follow
        // its parent's layer by itself.
        EXPECT_EQ(pickup->get_gameObject()->get_layer(), 10);
        EXPECT_EQ(pickup->childTransform->get_gameObject()->get_layer(), 10);
    }
    piece->ApplyVisibility(true);
    EXPECT_EQ(coin->get_gameObject()->get_layer(), 8);

    // Recycling the piece: the special pick-up and the resting coin go back
    // to the pool at once, a coin still flying to the counter only once it
    // has landed.
    placed[2]->flying = true;
    coins->OnPieceRecycled(piece);
    pickups->OnPieceRecycled(piece);
    EXPECT_FALSE(pool->IsInstanceSpawned(boost->get_transform()));
    EXPECT_FALSE(pool->IsInstanceSpawned(coin->get_transform()));
    EXPECT_TRUE(pool->IsInstanceSpawned(placed[2]->get_transform()));
    ASSERT_EQ(coins->Retiring->get_Count(), 1);
    // A clean-up during the flight must leave the coin in the list; only the one after landing
    // hands it back to the pool.
    coins->CleanUpRetiring();
    EXPECT_EQ(coins->Retiring->get_Count(), 1);
    placed[2]->flying = false;
    coins->CleanUpRetiring();
    EXPECT_EQ(coins->Retiring->get_Count(), 0);
    EXPECT_FALSE(pool->IsInstanceSpawned(placed[2]->get_transform()));

    // Spawned again from the pool, a copy comes back reset.
    Quenmoor::Pickup* again = Quenmoor::Pickup::Spawn(1);
    ASSERT_TRUE(Alive(again));
    // The copies used above are free again, so Spawn may hand one of them back, and no flight
    // state may be left on it.
    EXPECT_EQ(again->kind, 1);
    EXPECT_FALSE(again->IsFlying());
    EXPECT_TRUE(Errors().empty());

    // The placed pick-ups have already gone back to the pool, so the list is emptied to keep
    // Recycle from handling them again.
    piece->PlacedObjects->Clear();
    piece->Recycle();
    // Returns the copy spawned last, before the spawners and then the pool itself are destroyed.
    pool->DespawnAllInstances();
    for (api::Object* object :
         {static_cast<api::Object*>(coins->get_gameObject()), static_cast<api::Object*>(pickups->get_gameObject()),
          static_cast<api::Object*>(pool->get_gameObject())})
        api::Object::DestroyImmediate(object, false);
    // Done last, so that the layers and prefabs stored in the statics do not reach the next test.
    Quenmoor::Pickup::ResetForTests();
}

} // namespace
