// Extending the track ahead of the runner over the stand-in scene: the
// distance that places nothing, the queue before the pacing, repeated
// stretches, forks with their branch lists and shortest branch, the finish
// of the piece two back, a placement that adds no length, zone changes, the
// ring of recent placements, and the piece sequence of a seeded run against
// its golden text.
#include "Tests/Game/Track/TrackShapes.h"

#include "Game/Content/Run/RunTuning.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Track/CoinSetRecord.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackQueue.h"
#include "ScriptingAPI/Core/Random.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Quenmoor::PieceBranch;
using Quenmoor::PieceDefinition;
using Quenmoor::PieceKey;
using Quenmoor::TrackPiece;
using Quenmoor::TrackQueue;
using Quenmoor::TrackQueueEntry;
using trackshapes::Define;
using trackshapes::Entry;
using trackshapes::Names;

bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

bool Logged(const std::vector<std::string>& lines, const std::string& a, const std::string& b)
{
    for (const std::string& line : lines)
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos)
            return true;
    return false;
}

PieceBranch* Branch(std::initializer_list<PieceDefinition*> pieces)
{
    auto* branch = zelkor::New<PieceBranch>();
    for (PieceDefinition* piece : pieces)
        branch->Entries->Add(Entry(piece));
    return branch;
}

class TrackExtensionTest : public trackshapes::ShapesTest
{
};

TEST_F(TrackExtensionTest, ADistanceOfTwoOrLessPlacesNothingAndALittleMorePlacesOnePiece)
{
    PieceDefinition* straight = Define(manager, 3, 1, trackshapes::Straight);
    TrackPiece* start = Start(straight);
    EXPECT_EQ(manager->ExtendTrack(start, 2.0f), start);
    EXPECT_EQ(start->GetNextCount(), 0);

    TrackPiece* last = manager->ExtendTrack(start, 2.5f);
    EXPECT_EQ(Names(start), "piece 1 piece 1");
    EXPECT_EQ(last, start->GetNext(0));
    EXPECT_EQ(last->RunnerDistance, 10.0f);
}

TEST_F(TrackExtensionTest, ThePacingFillsTheDistanceAndEachPieceTwoBackIsFinished)
{
    PieceDefinition* straight = Define(manager, 3, 1, trackshapes::Straight);
    manager->FindZone(3)->CoinSet = zelkor::New<Quenmoor::CoinSetRecord>();
    auto* coins = fakehierarchy::Make("Coins")->AddComponent<Quenmoor::CoinPropSpawner>();
    coins->Awake();
    Quenmoor::RunTuning::GetInstance()->MinCoinRunSpacing = 0.0f;
    Quenmoor::RunTuning::GetInstance()->MaxCoinsPerRun = 1000;
    TrackPiece* start = Start(straight);
    manager->ExtendTrack(start, 80.0f);

    // 78 to cover with pieces of 10: eight pieces, each 10 further on.
    std::vector<TrackPiece*> pieces;
    for (TrackPiece* at = start; at; at = at->GetNext(0))
        pieces.push_back(at);
    ASSERT_EQ(pieces.size(), 9u);
    for (size_t i = 0; i < pieces.size(); ++i)
        EXPECT_EQ(pieces[i]->RunnerDistance, 10.0f * static_cast<float>(i));
    // Pieces 0 to 6 were finished as their second successor came: a coin run
    // of ten where the lane rules allowed one (piece 0 starts it), none on
    // the last two, and five ring records apiece went with them.
    auto requestsOf = [&](TrackPiece* piece)
    {
        int32_t count = 0;
        for (int32_t i = 0; i < coins->Requests->get_Count(); ++i)
            count += (*coins->Requests)[i]->Piece.Get() == piece ? 1 : 0;
        return count;
    };
    EXPECT_EQ(requestsOf(pieces[0]), 10);
    int32_t placed = 0;
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        EXPECT_TRUE(requestsOf(pieces[i]) == 0 || requestsOf(pieces[i]) == 10) << i;
        placed += i < 7 ? requestsOf(pieces[i]) : 0;
    }
    EXPECT_EQ(placed, coins->Requests->get_Count());
    EXPECT_EQ(manager->RecentPlacements->get_Count(), 25);

    // Without decoration no coin run is laid.
    manager->SetDecoratePieces(false);
    const int32_t before = coins->Requests->get_Count();
    manager->ExtendTrack(pieces.back(), 10.0f);
    EXPECT_EQ(coins->Requests->get_Count(), before);
}

TEST_F(TrackExtensionTest, AQueueEntryWhoseKeyMatchesNothingIsDroppedAndThePacingChooses)
{
    PieceDefinition* straight = Define(manager, 3, 1, trackshapes::Straight);
    PieceDefinition* queued = Define(manager, 4, 2, trackshapes::Long);
    TrackPiece* start = Start(straight);
    start->SourceQueue = zelkor::New<TrackQueue>();
    start->SourceQueue->Add(zelkor::New<TrackQueueEntry>(PieceKey::New(1, 3, 99), nullptr));
    auto* hinted = zelkor::New<TrackQueueEntry>(queued->Key, nullptr);
    hinted->Hint->ForceCoins = true;
    start->SourceQueue->Add(hinted);

    TrackPiece* last = manager->ExtendTrack(start, 5.0f);
    EXPECT_EQ(Names(start), "piece 1 piece 1");
    EXPECT_TRUE(Logged(gameworld::GameTest::LogLines(), "dropped", "1"));
    // The rest of the queue travels on with the piece the pacing placed.
    ASSERT_NE(last->SourceQueue, nullptr);
    EXPECT_EQ(last->SourceQueue->get_Count(), 1);

    manager->ExtendTrack(last, 5.0f);
    TrackPiece* fromQueue = last->GetNext(0);
    ASSERT_NE(fromQueue, nullptr);
    EXPECT_EQ(fromQueue->Definition, queued);
    EXPECT_EQ(fromQueue->Hint, hinted->Hint);
    EXPECT_EQ(fromQueue->SourceQueue, nullptr); // used up
}

TEST_F(TrackExtensionTest, TheStartTrackComesFromItsQueueOrTheFirstDefinition)
{
    PieceDefinition* straight = Define(manager, 3, 1, trackshapes::Straight);
    PieceDefinition* longer = Define(manager, 3, 2, trackshapes::Long);
    auto* queue = zelkor::New<TrackQueue>();
    queue->Add(zelkor::New<TrackQueueEntry>(longer->Key, nullptr));
    queue->Add(zelkor::New<TrackQueueEntry>(longer->Key, nullptr));
    queue->get_Item(0)->Hint->ForcePickup = true;
    queue->get_Item(0)->Hint->PickupKind = 3;
    manager->SetBuildAheadDistance(12.0f);
    TrackPiece* first = manager->BuildStartTrack(queue);
    ASSERT_TRUE(Alive(first));
    EXPECT_EQ(manager->GetCurrentPiece(), first);
    EXPECT_EQ(Names(first), "piece 2 piece 2");
    EXPECT_EQ(queue->get_Count(), 2); // the piece carries a copy
    // The first piece keeps its entry's hint, as the pieces after it do.
    ASSERT_NE(first->Hint, nullptr);
    EXPECT_TRUE(first->Hint->ForcePickup);
    EXPECT_EQ(first->Hint->PickupKind, 3);
    EXPECT_EQ(first->GetNext(0)->Hint->PickupKind, Quenmoor::PlacementHint::kNoPickup);

    manager->Reset();
    manager = trackworld::MakeManager({3});
    manager->PushPacing(pacing);
    manager->FindZone(3)->Definitions->Add(straight);
    TrackPiece* plain = manager->BuildStartTrack(nullptr);
    ASSERT_TRUE(Alive(plain));
    EXPECT_EQ(Names(plain), "piece 1"); // no queue: nothing more is built
}

TEST_F(TrackExtensionTest, ARepeatedStretchWithMinimumAndMaximumOnePlacesOneMiddlePiece)
{
    PieceDefinition* straight = Define(manager, 3, 1, trackshapes::Straight);
    PieceDefinition* middle = Define(manager, 4, 2, trackshapes::Straight);
    PieceDefinition* end = Define(manager, 4, 3, trackshapes::Long);
    PieceDefinition* stretch = Define(manager, 4, 4, trackshapes::Straight);
    stretch->Category = PieceDefinition::kRepeatedStretch;
    stretch->MiddleKey = middle->Key;
    stretch->EndKey = end->Key;
    PieceDefinition* leadIn = Define(manager, 4, 5, trackshapes::Straight);
    stretch->LeadIn->Add(Entry(leadIn));
    stretch->Trailing->Add(Entry(straight));
    TrackPiece* start = Start(straight);

    float length = 0.0f;
    TrackPiece* own = nullptr;
    TrackPiece* last = manager->PlaceDefinition(start, stretch, length, own, 0, nullptr);
    EXPECT_EQ(Names(start), "piece 1 piece 5 piece 4 piece 2 piece 3 piece 1");
    EXPECT_EQ(length, 60.0f);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Definition, stretch);
    EXPECT_EQ(last->Definition, straight);
}

TEST_F(TrackExtensionTest, AForkWithThreeExitsAndTwoBranchListsUsesListZeroForExitTwo)
{
    PieceDefinition* straight = Define(manager, 3, 1, trackshapes::Straight);
    PieceDefinition* longer = Define(manager, 4, 2, trackshapes::Long);
    PieceDefinition* fork = Define(manager, 4, 3, trackshapes::Fork3, trackworld::ForkB);
    fork->Branches = System::Array<PieceBranch*>::New(2);
    (*fork->Branches)[0] = Branch({straight});
    (*fork->Branches)[1] = Branch({longer, longer});
    TrackPiece* start = Start(straight);

    float length = 0.0f;
    TrackPiece* firstEnd = nullptr;
    int32_t branches = 0;
    manager->OpenEnds->Clear();
    TrackPiece* result = manager->PlaceFork(start, fork, length, firstEnd, manager->OpenEnds, 0, nullptr, branches);
    TrackPiece* forkPiece = start->GetNext(0);
    ASSERT_TRUE(Alive(forkPiece));
    ASSERT_EQ(forkPiece->GetNextCount(), 3);
    EXPECT_EQ(forkPiece->GetNext(0)->Definition, straight);
    EXPECT_EQ(Names(forkPiece->GetNext(1)), "piece 2 piece 2");
    EXPECT_EQ(forkPiece->GetNext(2)->Definition, straight);
    EXPECT_EQ(branches, 3);
    EXPECT_EQ(result, forkPiece->GetNext(0));
    EXPECT_EQ(firstEnd, result);
    EXPECT_EQ(manager->OpenEnds->get_Count(), 3);
    // The fork's 10 and the shortest branch's 10, not the long one's 40.
    EXPECT_EQ(length, 20.0f);
}

TEST_F(TrackExtensionTest, AForksExtensionLengthCountsOnlyItsShortestBranchAndEveryBranchIsExtended)
{
    PieceDefinition* straight = Define(manager, 3, 1, trackshapes::Straight);
    PieceDefinition* longer = Define(manager, 3, 2, trackshapes::Long);
    longer->Chance = 0.0f; // zone 3's pacing places straight pieces only
    PieceDefinition* fork = Define(manager, 4, 3, trackshapes::Fork2, trackworld::ForkB);
    fork->Branches = System::Array<PieceBranch*>::New(2);
    (*fork->Branches)[0] = Branch({longer, longer});
    (*fork->Branches)[1] = Branch({straight});
    PieceDefinition* before = Define(manager, 4, 6, trackshapes::Straight);
    before->Chance = 0.0f; // zone 4's pacing places the fork only

    // From the queue: the fork and its shortest branch use 20 of the 30, so
    // the first branch goes on by one piece (counting the long branch's 50,
    // nothing would follow).
    TrackPiece* start = Start(straight);
    start->SourceQueue = zelkor::New<TrackQueue>();
    start->SourceQueue->Add(zelkor::New<TrackQueueEntry>(fork->Key, nullptr));
    manager->ExtendTrack(start, 32.0f);
    TrackPiece* forkPiece = start->GetNext(0);
    ASSERT_TRUE(Alive(forkPiece));
    EXPECT_EQ(Names(forkPiece->GetNext(0)), "piece 2 piece 2 piece 1");
    EXPECT_EQ(Names(forkPiece->GetNext(1)), "piece 1");

    // Chosen by the pacing, what is left goes to every branch end.
    TrackPiece* other = Start(before);
    manager->ExtendTrack(other, 33.0f);
    TrackPiece* chosen = other->GetNext(0);
    ASSERT_TRUE(Alive(chosen));
    EXPECT_EQ(chosen->Definition, fork);
    ASSERT_EQ(chosen->GetNextCount(), 2);
    EXPECT_EQ(Names(chosen->GetNext(0)), "piece 2 piece 2 piece 1");
    EXPECT_EQ(Names(chosen->GetNext(1)), "piece 1 piece 1");
}

TEST_F(TrackExtensionTest, APlacementThatAddsNoLengthEndsTheExtensionWithAnErrorNamingTheDefinition)
{
    PieceDefinition* straight = Define(manager, 3, 1, trackshapes::Straight);
    TrackPiece* start = Start(straight);
    manager->FindZone(3)->Definitions->Clear();
    PieceDefinition* flat = Define(manager, 3, 9, trackshapes::Empty);
    flat->Name = ZSTR("flat piece");

    // Before, every zero-length piece left the distance as it was and the
    // loop placed pieces without end.
    TrackPiece* last = manager->ExtendTrack(start, 80.0f);
    EXPECT_EQ(Names(start), "piece 1 flat piece");
    EXPECT_EQ(last, start->GetNext(0));
    EXPECT_TRUE(Logged(gameworld::GameTest::LogLines(), "flat piece", "adds no length"));

    // The same from a queue entry placed alone.
    TrackPiece* other = Start(straight);
    other->SourceQueue = zelkor::New<TrackQueue>();
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* entry = zelkor::New<TrackQueueEntry>(flat->Key, nullptr);
        entry->Placement = Quenmoor::QueuePlacement::Alone;
        other->SourceQueue->Add(entry);
    }
    manager->ExtendTrack(other, 80.0f);
    EXPECT_EQ(Names(other), "piece 1 flat piece");
    EXPECT_EQ(other->GetNext(0)->SourceQueue->get_Count(), 2);
    EXPECT_TRUE(Logged(gameworld::GameTest::LogLines(), "flat piece", "adds no length"));
}

TEST_F(TrackExtensionTest, AnExtensionWithoutEndStopsAfterItsMostPiecesWithAnError)
{
    PieceDefinition* straight = Define(manager, 3, 1, trackshapes::Straight);
    TrackPiece* start = Start(straight);

    // Before, a distance no layout uses up placed pieces until memory ran out.
    manager->ExtendTrack(start, 1.0e9f);
    int32_t placed = 0;
    for (TrackPiece* piece = start; piece->GetNextCount() > 0; piece = piece->GetNext(0))
        ++placed;
    EXPECT_EQ(placed, 1024);
    EXPECT_TRUE(Logged(gameworld::GameTest::LogLines(), "stops after 1024 pieces", ""));
}

TEST_F(TrackExtensionTest, AZoneChangePlacesTheOldZonesExitAndTheNewZonesEntryAtEveryOpenEnd)
{
    PieceDefinition* straight = Define(manager, 3, 1, trackshapes::Straight);
    PieceDefinition* exit = Define(manager, 3, 7, trackshapes::Straight);
    exit->Category = PieceDefinition::kZoneExit;
    exit->Chance = 0.0f;
    PieceDefinition* entry = Define(manager, 4, 6, trackshapes::Long);
    entry->Category = PieceDefinition::kZoneEntry;
    TrackPiece* start = Start(straight);
    manager->ChangeZone(3); // the zone it is in: nothing
    EXPECT_EQ(start->GetNextCount(), 0);

    manager->ChangeZone(4);
    EXPECT_EQ(Names(start), "piece 1 piece 7 piece 6");

    // An open zone places neither.
    TrackPiece* other = Start(straight);
    manager->FindZone(3)->OpenZone = true;
    manager->FindZone(4)->OpenZone = true;
    manager->ChangeZone(4);
    EXPECT_EQ(Names(other), "piece 1");
}

TEST_F(TrackExtensionTest, TheRingOfRecentPlacementsAnswersWhetherAKindIsRare)
{
    EXPECT_TRUE(manager->IsPlacementRare(4)); // an empty ring
    struct Case
    {
        int32_t slotBeforeNewest; // where kind 4 lies, counted back from the newest; 0 for nowhere
        bool rare;
    };
    for (const Case& c : {Case{2, false}, Case{0, true}, Case{1, true}, Case{14, false}, Case{15, true}})
    {
        manager->RecentPlacements = nullptr;
        manager->RecentPlacementIndex = -1;
        // 30 records: the ring wraps, the newest lands in slot 4.
        for (int32_t i = 0; i < 30; ++i)
            manager->RecordPlacement(30 - 1 - i == c.slotBeforeNewest && c.slotBeforeNewest > 0 ? 4 : 3);
        ASSERT_EQ(manager->RecentPlacements->get_Count(), 25);
        EXPECT_EQ(manager->RecentPlacementIndex, 4);
        EXPECT_EQ(manager->IsPlacementRare(4), c.rare) << "kind " << c.slotBeforeNewest << " slots back";
    }
}

// ---- The piece sequence of a seeded run ------------------------------------------------

std::string RunSequence(trackshapes::ShapesTest*, Quenmoor::TrackManager* manager)
{
    OrvexEngine::Random::set_seed(1234);
    Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(1234);
    PieceDefinition* straight = Define(manager, 3, 1, trackshapes::Straight);
    PieceDefinition* longer = Define(manager, 3, 2, trackshapes::Long);
    PieceDefinition* turn = Define(manager, 3, 3, trackshapes::Turn, trackworld::TurnA);
    turn->Chance = 0.4f;
    PieceDefinition* blocker = Define(manager, 3, 4, trackshapes::Straight, trackworld::BlockerA);
    blocker->Chance = 0.5f;
    PieceDefinition* stretch = Define(manager, 3, 5, trackshapes::Straight);
    stretch->Category = PieceDefinition::kRepeatedStretch;
    stretch->MiddleKey = straight->Key;
    stretch->EndKey = longer->Key;
    stretch->RepeatMin = 1;
    stretch->RepeatMax = 3;
    TrackPiece* piece = manager->BuildStartTrack(nullptr);
    // The start track without a queue is its first piece; the run's set-up
    // builds ahead of it.
    manager->ExtendTrack(piece, manager->GetBuildAheadDistance());
    std::ostringstream text;
    float distance = 0.0f;
    for (int32_t i = 0; distance < 2000.0f && Alive(piece); ++i)
    {
        text << i << " " << piece->Definition->Name->ToUtf8() << " " << distance << "\n";
        distance += piece->GetPathLength(0);
        TrackPiece* next = manager->EnterNextPiece(piece);
        if (next == piece)
            break;
        piece = next;
    }
    return text.str();
}

TEST_F(TrackExtensionTest, ASeededRunOverAFixedZoneGivesTheSamePieceSequenceForItsFirst2000Units)
{
    const std::string first = RunSequence(this, manager);
    ASSERT_NE(manager->PassedPieces, nullptr);
    const int32_t passed = manager->PassedPieces->get_Count();
    manager->Reset();
    manager = trackworld::MakeManager({3});
    manager->PushPacing(pacing);
    const std::string second = RunSequence(this, manager);
    EXPECT_EQ(first, second);
    EXPECT_LE(passed, 2); // recycled behind the runner as it went

    const std::string path = std::string(ORVEX_GAME_GOLDEN) + "/track_sequence.txt";
    if (const char* update = std::getenv("ORVEX_UPDATE_GOLDEN"); update && std::string(update) == "1")
    {
        std::ofstream(path, std::ios::binary) << first;
        return;
    }
    std::ifstream golden(path, std::ios::binary);
    ASSERT_TRUE(golden.good()) << path << " is missing; ORVEX_UPDATE_GOLDEN=1 writes it";
    std::stringstream expected;
    expected << golden.rdbuf();
    EXPECT_EQ(first, expected.str());
}

} // namespace
