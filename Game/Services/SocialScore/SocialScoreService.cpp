/*
 * Gives scripts one static entry point to the score service and reports outcomes through static
 * events. A static operation fetches the shared instance, checks that it is alive and calls the
 * matching virtual Impl method. The base class's versions stand for a platform without the
 * service: queries answer false or empty, and requests raise their failure event at once.
 * SocialScoreServiceIOS forwards to SocialScoreBinding instead, and its constructor subscribes to
 * the binding's events, whose handlers end in the Raise methods. Listeners should be added before
 * a request is made, since a failure can be raised before the call returns.
 */
#include "Game/Services/SocialScore/SocialScoreService.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::SocialScoreService, "Dravik", "SocialScoreService", "Game")
{
    using Dravik::SocialScoreService;
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(StartupCallback, Public);
    ZELKOR_STATIC_FIELD(ScoreReportedEvent, Public);
    ZELKOR_STATIC_FIELD(ScoreReportFailedEvent, Public);
    ZELKOR_STATIC_FIELD(LeaderboardShownEvent, Public);
    ZELKOR_STATIC_FIELD(LeaderboardShowFailedEvent, Public);
    ZELKOR_STATIC_FIELD(AchievementReportedEvent, Public);
    ZELKOR_STATIC_FIELD(AchievementReportFailedEvent, Public);
    ZELKOR_STATIC_FIELD(AchievementsShownEvent, Public);
    ZELKOR_STATIC_FIELD(AchievementsShowFailedEvent, Public);
    ZELKOR_STATIC_FIELD(AchievementsLoadedEvent, Public);
    ZELKOR_STATIC_FIELD(AchievementsLoadFailedEvent, Public);
    ZELKOR_STATIC_FIELD(AchievementDescriptionsLoadedEvent, Public);
    ZELKOR_STATIC_FIELD(AchievementDescriptionsLoadFailedEvent, Public);
    ZELKOR_STATIC_FIELD(AuthenticatedEvent, Public);
    ZELKOR_STATIC_FIELD(AuthenticationFailedEvent, Public);
    ZELKOR_STATIC_FIELD(SignedOutEvent, Public);
    ZELKOR_STATIC_FIELD(authSucceededListeners, Private);
    ZELKOR_STATIC_FIELD(authFailedListeners, Private);
}

ZELKOR_REGISTER_CLASS(Dravik::SocialScoreServiceIOS, "Dravik", "SocialScoreServiceIOS", "Game") {}

using System::String;

namespace Dravik
{

String* SocialScoreService::logTag = ZSTR("SocialScoreService");
// The component and its game object are held in two engine references; get_Instance passes both
// on, and ResetForTests clears both.
zelkor::EngineRef<SocialScoreService> SocialScoreService::instance;
zelkor::EngineRef<OrvexEngine::GameObject> SocialScoreService::instanceObject;
SocialScoreService::Callback* SocialScoreService::StartupCallback = nullptr;
SocialScoreService::Event<void(String*)> SocialScoreService::ScoreReportedEvent;
SocialScoreService::Event<void(String*, String*)> SocialScoreService::ScoreReportFailedEvent;
SocialScoreService::Event<void(String*)> SocialScoreService::LeaderboardShownEvent;
SocialScoreService::Event<void(String*)> SocialScoreService::LeaderboardShowFailedEvent;
SocialScoreService::Event<void(String*, bool)> SocialScoreService::AchievementReportedEvent;
SocialScoreService::Event<void(String*, String*)> SocialScoreService::AchievementReportFailedEvent;
SocialScoreService::Event<void(String*)> SocialScoreService::AchievementsShownEvent;
SocialScoreService::Event<void(String*)> SocialScoreService::AchievementsShowFailedEvent;
SocialScoreService::Event<void(SocialScoreService::TextList*)> SocialScoreService::AchievementsLoadedEvent;
SocialScoreService::Event<void(String*)> SocialScoreService::AchievementsLoadFailedEvent;
SocialScoreService::Event<void(SocialScoreService::TextList*)> SocialScoreService::AchievementDescriptionsLoadedEvent;
SocialScoreService::Event<void(String*)> SocialScoreService::AchievementDescriptionsLoadFailedEvent;
SocialScoreService::Event<void(String*)> SocialScoreService::AuthenticatedEvent;
SocialScoreService::Event<void(String*)> SocialScoreService::AuthenticationFailedEvent;
SocialScoreService::Event<void()> SocialScoreService::SignedOutEvent;
// These two lists take callbacks without arguments and are raised right after AuthenticatedEvent
// and AuthenticationFailedEvent, for callers that need just the outcome.
SocialScoreService::Event<void()> SocialScoreService::authSucceededListeners;
SocialScoreService::Event<void()> SocialScoreService::authFailedListeners;

namespace
{
// Wraps the pointer in an EngineRef so that the engine's own liveness test decides, rather than a
// bare null check. The static operations make this test before they call an Impl method.
bool Alive(SocialScoreService* service)
{
    return zelkor::EngineRef<SocialScoreService>(service).IsAlive();
}

// Builds the failure text for the base class. For u"Sign-in" it gives "Sign-in: the score service
// is not available on this platform".
String* Unsupported(const char16_t* what)
{
    return String::Concat(String::FromUtf16(what), ZSTR(": the score service is not available on this platform"));
}

// Reduces full records to their identifiers, which is all that the service's load events carry. T
// can be any record type with an Identifier field. A null list gives an empty one, so listeners
// receive a list object in either case, and a null record gives a null entry, so positions still
// match the source list.
template <class T> SocialScoreService::TextList* Identifiers(SocialScoreList<T*>* records)
{
    auto* identifiers = SocialScoreService::TextList::New();
    if (records)
        for (T* record : *records)
            identifiers->Add(record ? record->Identifier : nullptr);
    return identifiers;
}
} // namespace

// ---- The platform without the service --------------------------------------

bool SocialScoreService::IsLeaderboardEnabledImpl()
{
    return false;
}

bool SocialScoreService::IsSupportedImpl()
{
    return false;
}

// The arguments are unnamed because nothing is sent. The first event text stays empty and the
// reason goes in the second; the leaderboard id is not passed to the listeners.
void SocialScoreService::ReportScoreImpl(int64_t, String*, int64_t)
{
    RaiseScoreReportFailed(String::Empty(), Unsupported(u"Score report"));
}

// Fails during the call itself, so a caller's failure callback runs before Authenticate returns.
void SocialScoreService::AuthenticateImpl(bool)
{
    RaiseAuthenticationFailed(Unsupported(u"Sign-in"));
}

bool SocialScoreService::IsAuthenticatedImpl()
{
    return false;
}

void SocialScoreService::SignOutImpl() {}

void SocialScoreService::ReportAchievementImpl(String* identifier, float)
{
    // Here the identifier is passed back, so a listener can tell which achievement the failure
    // belongs to.
    RaiseAchievementReportFailed(identifier, Unsupported(u"Achievement report"));
}

void SocialScoreService::ShowLeaderboardImpl(String* leaderboardId, SocialScoreLeaderboardTimeScope)
{
    // This event carries a single text, so the leaderboard id is appended to the reason after a
    // space.
    RaiseLeaderboardShowFailed(String::Concat(Unsupported(u"Leaderboard"), ZSTR(" "), leaderboardId));
}

void SocialScoreService::ShowAchievementsImpl()
{
    RaiseAchievementsShowFailed(Unsupported(u"Achievements screen"));
}

void SocialScoreService::LoadAchievementDescriptionsImpl()
{
    RaiseAchievementDescriptionsLoadFailed(Unsupported(u"Achievement descriptions"));
}

void SocialScoreService::LoadAchievementsImpl()
{
    RaiseAchievementsLoadFailed(Unsupported(u"Achievements"));
}

String* SocialScoreService::GetServiceIconSpriteNameImpl()
{
    return String::Empty();
}

bool SocialScoreService::IsFeatureEnabledImpl()
{
    return false;
}

bool SocialScoreService::IsEnabledImpl()
{
    return false;
}

// ---- Static operations -----------------------------------------------------

SocialScoreService* SocialScoreService::get_Instance()
{
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("SocialScoreService");
    // SocialScoreServiceIOS is named as the platform's component type, while the result is used
    // through the base class. Callers test the result with Alive and do not assume that an
    // instance exists.
    return GetServiceInstance<SocialScoreService, SocialScoreServiceIOS>(instance, &instanceObject, steps);
}

bool SocialScoreService::IsLeaderboardEnabled()
{
    SocialScoreService* service = get_Instance();
    // The && keeps the virtual call from running on a null or dead service, and the answer is then
    // false. The other yes/no queries follow the same pattern.
    return Alive(service) && service->IsLeaderboardEnabledImpl();
}

bool SocialScoreService::IsSupported()
{
    SocialScoreService* service = get_Instance();
    return Alive(service) && service->IsSupportedImpl();
}

void SocialScoreService::ReportScore(int64_t score, String* leaderboardId, int64_t context)
{
    SocialScoreService* service = get_Instance();
    // Without a live service the request is dropped and no failure event is raised. That differs
    // from a live base-class service, which does raise one. The other requests behave the same
    // way.
    if (Alive(service))
        service->ReportScoreImpl(score, leaderboardId, context);
}

void SocialScoreService::Authenticate(bool fromStartup)
{
    SocialScoreService* service = get_Instance();
    // The flag is passed through, but neither implementation here reads it, so a start-up sign-in
    // and a later one run alike.
    if (Alive(service))
        service->AuthenticateImpl(fromStartup);
}

bool SocialScoreService::IsAuthenticated()
{
    SocialScoreService* service = get_Instance();
    return Alive(service) && service->IsAuthenticatedImpl();
}

void SocialScoreService::SignOut()
{
    SocialScoreService* service = get_Instance();
    if (Alive(service))
        service->SignOutImpl();
}

void SocialScoreService::ReportAchievement(String* identifier, float percentComplete)
{
    SocialScoreService* service = get_Instance();
    if (Alive(service))
        service->ReportAchievementImpl(identifier, percentComplete);
}

void SocialScoreService::ShowLeaderboard(String* leaderboardId, SocialScoreLeaderboardTimeScope timeScope)
{
    SocialScoreService* service = get_Instance();
    if (Alive(service))
        service->ShowLeaderboardImpl(leaderboardId, timeScope);
}

void SocialScoreService::ShowAchievements()
{
    SocialScoreService* service = get_Instance();
    if (Alive(service))
        service->ShowAchievementsImpl();
}

void SocialScoreService::LoadAchievementDescriptions()
{
    SocialScoreService* service = get_Instance();
    if (Alive(service))
        service->LoadAchievementDescriptionsImpl();
}

void SocialScoreService::LoadAchievements()
{
    SocialScoreService* service = get_Instance();
    if (Alive(service))
        service->LoadAchievementsImpl();
}

String* SocialScoreService::GetServiceIconSpriteName()
{
    SocialScoreService* service = get_Instance();
    // The fallback is an empty string rather than null, matching the base implementation.
    return Alive(service) ? service->GetServiceIconSpriteNameImpl() : String::Empty();
}

bool SocialScoreService::IsFeatureEnabled()
{
    SocialScoreService* service = get_Instance();
    return Alive(service) && service->IsFeatureEnabledImpl();
}

bool SocialScoreService::IsEnabled()
{
    SocialScoreService* service = get_Instance();
    return Alive(service) && service->IsEnabledImpl();
}

// Registers a pair of callbacks that stay registered across sign-in attempts until
// RemoveAuthListeners is called. Neither receives an argument; a caller that needs the player id
// or the error text uses AuthenticatedEvent or AuthenticationFailedEvent.
void SocialScoreService::AddAuthListeners(Callback* onSuccess, Callback* onFailure)
{
    authSucceededListeners += onSuccess;
    authFailedListeners += onFailure;
}

void SocialScoreService::RemoveAuthListeners(Callback* onSuccess, Callback* onFailure)
{
    // The two lists are handled independently, so the success and failure callbacks need not have
    // been added in one call.
    authSucceededListeners -= onSuccess;
    authFailedListeners -= onFailure;
}

void SocialScoreService::AddAchievementsLoadedHandler(System::Delegate<void(TextList*)>* handler)
{
    AchievementsLoadedEvent += handler;
}

void SocialScoreService::RemoveAchievementsLoadedHandler(System::Delegate<void(TextList*)>* handler)
{
    AchievementsLoadedEvent -= handler;
}

void SocialScoreService::AddAchievementsFailedHandler(System::Delegate<void(String*)>* handler)
{
    AchievementsLoadFailedEvent += handler;
}

void SocialScoreService::RemoveAchievementsFailedHandler(System::Delegate<void(String*)>* handler)
{
    AchievementsLoadFailedEvent -= handler;
}

// ---- Raising ---------------------------------------------------------------

void SocialScoreService::Log(String* format, String* first, String* second)
{
    // Formats take two arguments, {0} and {1}. Raise methods with one text pass an empty string as
    // the second and write "{0}{1}" without a space, so the line gets no trailing blank.
    DravikLog::LogInfo(logTag, format, first, second);
}

void SocialScoreService::RaiseScoreReported(String* text)
{
    ScoreReportedEvent.Raise(text);
}

void SocialScoreService::RaiseScoreReportFailed(String* text, String* detail)
{
    // The failure is logged before the event is raised, so the log line is there even if a handler
    // throws. The other failure methods keep this order; the success methods do not log.
    Log(ZSTR("Score report failed: {0} {1}"), text, detail);
    ScoreReportFailedEvent.Raise(text, detail);
}

void SocialScoreService::RaiseLeaderboardShown(String* text)
{
    LeaderboardShownEvent.Raise(text);
}

void SocialScoreService::RaiseLeaderboardShowFailed(String* text)
{
    Log(ZSTR("Leaderboard not shown: {0}{1}"), text, String::Empty());
    LeaderboardShowFailedEvent.Raise(text);
}

// The flag is passed to the listeners unchanged; what it holds is up to the caller.
void SocialScoreService::RaiseAchievementReported(String* identifier, bool value)
{
    AchievementReportedEvent.Raise(identifier, value);
}

void SocialScoreService::RaiseAchievementReportFailed(String* identifier, String* error)
{
    Log(ZSTR("Achievement report failed: {0} {1}"), identifier, error);
    AchievementReportFailedEvent.Raise(identifier, error);
}

void SocialScoreService::RaiseAchievementsShown(String* text)
{
    AchievementsShownEvent.Raise(text);
}

void SocialScoreService::RaiseAchievementsShowFailed(String* text)
{
    Log(ZSTR("Achievements not shown: {0}{1}"), text, String::Empty());
    AchievementsShowFailedEvent.Raise(text);
}

void SocialScoreService::RaiseAchievementsLoaded(TextList* identifiers)
{
    AchievementsLoadedEvent.Raise(identifiers);
}

void SocialScoreService::RaiseAchievementsLoadFailed(String* text)
{
    Log(ZSTR("Achievements not loaded: {0}{1}"), text, String::Empty());
    AchievementsLoadFailedEvent.Raise(text);
}

void SocialScoreService::RaiseAchievementDescriptionsLoaded(TextList* identifiers)
{
    AchievementDescriptionsLoadedEvent.Raise(identifiers);
}

void SocialScoreService::RaiseAchievementDescriptionsLoadFailed(String* text)
{
    Log(ZSTR("Achievement descriptions not loaded: {0}{1}"), text, String::Empty());
    AchievementDescriptionsLoadFailedEvent.Raise(text);
}

// Listeners of the event with the player id run first, then the argument-free success callbacks.
// Code in the second group can rely on what the first group stored.
void SocialScoreService::RaiseAuthenticated(String* playerId)
{
    AuthenticatedEvent.Raise(playerId);
    authSucceededListeners.Raise();
}

void SocialScoreService::RaiseAuthenticationFailed(String* text)
{
    // The order matches the success path: the event with the text comes before the argument-free
    // callbacks, here with the log line ahead of both.
    Log(ZSTR("Sign-in failed: {0}{1}"), text, String::Empty());
    AuthenticationFailedEvent.Raise(text);
    authFailedListeners.Raise();
}

// Returns this class's static state to empty so that one test's listeners do not fire in the next.
// An event added to the class has to be cleared here too. The handlers on SocialScoreBinding's
// events belong to that class and are left as they are.
void SocialScoreService::ResetForTests()
{
    instance = nullptr;
    instanceObject = nullptr;
    StartupCallback = nullptr;
    // The loop takes the address of each event, so all of them must have the same type,
    // void(String*). Events with other signatures cannot join this list and are cleared one by one
    // below.
    for (auto* event : {&ScoreReportedEvent, &LeaderboardShownEvent, &LeaderboardShowFailedEvent,
                        &AchievementsShownEvent, &AchievementsShowFailedEvent, &AchievementsLoadFailedEvent,
                        &AchievementDescriptionsLoadFailedEvent, &AuthenticatedEvent, &AuthenticationFailedEvent})
        event->Set(nullptr);
    ScoreReportFailedEvent.Set(nullptr);
    AchievementReportedEvent.Set(nullptr);
    AchievementReportFailedEvent.Set(nullptr);
    AchievementsLoadedEvent.Set(nullptr);
    AchievementDescriptionsLoadedEvent.Set(nullptr);
    SignedOutEvent.Set(nullptr);
    authSucceededListeners.Set(nullptr);
    authFailedListeners.Set(nullptr);
}

// ---- The platform with the service -----------------------------------------

void SocialScoreServiceIOS::Ctor()
{
    // The base part is constructed before any handler can be called on this object.
    SocialScoreService::Ctor();
    using Binding = SocialScoreBinding;
    Binding::ReportScoreSucceededEvent +=
        System::Delegate<void(String*)>::Bind<&SocialScoreServiceIOS::OnReportScoreSucceeded>(this);
    Binding::ReportScoreFailedEvent +=
        System::Delegate<void(String*, String*)>::Bind<&SocialScoreServiceIOS::OnReportScoreFailed>(this);
    Binding::ReportAchievementFailedEvent +=
        System::Delegate<void(String*)>::Bind<&SocialScoreServiceIOS::OnReportAchievementFailed>(this);
    Binding::ReportAchievementSucceededEvent +=
        System::Delegate<void(String*)>::Bind<&SocialScoreServiceIOS::OnReportAchievementSucceeded>(this);
    Binding::LocalPlayerAuthenticateSuccessEvent +=
        System::Delegate<void(SocialScorePlayerInfo*)>::Bind<&SocialScoreServiceIOS::OnAuthenticateSuccess>(this);
    Binding::LocalPlayerAuthenticateFailedEvent +=
        System::Delegate<void(String*)>::Bind<&SocialScoreServiceIOS::OnAuthenticateFailed>(this);
    Binding::ShowLeaderboardSucceededEvent +=
        System::Delegate<void(String*)>::Bind<&SocialScoreServiceIOS::OnShowLeaderboardSucceeded>(this);
    Binding::ShowLeaderboardFailedEvent +=
        System::Delegate<void(String*)>::Bind<&SocialScoreServiceIOS::OnShowLeaderboardFailed>(this);
    Binding::ShowAchievementsSucceededEvent +=
        System::Delegate<void(String*)>::Bind<&SocialScoreServiceIOS::OnShowAchievementsSucceeded>(this);
    Binding::ShowAchievementsFailedEvent +=
        System::Delegate<void(String*)>::Bind<&SocialScoreServiceIOS::OnShowAchievementsFailed>(this);
    // The load events deliver typed record lists, so these two delegates differ from the text
    // ones; their handlers cut the records down to identifiers.
    Binding::LoadAchievementsSucceededEvent +=
        System::Delegate<void(SocialScoreList<SocialScoreAchievementInfo*>*)>::Bind<
            &SocialScoreServiceIOS::OnLoadAchievementsSucceeded>(this);
    Binding::LoadAchievementsFailedEvent +=
        System::Delegate<void(String*)>::Bind<&SocialScoreServiceIOS::OnLoadAchievementsFailed>(this);
    Binding::LoadAchievementDescriptionsSucceededEvent +=
        System::Delegate<void(SocialScoreList<SocialScoreAchievementDescriptionInfo*>*)>::Bind<
            &SocialScoreServiceIOS::OnLoadAchievementDescriptionsSucceeded>(this);
    Binding::LoadAchievementDescriptionsFailedEvent +=
        System::Delegate<void(String*)>::Bind<&SocialScoreServiceIOS::OnLoadAchievementDescriptionsFailed>(this);
}

bool SocialScoreServiceIOS::IsLeaderboardEnabledImpl()
{
    // A fixed answer: it tells that the platform has leaderboards, not that the player is signed
    // in or that the service is available at the moment. IsSupportedImpl asks the binding for the
    // latter.
    return true;
}

bool SocialScoreServiceIOS::IsSupportedImpl()
{
    return SocialScoreBinding::IsAvailable();
}

void SocialScoreServiceIOS::ReportScoreImpl(int64_t score, String* leaderboardId, int64_t context)
{
    // The binding takes the context before the leaderboard id, the reverse of this method. The
    // cast keeps the 64 bits, so a context of -1 is sent as 18446744073709551615 and becomes -1
    // again if cast back.
    SocialScoreBinding::ReportScore(score, static_cast<uint64_t>(context), leaderboardId);
}

void SocialScoreServiceIOS::AuthenticateImpl(bool)
{
    // Starts the sign-in and returns without a result; the outcome comes through
    // OnAuthenticateSuccess or OnAuthenticateFailed.
    SocialScoreBinding::Authenticate();
}

bool SocialScoreServiceIOS::IsAuthenticatedImpl()
{
    return SocialScoreBinding::IsAuthenticated();
}

void SocialScoreServiceIOS::ReportAchievementImpl(String* identifier, float percentComplete)
{
    // Without a signed-in player the report is dropped and no event is raised, so a caller should
    // not wait for an answer in that case. The check goes through the static method, which looks
    // up the shared instance again and ends in the binding's own query. The achievements screen
    // and both load requests are gated in the same way; scores and leaderboards are not.
    if (SocialScoreService::IsAuthenticated())
        SocialScoreBinding::ReportAchievement(identifier, percentComplete);
}

void SocialScoreServiceIOS::ShowLeaderboardImpl(String* leaderboardId, SocialScoreLeaderboardTimeScope timeScope)
{
    // Sent on without a sign-in check, so any refusal has to come back through the binding's
    // failure event.
    SocialScoreBinding::ShowLeaderboard(leaderboardId, timeScope);
}

void SocialScoreServiceIOS::ShowAchievementsImpl()
{
    if (SocialScoreService::IsAuthenticated())
        SocialScoreBinding::ShowAchievements();
}

void SocialScoreServiceIOS::LoadAchievementDescriptionsImpl()
{
    // A caller that needs the descriptions should sign in first and ask after the success
    // callback, since an earlier request is not kept for later.
    if (SocialScoreService::IsAuthenticated())
        SocialScoreBinding::LoadAchievementDescriptions();
}

void SocialScoreServiceIOS::LoadAchievementsImpl()
{
    if (SocialScoreService::IsAuthenticated())
        SocialScoreBinding::LoadAchievements();
}

bool SocialScoreServiceIOS::IsFeatureEnabledImpl()
{
    return true;
}

bool SocialScoreServiceIOS::IsEnabledImpl()
{
    return true;
}

void SocialScoreServiceIOS::OnReportScoreSucceeded(String* text)
{
    RaiseScoreReported(text);
}

void SocialScoreServiceIOS::OnReportScoreFailed(String* text, String* detail)
{
    RaiseScoreReportFailed(text, detail);
}

void SocialScoreServiceIOS::OnReportAchievementFailed(String* text)
{
    // The binding reports one text, while the event takes an identifier and an error. The text
    // goes in as the error and the identifier stays empty, so listeners cannot match this failure
    // to an achievement by id.
    RaiseAchievementReportFailed(String::Empty(), text);
}

void SocialScoreServiceIOS::OnReportAchievementSucceeded(String* text)
{
    // The binding's text takes the identifier's place. The binding supplies no value for the flag,
    // so on this platform listeners receive false.
    RaiseAchievementReported(text, false);
}

void SocialScoreServiceIOS::OnAuthenticateSuccess(SocialScorePlayerInfo* player)
{
    // Of the player record just the id is passed on. A null record still counts as a successful
    // sign-in, and the listeners then receive a null id.
    RaiseAuthenticated(player ? player->PlayerID : nullptr);
}

void SocialScoreServiceIOS::OnAuthenticateFailed(String* text)
{
    // The text reaches the log and AuthenticationFailedEvent, while the callbacks from
    // AddAuthListeners are told of the failure without it.
    RaiseAuthenticationFailed(text);
}

void SocialScoreServiceIOS::OnShowLeaderboardSucceeded(String* text)
{
    RaiseLeaderboardShown(text);
}

void SocialScoreServiceIOS::OnShowLeaderboardFailed(String* text)
{
    RaiseLeaderboardShowFailed(text);
}

void SocialScoreServiceIOS::OnShowAchievementsSucceeded(String* text)
{
    RaiseAchievementsShown(text);
}

void SocialScoreServiceIOS::OnShowAchievementsFailed(String* text)
{
    RaiseAchievementsShowFailed(text);
}

void SocialScoreServiceIOS::OnLoadAchievementsSucceeded(SocialScoreList<SocialScoreAchievementInfo*>* achievements)
{
    // Progress and completion state are left behind here; a listener receives the identifiers of
    // the loaded achievements, including those not yet completed if the binding lists them.
    RaiseAchievementsLoaded(Identifiers(achievements));
}

void SocialScoreServiceIOS::OnLoadAchievementsFailed(String* text)
{
    RaiseAchievementsLoadFailed(text);
}

void SocialScoreServiceIOS::OnLoadAchievementDescriptionsSucceeded(
    SocialScoreList<SocialScoreAchievementDescriptionInfo*>* descriptions)
{
    // Titles, points and the other description fields are dropped in the same way, so code that
    // needs them has to listen to the binding's event instead.
    RaiseAchievementDescriptionsLoaded(Identifiers(descriptions));
}

void SocialScoreServiceIOS::OnLoadAchievementDescriptionsFailed(String* text)
{
    RaiseAchievementDescriptionsLoadFailed(text);
}

} // namespace Dravik
