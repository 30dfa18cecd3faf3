#pragma once
// Stand-in for the social score service (subsystem 20) until it is built:
// what the flow asks of it (support, the enabled flag, the capability, the
// local player's sign-in) as values tests set, and authentication with its
// listeners, the one callback slot and the challenges' availability.
// Journal: ScoreServiceJournal().
#include "Game/Seams/SeamJournal.h"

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
};

} // namespace Quenmoor
