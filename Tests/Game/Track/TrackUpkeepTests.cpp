// The track's upkeep as the runner moves, over the stand-in scene: recycling
// behind the runner within the distance and count kept, pruning the
// branches not taken at a fork, the next piece of a piece, advancing along
// and off the path into the next pieces, the end of the built track, the
// runner distances ahead and a plain piece to put the runner back on.
#include "Tests/Game/Track/TrackShapes.h"

#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Track/PropSpawners.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::PieceDefinition;
using Quenmoor::TrackPiece;
using trackshapes::Define;

bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// What the runner keeps of its place on the track until the runner lands.
struct TestRunner
{
    TrackPiece* piece = nullptr;
    int32_t pointIndex = 0;
    Vector3 position{0, 0, 0};
    Vector3 direction{0, 0, 1};
    float speed = 60.0f; // one unit a frame at 1/60 s
};

class TrackUpkeepTest : public trackshapes::ShapesTest
{
protected:
    void SetUp() override
    {
        ShapesTest::SetUp();
        straight = Define(manager, 3, 1, trackshapes::Straight);
    }
    // A start piece and the pieces the pacing built 80 ahead of it.
    std::vector<TrackPiece*> Built()
    {
        TrackPiece* start = Start(straight);
        manager->ExtendTrack(start, 80.0f);
        std::vector<TrackPiece*> pieces;
        for (TrackPiece* at = start; at; at = at->GetNext(0))
            pieces.push_back(at);
        return pieces;
    }
    float Advance(TestRunner& runner, bool followPath = true)
    {
        float distance = 0.0f;
        return manager->AdvanceAlongTrack(runner.piece, runner.pointIndex, true, runner.position, runner.direction,
                                          runner.speed, followPath, distance, 0);
    }
    PieceDefinition* straight = nullptr;
};

TEST_F(TrackUpkeepTest, NothingIsRecycledWithinTheDistanceKeptAndTheLastPassedPieceIsAlwaysKept)
{
    std::vector<TrackPiece*> pieces = Built();
    manager->EnterNextPiece(pieces[0]);
    // 10 passed is not more than the 10 kept.
    EXPECT_TRUE(Alive(pieces[0]));
    EXPECT_EQ(manager->PassedLength, 10.0f);

    manager->EnterNextPiece(pieces[1]);
    // 20 passed: the oldest goes, leaving exactly the 10 kept.
    EXPECT_FALSE(Alive(pieces[0]));
    EXPECT_TRUE(Alive(pieces[1]));
    EXPECT_EQ(manager->PassedPieces->get_Count(), 1);
    EXPECT_EQ(manager->PassedLength, 10.0f);
    EXPECT_EQ(pieces[1]->GetPrevious(), nullptr); // no link to a recycled piece

    // Keeping no distance, the count of one still keeps the newest.
    manager->KeepBehindDistance = 0.0f;
    manager->EnterNextPiece(pieces[2]);
    EXPECT_FALSE(Alive(pieces[1]));
    EXPECT_TRUE(Alive(pieces[2]));
    EXPECT_EQ(manager->PassedPieces->get_Count(), 1);
    EXPECT_EQ(manager->GetCurrentPiece(), pieces[3]);
    // Each entered piece has the build-ahead distance before it again.
    int32_t ahead = 0;
    for (TrackPiece* at = pieces[3]->GetNext(0); at; at = at->GetNext(0))
        ++ahead;
    EXPECT_GE(ahead * 10, 80);
}

TEST_F(TrackUpkeepTest, LeavingAForkRecyclesEveryOtherBranchWithAllPiecesBuiltOnIt)
{
    PieceDefinition* fork = Define(manager, 3, 2, trackshapes::Fork2, trackworld::ForkB);
    fork->Chance = 0.0f;
    fork->Trailing->Add(trackshapes::Entry(straight)); // every branch: one straight piece
    TrackPiece* start = Start(straight);
    float length = 0.0f;
    TrackPiece* own = nullptr;
    manager->PlaceDefinition(start, fork, length, own, 0, nullptr);
    TrackPiece* forkPiece = start->GetNext(0);
    ASSERT_TRUE(Alive(forkPiece));
    ASSERT_EQ(forkPiece->GetNextCount(), 2);
    TrackPiece* left = forkPiece->GetNext(0);
    TrackPiece* right = forkPiece->GetNext(1);
    manager->ExtendTrack(left, 30.0f);
    manager->ExtendTrack(right, 30.0f);
    std::vector<TrackPiece*> leftBranch;
    for (TrackPiece* at = left; at; at = at->GetNext(0))
        leftBranch.push_back(at);
    ASSERT_GE(leftBranch.size(), 3u);

    forkPiece->SetCurrentPath(1);
    manager->EnterNextPiece(start);
    manager->EnterNextPiece(forkPiece);
    EXPECT_EQ(manager->GetCurrentPiece(), right);
    EXPECT_TRUE(Alive(left)); // still there while the runner is on the branch's first piece
    manager->EnterNextPiece(right);
    for (TrackPiece* piece : leftBranch)
        EXPECT_FALSE(Alive(piece));
    EXPECT_TRUE(Alive(right));
    EXPECT_TRUE(Alive(right->GetNext(0)));
}

TEST_F(TrackUpkeepTest, TheNextPieceIsTheOneAtTheCurrentPathOrThePieceItselfWhenThereIsNone)
{
    std::vector<TrackPiece*> pieces = Built();
    struct Case
    {
        int32_t path;
        bool itself;
    };
    for (const Case& c : {Case{-1, false}, Case{0, false}, Case{1, true}, Case{5, true}})
    {
        pieces[0]->CurrentPathIndex = c.path;
        EXPECT_EQ(manager->NextPiece(pieces[0]), c.itself ? pieces[0] : pieces[1]) << "path " << c.path;
    }
    EXPECT_EQ(manager->NextPiece(pieces.back()), pieces.back());
}

TEST_F(TrackUpkeepTest, AdvancingFollowsThePathIntoTheNextPiecesAndOffItAlongTheDirection)
{
    std::vector<TrackPiece*> pieces = Built();
    manager->SetCurrentPiece(pieces[0]);
    std::vector<int32_t> waypoints;
    TestRunner runner;
    runner.piece = pieces[0];
    runner.position = Vector3(0.5f, 0, 2);
    runner.direction = Vector3(0, 0, 1);
    // Put back onto the segment: the sideways half unit is gone.
    EXPECT_FLOAT_EQ(Advance(runner), 3.0f);
    EXPECT_EQ(runner.position, Vector3(0, 0, 3));

    // Three units on, past the waypoint at 5.
    runner.speed = 180.0f;
    Advance(runner);
    EXPECT_EQ(runner.pointIndex, 1);
    EXPECT_EQ(runner.position, Vector3(0, 0, 6));

    // Past the end of the piece: the next one is entered and built ahead of.
    runner.speed = 300.0f;
    Advance(runner);
    EXPECT_EQ(runner.piece, pieces[1]);
    EXPECT_EQ(manager->GetCurrentPiece(), pieces[1]);
    EXPECT_EQ(runner.position, Vector3(0, 0, 11));
    EXPECT_EQ(manager->PassedPieces->get_Count(), 1);

    // Off the path the runner goes where it heads and stays there.
    runner.direction = Vector3(1, 0, 0);
    runner.speed = 60.0f;
    EXPECT_EQ(Advance(runner, false), 0.0f);
    EXPECT_EQ(runner.position, Vector3(1, 0, 11));
    EXPECT_EQ(runner.piece, pieces[1]);
}

TEST_F(TrackUpkeepTest, AtTheEndOfTheBuiltTrackTheRunnerStaysAndNothingIsPassed)
{
    manager->FindZone(3)->Definitions->Clear(); // nothing to build ahead
    TrackPiece* only = Start(straight);
    TestRunner runner;
    runner.piece = only;
    runner.pointIndex = 1;
    runner.position = Vector3(0, 0, 9);
    runner.speed = 600.0f;
    // Before, the runner re-entered its own piece: it was counted passed
    // (and later recycled under the runner) and put back to its start.
    Advance(runner);
    EXPECT_EQ(runner.piece, only);
    EXPECT_TRUE(Alive(only));
    EXPECT_TRUE(manager->PassedPieces == nullptr || manager->PassedPieces->get_Count() == 0);
    EXPECT_EQ(manager->EnterNextPiece(only), only);
    EXPECT_TRUE(manager->PassedPieces == nullptr || manager->PassedPieces->get_Count() == 0);
}

TEST_F(TrackUpkeepTest, APlainPieceIsFoundPastObstaclesAndNoneAtTheEndOfTheTrack)
{
    PieceDefinition* blocker = Define(manager, 3, 2, trackshapes::Straight, trackworld::BlockerA);
    blocker->Chance = 0.0f;
    TrackPiece* start = Start(straight);
    float length = 0.0f;
    TrackPiece* own = nullptr;
    TrackPiece* last = manager->PlaceDefinition(start, blocker, length, own, 0, nullptr);
    last = manager->PlaceDefinition(last, blocker, length, own, 0, nullptr);
    last = manager->PlaceDefinition(last, blocker, length, own, 0, nullptr);
    manager->FindZone(3)->Definitions->Clear();
    last = manager->PlaceDefinition(last, straight, length, own, 0, nullptr);
    last = manager->PlaceDefinition(last, straight, length, own, 0, nullptr);

    TrackPiece* piece = nullptr;
    int32_t pointIndex = -1;
    Vector3 position, direction;
    // The first blocker is tested, the second entered untested, the third
    // tested, the first straight piece entered untested, the second plain.
    ASSERT_TRUE(manager->FindPlainPiece(nullptr, piece, pointIndex, position, direction));
    EXPECT_EQ(piece, last);
    EXPECT_EQ(manager->GetCurrentPiece(), last);
    EXPECT_EQ(pointIndex, 1);
    EXPECT_EQ(direction, Vector3(0, 0, 1));
    EXPECT_EQ(position, Vector3(0, 0, 55));

    // Before, a track ending in pieces that are not plain was walked without end.
    TrackPiece* other = Start(blocker);
    EXPECT_FALSE(manager->FindPlainPiece(other, piece, pointIndex, position, direction));
}

TEST_F(TrackUpkeepTest, DistancesAheadCountFromThePieceBeforeAndMarkTheBranchesNotTaken)
{
    PieceDefinition* fork = Define(manager, 3, 2, trackshapes::Fork2, trackworld::ForkB);
    fork->Chance = 0.0f;
    fork->Trailing->Add(trackshapes::Entry(straight));
    TrackPiece* start = Start(straight);
    float length = 0.0f;
    TrackPiece* own = nullptr;
    manager->PlaceDefinition(start, fork, length, own, 0, nullptr);
    manager->FindZone(3)->Definitions->Clear(); // nothing more is built
    TrackPiece* forkPiece = start->GetNext(0);
    manager->EnterNextPiece(start);
    forkPiece->SetCurrentPath(0);
    TrackPiece* taken = forkPiece->GetNext(0);
    TrackPiece* untaken = forkPiece->GetNext(1);
    TrackPiece* afterUntaken = manager->ExtendTrack(untaken, 0.0f); // nothing placed
    EXPECT_EQ(afterUntaken, untaken);

    // A trigger on each branch shows which pieces had their triggers updated.
    auto addTrigger = [](TrackPiece* piece)
    {
        auto* trigger = fakehierarchy::Make("trigger")->AddComponent<Quenmoor::DistanceTrigger>();
        trigger->Offset = 4.0f;
        trigger->Remaining = 99.0f;
        piece->Layout->Triggers = Quenmoor::TrackPieceLayout::TriggerList::New();
        piece->Layout->Triggers->Add(trigger);
        return trigger;
    };
    Quenmoor::DistanceTrigger* onTaken = addTrigger(taken);
    Quenmoor::DistanceTrigger* onUntaken = addTrigger(untaken);
    manager->UpdateDistancesAhead(4.0f, 1.0f, 2.0f);
    EXPECT_EQ(start->RunnerDistance, -6.0f);
    EXPECT_EQ(forkPiece->RunnerDistance, 4.0f);
    EXPECT_EQ(taken->RunnerDistance, 14.0f);
    EXPECT_EQ(untaken->RunnerDistance, 14.0f);
    EXPECT_EQ(taken->TriggerDirection, 1.0f);
    EXPECT_EQ(untaken->TriggerDirection, -1.0f);
    EXPECT_EQ(onTaken->Remaining, 10.0f);
    EXPECT_FALSE(onTaken->IsCancelled());
    EXPECT_TRUE(onUntaken->IsCancelled());

    manager->AddDistanceAhead(forkPiece, 1.5f);
    EXPECT_EQ(forkPiece->RunnerDistance, 5.5f);
    EXPECT_EQ(untaken->RunnerDistance, 15.5f);
    EXPECT_EQ(start->RunnerDistance, -6.0f);

    Quenmoor::TrackManager::PieceList* all = manager->CollectBackwards();
    ASSERT_EQ(all->get_Count(), 4);
    EXPECT_EQ((*all)[0].Get(), start);
    EXPECT_EQ((*all)[1].Get(), forkPiece);
    EXPECT_EQ((*all)[2].Get(), taken);
    EXPECT_EQ((*all)[3].Get(), untaken);
}

TEST_F(TrackUpkeepTest, AFadeEntryIsFoundInTheRegionsPairsThenTheZonesAfterTheQualitySwap)
{
    auto* region = fakehierarchy::Make("Region")->AddComponent<Quenmoor::RegionRecord>();
    manager->Region = region;
    auto pair = [](OrvexEngine::Material* opaque, OrvexEngine::Material* fade)
    {
        auto* made = zelkor::New<Quenmoor::FadeMaterialPair>();
        made->Opaque = opaque;
        made->Fade = fade;
        return made;
    };
    OrvexEngine::Material* shared = trackworld::MakeMaterial({});
    OrvexEngine::Material* zoneFour = trackworld::MakeMaterial({});
    OrvexEngine::Material* opaque = trackworld::MakeMaterial({});
    OrvexEngine::Material* alpha = trackworld::MakeMaterial({});
    Quenmoor::FadeMaterialPair* sharedPair = pair(shared, trackworld::MakeMaterial({}));
    Quenmoor::FadeMaterialPair* zonePair = pair(trackworld::MakeMaterial({}), zoneFour);
    Quenmoor::FadeMaterialPair* alphaPair = pair(alpha, trackworld::MakeMaterial({}));
    region->SharedFadeMaterials->Add(sharedPair);
    region->QualitySwapMaterials->Add(pair(opaque, alpha));
    manager->FindZone(4)->FadeMaterials->Add(zonePair);
    manager->FindZone(4)->FadeMaterials->Add(alphaPair);

    Quenmoor::FadeMaterialPair* entry = nullptr;
    EXPECT_TRUE(manager->FindFadeEntry(shared, nullptr, 3, entry));
    EXPECT_EQ(entry, sharedPair);
    EXPECT_FALSE(manager->FindFadeEntry(zoneFour, nullptr, 3, entry)); // only zone 3's
    EXPECT_EQ(entry, nullptr);
    EXPECT_TRUE(manager->FindFadeEntry(zoneFour, nullptr, -1, entry)); // every zone's
    EXPECT_EQ(entry, zonePair);
    // With the track detail on the opaque material is looked up as it is.
    Quenmoor::DeviceSettings::GetCurrent()->trackDetail = Quenmoor::DetailSwitch::On;
    EXPECT_FALSE(manager->FindFadeEntry(opaque, nullptr, -1, entry));
    Quenmoor::DeviceSettings::GetCurrent()->trackDetail = Quenmoor::DetailSwitch::Off;
    EXPECT_TRUE(manager->FindFadeEntry(opaque, nullptr, -1, entry));
    EXPECT_EQ(entry, alphaPair);
    EXPECT_FALSE(manager->FindFadeEntry(nullptr, nullptr, -1, entry));
    manager->Region = nullptr;
    EXPECT_FALSE(manager->FindFadeEntry(shared, nullptr, -1, entry));
}

TEST_F(TrackUpkeepTest, APositionThatIsNotANumberIsLoggedAndOnlyTheNewestPassedPieceStaysShown)
{
    std::vector<TrackPiece*> pieces = Built();
    TestRunner runner;
    runner.piece = pieces[0];
    runner.position = Vector3(std::nanf(""), 0, 0);
    Advance(runner);
    bool logged = false;
    for (const std::string& line : gameworld::GameTest::LogLines())
        logged = logged || line.find("not a number") != std::string::npos;
    EXPECT_TRUE(logged);

    manager->KeepBehindDistance = 100.0f;
    manager->EnterNextPiece(pieces[0]);
    manager->EnterNextPiece(pieces[1]);
    manager->EnterNextPiece(pieces[2]);
    manager->HidePassedPieces();
    EXPECT_FALSE(pieces[0]->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(pieces[1]->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(pieces[2]->get_gameObject()->get_activeSelf());
}

} // namespace
