/*
 * Puts a score service with leaderboards, achievements, friends and challenges behind static
 * operations, which fetch one manager component and, if it is alive, forward to its virtual Impl
 * methods. The Impl bodies here are the defaults for a missing service: availability queries
 * answer false, and load and report requests raise their failure event at once. Replies come in as
 * text through the message methods, which parse it where needed and raise static events. The
 * signed-in player is kept on the manager, and the two authentication replies replace or clear it.
 * Listeners subscribe before asking, since a default failure is raised before the request returns.
 */
#include "Game/Services/SocialScore/SocialScoreBinding.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_ENUM(SocialScoreLeaderboardTimeScope, "", "SocialScoreLeaderboardTimeScope", "Game")
{
    b.Value("Today", SocialScoreLeaderboardTimeScope::Today)
        .Value("Week", SocialScoreLeaderboardTimeScope::Week)
        .Value("AllTime", SocialScoreLeaderboardTimeScope::AllTime);
}

ZELKOR_REGISTER_CLASS(Dravik::SocialScoreBinding, "Dravik", "SocialScoreBinding", "Game")
{
    using Dravik::SocialScoreBinding;
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_STATIC_FIELD(AnalyticsEventName, Public);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(verboseLogging, Private);
    // The one instance field in this list: the signed-in player belongs to the manager object, so
    // dropping the manager also drops the player, while the static events and their subscribers
    // stay.
    ZELKOR_FIELD(localPlayer, Public);
    ZELKOR_STATIC_FIELD(LocalPlayerAuthenticateSuccessEvent, Public);
    ZELKOR_STATIC_FIELD(LocalPlayerAuthenticateFailedEvent, Public);
    ZELKOR_STATIC_FIELD(LocalPlayerSignedOutEvent, Public);
    ZELKOR_STATIC_FIELD(LocalPlayerChangedEvent, Public);
    ZELKOR_STATIC_FIELD(FriendsListReceivedEvent, Public);
    ZELKOR_STATIC_FIELD(FriendsListFailedEvent, Public);
    ZELKOR_STATIC_FIELD(LoadPlayerPhotoSucceededEvent, Public);
    ZELKOR_STATIC_FIELD(LoadPlayerPhotoFailedEvent, Public);
    ZELKOR_STATIC_FIELD(LoadLeaderboardInfoSucceededEvent, Public);
    ZELKOR_STATIC_FIELD(LoadLeaderboardInfoFailedEvent, Public);
    ZELKOR_STATIC_FIELD(ReportScoreSucceededEvent, Public);
    ZELKOR_STATIC_FIELD(ReportScoreFailedEvent, Public);
    ZELKOR_STATIC_FIELD(ShowLeaderboardSucceededEvent, Public);
    ZELKOR_STATIC_FIELD(ShowLeaderboardFailedEvent, Public);
    ZELKOR_STATIC_FIELD(LeaderboardDismissedEvent, Public);
    ZELKOR_STATIC_FIELD(RetrieveScoresSucceededEvent, Public);
    ZELKOR_STATIC_FIELD(RetrieveScoresFailedEvent, Public);
    ZELKOR_STATIC_FIELD(ReportAchievementSucceededEvent, Public);
    ZELKOR_STATIC_FIELD(ReportAchievementFailedEvent, Public);
    ZELKOR_STATIC_FIELD(LoadAchievementsSucceededEvent, Public);
    ZELKOR_STATIC_FIELD(LoadAchievementsFailedEvent, Public);
    ZELKOR_STATIC_FIELD(LoadAchievementDescriptionsSucceededEvent, Public);
    ZELKOR_STATIC_FIELD(LoadAchievementDescriptionsFailedEvent, Public);
    ZELKOR_STATIC_FIELD(ResetAchievementsSucceededEvent, Public);
    ZELKOR_STATIC_FIELD(ResetAchievementsFailedEvent, Public);
    ZELKOR_STATIC_FIELD(ShowAchievementsSucceededEvent, Public);
    ZELKOR_STATIC_FIELD(ShowAchievementsFailedEvent, Public);
    ZELKOR_STATIC_FIELD(AchievementsDismissedEvent, Public);
    ZELKOR_STATIC_FIELD(GetChallengesSucceededEvent, Public);
    ZELKOR_STATIC_FIELD(GetChallengesFailedEvent, Public);
    ZELKOR_STATIC_FIELD(ShowChallengesSucceededEvent, Public);
    ZELKOR_STATIC_FIELD(ShowChallengesFailedEvent, Public);
    ZELKOR_STATIC_FIELD(ChallengesDismissedEvent, Public);
    ZELKOR_STATIC_FIELD(SendFriendsChallengeSucceededEvent, Public);
    ZELKOR_STATIC_FIELD(SendFriendsChallengeFailedEvent, Public);
    ZELKOR_STATIC_FIELD(LocalPlayerDidSelectChallengeEvent, Public);
    ZELKOR_STATIC_FIELD(playerAuthenticated, Public);
    // The plug-in's replies, delivered by name.
    ZELKOR_METHOD(LocalPlayerAuthenticateSuccess);
    // The names from here on have to stay equal to those the plug-in sends; a renamed method would
    // no longer receive its reply.
    ZELKOR_METHOD(LocalPlayerAuthenticateFailed);
    ZELKOR_METHOD(FriendsListReceived);
    ZELKOR_METHOD(FriendsListFailed);
    ZELKOR_METHOD(LoadPlayerPhotoSucceeded);
    ZELKOR_METHOD(LoadPlayerPhotoFailed);
    ZELKOR_METHOD(LoadLeaderboardInfoSucceeded);
    ZELKOR_METHOD(LoadLeaderboardInfoFailed);
    ZELKOR_METHOD(ReportScoreSucceeded);
    ZELKOR_METHOD(ReportScoreFailed);
    ZELKOR_METHOD(ShowLeaderboardSucceeded);
    ZELKOR_METHOD(ShowLeaderboardFailed);
    ZELKOR_METHOD(LeaderboardDismissed);
    ZELKOR_METHOD(RetrieveScoresSucceeded);
    ZELKOR_METHOD(RetrieveScoresFailed);
    ZELKOR_METHOD(ReportAchievementSucceeded);
    ZELKOR_METHOD(ReportAchievementFailed);
    ZELKOR_METHOD(LoadAchievementsSucceeded);
    ZELKOR_METHOD(LoadAchievementsFailed);
    ZELKOR_METHOD(LoadAchievementDescriptionsSucceeded);
    ZELKOR_METHOD(LoadAchievementDescriptionsFailed);
    ZELKOR_METHOD(ResetAchievementsSucceeded);
    ZELKOR_METHOD(ResetAchievementsFailed);
    ZELKOR_METHOD(ShowAchievementsSucceeded);
    ZELKOR_METHOD(ShowAchievementsFailed);
    ZELKOR_METHOD(AchievementsDismissed);
    ZELKOR_METHOD(GetChallengesSucceeded);
    ZELKOR_METHOD(GetChallengesFailed);
    ZELKOR_METHOD(ShowChallengesSucceeded);
    ZELKOR_METHOD(ShowChallengesFailed);
    ZELKOR_METHOD(ChallengesDismissed);
    ZELKOR_METHOD(SendFriendsChallengeSucceeded);
    ZELKOR_METHOD(SendFriendsChallengeFailed);
    ZELKOR_METHOD(LocalPlayerDidSelectChallenge);
}

using System::String;

namespace Dravik
{

String* SocialScoreBinding::logTag = ZSTR("SocialScoreBinding");
String* SocialScoreBinding::AnalyticsEventName = ZSTR("Score Challenge Sent");
zelkor::EngineRef<SocialScoreBinding> SocialScoreBinding::instance;
zelkor::EngineRef<OrvexEngine::GameObject> SocialScoreBinding::instanceObject;
// Static so that the setting can be stored and read without a live manager.
bool SocialScoreBinding::verboseLogging = true;
// The events are static: listeners can subscribe before the manager exists and stay subscribed if
// it is replaced. Failure events carry a text, either the plug-in's own or one made here for a
// reply that cannot be read.
SocialScoreBinding::Event<void(SocialScorePlayerInfo*)> SocialScoreBinding::LocalPlayerAuthenticateSuccessEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::LocalPlayerAuthenticateFailedEvent;
SocialScoreBinding::Event<void()> SocialScoreBinding::LocalPlayerSignedOutEvent;
SocialScoreBinding::Event<void()> SocialScoreBinding::LocalPlayerChangedEvent;
SocialScoreBinding::Event<void(SocialScoreList<SocialScorePlayerInfo*>*)> SocialScoreBinding::FriendsListReceivedEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::FriendsListFailedEvent;
// Carries the player and the photo's file name as the reply gave it.
SocialScoreBinding::Event<void(SocialScorePlayerInfo*, String*)> SocialScoreBinding::LoadPlayerPhotoSucceededEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::LoadPlayerPhotoFailedEvent;
SocialScoreBinding::Event<void(SocialScoreList<SocialScoreLeaderboardInfo*>*)>
    SocialScoreBinding::LoadLeaderboardInfoSucceededEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::LoadLeaderboardInfoFailedEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::ReportScoreSucceededEvent;
// The only failure event with two texts; ReportScoreFailed fills the first with the message and
// the second with an empty string.
SocialScoreBinding::Event<void(String*, String*)> SocialScoreBinding::ReportScoreFailedEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::ShowLeaderboardSucceededEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::ShowLeaderboardFailedEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::LeaderboardDismissedEvent;
SocialScoreBinding::Event<void(SocialScoreList<SocialScoreScoreInfo*>*)>
    SocialScoreBinding::RetrieveScoresSucceededEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::RetrieveScoresFailedEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::ReportAchievementSucceededEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::ReportAchievementFailedEvent;
SocialScoreBinding::Event<void(SocialScoreList<SocialScoreAchievementInfo*>*)>
    SocialScoreBinding::LoadAchievementsSucceededEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::LoadAchievementsFailedEvent;
SocialScoreBinding::Event<void(SocialScoreList<SocialScoreAchievementDescriptionInfo*>*)>
    SocialScoreBinding::LoadAchievementDescriptionsSucceededEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::LoadAchievementDescriptionsFailedEvent;
SocialScoreBinding::Event<void()> SocialScoreBinding::ResetAchievementsSucceededEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::ResetAchievementsFailedEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::ShowAchievementsSucceededEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::ShowAchievementsFailedEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::AchievementsDismissedEvent;
SocialScoreBinding::Event<void(SocialScoreList<SocialScoreChallengeInfo*>*)>
    SocialScoreBinding::GetChallengesSucceededEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::GetChallengesFailedEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::ShowChallengesSucceededEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::ShowChallengesFailedEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::ChallengesDismissedEvent;
// The flag tells whether a challenge was really issued; false also stands for a reply that could
// not be read.
SocialScoreBinding::Event<void(bool)> SocialScoreBinding::SendFriendsChallengeSucceededEvent;
SocialScoreBinding::Event<void(String*)> SocialScoreBinding::SendFriendsChallengeFailedEvent;
SocialScoreBinding::Event<void()> SocialScoreBinding::LocalPlayerDidSelectChallengeEvent;
// Sign-in without the player as argument, raised right after LocalPlayerAuthenticateSuccessEvent
// and reached through the add and remove handler operations.
SocialScoreBinding::Event<void()> SocialScoreBinding::playerAuthenticated;

namespace
{
// Asks the engine through a reference, since a plain null test does not show whether the object
// behind a raw pointer still exists. The static operations test this before they call an Impl.
bool Alive(SocialScoreBinding* binding)
{
    return zelkor::EngineRef<SocialScoreBinding>(binding).IsAlive();
}

// A success reply's JSON object, or null when it does not parse (outside
// data: the reader raises on an empty or cut text).
JsonObject* TryParseObject(String* text)
{
    // Null and empty texts are sorted out before the reader, so the catch below is left with texts
    // that are present but malformed.
    if (!text || text->get_Length() == 0)
        return nullptr;
    try
    {
        return Json::DeserializeDictionary(text);
    }
    catch (const zelkor::ScriptException&)
    {
        return nullptr;
    }
}
} // namespace

String* SocialScoreBinding::NotSupportedText()
{
    return ZSTR("The score service is not available on this platform");
}

// Puts the raw reply into the message, so a listener can see what arrived: the cut text "[{" gives
// "Could not read the score service's reply: [{".
String* SocialScoreBinding::ParseFailureText(String* text)
{
    return String::Format(ZSTR("Could not read the score service's reply: {0}"), text);
}

String* SocialScoreBinding::PhotoReplyFailureText(String* text)
{
    return String::Format(ZSTR("The photo reply lacks the player or the file: {0}"), text);
}

String* SocialScoreBinding::ReportScoreFailedPrefix()
{
    // Ends in a space because ReportScoreFailed joins the reason directly behind it.
    return ZSTR("Score report failed: ");
}

// Names the achievement because the failure event has only one text to tell the listener which
// report failed: "first_win" gives "Achievement first_win cannot be reported on this platform".
String* SocialScoreBinding::ReportAchievementUnsupportedText(String* identifier)
{
    return String::Format(ZSTR("Achievement {0} cannot be reported on this platform"), identifier);
}

// One argument only, which the format refers to as {0}; the tag is shared by the whole binding.
void SocialScoreBinding::Log(String* format, System::Object* argument)
{
    DravikLog::LogInfo(logTag, format, argument);
}

// Returns the cached manager, or has GetServiceInstance make one and fill both static references.
// There is no platform test here: SocialScoreBindingIOS is asked for everywhere, and the bodies in
// this class answer whatever it leaves to them.
SocialScoreBinding* SocialScoreBinding::get_Instance()
{
    if (instance)
        return instance.Get();
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikSocialScoreManager");
    steps.logTag = logTag;
    steps.creatingText = ZSTR("Creating the score service's manager object");
    steps.createdText = ZSTR("The score service's manager object is made");
    steps.hidden = true;
    return GetServiceInstance<SocialScoreBinding, SocialScoreBindingIOS>(instance, &instanceObject, steps);
}

void SocialScoreBinding::SetVerboseLogging(bool on)
{
    // Stored before the manager is fetched, so the setting holds when no manager is alive and is
    // already in place when the Impl runs.
    verboseLogging = on;
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->SetVerboseLoggingImpl(on);
}

bool SocialScoreBinding::GetVerboseLogging()
{
    SocialScoreBinding* binding = get_Instance();
    // With the default Impl both branches give the stored flag; a subclass may answer with a state
    // of its own.
    return Alive(binding) ? binding->GetVerboseLoggingImpl() : verboseLogging;
}

// With the default Impl the value has no effect, but the call still brings the manager into being
// if there was none.
void SocialScoreBinding::NoOp(bool value)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->NoOpImpl(value);
}

// Without a live manager the Impl is not called and the answer is false, so a caller cannot tell a
// missing manager from a missing service. The other yes-or-no service queries follow the same
// pattern.
bool SocialScoreBinding::IsAvailable()
{
    SocialScoreBinding* binding = get_Instance();
    return Alive(binding) && binding->IsAvailableImpl();
}

bool SocialScoreBinding::AreChallengesSupported()
{
    SocialScoreBinding* binding = get_Instance();
    return Alive(binding) && binding->AreChallengesSupportedImpl();
}

bool SocialScoreBinding::IsAuthenticated()
{
    SocialScoreBinding* binding = get_Instance();
    // Asks the Impl and does not look at localPlayer, so the two answers come from different
    // sources.
    return Alive(binding) && binding->IsAuthenticatedImpl();
}

// The outcome arrives only through events. Without a live manager the request is dropped and no
// failure event is raised; this goes for the other requests below as well.
void SocialScoreBinding::Authenticate()
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->AuthenticateImpl();
}

void SocialScoreBinding::LoadPlayerPhoto(bool useLargeImage)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->LoadPlayerPhotoImpl(useLargeImage);
}

void SocialScoreBinding::RetrieveFriends(bool loadProfileImages, bool useLargeImages)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->RetrieveFriendsImpl(loadProfileImages, useLargeImages);
}

void SocialScoreBinding::LoadLeaderboardInfo()
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->LoadLeaderboardInfoImpl();
}

// The form without a context has an Impl of its own, whose default forwards with context 0.
void SocialScoreBinding::ReportScore(int64_t score, String* leaderboardId)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->ReportScoreImpl(score, leaderboardId);
}

void SocialScoreBinding::ReportScore(int64_t score, uint64_t context, String* leaderboardId)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->ReportScoreImpl(score, context, leaderboardId);
}

void SocialScoreBinding::ShowLeaderboard(String* leaderboardId, TimeScope timeScope)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->ShowLeaderboardImpl(leaderboardId, timeScope);
}

// Range and scope go on unchanged; nothing is clamped or checked at this level.
void SocialScoreBinding::RetrieveScores(String* leaderboardId, bool friendsOnly, TimeScope timeScope,
                                        int32_t rangeStart, int32_t rangeLength)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->RetrieveScoresImpl(leaderboardId, friendsOnly, timeScope, rangeStart, rangeLength);
}

bool SocialScoreBinding::GetShowAchievementBanner()
{
    SocialScoreBinding* binding = get_Instance();
    return Alive(binding) && binding->GetShowAchievementBannerImpl();
}

// Stored only by an Impl that keeps it. With the default bodies setting true and reading back
// gives false, and the three challenge banner switches behave the same way.
void SocialScoreBinding::SetShowAchievementBanner(bool value)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->SetShowAchievementBannerImpl(value);
}

bool SocialScoreBinding::GetShowReceivedChallengeBanner()
{
    SocialScoreBinding* binding = get_Instance();
    return Alive(binding) && binding->GetShowReceivedChallengeBannerImpl();
}

void SocialScoreBinding::SetShowReceivedChallengeBanner(bool value)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->SetShowReceivedChallengeBannerImpl(value);
}

bool SocialScoreBinding::GetShowCompletedChallengeBanner()
{
    SocialScoreBinding* binding = get_Instance();
    return Alive(binding) && binding->GetShowCompletedChallengeBannerImpl();
}

void SocialScoreBinding::SetShowCompletedChallengeBanner(bool value)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->SetShowCompletedChallengeBannerImpl(value);
}

bool SocialScoreBinding::GetShowRemoteCompletedChallengeBanner()
{
    SocialScoreBinding* binding = get_Instance();
    return Alive(binding) && binding->GetShowRemoteCompletedChallengeBannerImpl();
}

void SocialScoreBinding::SetShowRemoteCompletedChallengeBanner(bool value)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->SetShowRemoteCompletedChallengeBannerImpl(value);
}

// The percentage is passed on as given, without a range check.
void SocialScoreBinding::ReportAchievement(String* identifier, float percentComplete)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->ReportAchievementImpl(identifier, percentComplete);
}

void SocialScoreBinding::LoadAchievements()
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->LoadAchievementsImpl();
}

void SocialScoreBinding::LoadAchievementDescriptions()
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->LoadAchievementDescriptionsImpl();
}

void SocialScoreBinding::ResetAchievements()
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->ResetAchievementsImpl();
}

void SocialScoreBinding::ShowAchievements()
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->ShowAchievementsImpl();
}

// The two flags are independent, and both may be false; nothing here treats that case specially.
void SocialScoreBinding::GetChallenges(bool scoreChallenges, bool achievementChallenges)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->GetChallengesImpl(scoreChallenges, achievementChallenges);
}

void SocialScoreBinding::ShowChallenges()
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->ShowChallengesImpl();
}

void SocialScoreBinding::ShowFriendsChallengeSendDialogForLeaderboardScore(int64_t score, String* leaderboardId,
                                                                           String* message)
{
    SocialScoreBinding* binding = get_Instance();
    if (Alive(binding))
        binding->ShowFriendsChallengeSendDialogForLeaderboardScoreImpl(score, leaderboardId, message);
}

// Does not fetch the manager, so a handler can be added before one exists and adding it creates
// none. A sign-in that has already happened is not repeated for a late handler, which has to ask
// IsAuthenticated itself.
void SocialScoreBinding::AddAuthenticationHandler(System::Delegate<void()>* handler)
{
    playerAuthenticated += handler;
}

// Takes the same handler that was added; no manager is needed or made.
void SocialScoreBinding::RemoveAuthenticationHandler(System::Delegate<void()>* handler)
{
    playerAuthenticated -= handler;
}

// Empty because SetVerboseLogging has already stored the flag; a subclass overrides it to pass the
// setting on.
void SocialScoreBinding::SetVerboseLoggingImpl(bool) {}

bool SocialScoreBinding::GetVerboseLoggingImpl()
{
    return verboseLogging;
}

void SocialScoreBinding::NoOpImpl(bool) {}

// False unless overridden, so a caller that asks first can avoid requests that would only fail.
bool SocialScoreBinding::IsAvailableImpl()
{
    return false;
}

bool SocialScoreBinding::AreChallengesSupportedImpl()
{
    return false;
}

bool SocialScoreBinding::IsAuthenticatedImpl()
{
    return false;
}

void SocialScoreBinding::AuthenticateImpl()
{
    // Goes through the reply method and not straight to the event, so localPlayer is cleared and a
    // sign-out is announced if a player was set.
    LocalPlayerAuthenticateFailed(NotSupportedText());
}

void SocialScoreBinding::LoadPlayerPhotoImpl(bool)
{
    // Raised directly and at once: the listener runs before LoadPlayerPhoto returns. The load,
    // list and show defaults that raise a failure below work the same way.
    LoadPlayerPhotoFailedEvent.Raise(NotSupportedText());
}

void SocialScoreBinding::RetrieveFriendsImpl(bool, bool)
{
    FriendsListFailedEvent.Raise(NotSupportedText());
}

void SocialScoreBinding::LoadLeaderboardInfoImpl()
{
    LoadLeaderboardInfoFailedEvent.Raise(NotSupportedText());
}

// Through the virtual operation: a subclass that overrides only the form
// with a context hears both.
void SocialScoreBinding::ReportScoreImpl(int64_t score, String* leaderboardId)
{
    // Raises nothing itself, so one report without a context leads to one failure event and not
    // two.
    ReportScoreImpl(score, uint64_t(0), leaderboardId);
}

void SocialScoreBinding::ReportScoreImpl(int64_t, uint64_t, String*)
{
    // Uses the reply method to get the same shape as a plug-in failure: "Score report failed: The
    // score service is not available on this platform" with an empty second text.
    ReportScoreFailed(NotSupportedText());
}

void SocialScoreBinding::ShowLeaderboardImpl(String*, TimeScope)
{
    ShowLeaderboardFailedEvent.Raise(NotSupportedText());
}

void SocialScoreBinding::RetrieveScoresImpl(String*, bool, TimeScope, int32_t, int32_t)
{
    RetrieveScoresFailedEvent.Raise(NotSupportedText());
}

bool SocialScoreBinding::GetShowAchievementBannerImpl()
{
    return false;
}

void SocialScoreBinding::SetShowAchievementBannerImpl(bool) {}

bool SocialScoreBinding::GetShowReceivedChallengeBannerImpl()
{
    return false;
}

void SocialScoreBinding::SetShowReceivedChallengeBannerImpl(bool) {}

bool SocialScoreBinding::GetShowCompletedChallengeBannerImpl()
{
    return false;
}

void SocialScoreBinding::SetShowCompletedChallengeBannerImpl(bool) {}

bool SocialScoreBinding::GetShowRemoteCompletedChallengeBannerImpl()
{
    return false;
}

void SocialScoreBinding::SetShowRemoteCompletedChallengeBannerImpl(bool) {}

void SocialScoreBinding::ReportAchievementImpl(String* identifier, float)
{
    // The progress value plays no part in the failure; the identifier does, so that a listener
    // with several reports under way can match it.
    ReportAchievementFailedEvent.Raise(ReportAchievementUnsupportedText(identifier));
}

void SocialScoreBinding::LoadAchievementsImpl()
{
    LoadAchievementsFailedEvent.Raise(NotSupportedText());
}

void SocialScoreBinding::LoadAchievementDescriptionsImpl()
{
    LoadAchievementDescriptionsFailedEvent.Raise(NotSupportedText());
}

void SocialScoreBinding::ResetAchievementsImpl()
{
    ResetAchievementsFailedEvent.Raise(NotSupportedText());
}

void SocialScoreBinding::ShowAchievementsImpl()
{
    ShowAchievementsFailedEvent.Raise(NotSupportedText());
}

void SocialScoreBinding::GetChallengesImpl(bool, bool)
{
    GetChallengesFailedEvent.Raise(NotSupportedText());
}

void SocialScoreBinding::ShowChallengesImpl()
{
    ShowChallengesFailedEvent.Raise(NotSupportedText());
}

// Raises neither the success nor the failure event, so a caller that waits for an answer asks
// AreChallengesSupported first.
void SocialScoreBinding::ShowFriendsChallengeSendDialogForLeaderboardScoreImpl(int64_t, String*, String*) {}

// The exit for replies that need no parsing: listeners get the text as it arrived, null and empty
// included.
void SocialScoreBinding::RaiseTextEvent(String*, const Event<void(String*)>& event, String* text)
{
    event.Raise(text);
}

// Turns a list reply into exactly one of the two events: the records when they could be read,
// otherwise a failure text that quotes the reply. The record type and the prefix go to the reader,
// and the caller supplies the matching pair of events. An empty reply to a friends request ends in
// FriendsListFailedEvent.
template <class T>
void SocialScoreBinding::RaiseList(String* text, const char16_t* prefix,
                                   const Event<void(SocialScoreList<T*>*)>& succeeded,
                                   const Event<void(String*)>& failed)
{
    SocialScoreList<T*>* records = nullptr;
    // A null or empty text skips the reader and leaves records null, which leads to the failure
    // event.
    if (text && text->get_Length() > 0)
    {
        try
        {
            records = SocialScoreRecordList::Read<T>(text, String::FromUtf16(prefix));
        }
        catch (const zelkor::ScriptException&)
        {
            records = nullptr;
        }
    }
    // Outside the try on purpose of scope: an exception raised by a listener is not caught above
    // and does not turn a good reply into a failure. A list counts as success whatever its length,
    // as only null fails.
    if (records)
        succeeded.Raise(records);
    else
        failed.Raise(ParseFailureText(text));
}

// Replaces the signed-in player and then tells the listeners. A first sign-in raises two events, a
// repeated one raises LocalPlayerChangedEvent as a third.
void SocialScoreBinding::LocalPlayerAuthenticateSuccess(String* text)
{
    SocialScorePlayerInfo* player = nullptr;
    try
    {
        // The constructor reads the reply's JSON and raises on a text it cannot read, so it stays
        // inside the try.
        player = zelkor::New<SocialScorePlayerInfo>(text);
    }
    catch (const zelkor::ScriptException&)
    {
        // A reply that does not read still names a signed-in player.
        player = zelkor::New<SocialScorePlayerInfo>();
    }
    SocialScorePlayerInfo* previous = localPlayer;
    // Set before the first event, so a listener that looks at localPlayer already finds the new
    // player; the old one is kept aside for the test at the end.
    localPlayer = player;
    LocalPlayerAuthenticateSuccessEvent.Raise(player);
    playerAuthenticated.Raise();
    // Tests for an earlier player, not for a different one: signing in again as the same player
    // raises the event too.
    if (previous)
        LocalPlayerChangedEvent.Raise();
}

// Also the way out of a session: a failure clears the player. Without an earlier player only the
// failed event is raised; with one, the signed-out event follows it.
void SocialScoreBinding::LocalPlayerAuthenticateFailed(String* text)
{
    SocialScorePlayerInfo* previous = localPlayer;
    // Cleared before the events, so listeners no longer find the old player.
    localPlayer = nullptr;
    LocalPlayerAuthenticateFailedEvent.Raise(text);
    if (previous)
        LocalPlayerSignedOutEvent.Raise();
}

void SocialScoreBinding::FriendsListReceived(String* text)
{
    // A list that cannot be read raises the same failure event as a failure sent by the plug-in.
    RaiseList<SocialScorePlayerInfo>(text, u"Friend", FriendsListReceivedEvent, FriendsListFailedEvent);
}

// Needs both a readable player and a file name; if either is missing, the reply ends in the
// failure event although the plug-in reported success.
void SocialScoreBinding::LoadPlayerPhotoSucceeded(String* text)
{
    SocialScorePlayerInfo* player = nullptr;
    String* path = nullptr;
    // A reply that does not parse leaves player and path null, and the final test turns that into
    // a failure.
    if (JsonObject* reply = TryParseObject(text))
    {
        // The player is a text inside the reply, JSON within JSON, which the player constructor
        // reads in a second step just as it reads a sign-in reply.
        String* playerText = JsonDict::GetString(reply, ZSTR("Player"));
        path = JsonDict::GetString(reply, ZSTR("PhotoFilename"));
        if (playerText && path)
        {
            try
            {
                player = zelkor::New<SocialScorePlayerInfo>(playerText);
            }
            catch (const zelkor::ScriptException&)
            {
                // Unlike at sign-in no blank player takes its place: a photo whose owner cannot be
                // read counts as failed.
                player = nullptr;
            }
        }
    }
    if (player && path)
        LoadPlayerPhotoSucceededEvent.Raise(player, path);
    else
        LoadPlayerPhotoFailedEvent.Raise(PhotoReplyFailureText(text));
}

void SocialScoreBinding::ReportScoreFailed(String* text)
{
    // The text "timeout" reaches listeners as "Score report failed: timeout". The second argument
    // is always empty here.
    ReportScoreFailedEvent.Raise(String::Concat(ReportScoreFailedPrefix(), text), String::Empty());
}

// The reply's text is dropped, since the event has no argument.
void SocialScoreBinding::ResetAchievementsSucceeded(String*)
{
    ResetAchievementsSucceededEvent.Raise();
}

// Raises the success event whatever the reply holds, with false when it cannot be read. A reply of
// {"IssuedChallenge":true} gives true, and an empty text gives false; the failure event comes only
// from SendFriendsChallengeFailed.
void SocialScoreBinding::SendFriendsChallengeSucceeded(String* text)
{
    bool issued = false;
    if (JsonObject* reply = TryParseObject(text))
    {
        try
        {
            // A value the reader refuses raises here and is caught below, so it counts as not
            // issued.
            issued = JsonDict::GetBool(reply, ZSTR("IssuedChallenge"));
        }
        catch (const zelkor::ScriptException&)
        {
            issued = false;
        }
    }
    SendFriendsChallengeSucceededEvent.Raise(issued);
}

void SocialScoreBinding::LocalPlayerDidSelectChallenge(String*)
{
    LocalPlayerDidSelectChallengeEvent.Raise();
}

// From here on come replies whose text is handed on unread. FriendsListFailedEvent thus carries
// the plug-in's own wording here and the parse failure text when it comes from
// FriendsListReceived.
void SocialScoreBinding::FriendsListFailed(String* text)
{
    RaiseTextEvent(ZSTR("FriendsListFailed"), FriendsListFailedEvent, text);
}

// Shares its event with photo replies that lack a part, which carry a text made in this class.
void SocialScoreBinding::LoadPlayerPhotoFailed(String* text)
{
    RaiseTextEvent(ZSTR("LoadPlayerPhotoFailed"), LoadPlayerPhotoFailedEvent, text);
}

void SocialScoreBinding::LoadLeaderboardInfoFailed(String* text)
{
    RaiseTextEvent(ZSTR("LoadLeaderboardInfoFailed"), LoadLeaderboardInfoFailedEvent, text);
}

// Passed on without a prefix, while ReportScoreFailed adds one.
void SocialScoreBinding::ReportScoreSucceeded(String* text)
{
    RaiseTextEvent(ZSTR("ReportScoreSucceeded"), ReportScoreSucceededEvent, text);
}

void SocialScoreBinding::ShowLeaderboardSucceeded(String* text)
{
    RaiseTextEvent(ZSTR("ShowLeaderboardSucceeded"), ShowLeaderboardSucceededEvent, text);
}

void SocialScoreBinding::ShowLeaderboardFailed(String* text)
{
    RaiseTextEvent(ZSTR("ShowLeaderboardFailed"), ShowLeaderboardFailedEvent, text);
}

void SocialScoreBinding::LeaderboardDismissed(String* text)
{
    RaiseTextEvent(ZSTR("LeaderboardDismissed"), LeaderboardDismissedEvent, text);
}

void SocialScoreBinding::RetrieveScoresFailed(String* text)
{
    RaiseTextEvent(ZSTR("RetrieveScoresFailed"), RetrieveScoresFailedEvent, text);
}

void SocialScoreBinding::ReportAchievementSucceeded(String* text)
{
    RaiseTextEvent(ZSTR("ReportAchievementSucceeded"), ReportAchievementSucceededEvent, text);
}

// The plug-in's text goes out as it is; the default ReportAchievementImpl raises the same event
// with a text that names the achievement.
void SocialScoreBinding::ReportAchievementFailed(String* text)
{
    RaiseTextEvent(ZSTR("ReportAchievementFailed"), ReportAchievementFailedEvent, text);
}

void SocialScoreBinding::LoadAchievementsFailed(String* text)
{
    RaiseTextEvent(ZSTR("LoadAchievementsFailed"), LoadAchievementsFailedEvent, text);
}

void SocialScoreBinding::LoadAchievementDescriptionsFailed(String* text)
{
    RaiseTextEvent(ZSTR("LoadAchievementDescriptionsFailed"), LoadAchievementDescriptionsFailedEvent, text);
}

void SocialScoreBinding::ResetAchievementsFailed(String* text)
{
    RaiseTextEvent(ZSTR("ResetAchievementsFailed"), ResetAchievementsFailedEvent, text);
}

void SocialScoreBinding::ShowAchievementsSucceeded(String* text)
{
    RaiseTextEvent(ZSTR("ShowAchievementsSucceeded"), ShowAchievementsSucceededEvent, text);
}

void SocialScoreBinding::ShowAchievementsFailed(String* text)
{
    RaiseTextEvent(ZSTR("ShowAchievementsFailed"), ShowAchievementsFailedEvent, text);
}

void SocialScoreBinding::AchievementsDismissed(String* text)
{
    RaiseTextEvent(ZSTR("AchievementsDismissed"), AchievementsDismissedEvent, text);
}

void SocialScoreBinding::GetChallengesFailed(String* text)
{
    RaiseTextEvent(ZSTR("GetChallengesFailed"), GetChallengesFailedEvent, text);
}

void SocialScoreBinding::ShowChallengesSucceeded(String* text)
{
    RaiseTextEvent(ZSTR("ShowChallengesSucceeded"), ShowChallengesSucceededEvent, text);
}

void SocialScoreBinding::ShowChallengesFailed(String* text)
{
    RaiseTextEvent(ZSTR("ShowChallengesFailed"), ShowChallengesFailedEvent, text);
}

void SocialScoreBinding::ChallengesDismissed(String* text)
{
    RaiseTextEvent(ZSTR("ChallengesDismissed"), ChallengesDismissedEvent, text);
}

// The only source of this event here: the default Impl of the challenge dialog stays silent, and
// an unreadable success reply does not lead to it.
void SocialScoreBinding::SendFriendsChallengeFailed(String* text)
{
    RaiseTextEvent(ZSTR("SendFriendsChallengeFailed"), SendFriendsChallengeFailedEvent, text);
}

// This and the list replies below differ only in the record type, the prefix given to the reader
// and the pair of events. A new list reply needs all three, with both events belonging to the same
// request.
void SocialScoreBinding::LoadLeaderboardInfoSucceeded(String* text)
{
    RaiseList<SocialScoreLeaderboardInfo>(text, u"Leaderboard", LoadLeaderboardInfoSucceededEvent,
                                          LoadLeaderboardInfoFailedEvent);
}

void SocialScoreBinding::RetrieveScoresSucceeded(String* text)
{
    RaiseList<SocialScoreScoreInfo>(text, u"Score", RetrieveScoresSucceededEvent, RetrieveScoresFailedEvent);
}

void SocialScoreBinding::LoadAchievementsSucceeded(String* text)
{
    RaiseList<SocialScoreAchievementInfo>(text, u"Achievement", LoadAchievementsSucceededEvent,
                                          LoadAchievementsFailedEvent);
}

void SocialScoreBinding::LoadAchievementDescriptionsSucceeded(String* text)
{
    // The prefix is chosen by hand and not derived from the record type: it is "Description" here,
    // not "AchievementDescription".
    RaiseList<SocialScoreAchievementDescriptionInfo>(text, u"Description", LoadAchievementDescriptionsSucceededEvent,
                                                     LoadAchievementDescriptionsFailedEvent);
}

void SocialScoreBinding::GetChallengesSucceeded(String* text)
{
    RaiseList<SocialScoreChallengeInfo>(text, u"Challenge", GetChallengesSucceededEvent, GetChallengesFailedEvent);
}

// Brings the static state back to its start: no manager, verbose logging on, no subscribers. The
// game object is only let go of, not destroyed. The signed-in player needs no line of its own
// because it lives on the manager.
void SocialScoreBinding::ResetForTests()
{
    instance = nullptr;
    instanceObject = nullptr;
    verboseLogging = true;
    // The events are listed by hand, so a new one has to be added here too or its subscribers
    // carry over into the next test.
    LocalPlayerAuthenticateSuccessEvent.Set(nullptr);
    LocalPlayerAuthenticateFailedEvent.Set(nullptr);
    LocalPlayerSignedOutEvent.Set(nullptr);
    LocalPlayerChangedEvent.Set(nullptr);
    FriendsListReceivedEvent.Set(nullptr);
    FriendsListFailedEvent.Set(nullptr);
    LoadPlayerPhotoSucceededEvent.Set(nullptr);
    LoadPlayerPhotoFailedEvent.Set(nullptr);
    LoadLeaderboardInfoSucceededEvent.Set(nullptr);
    LoadLeaderboardInfoFailedEvent.Set(nullptr);
    ReportScoreSucceededEvent.Set(nullptr);
    ReportScoreFailedEvent.Set(nullptr);
    ShowLeaderboardSucceededEvent.Set(nullptr);
    ShowLeaderboardFailedEvent.Set(nullptr);
    LeaderboardDismissedEvent.Set(nullptr);
    RetrieveScoresSucceededEvent.Set(nullptr);
    RetrieveScoresFailedEvent.Set(nullptr);
    ReportAchievementSucceededEvent.Set(nullptr);
    ReportAchievementFailedEvent.Set(nullptr);
    LoadAchievementsSucceededEvent.Set(nullptr);
    LoadAchievementsFailedEvent.Set(nullptr);
    LoadAchievementDescriptionsSucceededEvent.Set(nullptr);
    LoadAchievementDescriptionsFailedEvent.Set(nullptr);
    ResetAchievementsSucceededEvent.Set(nullptr);
    ResetAchievementsFailedEvent.Set(nullptr);
    ShowAchievementsSucceededEvent.Set(nullptr);
    ShowAchievementsFailedEvent.Set(nullptr);
    AchievementsDismissedEvent.Set(nullptr);
    GetChallengesSucceededEvent.Set(nullptr);
    GetChallengesFailedEvent.Set(nullptr);
    ShowChallengesSucceededEvent.Set(nullptr);
    ShowChallengesFailedEvent.Set(nullptr);
    ChallengesDismissedEvent.Set(nullptr);
    SendFriendsChallengeSucceededEvent.Set(nullptr);
    SendFriendsChallengeFailedEvent.Set(nullptr);
    LocalPlayerDidSelectChallengeEvent.Set(nullptr);
    playerAuthenticated.Set(nullptr);
}

} // namespace Dravik
