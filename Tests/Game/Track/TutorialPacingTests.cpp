// The tutorial pacing: its milestones' queues handed out piece by piece,
// deferring to the covered controller, restarting a milestone after a
// failure, the reports of milestones reached and left, and the runner's
// speed kept over the tutorial.
#include "Game/Track/TutorialPacing.h"

#include "Game/Runner/RunnerPowerupState.h"
#include "Tests/Game/Runner/RunnerWorld.h"

#include "Game/Content/Run/RunTuning.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <string>

namespace TutorialPacingTests
{
// Counts the choices handed down to it.
class CoveredPacing final : public Quenmoor::PacingController
{
    // Leaves the selection untouched, so a test can tell a choice passed down (the count rises,
    // the selection stays empty) from one the tutorial made itself.
    ZELKOR_CLASS(CoveredPacing, Quenmoor::PacingController)
    void ChooseNext(Quenmoor::TrackManager*, Quenmoor::TrackPiece*, Quenmoor::PieceSelection*) override { ++choices; }
    // Doubling makes the hand-over visible: 3 comes back as 6 only if the call got through to this
    // controller.
    float GetSpeedIncrease(OrvexEngine::Component*, float value) override { return value * 2.0f; }
    int32_t choices;
};
} // namespace TutorialPacingTests

ZELKOR_REGISTER_CLASS(TutorialPacingTests::CoveredPacing, "TutorialPacingTests", "CoveredPacing", "Game")
{
    using TutorialPacingTests::CoveredPacing;
    ZELKOR_FIELD(choices, Public);
}

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::PieceDefinition;
using Quenmoor::PieceSelection;
using Quenmoor::TrackPiece;
using Quenmoor::TrackQueue;
using Quenmoor::TutorialMilestone;
using Quenmoor::TutorialPacing;
using TutorialPacingTests::CoveredPacing;

std::string Parameter(const char* key)
{
    auto* parameters = Quenmoor::GameAnalytics::lastParameters;
    System::String* value = nullptr;
    // No event yet, a missing key and a null value all give an empty string. A test that has to
    // know no event was sent checks lastParameters itself.
    if (!parameters || !parameters->TryGetValue(System::String::New(key), value) || !value)
        return "";
    return value->ToUtf8();
}

class TutorialPacingTest : public runnerworld::RunnerTest
{
protected:
    void SetUp() override
    {
        RunnerTest::SetUp();
        // This is static and would still hold the last event of an earlier test. Null here lets a
        // test prove that nothing was reported.
        Quenmoor::GameAnalytics::lastParameters = nullptr;
        Quenmoor::QMGameRunner::Current()->runner = runner;
        controller = Quenmoor::QMGameRunner::Current().Get();
        // The run and its checkpoint get separate new records, so a value found in the checkpoint
        // must have been copied there during the test.
        controller->runStats = zelkor::New<Quenmoor::QMGameRunner::GameStats>();
        controller->checkpointStats = zelkor::New<Quenmoor::QMGameRunner::GameStats>();
        tutorial = fakehierarchy::Make("tutorial")->AddComponent<TutorialPacing>();
        covered = fakehierarchy::Make("covered")->AddComponent<CoveredPacing>();
        // Region 1 and zone 3 match the keys of the definitions that Milestone makes.
        tutorial->SetZone(1, 3, false);
    }
    // A milestone whose queue holds one entry per piece ID, each a
    // definition of zone 3 with a prefab.
    TutorialMilestone* Milestone(std::initializer_list<int32_t> pieceIds, const char* eventName = "")
    {
        auto* milestone = zelkor::New<TutorialMilestone>();
        for (int32_t id : pieceIds)
        {
            PieceDefinition* definition = trackworld::MakeDefinition(3, id);
            trackworld::AddVariant(
                definition, "v",
                trackworld::MakePiece("prefab", {{Vector3(0, 0, 0), Vector3(0, 0, 10)}})->get_gameObject());
            // A queue entry holds just the key, so the definition must also be in the zone's list
            // for a piece to be made from it.
            manager->FindZone(3)->Definitions->Add(definition);
            milestone->Track->Add(zelkor::New<Quenmoor::TrackQueueEntry>(definition->Key, nullptr));
        }
        milestone->EventName = System::String::New(eventName);
        // A milestone's index is its place in this list, so the order of the calls in a test
        // decides it: the first call makes milestone 0.
        tutorial->Milestones->Add(milestone);
        return milestone;
    }
    // A piece carrying the milestone index, after one carrying before.
    TrackPiece* PieceOf(int32_t milestone, int32_t before = -2)
    {
        TrackPiece* piece = trackworld::MakePiece("p", {{Vector3(0, 0, 0), Vector3(0, 0, 10)}});
        piece->Owner = manager;
        piece->Hint = zelkor::New<Quenmoor::PlacementHint>();
        piece->Hint->Value = milestone;
        // -2 stands for no previous piece, because -1 is a real hint value: a piece that belongs
        // to no milestone. The inner call uses the default, so the chain stops after one earlier
        // piece.
        if (before != -2)
            piece->SetPrevious(PieceOf(before));
        return piece;
    }

    TutorialPacing* tutorial = nullptr;
    CoveredPacing* covered = nullptr;
    Quenmoor::QMGameRunner* controller = nullptr;
};

// The choice is passed down both with no previous piece and with one that carries milestone 0,
// because an empty list has nothing to start.
TEST_F(TutorialPacingTest, WithoutMilestonesEveryChoiceGoesToTheCoveredController)
{
    tutorial->OnPushed(manager, covered);
    auto* selection = zelkor::New<PieceSelection>();
    tutorial->ChooseNext(manager, nullptr, selection);
    tutorial->ChooseNext(manager, PieceOf(0), selection);
    EXPECT_EQ(covered->choices, 2);
    EXPECT_TRUE(selection->IsEmpty());
    EXPECT_EQ(tutorial->GetSpeedIncrease(runner, 3.0f), 6.0f);
    EXPECT_FALSE(tutorial->HasQueuedPieces());
}

// The indexes start at 0, so the piece of milestone 1 leads to the third one added, index 2. Its
// queue of pieces 3 and 4 is split: 3 becomes the entry to place now, and 4 stays in the
// selection's queue, hence the count of 1.
TEST_F(TutorialPacingTest, APieceOfMilestoneOneMakesTheNextChoiceStartMilestoneTwosQueue)
{
    Milestone({1});
    Milestone({2});
    TutorialMilestone* third = Milestone({3, 4});
    third->PlaceCoins = true;
    tutorial->OnPushed(manager, covered);
    // Coins are off once the tutorial is pushed and come on when a milestone with PlaceCoins
    // starts.
    EXPECT_FALSE(Quenmoor::RunTuning::GetInstance()->CoinsEnabled);

    auto* selection = zelkor::New<PieceSelection>();
    tutorial->ChooseNext(manager, PieceOf(1), selection);
    ASSERT_NE(selection->QueueEntry, nullptr);
    EXPECT_EQ(selection->QueueEntry->Key->PieceId, 3);
    EXPECT_EQ(selection->QueueEntry->Hint->Value, 2);
    ASSERT_EQ(selection->Queue->get_Count(), 1);
    EXPECT_EQ(selection->Queue->get_Item(0)->Hint->Value, 2);
    EXPECT_EQ(selection->Pacing.Get(), tutorial);
    EXPECT_TRUE(Quenmoor::RunTuning::GetInstance()->CoinsEnabled);
    // The milestone's own queue is left as it was.
    EXPECT_EQ(third->Track->get_Count(), 2);
    // The entries handed out carry hint 2 while the milestone's own still read -1, so they are
    // copies. A restart can therefore hand out the full queue again.
    EXPECT_EQ(third->Track->get_Item(0)->Hint->Value, -1);

    // Past the last milestone the covered controller chooses again.
    tutorial->ChooseNext(manager, PieceOf(2), selection);
    EXPECT_EQ(covered->choices, 1);
    // A piece of no milestone after the stretch started is blocked too.
    tutorial->CurrentMilestone = 1;
    tutorial->ChooseNext(manager, PieceOf(-1), selection);
    EXPECT_EQ(covered->choices, 2);
}

TEST_F(TutorialPacingTest, FailingTwiceRebuildsTheMilestoneAndReachingTheNextReportsItsAttempts)
{
    Milestone({1, 2}, "tutorial_jump1");
    Milestone({3});
    tutorial->OnPushed(manager, covered);
    // The run's figures are set before the piece change, because that is when the checkpoint takes
    // them.
    controller->runStats->score = 40;
    controller->runStats->distance = 120.0f;
    powerups->kind4Active = true;
    powerups->kind4Distance = 300.0f;
    // The step from hint -1 to 0 is what counts as entering the tutorial.
    tutorial->OnRunnerPieceChanged(PieceOf(0, -1), runner, 0); // the tutorial's first piece
    EXPECT_EQ(tutorial->CurrentMilestone, 0);
    // Each milestone reached is a checkpoint of the run's record.
    EXPECT_EQ(controller->checkpointStats->score, 40);
    // Its distance stays where the tutorial began.
    EXPECT_EQ(controller->checkpointStats->distance, 0.0f);
    // Changed after the first checkpoint, so the 90 checked further down can only come from a
    // second one.
    controller->runStats->score = 90;
    // The runner's boost is brought to its end there.
    EXPECT_EQ(powerups->kind4Distance, 0.0f);

    // A death rebuilds the track from the start of the current milestone's queue, so the first
    // piece is ID 1 both times. The second pass shows that the first restart did not use the queue
    // up. The attempts reported are 1 and then 2.
    for (int32_t failure = 1; failure <= 2; ++failure)
    {
        tutorial->OnRunnerDied(manager);
        EXPECT_EQ(tutorial->Attempts, failure);
        TrackPiece* start = manager->GetCurrentPiece();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->Definition->Key->PieceId, 1);
        EXPECT_EQ(Parameter("attempts"), std::to_string(failure));
        EXPECT_EQ(Parameter("milestone"), "0");
    }

    // Moving from milestone 0 to 1 reports the one left behind with its 2 failures, and the count
    // then starts again at 0 for the new one.
    tutorial->OnRunnerPieceChanged(PieceOf(1, 0), runner, 0);
    EXPECT_EQ(tutorial->CurrentMilestone, 1);
    EXPECT_EQ(controller->checkpointStats->score, 90);
    EXPECT_EQ(tutorial->Attempts, 0);
    EXPECT_EQ(Parameter("attempts"), "2");
    // Section and step come from the event name of the milestone just left: tutorial_jump1 gives
    // "jump" and "1".
    EXPECT_EQ(Parameter("section"), "jump");
    EXPECT_EQ(Parameter("step"), "1");
    EXPECT_EQ(Parameter("region"), "1");

    // Leaving the last milestone completes the tutorial.
    tutorial->OnRunnerPieceChanged(PieceOf(-1, 1), runner, 0);
    EXPECT_TRUE(tutorial->IsCompleted());
}

// With one milestone the only valid index is 0, so 4 lies past the end and -1 before the start.
// Both must be turned away before any event is sent.
TEST_F(TutorialPacingTest, ACompletionForAMilestoneOutsideTheListIsLoggedAndNothingElse)
{
    Milestone({1}, "tutorial_a1");
    tutorial->ReportCompletion(4, 1);
    tutorial->ReportCompletion(-1, 1);
    EXPECT_EQ(Quenmoor::GameAnalytics::lastParameters, nullptr);
    int32_t errors = 0;
    for (const std::string& line : LogLines())
        errors += line.find("completed milestone") != std::string::npos ? 1 : 0;
    EXPECT_EQ(errors, 2);
}

TEST_F(TutorialPacingTest, AtTheEndASlowerRunnerGetsTheRecordedSpeedBackAndAFasterOneKeepsItsOwn)
{
    tutorial->RecordSpeed = true;
    // The manager is static and may already exist from an earlier test, so it is made only when
    // missing. The save data is replaced in either case, so no zone starts out marked as finished.
    if (!Quenmoor::GameDataManager::instance)
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::SaveData* save = zelkor::New<Quenmoor::SaveData>();
    Quenmoor::GameDataManager::instance->saveData = save;
    // The speed recorded is 12. Leaving at 5 brings it back to 12, while leaving at 18 keeps 18.
    for (float after : {5.0f, 18.0f})
    {
        runner->SetSpeed(12.0f, true);
        // Needed on each pass, because OnRemoved clears the zone and leaves RegionId at -1.
        tutorial->SetZone(1, 3, false);
        tutorial->OnPushed(manager, covered);
        // The order matters: OnPushed records the 12 set above, and the new speed must be in place
        // before OnRemoved compares the two.
        runner->SetSpeed(after, true);
        tutorial->OnRemoved(manager, false);
        EXPECT_EQ(runner->GetSpeed(), after < 12.0f ? 12.0f : after) << after;
        // Recorded in the player's save data.
        EXPECT_TRUE(save->IsTutorialFinished(1, 3));
        EXPECT_EQ(tutorial->RegionId, -1);
    }
    // A shutdown neither restores the speed nor marks the tutorial complete.
    runner->SetSpeed(12.0f, true);
    // Zone 4 is used because the passes above have already marked zone 3 as finished.
    tutorial->SetZone(1, 4, false);
    tutorial->OnPushed(manager, covered);
    runner->SetSpeed(5.0f, true);
    tutorial->OnRemoved(manager, true);
    EXPECT_EQ(runner->GetSpeed(), 5.0f);
    EXPECT_FALSE(save->IsTutorialFinished(1, 4));
}

} // namespace
