#pragma once
// The score-service plug-in's messages and records: every answer goes to the
// object "DravikSocialScoreManager" as a method name and one text (a plain
// text or a JSON object). Records are JSON objects; a record inside another
// travels as its JSON text in a string. Lists are envelopes of "Count" and
// prefix + index entries. Any thread.
#include "Platform/GameKit/GameKit.h"

#include <cstdarg>
#include <string>
#include <vector>

namespace DravikPlugins
{

constexpr const char* kSocialScoreManagerObject = "DravikSocialScoreManager";

// The plug-in's verbose switch (off at start).
bool SocialScoreVerboseLogging();
void SetSocialScoreVerboseLogging(bool on);

// One system-log line, always; the verbose one only while the switch is on.
// printf formats; "%@" is not used here, texts go as "%s".
void SocialScoreLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SocialScoreVerboseLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

void SendSocialScoreMessage(const std::string& method, const std::string& payload);
// Verbose "\t<method>: <payload>", then the message.
void SendSocialScoreReply(const std::string& method, const std::string& payload);
// The challenge's score-challenge record, or "" for none.
void SendChallengeEvent(const std::string& method, const gamekit::Challenge* challenge);
void SendAuthenticateSuccess(const gamekit::Player& player);

// The system version as a number ("7.1.2" reads 7.1), read at each call.
double SocialScoreSystemVersion();

// The record writers (as JSON text).
std::string WritePlayerInfo(const gamekit::Player& player);
// Empty below system 6.0 (no record).
std::string WriteLeaderboardInfo(const gamekit::Leaderboard& leaderboard);
std::string WriteScoreInfo(const gamekit::Score& score);
std::string WriteAchievementInfo(const gamekit::Achievement& achievement);
std::string WriteAchievementDescriptionInfo(const gamekit::AchievementDescription& description);
std::string WriteChallengeInfo(const gamekit::Challenge& challenge);
std::string WriteScoreChallengeInfo(const gamekit::Challenge& challenge);
std::string WriteAchievementChallengeInfo(const gamekit::Challenge& challenge);

// A list kind: its message, prefix and the three log lines' subject.
struct SocialScoreListKind
{
    const char* message; // "RetrieveScoresSucceeded"
    const char* prefix;  // "Score"
    const char* counted; // "scores" in "Found %d scores..."
    const char* request; // "RetrieveScores" in the mismatch line
};
extern const SocialScoreListKind kLeaderboardList;
extern const SocialScoreListKind kScoreList;
extern const SocialScoreListKind kAchievementList;
extern const SocialScoreListKind kDescriptionList;
extern const SocialScoreListKind kChallengeList;

// The envelope of records already written (an empty text: an item that gave
// no record, left out and counted as missing), then sent as kind.message.
std::string WriteRecordList(const SocialScoreListKind& kind, const std::vector<std::string>& records);
void SendRecordList(const SocialScoreListKind& kind, const std::vector<std::string>& records);

} // namespace DravikPlugins
