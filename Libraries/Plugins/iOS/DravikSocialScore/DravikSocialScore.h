#pragma once
// DravikSocialScore: the plug-in's side of the platform's score service
// (Platform/GameKit): the local player's sign-in, friends and their photos
// (kept as files in the documents folder), leaderboards, scores,
// achievements, received challenges and the challenge send sheet; the
// platform's own screens and the challenge events (the shared instance is
// their delegate). Requests start on the caller's thread; handlers run on
// the service's worker. A null handler drops the outcome.
#include "Platform/GameKit/GameKit.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DravikPlugins
{

// Starts true; only the availability bridge writes it. While false every
// request that needs a signed-in player fails with "Player not authenticated".
bool SocialScoreAvailable();
void SetSocialScoreAvailable(bool available);

// A player's photo, or null (the marker of a failed or missing photo).
using SocialScorePhoto = std::shared_ptr<const gamekit::Image>;

class DravikSocialScore : public gamekit::ChallengeEventDelegate
{
public:
    using Players = std::vector<gamekit::Player>;
    using Photos = std::vector<SocialScorePhoto>;
    using PlayerDone = std::function<void(const gamekit::Player* player, const std::string* error)>;
    using PlayersDone = std::function<void(const Players* players, const Photos* photos, const std::string* error)>;
    using PhotoDone = std::function<void(const SocialScorePhoto& photo, const std::string* error)>;
    using ErrorDone = std::function<void(const std::string* error)>;
    template <class T> using ListDone = std::function<void(const std::vector<T>* list, const std::string* error)>;
    using IssuedDone = std::function<void(bool issued, const std::string* error)>;

    // Ready: available and the local player signed in.
    static bool IsReady();

    static void AuthenticateLocalPlayer(PlayerDone done);
    static void RetrieveFriends(int loadPhotos, int largePhotos, PlayersDone done);
    static void LoadFriendPlayers(const std::vector<std::string>& ids, int loadPhotos, int largePhotos,
                                  PlayersDone done);
    // The inner operation: hands the platform's error on as it came.
    static void LoadPlayers(const std::vector<std::string>& ids, int loadPhotos, int largePhotos, PlayersDone done);
    static void LoadPlayerPhoto(const gamekit::Player& player, int largePhoto, PhotoDone done);
    // The photo as PNG data in the documents folder; the full path, or none
    // when it could not be written.
    static std::optional<std::string> SavePlayerPhoto(const gamekit::Image& photo, const gamekit::Player& player);
    // The file name a player's photo is kept under.
    static std::string PhotoFileName(const std::string& playerID);
    static void LoadLeaderboardInfo(ListDone<gamekit::Leaderboard> done);
    static void ShowFriendsChallengeSendDialogForLeaderboardScore(int64_t score, const std::string& leaderboard,
                                                                  const std::optional<std::string>& message,
                                                                  IssuedDone done);
    static void ReportScore(int64_t score, const std::string& leaderboard, uint64_t context, ErrorDone done);
    static void GetScores(const std::string& leaderboard, int friendsOnly, int timeScope, uint32_t rangeStart,
                          uint32_t rangeLength, ListDone<gamekit::Score> done);
    static void RetrieveScores(const std::string& leaderboard, int friendsOnly, int timeScope, uint32_t rangeStart,
                               uint32_t rangeLength, ListDone<gamekit::Score> done);
    static void ReportAchievement(const std::string& identifier, float percentage, int showBanner, ErrorDone done);
    static void LoadAchievements(ListDone<gamekit::Achievement> done);
    static void LoadAchievementDescriptions(ListDone<gamekit::AchievementDescription> done);
    static void ResetAchievements(ErrorDone done);
    // Mask bit 0: score challenges, bit 1: achievement challenges.
    static void GetChallenges(int32_t kinds, ListDone<gamekit::Challenge> done);
    static void GetScoreChallenges(int scoreChallenges, int achievementChallenges, ListDone<gamekit::Challenge> done);

    // The platform's screens (state 0 leaderboards, 1 achievements, 2
    // challenges); messages only when sendMessages is 1, but the dismissal.
    static void ShowLeaderboard(const std::string& leaderboard, int32_t timeScope, int sendMessages);
    static void ShowAchievements(int sendMessages);
    static void ShowChallenges(int sendMessages);
    static void ShowSocialScoreViewController(int32_t state, const std::string& identifier, int32_t timeScope,
                                              int sendMessages);
    // "Challenges" for 2, "Achievements" for 1, "Leaderboard" for the rest.
    static const char* GetSocialScoreViewStateName(int32_t state);
    // -1 while no screen is up.
    static int32_t ViewState();

    // The one instance; made by the first show request that presents.
    static DravikSocialScore* SharedInstance(bool create);

    // The screen's delegate: the player closed it.
    void socialScoreViewControllerDidFinish();
    void localPlayerDidSelectChallenge(const gamekit::Challenge* challenge) override;
    void localPlayerDidReceiveChallenge(const gamekit::Challenge* challenge) override;
    void localPlayerDidCompleteChallenge(const gamekit::Challenge* challenge) override;
    void remotePlayerDidCompleteChallenge(const gamekit::Challenge* challenge) override;
    bool shouldShowBannerForLocallyReceivedChallenge(const gamekit::Challenge*) override;
    bool shouldShowBannerForLocallyCompletedChallenge(const gamekit::Challenge*) override;
    bool shouldShowBannerForRemotelyCompletedChallenge(const gamekit::Challenge*) override;

    // Other native code may listen to the challenge events (nothing here sets it).
    class ChallengeListener
    {
    public:
        virtual ~ChallengeListener() = default;
        virtual void DGC_localPlayerDidSelectChallenge(const gamekit::Challenge*) {}
        virtual void DGC_localPlayerDidReceiveChallenge(const gamekit::Challenge*) {}
        virtual void DGC_localPlayerDidCompleteChallenge(const gamekit::Challenge*) {}
        virtual void DGC_remotePlayerDidCompleteChallenge(const gamekit::Challenge*) {}
    };
    void setDGCChallengeDelegate(std::shared_ptr<ChallengeListener> listener) { m_Listener = std::move(listener); }
    const std::shared_ptr<ChallengeListener>& DGCChallengeDelegate() const { return m_Listener; }

private:
    std::shared_ptr<ChallengeListener> m_Listener;
};

// The three banner switches of the challenge events (each true at start).
struct SocialScoreBanners
{
    bool received = true;
    bool completed = true;
    bool remoteCompleted = true;
};
SocialScoreBanners& SocialScoreChallengeBanners();

// A process that never used the plug-in: available, no screen, no shared
// instance, banners and switches as at start.
void ResetSocialScoreForTests();

} // namespace DravikPlugins
