/*
 * Sends Game Center requests to the gamekit layer and turns completions into answers that name a
 * script method and carry its argument. Completions append to a queue guarded by a mutex; the main
 * thread reads a mark with QueuedGameCenterAnswerMark and calls TakeQueuedGameCenterAnswer until
 * it gives null. Answers known without asking the service go to a second, unlocked list instead.
 * Player and description lists are queued as size, records, images, then the trigger, so the data
 * is ahead of the callback. Reported progress is filtered through an achievement cache that
 * completions share with callers.
 */
#include "Runtime/Platform/iOS/GameCenter/GameCenter.h"

#include "Platform/OS/Device.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace
{
// The deferred queue in two halves, so that a frame with nothing new (or
// with answers already taken) costs no lock: workers append to the incoming
// half under the mutex; the main thread swaps it whole for its drained
// batch and walks the batch one answer at a time. Both never destroyed:
// workers may queue late.
std::mutex s_QueueMutex;
std::vector<QueuedGameCenterAnswer>* s_Incoming = new std::vector<QueuedGameCenterAnswer>;
// Main thread only: the batch and the next answer in it.
std::vector<QueuedGameCenterAnswer>* s_Batch = new std::vector<QueuedGameCenterAnswer>;
// Delivered answers stay in the batch until it is refilled, which keeps the pointer given out by
// TakeQueuedGameCenterAnswer valid meanwhile.
size_t s_BatchNext = 0;
// Answers ever queued (raised under the mutex, after the append) and ever
// taken (by the main thread): equal when nothing waits.
std::atomic<uint64_t> s_QueuedTotal{0};
std::atomic<uint64_t> s_TakenTotal{0};
std::vector<GameCenterAnswer> s_AtOnce;

// The callbacks the script side waits for, delivered one per frame; the
// rest (lists, records, images) belong at once to the completion that made
// them.
bool IsDeferred(const char* method)
{
    static const char* const kDeferred[] = {
        "AuthenticateCallbackWrapper",    "TriggerFriendsCallbackWrapper",
        "TriggerUsersCallbackWrapper",    "TriggerAchievementDescriptionCallback",
        "ProgressCallbackWrapper",        "TriggerResetAchievementCallback",
        "ScoreCallbackWrapper",           "LeaderboardCallbackWrapper",
    };
    for (const char* name : kDeferred)
        if (std::strcmp(method, name) == 0)
            return true;
    return false;
}

// The method is kept as a bare pointer, not copied, so the name must outlive its time in the
// queue; the string literals passed here do.
GameCenterAnswer Answer(const char* method, GameCenterAnswer::Argument argument = GameCenterAnswer::kNone,
                        int32_t value = 0)
{
    GameCenterAnswer answer;
    answer.method = method;
    answer.argument = argument;
    answer.value = value;
    return answer;
}

// The achievements the device knows, by identifier: made by the first load,
// kept current by reports. Completions and the main thread both use it.
struct AchievementCache
{
    // Guards both fields below; exists tells a loaded but empty list from one never loaded, which
    // an empty map alone could not.
    std::mutex mutex;
    bool exists = false;
    std::map<std::string, double> percent;
};

AchievementCache& Cache()
{
    static AchievementCache* const s_Cache = new AchievementCache; // completions may run late
    return *s_Cache;
}

// Ends a player list. The friends trigger carries 1 for empty and failed loads too; 0 comes from
// GameCenterLoadFriends when no player is authenticated.
void Trigger(bool friends)
{
    if (friends)
        QueueGameCenterAnswer(Answer("TriggerFriendsCallbackWrapper", GameCenterAnswer::kInt, 1));
    else
        QueueGameCenterAnswer(Answer("TriggerUsersCallbackWrapper"));
}

// A player list arrived: its size, a record per player, then their photos
// (from 5.0 on; before, each record carries the blank image). The trigger
// follows the last photo, whether it came or failed; each list counts its
// own photos.
void ProcessPlayers(const std::vector<gamekit::Player>& players, bool friends)
{
    const char* clear = friends ? "ClearFriends" : "ClearUsers";
    const char* set = friends ? "SetFriends" : "SetUser";
    const char* setImage = friends ? "SetFriendImage" : "SetUserImage";
    const bool photos = IsSystemVersionAtLeast("5.0");
    QueueGameCenterAnswer(Answer(clear, GameCenterAnswer::kInt, int32_t(players.size())));
    for (size_t i = 0; i < players.size(); ++i)
    {
        GameCenterAnswer record = Answer(set, GameCenterAnswer::kProfile, int32_t(i));
        record.profile = players[i];
        record.blankImage = !photos;
        QueueGameCenterAnswer(std::move(record));
    }
    if (players.empty() || !photos)
    {
        Trigger(friends);
        return;
    }
    // Shared because the completions can outlast this function, atomic because they may run on
    // different threads. With three players the decrements give 2, 1 and 0, so exactly one
    // completion sends the trigger.
    auto remaining = std::make_shared<std::atomic<size_t>>(players.size());
    for (size_t i = 0; i < players.size(); ++i)
    {
        const int32_t index = int32_t(i);
        gamekit::LoadPhoto(players[i].playerID,
                           [setImage, index, remaining, friends](const gamekit::Image& image, const std::string& error)
                           {
                               GameCenterAnswer photo = Answer(setImage, GameCenterAnswer::kImage, index);
                               photo.image = image;
                               // An error that still came with pixels keeps them; the blank image
                               // stands in for an error without any.
                               photo.blankImage = !error.empty() && image.rgba.empty();
                               // Queued before the countdown, so whichever completion reaches zero
                               // knows the other photos are already in the queue ahead of the
                               // trigger.
                               QueueGameCenterAnswer(std::move(photo));
                               if (--*remaining == 0)
                                   Trigger(friends);
                           });
    }
}

// Requests players by ID; nothing to ask for ends with the trigger alone,
// and so does a failed request.
void LoadPlayersWithCondition(const std::vector<std::string>& ids, bool friends)
{
    if (ids.empty())
    {
        Trigger(friends);
        return;
    }
    gamekit::LoadPlayers(ids,
                         [friends](const std::vector<gamekit::Player>& players, const std::string& error)
                         {
                             if (!error.empty())
                             {
                                 Trigger(friends);
                                 return;
                             }
                             ProcessPlayers(players, friends);
                         });
}

void Report(const std::string& identifier, double percent)
{
    gamekit::ReportAchievement(
        identifier, percent,
        [](const std::string& error)
        { QueueGameCenterAnswer(Answer("ProgressCallbackWrapper", GameCenterAnswer::kBool, error.empty())); });
}

// Reports only what raises the cached progress; anything else answers 0.
void ReportProgressWithCache(const std::string& identifier, double percent)
{
    AchievementCache& cache = Cache();
    // The decision is made under the lock and acted on after it, so the service is not called
    // while other threads wait for the cache.
    bool report = false;
    {
        // With 40 cached, a report of 55 is sent and the cache becomes 55; a second 55 or a 30
        // answers 0. While 100 is cached nothing more is sent for that identifier, but an unknown
        // identifier is sent whatever its percent.
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto found = cache.percent.find(identifier);
        if (found == cache.percent.end())
        {
            char line[512];
            std::snprintf(line, sizeof(line), "Looking for %s, cache count is %zu\n", identifier.c_str(),
                          cache.percent.size());
            LogPlain(line);
            cache.percent[identifier] = percent;
            report = true;
        }
        else if (found->second < 100.0 && percent > found->second)
        {
            // Raised before the service has answered, so an equal report made meanwhile is not
            // sent twice.
            found->second = percent;
            report = true;
        }
    }
    if (report)
        Report(identifier, percent);
    else
        QueueGameCenterAnswer(Answer("ProgressCallbackWrapper", GameCenterAnswer::kBool, 0));
}

// Compares dotted versions part by part as numbers and gives -1, 0 or 1. So 10.0 is above 5.0,
// which a text comparison would get backwards, and 4.10 is above 4.1. A missing part counts as 0,
// because strtoul finds no digits at the end of the text: 5 equals 5.0.
int CompareVersions(const std::string& running, const char* wanted)
{
    const char* a = running.c_str();
    const char* b = wanted;
    while (*a != '\0' || *b != '\0')
    {
        char* endA = nullptr;
        char* endB = nullptr;
        const unsigned long partA = std::strtoul(a, &endA, 10);
        const unsigned long partB = std::strtoul(b, &endB, 10);
        if (partA != partB)
            return partA < partB ? -1 : 1;
        a = *endA == '.' ? endA + 1 : endA;
        b = *endB == '.' ? endB + 1 : endB;
        if (endA == a && endB == b && *a != '\0' && *b != '\0')
            break; // neither moves: not numbers
    }
    return 0;
}
} // namespace

bool IsSystemVersionAtLeast(const char* version)
{
    return CompareVersions(OSDeviceSystemVersion(), version) >= 0;
}

GameCenterPlayer* GetGameCenterPlayer()
{
    // Made on first use and kept for the life of the program; available is worked out just then,
    // and again by ResetGameCenterForTests.
    static GameCenterPlayer* s_Player = nullptr;
    if (s_Player == nullptr)
    {
        s_Player = new GameCenterPlayer;
        s_Player->available = gamekit::IsAvailable() && IsSystemVersionAtLeast("4.1");
    }
    return s_Player;
}

// The result is 1 for an authenticated player and 0 otherwise. An unavailable service or an
// already authenticated player is answered through the at-once list; a real sign-in is answered
// through the queue, from its completion.
void GameCenterAuthenticate(GameCenterPlayer* player)
{
    if (player == nullptr || !player->available)
    {
        QueueGameCenterAnswerAtOnce(Answer("AuthenticateCallbackWrapper", GameCenterAnswer::kInt, 0));
        return;
    }
    if (gamekit::IsAuthenticated())
    {
        QueueGameCenterAnswerAtOnce(Answer("AuthenticateCallbackWrapper", GameCenterAnswer::kInt, 1));
        return;
    }
    gamekit::Authenticate(
        [](const std::string& error) {
            QueueGameCenterAnswer(Answer("AuthenticateCallbackWrapper", GameCenterAnswer::kInt, error.empty() ? 1 : 0));
        });
}

bool GameCenterIsAuthenticated(GameCenterPlayer* player)
{
    return player != nullptr && player->available && gamekit::IsAuthenticated();
}

void GameCenterUserName(std::string& out, GameCenterPlayer* player)
{
    out = player != nullptr && player->available ? gamekit::LocalPlayer().alias : std::string();
}

void GameCenterUserID(std::string& out, GameCenterPlayer* player)
{
    out = player != nullptr && player->available ? gamekit::LocalPlayer().playerID : std::string();
}

bool GameCenterIsUnderage(GameCenterPlayer* player)
{
    return player != nullptr && player->available && gamekit::LocalPlayer().underage;
}

void GameCenterLoadFriends(GameCenterPlayer* player)
{
    if (!GameCenterIsAuthenticated(player))
    {
        // The failure goes to the friends trigger, whose callback then reads
        // false: the script side has no method of another name to answer.
        QueueGameCenterAnswerAtOnce(Answer("TriggerFriendsCallbackWrapper", GameCenterAnswer::kInt, 0));
        return;
    }
    // The service answers with the players themselves: no second request
    // for their IDs. A failed or empty load ends with the trigger alone.
    gamekit::LoadFriends(
        [](const std::vector<gamekit::Player>& friends, const std::string& error)
        {
            if (!error.empty() || friends.empty())
            {
                Trigger(true);
                return;
            }
            ProcessPlayers(friends, true);
        });
}

void GameCenterLoadAchievementDescriptions()
{
    gamekit::LoadAchievementDescriptions(
        [](const std::vector<gamekit::AchievementDescription>& descriptions, const std::string& error)
        {
            if (!error.empty())
            {
                LogPlain("Failed to load achievement descriptions " + error + "\n");
                // Failure is reported as a list of size 0 followed by the trigger, so the waiting
                // callback still comes.
                GameCenterAnswer cleared = Answer("ClearAchievementDescriptions", GameCenterAnswer::kInt, 0);
                cleared.deferred = true; // after a failure it waits its frame like the trigger
                QueueGameCenterAnswer(std::move(cleared));
                QueueGameCenterAnswer(Answer("TriggerAchievementDescriptionCallback"));
                return;
            }
            QueueGameCenterAnswer(
                Answer("ClearAchievementDescriptions", GameCenterAnswer::kInt, int32_t(descriptions.size())));
            for (size_t i = 0; i < descriptions.size(); ++i)
            {
                GameCenterAnswer record =
                    Answer("SetAchievementDescription", GameCenterAnswer::kDescription, int32_t(i));
                record.description = descriptions[i];
                QueueGameCenterAnswer(std::move(record));
            }
            // Without this the countdown below would start at 0 with no completion to end it, and
            // the trigger would never be queued.
            if (descriptions.empty())
            {
                QueueGameCenterAnswer(Answer("TriggerAchievementDescriptionCallback"));
                return;
            }
            // The trigger follows the last image, whether it came or failed.
            auto remaining = std::make_shared<std::atomic<size_t>>(descriptions.size());
            for (size_t i = 0; i < descriptions.size(); ++i)
            {
                const int32_t index = int32_t(i);
                gamekit::LoadDescriptionImage(
                    descriptions[i].identifier,
                    [remaining, index](const gamekit::Image& image, const std::string& error)
                    {
                        // A failed image queues nothing, unlike a failed player photo, but it
                        // still has to count down or the trigger would not come.
                        if (error.empty())
                        {
                            GameCenterAnswer answer =
                                Answer("SetAchievementDescriptionImage", GameCenterAnswer::kImage, index);
                            answer.image = image;
                            QueueGameCenterAnswer(std::move(answer));
                        }
                        if (--*remaining == 0)
                            QueueGameCenterAnswer(Answer("TriggerAchievementDescriptionCallback"));
                    });
            }
        });
}

void GameCenterLoadAchievements()
{
    gamekit::LoadAchievements(
        [](const std::vector<gamekit::Achievement>& achievements, const std::string& error)
        {
            // Built before the error test: a failed load sends the same answer with an empty list.
            GameCenterAnswer answer = Answer("AchievementCallbackWrapper", GameCenterAnswer::kAchievements);
            if (!error.empty())
                LogPlain("Failed to load achievements " + error + "\n");
            else
            {
                answer.achievements = achievements;
                AchievementCache& cache = Cache();
                std::lock_guard<std::mutex> lock(cache.mutex);
                cache.exists = true;
                // The loaded list replaces the cache whole, including values that reports had
                // raised.
                cache.percent.clear();
                for (size_t i = 0; i < achievements.size(); ++i)
                {
                    const gamekit::Achievement& achievement = achievements[i];
                    char line[512];
                    std::snprintf(line, sizeof(line), "Nr %d: %s - %d - %lld\n", int(i), achievement.identifier.c_str(),
                                  achievement.completed ? 1 : 0, static_cast<long long>(achievement.lastReportedDate));
                    LogPlain(line);
                    cache.percent[achievement.identifier] = achievement.percentComplete;
                }
            }
            QueueGameCenterAnswer(std::move(answer));
        });
}

void GameCenterReportProgress(const std::string& achievementID, double percent)
{
    // Read in its own scope because ReportProgressWithCache locks the same mutex, and locking a
    // std::mutex twice on one thread is undefined.
    bool cached = false;
    {
        AchievementCache& cache = Cache();
        std::lock_guard<std::mutex> lock(cache.mutex);
        cached = cache.exists;
    }
    // With 40 cached and 60 reported, this call sends the report and raises the cache to 60; if
    // the cache still holds 60 after the load, the retry finds nothing to raise and queues 0, so
    // one call can produce two progress answers.
    if (cached)
        ReportProgressWithCache(achievementID, percent);
    // In every case the device's achievements are loaded once more (making
    // the cache when there is none yet) and the report tried again.
    gamekit::LoadAchievements(
        [achievementID, percent](const std::vector<gamekit::Achievement>& achievements, const std::string& error)
        {
            if (!error.empty())
                return;
            {
                AchievementCache& cache = Cache();
                std::lock_guard<std::mutex> lock(cache.mutex);
                // Tested again because another load may have made the cache meanwhile; filling it
                // now could put older percentages over ones reported since.
                if (!cache.exists)
                {
                    cache.exists = true;
                    for (const gamekit::Achievement& achievement : achievements)
                        cache.percent[achievement.identifier] = achievement.percentComplete;
                }
            }
            ReportProgressWithCache(achievementID, percent);
        });
}

void GameCenterReportScore(int64_t score, const std::string& leaderboardID)
{
    gamekit::ReportScore(
        score, leaderboardID,
        [](const std::string& error)
        { QueueGameCenterAnswer(Answer("ScoreCallbackWrapper", GameCenterAnswer::kBool, error.empty())); });
}

void GameCenterLoadScores(const std::string& leaderboardID)
{
    // Only the first score, over all time.
    std::shared_ptr<gamekit::LeaderboardRequest> request = gamekit::LeaderboardRequest::Create();
    request->category = leaderboardID;
    request->timeScope = gamekit::kTimeScopeAllTime;
    request->rangeFirst = 1;
    request->rangeCount = 1;
    // The completion captures the request, which therefore lives as long as the callback does,
    // even though the local pointer goes away on return.
    request->Load(
        [request](const gamekit::LeaderboardResult& result, const std::string& error)
        {
            GameCenterAnswer answer = Answer("ScoreLoaderCallbackWrapper", GameCenterAnswer::kScores);
            if (error.empty())
                answer.scores = result.scores;
            else
                LogPlain("Failed to load scores " + error + "\n");
            QueueGameCenterAnswer(std::move(answer));
        });
}

void GameCenterShowAchievementsUI()
{
    gamekit::ShowAchievementsUI();
}

void GameCenterShowLeaderboardUI(const std::string& leaderboardID, int timeScope)
{
    gamekit::ShowLeaderboardUI(leaderboardID, timeScope);
}

void GameCenterLoadUsers(const std::vector<std::string>& userIDs)
{
    LoadPlayersWithCondition(userIDs, false);
}

void GameCenterResetAllAchievements()
{
    gamekit::ResetAchievements(
        [](const std::string& error)
        { QueueGameCenterAnswer(Answer("TriggerResetAchievementCallback", GameCenterAnswer::kBool, error.empty())); });
}

void GameCenterSetDefaultBanner(int flag)
{
    gamekit::SetShowsCompletionBanner(flag != 0);
}

void GameCenterLoadLeaderboard(NativeLeaderboard* leaderboard, const std::string& leaderboardID, int firstRank,
                               int count, int playerScope, int timeScope)
{
    if (leaderboard == nullptr || leaderboard->request == nullptr)
        return;
    gamekit::LeaderboardRequest& request = *leaderboard->request;
    request.category = leaderboardID;
    request.timeScope = timeScope;
    request.playerScope = playerScope;
    request.rangeFirst = firstRank;
    request.rangeCount = count;
    // Made at the first load and shared by later ones. It stands between the queued answers and
    // the board: answers hold the target, and ReleaseNativeLeaderboard clears its owner, so they
    // do not keep a pointer to a deleted board.
    if (leaderboard->answers == nullptr)
    {
        leaderboard->answers = std::make_shared<LeaderboardAnswerTarget>();
        leaderboard->answers->owner = leaderboard;
    }
    // A copy of the shared pointer is captured, not the board, which may be deleted before the
    // completion runs.
    std::shared_ptr<LeaderboardAnswerTarget> target = leaderboard->answers;
    request.Load(
        [target](const gamekit::LeaderboardResult& result, const std::string& error)
        {
            if (!error.empty())
            {
                LogPlain("Failed to load scores " + error + "\n");
                GameCenterAnswer failed = Answer("LeaderboardCallbackWrapper", GameCenterAnswer::kBool, 0);
                failed.leaderboard = target; // dropped with the others once the board is let go
                QueueGameCenterAnswer(std::move(failed));
                return;
            }
            auto OnHandle = [&](GameCenterAnswer answer)
            {
                answer.leaderboard = target;
                QueueGameCenterAnswer(std::move(answer));
            };
            GameCenterAnswer scores = Answer("SetScores", GameCenterAnswer::kScores);
            scores.scores = result.scores;
            OnHandle(std::move(scores));
            // The service may give no local score; SetLocalScore is then left out rather than sent
            // empty.
            if (result.localPlayerScore)
            {
                GameCenterAnswer local = Answer("SetLocalScore", GameCenterAnswer::kScore);
                local.scores.push_back(*result.localPlayerScore);
                OnHandle(std::move(local));
            }
            OnHandle(Answer("SetMaxRange", GameCenterAnswer::kUInt, int32_t(result.maxRange)));
            GameCenterAnswer title = Answer("SetTitle", GameCenterAnswer::kString);
            title.text = result.title;
            OnHandle(std::move(title));
            // Queued last so the setters are ahead of it; this one is on the deferred list and
            // they are not.
            GameCenterAnswer done = Answer("LeaderboardCallbackWrapper", GameCenterAnswer::kBool, 1);
            done.leaderboard = target;
            QueueGameCenterAnswer(std::move(done));
        });
}

void ReleaseNativeLeaderboard(NativeLeaderboard* leaderboard)
{
    if (leaderboard == nullptr)
        return;
    // The request is cancelled, then the target is cut off, then the board is deleted: once owner
    // is null, answers still queued find no board through the target, which they keep alive
    // themselves.
    if (leaderboard->request != nullptr)
        leaderboard->request->Cancel();
    if (leaderboard->answers != nullptr)
    {
        leaderboard->answers->cancelled = true;
        leaderboard->answers->owner = nullptr;
    }
    delete leaderboard;
}

bool IsNativeLeaderboardLoading(const NativeLeaderboard* leaderboard)
{
    return leaderboard != nullptr && leaderboard->request != nullptr && leaderboard->request->IsLoading();
}

// Callable from worker threads. Simple answers travel inside the queue entry; those with a payload
// or a board are moved to the heap and hang from full.
void QueueGameCenterAnswer(GameCenterAnswer answer)
{
    // IsDeferred passes the name to strcmp, which must not get null.
    if (answer.method == nullptr)
        answer.method = "";
    // The list can only add the flag, so a caller's own true survives, as for the cleared
    // descriptions after a failed load. It is settled before the answer is moved into full, so
    // both copies agree.
    answer.deferred = answer.deferred || IsDeferred(answer.method);
    QueuedGameCenterAnswer entry;
    entry.method = answer.method;
    entry.argument = answer.argument;
    entry.value = answer.value;
    entry.deferred = answer.deferred;
    // A board's answer is never plain, even with a simple kBool, because its target has to travel
    // along.
    const bool plain = answer.leaderboard == nullptr &&
                       (answer.argument == GameCenterAnswer::kNone || answer.argument == GameCenterAnswer::kInt ||
                        answer.argument == GameCenterAnswer::kUInt || answer.argument == GameCenterAnswer::kBool);
    if (!plain)
        entry.full = std::make_unique<GameCenterAnswer>(std::move(answer));
    // The total is written nowhere else, so under the mutex a separate load and store cannot lose
    // a count.
    std::lock_guard<std::mutex> lock(s_QueueMutex);
    s_Incoming->push_back(std::move(entry));
    // Release: a main thread that sees the new total sees the answer.
    s_QueuedTotal.store(s_QueuedTotal.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

void QueueGameCenterAnswerAtOnce(GameCenterAnswer answer)
{
    if (answer.method == nullptr)
        answer.method = "";
    s_AtOnce.push_back(std::move(answer));
}

uint64_t QueuedGameCenterAnswerMark()
{
    // The mark bounds one walk: with 7 taken and a mark of 10, three calls give answers and the
    // fourth gives null, even if an eleventh has arrived since.
    return s_QueuedTotal.load(std::memory_order_acquire);
}

// The mark must come from QueuedGameCenterAnswerMark. The pointer stays good until a later call
// refills the batch or the tests reset the queue, so an answer is to be used before the next is
// taken.
const QueuedGameCenterAnswer* TakeQueuedGameCenterAnswer(uint64_t mark)
{
    const uint64_t taken = s_TakenTotal.load(std::memory_order_relaxed);
    if (taken >= mark)
        return nullptr;
    if (s_BatchNext == s_Batch->size())
    {
        // The batch's answers were all delivered: drop them and take what
        // came since, which holds at least the one the mark counts.
        s_Batch->clear();
        s_BatchNext = 0;
        std::lock_guard<std::mutex> lock(s_QueueMutex);
        // The emptied batch becomes the new incoming half, so the storage of both vectors is
        // reused. Three waiting answers cost one lock here: the first call swaps them in and gives
        // index 0, the next two give 1 and 2 without locking.
        s_Batch->swap(*s_Incoming);
    }
    // Counted as taken before it is delivered, so HasQueuedGameCenterAnswers can be false while
    // the last answer is still being handled.
    s_TakenTotal.store(taken + 1, std::memory_order_relaxed);
    return &(*s_Batch)[s_BatchNext++];
}

bool HasQueuedGameCenterAnswers()
{
    return s_TakenTotal.load(std::memory_order_relaxed) != s_QueuedTotal.load(std::memory_order_acquire);
}

bool HasGameCenterAnswersAtOnce()
{
    return !s_AtOnce.empty();
}

std::vector<GameCenterAnswer> TakeGameCenterAnswersAtOnce()
{
    std::vector<GameCenterAnswer> answers;
    // The shared list is empty before the caller delivers anything, so answers added during
    // delivery wait for the next take instead of changing the vector being walked.
    answers.swap(s_AtOnce);
    return answers;
}

void ResetGameCenterForTests()
{
    // The player object is kept and its fields are set again, so pointers already handed out
    // remain valid.
    GameCenterPlayer* player = GetGameCenterPlayer();
    player->photoInstanceID = 0;
    player->available = gamekit::IsAvailable() && IsSystemVersionAtLeast("4.1");
    {
        std::lock_guard<std::mutex> lock(s_QueueMutex);
        s_Incoming->clear();
        s_Batch->clear();
        s_BatchNext = 0;
        // The taken count catches up with the queued one instead of both going to zero, so the
        // totals never run backwards; the lock keeps a worker from appending between the clearing
        // and this line.
        s_TakenTotal.store(s_QueuedTotal.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    TakeGameCenterAnswersAtOnce();
    AchievementCache& cache = Cache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.exists = false;
    cache.percent.clear();
}
