#include "ScriptingAPI/SocialPlatforms/SocialRecords.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Graphics/Texture.h"

#define SOCIAL_NAMESPACE "OrvexEngine.SocialPlatforms.Impl"

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::SocialPlatforms::ScoreRange, "OrvexEngine.SocialPlatforms", "Range",
                           "OrvexEngine")
{
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(count, Public);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::SocialPlatforms::SocialUserState, "OrvexEngine.SocialPlatforms", "UserState",
                     "OrvexEngine")
{
    using OrvexEngine::SocialPlatforms::SocialUserState;
    b.Value("Online", SocialUserState::Online)
        .Value("OnlineAndAway", SocialUserState::OnlineAndAway)
        .Value("OnlineAndBusy", SocialUserState::OnlineAndBusy)
        .Value("Offline", SocialUserState::Offline)
        .Value("Playing", SocialUserState::Playing);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::SocialPlatforms::SocialUserScope, "OrvexEngine.SocialPlatforms", "UserScope",
                     "OrvexEngine")
{
    using OrvexEngine::SocialPlatforms::SocialUserScope;
    b.Value("Global", SocialUserScope::Global).Value("FriendsOnly", SocialUserScope::FriendsOnly);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::SocialPlatforms::SocialTimeScope, "OrvexEngine.SocialPlatforms", "TimeScope",
                     "OrvexEngine")
{
    using OrvexEngine::SocialPlatforms::SocialTimeScope;
    b.Value("Today", SocialTimeScope::Today)
        .Value("Week", SocialTimeScope::Week)
        .Value("AllTime", SocialTimeScope::AllTime);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::SocialPlatforms::SocialUserProfile, SOCIAL_NAMESPACE, "UserProfile", "OrvexEngine")
{
    ZELKOR_FIELD(userName, Private);
    ZELKOR_FIELD(id, Private);
    ZELKOR_FIELD(isFriend, Private);
    ZELKOR_FIELD(state, Private);
    ZELKOR_FIELD(image, Private);
    ZELKOR_METHOD(get_userName);
    ZELKOR_METHOD(get_id);
    ZELKOR_METHOD(get_isFriend);
    ZELKOR_METHOD(get_state);
    ZELKOR_METHOD(get_image);
    ZELKOR_METHOD(ToString);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::SocialPlatforms::SocialLocalUser, SOCIAL_NAMESPACE, "LocalUser", "OrvexEngine")
{
    ZELKOR_FIELD(friends, Private);
    ZELKOR_FIELD(authenticated, Private);
    ZELKOR_FIELD(underage, Private);
    ZELKOR_METHOD(get_friends);
    ZELKOR_METHOD(get_authenticated);
    ZELKOR_METHOD(get_underage);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::SocialPlatforms::SocialAchievement, SOCIAL_NAMESPACE, "Achievement", "OrvexEngine")
{
    ZELKOR_FIELD(completed, Private);
    ZELKOR_FIELD(hidden, Private);
    ZELKOR_FIELD(lastReportedDate, Private);
    ZELKOR_FIELD(id, Private);
    ZELKOR_FIELD(percentCompleted, Private);
    ZELKOR_METHOD(get_id);
    ZELKOR_METHOD(get_percentCompleted);
    ZELKOR_METHOD(ToString);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::SocialPlatforms::SocialAchievementDescription, SOCIAL_NAMESPACE,
                      "AchievementDescription", "OrvexEngine")
{
    ZELKOR_FIELD(title, Private);
    ZELKOR_FIELD(image, Private);
    ZELKOR_FIELD(firstDescription, Private);
    ZELKOR_FIELD(secondDescription, Private);
    ZELKOR_FIELD(hidden, Private);
    ZELKOR_FIELD(points, Private);
    ZELKOR_FIELD(id, Private);
    ZELKOR_METHOD(get_id);
    ZELKOR_METHOD(get_title);
    ZELKOR_METHOD(ToString);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::SocialPlatforms::SocialScore, SOCIAL_NAMESPACE, "Score", "OrvexEngine")
{
    ZELKOR_FIELD(date, Private);
    ZELKOR_FIELD(formattedValue, Private);
    ZELKOR_FIELD(userID, Private);
    ZELKOR_FIELD(rank, Private);
    ZELKOR_FIELD(leaderboardID, Private);
    ZELKOR_FIELD(value, Private);
    ZELKOR_METHOD(get_leaderboardID);
    ZELKOR_METHOD(get_value);
    ZELKOR_METHOD(ToString);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::SocialPlatforms::SocialLeaderboard, SOCIAL_NAMESPACE, "Leaderboard", "OrvexEngine")
{
    ZELKOR_FIELD(loading, Private);
    ZELKOR_FIELD(localUserScore, Private);
    ZELKOR_FIELD(maxRange, Private);
    ZELKOR_FIELD(scores, Private);
    ZELKOR_FIELD(title, Private);
    ZELKOR_FIELD(userIDs, Private);
    ZELKOR_FIELD(id, Private);
    ZELKOR_FIELD(userScope, Private);
    ZELKOR_FIELD(range, Private);
    ZELKOR_FIELD(timeScope, Private);
    ZELKOR_METHOD(get_id);
    ZELKOR_METHOD(ToString);
}

namespace OrvexEngine::SocialPlatforms
{

using System::Array;
using System::String;

void SocialUserProfile::Ctor()
{
    Ctor(String::New(kDefaultUserName), String::New(kDefaultUserID), false, kDefaultState,
         zelkor::New<Texture2D>(kDefaultImageSize, kDefaultImageSize));
}

void SocialUserProfile::Ctor(String* name, String* identifier, bool friendFlag, int32_t userState, Texture2D* picture)
{
    System::Object::Ctor();
    userName = name;
    id = identifier;
    isFriend = friendFlag;
    state = userState;
    image = picture;
}

void SocialLocalUser::Ctor()
{
    SocialUserProfile::Ctor();
    friends = Array<SocialUserProfile*>::New(0);
    authenticated = false;
    underage = false;
}

void SocialAchievement::Ctor()
{
    Ctor(String::New(kDefaultID), 0.0, false, false, 0);
}

void SocialAchievement::Ctor(String* identifier, double percent, bool isCompleted, bool isHidden, int64_t date)
{
    System::Object::Ctor();
    set_id(identifier);
    set_percentCompleted(percent);
    completed = isCompleted;
    hidden = isHidden;
    lastReportedDate = date;
}

void SocialAchievementDescription::Ctor(String* identifier, String* heading, Texture2D* picture, String* first,
                                        String* second, bool isHidden, int32_t value)
{
    System::Object::Ctor();
    set_id(identifier);
    title = heading;
    image = picture;
    firstDescription = first;
    secondDescription = second;
    hidden = isHidden;
    points = value;
}

void SocialScore::Ctor(String* board, int64_t number)
{
    Ctor(board, number, String::New(SocialUserProfile::kDefaultUserID),
         int64_t(System::DateTime::get_Now().get_Ticks()), ZSTR(""), -1);
}

void SocialScore::Ctor(String* board, int64_t number, String* player, int64_t when, String* text, int32_t position)
{
    System::Object::Ctor();
    set_leaderboardID(board);
    set_value(number);
    userID = player;
    date = when;
    formattedValue = text;
    rank = position;
}

void SocialLeaderboard::Ctor()
{
    System::Object::Ctor();
    id = String::New(kDefaultID);
    range = {1, 10};
    userScope = 0;
    timeScope = 2;
    loading = false;
    localUserScore = zelkor::New<SocialScore>(id, int64_t(0));
    maxRange = 0;
    scores = Array<SocialScore*>::New(0);
    title = id;
    userIDs = Array<String*>::New(0);
}

namespace
{

System::DateTime Date(int64_t ticks)
{
    return System::DateTime::FromTicks(ticks);
}

} // namespace

String* SocialUserProfile::ToString()
{
    return String::Concat(id, kRecordSeparator, userName, kRecordSeparator, isFriend, kRecordSeparator,
                          SocialUserState(state));
}

String* SocialAchievement::ToString()
{
    return String::Concat(id, kRecordSeparator, percentCompleted, kRecordSeparator, completed, kRecordSeparator, hidden,
                          kRecordSeparator, Date(lastReportedDate));
}

String* SocialAchievementDescription::ToString()
{
    return String::Concat(id, kRecordSeparator, title, kRecordSeparator, firstDescription, kRecordSeparator,
                          secondDescription, kRecordSeparator, points, kRecordSeparator, hidden);
}

String* SocialScore::ToString()
{
    return String::Concat("Rank: '", rank, "' Value: '", value, "' Category: '", leaderboardID, "' PlayerID: '", userID,
                          "' Date: '", Date(date), "'");
}

String* SocialLeaderboard::ToString()
{
    return String::Concat("ID: '", id, "' Title: '", title, "' Loading: '", loading, "' Range: [", range.from, ",",
                          range.count, "] MaxRange: '", maxRange, "' Scores: '", zelkor::NotNull(scores)->get_Length(),
                          "' UserScope: '", SocialUserScope(userScope), "' TimeScope: '", SocialTimeScope(timeScope),
                          "' UserFilter: '", zelkor::NotNull(userIDs)->get_Length(), "'");
}

} // namespace OrvexEngine::SocialPlatforms
