/*
 * Joins script callers to Game Center by two separate sets of methods that share nothing but
 * static fields. A request returns before its answer exists, and the answer arrives as a later
 * call that carries no request identifier. Friends, users and achievement descriptions come back
 * piecemeal: a call with a size, calls that each deliver one record or image by index, then a
 * trigger. Achievements and scores come back whole, in one array. Leaderboard loads differ again,
 * since their records go to a GcLeaderboard object and the platform's own result method receives
 * just a success flag.
 */
#pragma once
// OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform: the social
// platform of the device. A request keeps its caller's callback in a static
// field and starts the native operation; the native layer later calls a
// result method here by name, which converts the records and invokes the
// latest callback of that kind. GcLeaderboard is the handle one leaderboard
// load answers through.
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/SocialPlatforms/GameCenter/GameCenterRecords.h"

#include <cstdint>

namespace System::Collections::Generic
{
template <class T> class List;
}

namespace OrvexEngine::SocialPlatforms
{
class SocialLeaderboard;
class SocialLocalUser;
} // namespace OrvexEngine::SocialPlatforms

namespace OrvexEngine::SocialPlatforms::GameCenter
{

// Declared ahead of its definition because the static list in the platform class names it.
class GcLeaderboard;

// Declares no instance fields, so separate platform objects share the same callbacks, record
// arrays, local user and board list.
class GameCenterPlatform final : public System::Object
{
    ZELKOR_CLASS(GameCenterPlatform, System::Object)

    static constexpr const char* kNotAuthenticated = "Not authenticated to Game Center: the request was not sent.";
    static constexpr const char* kBadDescriptionImageIndex =
        "An achievement description image arrived for an index outside the descriptions; it is dropped.";
    static constexpr const char* kNoDescriptions = "Game Center returned no achievement descriptions.";
    static constexpr const char* kNoAchievements = "Game Center returned no achievements.";
    static constexpr const char* kBadImageIndex = "A profile image arrived for an index outside the profile array.";
    static constexpr const char* kImageDropped = "The profile image is dropped.";

    using BoolCallback = System::Action<bool>;
    using DescriptionsCallback = System::Action<System::Array<SocialAchievementDescription*>*>;
    using AchievementsCallback = System::Action<System::Array<SocialAchievement*>*>;
    using ScoresCallback = System::Action<System::Array<SocialScore*>*>;
    using ProfilesCallback = System::Action<System::Array<SocialUserProfile*>*>;

    static void Cctor();
    // Leaves the statics alone, so creating another platform object does not disturb a request
    // still waiting for its answer.
    void Ctor() { System::Object::Ctor(); }

    // Internal calls.
    static void Internal_Authenticate();
    // Answers directly, unlike Internal_Authenticate, which returns nothing and has its outcome
    // delivered to AuthenticateCallbackWrapper.
    static bool Internal_Authenticated();
    static System::String* Internal_UserName();
    static System::String* Internal_UserID();
    static bool Internal_Underage();
    static Texture2D* Internal_UserImage();
    static void Internal_LoadFriends();
    static void Internal_LoadAchievementDescriptions();
    static void Internal_LoadAchievements();
    // The matching result carries one bool, without the id or the progress, so it cannot tell
    // which report it answers.
    static void Internal_ReportProgress(System::String* id, double progress);
    // The score goes out as one 64-bit value, but a GcScoreData brings it back as two 32-bit
    // halves.
    static void Internal_ReportScore(int64_t score, System::String* category);
    static void Internal_LoadScores(System::String* category);
    static void Internal_ShowAchievementsUI();
    static void Internal_ShowLeaderboardUI();
    static void Internal_LoadUsers(System::Array<System::String*>* userIds);
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    static void Internal_ShowSpecificLeaderboardUI(System::String* leaderboardID, int32_t timeScope);

    // Requests; the local-user arguments are not used.
    void Authenticate(SocialLocalUser* user, BoolCallback* callback);
    // The callback learns only success or failure; unlike the callback of LoadUsers, it is not
    // handed the profiles.
    void LoadFriends(SocialLocalUser* user, BoolCallback* callback);
    SocialLocalUser* GetLocalUser();
    bool VerifyAuthentication();
    static void PopulateLocalUser();
    void LoadAchievementDescriptions(DescriptionsCallback* callback);
    void ReportProgress(System::String* id, double progress, BoolCallback* callback);
    void LoadAchievements(AchievementsCallback* callback);
    void ReportScore(int64_t score, System::String* board, BoolCallback* callback);
    void LoadScores(System::String* category, ScoresCallback* callback);
    // The board arrives untyped, while GcLeaderboard is built from a SocialLeaderboard, so a cast
    // has to come in between.
    void LoadLeaderboardScores(System::Object* board, BoolCallback* callback);
    bool IsLeaderboardLoading(System::Object* board);
    void LoadUsers(System::Array<System::String*>* userIds, ProfilesCallback* callback);
    void ResetAllAchievements(BoolCallback* callback);
    static void ShowDefaultAchievementBanner(bool value);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();
    static void ShowSpecificLeaderboardUI(System::String* leaderboardID, int32_t timeScope);
    SocialLeaderboard* NewLeaderboard();
    SocialAchievement* NewAchievement();

    // Result methods, called by name by the native layer.
    static void AuthenticateCallbackWrapper(int32_t result);
    static void ClearFriends(int32_t size);
    // The index is a position in the profile array, so that array must already have its size when
    // the record is stored.
    static void SetFriends(GcUserProfileData data, int32_t index);
    static void SetFriendImage(Texture2D* texture, int32_t index);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void ClearUsers(int32_t size);
    static void SetUser(GcUserProfileData data, int32_t index);
    static void SetUserImage(Texture2D* texture, int32_t index);
    // Takes no success flag: the callback for users receives an array of profiles instead of a
    // bool.
    static void TriggerUsersCallbackWrapper();
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t index);
    static void SetAchievementDescriptionImage(Texture2D* texture, int32_t index);
    static void TriggerAchievementDescriptionCallback();
    // The records come together in one array, so this kind has no size or index steps and no
    // static array to collect into.
    static void AchievementCallbackWrapper(System::Array<GcAchievementData>* result);
    static void ProgressCallbackWrapper(bool success);
    static void ScoreCallbackWrapper(bool success);
    static void ScoreLoaderCallbackWrapper(System::Array<GcScoreData>* result);
    // Carries no scores; those reach the board through GcLeaderboard::SetScores.
    static void LeaderboardCallbackWrapper(bool success);
    static void TriggerResetAchievementCallback(bool success);

    // The array pointer is passed by reference, so a resize can put a different array object into
    // the caller's field, such as s_friends or s_users.
    static void ResizeProfileArray(System::Array<SocialUserProfile*>*& array, int32_t size);
    // Receives the pointer by value: it can change a profile inside the array but cannot replace
    // the caller's array.
    static void SafeSetImageAt(System::Array<SocialUserProfile*>* array, Texture2D* texture, int32_t index);

    // Tests: every static back to its state after class initialisation.
    static void ResetForTests();

    // One slot for each kind of request, not a queue: storing a new callback overwrites the one
    // before it.
    static BoolCallback* s_AuthenticateCallback;
    static BoolCallback* s_FriendsCallback;
    static DescriptionsCallback* s_AchievementDescriptionLoaderCallback;
    static AchievementsCallback* s_AchievementLoaderCallback;
    static BoolCallback* s_ProgressCallback;
    static BoolCallback* s_ScoreCallback;
    static ScoresCallback* s_ScoreLoaderCallback;
    static BoolCallback* s_LeaderboardCallback;
    static ProfilesCallback* s_UsersCallback;
    static System::Array<SocialAchievementDescription*>* s_adCache;
    static System::Array<SocialUserProfile*>* s_friends;
    static System::Array<SocialUserProfile*>* s_users;
    static BoolCallback* s_ResetAchievements;
    static SocialLocalUser* m_LocalUser;
    // Static despite its prefix, like m_LocalUser. IsFor can match an entry to a caller's board.
    static System::Collections::Generic::List<GcLeaderboard*>* m_GcBoards;
};

// Pairs an untyped native pointer with the script-side board that the results are meant for.
class GcLeaderboard final : public System::Object
{
    ZELKOR_CLASS(GcLeaderboard, System::Object)

    void Ctor(SocialLeaderboard* board);
    // Compares identity, not content: two boards with equal settings are still different boards
    // here.
    bool IsFor(SocialLeaderboard* board) { return m_GenericLeaderboard == board; }

    void Internal_LoadScores(System::String* category, int32_t from, int32_t count, int32_t userScope,
                             int32_t timeScope);
    // Selects scores by a list of users, so it takes neither the range nor the user scope of
    // Internal_LoadScores.
    void Internal_LoadScoresWithUsers(System::String* category, int32_t timeScope,
                                      System::Array<System::String*>* userIDs);
    bool Loading();
    void Dispose();
    void Finalize() override;

    // Receives raw records, which need GcScoreData::ToScore before they can serve as SocialScore
    // objects.
    void SetScores(System::Array<GcScoreData>* scoreDatas);
    void SetLocalScore(GcScoreData scoreData);
    // Unsigned, while the range in Internal_LoadScores is signed; comparing the two directly would
    // turn -1 into 4,294,967,295.
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(System::String* title);

    // Untyped, so the compiler cannot check what is stored here or passed on to native code.
    void* m_InternalLeaderboard;
    SocialLeaderboard* m_GenericLeaderboard;
};

} // namespace OrvexEngine::SocialPlatforms::GameCenter
