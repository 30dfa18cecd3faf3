/*
 * Writes the platform's records as JSON texts, posts them to the plug-in's manager object and
 * holds the logging behind both. A list travels in two steps: the caller turns each item into a
 * text with a record writer, then SendRecordList numbers the texts, adds their count and posts the
 * envelope. An empty text stands for an item to leave out. The send functions here end in
 * SendSocialScoreMessage, and both log functions share one formatter.
 */
#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScoreRecords.h"

#include "Libraries/Plugins/iOS/DravikSocialScore/SocialScoreJson.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/Device.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace DravikPlugins
{

namespace
{
// Relaxed access is enough, as the flag guards no other data; it only has to be readable from
// callers' threads and handlers alike.
std::atomic<bool> s_Verbose{false};

// Tries a fixed buffer first and takes heap memory only for long lines. vsnprintf returns the full
// length without the terminator, so 1023 characters still fit and 1024 need the second pass.
void WriteLine(const char* format, va_list arguments)
{
    char buffer[1024];
    // Formatting uses up the argument list it reads. The first pass works on a copy so that the
    // original is still usable for a second one.
    va_list copy;
    va_copy(copy, arguments);
    const int needed = std::vsnprintf(buffer, sizeof(buffer), format, copy);
    va_end(copy);
    std::string line = "DravikSocialScore: ";
    if (needed >= int(sizeof(buffer)))
    {
        // The extra byte is for the terminator that vsnprintf writes; the resize below removes it,
        // so no zero byte ends up inside the line.
        std::string big(size_t(needed) + 1, '\0');
        std::vsnprintf(big.data(), big.size(), format, arguments);
        big.resize(size_t(needed));
        line += big;
    }
    else if (needed > 0)
        line += buffer;
    // An empty text or a formatting error still logs the prefix alone.
    DravikUtilities_Log(line.c_str());
}

std::string RecordText(const JsonRecord& record)
{
    return record.ToText();
}
} // namespace

// The fields are, in order, the success message, the key prefix, the noun for the count log and
// the request name for the mismatch log. Handlers keep references to these kinds until the answer
// comes, so they must stay global.
const SocialScoreListKind kLeaderboardList = {"LoadLeaderboardInfoSucceeded", "Leaderboard", "leaderboards",
                                              "LoadLeaderboardInfo"};
const SocialScoreListKind kScoreList = {"RetrieveScoresSucceeded", "Score", "scores", "RetrieveScores"};
const SocialScoreListKind kAchievementList = {"LoadAchievementsSucceeded", "Achievement", "achievements",
                                              "LoadAchievements"};
const SocialScoreListKind kDescriptionList = {"LoadAchievementDescriptionsSucceeded", "Description", "descriptions",
                                              "LoadAchievementDescriptions"};
const SocialScoreListKind kChallengeList = {"GetChallengesSucceeded", "Challenge", "challenges", "GetChallenges"};

bool SocialScoreVerboseLogging()
{
    return s_Verbose.load(std::memory_order_relaxed);
}

void SetSocialScoreVerboseLogging(bool on)
{
    s_Verbose.store(on, std::memory_order_relaxed);
}

void SocialScoreLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    WriteLine(format, arguments);
    va_end(arguments);
}

void SocialScoreVerboseLog(const char* format, ...)
{
    // Tested before formatting, so a silent call builds no line, though the caller has still
    // evaluated the arguments.
    if (!SocialScoreVerboseLogging())
        return;
    va_list arguments;
    va_start(arguments, format);
    WriteLine(format, arguments);
    va_end(arguments);
}

void SendSocialScoreMessage(const std::string& method, const std::string& payload)
{
    PostReply(kSocialScoreManagerObject, method, payload);
}

// Serves replies that have no log line of their own. Callers that already log their payload use
// SendSocialScoreMessage directly, which keeps it from being logged twice.
void SendSocialScoreReply(const std::string& method, const std::string& payload)
{
    SocialScoreVerboseLog("\t%s: %s", method.c_str(), payload.c_str());
    SendSocialScoreMessage(method, payload);
}

void SendChallengeEvent(const std::string& method, const gamekit::Challenge* challenge)
{
    // A null challenge still sends the event, with an empty payload. The score writer serves both
    // kinds, so an achievement challenge arrives with the common part only.
    const std::string payload = challenge ? WriteScoreChallengeInfo(*challenge) : std::string();
    SocialScoreVerboseLog("Calling %s: %s", method.c_str(), payload.c_str());
    SendSocialScoreMessage(method, payload);
}

void SendAuthenticateSuccess(const gamekit::Player& player)
{
    const std::string payload = WritePlayerInfo(player);
    SocialScoreVerboseLog("\tJSONString = %s", payload.c_str());
    SendSocialScoreMessage("LocalPlayerAuthenticateSuccess", payload);
}

double SocialScoreSystemVersion()
{
    // atof stops at the second dot, so "7.1.2" gives 7.1; a text that does not start with a number
    // gives 0 and counts as older than 6.0.
    return std::atof(OSDeviceSystemVersion().c_str());
}

std::string WritePlayerInfo(const gamekit::Player& player)
{
    JsonRecord record;
    record.SetText("PlayerID", player.playerID);
    record.SetBool("IsFriend", player.isFriend);
    // The platform gives no display name for some players: the key is left out.
    if (!player.displayName.empty())
        record.SetText("DisplayName", player.displayName);
    record.SetText("Alias", player.alias);
    return RecordText(record);
}

std::string WriteLeaderboardInfo(const gamekit::Leaderboard& leaderboard)
{
    // The version picks the source of the ID: 7.1 writes the identifier, 6.1 the category. Below
    // 6.0 the text is empty, which WriteRecordList skips.
    const double version = SocialScoreSystemVersion();
    if (version < 6.0)
        return std::string();
    JsonRecord record;
    record.SetText("LeaderboardID", version >= 7.0 ? leaderboard.identifier : leaderboard.category);
    record.SetText("LeaderboardTitle", leaderboard.title);
    return RecordText(record);
}

std::string WriteScoreInfo(const gamekit::Score& score)
{
    JsonRecord record;
    record.SetUInt("Context", score.context);
    record.SetReal("Date", double(score.date));
    record.SetText("FormattedValue", score.formattedValue);
    record.SetText("PlayerID", score.playerID);
    // The player is not looked up here: the key is present but empty, and PlayerID is what
    // identifies the player.
    record.SetText("Player", "");
    record.SetInt("Rank", int32_t(score.rank));
    record.SetInt("Value", score.value);
    return RecordText(record);
}

std::string WriteAchievementInfo(const gamekit::Achievement& achievement)
{
    JsonRecord record;
    record.SetText("Identifier", achievement.identifier);
    record.SetFloat("PercentComplete", float(achievement.percentComplete));
    record.SetBool("Completed", achievement.completed);
    record.SetReal("LastReportedDate", double(achievement.lastReportedDate));
    return RecordText(record);
}

std::string WriteAchievementDescriptionInfo(const gamekit::AchievementDescription& description)
{
    JsonRecord record;
    record.SetText("Identifier", description.identifier);
    record.SetText("Title", description.title);
    record.SetText("UnachievedDescription", description.unachievedDescription);
    record.SetText("AchievedDescription", description.achievedDescription);
    record.SetInt("MaximumPoints", int32_t(description.points));
    record.SetBool("Hidden", description.hidden);
    // The layer keeps no replayable mark or group: never replayable, no group key.
    record.SetBool("Replayable", false);
    return RecordText(record);
}

namespace
{
// Returned as a record, not as text, so that the callers can still add their Score or Achievement
// to the common part.
JsonRecord ChallengeRecord(const gamekit::Challenge& challenge)
{
    JsonRecord record;
    record.SetReal("IssueDate", challenge.issueDate);
    record.SetText("IssuingPlayerID", challenge.issuingPlayerID);
    record.SetText("ReceivingPlayerID", challenge.receivingPlayerID);
    record.SetText("IssuingPlayer", "");
    record.SetText("ReceivingPlayer", "");
    // Without a message the key is left out; an empty message is still written.
    if (challenge.message)
        record.SetText("Message", *challenge.message);
    record.SetInt("State", int32_t(challenge.state));
    record.SetReal("CompletionDate", challenge.completionDate);
    return record;
}
} // namespace

std::string WriteChallengeInfo(const gamekit::Challenge& challenge)
{
    return RecordText(ChallengeRecord(challenge));
}

// A challenge of the other kind has no score to nest: it goes out with the
// common part only.
std::string WriteScoreChallengeInfo(const gamekit::Challenge& challenge)
{
    JsonRecord record = ChallengeRecord(challenge);
    if (challenge.isScore)
        record.SetText("Score", WriteScoreInfo(challenge.score));
    return RecordText(record);
}

std::string WriteAchievementChallengeInfo(const gamekit::Challenge& challenge)
{
    JsonRecord record = ChallengeRecord(challenge);
    // A score challenge gets no Achievement key, so in this writer's output the key's presence
    // tells the kinds apart.
    if (!challenge.isScore)
        record.SetText("Achievement", WriteAchievementInfo(challenge.achievement));
    return RecordText(record);
}

std::string WriteRecordList(const SocialScoreListKind& kind, const std::vector<std::string>& records)
{
    const int32_t count = int32_t(records.size());
    SocialScoreVerboseLog("Found %d %s...", count, kind.counted);
    JsonRecord list;
    list.SetInt("Count", count);
    int32_t written = 0;
    for (const std::string& record : records)
    {
        // Numbers follow the texts written, not their positions: with the middle one of three
        // leaderboards empty, the first and third become Leaderboard0 and Leaderboard1, without a
        // gap.
        if (record.empty())
            continue;
        list.AddText(kind.prefix + std::to_string(written), record);
        ++written;
    }
    // Count was set from the input size, 3 in that example, and is set again to 2 to match the
    // keys. The mismatch is logged even with verbose logging off.
    if (written != count)
    {
        SocialScoreLog("%s: Mismatched count. Expected %d, got %d", kind.request, count, written);
        list.SetInt("Count", written);
    }
    return list.ToText();
}

void SendRecordList(const SocialScoreListKind& kind, const std::vector<std::string>& records)
{
    const std::string payload = WriteRecordList(kind, records);
    SocialScoreVerboseLog("Calling %s: %s", kind.message, payload.c_str());
    SendSocialScoreMessage(kind.message, payload);
}

} // namespace DravikPlugins
