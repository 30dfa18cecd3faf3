#pragma once
// The project's own game-service layer: the local player's sign-in, friends
// and other players, leaderboards, achievements and player photos. State the
// device keeps (reported scores and achievement progress) lives under the
// data root; the remote side is a scripted fake: every request waits for an
// answer the test control queues for its kind, and completions run on the
// layer's own worker thread, as the real service's handlers would.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gamekit
{

struct Player
{
    std::string playerID;
    std::string alias;
    bool isFriend = false;
    bool underage = false;
    std::string displayName;
};

// Pixels as RGBA, 8 bits each, rows bottom to top.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct Score
{
    std::string category;
    int64_t value = 0;
    int64_t date = 0; // seconds since 1970-01-01 UTC
    std::string formattedValue;
    std::string playerID;
    int rank = 0;
    uint64_t context = 0;
};

struct Achievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    int64_t lastReportedDate = 0; // seconds since 1970-01-01 UTC
};

struct AchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int points = 0;
};

// One of the game's leaderboards. Before system 7.0 the category names it,
// from 7.0 on the identifier; here both are the same text.
struct Leaderboard
{
    std::string identifier;
    std::string category;
    std::string title;
};

enum ChallengeState
{
    kChallengeStateInvalid = 0,
    kChallengeStatePending = 1,
    kChallengeStateCompleted = 2,
    kChallengeStateDeclined = 3,
};

// A challenge the local player received: a score to beat or an achievement
// to earn.
struct Challenge
{
    bool isScore = true;
    double issueDate = 0.0; // seconds since 1970-01-01 UTC
    std::string issuingPlayerID;
    std::string receivingPlayerID;
    std::optional<std::string> message;
    int state = kChallengeStatePending;
    double completionDate = 0.0; // 0 while not completed
    Score score;
    Achievement achievement;
};

// The kinds of request the remote side answers; one answer queue each.
enum class Request
{
    kAuthenticate,
    kLoadFriends,
    kLoadPlayers,
    kLoadPhoto,
    kLoadDescriptions,
    kLoadDescriptionImage,
    kLoadAchievements,
    kReportAchievement,
    kResetAchievements,
    kReportScore,
    kLoadScores,
    kLoadLeaderboard,
    kLoadLeaderboards,
    kLoadChallenges,
    kCount,
};

// One scripted answer. What a kind does not use is ignored.
struct Answer
{
    std::string error; // empty: success
    bool held = false; // waits for ReleaseHeld, as a slow network would
    Player player;     // authentication: the signed-in player
    std::vector<Player> players;
    std::vector<Score> scores; // a leaderboard: the whole board, ranks from 1
    std::vector<Achievement> achievements;
    std::vector<AchievementDescription> descriptions;
    Image image;
    std::string title;
    std::vector<Leaderboard> leaderboards;
    std::vector<Challenge> challenges;
    // Neither data nor error, as the real service sometimes answers.
    bool none = false;
    // Authentication: the service offers its sign-in view instead.
    bool signInView = false;
};

enum TimeScope
{
    kTimeScopeToday = 0,
    kTimeScopeWeek = 1,
    kTimeScopeAllTime = 2,
};
enum PlayerScope
{
    kPlayerScopeGlobal = 0,
    kPlayerScopeFriendsOnly = 1,
};

struct LeaderboardResult
{
    std::vector<Score> scores; // the requested range (and players) of the board
    std::optional<Score> localPlayerScore;
    uint32_t maxRange = 0; // entries on the whole board
    std::string title;
    bool none = false; // the service answered neither scores nor an error
};

// One leaderboard query. Set its fields, then Load; cancelling drops the
// answer (the completion never runs).
class LeaderboardRequest : public std::enable_shared_from_this<LeaderboardRequest>
{
public:
    static std::shared_ptr<LeaderboardRequest> Create();
    static std::shared_ptr<LeaderboardRequest> CreateForPlayers(std::vector<std::string> playerIDs);

    std::string category;
    int timeScope = kTimeScopeAllTime;
    int playerScope = kPlayerScopeGlobal;
    int rangeFirst = 1;
    int rangeCount = 10;
    const std::vector<std::string>& PlayerIDs() const { return m_PlayerIDs; }

    void Load(std::function<void(const LeaderboardResult&, const std::string& error)> done);
    bool IsLoading() const;
    void Cancel();

private:
    std::vector<std::string> m_PlayerIDs;
    struct Shared;
    std::shared_ptr<Shared> m_Shared;
    friend struct LeaderboardAccess;
};

using ErrorDone = std::function<void(const std::string& error)>;
using PlayersDone = std::function<void(const std::vector<Player>&, const std::string& error)>;
using ImageDone = std::function<void(const Image&, const std::string& error)>;

// False when the test control switched the service off.
bool IsAvailable();
void Authenticate(ErrorDone done);
bool IsAuthenticated();
// The signed-in player; empty fields before.
Player LocalPlayer();
void LoadFriends(PlayersDone done);
void LoadPlayers(const std::vector<std::string>& playerIDs, PlayersDone done);
void LoadPhoto(const std::string& playerID, ImageDone done);
void LoadAchievementDescriptions(
    std::function<void(const std::vector<AchievementDescription>&, const std::string&)> done);
void LoadDescriptionImage(const std::string& identifier, ImageDone done);
void LoadAchievements(std::function<void(const std::vector<Achievement>&, const std::string&)> done);
// The progress is kept under the data root once the remote side took it.
void ReportAchievement(const std::string& identifier, double percent, ErrorDone done);
void ResetAchievements(ErrorDone done);
// A context other than 0 is journalled after the value.
void ReportScore(int64_t value, const std::string& category, ErrorDone done, uint64_t context = 0);
void LoadScores(const std::string& category, std::function<void(const std::vector<Score>&, const std::string&)> done);
void ShowAchievementsUI();
void ShowLeaderboardUI(const std::string& category, int timeScope);
void SetShowsCompletionBanner(bool show);

// Requests whose answer may hold no list at all (null) as well as an error.
template <class T> using ListDone = std::function<void(const std::vector<T>* list, const std::string& error)>;
// The identifiers of the local player's friends (kLoadFriends).
void LoadFriendIdentifiers(ListDone<std::string> done);
void LoadPlayersForIdentifiers(const std::vector<std::string>& playerIDs, ListDone<Player> done);
// kPhotoSizeSmall or kPhotoSizeNormal; a null image when none came.
enum PhotoSize
{
    kPhotoSizeSmall = 0,
    kPhotoSizeNormal = 1,
};
void LoadPhotoForSize(const std::string& playerID, int size,
                      std::function<void(const Image* photo, const std::string& error)> done);
void LoadLeaderboards(ListDone<Leaderboard> done);
void LoadAchievementList(ListDone<Achievement> done);
void LoadAchievementDescriptionList(ListDone<AchievementDescription> done);
void LoadReceivedChallenges(ListDone<Challenge> done);
// Several scores in one report (system 7.0 and later): one kReportScore answer.
void ReportScores(const std::vector<Score>& scores, ErrorDone done);
// Whether the platform offers score challenges at all.
bool AreChallengesSupported();

// Sign-in with a handler the service may run again whenever the player's
// state changes: every kAuthenticate answer runs the handler installed last
// (with the sign-in view offered, or the error; a success signs the player
// in, an error signs them out). Installing again replaces the handler.
using AuthenticateHandler = std::function<void(bool signInViewOffered, const std::string& error)>;
void SetAuthenticateHandler(AuthenticateHandler handler);

// The platform's own screens: leaderboards, achievements and challenges,
// and the challenge compose sheet. One shows at a time over the game; each
// stays until the player closes it (control::FinishScreen, FinishCompose).
enum ScreenState
{
    kScreenLeaderboards = 0,
    kScreenAchievements = 1,
    kScreenChallenges = 2,
};
// didFinish runs when the player closes the screen.
void PresentScreen(int state, const std::string& leaderboard, int timeScope, std::function<void()> didFinish);
// Takes the screen down; the completion runs once it is gone.
void DismissScreen(std::function<void()> completion);
bool IsScreenPresented();
// The sheet that sends a score challenge to friends; done gets whether the
// player sent it.
void PresentChallengeCompose(int64_t value, const std::string& leaderboard, const std::optional<std::string>& message,
                             std::function<void(bool issued)> done);
// Sends a score challenge for `score` to the players named, with no sheet
// (the game's own friend table chose them). Nothing answers it.
void IssueScoreChallenge(const Score& score, const std::vector<std::string>& playerIDs,
                         const std::optional<std::string>& message);

// Hears the challenge events; set by the game's plug-in. The banner queries
// answer whether the platform shows its banner for the event.
class ChallengeEventDelegate
{
public:
    virtual ~ChallengeEventDelegate() = default;
    virtual void localPlayerDidSelectChallenge(const Challenge*) {}
    virtual void localPlayerDidReceiveChallenge(const Challenge*) {}
    virtual void localPlayerDidCompleteChallenge(const Challenge*) {}
    virtual void remotePlayerDidCompleteChallenge(const Challenge*) {}
    virtual bool shouldShowBannerForLocallyReceivedChallenge(const Challenge*) { return true; }
    virtual bool shouldShowBannerForLocallyCompletedChallenge(const Challenge*) { return true; }
    virtual bool shouldShowBannerForRemotelyCompletedChallenge(const Challenge*) { return true; }
};
void SetChallengeEventDelegate(ChallengeEventDelegate* delegate);
ChallengeEventDelegate* GetChallengeEventDelegate();

// What the device kept: the best reported score of a category, the progress
// of an achievement.
std::optional<int64_t> StoredScore(const std::string& category);
std::optional<double> StoredProgress(const std::string& identifier);

// The reader of the kept state: one "score" or "achievement" line per key,
// tab-separated; a line it cannot read (a bad number, a progress that is no
// finite number, a key with control characters) is skipped.
void ParseState(const std::string& text, std::map<std::string, int64_t>& scores,
                std::map<std::string, double>& progress);

// The player setting (user defaults) that turns on the stand-in service a
// headless run plays signed in with: a JSON object (StandInService, read by
// ParseStandIn). While it is on, a request with no queued answer is answered
// from it, a call returns once the worker delivered what it asked (so what a
// frame asks lands within it), and the journal's lines also go to standard
// error. Read at the first request after a start or a reset; absent: off; a
// text that is no such object is refused (journaled) and leaves it off.
constexpr const char* kStandInSetting = "GameKitStandIn";

// {"player": {"id", "alias", "photo"}, "friends": [{"id", "alias", "photo"}],
//  "boards": {"<category>": [{"player", "value", "date"}]},
//  "challenges": [{"from", "board", "value", "date", "message"}]}
// A photo is a solid colour, [r, g, b] of 0 to 255. Only "player" is needed.
struct StandInService
{
    Player local;
    std::vector<Player> friends;
    std::map<std::string, Image> photos; // by player ID
    std::map<std::string, std::vector<Score>> boards; // by category, best first, ranked
    std::vector<Challenge> challenges;
};
bool ParseStandIn(const std::string& text, StandInService& out, std::string& error);
// What the stand-in answers a request of the kind about the subject (the
// players asked for, the photo's player or the board's category).
Answer StandInAnswer(const StandInService& service, Request kind, const std::vector<std::string>& subject);

// Tests steer the remote side here.
namespace control
{
// Turns the stand-in on with this service (as the setting would) or off.
void UseStandIn(std::optional<StandInService> service);
void QueueAnswer(Request kind, Answer answer);
// Answers marked held go out now.
void ReleaseHeld();
// Returns once every request that has an answer (and is not held) has had
// its completion run on the worker thread.
void WaitIdle();
// Requests of the kind still waiting for an answer.
int Waiting(Request kind);
void SetAvailable(bool available);
void SetChallengesSupported(bool supported);
// The player closes the screen up (false: none is up): its didFinish runs
// on the caller's thread.
bool FinishScreen();
// The player sends (or cancels) the compose sheet: done runs on the
// caller's thread; false when no sheet is up.
bool FinishCompose(bool issued);
// The challenge events as the service raises them, on the caller's thread,
// to the delegate set (a null challenge passes as null). Received and
// completed events journal "banner <event>" when the delegate lets the
// banner show.
void SelectChallenge(const Challenge* challenge);
void ReceiveChallenge(const Challenge* challenge);
void CompleteChallengeLocally(const Challenge* challenge);
void CompleteChallengeRemotely(const Challenge* challenge);
// Signed out, no answers, no waiting requests, journal empty; the stored
// state is read again from the data root.
void Reset();
// One line per call of the service, in call order. Player IDs are kept;
// nothing secret passes through here.
std::vector<std::string> Journal();
void ClearJournal();
} // namespace control

} // namespace gamekit
