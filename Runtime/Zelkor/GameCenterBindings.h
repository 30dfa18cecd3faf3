#pragma once
// The natives of OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform
// and GcLeaderboard, and the main-thread delivery of the Game Center answer
// queue: each answer becomes a script invocation of its result method, its
// records and photos made into script objects only here.
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

struct NativeLeaderboard;

// The records as the script side lays them out (its tests check the
// offsets against the registered fields).
struct GcUserProfileDataNative
{
    ScriptingStringPtr userName;
    ScriptingStringPtr userID;
    int32_t isFriend;
    ScriptingObjectPtr image;
};
struct GcAchievementDescriptionDataNative
{
    ScriptingStringPtr identifier;
    ScriptingStringPtr title;
    ScriptingObjectPtr image;
    ScriptingStringPtr achievedDescription;
    ScriptingStringPtr unachievedDescription;
    int32_t hidden;
    int32_t points;
};
struct GcAchievementDataNative
{
    ScriptingStringPtr identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};
struct GcScoreDataNative
{
    ScriptingStringPtr category;
    int32_t valueLow;
    int32_t valueHigh;
    int32_t date;
    ScriptingStringPtr formattedValue;
    ScriptingStringPtr playerID;
    int32_t rank;
};

// The player loop's Game Center step: every answer queued since the last
// frame, in queue order.
void DeliverGameCenterCallbacks();
// The native leaderboard of a GcLeaderboard handle; null before a load.
NativeLeaderboard* GetNativeLeaderboard(ScriptingObjectPtr handle);

void RegisterGameCenterBindings();
