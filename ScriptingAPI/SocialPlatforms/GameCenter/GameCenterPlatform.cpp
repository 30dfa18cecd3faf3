/*
 * Connects script code to the platform's Game Center service through native calls that answer
 * later. A request stores its callback in a static slot and starts the native operation; the
 * native side then fills shared arrays or passes records, and a wrapper converts them and invokes
 * the stored callback. There is one slot per kind of request, so a second request of the same kind
 * replaces the callback of the first. Most requests first check that the local user is
 * authenticated and otherwise answer at once with an empty result. Leaderboard loads go through a
 * GcLeaderboard handle, which writes scores, range and title into the script's leaderboard object.
 */
#include "ScriptingAPI/SocialPlatforms/GameCenter/GameCenterPlatform.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/SocialPlatforms/SocialRecords.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::SocialPlatforms::GameCenter::GameCenterPlatform,
                      "OrvexEngine.SocialPlatforms.GameCenter", "GameCenterPlatform", "OrvexEngine")
{
    // Makes Cctor part of class initialisation; EnsureStatics relies on this to get the arrays and
    // the board list created.
    b.StaticConstructor<&GameCenterPlatform::Cctor>();
    ZELKOR_STATIC_FIELD(s_AuthenticateCallback, Private);
    ZELKOR_STATIC_FIELD(s_FriendsCallback, Private);
    ZELKOR_STATIC_FIELD(s_AchievementDescriptionLoaderCallback, Private);
    ZELKOR_STATIC_FIELD(s_AchievementLoaderCallback, Private);
    ZELKOR_STATIC_FIELD(s_ProgressCallback, Private);
    ZELKOR_STATIC_FIELD(s_ScoreCallback, Private);
    ZELKOR_STATIC_FIELD(s_ScoreLoaderCallback, Private);
    ZELKOR_STATIC_FIELD(s_LeaderboardCallback, Private);
    ZELKOR_STATIC_FIELD(s_UsersCallback, Private);
    ZELKOR_STATIC_FIELD(s_adCache, Private);
    ZELKOR_STATIC_FIELD(s_friends, Private);
    ZELKOR_STATIC_FIELD(s_users, Private);
    ZELKOR_STATIC_FIELD(s_ResetAchievements, Private);
    ZELKOR_STATIC_FIELD(m_LocalUser, Private);
    ZELKOR_STATIC_FIELD(m_GcBoards, Private);
    ZELKOR_METHOD(Authenticate);
    ZELKOR_METHOD(LoadFriends);
    ZELKOR_METHOD(GetLocalUser);
    ZELKOR_METHOD(VerifyAuthentication);
    ZELKOR_METHOD(PopulateLocalUser);
    ZELKOR_METHOD(LoadAchievementDescriptions);
    ZELKOR_METHOD(ReportProgress);
    ZELKOR_METHOD(LoadAchievements);
    ZELKOR_METHOD(ReportScore);
    ZELKOR_METHOD(LoadScores);
    ZELKOR_METHOD(LoadLeaderboardScores);
    ZELKOR_METHOD(IsLeaderboardLoading);
    ZELKOR_METHOD(LoadUsers);
    ZELKOR_METHOD(ResetAllAchievements);
    ZELKOR_METHOD(ShowDefaultAchievementBanner);
    ZELKOR_METHOD(ShowAchievementsUI);
    ZELKOR_METHOD(ShowLeaderboardUI);
    ZELKOR_METHOD(ShowSpecificLeaderboardUI);
    ZELKOR_METHOD(NewLeaderboard);
    ZELKOR_METHOD(NewAchievement);
    ZELKOR_METHOD(AuthenticateCallbackWrapper);
    ZELKOR_METHOD(ClearFriends);
    ZELKOR_METHOD(SetFriends);
    ZELKOR_METHOD(SetFriendImage);
    ZELKOR_METHOD(TriggerFriendsCallbackWrapper);
    ZELKOR_METHOD(ClearUsers);
    ZELKOR_METHOD(SetUser);
    ZELKOR_METHOD(SetUserImage);
    ZELKOR_METHOD(TriggerUsersCallbackWrapper);
    ZELKOR_METHOD(ClearAchievementDescriptions);
    ZELKOR_METHOD(SetAchievementDescription);
    ZELKOR_METHOD(SetAchievementDescriptionImage);
    ZELKOR_METHOD(TriggerAchievementDescriptionCallback);
    ZELKOR_METHOD(AchievementCallbackWrapper);
    ZELKOR_METHOD(ProgressCallbackWrapper);
    ZELKOR_METHOD(ScoreCallbackWrapper);
    ZELKOR_METHOD(ScoreLoaderCallbackWrapper);
    ZELKOR_METHOD(LeaderboardCallbackWrapper);
    ZELKOR_METHOD(TriggerResetAchievementCallback);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::SocialPlatforms::GameCenter::GcLeaderboard, "OrvexEngine.SocialPlatforms.GameCenter",
                      "GcLeaderboard", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_FIELD(m_InternalLeaderboard, Private);
    ZELKOR_FIELD(m_GenericLeaderboard, Private);
    b.Constructor<OrvexEngine::SocialPlatforms::SocialLeaderboard*>();
    ZELKOR_METHOD(IsFor);
    ZELKOR_METHOD(Loading);
    ZELKOR_METHOD(Dispose);
    ZELKOR_METHOD(SetScores);
    ZELKOR_METHOD(SetLocalScore);
    ZELKOR_METHOD(SetMaxRange);
    ZELKOR_METHOD(SetTitle);
}

namespace OrvexEngine::SocialPlatforms::GameCenter
{

using System::Array;
using System::String;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;
using BoardList = System::Collections::Generic::List<GcLeaderboard*>;

// Plain null pointers during C++ static initialisation. The script arrays and the list are created
// later, by Cctor, when the class is initialised.
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_AuthenticateCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_FriendsCallback = nullptr;
GameCenterPlatform::DescriptionsCallback* GameCenterPlatform::s_AchievementDescriptionLoaderCallback = nullptr;
GameCenterPlatform::AchievementsCallback* GameCenterPlatform::s_AchievementLoaderCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_ProgressCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_ScoreCallback = nullptr;
GameCenterPlatform::ScoresCallback* GameCenterPlatform::s_ScoreLoaderCallback = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_LeaderboardCallback = nullptr;
GameCenterPlatform::ProfilesCallback* GameCenterPlatform::s_UsersCallback = nullptr;
Array<SocialAchievementDescription*>* GameCenterPlatform::s_adCache = nullptr;
Array<SocialUserProfile*>* GameCenterPlatform::s_friends = nullptr;
Array<SocialUserProfile*>* GameCenterPlatform::s_users = nullptr;
GameCenterPlatform::BoolCallback* GameCenterPlatform::s_ResetAchievements = nullptr;
SocialLocalUser* GameCenterPlatform::m_LocalUser = nullptr;
BoardList* GameCenterPlatform::m_GcBoards = nullptr;

namespace
{
// Has the runtime initialise the class before its statics are touched. Methods entered directly
// from native code need this call themselves; requests guarded by VerifyAuthentication get it
// through GetLocalUser.
void EnsureStatics()
{
    // The class is looked up on the first call and kept, which matters as nearly every entry point
    // comes through here.
    static ZelkorClass* const s_Class = zelkor::ClassOf<GameCenterPlatform>();
    zelkor_runtime_class_init(s_Class);
}

// Lets a request pass a null callback when the caller does not want the answer. The slot is not
// cleared afterwards, so a further answer of the same kind reaches the same callback again.
template <class Callback, class... A> void InvokeIfSet(Callback* callback, A... arguments)
{
    if (callback != nullptr)
        callback->Invoke(arguments...);
}

void Notice(const char* text)
{
    Debug::Log(String::New(text));
}

// An answer may come before anything asked for the local user (Authenticate
// takes one but need not be given it): it is made here rather than raising
// and losing the answer.
void EnsureLocalUser()
{
    // This only creates the object. Its data comes from PopulateLocalUser, or stays at the
    // defaults until that runs.
    if (GameCenterPlatform::m_LocalUser == nullptr)
        GameCenterPlatform::m_LocalUser = zelkor::New<SocialLocalUser>();
}
} // namespace

// Empty arrays rather than null let an answer that arrives without a preceding Clear call, such as
// a friends answer with no entries, still deliver a valid array.
void GameCenterPlatform::Cctor()
{
    s_adCache = Array<SocialAchievementDescription*>::New(0);
    s_friends = Array<SocialUserProfile*>::New(0);
    s_users = Array<SocialUserProfile*>::New(0);
    m_GcBoards = BoardList::New();
}

void GameCenterPlatform::ResetForTests()
{
    // Initialising first matters: if the class were initialised later, Cctor would run then and
    // replace what a test had already set up.
    EnsureStatics();
    s_AuthenticateCallback = nullptr;
    s_FriendsCallback = nullptr;
    s_AchievementDescriptionLoaderCallback = nullptr;
    s_AchievementLoaderCallback = nullptr;
    s_ProgressCallback = nullptr;
    s_ScoreCallback = nullptr;
    s_ScoreLoaderCallback = nullptr;
    s_LeaderboardCallback = nullptr;
    s_UsersCallback = nullptr;
    s_ResetAchievements = nullptr;
    m_LocalUser = nullptr;
    // Called directly to get fresh arrays and an empty board list, because the class has already
    // been initialised by this point.
    Cctor();
}

// This and the following Internal_ methods share one pattern. The binding is a function-local
// static, constructed on the first call and reused afterwards. The text names the native function
// and the template argument gives its signature, so both have to agree with the native side.
void GameCenterPlatform::Internal_Authenticate()
{
    static InternalCall<void()> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate", kStaticCall);
    s_Call();
}

bool GameCenterPlatform::Internal_Authenticated()
{
    static InternalCall<bool()> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated", kStaticCall);
    return s_Call();
}

String* GameCenterPlatform::Internal_UserName()
{
    static InternalCall<String*()> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName", kStaticCall);
    return s_Call();
}

String* GameCenterPlatform::Internal_UserID()
{
    static InternalCall<String*()> s_Call("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID",
                                          kStaticCall);
    return s_Call();
}

bool GameCenterPlatform::Internal_Underage()
{
    static InternalCall<bool()> s_Call("OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage",
                                       kStaticCall);
    return s_Call();
}

Texture2D* GameCenterPlatform::Internal_UserImage()
{
    static InternalCall<Texture2D*()> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage", kStaticCall);
    return s_Call();
}

void GameCenterPlatform::Internal_LoadFriends()
{
    static InternalCall<void()> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends", kStaticCall);
    s_Call();
}

void GameCenterPlatform::Internal_LoadAchievementDescriptions()
{
    static InternalCall<void()> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions", kStaticCall);
    s_Call();
}

void GameCenterPlatform::Internal_LoadAchievements()
{
    static InternalCall<void()> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements", kStaticCall);
    s_Call();
}

void GameCenterPlatform::Internal_ReportProgress(String* id, double progress)
{
    static InternalCall<void(String*, double)> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress", kStaticCall);
    s_Call(id, progress);
}

void GameCenterPlatform::Internal_ReportScore(int64_t score, String* category)
{
    static InternalCall<void(int64_t, String*)> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore", kStaticCall);
    s_Call(score, category);
}

void GameCenterPlatform::Internal_LoadScores(String* category)
{
    static InternalCall<void(String*)> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores", kStaticCall);
    s_Call(category);
}

void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    static InternalCall<void()> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI", kStaticCall);
    s_Call();
}

void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    static InternalCall<void()> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI", kStaticCall);
    s_Call();
}

void GameCenterPlatform::Internal_LoadUsers(Array<String*>* userIds)
{
    static InternalCall<void(Array<String*>*)> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers", kStaticCall);
    s_Call(userIds);
}

void GameCenterPlatform::Internal_ResetAllAchievements()
{
    static InternalCall<void()> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements", kStaticCall);
    s_Call();
}

void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool value)
{
    static InternalCall<void(bool)> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner",
        kStaticCall);
    s_Call(value);
}

void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(String* leaderboardID, int32_t timeScope)
{
    static InternalCall<void(String*, int32_t)> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI", kStaticCall);
    s_Call(leaderboardID, timeScope);
}

// The user argument is ignored: the answer goes to the shared m_LocalUser, whichever object the
// caller passed.
void GameCenterPlatform::Authenticate(SocialLocalUser*, BoolCallback* callback)
{
    EnsureStatics();
    // Stored before the native call, so that an answer given during that call already finds its
    // callback. The other requests keep the same order.
    s_AuthenticateCallback = callback;
    Internal_Authenticate();
}

// Does not check authentication, unlike most loads below; the outcome arrives through
// TriggerFriendsCallbackWrapper.
void GameCenterPlatform::LoadFriends(SocialLocalUser*, BoolCallback* callback)
{
    EnsureStatics();
    s_FriendsCallback = callback;
    Internal_LoadFriends();
}

// Creates the user on first use and fills it as soon as the native side reports a login, even when
// no authentication callback was given.
SocialLocalUser* GameCenterPlatform::GetLocalUser()
{
    EnsureStatics();
    if (m_LocalUser == nullptr)
        m_LocalUser = zelkor::New<SocialLocalUser>();
    // The id doubles as the "not filled yet" mark. While it is still kDefaultUserID and the native
    // side is authenticated, the data is fetched; once a real id is stored, later calls return the
    // object without fetching again.
    if (Internal_Authenticated() &&
        String::Equals(m_LocalUser->get_id(), String::New(SocialUserProfile::kDefaultUserID)))
        PopulateLocalUser();
    return m_LocalUser;
}

// The common gate of the guarded requests. Besides answering, it initialises the class and may
// fill the local user, so the callers can use the statics right after it. A refusal is logged.
bool GameCenterPlatform::VerifyAuthentication()
{
    if (GetLocalUser()->get_authenticated())
        return true;
    Notice(kNotAuthenticated);
    return false;
}

// Copies the native user's state into the existing object instead of replacing it, so references
// that scripts already hold see the new data. The user has to exist: callers create it first.
void GameCenterPlatform::PopulateLocalUser()
{
    EnsureStatics();
    SocialLocalUser* user = zelkor::NotNull(m_LocalUser);
    user->SetAuthenticated(Internal_Authenticated());
    user->SetUserName(Internal_UserName());
    user->SetUserID(Internal_UserID());
    user->SetUnderage(Internal_Underage());
    user->SetImage(Internal_UserImage());
}

void GameCenterPlatform::LoadAchievementDescriptions(DescriptionsCallback* callback)
{
    if (!VerifyAuthentication())
    {
        // The refusal is delivered inside this call, before it returns, and here the callback must
        // not be null. The slot is left alone, so an earlier request that is still waiting keeps
        // its callback. The other guarded loads and reports refuse in the same way.
        zelkor::NotNull(callback)->Invoke(Array<SocialAchievementDescription*>::New(0));
        return;
    }
    s_AchievementDescriptionLoaderCallback = callback;
    Internal_LoadAchievementDescriptions();
}

void GameCenterPlatform::ReportProgress(String* id, double progress, BoolCallback* callback)
{
    if (!VerifyAuthentication())
    {
        // False stands for both "not authenticated" here and a failure reported later by
        // ProgressCallbackWrapper; the logged notice tells the two apart.
        zelkor::NotNull(callback)->Invoke(false);
        return;
    }
    s_ProgressCallback = callback;
    Internal_ReportProgress(id, progress);
}

void GameCenterPlatform::LoadAchievements(AchievementsCallback* callback)
{
    if (!VerifyAuthentication())
    {
        zelkor::NotNull(callback)->Invoke(Array<SocialAchievement*>::New(0));
        return;
    }
    s_AchievementLoaderCallback = callback;
    Internal_LoadAchievements();
}

void GameCenterPlatform::ReportScore(int64_t score, String* board, BoolCallback* callback)
{
    if (!VerifyAuthentication())
    {
        zelkor::NotNull(callback)->Invoke(false);
        return;
    }
    // Separate from s_ProgressCallback, so a score report and an achievement report can be under
    // way at the same time.
    s_ScoreCallback = callback;
    Internal_ReportScore(score, board);
}

void GameCenterPlatform::LoadScores(String* category, ScoresCallback* callback)
{
    if (!VerifyAuthentication())
    {
        zelkor::NotNull(callback)->Invoke(Array<SocialScore*>::New(0));
        return;
    }
    // Filled by a load that names just a category; scores for a leaderboard object use
    // s_LeaderboardCallback and are written into that object instead.
    s_ScoreLoaderCallback = callback;
    Internal_LoadScores(category);
}

// Starts a load whose results are written into the board itself; the callback only learns whether
// it succeeded.
void GameCenterPlatform::LoadLeaderboardScores(System::Object* board, BoolCallback* callback)
{
    if (!VerifyAuthentication())
    {
        zelkor::NotNull(callback)->Invoke(false);
        return;
    }
    s_LeaderboardCallback = callback;
    SocialLeaderboard* leaderboard = board != nullptr ? zelkor::Cast<SocialLeaderboard>(board) : nullptr;
    GcLeaderboard* handle = zelkor::New<GcLeaderboard>(leaderboard);
    // The list keeps the handle reachable while the native side works with it. Without it the
    // handle could be collected, and its finalizer would release the native part in the middle of
    // the load. IsLeaderboardLoading also finds handles through this list.
    m_GcBoards->Add(handle);
    Array<String*>* filter = zelkor::NotNull(zelkor::NotNull(leaderboard)->get_userIDs());
    String* id = leaderboard->get_id();
    // An empty user filter selects the query by rank range and user scope. With a filter, for
    // instance two ids, those users' scores are asked for, and neither the range nor the user
    // scope is passed on.
    if (filter->get_Length() == 0)
    {
        const ScoreRange range = leaderboard->get_range();
        handle->Internal_LoadScores(id, range.from, range.count, leaderboard->get_userScope(),
                                    leaderboard->get_timeScope());
    }
    else
    {
        handle->Internal_LoadScoresWithUsers(id, leaderboard->get_timeScope(), filter);
    }
}

// Answers from the first handle in the list that belongs to the board. False therefore covers
// three cases: not authenticated, no handle for this board, and a load that has ended.
bool GameCenterPlatform::IsLeaderboardLoading(System::Object* board)
{
    if (!VerifyAuthentication())
        return false;
    SocialLeaderboard* leaderboard = board != nullptr ? zelkor::Cast<SocialLeaderboard>(board) : nullptr;
    for (GcLeaderboard* handle : *m_GcBoards)
    {
        if (handle->IsFor(leaderboard))
            return handle->Loading();
    }
    return false;
}

// The ids go to the native side as they are. The profiles come back through ClearUsers, SetUser
// and SetUserImage before TriggerUsersCallbackWrapper hands them over.
void GameCenterPlatform::LoadUsers(Array<String*>* userIds, ProfilesCallback* callback)
{
    if (!VerifyAuthentication())
    {
        zelkor::NotNull(callback)->Invoke(Array<SocialUserProfile*>::New(0));
        return;
    }
    s_UsersCallback = callback;
    Internal_LoadUsers(userIds);
}

void GameCenterPlatform::ResetAllAchievements(BoolCallback* callback)
{
    // Needed here because this request skips VerifyAuthentication, which would otherwise have
    // initialised the class.
    EnsureStatics();
    s_ResetAchievements = callback;
    Internal_ResetAllAchievements();
}

// This and the three UI methods below use no static state, so they neither initialise the class
// nor check authentication.
void GameCenterPlatform::ShowDefaultAchievementBanner(bool value)
{
    Internal_ShowDefaultAchievementBanner(value);
}

void GameCenterPlatform::ShowAchievementsUI()
{
    Internal_ShowAchievementsUI();
}

void GameCenterPlatform::ShowLeaderboardUI()
{
    Internal_ShowLeaderboardUI();
}

void GameCenterPlatform::ShowSpecificLeaderboardUI(String* leaderboardID, int32_t timeScope)
{
    Internal_ShowSpecificLeaderboardUI(leaderboardID, timeScope);
}

SocialLeaderboard* GameCenterPlatform::NewLeaderboard()
{
    return zelkor::New<SocialLeaderboard>();
}

SocialAchievement* GameCenterPlatform::NewAchievement()
{
    return zelkor::New<SocialAchievement>();
}

// Result 1 means success and any other value failure: 0 and 2 both reach the callback as false.
void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    EnsureStatics();
    // Without a callback the user is not filled here either; GetLocalUser does that on its next
    // call.
    if (s_AuthenticateCallback == nullptr)
        return;
    EnsureLocalUser();
    // Has to come before the callback, which will typically read the local user's name and id
    // straight away.
    PopulateLocalUser();
    s_AuthenticateCallback->Invoke(result == 1);
}

// Prepares the friends array for size entries. When the length already fits, the array is kept
// with its old entries until SetFriends writes over them.
void GameCenterPlatform::ClearFriends(int32_t size)
{
    EnsureStatics();
    ResizeProfileArray(s_friends, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t index)
{
    EnsureStatics();
    data.AddToArray(s_friends, index);
}

// The profile at this index has to be stored first through SetFriends, as the image is set on that
// object.
void GameCenterPlatform::SetFriendImage(Texture2D* texture, int32_t index)
{
    EnsureStatics();
    SafeSetImageAt(s_friends, texture, index);
}

// Last step of a friends answer. The array is given to the local user before the callback runs, so
// the callback can read the friends from there. This happens for a failed result as well, with
// whatever the array holds.
void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    EnsureStatics();
    if (s_friends != nullptr)
    {
        EnsureLocalUser();
        m_LocalUser->SetFriends(s_friends);
    }
    InvokeIfSet(s_FriendsCallback, result == 1);
}

// Works like ClearFriends but on a separate array, so loading users does not disturb the friends
// list.
void GameCenterPlatform::ClearUsers(int32_t size)
{
    EnsureStatics();
    ResizeProfileArray(s_users, size);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t index)
{
    EnsureStatics();
    data.AddToArray(s_users, index);
}

void GameCenterPlatform::SetUserImage(Texture2D* texture, int32_t index)
{
    EnsureStatics();
    SafeSetImageAt(s_users, texture, index);
}

void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    EnsureStatics();
    // The callback gets the shared array, not a copy. A later load with the same number of users
    // reuses that array, so code that needs the profiles for longer should copy them.
    InvokeIfSet(s_UsersCallback, s_users);
}

// The size is the number of descriptions about to follow. As with the profiles, an array of the
// right length is reused, and otherwise a new one with null entries takes its place.
void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    EnsureStatics();
    if (s_adCache == nullptr || s_adCache->get_Length() != size)
        s_adCache = Array<SocialAchievementDescription*>::New(size);
}

// Converts the native record and replaces the entry at index. It has to run before
// SetAchievementDescriptionImage for the same index, which needs the object stored here.
void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t index)
{
    EnsureStatics();
    (*zelkor::NotNull(s_adCache))[index] = data.ToAchievementDescription();
}

void GameCenterPlatform::SetAchievementDescriptionImage(Texture2D* texture, int32_t index)
{
    EnsureStatics();
    Array<SocialAchievementDescription*>* cache = zelkor::NotNull(s_adCache);
    // With 3 descriptions the indexes 0 to 2 are accepted, while -1 and 3 are logged and the image
    // is ignored.
    if (index < 0 || index >= cache->get_Length())
    {
        Notice(kBadDescriptionImageIndex);
        return;
    }
    zelkor::NotNull((*cache)[index])->SetImage(texture);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    EnsureStatics();
    // The empty array from Cctor passes this test, so a load that finds nothing is still answered.
    if (s_AchievementDescriptionLoaderCallback == nullptr || s_adCache == nullptr)
        return;
    // An empty result is merely logged; the callback below runs all the same, so the caller is not
    // left waiting.
    if (s_adCache->get_Length() == 0)
        Notice(kNoDescriptions);
    s_AchievementDescriptionLoaderCallback->Invoke(s_adCache);
}

void GameCenterPlatform::AchievementCallbackWrapper(Array<GcAchievementData>* result)
{
    EnsureStatics();
    // Tested before the result is looked at, so with nobody waiting neither a null result nor the
    // conversion matters.
    if (s_AchievementLoaderCallback == nullptr)
        return;
    Array<GcAchievementData>* records = zelkor::NotNull(result);
    if (records->get_Length() == 0)
        Notice(kNoAchievements);
    // Each call builds a new array, one script object per native record in the same order, so
    // callers may keep what they receive.
    auto* achievements = Array<SocialAchievement*>::New(records->get_Length());
    for (int32_t i = 0; i < records->get_Length(); ++i)
        (*achievements)[i] = (*records)[i].ToAchievement();
    s_AchievementLoaderCallback->Invoke(achievements);
}

// A plain success flag, unlike the integer results of the authentication and friends answers, so
// no comparison with 1 is needed.
void GameCenterPlatform::ProgressCallbackWrapper(bool success)
{
    EnsureStatics();
    InvokeIfSet(s_ProgressCallback, success);
}

void GameCenterPlatform::ScoreCallbackWrapper(bool success)
{
    EnsureStatics();
    InvokeIfSet(s_ScoreCallback, success);
}

// Converts records as AchievementCallbackWrapper does, but passes an empty result on without
// logging a notice.
void GameCenterPlatform::ScoreLoaderCallbackWrapper(Array<GcScoreData>* result)
{
    EnsureStatics();
    if (s_ScoreLoaderCallback == nullptr)
        return;
    Array<GcScoreData>* records = zelkor::NotNull(result);
    auto* scores = Array<SocialScore*>::New(records->get_Length());
    for (int32_t i = 0; i < records->get_Length(); ++i)
        (*scores)[i] = (*records)[i].ToScore();
    s_ScoreLoaderCallback->Invoke(scores);
}

// Carries no scores: those reach the board through the GcLeaderboard setters.
void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    EnsureStatics();
    InvokeIfSet(s_LeaderboardCallback, success);
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool success)
{
    EnsureStatics();
    InvokeIfSet(s_ResetAchievements, success);
}

// Takes the pointer by reference so that the new array replaces the caller's static field. Going
// from 5 entries to 3 allocates a new array; going from 5 to 5 changes nothing.
void GameCenterPlatform::ResizeProfileArray(Array<SocialUserProfile*>*& array, int32_t size)
{
    if (array == nullptr || array->get_Length() != size)
        array = Array<SocialUserProfile*>::New(size);
}

void GameCenterPlatform::SafeSetImageAt(Array<SocialUserProfile*>* array, Texture2D* texture, int32_t index)
{
    Array<SocialUserProfile*>* profiles = zelkor::NotNull(array);
    // A bad index costs just the image: the two notices are logged, the profile list stays as it
    // was and the answer carries on.
    if (index < 0 || index >= profiles->get_Length())
    {
        // No placeholder texture is made here: nothing would use it.
        Notice(kBadImageIndex);
        Notice(kImageDropped);
        return;
    }
    // An index within range may still hold null in a freshly sized array, so the profile has to be
    // stored before its image.
    zelkor::NotNull((*profiles)[index])->SetImage(texture);
}

// Keeps a reference to the script's board, which the setters below write into. The board may be
// null, and those setters then do nothing.
void GcLeaderboard::Ctor(SocialLeaderboard* board)
{
    System::Object::Ctor();
    m_GenericLeaderboard = board;
}

// An instance binding, so the handle itself is passed as the first argument, ahead of the declared
// parameters. The scopes travel as plain integers.
void GcLeaderboard::Internal_LoadScores(String* category, int32_t from, int32_t count, int32_t userScope,
                                        int32_t timeScope)
{
    static InternalCall<void(GcLeaderboard*, String*, int32_t, int32_t, int32_t, int32_t)> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores", kInstanceCall);
    s_Call(this, category, from, count, userScope, timeScope);
}

// Takes the time scope before the user list and has no range or user scope, in contrast to
// Internal_LoadScores.
void GcLeaderboard::Internal_LoadScoresWithUsers(String* category, int32_t timeScope, Array<String*>* userIDs)
{
    static InternalCall<void(GcLeaderboard*, String*, int32_t, Array<String*>*)> s_Call(
        "OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers", kInstanceCall);
    s_Call(this, category, timeScope, userIDs);
}

// Asks the native side on each call; no loading state is kept in the script object.
bool GcLeaderboard::Loading()
{
    static InternalCall<bool(GcLeaderboard*)> s_Call("OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading",
                                                     kInstanceCall);
    return s_Call(this);
}

// Releases the native part. It can be called explicitly and is also called by Finalize.
void GcLeaderboard::Dispose()
{
    static InternalCall<void(GcLeaderboard*)> s_Call("OrvexEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose",
                                                     kInstanceCall);
    s_Call(this);
}

void GcLeaderboard::Finalize()
{
    // A failing release must not keep the base finalizer from running.
    try
    {
        Dispose();
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
    }
    System::Object::Finalize();
}

// Replaces the board's scores with converted records. A handle without a board ignores the data
// before looking at it, so null records matter only when there is a board.
void GcLeaderboard::SetScores(Array<GcScoreData>* scoreDatas)
{
    if (m_GenericLeaderboard == nullptr)
        return;
    Array<GcScoreData>* records = zelkor::NotNull(scoreDatas);
    auto* scores = Array<SocialScore*>::New(records->get_Length());
    for (int32_t i = 0; i < records->get_Length(); ++i)
        (*scores)[i] = (*records)[i].ToScore();
    m_GenericLeaderboard->SetScores(scores);
}

// The local player's own score is delivered apart from the list, so it can be set even when that
// player is not among the loaded scores.
void GcLeaderboard::SetLocalScore(GcScoreData scoreData)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetLocalUserScore(scoreData.ToScore());
}

// Forwarded to the board unchanged and unsigned, without being compared with the range that was
// asked for.
void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(String* title)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}

} // namespace OrvexEngine::SocialPlatforms::GameCenter
