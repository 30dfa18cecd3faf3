/*
 * Exports the plug-in's requests as C functions and turns each outcome into a named text message.
 * Queries and switch setters finish at once; a request copies its text arguments and passes
 * DravikSocialScore a handler that runs later. Handlers look at the error first and then answer
 * with a failure message carrying a text or with a success message. List requests share one
 * handler builder, which is given the writer for their items. The achievement banner switch lives
 * here, while the availability flag and the challenge banner switches are reached through
 * accessors declared with DravikSocialScore.
 */
#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScoreBridge.h"

#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScoreRecords.h"
#include "Libraries/Plugins/iOS/DravikSocialScore/SocialScoreJson.h"

#include <atomic>

using namespace DravikPlugins;

namespace
{
// Read once by ReportAchievement when a report starts. It begins false, unlike the three challenge
// banner switches, which begin true.
std::atomic<bool> s_ShowAchievementBanner{false};

// Texts are copied at once: the caller's buffer lives only for the call.
std::string Text(const char* text)
{
    // Building a std::string from a null pointer is undefined, so null becomes an empty text. A
    // null leaderboard therefore goes on as an empty identifier and is not rejected here.
    return text ? text : "";
}

// 0 today, 1 week, anything else all time.
int32_t MappedTimeScope(int32_t timeScope)
{
    // Negative values fall to 2 as well: 1 stays 1, while 7 and -1 both become 2.
    return timeScope == 0 || timeScope == 1 ? timeScope : 2;
}

// Keeps the order and length of the list: one text for each item, even where the writer returns an
// empty one. Dropping empty texts is left to WriteRecordList, which compares against the full
// length.
template <class T, class Write> std::vector<std::string> Records(const std::vector<T>& items, Write write)
{
    std::vector<std::string> records;
    records.reserve(items.size());
    for (const T& item : items)
        records.push_back(write(item));
    return records;
}

// A list request's reply: an error, the list, or the failure for neither.
template <class T, class Write>
auto ListReply(const SocialScoreListKind& kind, const char* failure, const char* neither, Write write)
{
    // The handler outlives this call, so what it holds by reference or pointer must outlive the
    // request. That is true of the global list kinds and of string literals; a temporary kind
    // would leave a dangling reference. The writer is copied in.
    return [&kind, failure, neither, write](const std::vector<T>* list, const std::string* error)
    {
        // An error wins even if a list came with it. An empty list is still a success and goes out
        // with a Count of 0; only a null list without an error ends in the last branch.
        if (error)
            SendSocialScoreReply(failure, *error);
        else if (list)
            SendRecordList(kind, Records(*list, write));
        else
            SendSocialScoreReply(failure, neither);
    };
}
} // namespace

namespace DravikPlugins
{

// Players and photos are both numbered from 0, so an equal number ties a photo to its player. The
// call has a side effect: photos that are present are saved to the documents folder, on the thread
// of the calling handler.
std::optional<std::string> PlayerAndImageListsToJSONString(const std::vector<gamekit::Player>* players,
                                                           const DravikSocialScore::Photos* photos,
                                                           const std::string& playerPrefix,
                                                           const std::string& photoPrefix)
{
    // No list gives no envelope, which differs from an empty list: that one still yields a Count
    // of 0.
    if (!players)
        return std::nullopt;
    const int32_t count = int32_t(players->size());
    SocialScoreVerboseLog("Found %d players...", count);
    JsonRecord envelope;
    envelope.SetInt("Count", count);
    int32_t written = 0;
    for (const gamekit::Player& player : *players)
    {
        envelope.AddText(playerPrefix + std::to_string(written), WritePlayerInfo(player));
        ++written;
    }
    if (written != count)
    {
        SocialScoreLog("PlayerAndImageListsToJSONString: Mismatched count. Expected %d, got %d", count, written);
        envelope.SetInt("Count", written);
    }
    // The loop runs over the players, not the photos, so a short photo list is filled up and
    // surplus photos are ignored. Three players with one photo followed by a null give a path for
    // 0 and empty texts for 1 and 2. Without any photos list, or with an empty one, no photo keys
    // are written.
    if (photos && !photos->empty())
        for (int32_t k = 0; k < count; ++k)
        {
            const std::string key = photoPrefix + std::to_string(k);
            if (size_t(k) < photos->size() && (*photos)[size_t(k)])
            {
                // The path is added only when the file was written. After a failed save the key is
                // missing, whereas a player without a photo gets the key with an empty text, so a
                // reader can tell the two apart.
                if (std::optional<std::string> path =
                        DravikSocialScore::SavePlayerPhoto(*(*photos)[size_t(k)], (*players)[size_t(k)]))
                    envelope.AddText(key, *path);
            }
            else
                envelope.AddText(key, "");
        }
    return envelope.ToText();
}

void ResetSocialScoreBridgeForTests()
{
    // This switch is private to this source, so ResetSocialScoreForTests cannot reach it and it
    // has to be cleared here.
    s_ShowAchievementBanner.store(false);
    ResetSocialScoreForTests();
}

} // namespace DravikPlugins

extern "C" void DravikSocialScore_SetVerboseLogging(int32_t on)
{
    // Only 1 switches logging on. A 2 counts as off here, while the banner setters take any value
    // but 0 as on. The new setting is stored first, so it already governs the log line that
    // follows.
    SetSocialScoreVerboseLogging(on == 1);
    SocialScoreVerboseLog("SetVerboseLogging: %s", on == 1 ? "TRUE" : "FALSE");
}

extern "C" bool DravikSocialScore_GetVerboseLogging()
{
    return SocialScoreVerboseLogging();
}

extern "C" void DravikSocialScore_NoOp() {}

// Besides answering, each call stores the result as the availability flag that later requests are
// checked against. The flag starts true, so it holds no request back until this has been called.
extern "C" bool DravikSocialScore_IsAvailable()
{
    const double version = SocialScoreSystemVersion();
    const bool service = gamekit::IsAvailable();
    // Both conditions must hold: 6.0 with the service passes, 5.1 fails even with the service, and
    // 7.1 fails without it.
    const bool available = version >= 6.0 && service;
    if (!available)
    {
        SocialScoreLog("SocialScore NOT available.");
        // With the service present, the version is the only condition left that can have failed,
        // so it is named as the reason.
        if (service)
            SocialScoreVerboseLog("\tsysVer < 6.0");
    }
    SetSocialScoreAvailable(available);
    return available;
}

extern "C" bool DravikSocialScore_AreChallengesSupported()
{
    return gamekit::AreChallengesSupported();
}

extern "C" bool DravikSocialScore_IsAuthenticated()
{
    // The stored flag is tested first; while it is false the platform is not asked about the
    // sign-in.
    return SocialScoreAvailable() && gamekit::IsAuthenticated();
}

extern "C" bool DravikSocialScore_GetShowAchievementBanner()
{
    return s_ShowAchievementBanner.load();
}

extern "C" void DravikSocialScore_SetShowAchievementBanner(int32_t value)
{
    s_ShowAchievementBanner.store(value != 0);
}

extern "C" bool DravikSocialScore_GetShowReceivedChallengeBanner()
{
    // The accessor returns a reference, so the getters and setters of the three challenge banners
    // work on one shared set, and a new value counts from the next read.
    return SocialScoreChallengeBanners().received;
}

extern "C" void DravikSocialScore_SetShowReceivedChallengeBanner(int32_t value)
{
    SocialScoreChallengeBanners().received = value != 0;
}

extern "C" bool DravikSocialScore_GetShowCompletedChallengeBanner()
{
    return SocialScoreChallengeBanners().completed;
}

extern "C" void DravikSocialScore_SetShowCompletedChallengeBanner(int32_t value)
{
    SocialScoreChallengeBanners().completed = value != 0;
}

extern "C" bool DravikSocialScore_GetShowRemoteCompletedChallengeBanner()
{
    return SocialScoreChallengeBanners().remoteCompleted;
}

extern "C" void DravikSocialScore_SetShowRemoteCompletedChallengeBanner(int32_t value)
{
    SocialScoreChallengeBanners().remoteCompleted = value != 0;
}

extern "C" void DravikSocialScore_Authenticate()
{
    DravikSocialScore::AuthenticateLocalPlayer(
        [](const gamekit::Player* player, const std::string* error)
        {
            // The last branch makes sure that a reply goes out even when the service hands over
            // neither a player nor an error.
            if (error)
                SendSocialScoreReply("LocalPlayerAuthenticateFailed", *error);
            else if (player)
                SendAuthenticateSuccess(*player);
            else
                SendSocialScoreReply("LocalPlayerAuthenticateFailed", "Unknown error");
        });
}

extern "C" void DravikSocialScore_RetrieveFriends(int32_t loadPhotos, int32_t largePhotos)
{
    DravikSocialScore::RetrieveFriends(
        loadPhotos, largePhotos,
        [](const DravikSocialScore::Players* players, const DravikSocialScore::Photos* photos, const std::string* error)
        {
            if (error)
                SendSocialScoreReply("FriendsListFailed", *error);
            else if (players)
            {
                // The players list is known to be present here, so the fallback only unwraps the
                // optional and is not a case of its own.
                const std::string payload =
                    PlayerAndImageListsToJSONString(players, photos, "Friend", "FriendIMG").value_or("");
                SocialScoreVerboseLog("FriendsListReceived: %s", payload.c_str());
                SendSocialScoreMessage("FriendsListReceived", payload);
            }
            else
                SendSocialScoreReply("FriendsListFailed", "UNKNOWN ERROR");
        });
}

extern "C" void DravikSocialScore_LoadPlayerPhoto(int32_t largePhoto)
{
    SocialScoreVerboseLog("DravikSocialScore_LoadPlayerPhoto");
    // The player is taken once, before the request, and copied into the handler. Record and file
    // then belong to the player the photo was asked for, even if another one signs in before the
    // answer comes.
    const gamekit::Player local = gamekit::LocalPlayer();
    DravikSocialScore::LoadPlayerPhoto(local, largePhoto,
                                       [local](const SocialScorePhoto& photo, const std::string* error)
                                       {
                                           if (error)
                                               SendSocialScoreReply("LoadPlayerPhotoFailed", *error);
                                           else if (photo)
                                           {
                                               // A failed save does not turn the reply into a
                                               // failure: the success message then carries Player
                                               // without PhotoFilename, so the receiver must expect
                                               // that key to be absent.
                                               JsonRecord payload;
                                               payload.SetText("Player", WritePlayerInfo(local));
                                               if (std::optional<std::string> path =
                                                       DravikSocialScore::SavePlayerPhoto(*photo, local))
                                                   payload.SetText("PhotoFilename", *path);
                                               const std::string text = payload.ToText();
                                               SocialScoreVerboseLog("LoadPlayerPhotoSucceeded: %s", text.c_str());
                                               SendSocialScoreMessage("LoadPlayerPhotoSucceeded", text);
                                           }
                                           else
                                               SendSocialScoreReply("LoadPlayerPhotoFailed", "No photo?");
                                       });
}

extern "C" void DravikSocialScore_LoadLeaderboardInfo()
{
    SocialScoreVerboseLog("DravikSocialScore_LoadLeaderboardInfo");
    // WriteLeaderboardInfo gives an empty text below version 6.0, so there a list of leaderboards
    // goes out as a success with a Count of 0.
    DravikSocialScore::LoadLeaderboardInfo(ListReply<gamekit::Leaderboard>(
        kLeaderboardList, "LoadLeaderboardInfoFailed", "UNKNOWN ERROR", &WriteLeaderboardInfo));
}

extern "C" void DravikSocialScore_ReportScore(int64_t score, uint64_t context, const char* leaderboard)
{
    const std::string board = Text(leaderboard);
    SocialScoreVerboseLog("DravikSocialScore_ReportScore: %lld, context %llu, leaderboard %s",
                          static_cast<long long>(score), static_cast<unsigned long long>(context), board.c_str());
    // The handler is told only of an error, so it keeps its own copies of the identifier, score
    // and context for the success message.
    DravikSocialScore::ReportScore(score, board, context,
                                   [board, score, context](const std::string* error)
                                   {
                                       if (error)
                                       {
                                           SendSocialScoreReply("ReportScoreFailed", *error);
                                           return;
                                       }
                                       // The payload is comma-separated text, not JSON: board
                                       // "weekly", score 1500 and context 7 give "weekly,1500,7".
                                       // These are the values of the request, not values read back
                                       // from the service.
                                       const std::string payload =
                                           board + "," + std::to_string(score) + "," + std::to_string(context);
                                       SocialScoreVerboseLog("Calling ReportScoreSucceeded: %s", payload.c_str());
                                       SendSocialScoreMessage("ReportScoreSucceeded", payload);
                                   });
}

extern "C" void DravikSocialScore_ShowLeaderboard(const char* leaderboard, int32_t timeScope)
{
    const std::string board = Text(leaderboard);
    SocialScoreVerboseLog("DravikSocialScore_ShowLeaderboard: leaderboard %s, timescope %d", board.c_str(), timeScope);
    // The final 1 asks for messages from the screen; ShowAchievements and ShowChallenges below
    // pass the same.
    DravikSocialScore::ShowLeaderboard(board, MappedTimeScope(timeScope), 1);
}

extern "C" void DravikSocialScore_RetrieveScores(const char* leaderboard, int32_t friendsOnly, int32_t timeScope,
                                                 uint32_t rangeStart, uint32_t rangeLength)
{
    const std::string board = Text(leaderboard);
    // The range starts at 1 or later and covers at most 100 entries. Start 0 with length 250
    // becomes 1 and 100, logged as 1-100; start 11 with length 10 stays as it is and is logged as
    // 11-20.
    const uint32_t start = rangeStart > 1 ? rangeStart : 1;
    const uint32_t length = rangeLength < 100 ? rangeLength : 100;
    SocialScoreVerboseLog("DravikSocialScore_RetrieveScores: leaderboard %s, %s, timescope %d, range %d-%d",
                          board.c_str(), friendsOnly == 1 ? "YES" : "NO", timeScope, int32_t(start),
                          int32_t(start + length - 1));
    // The time scope is mapped only at this point, so the log line above shows the number as the
    // caller gave it.
    DravikSocialScore::RetrieveScores(
        board, friendsOnly, MappedTimeScope(timeScope), start, length,
        ListReply<gamekit::Score>(kScoreList, "RetrieveScoresFailed", "UNKNOWN ERROR", &WriteScoreInfo));
}

extern "C" void DravikSocialScore_ReportAchievement(const char* identifier, float percentage)
{
    const std::string id = Text(identifier);
    SocialScoreVerboseLog("DravikSocialScore_ReportAchievement: %s --- %f%%", id.c_str(), double(percentage));
    // The banner switch is read when the request is made; changing it while the report is under
    // way does not affect that report. The percentage is handed on as it came.
    DravikSocialScore::ReportAchievement(id, percentage, s_ShowAchievementBanner.load() ? 1 : 0,
                                         [id](const std::string* error)
                                         {
                                             if (error)
                                             {
                                                 SendSocialScoreReply("ReportAchievementFailed", *error);
                                                 return;
                                             }
                                             SocialScoreVerboseLog("ReportAchievementSucceeded");
                                             SendSocialScoreMessage("ReportAchievementSucceeded", id);
                                         });
}

extern "C" void DravikSocialScore_LoadAchievements()
{
    SocialScoreVerboseLog("DravikSocialScore_LoadAchievements");
    DravikSocialScore::LoadAchievements(ListReply<gamekit::Achievement>(
        kAchievementList, "LoadAchievementsFailed", "No achievements found", &WriteAchievementInfo));
}

extern "C" void DravikSocialScore_LoadAchievementDescriptions()
{
    SocialScoreVerboseLog("DravikSocialScore_LoadAchievementDescriptions");
    DravikSocialScore::LoadAchievementDescriptions(
        ListReply<gamekit::AchievementDescription>(kDescriptionList, "LoadAchievementDescriptionsFailed",
                                                   "No descriptions found", &WriteAchievementDescriptionInfo));
}

extern "C" void DravikSocialScore_ResetAchievements()
{
    SocialScoreVerboseLog("DravikSocialScore_ResetAchievements");
    DravikSocialScore::ResetAchievements(
        [](const std::string* error)
        {
            if (error)
            {
                SendSocialScoreReply("ResetAchievementsFailed", *error);
                return;
            }
            SocialScoreVerboseLog("ResetAchievementsSucceeded");
            // The message name alone tells of the success; there is no payload to read.
            SendSocialScoreMessage("ResetAchievementsSucceeded", std::string());
        });
}

extern "C" void DravikSocialScore_ShowAchievements()
{
    SocialScoreVerboseLog("DravikSocialScore_ShowAchievements");
    DravikSocialScore::ShowAchievements(1);
}

extern "C" void DravikSocialScore_GetChallenges(int32_t scoreChallenges, int32_t achievementChallenges)
{
    SocialScoreVerboseLog("DravikSocialScore_GetChallenges");
    // With the score flag every challenge goes as a score challenge, else as
    // an achievement challenge; one of the other kind carries the common part.
    const bool asScore = scoreChallenges == 1;
    // With both flags at 1, WriteScoreChallengeInfo writes the whole list: a score challenge in it
    // carries a Score, an achievement challenge does not carry its Achievement. A score flag of 2
    // is not 1 and selects the achievement writer.
    DravikSocialScore::GetScoreChallenges(
        scoreChallenges, achievementChallenges,
        ListReply<gamekit::Challenge>(kChallengeList, "GetChallengesFailed", "No challenges found",
                                      [asScore](const gamekit::Challenge& challenge) {
                                          return asScore ? WriteScoreChallengeInfo(challenge)
                                                         : WriteAchievementChallengeInfo(challenge);
                                      }));
}

extern "C" void DravikSocialScore_ShowChallenges()
{
    SocialScoreVerboseLog("DravikSocialScore_ShowChallenges");
    DravikSocialScore::ShowChallenges(1);
}

extern "C" void DravikSocialScore_ShowFriendsChallengeSendDialogForLeaderboardScore(int64_t score,
                                                                                    const char* leaderboard,
                                                                                    const char* message)
{
    const std::string board = Text(leaderboard);
    SocialScoreVerboseLog("DravikSocialScore_ShowFriendsChallengeSendDialogForLeaderboardScore: %lld, leaderboard %s",
                          static_cast<long long>(score), board.c_str());
    // Null and empty stay distinct: null becomes no message, while an empty text is passed on as a
    // message that was given.
    const std::optional<std::string> text = message ? std::optional<std::string>(message) : std::nullopt;
    DravikSocialScore::ShowFriendsChallengeSendDialogForLeaderboardScore(
        score, board, text,
        [score, board](bool issued, const std::string* error)
        {
            if (error)
            {
                SendSocialScoreReply("SendFriendsChallengeFailed", *error);
                return;
            }
            // An unsent challenge without an error is still reported as a success, so the receiver
            // has to read IssuedChallenge to learn whether anything was issued.
            JsonRecord payload;
            payload.SetBool("IssuedChallenge", issued);
            payload.SetInt("Score", score);
            payload.SetText("LeaderboardID", board);
            const std::string json = payload.ToText();
            SocialScoreVerboseLog("Calling SendFriendsChallengeSucceeded: %s", json.c_str());
            SendSocialScoreMessage("SendFriendsChallengeSucceeded", json);
        });
}
