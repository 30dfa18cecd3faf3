#pragma once
// The social data the Game Center platform hands to its callers: the local
// user and other user profiles, achievements and their descriptions, scores
// and leaderboards. Plain script objects with setters and text forms; the
// platform makes and fills them.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Object.h"

#include <cstdint>

namespace System
{
template <class T> class Array;
class String;
} // namespace System

namespace OrvexEngine
{
class Texture2D;
}

namespace OrvexEngine::SocialPlatforms
{

enum class SocialUserState : int32_t
{
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
    Playing = 4,
};

enum class SocialUserScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};

enum class SocialTimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

// Joins the parts of the profile, achievement and description text forms.
inline constexpr const char* kRecordSeparator = " - ";

class SocialUserProfile : public System::Object
{
    ZELKOR_CLASS(SocialUserProfile, System::Object)

    static constexpr const char* kDefaultUserName = "Uninitialized";
    // Shared with the score's default player: the platform's local-user
    // getter compares with it to know whether the user was ever filled.
    static constexpr const char* kDefaultUserID = "0";
    static constexpr int32_t kDefaultState = 3;
    static constexpr int32_t kDefaultImageSize = 32;

    void Ctor();
    void Ctor(System::String* userName, System::String* id, bool isFriend, int32_t state, Texture2D* image);

    System::String* get_userName() { return userName; }
    System::String* get_id() { return id; }
    bool get_isFriend() { return isFriend; }
    int32_t get_state() { return state; }
    Texture2D* get_image() { return image.Get(); }
    void SetUserName(System::String* value) { userName = value; }
    void SetUserID(System::String* value) { id = value; }
    void SetImage(Texture2D* value) { image = value; }
    System::String* ToString() override;

    System::String* userName;
    System::String* id;
    bool isFriend;
    int32_t state;
    zelkor::EngineRef<Texture2D> image;
};

class SocialLocalUser final : public SocialUserProfile
{
    ZELKOR_CLASS(SocialLocalUser, SocialUserProfile)

    void Ctor();

    System::Array<SocialUserProfile*>* get_friends() { return friends; }
    bool get_authenticated() { return authenticated; }
    bool get_underage() { return underage; }
    void SetFriends(System::Array<SocialUserProfile*>* value) { friends = value; }
    void SetAuthenticated(bool value) { authenticated = value; }
    void SetUnderage(bool value) { underage = value; }

    System::Array<SocialUserProfile*>* friends;
    bool authenticated;
    bool underage;
};

class SocialAchievement final : public System::Object
{
    ZELKOR_CLASS(SocialAchievement, System::Object)

    static constexpr const char* kDefaultID = "unknown";

    void Ctor();
    // lastReportedDate in ticks (System.DateTime, UTC).
    void Ctor(System::String* id, double percentCompleted, bool completed, bool hidden, int64_t lastReportedDate);

    System::String* get_id() { return id; }
    void set_id(System::String* value) { id = value; }
    double get_percentCompleted() { return percentCompleted; }
    void set_percentCompleted(double value) { percentCompleted = value; }
    bool get_completed() { return completed; }
    bool get_hidden() { return hidden; }
    int64_t get_lastReportedDate() { return lastReportedDate; }
    System::String* ToString() override;

    bool completed;
    bool hidden;
    int64_t lastReportedDate; // ticks
    System::String* id;
    double percentCompleted;
};

class SocialAchievementDescription final : public System::Object
{
    ZELKOR_CLASS(SocialAchievementDescription, System::Object)

    void Ctor(System::String* id, System::String* title, Texture2D* image, System::String* firstDescription,
              System::String* secondDescription, bool hidden, int32_t points);

    System::String* get_id() { return id; }
    void set_id(System::String* value) { id = value; }
    System::String* get_title() { return title; }
    Texture2D* get_image() { return image.Get(); }
    System::String* get_firstDescription() { return firstDescription; }
    System::String* get_secondDescription() { return secondDescription; }
    bool get_hidden() { return hidden; }
    int32_t get_points() { return points; }
    void SetImage(Texture2D* value) { image = value; }
    System::String* ToString() override;

    System::String* title;
    zelkor::EngineRef<Texture2D> image;
    System::String* firstDescription;
    System::String* secondDescription;
    bool hidden;
    int32_t points;
    System::String* id;
};

class SocialScore final : public System::Object
{
    ZELKOR_CLASS(SocialScore, System::Object)

    // A score for the board: now, no text, the default player, rank -1.
    void Ctor(System::String* leaderboardID, int64_t value);
    void Ctor(System::String* leaderboardID, int64_t value, System::String* userID, int64_t date,
              System::String* formattedValue, int32_t rank);

    System::String* get_leaderboardID() { return leaderboardID; }
    void set_leaderboardID(System::String* text) { leaderboardID = text; }
    int64_t get_value() { return value; }
    void set_value(int64_t number) { value = number; }
    System::String* ToString() override;

    int64_t date; // ticks
    System::String* formattedValue;
    System::String* userID;
    int32_t rank;
    System::String* leaderboardID;
    int64_t value;
};

struct ScoreRange
{
    int32_t from;
    int32_t count;
};

class SocialLeaderboard final : public System::Object
{
    ZELKOR_CLASS(SocialLeaderboard, System::Object)

    static constexpr const char* kDefaultID = "Invalid";

    void Ctor();

    System::String* get_id() { return id; }
    void set_id(System::String* value) { id = value; }
    int32_t get_userScope() { return userScope; }
    void set_userScope(int32_t value) { userScope = value; }
    ScoreRange get_range() { return range; }
    void set_range(ScoreRange value) { range = value; }
    int32_t get_timeScope() { return timeScope; }
    void set_timeScope(int32_t value) { timeScope = value; }
    System::Array<System::String*>* get_userIDs() { return userIDs; }
    void SetUserFilter(System::Array<System::String*>* value) { userIDs = value; }
    void SetLocalUserScore(SocialScore* score) { localUserScore = score; }
    void SetMaxRange(uint32_t value) { maxRange = value; }
    void SetScores(System::Array<SocialScore*>* value) { scores = value; }
    void SetTitle(System::String* value) { title = value; }
    // A null score or user-ID array raises NullReferenceException.
    System::String* ToString() override;

    bool loading;
    SocialScore* localUserScore;
    uint32_t maxRange;
    System::Array<SocialScore*>* scores;
    System::String* title;
    System::Array<System::String*>* userIDs;
    System::String* id;
    int32_t userScope;
    ScoreRange range;
    int32_t timeScope;
};

} // namespace OrvexEngine::SocialPlatforms

ZELKOR_VALUE_TYPE(OrvexEngine::SocialPlatforms::ScoreRange);
ZELKOR_ENUM(OrvexEngine::SocialPlatforms::SocialUserState);
ZELKOR_ENUM(OrvexEngine::SocialPlatforms::SocialUserScope);
ZELKOR_ENUM(OrvexEngine::SocialPlatforms::SocialTimeScope);
