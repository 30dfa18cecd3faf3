// The run's record and what adds to it: score and coins with their
// multipliers, stumbles and the challenge events they report, the copy the
// results keep, the results of a coinless run and the count of pieces by
// kind, whose kinds come from zone bundles.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Services/SocialScore/SocialScoreWorld.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <sstream>

namespace
{

using Quenmoor::QMGameRunner;
using GameStats = QMGameRunner::GameStats;
using Lines = std::vector<std::string>;

// The base fixture supplies game, manager and profile. The tests call the game directly and then
// read the effect from its record, from the profile or from the journals that the screens,
// missions and platform fake write.
class RunStatisticsTest : public flowworld::FlowTest
{
protected:
    // The record is fetched anew on each call. Ending a run puts a fresh one in place, so a
    // pointer kept across EndRun would still show the old run.
    GameStats* Stats() { return game->GetRunStats(); }
    struct Report
    {
        // The fields stand in the order in which the journal line prints its numbers, and the
        // parser below depends on that.
        int32_t stat, period, detail;
    };
    // The progress reports that reached the missions, in order.
    static std::vector<Report> Reports()
    {
        // The list is rebuilt from the journal on each call, so it includes reports from earlier
        // steps of the same test and not just the latest one.
        std::vector<Report> reports;
        for (const std::string& line : Quenmoor::MissionJournal().With("MissionDefinitions.RecordProgress "))
        {
            // The text after the first space holds the numbers: "MissionDefinitions.RecordProgress
            // 2 0 3" becomes stat 2, period 0, detail 3. Anything after the third number is
            // ignored, and the braces on the report keep a missing number at 0.
            std::istringstream fields(line.substr(line.find(' ') + 1));
            Report report{};
            fields >> report.stat >> report.period >> report.detail;
            reports.push_back(report);
        }
        return reports;
    }
    static size_t CountWithDetail(int32_t detail)
    {
        // This counts over the whole journal. To see what one step added, take the count before it
        // and compare afterwards.
        size_t count = 0;
        for (const Report& report : Reports())
            count += report.detail == detail ? 1 : 0;
        return count;
    }
};

TEST_F(RunStatisticsTest, ScoreIsMultipliedAndNothingOrLessChangesNothing)
{
    Stats()->scoreMultiplier = 2;
    // Each pair gives the points added and the running score after them. With a multiplier of 2, 5
    // points make 10, the 0 and the -3 leave it at 10, and 1 more point makes 12.
    const std::pair<int32_t, int32_t> cases[] = {{5, 10}, {0, 10}, {-3, 10}, {1, 12}};
    for (auto [points, score] : cases)
        game->AddScore(points);
    EXPECT_EQ(Stats()->score, 12);
    // Four calls give two lines: a call that adds nothing must not reach the screen either.
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("RunHud.SetScore"),
              (Lines{"RunHud.SetScore 10", "RunHud.SetScore 12"}));
}

TEST_F(RunStatisticsTest, CoinsAreMultipliedUnlessAskedNotAndTheFirstMarksItsDistance)
{
    Stats()->coinMultiplier = 2;
    // The fraction shows how the distance is stored with the first coin: 42.7 is cut to 42, not
    // rounded to 43.
    Stats()->distance = 42.7f;
    // The flag turns the multiplier off. With false, 3 coins count as 3 * 2 = 6; with true the
    // next 3 count as they are, which makes 9.
    game->AddCoins(3, false);
    EXPECT_EQ(Stats()->coins, 6);
    EXPECT_EQ(Stats()->firstCoinDistance, 42);
    game->AddCoins(3, true);
    EXPECT_EQ(Stats()->coins, 9);
    // Zero and a negative amount are ignored, whichever way the flag is set.
    game->AddCoins(0, false);
    game->AddCoins(-2, true);
    EXPECT_EQ(Stats()->coins, 9);
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("RunHud.SetCoins").size(), 2u);
}

TEST_F(RunStatisticsTest, OnlyTheFirstStumbleReportsTheNoStumbleChallenge)
{
    manager->CurrentZoneIndex = 0;
    game->CountStumble();
    EXPECT_EQ(Stats()->stumbles, 1);
    // One stumble may give several reports, one for each stat and period that listens, so the test
    // keeps the number it finds instead of fixing one.
    const size_t reported = CountWithDetail(3);
    EXPECT_GT(reported, 0u);
    game->CountStumble();
    EXPECT_EQ(Stats()->stumbles, 2);
    // The second stumble still raises the counter in the record, but adds no report with detail 3.
    EXPECT_EQ(CountWithDetail(3), reported);
}

TEST_F(RunStatisticsTest, CopyFromKeepsTheTargetsResurrectionCostAndPickupCounts)
{
    auto* source = zelkor::New<GameStats>();
    source->stumbles = 2;
    source->resurrections = 1;
    // The cost differs from the target's 2, as the pickup count of 5 differs from the target's 1,
    // so a copied value can be told from a kept one.
    source->resurrectionCost = 8;
    source->distance = 120.5f;
    source->score = 900;
    source->coins = 33;
    source->characterId = 4;
    source->previousBest = 77;
    source->goalReachedNotified = true;
    (*source->pickupCounts)[3] = 5;
    (*source->pieceKindCounts)[9] = 6;
    auto* target = zelkor::New<GameStats>();
    target->resurrectionCost = 2;
    (*target->pickupCounts)[3] = 1;
    target->CopyFrom(source);
    EXPECT_EQ(target->stumbles, 2);
    EXPECT_EQ(target->resurrections, 1);
    EXPECT_EQ(target->distance, 120.5f);
    EXPECT_EQ(target->score, 900);
    EXPECT_EQ(target->coins, 33);
    EXPECT_EQ(target->characterId, 4);
    // The counts of pieces are copied although the counts of pickups are not. A table added to the
    // record needs a decision about which of the two it follows.
    EXPECT_EQ((*target->pieceKindCounts)[9], 6);
    EXPECT_EQ(target->resurrectionCost, 2);
    EXPECT_EQ((*target->pickupCounts)[3], 1);
    // The previous best and the goal notice are left alone too: the target keeps its initial 0 and
    // false, not the source's 77 and true.
    EXPECT_EQ(target->previousBest, 0);
    EXPECT_FALSE(target->goalReachedNotified);
    // A null source must surface as the script runtime's exception, which callers can catch, and
    // not as a raw memory access.
    EXPECT_THROW(target->CopyFrom(nullptr), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(RunStatisticsTest, ACoinlessRunsResultsTakeTheWholeDistanceAndReportEveryBoard)
{
    Stats()->distance = 321.9f;
    Stats()->score = 1500;
    scoreworld::SignIn();
    // Signing in may write to the same journal. Clearing it here leaves just the score reports for
    // the exact comparison below.
    gamekit::control::ClearJournal();
    game->RecordRunResults();
    // No coin marked a distance during this run, so the whole run counts as coinless. The record
    // keeps the fraction, 321.9, while the distance board receives 321.
    EXPECT_EQ(Stats()->distanceBeforeFirstCoin, 321.9f);
    EXPECT_EQ(game->GetLastRunStats()->score, 1500);
    // The order of the boards is part of the comparison, and the coins board gets its report even
    // with a value of 0.
    EXPECT_EQ(gamekit::control::Journal(),
              (Lines{"reportScores board.highscore.noresurrection=1500/0", "reportScores board.highscore=1500/0",
                     "reportScores board.distance=321/0", "reportScores board.coins=0/0"}));
    // The run reaches the profile's statistics: one run, its score as the
    // best and its distance truncated.
    Quenmoor::StatTotals* totals = profile->GetStatTotals();
    // The statistics are read through the profile, so this also checks that RecordRunResults
    // passes the run on and does not just copy it to the last run's record.
    EXPECT_EQ(totals->GetTotal(3), 1);
    EXPECT_EQ(totals->GetTotal(12), 1500);
    EXPECT_EQ(totals->GetTotal(16), 321);
}

TEST_F(RunStatisticsTest, TheChallengeEventsOfAnEndedRunComeInTheirOrderWithTheGeneralLast)
{
    manager->CurrentZoneIndex = 0;
    game->RecordRunResults();
    // Stat 2 counts one a report: its first period's lines give the events
    // (the reports' detail) in order.
    std::vector<int32_t> events;
    for (const Report& report : Reports())
        if (report.stat == 2 && report.period == 0)
            events.push_back(report.detail);
    // The list is compared as a sequence. The general event, detail 0, has to come after the
    // specific ones 1, 4, 2 and 3.
    EXPECT_EQ(events, (std::vector<int32_t>{1, 4, 2, 3, 0}));
}

// A run's end hands its record to the outside-driven challenge slots.
TEST_F(RunStatisticsTest, TheRunsResultsGiveTheOutsideDrivenSlotsTheRunsCounter)
{
    // The schedule is static and outlives a test. Emptying it first makes the slot added next the
    // one at index 0, and the reset at the end keeps that slot from the tests that follow.
    Quenmoor::ChallengeSchedule::ResetForTests();
    ASSERT_TRUE(Quenmoor::ChallengeSchedule::AddOrUpdateExternalSlot(5000, 77, nullptr));
    Quenmoor::ChallengeSlot* slot = Quenmoor::ChallengeSchedule::GetSlots()->get_Item(0);
    // Score and coins are given clearly different values, so the progress of 1500 shows that this
    // slot's challenge follows the score and not the 12 coins.
    Stats()->score = 1500;
    Stats()->coins = 12;
    game->RecordRunResults();
    EXPECT_EQ(slot->challenge->progress, 1500);
    Quenmoor::ChallengeSchedule::ResetForTests();
}

TEST_F(RunStatisticsTest, ARunEndedWithoutResultsLeavesTheLastRunsRecord)
{
    ProvideCharacterPrefabs();
    GameStats* last = game->GetLastRunStats();
    // The two marks, 55 on the finished record and 999 on the running one, show which record each
    // pointer leads to after the run ends.
    last->score = 55;
    Stats()->score = 999;
    // With false the results are not recorded, so the running record is dropped without being
    // copied. GetLastRunStats must return the same object with its 55 untouched.
    game->EndRun(false);
    EXPECT_EQ(game->GetLastRunStats(), last);
    EXPECT_EQ(last->score, 55);
    EXPECT_NE(game->GetRunStats()->score, 999); // a fresh record for the next run
}

TEST_F(RunStatisticsTest, PiecesAreCountedByKindAndAKindOutsideTheTableIsLoggedOnceNotCounted)
{
    auto* entryDefinition = trackworld::MakeDefinition(3, 7);
    entryDefinition->Category = Quenmoor::PieceDefinition::kZoneEntry;
    // The pieces share one definition, so its kind is set before each piece is made. A new piece
    // is built for each call, so the game sees a real change of the current piece.
    auto enter = [&](int32_t kind)
    {
        entryDefinition->LayoutKind = kind;
        Quenmoor::TrackPiece* piece = trackworld::MakePiece("entry", {{{0, 0, 0}, {0, 0, 10}}}, entryDefinition);
        game->OnCurrentPieceChanged(piece);
    };
    LogLines();
    enter(3);
    enter(3);
    EXPECT_EQ((*Stats()->pieceKindCounts)[3], 2);
    // The layout kind's unset value (12) and a bundle's wild one.
    EXPECT_NO_THROW(enter(12));
    // As an index, -4 would point in front of the table, so the check has to cover the lower end
    // as well as the upper one.
    EXPECT_NO_THROW(enter(-4));
    // Two different bad kinds give one line together: the message is logged once in all, not once
    // for each kind.
    EXPECT_EQ(ErrorLines().size(), 1u);
    int32_t total = 0;
    // Summing the whole table also catches a bad kind counted under some other index. The total of
    // 2 is the two pieces of kind 3.
    for (int32_t i = 0; i < GameStats::kPieceKinds; ++i)
        total += (*Stats()->pieceKindCounts)[i];
    EXPECT_EQ(total, 2);
    EXPECT_EQ(game->ChallengeValue(50, 3), 2);
    // Asking for the count of a kind outside the table is answered with 0, so a challenge may name
    // such a kind without reading past the end.
    EXPECT_EQ(game->ChallengeValue(50, 12), 0);
}

TEST_F(RunStatisticsTest, ThePackPartsOfARunAreRecordedAndHandedToTheSessionWithThePacksNewToThePlayer)
{
    using Quenmoor::ContentPackCatalog;
    auto* catalog = fakehierarchy::Make("Packs")->AddComponent<ContentPackCatalog>();
    catalog->Awake();
    // The lists are set after Awake, so the test's own packs and parts stand whatever Awake put
    // there.
    catalog->parts = ContentPackCatalog::PartList::New();
    catalog->packDefinitions = ContentPackCatalog::PackList::New();
    // Pack 0 holds parts 10 and 11, pack 1 part 20, which the player owns.
    const std::pair<int32_t, int32_t> parts[] = {{10, 0}, {11, 0}, {20, 1}};
    // The packs must exist before the parts are made, because the next loop finds each part's pack
    // by its id.
    for (int32_t p = 0; p < 2; ++p)
    {
        auto* pack = zelkor::New<Quenmoor::PackDefinition>();
        pack->packId = p;
        pack->partIds = Quenmoor::PackDefinition::IdList::New();
        pack->parts = Quenmoor::PackDefinition::PartList::New();
        catalog->packDefinitions->Add(pack);
    }
    for (auto [id, packId] : parts)
    {
        auto* part = zelkor::New<Quenmoor::PartDefinition>();
        part->partId = id;
        part->packId = packId;
        catalog->parts->Add(part);
        // Part and pack are linked both ways: the part carries its packId, and the pack keeps a
        // list of ids and a list of parts, which have to be filled together.
        catalog->FindById(packId)->partIds->Add(id);
        catalog->FindById(packId)->parts->Add(part);
    }
    // Owning part 20 beforehand is what makes pack 1 known to the player. Without it, both packs
    // would count as new.
    profile->AddPackPart(20, 0);
    auto* session = fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
    // The session has to be registered before the parts are collected, because the game reaches it
    // through the registry to hand them over.
    Quenmoor::GameRegistry::sessionController = session;
    auto* keys = System::Collections::Generic::List<int32_t>::New();
    for (int32_t id : {10, 11, 20})
        keys->Add(id);
    game->CollectPackParts(keys);
    Quenmoor::SessionController::ObjectList* found = nullptr;
    System::Object* newPacks = nullptr;
    ASSERT_TRUE(session->HasPendingHandover());
    // Both results come back through the arguments. The packs arrive as a plain object and are
    // cast back to a list below, and both lists hold boxed int32 values, which is why each element
    // is unboxed.
    session->TakePendingHandover(found, newPacks);
    // The registry is static, so the session is taken out again before the checks and is not left
    // for a later test.
    Quenmoor::GameRegistry::sessionController = nullptr;
    std::vector<int32_t> foundIds, newIds;
    for (System::Object* key : *found)
        foundIds.push_back(zelkor::Unbox<int32_t>(key));
    for (System::Object* pack : *static_cast<Quenmoor::SessionController::ObjectList*>(newPacks))
        newIds.push_back(zelkor::Unbox<int32_t>(pack));
    // Each collected part is handed over, including 20, which the player already had. Ownership
    // affects just the list of new packs.
    EXPECT_EQ(foundIds, (std::vector<int32_t>{10, 11, 20}));
    // Pack 0 is new once (its second part is then owned); pack 1 was owned.
    EXPECT_EQ(newIds, (std::vector<int32_t>{0}));
    // Collecting also stores the parts in the profile, so both parts of pack 0 are now owned.
    EXPECT_EQ(profile->CountOwnedParts(0), 2);
}

} // namespace
