#include "Runtime/Platform/iOS/GameCenter/GameCenter.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

#include <mutex>

namespace
{
std::mutex s_QueueMutex;
std::vector<GameCenterAnswer>* s_Queued = new std::vector<GameCenterAnswer>; // never destroyed: workers may queue late
std::vector<GameCenterAnswer> s_AtOnce;

GameCenterAnswer Answer(const char* method, GameCenterAnswer::Argument argument = GameCenterAnswer::kNone,
                        int32_t value = 0)
{
    GameCenterAnswer answer;
    answer.method = method;
    answer.argument = argument;
    answer.value = value;
    return answer;
}

// Players arrive as records with their index, their photos after them.
void AnswerPlayers(const std::vector<gamekit::Player>& players, const char* clear, const char* set,
                   const char* setImage)
{
    QueueGameCenterAnswer(Answer(clear, GameCenterAnswer::kInt, int32_t(players.size())));
    for (size_t i = 0; i < players.size(); ++i)
    {
        GameCenterAnswer record = Answer(set, GameCenterAnswer::kProfile, int32_t(i));
        record.profile = players[i];
        QueueGameCenterAnswer(std::move(record));
    }
    for (size_t i = 0; i < players.size(); ++i)
    {
        const int32_t index = int32_t(i);
        gamekit::LoadPhoto(players[i].playerID,
                           [setImage, index](const gamekit::Image& image, const std::string& error)
                           {
                               if (!error.empty())
                                   return;
                               GameCenterAnswer photo = Answer(setImage, GameCenterAnswer::kImage, index);
                               photo.image = image;
                               QueueGameCenterAnswer(std::move(photo));
                           });
    }
}
} // namespace

GameCenterPlayer* GetGameCenterPlayer()
{
    static GameCenterPlayer* s_Player = nullptr;
    if (s_Player == nullptr)
    {
        s_Player = new GameCenterPlayer;
        s_Player->available = gamekit::IsAvailable();
    }
    return s_Player;
}

void GameCenterAuthenticate(GameCenterPlayer*)
{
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
        // false: a method of another name would find no one to answer.
        QueueGameCenterAnswerAtOnce(Answer("TriggerFriendsCallbackWrapper", GameCenterAnswer::kInt, 0));
        return;
    }
    gamekit::LoadFriends(
        [](const std::vector<gamekit::Player>& friends, const std::string& error)
        {
            if (!error.empty())
            {
                QueueGameCenterAnswer(Answer("TriggerFriendsCallbackWrapper", GameCenterAnswer::kInt, 0));
                return;
            }
            AnswerPlayers(friends, "ClearFriends", "SetFriends", "SetFriendImage");
            QueueGameCenterAnswer(Answer("TriggerFriendsCallbackWrapper", GameCenterAnswer::kInt, 1));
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
                QueueGameCenterAnswer(Answer("ClearAchievementDescriptions", GameCenterAnswer::kInt, 0));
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
            if (!error.empty())
                LogPlain("Failed to load achievements " + error + "\n");
            GameCenterAnswer answer = Answer("AchievementCallbackWrapper", GameCenterAnswer::kAchievements);
            if (error.empty())
                answer.achievements = achievements;
            QueueGameCenterAnswer(std::move(answer));
        });
}

void GameCenterReportProgress(const std::string& achievementID, double percent)
{
    gamekit::ReportAchievement(
        achievementID, percent,
        [](const std::string& error)
        { QueueGameCenterAnswer(Answer("ProgressCallbackWrapper", GameCenterAnswer::kBool, error.empty())); });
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
    gamekit::LoadScores(leaderboardID,
                        [](const std::vector<gamekit::Score>& scores, const std::string& error)
                        {
                            GameCenterAnswer answer = Answer("ScoreLoaderCallbackWrapper", GameCenterAnswer::kScores);
                            if (error.empty())
                                answer.scores = scores;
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
    gamekit::LoadPlayers(userIDs,
                         [](const std::vector<gamekit::Player>& players, const std::string& error)
                         {
                             AnswerPlayers(error.empty() ? players : std::vector<gamekit::Player>(), "ClearUsers",
                                           "SetUser", "SetUserImage");
                             QueueGameCenterAnswer(Answer("TriggerUsersCallbackWrapper"));
                         });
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
    if (leaderboard->answers == nullptr)
    {
        leaderboard->answers = std::make_shared<LeaderboardAnswerTarget>();
        leaderboard->answers->owner = leaderboard;
    }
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
            GameCenterAnswer done = Answer("LeaderboardCallbackWrapper", GameCenterAnswer::kBool, 1);
            done.leaderboard = target;
            QueueGameCenterAnswer(std::move(done));
        });
}

void ReleaseNativeLeaderboard(NativeLeaderboard* leaderboard)
{
    if (leaderboard == nullptr)
        return;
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

void QueueGameCenterAnswer(GameCenterAnswer answer)
{
    std::lock_guard<std::mutex> lock(s_QueueMutex);
    s_Queued->push_back(std::move(answer));
}

void QueueGameCenterAnswerAtOnce(GameCenterAnswer answer)
{
    s_AtOnce.push_back(std::move(answer));
}

std::vector<GameCenterAnswer> TakeQueuedGameCenterAnswers()
{
    std::lock_guard<std::mutex> lock(s_QueueMutex);
    std::vector<GameCenterAnswer> answers;
    answers.swap(*s_Queued);
    return answers;
}

std::vector<GameCenterAnswer> TakeGameCenterAnswersAtOnce()
{
    std::vector<GameCenterAnswer> answers;
    answers.swap(s_AtOnce);
    return answers;
}

void ResetGameCenterForTests()
{
    GameCenterPlayer* player = GetGameCenterPlayer();
    player->photoInstanceID = 0;
    player->available = gamekit::IsAvailable();
    TakeQueuedGameCenterAnswers();
    TakeGameCenterAnswersAtOnce();
}
