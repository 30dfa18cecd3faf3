#pragma once
// Stand-in for the social score service (subsystem 20) until it is built:
// what the flow asks of it (support, the enabled flag, the capability, the
// local player's sign-in) as values tests set, and authentication with its
// listeners, the one callback slot and the challenges' availability; the
// player's achievements (their load with its two notifications, which tests
// raise, and progress reports) and the binding's player-authenticated event.
// Journal: ScoreServiceJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor
{

SeamJournal& ScoreServiceJournal();

class SocialScoreService final : public System::Object
{
    ZELKOR_CLASS(SocialScoreService, System::Object)

    using AuthHandler = System::Delegate<void()>;

    static bool IsSupported() { return supported; }
    static bool IsEnabled() { return enabled; }
    static bool IsAuthenticated() { return authenticated; }
    static bool HasCapability() { return capable; }
    static void Authenticate();
    static void AddAuthListeners(AuthHandler* onSuccess, AuthHandler* onFailure);
    static void RemoveAuthListeners(AuthHandler* onSuccess, AuthHandler* onFailure);
    // Replaces the callback held in the one slot.
    static void SetCallback(AuthHandler* handler);
    static bool AreChallengesAvailable(bool refresh);
    // A score for a leaderboard: "SocialScoreService.ReportScore board value".
    static void ReportScore(int64_t value, System::String* leaderboardId);
    static AuthHandler* callback;

    static bool supported;
    static bool enabled;
    static bool authenticated;
    static bool capable;
    static System::Event<void()> authSucceeded;
    static System::Event<void()> authFailed;
    static void ResetForTests();

    using IdList = System::Collections::Generic::List<System::String*>;
    using AchievementsLoadedHandler = System::Delegate<void(IdList*)>;
    using AchievementsFailedHandler = System::Delegate<void(System::String*)>;
    static void AddAchievementsLoadedHandler(AchievementsLoadedHandler* handler);
    static void RemoveAchievementsLoadedHandler(AchievementsLoadedHandler* handler);
    static void AddAchievementsFailedHandler(AchievementsFailedHandler* handler);
    static void RemoveAchievementsFailedHandler(AchievementsFailedHandler* handler);
    // "SocialScoreService.LoadAchievements"; the answer is one of the two
    // notifications, raised by tests.
    static void LoadAchievements();
    // "SocialScoreService.ReportAchievementProgress id percent".
    static void ReportAchievementProgress(System::String* achievementId, float percent);
    static void RaiseAchievementsLoaded(IdList* ids) { achievementsLoaded.Raise(ids); }
    static void RaiseAchievementsFailed(System::String* error) { achievementsFailed.Raise(error); }
    static System::Event<void(IdList*)> achievementsLoaded;
    static System::Event<void(System::String*)> achievementsFailed;
};

class SocialScoreBinding final : public System::Object
{
    ZELKOR_CLASS(SocialScoreBinding, System::Object)

    // Adds a handler to the player-authenticated event, raised by tests.
    static void AddAuthenticationHandler(SocialScoreService::AuthHandler* handler);
    static void RaisePlayerAuthenticated() { playerAuthenticated.Raise(); }
    static System::Event<void()> playerAuthenticated;
};

} // namespace Quenmoor
