#pragma once
// The score-service plug-in's bridge functions. Booleans arrive as integers
// (1 is true), texts as zero-terminated UTF-8 owned by the caller for the
// call. Queries answer at once; requests answer later by messages to
// "DravikSocialScoreManager".
#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScore.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C"
{

    void DravikSocialScore_SetVerboseLogging(int32_t on);
    bool DravikSocialScore_GetVerboseLogging();
    void DravikSocialScore_NoOp();
    // Version 6.0 or later and the platform's player service present; kept
    // for the requests that need a signed-in player.
    bool DravikSocialScore_IsAvailable();
    bool DravikSocialScore_AreChallengesSupported();
    bool DravikSocialScore_IsAuthenticated();
    bool DravikSocialScore_GetShowAchievementBanner();
    void DravikSocialScore_SetShowAchievementBanner(int32_t value);
    bool DravikSocialScore_GetShowReceivedChallengeBanner();
    void DravikSocialScore_SetShowReceivedChallengeBanner(int32_t value);
    bool DravikSocialScore_GetShowCompletedChallengeBanner();
    void DravikSocialScore_SetShowCompletedChallengeBanner(int32_t value);
    bool DravikSocialScore_GetShowRemoteCompletedChallengeBanner();
    void DravikSocialScore_SetShowRemoteCompletedChallengeBanner(int32_t value);

    void DravikSocialScore_Authenticate();
    void DravikSocialScore_RetrieveFriends(int32_t loadPhotos, int32_t largePhotos);
    void DravikSocialScore_LoadPlayerPhoto(int32_t largePhoto);
    void DravikSocialScore_LoadLeaderboardInfo();
    void DravikSocialScore_ReportScore(int64_t score, uint64_t context, const char* leaderboard);
    void DravikSocialScore_ShowLeaderboard(const char* leaderboard, int32_t timeScope);
    void DravikSocialScore_RetrieveScores(const char* leaderboard, int32_t friendsOnly, int32_t timeScope,
                                          uint32_t rangeStart, uint32_t rangeLength);
    void DravikSocialScore_ReportAchievement(const char* identifier, float percentage);
    void DravikSocialScore_LoadAchievements();
    void DravikSocialScore_LoadAchievementDescriptions();
    void DravikSocialScore_ResetAchievements();
    void DravikSocialScore_ShowAchievements();
    void DravikSocialScore_GetChallenges(int32_t scoreChallenges, int32_t achievementChallenges);
    void DravikSocialScore_ShowChallenges();
    // The message may be null.
    void DravikSocialScore_ShowFriendsChallengeSendDialogForLeaderboardScore(int64_t score, const char* leaderboard,
                                                                             const char* message);
}

namespace DravikPlugins
{

// The friends envelope ("Count", prefix + i, photo prefix + i with the saved
// photo's path or ""), or none without a players list.
std::optional<std::string> PlayerAndImageListsToJSONString(const std::vector<gamekit::Player>* players,
                                                           const DravikSocialScore::Photos* photos,
                                                           const std::string& playerPrefix,
                                                           const std::string& photoPrefix);

// Back to a process that never called the bridges.
void ResetSocialScoreBridgeForTests();

} // namespace DravikPlugins
