// The profile's shared services: one progress report reaching the challenge
// schedule and the missions as the game mode allows, the streak's expiry,
// the old layout's statistics, the perk notice and the stat-three check.
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/GameModeFlags.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/QueuedPopupItem.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace
{

using Quenmoor::ChallengeSchedule;
using Quenmoor::GameDataManager;
using Quenmoor::GameModeFlags;
using Quenmoor::GameRegistry;
using Quenmoor::MissionRecord;
using Quenmoor::PlayerProfile;
using System::DateTime;

// Drives the profile through the static state the game shares: the data manager, the registry's
// components, the challenge schedule and the game mode flags. SetUp installs a manager and makes a
// fresh profile the local one, since static calls such as ReportProgress get no profile passed in.
// Each test then sets the statics its cases need and reads the effect from the profile, the
// challenges, the missions, the item store or the error log. TearDown clears the shared pointers
// and the schedule, so that no later test meets objects of this one.
class ProfileProgressTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        profile = zelkor::New<PlayerProfile>(1);
        GameDataManager::localProfile = profile;
        keep = zelkor::Handle<PlayerProfile>(profile);
    }
    // The shared pointers are dropped before the base class tears its world down, so they do not
    // outlast the objects they point to.
    void TearDown() override
    {
        GameDataManager::localProfile = nullptr;
        GameDataManager::instance = nullptr;
        GameRegistry::gameController = nullptr;
        GameRegistry::sessionController = nullptr;
        GameRegistry::storeItemsComponent = nullptr;
        ChallengeSchedule::ResetForTests();
        GameTest::TearDown();
    }

    PlayerProfile* profile = nullptr;
    zelkor::Handle<PlayerProfile> keep;
};

TEST_F(ProfileProgressTest, AReportReachesTheChallengesAndTheMissionsThatTheGameModeCounts)
{
    struct Case
    {
        const char* what;
        bool controller;
        bool countsChallenges;
        bool countsMissions;
        int32_t challengeProgress;
        int32_t missionProgress;
    };
    const Case cases[] = {
        {"no game controller: both, whatever a mode would say", false, false, false, 5, 5},
        {"a mode counting both", true, true, true, 5, 5},
        {"a mode counting no challenges", true, false, true, 0, 5},
        {"a mode counting no missions", true, true, false, 5, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new challenge, slot and mission in each round start at progress 0, so the expected 5
        // comes from this round's report alone.
        auto* challenge = zelkor::New<Quenmoor::ChallengeInfo>(ZSTR("c"));
        challenge->kind = Quenmoor::ChallengeKind::Kind3;
        challenge->mode = Quenmoor::ChallengeMode::Accumulate;
        // The target lies well above the 5 and 7 reported, so reaching it plays no part in the
        // result.
        challenge->target = 100;
        auto* slot = zelkor::New<Quenmoor::ChallengeSlot>();
        slot->challenge = challenge;
        slot->type = Quenmoor::ChallengeSlotType::Daily;
        // The slot runs from yesterday to tomorrow, which keeps it open at whatever hour the test
        // runs.
        slot->start = DateTime::get_Now().AddDays(-1);
        slot->end = DateTime::get_Now().AddDays(1);
        ChallengeSchedule::slots = ChallengeSchedule::SlotList::New();
        ChallengeSchedule::slots->Add(slot);
        // The profile's permanent challenge of the same kind, mode and subject.
        auto* permanent = zelkor::New<Quenmoor::ChallengeInfo>(ZSTR("p"));
        permanent->kind = Quenmoor::ChallengeKind::Kind3;
        permanent->mode = Quenmoor::ChallengeMode::Accumulate;
        permanent->target = 100;
        // The profile outlives the round, so the previous round's permanent challenge has to go
        // before the new one is added. The mission list below is emptied for the same reason.
        profile->challenges->Clear();
        profile->challenges->Add(permanent);

        auto* mission = zelkor::New<MissionRecord>();
        // Type and mode match the first two arguments of the report below, 3 and 1, as the
        // challenges' kind and mode do.
        mission->type = 3;
        mission->mode = 1;
        mission->target = 100;
        profile->activeMissions->Clear();
        profile->activeMissions->Add(mission);

        // With no controller the flags are not consulted: the first row sets both to false and
        // still expects 5 and 5.
        GameRegistry::gameController =
            c.controller ? fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>() : nullptr;
        GameModeFlags::countsChallenges = c.countsChallenges;
        GameModeFlags::countsMissions = c.countsMissions;
        PlayerProfile::ReportProgress(3, 1, 0, 5, -1, -1, 0, 0);
        // Another stat, period or detail reaches neither.
        PlayerProfile::ReportProgress(4, 1, 0, 5, -1, -1, 0, 0);
        PlayerProfile::ReportProgress(3, 0, 0, 5, -1, -1, 0, 0);
        PlayerProfile::ReportProgress(3, 1, 2, 5, -1, -1, 0, 0);
        EXPECT_EQ(challenge->progress, c.challengeProgress);
        EXPECT_EQ(permanent->progress, c.challengeProgress);
        EXPECT_EQ(mission->progress, c.missionProgress);
        // A report during a run only moves what the run shows.
        PlayerProfile::ReportProgress(3, 1, 0, 7, -1, -1, 0, 1);
        EXPECT_EQ(permanent->progress, c.challengeProgress);
        EXPECT_EQ(permanent->shownProgress, c.countsChallenges || !c.controller ? c.challengeProgress + 7 : 0);
    }
}

TEST_F(ProfileProgressTest, TheStreakLastsExactlyADayFromItsLastMidnight)
{
    const DateTime today = DateTime::get_Today();
    // Midnight yesterday is the oldest date that keeps the streak; one second earlier already
    // resets it to 0.
    const std::pair<DateTime, int32_t> cases[] = {
        {today, 4}, {today.AddDays(-1), 4}, {today.AddDays(-1).AddSeconds(-1), 0}, {today.AddDays(-2), 0}};
    for (const auto& [date, expected] : cases)
    {
        // Set again for each date, because an expired streak leaves 0 behind.
        profile->dailyStreak = 4;
        profile->lastStreakDate = date;
        profile->ExpireDailyStreak();
        EXPECT_EQ(profile->dailyStreak, expected) << date.get_Ticks();
    }
}

TEST_F(ProfileProgressTest, OldStatisticsAddUpWithTheItemsTakenOutOfTheGeneralTotal)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, int32_t>> values;
        int32_t general5;
        int32_t item1;
        int32_t general12;
    };
    // A total of 10 with 3 belonging to item 1 leaves 10 - 3 = 7 in the general vector, so the
    // item's share is not counted twice. An unknown key beside a known one is passed over without
    // disturbing it.
    const Case cases[] = {
        {"only the total", {{"legacyStat5Total", 10}}, 10, 0, 0},
        {"an item's share", {{"legacyStat5Total", 10}, {"legacyStat5Item1", 3}}, 7, 3, 0},
        {"another stat beside", {{"legacyStat12", 40}, {"unknownKey", 9}}, 0, 0, 40},
    };
    for (const Case& c : cases)
    {
        auto* values = Dravik::JsonObject::New();
        for (const auto& [key, value] : c.values)
            values->Set(System::String::New(key), zelkor::Box(value));
        auto* totals = zelkor::New<Quenmoor::StatTotals>();
        PlayerProfile::ImportLegacyTotals(totals, values);
        EXPECT_EQ(totals->GetBaseVector()->Get(5), c.general5) << c.what;
        EXPECT_EQ(totals->GetValue(1, 0, 5), c.item1) << c.what;
        EXPECT_EQ(totals->GetBaseVector()->Get(12), c.general12) << c.what;
    }
}

TEST_F(ProfileProgressTest, NewPerksPostOneNoticeAndWithoutTheStoreNothing)
{
    ASSERT_TRUE(Quenmoor::PerkRegistry::LoadFromText(tabledocs::Signed(
        R"([{"type":"PerkEffect3","id":10,"title":"Dash"},{"type":"PerkEffect4","id":20,"title":"Glide"}])")));
    // Id 99 has no entry in the table just loaded, so it must drop out of the notice's text
    // without stopping the perks around it.
    profile->ownedPerkIds->Clear();
    for (int32_t id : {10, 99, 20})
        profile->ownedPerkIds->Add(id);
    // Reading the error lines also empties them, so the next count covers just the call under
    // test.
    ErrorLines();

    // The argument is the position in the owned list from which perks count as new. With no store
    // to post to, the call logs one error and returns.
    profile->AnnouncePerks(0);
    EXPECT_EQ(ErrorLines().size(), 1u);

    auto* store = fakehierarchy::Make("Store")->AddComponent<Quenmoor::CategorizedItemStore>();
    store->Init();
    GameRegistry::storeItemsComponent = store;
    // The list holds three ids, so starting at 3 leaves nothing to announce and no notice is
    // posted.
    profile->AnnouncePerks(3);
    EXPECT_EQ(store->GetItemCount(), 0);
    // Twice: the store keeps one notice, the latest.
    profile->AnnouncePerks(1);
    profile->AnnouncePerks(0);
    ASSERT_EQ(store->GetItemCount(), 1);
    Quenmoor::QueuedPopupItem* notice = store->FindItemOfKind(Quenmoor::PopupItemKind::Info);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->message->ToUtf8(), "You can now use: Dash, Glide");
    EXPECT_EQ(notice->title->ToUtf8(), "New perks");
    EXPECT_EQ(notice->acceptLabel->ToUtf8(), "OK");
    EXPECT_EQ(notice->category, Quenmoor::PopupCategory::Normal);
}

TEST_F(ProfileProgressTest, StatThreeIsEmptyOnlyWhileHintsAreOnAndWithoutASessionTheAnswerIsNo)
{
    Quenmoor::SaveData* save = GameDataManager::instance->saveData;
    struct Case
    {
        const char* what;
        bool session;
        bool hints;
        int32_t runs;
        bool empty;
    };
    const Case cases[] = {
        {"no runs yet", true, true, 0, true},
        {"a run", true, true, 1, false},
        {"hints off", true, false, 0, false},
        {"no session controller", false, true, 0, false},
    };
    for (const Case& c : cases)
    {
        // A new profile for each row, since the run added in the second row would otherwise still
        // count in the rows after it.
        profile = zelkor::New<PlayerProfile>(1);
        keep = zelkor::Handle<PlayerProfile>(profile);
        GameDataManager::localProfile = profile;
        // The null is assigned explicitly, because an earlier row has left its session controller
        // in the registry.
        GameRegistry::sessionController =
            c.session ? fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>() : nullptr;
        save->pieceHintsEnabled = c.hints;
        if (c.runs)
            profile->GetStatTotals()->AddStat(3, c.runs, -1);
        ErrorLines();
        EXPECT_EQ(profile->IsStatThreeEmpty(), c.empty) << c.what;
        // A missing session controller is reported as one error besides the answer no; the other
        // rows must log nothing.
        EXPECT_EQ(ErrorLines().size(), c.session ? 0u : 1u) << c.what;
    }
}

} // namespace
