#pragma once
// The device layer's Game Center: requests to the game-service layer
// (Platform/GameKit) and their answers, each a result method of the script
// side named with at most one argument. Completions arrive on the service's
// worker thread; they queue engine data only (no script objects), and the
// bridge delivers the queue on the main thread (DeliverGameCenterCallbacks):
// per frame, the answers that belong at once to a completion and at most one
// of the deferred ones (the triggers and results the script side waits for),
// in queue order.
#include "Platform/GameKit/GameKit.h"
#include "Platform/ScriptRuntime/Core/Handle.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct NativeLeaderboard;

// Shared by a leaderboard load and its queued answers: once cancelled, the
// answers are dropped instead of reaching a handle that let its board go.
struct LeaderboardAnswerTarget
{
    bool cancelled = false; // main thread only
    NativeLeaderboard* owner = nullptr;
};

// One per script leaderboard load: the service's request and the script
// handle it answers to. The handle is weak: the script handle owns this
// record (and frees it in Dispose or its finalizer), so a strong one would
// keep both alive for ever.
struct NativeLeaderboard
{
    std::shared_ptr<gamekit::LeaderboardRequest> request;
    zelkor::WeakHandle<System::Object> handle;
    std::shared_ptr<LeaderboardAnswerTarget> answers;
};

struct GameCenterAnswer
{
    enum Argument
    {
        kNone,
        kInt,
        kBool,
        kUInt,
        kString,
        kProfile,      // record and index
        kImage,        // texture and index
        kDescription,  // record and index
        kScore,        // one score record
        kScores,       // score record array
        kAchievements, // achievement record array
    };
    // The result method's name: a static string (a literal), so an answer
    // carries no copy of it through the queue.
    const char* method = "";
    Argument argument = kNone;
    // Set by the queue from the method's name: one of these per frame.
    bool deferred = false;
    // kProfile: the record carries the blank player image; kImage: the
    // blank image stands in for a photo that failed.
    bool blankImage = false;
    int32_t value = 0; // kInt, kBool, kUInt; the index beside a record or image
    std::string text;
    gamekit::Player profile;
    gamekit::AchievementDescription description;
    gamekit::Image image;
    std::vector<gamekit::Score> scores; // kScore: the first
    std::vector<gamekit::Achievement> achievements;
    // Set: a method of this leaderboard's script handle; else a static of
    // the platform class.
    std::shared_ptr<LeaderboardAnswerTarget> leaderboard;
};

// An answer in the deferred queue. The plain ones (a static of the platform
// class with no argument or one number, most of what waits its frame) are
// these few words; the rest keep their whole record beside them.
struct QueuedGameCenterAnswer
{
    const char* method = "";
    GameCenterAnswer::Argument argument = GameCenterAnswer::kNone;
    int32_t value = 0;
    bool deferred = false;
    std::unique_ptr<GameCenterAnswer> full;
};

// The local-player wrapper: one for the run.
struct GameCenterPlayer
{
    // The service is there and the system is 4.1 or later.
    bool available = false;
    int photoInstanceID = 0; // the held photo texture, 0 for none
};
GameCenterPlayer* GetGameCenterPlayer();

void GameCenterAuthenticate(GameCenterPlayer* player);
bool GameCenterIsAuthenticated(GameCenterPlayer* player);
void GameCenterUserName(std::string& out, GameCenterPlayer* player);
void GameCenterUserID(std::string& out, GameCenterPlayer* player);
bool GameCenterIsUnderage(GameCenterPlayer* player);
void GameCenterLoadFriends(GameCenterPlayer* player);
void GameCenterLoadAchievementDescriptions();
void GameCenterLoadAchievements();
void GameCenterReportProgress(const std::string& achievementID, double percent);
void GameCenterReportScore(int64_t score, const std::string& leaderboardID);
void GameCenterLoadScores(const std::string& leaderboardID);
void GameCenterShowAchievementsUI();
void GameCenterShowLeaderboardUI(const std::string& leaderboardID, int timeScope);
// Engine strings: the caller's script array may be gone before the answer.
void GameCenterLoadUsers(const std::vector<std::string>& userIDs);
void GameCenterResetAllAchievements();
void GameCenterSetDefaultBanner(int flag);
void GameCenterLoadLeaderboard(NativeLeaderboard* leaderboard, const std::string& leaderboardID, int firstRank,
                               int count, int playerScope, int timeScope);

// Cancels the request, drops its queued answers and frees the record.
void ReleaseNativeLeaderboard(NativeLeaderboard* leaderboard);
bool IsNativeLeaderboardLoading(const NativeLeaderboard* leaderboard);

// Any thread.
void QueueGameCenterAnswer(GameCenterAnswer answer);
// Main thread: what a request answers before it returns, delivered by the
// calling binding.
void QueueGameCenterAnswerAtOnce(GameCenterAnswer answer);
// Main thread, for one frame's share of the queue: the mark counts what was
// queued before the frame began; each take hands out the oldest answer not
// yet taken, or null once every answer the mark counts was taken. The
// answer stays valid until the next take (or the reset).
uint64_t QueuedGameCenterAnswerMark();
const QueuedGameCenterAnswer* TakeQueuedGameCenterAnswer(uint64_t mark);
// Whether the queue still holds answers (any thread).
bool HasQueuedGameCenterAnswers();
bool HasGameCenterAnswersAtOnce();
// The running system is at least the version ("4.1"), compared number by
// number.
bool IsSystemVersionAtLeast(const char* version);
std::vector<GameCenterAnswer> TakeGameCenterAnswersAtOnce();
// Tests: the wrapper forgets its photo, both queues are emptied, the
// achievement cache and the banner flag are dropped.
void ResetGameCenterForTests();
