// The score service's achievements against the local profile's missions:
// once per authentication, completions made here are reported there and
// achievements held there complete their missions here.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/SocialScore/SocialScoreChallenges.h"
#include "Game/Services/SocialScore/SocialScoreService.h"

namespace Quenmoor
{

using Dravik::SocialScoreBinding;
using Dravik::SocialScoreService;

using Dravik::DravikLog;
using System::String;

namespace
{

String* AchievementsTag()
{
    return ZSTR("Achievements");
}

// A linear search that compares text, not pointers. A null list counts as empty, so the caller
// needs no check of its own.
bool Contains(GameDataManager::AchievementIds* ids, String* id)
{
    if (ids)
        for (String* listed : *ids)
            if (String::Equals(listed, id))
                return true;
    return false;
}

} // namespace

void GameDataManager::HandOffScoreServiceAuthentication()
{
    if (SocialScoreService::IsAuthenticated())
        OnScoreServiceReady();
    else
        SocialScoreBinding::AddAuthenticationHandler(
            SocialScoreService::Callback::Bind<&GameDataManager::OnScoreServicePlayerChanged>(this));
}

void GameDataManager::OnScoreServiceReady()
{
    // Each delegate is made once and kept in its field, because ApplyAchievements hands the same
    // objects back to unsubscribe. A later authentication reuses them.
    if (!achievementsLoadedHandler)
        achievementsLoadedHandler =
            System::Delegate<void(AchievementIds*)>::Bind<&GameDataManager::OnAchievementsLoaded>(this);
    if (!achievementsFailedHandler)
        achievementsFailedHandler =
            System::Delegate<void(String*)>::Bind<&GameDataManager::OnAchievementsLoadFailed>(this);
    // Both handlers go in before the load is asked for, so an answer that came at once would still
    // find them.
    SocialScoreService::AddAchievementsLoadedHandler(achievementsLoadedHandler);
    SocialScoreService::AddAchievementsFailedHandler(achievementsFailedHandler);
    SocialScoreService::LoadAchievements();
}

void GameDataManager::OnScoreServicePlayerChanged()
{
    // Asked for its side effect on the service; the answer is not needed here.
    Dravik::SocialScoreChallenges::AreChallengesAvailable(true);
    OnScoreServiceReady();
}

void GameDataManager::OnAchievementsLoaded(AchievementIds* ids)
{
    ApplyAchievements(ids);
}

void GameDataManager::OnAchievementsLoadFailed(String*)
{
    // With an empty list no mission counts as reported, so each local completion that has an
    // achievement id is sent again and none is completed from the service.
    ApplyAchievements(AchievementIds::New());
}

void GameDataManager::ApplyAchievements(AchievementIds* ids)
{
    PlayerProfile* profile = GetLocalProfile();
    MissionDefinitions::MissionList* definitions = MissionDefinitions::GetDefinitions();
    if (!profile || !definitions)
    {
        DravikLog::LogError(AchievementsTag(), ZSTR("No local profile or mission definitions for the achievements"));
        return;
    }
    // May be null. Every mission then counts as not done locally, so nothing is reported to the
    // service.
    auto* completed = profile->completedMissionIds;
    for (MissionRecord* mission : *definitions)
    {
        if (!mission)
            continue;
        String* achievementId = MissionRecord::GetAchievementId(mission, mission->missionId);
        if (!achievementId)
        {
            DravikLog::LogError(AchievementsTag(), missingAchievementMessage(), mission->missionId);
            continue;
        }
        // Only a disagreement leads to action. With missions 3 and 5 done locally and the
        // achievements of 5 and 8 held by the service, 3 is reported, 5 is left alone and 8 is
        // completed here.
        const bool localDone = completed && completed->Contains(mission->missionId);
        const bool reported = Contains(ids, achievementId);
        if (localDone && !reported)
            SocialScoreService::ReportAchievementProgress(achievementId, kAchievementDonePercent);
        else if (reported && !localDone)
        {
            // Done elsewhere: the goal closes where the progress stands, unpaid.
            mission->target = mission->progress;
            // Once the id is stored, a later run finds the mission done on both sides and leaves
            // its target alone.
            if (completed && !completed->Contains(mission->missionId))
                completed->Add(mission->missionId);
            auto* active = profile->activeMissions;
            // Runs from the end because RemoveAt shifts the entries behind it. For active ids 4,
            // 8, 8 and mission 8, indexes 2 and 1 go and 4 stays. Without a list the index starts
            // at -1 and the loop is skipped.
            for (int32_t i = active ? active->get_Count() - 1 : -1; i >= 0; --i)
                if (MissionRecord* slot = active->get_Item(i); slot && slot->missionId == mission->missionId)
                {
                    // The slot is matched by id, so it may be a different record from the
                    // definition and has its own target closed too.
                    slot->target = slot->progress;
                    active->RemoveAt(i);
                }
        }
    }
    // These run after the loop, when the completed ids and active slots are final for this pass.
    profile->UpdateMissions(false);
    profile->GrantEarnedPerks();
    saveData->gameCenterFlag = true;
    // Whichever answer came, both handlers are removed, so the next authentication can add them
    // again without doubling.
    SocialScoreService::RemoveAchievementsLoadedHandler(achievementsLoadedHandler);
    SocialScoreService::RemoveAchievementsFailedHandler(achievementsFailedHandler);
}

} // namespace Quenmoor
