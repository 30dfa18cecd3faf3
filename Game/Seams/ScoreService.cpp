/*
 * Keeps the score service's state in static fields and writes the requests made of it to one
 * journal, without contacting a service. Requests such as Authenticate and LoadAchievements return
 * nothing and raise nothing; handlers added to the events run only when an event is raised
 * separately. SocialScoreBinding has an event of its own but shares the journal and the reset. As
 * the state is static, it lasts from one test to the next until ResetForTests runs.
 */
#include "Game/Seams/ScoreService.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SocialScoreService, "", "SocialScoreService", "Game")
{
    using Quenmoor::SocialScoreService;
    b.Sealed();
    ZELKOR_STATIC_FIELD(supported, Public);
    ZELKOR_STATIC_FIELD(enabled, Public);
    ZELKOR_STATIC_FIELD(authenticated, Public);
    ZELKOR_STATIC_FIELD(capable, Public);
    ZELKOR_STATIC_FIELD(authSucceeded, Private);
    ZELKOR_STATIC_FIELD(authFailed, Private);
    ZELKOR_STATIC_FIELD(callback, Private);
    ZELKOR_STATIC_FIELD(achievementsLoaded, Private);
    ZELKOR_STATIC_FIELD(achievementsFailed, Private);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SocialScoreBinding, "", "SocialScoreBinding", "Game")
{
    using Quenmoor::SocialScoreBinding;
    b.Sealed();
    ZELKOR_STATIC_FIELD(playerAuthenticated, Private);
}

namespace Quenmoor
{

// The starting values of the flags are repeated in ResetForTests, so a change to one needs the
// same change there.
bool SocialScoreService::supported = true;
SocialScoreService::AuthHandler* SocialScoreService::callback = nullptr;
bool SocialScoreService::enabled = false;
bool SocialScoreService::authenticated = false;
bool SocialScoreService::capable = false;
System::Event<void()> SocialScoreService::authSucceeded;
System::Event<void()> SocialScoreService::authFailed;
System::Event<void(SocialScoreService::IdList*)> SocialScoreService::achievementsLoaded;
System::Event<void(System::String*)> SocialScoreService::achievementsFailed;
System::Event<void()> SocialScoreBinding::playerAuthenticated;

SeamJournal& ScoreServiceJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void SocialScoreService::ReportScore(int64_t value, System::String* leaderboardId)
{
    // Builds the text only while journals record, so a call otherwise costs no string work.
    // Leaderboard "b1" with 250 gives "SocialScoreService.ReportScore b1 250"; a null id leaves
    // two spaces before the value.
    if (SeamJournal::IsRecording())
        ScoreServiceJournal().Record("SocialScoreService.ReportScore " +
                                     (leaderboardId ? leaderboardId->ToUtf8() : std::string()) + " " +
                                     std::to_string(value));
}

// Changes no state: authenticated stays as it was, and neither authSucceeded nor authFailed is
// raised.
void SocialScoreService::Authenticate()
{
    ScoreServiceJournal().Record("SocialScoreService.Authenticate");
}

void SocialScoreService::AddAuthListeners(AuthHandler* onSuccess, AuthHandler* onFailure)
{
    ScoreServiceJournal().Record("SocialScoreService.AddAuthListeners");
    authSucceeded += onSuccess;
    authFailed += onFailure;
}

// The two handlers must come in the same order as in AddAuthListeners, since each is taken only
// from its own event.
void SocialScoreService::RemoveAuthListeners(AuthHandler* onSuccess, AuthHandler* onFailure)
{
    ScoreServiceJournal().Record("SocialScoreService.RemoveAuthListeners");
    authSucceeded -= onSuccess;
    authFailed -= onFailure;
}

void SocialScoreService::SetCallback(AuthHandler* handler)
{
    ScoreServiceJournal().Record("SocialScoreService.SetCallback");
    callback = handler;
}

bool SocialScoreService::AreChallengesAvailable(bool refresh)
{
    ScoreServiceJournal().Record(std::string("SocialScoreService.AreChallengesAvailable ") +
                                 (refresh ? "true" : "false"));
    // The same flag that HasCapability reads; refresh shows only in the journal.
    return capable;
}

void SocialScoreService::ResetForTests()
{
    callback = nullptr;
    supported = true;
    enabled = false;
    authenticated = false;
    capable = false;
    // Setting an event to null drops its handlers at once, so those a finished test left behind
    // can't run in the next. The journal is not cleared here.
    authSucceeded.Set(nullptr);
    authFailed.Set(nullptr);
    achievementsLoaded.Set(nullptr);
    achievementsFailed.Set(nullptr);
    SocialScoreBinding::playerAuthenticated.Set(nullptr);
}

// Adding and removing achievement handlers isn't journaled, unlike the sign-in listeners.
void SocialScoreService::AddAchievementsLoadedHandler(AchievementsLoadedHandler* handler)
{
    achievementsLoaded += handler;
}

void SocialScoreService::RemoveAchievementsLoadedHandler(AchievementsLoadedHandler* handler)
{
    achievementsLoaded -= handler;
}

void SocialScoreService::AddAchievementsFailedHandler(AchievementsFailedHandler* handler)
{
    achievementsFailed += handler;
}

void SocialScoreService::RemoveAchievementsFailedHandler(AchievementsFailedHandler* handler)
{
    achievementsFailed -= handler;
}

void SocialScoreService::LoadAchievements()
{
    ScoreServiceJournal().Record("SocialScoreService.LoadAchievements");
}

void SocialScoreService::ReportAchievementProgress(System::String* achievementId, float percent)
{
    ScoreServiceJournal().Record("SocialScoreService.ReportAchievementProgress " +
                                 (achievementId ? achievementId->ToUtf8() : std::string()) + " " +
                                 JournalNumber(percent));
}

void SocialScoreBinding::AddAuthenticationHandler(SocialScoreService::AuthHandler* handler)
{
    ScoreServiceJournal().Record("SocialScoreBinding.AddAuthenticationHandler");
    playerAuthenticated += handler;
}

} // namespace Quenmoor
