// The score service's achievements reconciled with the local profile's
// missions: once per authentication, in both directions, and a failed load
// as an empty list.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Services/SocialScore/SocialScoreWorld.h"
#include "Tests/Game/Support/GameWorld.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Dravik::SocialScoreService;
using Quenmoor::GameDataManager;
using Quenmoor::MissionDefinitions;
using Quenmoor::MissionRecord;
using Quenmoor::PlayerProfile;
using Ids = std::vector<int32_t>;
using Lines = std::vector<std::string>;

// Plays the platform's score service against the missions of a local profile. OnScoreServiceReady
// subscribes the manager and asks for the achievements; a queued answer arrives only when the
// world is pumped, or a test raises the loaded event directly. The outcome is read from the
// journal of platform calls, from the missions and profile, and from the save's gameCenterFlag,
// which turns true once a reconciliation has run.
class AchievementTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        manager = zelkor::New<GameDataManager>();
        GameDataManager::instance = manager;
        profile = zelkor::New<PlayerProfile>(1);
        GameDataManager::localProfile = profile;
        // The handles keep both objects alive when a test clears the static pointers, as the one
        // without a local profile does.
        keepManager = zelkor::Handle<GameDataManager>(manager);
        keepProfile = zelkor::Handle<PlayerProfile>(profile);
        // 1 and 2 are done here, 3 is active at 3 of 10, 4 has no
        // achievement and 5 is the next pick.
        MissionDefinitions::definitions = MissionDefinitions::MissionList::New();
        // Definitions are added in id order from 1, which is what lets Definition find a mission
        // at index id - 1.
        for (int32_t id = 1; id <= 5; ++id)
        {
            auto* mission = zelkor::New<MissionRecord>();
            mission->missionId = id;
            mission->type = id;
            mission->order = id;
            mission->target = 10;
            mission->rewardType = MissionRecord::kFirstCurrencyReward;
            mission->rewardAmount = 50;
            if (id != 4)
                mission->achievementId = System::String::New("ach." + std::to_string(id));
            MissionDefinitions::definitions->Add(mission);
        }
        profile->completedMissionIds->Add(1);
        profile->completedMissionIds->Add(2);
        Definition(3)->progress = 3;
        // The slot holds the definition object itself, so closing the active mission shows through
        // Definition(3).
        profile->activeMissions->Add(Definition(3));
        scoreworld::SignIn();
        // Comes after the sign-in, so that the calls it caused do not appear in what a test later
        // reads.
        gamekit::control::ClearJournal();
    }
    void TearDown() override
    {
        GameDataManager::localProfile = nullptr;
        GameDataManager::instance = nullptr;
        GameTest::TearDown();
    }
    static MissionRecord* Definition(int32_t id) { return MissionDefinitions::definitions->get_Item(id - 1); }
    static SocialScoreService::TextList* Listed(std::initializer_list<const char*> ids)
    {
        auto* list = SocialScoreService::TextList::New();
        for (const char* id : ids)
            list->Add(System::String::New(id));
        return list;
    }
    // The progress reports that reached the platform's service.
    static Lines Reports()
    {
        Lines reports;
        // Searching backwards from position 0 matches only at the start of the line, so this is a
        // prefix test.
        for (const std::string& line : gamekit::control::Journal())
            if (line.rfind("reportAchievement ", 0) == 0)
                reports.push_back(line);
        return reports;
    }
    // Compares whole journal lines, so a call that carries arguments must be given with them.
    static bool Asked(const char* call)
    {
        const Lines calls = gamekit::control::Journal();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    Ids Active()
    {
        Ids ids;
        // An empty slot shows as -1 instead of being skipped, so the comparison also sees gaps.
        for (MissionRecord* mission : *profile->activeMissions)
            ids.push_back(mission ? mission->missionId : -1);
        return ids;
    }

    GameDataManager* manager = nullptr;
    PlayerProfile* profile = nullptr;
    zelkor::Handle<GameDataManager> keepManager;
    zelkor::Handle<PlayerProfile> keepProfile;
};

TEST_F(AchievementTest, BothSidesReconcileOnceAndAnAchievementHeldElsewhereClosesItsMissionUnpaid)
{
    manager->OnScoreServiceReady();
    EXPECT_TRUE(Asked("loadAchievements"));
    // Discards errors logged so far, so the count further down covers the reconciliation alone.
    ErrorLines();
    gamekit::Answer answer;
    // The third id belongs to no mission and must have no effect.
    for (const char* id : {"ach.1", "ach.3", "ach.unknown"})
    {
        gamekit::Achievement achievement;
        achievement.identifier = id;
        answer.achievements.push_back(achievement);
    }
    gamekit::control::QueueAnswer(gamekit::Request::kLoadAchievements, answer);
    scoreworld::Pump();

    // 1 is listed already; 2 is missing there and is reported at 100.
    EXPECT_EQ(Reports(), Lines{"reportAchievement ach.2 100"});
    // 3 closes at its progress and leaves the slots; the refill picks 4, then 5.
    EXPECT_EQ(Definition(3)->target, 3);
    EXPECT_EQ(Definition(3)->progress, 3);
    EXPECT_TRUE(profile->completedMissionIds->Contains(3));
    EXPECT_EQ(Active(), (Ids{4, 5}));
    // The mission's reward is 50, so a normal completion would have shown here. Closing it for an
    // achievement earned elsewhere pays nothing.
    EXPECT_EQ(profile->currency0, 0);
    EXPECT_TRUE(manager->saveData->gameCenterFlag);
    // The mission without an achievement is logged and skipped.
    EXPECT_EQ(ErrorLines().size(), 1u);

    // Unsubscribed: a later notification does nothing until the service is
    // ready again.
    manager->saveData->gameCenterFlag = false;
    // Empties the journal and, with the flag just lowered, makes any reaction to the two late
    // events visible.
    gamekit::control::ClearJournal();
    SocialScoreService::RaiseAchievementsLoaded(Listed({}));
    SocialScoreService::RaiseAchievementsLoadFailed(ZSTR("late"));
    EXPECT_TRUE(Reports().empty());
    EXPECT_FALSE(manager->saveData->gameCenterFlag);
    manager->OnScoreServiceReady();
    SocialScoreService::RaiseAchievementsLoaded(Listed({}));
    // Mission 3 is now complete as well, so the empty list lacks three achievements: 1, 2 and 3.
    // Missions 4 and 5 are only active and are not reported.
    EXPECT_EQ(Reports().size(), 3u);
    EXPECT_TRUE(manager->saveData->gameCenterFlag);
}

TEST_F(AchievementTest, AFailedLoadReportsEveryLocalCompletionAgainAndCompletesNothing)
{
    manager->OnScoreServiceReady();
    gamekit::Answer failed;
    failed.error = "offline";
    gamekit::control::QueueAnswer(gamekit::Request::kLoadAchievements, failed);
    scoreworld::Pump();
    // The failure counts as a list without entries, so both completed missions look missing there
    // and are sent.
    EXPECT_EQ(Reports(), (Lines{"reportAchievement ach.1 100", "reportAchievement ach.2 100"}));
    EXPECT_EQ(profile->completedMissionIds->get_Count(), 2);
    // The target is still 10, so mission 3 was not closed by a list that never arrived.
    EXPECT_EQ(Definition(3)->target, 10);
}

TEST_F(AchievementTest, WithoutALocalProfileTheReconciliationIsLoggedAndWaits)
{
    // Cleared before the service is ready, so the loaded event finds no profile to reconcile with.
    GameDataManager::localProfile = nullptr;
    manager->OnScoreServiceReady();
    ErrorLines();
    SocialScoreService::RaiseAchievementsLoaded(Listed({"ach.3"}));
    EXPECT_EQ(ErrorLines().size(), 1u);
    // The flag stays false, so the failed attempt is not recorded as done.
    EXPECT_FALSE(manager->saveData->gameCenterFlag);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(AchievementTest, StartUpAsksForTheAchievementsNowOrOnceThePlayerIsAuthenticated)
{
    manager->HandOffScoreServiceAuthentication();
    // SetUp has signed the player in, so the request goes out at once and is the only call.
    EXPECT_EQ(gamekit::control::Journal(), Lines{"loadAchievements"});

    // Also empties the journal, so the next check sees only what the signed-out hand-off does.
    gamekit::control::Reset(); // signed out
    manager->HandOffScoreServiceAuthentication();
    // Nothing may be asked while signed out. The hand-off leaves the request waiting for the
    // authentication below.
    EXPECT_TRUE(gamekit::control::Journal().empty());
    // The platform signs the player in: the binding's success reply.
    Dravik::SocialScoreBinding::Authenticate();
    gamekit::Answer answer;
    answer.player.playerID = "G:2";
    // Queued before the pump, which delivers the reply and with it starts the waiting request.
    gamekit::control::QueueAnswer(gamekit::Request::kAuthenticate, answer);
    scoreworld::Pump();
    // The new player's received challenges are reloaded before the achievements.
    EXPECT_EQ(gamekit::control::Journal(),
              (Lines{"setAuthenticateHandler", "loadReceivedChallenges", "loadAchievements"}));
}

} // namespace
