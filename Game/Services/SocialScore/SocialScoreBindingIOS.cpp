// The binding's platform component: each operation is one bridge call of
// the score-service plug-in. Texts cross as temporary UTF-8 copies.
#include "Game/Services/SocialScore/SocialScoreBinding.h"

#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScoreBridge.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

// The registration body is empty, so the class is made known by name and this list adds no fields
// or methods to it.
ZELKOR_REGISTER_CLASS(Dravik::SocialScoreBindingIOS, "Dravik", "SocialScoreBindingIOS", "Game") {}

using System::String;

namespace Dravik
{

namespace
{
// Makes the UTF-8 copy for one bridge call. A null script string becomes an empty std::string, so
// c_str() on the result is never a null pointer. An operation that must tell "no text" from "empty
// text" has to test the script pointer itself, as the challenge send dialog does at the end of the
// file.
std::string Utf8(String* text)
{
    return text ? text->ToUtf8() : std::string();
}

int32_t Flag(bool value)
{
    return value ? 1 : 0;
}
} // namespace

void SocialScoreBindingIOS::SetVerboseLoggingImpl(bool on)
{
    DravikSocialScore_SetVerboseLogging(Flag(on));
}

bool SocialScoreBindingIOS::GetVerboseLoggingImpl()
{
    return DravikSocialScore_GetVerboseLogging();
}

// The argument is unnamed and dropped, because the bridge call takes none.
void SocialScoreBindingIOS::NoOpImpl(bool)
{
    DravikSocialScore_NoOp();
}

bool SocialScoreBindingIOS::IsAvailableImpl()
{
    return DravikSocialScore_IsAvailable();
}

bool SocialScoreBindingIOS::AreChallengesSupportedImpl()
{
    return DravikSocialScore_AreChallengesSupported();
}

bool SocialScoreBindingIOS::IsAuthenticatedImpl()
{
    return DravikSocialScore_IsAuthenticated();
}

void SocialScoreBindingIOS::AuthenticateImpl()
{
    DravikSocialScore_Authenticate();
}

void SocialScoreBindingIOS::LoadPlayerPhotoImpl(bool useLargeImage)
{
    DravikSocialScore_LoadPlayerPhoto(Flag(useLargeImage));
}

void SocialScoreBindingIOS::RetrieveFriendsImpl(bool loadProfileImages, bool useLargeImages)
{
    DravikSocialScore_RetrieveFriends(Flag(loadProfileImages), Flag(useLargeImages));
}

void SocialScoreBindingIOS::LoadLeaderboardInfoImpl()
{
    DravikSocialScore_LoadLeaderboardInfo();
}

// A score without a context goes out as a score with context 0. The three arguments select the
// overload below, so this is no recursion and both forms end in the same bridge call.
void SocialScoreBindingIOS::ReportScoreImpl(int64_t score, String* leaderboardId)
{
    ReportScoreImpl(score, uint64_t(0), leaderboardId);
}

void SocialScoreBindingIOS::ReportScoreImpl(int64_t score, uint64_t context, String* leaderboardId)
{
    // The string made by Utf8 is a temporary that lives until the end of this statement. Its
    // pointer is valid during the call and dangling afterwards, so the bridge has to copy whatever
    // it keeps. The same holds for the other calls that pass Utf8(...).c_str().
    DravikSocialScore_ReportScore(score, context, Utf8(leaderboardId).c_str());
}

void SocialScoreBindingIOS::ShowLeaderboardImpl(String* leaderboardId, TimeScope timeScope)
{
    // The scope crosses as the enumerator's number, so renumbering TimeScope would change which
    // scope the plug-in is asked for.
    DravikSocialScore_ShowLeaderboard(Utf8(leaderboardId).c_str(), static_cast<int32_t>(timeScope));
}

void SocialScoreBindingIOS::RetrieveScoresImpl(String* leaderboardId, bool friendsOnly, TimeScope timeScope,
                                               int32_t rangeStart, int32_t rangeLength)
{
    // The range crosses as unsigned numbers; the casts leave values of zero and above unchanged.
    DravikSocialScore_RetrieveScores(Utf8(leaderboardId).c_str(), Flag(friendsOnly), static_cast<int32_t>(timeScope),
                                     static_cast<uint32_t>(rangeStart), static_cast<uint32_t>(rangeLength));
}

bool SocialScoreBindingIOS::GetShowAchievementBannerImpl()
{
    return DravikSocialScore_GetShowAchievementBanner();
}

void SocialScoreBindingIOS::SetShowAchievementBannerImpl(bool value)
{
    DravikSocialScore_SetShowAchievementBanner(Flag(value));
}

bool SocialScoreBindingIOS::GetShowReceivedChallengeBannerImpl()
{
    return DravikSocialScore_GetShowReceivedChallengeBanner();
}

void SocialScoreBindingIOS::SetShowReceivedChallengeBannerImpl(bool value)
{
    DravikSocialScore_SetShowReceivedChallengeBanner(Flag(value));
}

bool SocialScoreBindingIOS::GetShowCompletedChallengeBannerImpl()
{
    return DravikSocialScore_GetShowCompletedChallengeBanner();
}

void SocialScoreBindingIOS::SetShowCompletedChallengeBannerImpl(bool value)
{
    DravikSocialScore_SetShowCompletedChallengeBanner(Flag(value));
}

bool SocialScoreBindingIOS::GetShowRemoteCompletedChallengeBannerImpl()
{
    return DravikSocialScore_GetShowRemoteCompletedChallengeBanner();
}

void SocialScoreBindingIOS::SetShowRemoteCompletedChallengeBannerImpl(bool value)
{
    DravikSocialScore_SetShowRemoteCompletedChallengeBanner(Flag(value));
}

void SocialScoreBindingIOS::ReportAchievementImpl(String* identifier, float percentComplete)
{
    // The percentage is handed on as given, with no clamping here.
    DravikSocialScore_ReportAchievement(Utf8(identifier).c_str(), percentComplete);
}

void SocialScoreBindingIOS::LoadAchievementsImpl()
{
    DravikSocialScore_LoadAchievements();
}

void SocialScoreBindingIOS::LoadAchievementDescriptionsImpl()
{
    DravikSocialScore_LoadAchievementDescriptions();
}

void SocialScoreBindingIOS::ResetAchievementsImpl()
{
    DravikSocialScore_ResetAchievements();
}

void SocialScoreBindingIOS::ShowAchievementsImpl()
{
    DravikSocialScore_ShowAchievements();
}

void SocialScoreBindingIOS::GetChallengesImpl(bool scoreChallenges, bool achievementChallenges)
{
    DravikSocialScore_GetChallenges(Flag(scoreChallenges), Flag(achievementChallenges));
}

void SocialScoreBindingIOS::ShowChallengesImpl()
{
    DravikSocialScore_ShowChallenges();
}

void SocialScoreBindingIOS::ShowFriendsChallengeSendDialogForLeaderboardScoreImpl(int64_t score, String* leaderboardId,
                                                                                  String* message)
{
    // Both copies are named locals, so they outlive the conditional expression below and stay
    // valid for the whole bridge call.
    const std::string board = Utf8(leaderboardId);
    const std::string text = Utf8(message);
    // The two texts treat null differently. A null leaderboard id arrives as "", while a null
    // message arrives as a null pointer, so the plug-in can tell "no message" from an empty one.
    DravikSocialScore_ShowFriendsChallengeSendDialogForLeaderboardScore(score, board.c_str(),
                                                                        message ? text.c_str() : nullptr);
}

} // namespace Dravik
