// The region pacing: milestones as the distance grows, fast-turn sections,
// zone entries, the push with its chance overrides, the run tuning, the JSON
// form; then the choice of the next piece and the runner's speed increase.
#include "Game/Track/RegionPacing.h"

#include "Game/Content/Run/RunTuning.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Services/Core/Json.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackQueue.h"
#include "Game/Track/TutorialPacing.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Game/Support/OwnedUpgrades.h"
#include "Tests/Game/Track/ScriptedDraws.h"
#include "Tests/Game/Track/TrackWorld.h"

#include <functional>

namespace
{

using Quenmoor::PacingMilestone;
using Quenmoor::PieceChanceOverride;
using Quenmoor::PieceDefinition;
using Quenmoor::PieceKey;
using Quenmoor::PieceSelection;
using Quenmoor::RegionPacing;
using Quenmoor::RunnerController;
using Quenmoor::RunnerPowerupState;
using Quenmoor::RunnerState;
using Quenmoor::RunTuning;
using Quenmoor::SpeedCurvePoint;
using Quenmoor::TrackManager;
using Quenmoor::TrackPiece;
using Quenmoor::ZonePacing;
using Quenmoor::ZoneRecord;
using Quenmoor::Testing::DrawJournal;

// Everything but Distance keeps the defaults of PacingMilestone unless edit changes it. Several
// tests lean on those defaults: a bare milestone gives a minimum turn distance of 30 and a coin
// run spacing of 80.
PacingMilestone* Milestone(float distance, const std::function<void(PacingMilestone*)>& edit = {})
{
    auto* milestone = zelkor::New<PacingMilestone>();
    milestone->Distance = distance;
    if (edit)
        edit(milestone);
    return milestone;
}

// Makes the pacing record of a zone, not a piece of the kZoneEntry category. A test fills in
// Milestones or ChanceOverrides afterwards as it needs them.
ZonePacing* ZoneEntry(int32_t zoneId)
{
    auto* entry = zelkor::New<ZonePacing>();
    entry->ZoneId = zoneId;
    return entry;
}

// The random draws since the journal was last cleared, each as the bound and then the result:
// "Next 4 0" is a draw below 4 that gave 0.
std::vector<std::string> Draws()
{
    return DrawJournal().With("Next ");
}

class RegionPacingTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        // With no time passing per frame, a time gate can open only in a test that sets its own
        // delta time.
        gameworld::SetDeltaTime(0.0f);
        // The object's name matters: the error for missing milestones must contain it, and loading
        // JSON without a name must leave it as it is.
        pacing = fakehierarchy::Make("region pacing")->AddComponent<RegionPacing>();
    }

    // ZonePacings has to be set before this call, because the push applies the chance overrides.
    // The journal is cleared last, so that Draws() later shows just what the test itself caused.
    void Push(std::initializer_list<PacingMilestone*> milestones, TrackManager* manager = nullptr)
    {
        pacing->Milestones = System::Array<PacingMilestone*>::New(milestones);
        pacing->OnPushed(manager, nullptr);
        DrawJournal().Clear();
    }

    RegionPacing* pacing = nullptr;
};

// ---- Milestones ----

TEST_F(RegionPacingTest, ALongStepAppliesOneMilestoneAFrameAndUnsetDistancesCarryOver)
{
    Push({Milestone(0.0f),
          Milestone(500.0f,
                    [](PacingMilestone* m)
                    {
                        m->MinDistanceBetweenTurns = -1.0f;
                        m->PlaceCoins = false;
                        m->MaxDifficulty = 3;
                    }),
          Milestone(1500.0f, [](PacingMilestone* m) { m->MinDistanceBetweenTurns = 0.0f; })});
    // The push has already applied milestone 0, so the index names the one still to come.
    EXPECT_EQ(pacing->NextMilestoneIndex, 1);
    EXPECT_TRUE(RunTuning::GetInstance()->CoinsEnabled);
    pacing->OnRunUpdate(600.0f, 0.0f);
    EXPECT_EQ(pacing->NextMilestoneIndex, 2);
    EXPECT_FLOAT_EQ(pacing->CurrentMilestone->Distance, 500.0f);
    EXPECT_EQ(pacing->CurrentMilestone->MaxDifficulty, 3);
    EXPECT_FALSE(RunTuning::GetInstance()->CoinsEnabled);
    // The milestone at 500 holds -1, which counts as unset, so the 30 of the milestone before it
    // stays in force.
    EXPECT_FLOAT_EQ(pacing->CurrentTurnMin, 30.0f);
    // The distance is now 610, still short of 1500.
    pacing->OnRunUpdate(10.0f, 0.0f);
    EXPECT_EQ(pacing->NextMilestoneIndex, 2);
    Quenmoor::Testing::QueueDraws({3}); // the fast-turn decision due here keeps the section
    // This brings the distance to 1510, past the last milestone at 1500. It is also more than 1000
    // since the last switch, which is why a fast-turn draw is due in the same update.
    pacing->OnRunUpdate(900.0f, 0.0f);
    EXPECT_EQ(pacing->NextMilestoneIndex, 3);
    EXPECT_FLOAT_EQ(pacing->CurrentTurnMin, 30.0f);
    // A zero counts as unset just like -1, and the carried value is written into the milestone
    // itself. Reading the milestone later therefore gives 30, not the 0 it was made with.
    EXPECT_FLOAT_EQ(pacing->CurrentMilestone->MinDistanceBetweenTurns, 30.0f);
    // Outside the array nothing happens.
    pacing->SetMilestone(3);
    pacing->SetMilestone(-1);
    EXPECT_EQ(pacing->NextMilestoneIndex, 3);
}

TEST_F(RegionPacingTest, APushWithoutMilestonesLogsItAndGoesOn)
{
    // Called directly, since the Push helper would set the array. Milestones is still null here:
    // the push logs one error and applies nothing, so the index stays at 0.
    pacing->OnPushed(nullptr, nullptr);
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("region pacing"), std::string::npos);
    EXPECT_EQ(pacing->NextMilestoneIndex, 0);
}

// ---- Fast-turn sections ----

TEST_F(RegionPacingTest, TheFirstFastTurnDecisionComesPastTheDistanceBeforeIt)
{
    struct Case
    {
        // The milestone's turn distances, then those expected in a fast-turn section.
        float min, max, fastMin, fastMax;
    };
    // A fast section takes 0.45 of the normal distances, with a lower bound. 30 and 60 give 13.5
    // and 27. 8 would give 3.6 and is raised to 5; 40 would give 18 and comes out as 20.
    for (const Case& c : {Case{30.0f, 60.0f, 13.5f, 27.0f}, Case{8.0f, 40.0f, 5.0f, 20.0f}})
    {
        Push({Milestone(0.0f,
                        [&](PacingMilestone* m)
                        {
                            m->MinDistanceBetweenTurns = c.min;
                            m->MaxDistanceBetweenTurns = c.max;
                            m->MinDistanceBetweenCoinRuns = 70.0f;
                            m->MaxCoinsPerRun = 15;
                        })});
        // Exactly 1000 is not yet past the threshold, so nothing is drawn; the half unit added
        // below tips it over.
        pacing->OnRunUpdate(1000.0f, 0.0f);
        EXPECT_TRUE(Draws().empty());
        EXPECT_FALSE(pacing->InFastTurn);
        // One draw below 4 decides. A 0 here and the 2 further down both switch the section, while
        // a 3 keeps it.
        Quenmoor::Testing::QueueDraws({0});
        pacing->OnRunUpdate(0.5f, 0.0f);
        EXPECT_EQ(Draws(), std::vector<std::string>{"Next 4 0"});
        EXPECT_TRUE(pacing->InFastTurn);
        EXPECT_FLOAT_EQ(pacing->DistanceSinceSwitch, 0.0f);
        EXPECT_FLOAT_EQ(pacing->CurrentTurnMin, c.fastMin);
        EXPECT_FLOAT_EQ(pacing->CurrentTurnMax, c.fastMax);
        // Inside the section the coin settings of the milestone, 70 and 15, give way to the
        // section's own: no spacing and up to 250 coins a run.
        EXPECT_FLOAT_EQ(RunTuning::GetInstance()->MinCoinRunSpacing, 0.0f);
        EXPECT_EQ(RunTuning::GetInstance()->MaxCoinsPerRun, 250);

        // Leaving restores the milestone in force, not what stood before.
        RunTuning::GetInstance()->MinCoinRunSpacing = 5.0f;
        Quenmoor::Testing::QueueDraws({2});
        // A fast section is far shorter than the stretch before it: 100.5 is already enough for
        // the next decision, against more than 1000 outside.
        pacing->OnRunUpdate(100.5f, 0.0f);
        EXPECT_FALSE(pacing->InFastTurn);
        EXPECT_FLOAT_EQ(pacing->CurrentTurnMin, c.min);
        EXPECT_FLOAT_EQ(pacing->CurrentTurnMax, c.max);
        EXPECT_FLOAT_EQ(RunTuning::GetInstance()->MinCoinRunSpacing, 70.0f);
        EXPECT_EQ(RunTuning::GetInstance()->MaxCoinsPerRun, 15);
    }
}

TEST_F(RegionPacingTest, ADrawOfThreeRestartsTheCountWithoutSwitching)
{
    Push({Milestone(0.0f)});
    Quenmoor::Testing::QueueDraws({3});
    pacing->OnRunUpdate(1000.5f, 0.0f);
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_FALSE(pacing->InFastTurn);
    EXPECT_FLOAT_EQ(pacing->DistanceSinceSwitch, 0.0f);
    EXPECT_FLOAT_EQ(pacing->CurrentTurnMin, 30.0f);
    // Without the restart the count would stand at 1999.5 and a second draw would be due.
    // Restarted, it is 999 and stays below the threshold.
    pacing->OnRunUpdate(999.0f, 0.0f);
    EXPECT_EQ(Draws().size(), 1u);
}

// ---- Zones, overrides and the run tuning ----

TEST_F(RegionPacingTest, AZoneWithMilestonesSetsTheCoinsUntilTheRunnerLeavesIt)
{
    ZonePacing* coinZone = ZoneEntry(2);
    coinZone->Milestones =
        System::Array<PacingMilestone*>::New({Milestone(0.0f,
                                                        [](PacingMilestone* m)
                                                        {
                                                            m->MinDistanceBetweenCoinRuns =
                                                                0.0f; // taken as it is, unlike a milestone
                                                            m->MaxCoinsPerRun = 3;
                                                        })});
    pacing->ZonePacings = System::Array<ZonePacing*>::New({coinZone});
    Push({Milestone(0.0f, [](PacingMilestone* m) { m->MaxCoinsPerRun = 40; })});
    TrackPiece* inZone2 = trackworld::MakePiece("a", {{{0, 0, 0}, {0, 0, 5}}}, trackworld::MakeDefinition(2, 1));
    TrackPiece* alsoZone2 = trackworld::MakePiece("b", {{{0, 0, 0}, {0, 0, 5}}}, trackworld::MakeDefinition(2, 2));
    TrackPiece* inZone3 = trackworld::MakePiece("c", {{{0, 0, 0}, {0, 0, 5}}}, trackworld::MakeDefinition(3, 1));
    // Entering a piece of zone 2 selects that zone's pacing, found by matching ZoneId with the
    // zone of the piece's definition.
    pacing->OnRunnerPieceChanged(inZone2, nullptr, 0);
    EXPECT_EQ(pacing->CurrentZonePacing, coinZone);
    pacing->OnRunUpdate(1.0f, 0.0f);
    EXPECT_EQ(RunTuning::GetInstance()->MaxCoinsPerRun, 3);
    EXPECT_FLOAT_EQ(RunTuning::GetInstance()->MinCoinRunSpacing, 0.0f);
    // Another piece of the same zone must not hand the coins back to the region's milestone.
    pacing->OnRunnerPieceChanged(alsoZone2, nullptr, 0);
    EXPECT_EQ(RunTuning::GetInstance()->MaxCoinsPerRun, 3);
    // No zone pacing has the id 3, so the region's milestone takes over at once, without waiting
    // for the next run update. Its 40 was set above; the spacing of 80 is the default.
    pacing->OnRunnerPieceChanged(inZone3, nullptr, 0);
    EXPECT_EQ(pacing->CurrentZonePacing, nullptr);
    EXPECT_EQ(RunTuning::GetInstance()->MaxCoinsPerRun, 40);
    EXPECT_FLOAT_EQ(RunTuning::GetInstance()->MinCoinRunSpacing, 80.0f);
}

TEST_F(RegionPacingTest, APushAppliesChanceOverridesOnlyWhenTheCountsMatch)
{
    // Zone 4 gets two pieces for two overrides and zone 5 one piece for two, so that one push
    // shows both outcomes.
    TrackManager* manager = trackworld::MakeManager({4, 5});
    ZoneRecord* four = manager->FindZone(4);
    ZoneRecord* five = manager->FindZone(5);
    PieceDefinition* first = trackworld::MakeDefinition(4, 1);
    PieceDefinition* second = trackworld::MakeDefinition(4, 2);
    four->Definitions->Add(first);
    four->Definitions->Add(second);
    five->Definitions->Add(trackworld::MakeDefinition(5, 1));
    // The last two numbers of a key are the zone and the piece: New(1, 4, 2) below finds the
    // second definition of zone 4.
    auto change = [](PieceKey* key, int32_t difficulty, float chance)
    {
        auto* made = zelkor::New<PieceChanceOverride>();
        made->Piece = key;
        made->Difficulty = difficulty;
        made->Chance = chance;
        return made;
    };
    ZonePacing* matching = ZoneEntry(4);
    matching->ChanceOverrides = System::Array<PieceChanceOverride*>::New(
        {change(PieceKey::New(1, 4, 2), 5, 0.25f), change(PieceKey::New(1, 4, 9), 7, 0.5f)});
    // The first key does name the piece of zone 5, yet its 0.1 must not be applied: when the
    // counts differ, the zone's whole list is refused.
    ZonePacing* mismatched = ZoneEntry(5);
    mismatched->ChanceOverrides = System::Array<PieceChanceOverride*>::New(
        {change(PieceKey::New(1, 5, 1), 6, 0.1f), change(PieceKey::New(1, 5, 2), 6, 0.1f)});
    pacing->ZonePacings = System::Array<ZonePacing*>::New({matching, mismatched});
    Push({Milestone(0.0f)}, manager);
    EXPECT_FLOAT_EQ(second->Chance, 0.25f);
    EXPECT_EQ(second->Difficulty, 5);
    EXPECT_FLOAT_EQ(first->Chance, 1.0f); // the key matching nothing changes nothing
    EXPECT_FLOAT_EQ((*five->Definitions)[0]->Chance, 1.0f);
    const std::vector<std::string> errors = ErrorLines();
    // The single error is the one for zone 5. The key for piece 9 in zone 4 matches nothing and is
    // passed over without a log line.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("2 chance overrides for 1 pieces"), std::string::npos);
}

TEST_F(RegionPacingTest, TheRunTuningTakesTheProfileBonusesAndOpensItsGates)
{
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
    gameworld::OwnStatBonus(profile, 14, 20.0f);
    gameworld::OwnStatBonus(profile, 11, -9999899.0f);
    // The profile must be in place before the push, which works the bonuses into the run tuning.
    Quenmoor::GameDataManager::localProfile = profile;
    Push({Milestone(0.0f)});
    RunTuning* tuning = RunTuning::GetInstance();
    EXPECT_FLOAT_EQ(tuning->UnlockValue, 520.0f);
    // The bonus of -9999899 added to 9999999 gives 100. Whole numbers of this size fit a float
    // exactly, so nothing is lost to rounding. Gate B gets no bonus and stays far out of reach.
    EXPECT_FLOAT_EQ(tuning->DistanceGateA, 100.0f);
    EXPECT_FLOAT_EQ(tuning->DistanceGateB, 9999990.0f);
    EXPECT_FALSE(tuning->DistanceGateAOpen);
    // One frame of 16 seconds is enough to open the time gate.
    gameworld::SetDeltaTime(16.0f);
    // Reaching 100 exactly opens gate A, unlike the fast-turn threshold, which has to be passed.
    pacing->OnRunUpdate(100.0f, 0.0f);
    EXPECT_TRUE(tuning->DistanceGateAOpen);
    EXPECT_TRUE(tuning->TimeGateOpen);
    EXPECT_FALSE(tuning->DistanceGateBOpen);
    // A new push restarts the distance, not the time.
    pacing->OnPushed(nullptr, nullptr);
    EXPECT_FALSE(tuning->DistanceGateAOpen);
    EXPECT_TRUE(tuning->TimeGateOpen);
}

// ---- JSON ----

TEST_F(RegionPacingTest, TheJsonFormReadsBackWithItsQueueAndName)
{
    pacing->RegionId = 3;
    pacing->SpecialPieceSpacing = 200.0f;
    pacing->FastTurnCoinsPerRun = 12;
    pacing->Queue = zelkor::New<Quenmoor::TrackQueue>();
    pacing->Queue->Add(zelkor::New<Quenmoor::TrackQueueEntry>(PieceKey::New(3, 1, 2), nullptr));
    pacing->Milestones = System::Array<PacingMilestone*>::New({Milestone(0.0f), Milestone(250.0f)});
    pacing->ZonePacings = System::Array<ZonePacing*>::New({ZoneEntry(1)});
    pacing->RunnerSpeedCurve = System::Array<SpeedCurvePoint*>::New({zelkor::New<SpeedCurvePoint>(1.0f, 1.0f)});
    pacing->ResurrectionSpeedCurve = System::Array<SpeedCurvePoint*>::New({zelkor::New<SpeedCurvePoint>(1.0f, 3.0f)});
    System::String* text = nullptr;
    // EXPECT_EQ takes text by reference, so it is compared after ToJson has filled it in, not as
    // the null it held before.
    EXPECT_EQ(pacing->ToJson(text), text);
    const std::string written = text->ToUtf8();
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the queue is written first.
    EXPECT_EQ(written.rfind(R"({"trackQueue":{"entries":[)", 0), 0u);

    // The closing brace is cut off and a name appended in its place, because the written form has
    // none. That is also why the second writing must equal the first, although the object now has
    // a name.
    RegionPacing* read = RegionPacing::CreateFromJson(
        System::String::New((written.substr(0, written.size() - 1) + R"(,"name":"Desert pacing"})").c_str()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->get_gameObject()->get_name()->ToUtf8(), "Desert pacing");
    System::String* again = nullptr;
    read->ToJson(again);
    EXPECT_EQ(again->ToUtf8(), written);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(RegionPacingTest, ReadingWithoutArraysLogsEachAndBadTextIsRefused)
{
    // An empty milestone array counts as a missing one, and neither it nor the bad values make the
    // load fail. The negative distance comes out as 5 with an error; the two values of the wrong
    // type fall back to 0.45 and -1 without one.
    EXPECT_TRUE(pacing->LoadJson(
        System::String::New(R"({"milestones":[],"fastTurnMinDistance":-2,"fastTurnPercent":"half","region":"x"})")));
    EXPECT_FLOAT_EQ(pacing->FastTurnMinDistanceBetween, 5.0f);
    EXPECT_FLOAT_EQ(pacing->DistanceBetweenFastTurnPercent, 0.45f);
    EXPECT_EQ(pacing->RegionId, -1);
    EXPECT_EQ(pacing->Milestones, nullptr);
    EXPECT_EQ(pacing->Queue, nullptr);
    EXPECT_EQ(ErrorLines().size(), 5u); // the distance and the four arrays
    EXPECT_EQ(pacing->get_gameObject()->get_name()->ToUtf8(), "region pacing");
    // In turn: an array instead of an object, text that breaks off, no text, and a bare number.
    for (const char* bad : {"[1,2]", "{\"milestones\":", "", "7"})
    {
        EXPECT_FALSE(pacing->LoadJson(System::String::New(bad))) << bad;
        // ErrorLines hands out what was logged since it was last called, so the count is 1 on each
        // pass and does not build up.
        EXPECT_EQ(ErrorLines().size(), 1u) << bad;
    }
}

// ---- Choosing the next piece ----

class RegionChoiceTest : public RegionPacingTest
{
protected:
    // The base has to run first, as it sets up the track world and the pacing.
    void SetUp() override
    {
        RegionPacingTest::SetUp();
        manager = trackworld::MakeManager({1, 2});
    }

    // The order of the calls matters: candidates come out in the order the definitions were added,
    // and a queued pick is an index into that order.
    PieceDefinition* Add(int32_t zoneId, int32_t pieceId, trackworld::Shape shape = trackworld::Plain,
                         int32_t category = 0)
    {
        PieceDefinition* definition = trackworld::MakeDefinition(zoneId, pieceId, shape);
        definition->Category = category;
        manager->FindZone(zoneId)->Definitions->Add(definition);
        return definition;
    }

    // A placed piece of the definition, far from every earlier kind.
    TrackPiece* Placed(PieceDefinition* definition)
    {
        TrackPiece* piece = trackworld::MakePiece("placed", {{{0, 0, 0}, {0, 0, 5}}}, definition);
        piece->ConsecutiveObstacles = 0;
        piece->DistanceSinceTurnOrFork = 100.0f;
        piece->DistanceSinceObstacle = 100.0f;
        // At zero neither a zone exit nor a zone change can be offered. Tests that want them raise
        // it: 200 allows an exit, 400 an entry into another zone.
        piece->DistanceSinceSpecialKind = 0.0f;
        return piece;
    }

    // CandidateCount, not the length of the array, says how many entries count.
    std::vector<PieceDefinition*> Candidates()
    {
        std::vector<PieceDefinition*> found;
        for (int32_t i = 0; i < pacing->CandidateCount; ++i)
            found.push_back((*pacing->Candidates)[i]);
        return found;
    }

    // A new selection for each call keeps an earlier choice from showing through. The candidates
    // stay on the pacing, where Candidates() reads them afterwards.
    PieceDefinition* Choose(TrackPiece* piece)
    {
        auto* selection = zelkor::New<PieceSelection>();
        pacing->ChooseNext(manager, piece, selection);
        return selection->Definition;
    }

    TrackManager* manager = nullptr;
};

TEST_F(RegionChoiceTest, ARunOfObstaclesAtItsMaximumLeavesNoObstacleCandidate)
{
    PieceDefinition* plain = Add(1, 1);
    PieceDefinition* obstacle = Add(1, 2, trackworld::BlockerA);
    Push({Milestone(0.0f, [](PacingMilestone* m) { m->PlaceObstacles = true; })}, manager);
    TrackPiece* piece = Placed(plain);
    piece->DistanceSinceObstacle = 30.0f; // not yet due
    // With one obstacle already behind it the run is at its maximum and just the plain piece is
    // left. With none, the obstacle is allowed but not forced, so both appear.
    for (const auto& [run, expected] : {std::pair{1, std::vector<PieceDefinition*>{plain}},
                                        std::pair{0, std::vector<PieceDefinition*>{plain, obstacle}}})
    {
        piece->ConsecutiveObstacles = run;
        Choose(piece);
        EXPECT_EQ(Candidates(), expected) << run;
    }
}

TEST_F(RegionChoiceTest, AnObstacleTooCloseDrawsOnceAndWithoutChanceIsNotAllowed)
{
    PieceDefinition* plain = Add(1, 1);
    Add(1, 2, trackworld::BlockerA);
    Push({Milestone(0.0f, [](PacingMilestone* m) { m->PlaceObstacles = true; })}, manager);
    TrackPiece* piece = Placed(plain);
    piece->DistanceSinceObstacle = 5.0f;
    Quenmoor::Testing::QueueDraws({0});
    // This settles the rules without collecting pieces, hence the candidate count of 0. The lowest
    // possible draw is still refused, as no draw lies below a chance of zero.
    pacing->EvaluateRules(manager, piece);
    EXPECT_EQ(Draws(), std::vector<std::string>{"Next 1000 0"});
    EXPECT_EQ(pacing->CandidateCount, 0);
    // Choosing goes through the rules again, so the draw is queued a second time.
    Quenmoor::Testing::QueueDraws({0});
    Choose(piece);
    EXPECT_EQ(Candidates(), std::vector<PieceDefinition*>{plain});
}

TEST_F(RegionChoiceTest, ATurnAndAnObstacleBothDueAreSettledByOneDraw)
{
    manager->FindZone(1)->OpenZone = true;
    PieceDefinition* plain = Add(1, 1);
    PieceDefinition* turn = Add(1, 2, trackworld::TurnA);
    PieceDefinition* obstacle = Add(1, 3, trackworld::BlockerA);
    Add(1, 4, trackworld::Plain, PieceDefinition::kZoneEntry);
    Add(1, 5, trackworld::Plain, PieceDefinition::kZoneExit);
    Push({Milestone(0.0f, [](PacingMilestone* m) { m->PlaceObstacles = true; })}, manager);
    TrackPiece* piece = Placed(plain);
    piece->DistanceSinceSpecialKind = 200.0f; // an exit may come, a zone change not yet
    for (const auto& [draw, only] : {std::pair{1, turn}, std::pair{0, obstacle}})
    {
        DrawJournal().Clear();
        // The first value settles turn against obstacle, 1 for the turn and 0 for the obstacle.
        // The second is the pick, which is drawn even from a single candidate, as "Next 1 0"
        // shows.
        Quenmoor::Testing::QueueDraws({draw, 0});
        EXPECT_EQ(Choose(piece), only);
        EXPECT_EQ(Candidates(), std::vector<PieceDefinition*>{only});
        const std::vector<std::string> draws = Draws();
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0], "Next 2 " + std::to_string(draw));
        EXPECT_EQ(draws[1], "Next 1 0");
    }
    // Neither due: the plain piece, the turn, the obstacle and the exit.
    piece->DistanceSinceTurnOrFork = 40.0f;
    piece->DistanceSinceObstacle = 30.0f;
    Choose(piece);
    EXPECT_EQ(Candidates().size(), 4u);
}

TEST_F(RegionChoiceTest, RightAfterAZoneExitOnlyOpenZonesContribute)
{
    manager->FindZone(2)->OpenZone = true;
    PieceDefinition* exit = Add(1, 1, trackworld::Plain, PieceDefinition::kZoneExit);
    PieceDefinition* plainHere = Add(1, 2);
    PieceDefinition* plainOpen = Add(2, 1);
    Push({Milestone(0.0f)}, manager);
    // After the exit of zone 1 its own plain piece is left out and the open zone 2 supplies the
    // choice. After an ordinary piece it is the reverse.
    Choose(Placed(exit));
    EXPECT_EQ(Candidates(), std::vector<PieceDefinition*>{plainOpen});
    Choose(Placed(plainHere));
    EXPECT_EQ(Candidates(), std::vector<PieceDefinition*>{plainHere});
}

TEST_F(RegionChoiceTest, OnlyAChanceBelowCertaintyDraws)
{
    PieceDefinition* sure = Add(1, 1);
    PieceDefinition* rare = Add(1, 2);
    rare->Chance = 0.25f;
    Push({Milestone(0.0f)}, manager);
    TrackPiece* piece = Placed(sure);
    // A chance of 0.25 is compared with a draw below 1000: 249 lies under 250 and lets the piece
    // in, 250 does not.
    for (const auto& [draw, expected] : {std::pair{249, std::vector<PieceDefinition*>{sure, rare}},
                                         std::pair{250, std::vector<PieceDefinition*>{sure}}})
    {
        DrawJournal().Clear();
        Quenmoor::Testing::QueueDraws({draw, 0});
        Choose(piece);
        EXPECT_EQ(Candidates(), expected) << draw;
        EXPECT_EQ(Draws().size(), 2u); // the rare piece's chance, then the pick
    }
    rare->Chance = 1.0f;
    DrawJournal().Clear();
    Choose(piece);
    // At a chance of 1 nothing is drawn for the piece; the single draw is the pick.
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(RegionChoiceTest, AZoneEntryCarriesItsPendingTutorialAndNothingToChooseIsLogged)
{
    manager->FindZone(1)->OpenZone = true;
    PieceDefinition* plain = Add(1, 1);
    PieceDefinition* entry = Add(2, 1, trackworld::Plain, PieceDefinition::kZoneEntry);
    auto* tutorial = fakehierarchy::Make("tutorial")->AddComponent<Quenmoor::TutorialPacing>();
    tutorial->Pending = true;
    manager->FindZone(2)->Tutorial = tutorial;
    pacing->ZonePacings = System::Array<ZonePacing*>::New({ZoneEntry(2)});
    Push({Milestone(0.0f)}, manager);
    TrackPiece* piece = Placed(plain);
    piece->DistanceSinceSpecialKind = 400.0f;
    auto* selection = zelkor::New<PieceSelection>();
    // Index 1 of the two candidates is the entry. Its zone has a pending tutorial, which the
    // selection must carry along as its pacing.
    Quenmoor::Testing::QueueDraws({1});
    pacing->ChooseNext(manager, piece, selection);
    EXPECT_EQ(Candidates(), (std::vector<PieceDefinition*>{plain, entry}));
    EXPECT_EQ(selection->Definition, entry);
    EXPECT_EQ(selection->Pacing, tutorial);

    // A difficulty of 9 puts both pieces above what the milestone allows, so no candidate is left.
    plain->Difficulty = 9;
    entry->Difficulty = 9;
    // Cleared first, so that an empty selection afterwards proves that ChooseNext put nothing into
    // it.
    selection->Clear();
    pacing->ChooseNext(manager, piece, selection);
    EXPECT_TRUE(selection->IsEmpty());
    // The count covers the whole test, so the push with a zone pacing that has no overrides logged
    // nothing either.
    EXPECT_EQ(ErrorLines().size(), 1u);
}

// ---- The runner's speed ----

class RegionSpeedTest : public RegionPacingTest
{
protected:
    void SetUp() override
    {
        RegionPacingTest::SetUp();
        // Each point is a speed ratio and the increase that holds below it. They stand in rising
        // order, since the first one above the runner's ratio is taken.
        pacing->RunnerSpeedCurve = System::Array<SpeedCurvePoint*>::New(
            {zelkor::New<SpeedCurvePoint>(0.5f, 2.0f), zelkor::New<SpeedCurvePoint>(1.0f, 1.0f)});
        pacing->ResurrectionSpeedCurve =
            System::Array<SpeedCurvePoint*>::New({zelkor::New<SpeedCurvePoint>(1.0f, 5.0f)});
        OrvexEngine::GameObject* body = fakehierarchy::Make("runner");
        powerups = body->AddComponent<RunnerPowerupState>();
        runner = body->AddComponent<RunnerController>();
        // The two components refer to each other, and here the test has to link both sides by
        // hand.
        runner->powerups = powerups;
        powerups->runner = runner;
        runner->maxSpeed = 10.0f;
        Quenmoor::RunTuning::GetInstance()->boostAAcceleration = 3.0f;
    }

    // Boost A above its wind-down amount (phase 1), in it (phase 2) or off.
    void Boost(int32_t phase)
    {
        powerups->kind4Active = phase != 0;
        powerups->kind4Distance = phase == 1 ? 1000.0f : 50.0f;
        // No saved speed, so the results below come from the acceleration of 3 alone: a tenth of
        // it, 0.3, added in phase 1 and taken off in phase 2.
        powerups->kind4SavedSpeed = 0.0f;
    }

    RunnerController* runner = nullptr;
    RunnerPowerupState* powerups = nullptr;
};

TEST_F(RegionSpeedTest, TheFirstCurvePointAboveTheRatioGivesATenthOfItsIncrease)
{
    struct Case
    {
        float speed;
        int32_t phase;
        bool airborne;
        float expected;
    };
    // With a maximum of 10, speed 4 is a ratio of 0.4, below the 0.5 point, and gives 0.2; speed 6
    // falls to the next point and gives 0.1. At the maximum no point lies above, and in the air
    // the curve is not used, so both return the 7 passed in. A boost goes before all of this, even
    // in the air.
    for (const Case& c : {Case{4.0f, 0, false, 0.2f}, Case{6.0f, 0, false, 0.1f}, Case{10.0f, 0, false, 7.0f},
                          Case{4.0f, 0, true, 7.0f}, Case{10.0f, 2, true, -0.3f}, Case{4.0f, 1, false, 0.3f}})
    {
        runner->speed = c.speed;
        Boost(c.phase);
        runner->airborne = c.airborne;
        EXPECT_FLOAT_EQ(pacing->GetSpeedIncrease(runner, 7.0f), c.expected) << c.speed << " " << c.phase;
    }
    EXPECT_FLOAT_EQ(pacing->GetSpeedIncrease(nullptr, 7.0f), 7.0f);
}

TEST_F(RegionSpeedTest, TheResurrectionCurveStopsOnceTheRunnerIsBackToItsSpeedAtDeath)
{
    // At 20 the normal ratio stays under 0.5 and gives 0.2, which cannot be mistaken for the 0.5
    // of the resurrection curve.
    runner->maxSpeed = 20.0f;
    runner->speedAtDeath = 10.0f;
    runner->speed = 9.0f;
    // Here the ratio is taken to the speed at death: 9 of 10 is 0.9, below the point at 1, and a
    // tenth of 5 is 0.5. That leads to 9.5, so the recovery goes on.
    EXPECT_FLOAT_EQ(pacing->GetSpeedIncrease(runner, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(runner->speedAtDeath, 10.0f);
    runner->speed = 9.5f;
    // The increase is the same, but 9.5 and 0.5 make 10, the speed at death. It is cleared, and
    // the next call answers from the normal curve.
    EXPECT_FLOAT_EQ(pacing->GetSpeedIncrease(runner, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(runner->speedAtDeath, 0.0f);
    EXPECT_FLOAT_EQ(pacing->GetSpeedIncrease(runner, 0.0f), 0.2f);
    // While dead the normal curve answers and the speed at death stays.
    runner->speedAtDeath = 10.0f;
    runner->state = RunnerState::Dead;
    EXPECT_FLOAT_EQ(pacing->GetSpeedIncrease(runner, 0.0f), 0.2f);
    EXPECT_FLOAT_EQ(runner->speedAtDeath, 10.0f);
}

TEST_F(RegionSpeedTest, ATiltRideOnAPieceTakesTheGameControllersPacingValue)
{
    runner->state = RunnerState::TiltRide;
    runner->speed = 10.0f; // at its maximum, a tilt ride still speeds up
    // Without a current piece the tilt ride has no value of its own, and at full speed the curve
    // has none either, so the 0 passed in comes back.
    EXPECT_FLOAT_EQ(pacing->GetSpeedIncrease(runner, 0.0f), 0.0f);
    runner->currentPiece = trackworld::MakePiece("tilt", {{{0, 0, 0}, {0, 0, 5}}});
    runner->gameController = fakehierarchy::Make("game")->AddComponent<Quenmoor::QMGameRunner>();
    // The value depends on how far along the piece the runner is: 5 at path index 0 and 10 at
    // index 2.
    for (const auto& [index, expected] : {std::pair{0, 5.0f}, std::pair{2, 10.0f}})
    {
        runner->pathIndex = index;
        EXPECT_FLOAT_EQ(pacing->GetSpeedIncrease(runner, 0.0f), expected) << index;
    }
    Boost(1); // a boost keeps its own change
    EXPECT_FLOAT_EQ(pacing->GetSpeedIncrease(runner, 0.0f), 0.3f);
}

TEST_F(RegionPacingTest, UncoveredItAppliesItsMilestoneAgain)
{
    Push({Milestone(0.0f, [](PacingMilestone* m) { m->MaxCoinsPerRun = 40; })});
    EXPECT_FALSE(pacing->IsTutorial());
    // Stands for what another pacing may have changed while it lay on top; both values must be put
    // back.
    RunTuning::GetInstance()->MaxCoinsPerRun = 2;
    pacing->CurrentTurnMin = 1.0f;
    pacing->OnUncovered(nullptr);
    EXPECT_EQ(RunTuning::GetInstance()->MaxCoinsPerRun, 40);
    EXPECT_FLOAT_EQ(pacing->CurrentTurnMin, 30.0f);
    // Applying the milestone again must not move on to the next one.
    EXPECT_EQ(pacing->NextMilestoneIndex, 1);
}

} // namespace
