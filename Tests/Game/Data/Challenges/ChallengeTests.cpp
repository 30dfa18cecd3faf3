// Challenges: the definitions' load, the progress events in each mode with
// their filters, the stat-read kinds and the fraction the screens show.
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

namespace
{

using Dravik::Json;
using namespace Quenmoor;
using System::String;

class ChallengeTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        profile = zelkor::New<PlayerProfile>();
        // Holds the profile for as long as the fixture lives, besides the plain pointer and the
        // static that TearDown sets to null.
        keepProfile = zelkor::Handle<PlayerProfile>(profile);
        // The FromStats tests add to these totals directly, so they have to exist whether or not
        // the profile's constructor makes them.
        if (!profile->stats)
            profile->stats = zelkor::New<StatTotals>();
        profile->selectedItemId = -1;
        GameDataManager::localProfile = profile;
        GameDataManager::instance = zelkor::New<GameDataManager>();
    }
    // Statics outlive the fixture. The game controller is set by one test only but is cleared for
    // all, so that no later test reads its run record.
    void TearDown() override
    {
        GameRegistry::gameController = nullptr;
        GameDataManager::localProfile = nullptr;
        GameDataManager::instance = nullptr;
        GameTest::TearDown();
    }
    // Puts the challenge straight into the profile's list, where UpdateProgress looks for it,
    // without a definition in the catalogue. The returned pointer is the listed object itself, so
    // tests can read and change it in place.
    ChallengeInfo* Add(ChallengeKind kind, ChallengeMode mode, int32_t target, int32_t progress = 0)
    {
        auto* c = zelkor::New<ChallengeInfo>(ZSTR("c"));
        c->kind = kind;
        c->mode = mode;
        c->target = target;
        c->progress = progress;
        profile->challenges->Add(c);
        return c;
    }
    // Sends one progress event for any subject, final unless said otherwise. It goes to the whole
    // list, so each challenge of that kind and mode may react.
    static void Report(ChallengeKind kind, ChallengeMode mode, int32_t amount, bool provisional = false)
    {
        ChallengeCatalog::UpdateProgress(kind, mode, ChallengeSubject::Any, amount, 0, 0, provisional);
    }

    PlayerProfile* profile = nullptr;
    zelkor::Handle<PlayerProfile> keepProfile;
};

TEST_F(ChallengeTest, BestOfOneRunTakesOnlyARunThatReachesTheTarget)
{
    ChallengeInfo* c = Add(ChallengeKind::Kind0, ChallengeMode::BestOfRun, 1000);
    Report(ChallengeKind::Kind0, ChallengeMode::BestOfRun, 600);
    // 600 and 800 together would pass 1000, so the 0 below shows that runs are not added up.
    Report(ChallengeKind::Kind0, ChallengeMode::BestOfRun, 800);
    EXPECT_EQ(c->progress, 0);
    // The provisional 700 is visible during the run but is not saved, even though it is larger
    // than the saved 0.
    Report(ChallengeKind::Kind0, ChallengeMode::BestOfRun, 700, true);
    EXPECT_EQ(c->shownProgress, 700);
    EXPECT_EQ(c->progress, 0);
    Report(ChallengeKind::Kind0, ChallengeMode::BestOfRun, 1200);
    EXPECT_EQ(c->progress, 1000);
    EXPECT_EQ(c->shownProgress, 1000);
}

TEST_F(ChallengeTest, AChallengeThatReachesItsTargetIsRecordedOnceAndRaisesTheBonus)
{
    ASSERT_TRUE(ChallengeCatalog::LoadFromText(ZSTR("{\"challenges\":[{\"key\":8,\"kind\":\"Kind1\","
                                                    "\"mode\":\"BestOfRun\",\"target\":40,\"rewardAmount\":1}]}")));
    // Brings the loaded definition into the profile; until then there is no challenge for the
    // reports to reach.
    ChallengeCatalog::RefreshProfileChallenges(profile);
    ASSERT_EQ(profile->challenges->get_Count(), 1);
    // The sum does not start at zero, so the test compares it with its earlier value and expects
    // it to rise by the reward amount of 1.
    const int32_t before = ChallengeCatalog::SumCompletedBonus(profile);
    // A provisional report and a short run record nothing.
    Report(ChallengeKind::Kind1, ChallengeMode::BestOfRun, 45, true);
    Report(ChallengeKind::Kind1, ChallengeMode::BestOfRun, 30);
    EXPECT_FALSE(profile->completedMissionIds->Contains(8));
    // The first 45 meets the target of 40 and records key 8. The 50 meets it too but must not list
    // the key a second time, or the bonus would count twice.
    Report(ChallengeKind::Kind1, ChallengeMode::BestOfRun, 45);
    Report(ChallengeKind::Kind1, ChallengeMode::BestOfRun, 50);
    ASSERT_EQ(profile->completedMissionIds->get_Count(), 1);
    EXPECT_EQ(profile->completedMissionIds->get_Item(0), 8);
    EXPECT_EQ(ChallengeCatalog::SumCompletedBonus(profile), before + 1);
    // A challenge without a target is never done.
    Add(ChallengeKind::Kind3, ChallengeMode::Accumulate, -1)->key = 9;
    // A plain comparison would call this done, 5 being above -1, so a target below zero has to be
    // ruled out separately.
    Report(ChallengeKind::Kind3, ChallengeMode::Accumulate, 5);
    EXPECT_FALSE(profile->completedMissionIds->Contains(9));
}

TEST_F(ChallengeTest, AccumulatedProgressIsClampedAndAProvisionalReportOnlyShows)
{
    ChallengeInfo* c = Add(ChallengeKind::Kind3, ChallengeMode::Accumulate, 50, 40);
    // Shows 40 + 3 = 43 and leaves the saved 40 alone.
    Report(ChallengeKind::Kind3, ChallengeMode::Accumulate, 3, true);
    EXPECT_EQ(c->progress, 40);
    EXPECT_EQ(c->shownProgress, 43);
    // Adds to the saved 40, not to the shown 43, so an amount already shown during the run is not
    // counted twice.
    Report(ChallengeKind::Kind3, ChallengeMode::Accumulate, 5);
    EXPECT_EQ(c->progress, 45);
    // 45 + 10 would be 55, so both values stop at the target of 50.
    Report(ChallengeKind::Kind3, ChallengeMode::Accumulate, 10);
    EXPECT_EQ(c->progress, 50);
    EXPECT_EQ(c->shownProgress, 50);
    // Another kind or mode leaves it alone.
    ChallengeInfo* other = Add(ChallengeKind::Kind4, ChallengeMode::Accumulate, 50);
    Report(ChallengeKind::Kind3, ChallengeMode::Accumulate, 1);
    // The right kind in the wrong mode: 60 would fill the target of 50 if the mode were not
    // compared too.
    Report(ChallengeKind::Kind4, ChallengeMode::BestOfRun, 60);
    EXPECT_EQ(other->progress, 0);
}

TEST_F(ChallengeTest, ProgressFromStatsAddsTheAmountToTheStatTotal)
{
    ChallengeInfo* c = Add(ChallengeKind::Kind2, ChallengeMode::FromStats, 10);
    // Four runs of amount 1 bring the stat's total to 4.
    for (int32_t run = 0; run < 4; ++run)
        profile->stats->AddKeyed(1, 0, 3, 1, false);
    // An amount of 0 still refreshes the challenge: its progress is set from the total, not raised
    // by the event.
    Report(ChallengeKind::Kind2, ChallengeMode::FromStats, 0);
    EXPECT_EQ(c->progress, 4);
    // Shown as the total of 4 plus the provisional 2, while the saved progress stays at 4.
    Report(ChallengeKind::Kind2, ChallengeMode::FromStats, 2, true);
    EXPECT_EQ(c->shownProgress, 6);
    EXPECT_EQ(c->progress, 4);
}

TEST_F(ChallengeTest, FiltersSkipEventsAndAProvisionalOneShowsTheSavedProgress)
{
    ChallengeInfo* c = Add(ChallengeKind::Kind3, ChallengeMode::Accumulate, 100, 20);
    // The challenge asks for item 3 while item 5 is selected, so the report that follows passes it
    // by.
    c->itemFilter = 3;
    profile->selectedItemId = 5;
    Report(ChallengeKind::Kind3, ChallengeMode::Accumulate, 10);
    EXPECT_EQ(c->progress, 20);
    // A leftover value from an earlier event. The filtered provisional report has to put it back
    // to the saved 20, or the screen would go on showing 77.
    c->shownProgress = 77;
    Report(ChallengeKind::Kind3, ChallengeMode::Accumulate, 10, true);
    EXPECT_EQ(c->shownProgress, 20);
    profile->selectedItemId = 3;
    Report(ChallengeKind::Kind3, ChallengeMode::Accumulate, 10);
    EXPECT_EQ(c->progress, 30);

    ChallengeInfo* counted = Add(ChallengeKind::Kind3, ChallengeMode::Accumulate, 100, 2);
    counted->counterFilter = 4;
    // The per-run counter is the current run record's.
    auto* game = fakehierarchy::Make("Game")->AddComponent<QMGameRunner>();
    game->runStats = zelkor::New<QMGameRunner::GameStats>();
    (*game->runStats->pieceKindCounts)[4] = 9;
    // UpdateProgress finds the run record through this registry entry, so it must be set before
    // the report.
    GameRegistry::gameController = game;
    // The counter's 9 is used in place of the event's 10: 2 + 9 = 11 is shown and the saved 2
    // stays.
    Report(ChallengeKind::Kind3, ChallengeMode::Accumulate, 10, true);
    EXPECT_EQ(counted->shownProgress, 11);
    EXPECT_EQ(counted->progress, 2);
}

TEST_F(ChallengeTest, TheFractionNeedsATargetOfTwoOrMore)
{
    float fraction = 0;
    ChallengeInfo* single = Add(ChallengeKind::Kind3, ChallengeMode::Accumulate, 1, 1);
    // One step has no part-way state to draw, so the call fails and sets the fraction to -1,
    // overwriting the 0 it was given.
    EXPECT_FALSE(ChallengeCatalog::GetProgressFraction(single, true, fraction));
    EXPECT_EQ(fraction, -1.0f);
    ChallengeInfo* best = Add(ChallengeKind::Kind0, ChallengeMode::BestOfRun, 100);
    // A best run saves nothing below its target, so there is no fraction without the shown value.
    // With it, 25 of 100 gives 0.25.
    EXPECT_FALSE(ChallengeCatalog::GetProgressFraction(best, false, fraction));
    best->shownProgress = 25;
    EXPECT_TRUE(ChallengeCatalog::GetProgressFraction(best, true, fraction));
    EXPECT_FLOAT_EQ(fraction, 0.25f);
    ChallengeInfo* stats = Add(ChallengeKind::Kind1, ChallengeMode::FromStats, 200);
    profile->stats->AddKeyed(1, 0, 5, 50, false);
    // 50 of 200 is again 0.25, but this time from the stat total. The call also stores that total
    // in the challenge, as the last check shows, so it is more than a read.
    EXPECT_TRUE(ChallengeCatalog::GetProgressFraction(stats, false, fraction));
    EXPECT_FLOAT_EQ(fraction, 0.25f);
    EXPECT_EQ(stats->progress, 50);
}

TEST_F(ChallengeTest, TheProfilesSavedCountersAndUnlockedSetEntriesAnswerTheirKinds)
{
    // Two different numbers, so a mix-up between the counters of Kind49 and Kind52 would show.
    profile->counterA = 13;
    profile->counterB = 31;
    // The default record (index -1) is not counted.
    for (int32_t index : {3, 5})
        profile->ownedSetEntries->Add(zelkor::New<Quenmoor::OwnedSetEntry>(index));
    struct Case
    {
        ChallengeKind kind;
        int32_t expected;
    };
    for (const Case& c :
         {Case{ChallengeKind::Kind49, 13}, Case{ChallengeKind::Kind52, 31}, Case{ChallengeKind::Kind46, 2}})
        EXPECT_EQ(ChallengeCatalog::GetStatProgress(Add(c.kind, ChallengeMode::FromStats, 100)), c.expected);
}

TEST_F(ChallengeTest, AKindWithoutAStatSourceLogsAndKeepsItsProgress)
{
    ChallengeInfo* c = Add(ChallengeKind::Kind20, ChallengeMode::FromStats, 100, 7);
    // The stored 7 comes back unchanged and one error line is written, so a kind that nobody
    // supplies costs the player no progress.
    EXPECT_EQ(ChallengeCatalog::GetStatProgress(c), 7);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(ChallengeTest, DefinitionsLoadInOrderAndAFaultyTextLoadsNothing)
{
    // The bare 7 between the two objects is passed over, which leaves two definitions. The first
    // names no reward type and gets ProfileBonus.
    ASSERT_TRUE(ChallengeCatalog::LoadFromText(
        ZSTR("{\"challenges\":[{\"key\":3,\"kind\":\"Kind2\",\"mode\":\"FromStats\",\"target\":5,"
             "\"rewardAmount\":4,\"id\":\"runs\"},7,{\"key\":4,\"enabled\":false}]}")));
    ASSERT_EQ(ChallengeCatalog::definitions->get_Count(), 2);
    ChallengeInfo* first = ChallengeCatalog::FindById(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, ChallengeKind::Kind2);
    EXPECT_EQ(first->mode, ChallengeMode::FromStats);
    EXPECT_EQ(first->rewardType, ChallengeRewardType::ProfileBonus);
    EXPECT_TRUE(ChallengeCatalog::IsEnabled(3));
    EXPECT_FALSE(ChallengeCatalog::IsEnabled(4));
    // An unknown key counts as disabled, the same answer as for a definition that is switched off.
    EXPECT_FALSE(ChallengeCatalog::IsEnabled(5));
    // The profile lists completed challenges by key; an unknown key adds nothing.
    profile->completedMissionIds->Add(3);
    profile->completedMissionIds->Add(8);
    // The base of 10 plus the reward amount 4 of key 3 makes 14. Without a profile the base alone
    // is returned.
    EXPECT_EQ(ChallengeCatalog::SumCompletedBonus(profile), 14);
    EXPECT_EQ(ChallengeCatalog::SumCompletedBonus(nullptr), 10);

    // Kept to compare the list by identity: a failed load must leave this very list in place, not
    // an emptied or a rebuilt one.
    ChallengeList* loaded = ChallengeCatalog::definitions;
    ChallengeInfo* saved = Add(ChallengeKind::Kind2, ChallengeMode::FromStats, 5, 3);
    struct Case
    {
        const char* text;
        // How many error lines the refusal writes. A missing or wrongly typed challenge list
        // writes one; another format number, a text that is not an object and broken JSON write
        // none here.
        size_t errors;
    } cases[] = {{"{\"format\":2,\"challenges\":[{\"key\":9}]}", 0},
                 {"{\"list\":[]}", 1},
                 {"{\"challenges\":{}}", 1},
                 {"[1]", 0},
                 {"{", 0}};
    for (const Case& c : cases)
    {
        ErrorLines();
        EXPECT_FALSE(ChallengeCatalog::LoadFromText(String::New(c.text))) << c.text;
        EXPECT_EQ(ChallengeCatalog::definitions, loaded) << c.text;
        EXPECT_EQ(ErrorLines().size(), c.errors) << c.text;
    }
    // The refused texts left the profile's own challenges alone as well.
    EXPECT_EQ(saved->progress, 3);
}

TEST_F(ChallengeTest, ARecordRoundTripsAndARefreshKeepsThePlayersProgress)
{
    auto* c = zelkor::New<ChallengeInfo>(ZSTR("coins"));
    c->kind = ChallengeKind::Kind37;
    c->mode = ChallengeMode::Accumulate;
    c->target = 300;
    c->progress = 120;
    c->key = 8;
    c->text5 = ZSTR("ref");
    // Too large for 32 bits, so a save that narrowed the number would lose it.
    c->number3 = 1ull << 40;
    // Belongs to the running game and is not written out: the record read back has 0, while this
    // object keeps its 99 through the refresh.
    c->shownProgress = 99;
    auto* read = zelkor::New<ChallengeInfo>(Json::DeserializeDictionary(Json::Serialize(c->ToDictionary(), false)));
    EXPECT_EQ(read->kind, ChallengeKind::Kind37);
    EXPECT_EQ(read->mode, ChallengeMode::Accumulate);
    EXPECT_EQ(read->target, 300);
    EXPECT_EQ(read->progress, 120);
    EXPECT_EQ(read->number3, 1ull << 40);
    EXPECT_EQ(read->shownProgress, 0);
    // The text is given out only for a number equal to the target: 300 matches and 301 gives null.
    EXPECT_EQ(c->GetTextIfReferencing(300), c->text5);
    EXPECT_EQ(c->GetTextIfReferencing(301), nullptr);

    auto* definition = zelkor::New<ChallengeInfo>(ZSTR("coins.v2"));
    // The key alone ties the definition to the player's challenge; the ids differ on purpose.
    definition->key = 8;
    definition->target = 500;
    ChallengeCatalog::definitions = ChallengeList::New();
    ChallengeCatalog::definitions->Add(definition);
    // Takes the id and the target from the definition and leaves both progress values, so 120 of
    // 300 becomes 120 of 500.
    ChallengeCatalog::RefreshDefinition(c);
    EXPECT_EQ(c->id->ToUtf8(), "coins.v2");
    EXPECT_EQ(c->target, 500);
    EXPECT_EQ(c->progress, 120);
    EXPECT_EQ(c->shownProgress, 99);
}

} // namespace
