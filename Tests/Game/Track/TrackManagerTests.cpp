// The track manager over the stand-in scene: its pacing stack, the current
// piece's zone, the fade distances written only where they change, set-up
// from a region and reset recycling the whole built track; and the pacing
// base's default choice among a zone's definitions.
#include "Tests/Game/Track/TrackWorld.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Random.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Settings/Quality/QualityEngineFake.h"

#include <string>
#include <vector>

namespace TrackManagerTests
{
// Shared by every RecordingPacing, so it keeps the order of calls across different controllers,
// not just within one. Tests clear it again just before the step whose calls they compare in full.
std::vector<std::string> g_Calls;

// Notes what the manager tells it, by its name.
class RecordingPacing final : public Quenmoor::PacingController
{
    ZELKOR_CLASS(RecordingPacing, Quenmoor::PacingController)
    void Note(const char* what) { g_Calls.push_back(get_gameObject()->get_name()->ToUtf8() + " " + what); }
    void OnPushed(Quenmoor::TrackManager*, PacingController*) override { Note("pushed"); }
    void OnCovered(Quenmoor::TrackManager*) override { Note("covered"); }
    void OnUncovered(Quenmoor::TrackManager*) override { Note("uncovered"); }
    // The reset flag picks the text, so a log entry tells a controller taken off by PopPacing from
    // one taken off by Reset.
    void OnRemoved(Quenmoor::TrackManager*, bool reset) override { Note(reset ? "removed at reset" : "removed"); }
    bool IsTutorial() override { return tutorial; }
    bool tutorial;
};
} // namespace TrackManagerTests

ZELKOR_REGISTER_CLASS(TrackManagerTests::RecordingPacing, "TrackManagerTests", "RecordingPacing", "Game")
{
    using TrackManagerTests::RecordingPacing;
    ZELKOR_FIELD(tutorial, Public);
}

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::PacingController;
using Quenmoor::PieceDefinition;
using Quenmoor::TrackManager;
using Quenmoor::TrackPiece;
using TrackManagerTests::g_Calls;
using TrackManagerTests::RecordingPacing;

// Asks the engine's own conversion to bool instead of comparing with nullptr. A test's raw pointer
// stays non-null after the object behind it is destroyed, so a plain null check would still pass
// for a recycled piece.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Gives each test a manager with two zones, id 3 at index 0 and id 4 at index 1. Tests rely on
// that order as well as on the ids, for example when zone 4 has to give CurrentZoneIndex 1.
class TrackManagerTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        // The log is global and outlives a fixture. Without this, notes from an earlier test would
        // show up in comparisons of the whole vector.
        g_Calls.clear();
        manager = trackworld::MakeManager({3, 4});
    }
    // The name given here becomes the prefix of the controller's log entries, so use a different
    // one for each controller in a test that reads the log.
    RecordingPacing* Pacing(const char* name) { return fakehierarchy::Make(name)->AddComponent<RecordingPacing>(); }
    // One straight path, 10 units along z, with piece id 1 in the given zone. The zone id need not
    // exist in the manager; one test passes 9 on purpose.
    TrackPiece* Piece(int32_t zoneId)
    {
        return trackworld::MakePiece("Piece", {{Vector3(0, 0, 0), Vector3(0, 0, 10)}},
                                     trackworld::MakeDefinition(zoneId, 1));
    }
    TrackManager* manager = nullptr;
};

TEST_F(TrackManagerTest, ANewManagerHoldsItsDefaultsAndItsCallbacksAnswerNothing)
{
    EXPECT_EQ(manager->FadeStartDistance, 60.0f);
    // The square is held beside the plain distance and must match it: 60 * 60 = 3600.
    EXPECT_EQ(manager->FadeStartDistanceSq, 3600.0f);
    EXPECT_EQ(manager->FadeInEnd, 54.0f);
    EXPECT_EQ(manager->KeepBehindDistance, 10.0f);
    EXPECT_EQ(manager->KeepBehindCount, 1);
    EXPECT_EQ(manager->BuildAheadDistance, 80.0f);
    EXPECT_EQ(manager->CurrentZoneIndex, -1);
    EXPECT_TRUE(manager->DecoratePieces);
    // The sources can be invoked before SetCallbacks has run, so code that reads them needs no
    // null check. They answer a zero position, no piece, false and 0.
    EXPECT_EQ(manager->PositionSource->Invoke().z, 0.0f);
    EXPECT_EQ(manager->RunnerPieceSource->Invoke(), nullptr);
    EXPECT_FALSE(manager->RunnerFlagSource->Invoke());
    EXPECT_EQ(manager->RunnerAdvanceSource->Invoke(), 0.0f);
    manager->CurrentPieceChanged->Invoke(nullptr);
    // Only the fourth slot gets a real callback. The null in the second slot still leaves a source
    // that can be invoked and answers null, as the last check shows.
    manager->SetCallbacks(nullptr, nullptr, nullptr, TrackManager::AmountCallback::Create([] { return 2.5f; }),
                          nullptr);
    EXPECT_EQ(manager->RunnerAdvanceSource->Invoke(), 2.5f);
    EXPECT_EQ(manager->RunnerPieceSource->Invoke(), nullptr);
}

TEST_F(TrackManagerTest, PushingTheSameControllerTwiceIsRefusedAndLeavesTheStack)
{
    RecordingPacing* region = Pacing("region");
    RecordingPacing* tutorial = Pacing("tutorial");
    EXPECT_FALSE(manager->PushPacing(nullptr));
    EXPECT_TRUE(manager->PushPacing(region));
    EXPECT_TRUE(manager->PushPacing(tutorial));
    // The null push accounts for this one error; the two accepted pushes add none. The count is
    // still 1 after the repeated push, so a duplicate is refused silently.
    EXPECT_EQ(ErrorLines().size(), 1u);
    // The region controller lies under the tutorial one here, so the duplicate check has to look
    // through the whole stack and not only at its top.
    EXPECT_FALSE(manager->PushPacing(region));
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(manager->PacingStack->get_Count(), 2);
    EXPECT_EQ(manager->GetCurrentPacing(), tutorial);
    // The old top hears that it is covered before the new controller hears that it is pushed. The
    // refused pushes leave no note.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"region pushed", "region covered", "tutorial pushed"}));
}

TEST_F(TrackManagerTest, PoppingTheLastControllerIsRefusedAndKeepsItCurrent)
{
    RecordingPacing* region = Pacing("region");
    RecordingPacing* tutorial = Pacing("tutorial");
    EXPECT_FALSE(manager->PopPacing()); // none at all
    manager->PushPacing(region);
    manager->PushPacing(tutorial);
    // Set after the push, so the manager must ask the controller on top at the time of the call
    // and cannot rely on an answer taken when it was pushed.
    tutorial->tutorial = true;
    EXPECT_TRUE(manager->IsActivePacingTutorial());
    g_Calls.clear();
    EXPECT_TRUE(manager->PopPacing());
    // With one controller left the pop returns false and changes nothing, so a pop cannot leave a
    // run without pacing. Only Reset empties the stack.
    EXPECT_FALSE(manager->PopPacing());
    EXPECT_EQ(manager->GetCurrentPacing(), region);
    EXPECT_EQ(manager->PacingStack->get_Count(), 1);
    EXPECT_FALSE(manager->IsActivePacingTutorial());
    // The removed controller is told first, then the one below it. The refused second pop adds no
    // entry.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"tutorial removed", "region uncovered"}));
}

TEST_F(TrackManagerTest, TheCurrentPiecesZoneIsFoundByIdAndAnUnknownOneIsNone)
{
    std::vector<TrackPiece*> told;
    manager->SetCallbacks(nullptr, nullptr, nullptr, nullptr,
                          TrackManager::PieceHandler::Create([&told](TrackPiece* piece) { told.push_back(piece); }));
    TrackPiece* inFour = Piece(4);
    manager->SetCurrentPiece(inFour);
    // Zone id 4 sits second in the list made by the fixture, hence index 1. The index is a
    // position in Zones, not the id itself.
    EXPECT_EQ(manager->CurrentZoneIndex, 1);
    EXPECT_EQ(manager->GetCurrentZone()->ZoneId, 4);
    TrackPiece* unknown = Piece(9);
    // No zone has id 9. The piece still becomes current and the handler still hears of it; only
    // the zone lookup comes back empty, with index -1 and a null zone.
    manager->SetCurrentPiece(unknown);
    EXPECT_EQ(manager->CurrentZoneIndex, -1);
    EXPECT_EQ(manager->GetCurrentZone(), nullptr);
    EXPECT_EQ(manager->GetCurrentPiece(), unknown);
    EXPECT_EQ(told, (std::vector<TrackPiece*>{inFour, unknown}));
}

// A key has three parts: region, zone and piece. Both definitions share region 1 and zone 4, so
// only the piece id separates 7 from 8.
TEST_F(TrackManagerTest, DefinitionsAreFoundByTheirWholeKeyAndARegionKeyMustBeTheRegions)
{
    PieceDefinition* a = trackworld::MakeDefinition(4, 7);
    PieceDefinition* b = trackworld::MakeDefinition(4, 8);
    manager->FindZone(4)->Definitions->Add(a);
    manager->FindZone(4)->Definitions->Add(b);
    PieceDefinition* found = nullptr;
    manager->FindDefinition(Quenmoor::PieceKey::New(1, 4, 8), found);
    EXPECT_EQ(found, b);
    // Only the region part differs from the key that matched. The variable still holds b from the
    // lookup before, so the null afterwards shows that a miss overwrites the caller's pointer.
    manager->FindDefinition(Quenmoor::PieceKey::New(2, 4, 8), found);
    EXPECT_EQ(found, nullptr);
    manager->FindDefinition(nullptr, found);
    EXPECT_EQ(found, nullptr);
    auto* region = fakehierarchy::Make("Region")->AddComponent<Quenmoor::RegionRecord>();
    region->RegionId = 1;
    manager->Region = region;
    EXPECT_EQ(manager->FindRegionDefinition(Quenmoor::PieceKey::New(1, 4, 7)), a);
    EXPECT_EQ(manager->FindRegionDefinition(Quenmoor::PieceKey::New(2, 4, 7)), nullptr);
    // One error for the whole test, although three of its lookups find nothing.
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(TrackManagerTest, FadeDistancesAreWrittenOnlyWhereTheyChange)
{
    OrvexEngine::Material* shared = trackworld::MakeMaterial({{"_FadeStart", 60.0f}, {"_FadeEnd", 54.0f}});
    // Has no _FadeEnd at all. Its write count shows that a property the material lacks is passed
    // over and not added.
    OrvexEngine::Material* zoneOnly = trackworld::MakeMaterial({{"_FadeStart", 60.0f}});
    auto* region = fakehierarchy::Make("Region")->AddComponent<Quenmoor::RegionRecord>();
    auto pair = [](OrvexEngine::Material* fade)
    {
        auto* made = zelkor::New<Quenmoor::FadeMaterialPair>();
        made->Fade = fade;
        return made;
    };
    region->SharedFadeMaterials->Add(pair(shared));
    // A null entry, and below it a pair whose Fade was not set, must both be skipped without
    // ending the walk over the materials.
    region->SharedFadeMaterials->Add(nullptr);
    region->SharedFadeMaterials->Add(zelkor::New<Quenmoor::FadeMaterialPair>());
    manager->FindZone(3)->FadeMaterials->Add(pair(zoneOnly));
    manager->Region = region;

    // Equal to what the materials already hold, so neither is written to.
    manager->SetFadeDistances(60.0f, 54.0f);
    EXPECT_EQ(trackworld::FloatWrites(shared), 0);
    EXPECT_EQ(trackworld::FloatWrites(zoneOnly), 0);
    // Only the start moves, from 60 to 70, so the shared material gets one write and not two. The
    // zone's own list is reached as well as the region's shared one.
    manager->SetFadeDistances(70.0f, 54.0f);
    EXPECT_EQ(trackworld::FloatWrites(shared), 1);
    EXPECT_EQ(trackworld::FloatOf(shared, "_FadeStart"), 70.0f);
    EXPECT_EQ(trackworld::FloatWrites(zoneOnly), 1);
    EXPECT_EQ(manager->FadeInStart, 70.0f);
    EXPECT_EQ(manager->FadeInEnd, 54.0f);
}

TEST_F(TrackManagerTest, InitTakesTheRegionsSettingsAndItsPacingAndPublishesTheShadowColour)
{
    auto* region = fakehierarchy::Make("Region")->AddComponent<Quenmoor::RegionRecord>();
    RecordingPacing* pacing = region->get_gameObject()->AddComponent<RecordingPacing>();
    region->BuildDistance = 120.0f;
    // This one setting feeds two manager values: FadeInStart becomes 50 and FadeStartDistanceSq
    // becomes 50 * 50 = 2500.
    region->CullDistance = 50.0f;
    region->UseRunnerDistanceForEvents = true;
    region->ShadowColor = OrvexEngine::Color(0.5f, 0.25f, 0.0f, 1.0f);
    auto* zones = TrackManager::List<zelkor::EngineRef<Quenmoor::ZoneRecord>>::New();
    zones->Add(fakehierarchy::Make("Zone")->AddComponent<Quenmoor::ZoneRecord>());
    // Moved off its default so that the 10 checked below must come from Init and not from a value
    // left untouched.
    manager->KeepBehindDistance = 30.0f;
    manager->Init(region, zones, nullptr);
    // Nothing was pushed by hand: Init found the controller on the region's own game object and
    // made it current.
    EXPECT_EQ(manager->GetCurrentPacing(), pacing);
    EXPECT_EQ(manager->Zones->get_Count(), 1);
    EXPECT_EQ(manager->BuildAheadDistance, 120.0f);
    EXPECT_EQ(manager->FadeStartDistanceSq, 2500.0f);
    EXPECT_EQ(manager->FadeInStart, 50.0f);
    EXPECT_EQ(manager->KeepBehindDistance, 10.0f);
    EXPECT_TRUE(manager->UseRunnerDistanceForEvents);
    ASSERT_NE(manager->RecentPlacements, nullptr);
    EXPECT_EQ(manager->RecentPlacementIndex, -1);
    EXPECT_EQ(qualityfake::GlobalColor("ProjectedShadowColor").r, 0.5f);
    EXPECT_TRUE(ErrorLines().empty());

    // Without a pacing controller anywhere the set-up says so.
    auto* bare = fakehierarchy::Make("Bare")->AddComponent<Quenmoor::RegionRecord>();
    // Empties the pacing stack first. Otherwise the controller from the first Init would still be
    // current and the bare region would not be left without one.
    manager->Reset();
    manager->Init(bare, zones, nullptr);
    EXPECT_EQ(ErrorLines().size(), 2u); // nothing to push, and no controller after it
}

// The built pieces form a tree from the current piece, and pieces already passed sit in a separate
// list that the tree does not link to. Reset has to clear both.
TEST_F(TrackManagerTest, ResetRecyclesEveryPieceReachableFromTheCurrentOneUntakenBranchesIncluded)
{
    RecordingPacing* pacing = Pacing("region");
    manager->PushPacing(pacing);
    // Two paths from the same start, one straight on and one to the side, give the piece two
    // exits. AttachNext takes the index of the exit.
    TrackPiece* fork =
        trackworld::MakePiece("Fork", {{Vector3(0, 0, 0), Vector3(0, 0, 5)}, {Vector3(0, 0, 0), Vector3(5, 0, 5)}},
                              trackworld::MakeDefinition(3, 2, trackworld::ForkB));
    TrackPiece* taken = Piece(3);
    TrackPiece* untaken = Piece(3);
    TrackPiece* beyond = Piece(3);
    TrackPiece* passed = Piece(3);
    fork->AttachNext(0, taken);
    fork->AttachNext(1, untaken);
    // Hangs one level below the branch not taken, so a walk that stopped at the fork's direct
    // successors would miss it.
    untaken->AttachNext(0, beyond);
    manager->SetCurrentPiece(fork);
    manager->PassedPieces = TrackManager::PieceList::New();
    manager->PassedPieces->Add(passed);
    manager->PassedLength = 10.0f;
    // Drops the note from the push above, so the final comparison sees only what Reset causes.
    g_Calls.clear();
    manager->Reset();
    for (TrackPiece* piece : {fork, taken, untaken, beyond, passed})
        EXPECT_FALSE(Alive(piece));
    EXPECT_EQ(manager->GetCurrentPiece(), nullptr);
    EXPECT_EQ(manager->PassedPieces->get_Count(), 0);
    EXPECT_EQ(manager->PassedLength, 0.0f);
    EXPECT_EQ(manager->Zones->get_Count(), 0);
    EXPECT_EQ(manager->PacingStack->get_Count(), 0);
    EXPECT_EQ(manager->GetCurrentPacing(), nullptr);
    // Unlike PopPacing, Reset takes off the last controller too. It gets the removal call with the
    // reset flag set, and no uncovered call is made.
    EXPECT_EQ(g_Calls, std::vector<std::string>{"region removed at reset"});
}

TEST_F(TrackManagerTest, TheRunStartRestoresTheDistanceKeptBehind)
{
    auto* controller = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
    controller->Awake();
    manager->SubscribeToRunStarted(controller);
    // A value other than the default, so the 10 after the event can only come from the handler.
    // After unsubscribing, the same value has to survive the event.
    manager->KeepBehindDistance = 40.0f;
    controller->RunStarted.Raise();
    EXPECT_EQ(manager->GetKeepBehindDistance(), 10.0f);
    manager->UnsubscribeFromRunStarted(controller);
    manager->KeepBehindDistance = 40.0f;
    controller->RunStarted.Raise();
    EXPECT_EQ(manager->GetKeepBehindDistance(), 40.0f);
}

// ---- The pacing base's choice ----

class PacingChoiceTest : public TrackManagerTest
{
protected:
    // RecordingPacing does not override ChooseNext, so the base's choice runs. The zone comes from
    // the piece passed in; the manager's current piece is never set here. Each call starts with a
    // new selection.
    Quenmoor::PieceSelection* Choose(int32_t zoneId)
    {
        auto* selection = zelkor::New<Quenmoor::PieceSelection>();
        Pacing("base")->ChooseNext(manager, Piece(zoneId), selection);
        return selection;
    }
};

// Having definitions but no candidate is a normal outcome: the selection is empty and nothing is
// logged. A zone with no definitions at all does log an error.
TEST_F(PacingChoiceTest, AZoneWhoseDefinitionsAllHaveChanceZeroYieldsNoChoice)
{
    for (int32_t i = 0; i < 5; ++i)
    {
        PieceDefinition* definition = trackworld::MakeDefinition(3, i);
        definition->Chance = 0.0f;
        manager->FindZone(3)->Definitions->Add(definition);
    }
    Quenmoor::PieceSelection* selection = Choose(3);
    EXPECT_TRUE(selection->IsEmpty());
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(PacingChoiceTest, OfManyCertainDefinitionsOnlyTheFirstHundredAreCandidates)
{
    std::vector<PieceDefinition*> all;
    // Piece ids follow list order, 0 to 149, so an id below 100 means that the definition is among
    // the first hundred added.
    for (int32_t i = 0; i < 150; ++i)
    {
        all.push_back(trackworld::MakeDefinition(3, i));
        manager->FindZone(3)->Definitions->Add(all.back());
    }
    // A fixed seed makes the draws the same on each run.
    OrvexEngine::Random::set_seed(11);
    // One draw could land below 100 by luck. If all 150 were equally likely, 200 draws in a row
    // would do so with chance (2/3)^200, which is practically zero.
    for (int32_t draw = 0; draw < 200; ++draw)
    {
        Quenmoor::PieceSelection* selection = Choose(3);
        // Stops the test here on an empty choice, before the next line reads through the pointer.
        ASSERT_NE(selection->Definition, nullptr);
        EXPECT_LT(selection->Definition->Key->PieceId, 100);
    }
}

TEST_F(PacingChoiceTest, AZoneWithoutDefinitionsIsLoggedAndLeavesTheSelection)
{
    // Choose is not used because the selection must already hold a definition, to show that the
    // call leaves it alone.
    auto* selection = zelkor::New<Quenmoor::PieceSelection>();
    PieceDefinition* kept = trackworld::MakeDefinition(3, 1);
    selection->Definition = kept;
    // The fixture's zone 4 exists but has no definitions, which is a different case from a zone id
    // the manager does not know.
    Pacing("base")->ChooseNext(manager, Piece(4), selection);
    EXPECT_EQ(selection->Definition, kept);
    EXPECT_EQ(ErrorLines().size(), 1u);
    selection->Clear();
    EXPECT_TRUE(selection->IsEmpty());
}

TEST_F(PacingChoiceTest, TheBaseSpeedIncreaseIsItsSecondArgumentAndTheBaseAnswersNoQueue)
{
    PacingController* base = Pacing("base");
    EXPECT_EQ(base->GetSpeedIncrease(nullptr, 3.5f), 3.5f);
    EXPECT_FALSE(base->IsTutorial());
    EXPECT_FALSE(base->HasQueuedPieces());
    // No queue and an empty queue both answer false; it takes an entry to change that. The entry
    // added below has a null second argument and still counts.
    base->Queue = zelkor::New<Quenmoor::TrackQueue>();
    EXPECT_FALSE(base->HasQueuedPieces());
    base->Queue->Add(zelkor::New<Quenmoor::TrackQueueEntry>(Quenmoor::PieceKey::New(), nullptr));
    EXPECT_TRUE(base->HasQueuedPieces());
    EXPECT_EQ(base->GetQueue(), base->Queue);
}

} // namespace
