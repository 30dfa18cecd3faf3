// The coin and pick-up spawners: requests spread over frames, requests of a
// piece that is gone, props let go when their piece is recycled, and the
// weighted choice of a pick-up's kind with its draws.
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Track/PropSpawners.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Track/ScriptedDraws.h"
#include "Tests/Game/Track/TrackWorld.h"

#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Run/RunTuning.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Services/Core/Json.h"
#include "Game/Track/RegionManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <string>
#include <vector>

namespace
{

using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;
using Quenmoor::CoinPropSpawner;
using Quenmoor::PickupPropSpawner;
using Quenmoor::PickupWeight;
using Quenmoor::TrackPiece;

// Puts one coin and one pick-up spawner into the track scene. The tests then drive them by hand,
// calling the frame, recycling and draw steps themselves.
class PropSpawnerTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it resets the scene; objects made before it would not
        // outlast the reset.
        TrackTest::SetUp();
        runnerworld::Install();
        // A test that predicts the draws makes a second generator with this same seed, 11, so the
        // two numbers have to change together.
        Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(11);
        coins = fakehierarchy::Make("Coins")->AddComponent<CoinPropSpawner>();
        coins->Awake();
        pickups = fakehierarchy::Make("Pickups")->AddComponent<PickupPropSpawner>();
        pickups->Awake();
    }
    void TearDown() override
    {
        Quenmoor::ContentPackCatalog::ResetForTests();
        TrackTest::TearDown();
    }
    TrackPiece* Piece() { return trackworld::MakePiece("piece", {{Vector3(0, 0, 0), Vector3(0, 0, 10)}}); }
    void Queue(int32_t count, TrackPiece* piece)
    {
        for (int32_t i = 0; i < count; ++i)
            coins->QueueRequest(1, Vector3(0, 0, 0), Quaternion::get_identity(), 1.0f, piece, 0.0f);
    }
    // Replaces the whole table and then sums it, as a pick relies on the total. The order given is
    // the order in which a draw walks the kinds.
    void Weights(std::initializer_list<std::pair<int32_t, int32_t>> weights)
    {
        pickups->Weights->Clear();
        for (const auto& [kind, weight] : weights)
            pickups->SetWeight(kind, weight, true);
        pickups->RecomputeTotal();
    }

    CoinPropSpawner* coins = nullptr;
    PickupPropSpawner* pickups = nullptr;
};

TEST_F(PropSpawnerTest, TwelveCoinRequestsSpawnFiveFiveAndTwoOverThreeFrames)
{
    TrackPiece* piece = Piece();
    Queue(12, piece);
    std::vector<int32_t> counts;
    // The fourth frame finds an empty queue and shows that nothing is spawned twice.
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        coins->RunFrame();
        counts.push_back(coins->Active->get_Count());
    }
    // These are running totals of at most five new coins a frame: 5, then 5 more, then the last 2.
    EXPECT_EQ(counts, (std::vector<int32_t>{5, 10, 12, 12}));
    EXPECT_EQ(piece->PlacedObjects->get_Count(), 12);
    // A request without a piece is refused at once and not queued to fail later.
    EXPECT_FALSE(coins->QueueRequest(1, Vector3(0, 0, 0), Quaternion::get_identity(), 1.0f, nullptr, 0.0f));
}

TEST_F(PropSpawnerTest, ARequestWhosePieceIsGoneIsDroppedWithAnErrorAndCountsAgainstTheFrame)
{
    TrackPiece* gone = Piece();
    TrackPiece* kept = Piece();
    // Queued first, so that the lost piece's request is among the five taken below.
    Queue(1, gone);
    Queue(5, kept);
    OrvexEngine::Object::DestroyImmediate(gone->get_gameObject(), false);
    // Of the six waiting requests five are taken: one is dropped, four spawn and one stays. The
    // dropped one uses up its place and is not made up for by the sixth.
    coins->ProcessRequests(5);
    EXPECT_EQ(coins->Active->get_Count(), 4);
    EXPECT_EQ(coins->Requests->get_Count(), 1);
    bool logged = false;
    for (const std::string& line : LogLines())
        logged = logged || line.find("lost its piece") != std::string::npos;
    EXPECT_TRUE(logged);

    // A pool that gives nothing fails the request the same way.
    Quenmoor::TrackObject::failSpawns = true;
    // A limit of 0 does not mean "take none": the one waiting request is taken, and it is gone
    // from the queue even though its spawn fails.
    coins->ProcessRequests(0);
    EXPECT_EQ(coins->Active->get_Count(), 4);
    EXPECT_EQ(coins->Requests->get_Count(), 0);
}

TEST_F(PropSpawnerTest, ARecycledPieceDropsItsRequestsAndItsStillFlyingCoinsRetire)
{
    TrackPiece* piece = Piece();
    Queue(3, piece);
    // Two coins come to life and the third request is still waiting, so recycling has both to deal
    // with.
    coins->ProcessRequests(2);
    // Both props are fetched now because recycling empties the active list they are reached
    // through.
    Quenmoor::TrackObject* flying = (*coins->Active)[0]->Prop.Get();
    Quenmoor::TrackObject* resting = (*coins->Active)[1]->Prop.Get();
    // A prop that is no longer active can be released at once; the other one is left active and
    // has to wait in the retiring list.
    resting->active = false;
    resting->earlyRemoval = true;

    coins->OnPieceRecycled(piece);
    EXPECT_EQ(coins->Requests->get_Count(), 0);
    EXPECT_EQ(coins->Active->get_Count(), 0);
    EXPECT_TRUE(resting->released);
    EXPECT_FALSE(flying->released);
    ASSERT_EQ(coins->Retiring->get_Count(), 1);
    EXPECT_EQ(piece->PlacedObjects->get_Count(), 1); // the early-removal prop left the piece's list

    // Retiring props are looked at again on each call and let go once they have become inactive.
    coins->CleanUpRetiring();
    EXPECT_EQ(coins->Retiring->get_Count(), 1); // still flying
    flying->active = false;
    coins->CleanUpRetiring();
    EXPECT_TRUE(flying->released);
    EXPECT_EQ(coins->Retiring->get_Count(), 0);
}

TEST_F(PropSpawnerTest, ClearingAPiecesCoinsLetsGoOnlyOfThePropsThatMayGoEarly)
{
    TrackPiece* piece = Piece();
    TrackPiece* next = Piece();
    piece->AttachNext(0, next);
    Queue(2, piece);
    Queue(1, next);
    // Requests are served in the order queued, so active entries 0 and 1 belong to the first piece
    // and entry 2 to the next.
    coins->ProcessRequests(3);
    (*coins->Active)[0]->Prop->earlyRemoval = true;
    (*coins->Active)[2]->Prop->earlyRemoval = true;
    // Follows the attached pieces too: entry 0 goes from this piece and entry 2 from the next.
    // Entry 1 stays because its prop may not be removed early.
    piece->ClearCoinsInTree();
    EXPECT_EQ(coins->Active->get_Count(), 1);
    EXPECT_EQ(piece->PlacedObjects->get_Count(), 1);
    EXPECT_EQ(next->PlacedObjects->get_Count(), 0);
}

TEST_F(PropSpawnerTest, AKindOfWeightZeroIsNeverPickedAndTheDrawWalksTheWeightsInOrder)
{
    pickups->PickupChance = 1.0f;
    Weights({{6, 2}, {3, 0}, {4, 1}});
    EXPECT_EQ(pickups->TotalWeight, 3);
    std::vector<int32_t> picked;
    // With weights 2, 0 and 1 the draws 0 and 1 fall to kind 6 and the draw 2 to kind 4. Kind 3
    // covers no number at all.
    for (int32_t r : {0, 1, 2})
    {
        Quenmoor::Testing::QueueDraws({r});
        picked.push_back(pickups->PickKind());
    }
    EXPECT_EQ(picked, (std::vector<int32_t>{6, 6, 4}));
    for (int32_t i = 0; i < 200; ++i)
        EXPECT_NE(pickups->PickKind(), 3);
}

// Placement replays depend on how many draws are used, not just on their results. The twin has the
// spawner's seed and takes the one draw expected of PickKind, so an extra or missing draw would
// make the next values differ.
TEST_F(PropSpawnerTest, WeightsOfNothingMakeOnlyTheChanceDrawSoLaterDrawsKeepTheirOrder)
{
    pickups->PickupChance = 1.0f;
    Weights({{6, 0}, {4, 0}});
    auto* twin = zelkor::New<Quenmoor::RandomUtil>(11);
    EXPECT_EQ(pickups->PickKind(), -1);
    twin->Value();
    // This takes one more value from each generator, which keeps the two in step for the second
    // half.
    EXPECT_EQ(Quenmoor::TrackRandom::Get()->Value(), twin->Value());
    // A chance of zero answers -1 after its one draw as well.
    pickups->PickupChance = 0.0f;
    Weights({{6, 5}});
    EXPECT_EQ(pickups->PickKind(), -1);
    twin->Value();
    EXPECT_EQ(Quenmoor::TrackRandom::Get()->Value(), twin->Value());
}

TEST_F(PropSpawnerTest, SetWeightChangesTheFirstEntryOfTheKindAndAddsOnlyWhenAsked)
{
    Weights({{6, 2}, {4, 1}});
    // Kind 5 is not in the table and adding was not asked for, so nothing happens.
    pickups->SetWeight(5, 4, false);
    EXPECT_EQ(pickups->Weights->get_Count(), 2);
    // Kind -1 stands for none and is not added even when adding is asked for.
    pickups->SetWeight(-1, 4, true);
    EXPECT_EQ(pickups->Weights->get_Count(), 2);
    pickups->SetWeight(4, 7, false);
    pickups->SetWeight(5, 4, true);
    pickups->RecomputeTotal();
    // 2 for kind 6, 7 for kind 4 and 4 for kind 5.
    EXPECT_EQ(pickups->TotalWeight, 13);
    // A negative weight counts as nothing.
    pickups->SetWeight(6, -50, false);
    pickups->RecomputeTotal();
    // Kind 6 now counts 0 and not -50, which leaves 7 + 4.
    EXPECT_EQ(pickups->TotalWeight, 11);
}

TEST_F(PropSpawnerTest, ARunStartsFromTheTuningsWeightsWithThePackKindAndTheRegionsOverrides)
{
    Quenmoor::RunTuning* tuning = Quenmoor::RunTuning::GetInstance();
    tuning->ShieldWeight = 0; // kind 7 is left out
    auto* catalog = fakehierarchy::Make("Packs")->AddComponent<Quenmoor::ContentPackCatalog>();
    catalog->Awake();
    catalog->parts = Quenmoor::ContentPackCatalog::PartList::New();
    // The pack kind takes part only while the catalogue has a part to draw, so one is enough.
    catalog->parts->Add(zelkor::New<Quenmoor::PartDefinition>());
    catalog->BeginRun();
    pickups->Init();
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i < pickups->BaseWeights->get_Count(); ++i)
        kinds.push_back((*pickups->BaseWeights)[i]->Kind);
    EXPECT_EQ(kinds, (std::vector<int32_t>{6, 3, 4, 5, 9}));
    EXPECT_EQ(pickups->PickupChance, tuning->PickupChance);

    auto* overrides = Quenmoor::PickupWeightList::New();
    overrides->Add(zelkor::New<PickupWeight>(3, 10));
    overrides->Add(zelkor::New<PickupWeight>(8, 2));
    // Cleared first, so that the 10 and 100 below can only come from ResetForRun.
    tuning->chosenValueB = tuning->chosenValueC = 0;
    pickups->ResetForRun(overrides);
    EXPECT_EQ(tuning->chosenValueB, 10) << "the run's values are chosen as the run starts";
    EXPECT_EQ(tuning->chosenValueC, 100);
    // 4 + 10 + 2 + 1 + pack weight A (1) + 2.
    EXPECT_EQ(pickups->TotalWeight, 20);
    // The override for kind 3 changes an entry already there, while the one for kind 8 adds a
    // sixth to the five base kinds.
    EXPECT_EQ(pickups->Weights->get_Count(), 6);

    // A run that collected its pieces takes the pack kind out, and so does
    // a catalogue without parts to draw.
    catalog->piecesCollected = 1;
    // No overrides are passed here, yet the total falls just by the pack's 1, from 20 to 19: the
    // spawner remembers those given to ResetForRun.
    pickups->ResetWeights();
    EXPECT_EQ(pickups->TotalWeight, 19);
    catalog->piecesCollected = 0;
    pickups->ResetWeights();
    EXPECT_EQ(pickups->TotalWeight, 20);
    catalog->parts->Clear();
    pickups->ResetWeights();
    EXPECT_EQ(pickups->TotalWeight, 19);
}

// The return value tells whether both keys were there, not whether their values made sense. An
// unknown name or a weight of "many" still counts as found, while a missing weight does not.
TEST_F(PropSpawnerTest, APickupWeightReadsItsKindByNameAndAnUnknownNameAsNone)
{
    struct Case
    {
        const char* json;
        int32_t kind;
        int32_t weight;
        bool found;
    };
    const Case cases[] = {
        {R"({"kind":"Shield","weight":3})", 7, 3, true},
        {R"({"kind":"NoSuchKind","weight":2})", -1, 2, true},
        {R"({"kind":"Gems"})", 5, 0, false},
        {R"({"kind":5,"weight":"many"})", -1, 0, true},
    };
    for (const Case& c : cases)
    {
        auto* weight = zelkor::New<PickupWeight>();
        const bool found = weight->FromDictionary(Dravik::Json::DeserializeDictionary(System::String::New(c.json)));
        EXPECT_EQ(weight->Kind, c.kind) << c.json;
        EXPECT_EQ(weight->Weight, c.weight) << c.json;
        EXPECT_EQ(found, c.found) << c.json;
    }
    auto* written = zelkor::New<PickupWeight>(4, 9);
    auto* read = zelkor::New<PickupWeight>();
    read->FromDictionary(written->ToDictionary());
    EXPECT_EQ(read->Kind, 4);
    EXPECT_EQ(read->Weight, 9);
}

TEST_F(PropSpawnerTest, ASecondSpawnerReplacesTheFirstWithAnErrorAndDestructionClearsOnlyItsOwn)
{
    auto* second = fakehierarchy::Make("Coins2")->AddComponent<CoinPropSpawner>();
    second->Awake();
    EXPECT_EQ(CoinPropSpawner::GetInstance(), second);
    // The first spawner is no longer the current one, so its destruction must leave the second in
    // place.
    coins->OnDestroy();
    EXPECT_EQ(CoinPropSpawner::GetInstance(), second);
    second->OnDestroy();
    EXPECT_EQ(CoinPropSpawner::GetInstance(), nullptr);
}

} // namespace
