/*
 * Splits the work between static functions that game code calls and virtual Impl twins that the
 * platform class replaces. Queries return their answer directly; requests return nothing, and
 * their outcome arrives through a Raise operation and its static event, so a caller has to
 * subscribe before it asks. On iOS a request passes from its override to the binding, and the
 * answer comes back through one of the On handlers. The component reference and the events are
 * static, so all callers share them and they outlive any single component.
 */
#pragma once
// SocialScoreService: what the game sees of the score service: availability,
// sign-in, leaderboards and achievements, with one static event per outcome.
// The platform component (SocialScoreServiceIOS) forwards to
// SocialScoreBinding and turns the binding's events into these; the base
// class is the platform without the service (requests fail at once).
// Authentication is never kept here: IsAuthenticated asks the binding.
#include "Game/Services/SocialScore/SocialScoreBinding.h"

namespace Dravik
{

// Not abstract: each Impl has a body here, so a platform without a subclass can still create the
// component and call it.
class SocialScoreService : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SocialScoreService, OrvexEngine::ZelkorBehaviour)

    using String = System::String;
    using Callback = System::Delegate<void()>;
    using TextList = SocialScoreList<String*>;
    // An alias template, so each event below spells out only its handler signature; that signature
    // is the contract with listeners.
    template <class Signature> using Event = System::Event<Signature>;

    // Ctor is an ordinary function, not a C++ constructor, so the base step does not run by itself
    // and has to be called here.
    void Ctor() { ZelkorBehaviour::Ctor(); }

    virtual bool IsLeaderboardEnabledImpl();
    virtual bool IsSupportedImpl();
    virtual void ReportScoreImpl(int64_t score, String* leaderboardId, int64_t context);
    virtual void AuthenticateImpl(bool fromStartup);
    virtual bool IsAuthenticatedImpl();
    // SignOutImpl and GetServiceIconSpriteNameImpl are the two virtuals SocialScoreServiceIOS does
    // not override, so the bodies of this class serve that platform too. A change to either
    // therefore reaches both classes.
    virtual void SignOutImpl();
    virtual void ReportAchievementImpl(String* identifier, float percentComplete);
    virtual void ShowLeaderboardImpl(String* leaderboardId, SocialScoreLeaderboardTimeScope timeScope);
    virtual void ShowAchievementsImpl();
    virtual void LoadAchievementDescriptionsImpl();
    virtual void LoadAchievementsImpl();
    virtual String* GetServiceIconSpriteNameImpl();
    virtual bool IsFeatureEnabledImpl();
    virtual bool IsEnabledImpl();

    static SocialScoreService* get_Instance();
    static bool IsLeaderboardEnabled();
    static bool IsSupported();
    // The full form; the two-argument overload below ends here. A third argument, even 0, selects
    // this one directly.
    static void ReportScore(int64_t score, String* leaderboardId, int64_t context);
    // The game's runs report with context 0.
    static void ReportScore(int64_t score, String* leaderboardId) { ReportScore(score, leaderboardId, 0); }
    // The game's start-up passes true, its menus false; the flag changes nothing.
    static void Authenticate(bool fromStartup);
    static bool IsAuthenticated();
    static void SignOut();
    static void ReportAchievement(String* identifier, float percentComplete);
    // The data manager's name for ReportAchievement.
    static void ReportAchievementProgress(String* identifier, float percentComplete)
    {
        // Passes both values through unscaled, so the caller already has to supply a percentage:
        // half done is 50, not 0.5.
        ReportAchievement(identifier, percentComplete);
    }
    static void ShowLeaderboard(String* leaderboardId, SocialScoreLeaderboardTimeScope timeScope);
    static void ShowAchievements();
    static void LoadAchievementDescriptions();
    static void LoadAchievements();
    static String* GetServiceIconSpriteName();
    static bool IsFeatureEnabled();
    // The flow's name for IsFeatureEnabled.
    static bool HasCapability() { return IsFeatureEnabled(); }
    static bool IsEnabled();

    // The flow's sign-in listeners that take no text: heard with
    // AuthenticatedEvent and AuthenticationFailedEvent.
    static void AddAuthListeners(Callback* onSuccess, Callback* onFailure);
    // The listener lists are static and do not end with the object that subscribed. A screen that
    // adds its pair has to remove the same pair when it goes away.
    static void RemoveAuthListeners(Callback* onSuccess, Callback* onFailure);
    static void AddAchievementsLoadedHandler(System::Delegate<void(TextList*)>* handler);
    static void RemoveAchievementsLoadedHandler(System::Delegate<void(TextList*)>* handler);
    static void AddAchievementsFailedHandler(System::Delegate<void(String*)>* handler);
    static void RemoveAchievementsFailedHandler(System::Delegate<void(String*)>* handler);

    // The raise operations; the failures log their text first.
    static void RaiseScoreReported(String* text);
    static void RaiseScoreReportFailed(String* text, String* detail);
    static void RaiseLeaderboardShown(String* text);
    static void RaiseLeaderboardShowFailed(String* text);
    // Success carries a flag beside the identifier, failure carries an error text instead, so the
    // two events need handlers of different shapes.
    static void RaiseAchievementReported(String* identifier, bool value);
    static void RaiseAchievementReportFailed(String* identifier, String* error);
    static void RaiseAchievementsShown(String* text);
    static void RaiseAchievementsShowFailed(String* text);
    // Listeners get plain texts, while the binding hands over lists of info objects. The iOS
    // handlers stand between the two forms, which keeps the binding's types out of these events.
    static void RaiseAchievementsLoaded(TextList* identifiers);
    static void RaiseAchievementsLoadFailed(String* text);
    static void RaiseAchievementDescriptionsLoaded(TextList* identifiers);
    static void RaiseAchievementDescriptionsLoadFailed(String* text);
    static void RaiseAuthenticated(String* playerId);
    static void RaiseAuthenticationFailed(String* text);

    static void Log(String* format, String* first, String* second);
    // Static state survives from one test to the next unless it is cleared, so a new static member
    // here needs a matching reset.
    static void ResetForTests();

    static String* logTag;
    // Held as engine references rather than raw pointers, because the engine can destroy a
    // component or its object while static code still refers to it.
    static zelkor::EngineRef<SocialScoreService> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    // One slot, not an event: assigning a second callback replaces the first.
    static Callback* StartupCallback;

    static Event<void(String*)> ScoreReportedEvent;
    static Event<void(String*, String*)> ScoreReportFailedEvent;
    static Event<void(String*)> LeaderboardShownEvent;
    static Event<void(String*)> LeaderboardShowFailedEvent;
    static Event<void(String*, bool)> AchievementReportedEvent;
    static Event<void(String*, String*)> AchievementReportFailedEvent;
    static Event<void(String*)> AchievementsShownEvent;
    static Event<void(String*)> AchievementsShowFailedEvent;
    static Event<void(TextList*)> AchievementsLoadedEvent;
    static Event<void(String*)> AchievementsLoadFailedEvent;
    static Event<void(TextList*)> AchievementDescriptionsLoadedEvent;
    static Event<void(String*)> AchievementDescriptionsLoadFailedEvent;
    static Event<void(String*)> AuthenticatedEvent;
    static Event<void(String*)> AuthenticationFailedEvent;
    // Carries no text, unlike the two sign-in events above it.
    static Event<void()> SignedOutEvent;
    // Kept apart from the public sign-in events because those handlers take a String and these
    // take nothing; one delegate type cannot serve both.
    static Event<void()> authSucceededListeners;
    static Event<void()> authFailedListeners;
};

// The platform with the service, over the binding.
class SocialScoreServiceIOS final : public SocialScoreService
{
    ZELKOR_CLASS(SocialScoreServiceIOS, SocialScoreService)

    // Subscribes to the binding's events once; never unsubscribes.
    void Ctor();

    // Every override keeps the exact signature of the base, and the override keyword turns a
    // drifted parameter list into a compile error instead of a silently separate function.
    bool IsLeaderboardEnabledImpl() override;
    bool IsSupportedImpl() override;
    void ReportScoreImpl(int64_t score, String* leaderboardId, int64_t context) override;
    void AuthenticateImpl(bool fromStartup) override;
    bool IsAuthenticatedImpl() override;
    void ReportAchievementImpl(String* identifier, float percentComplete) override;
    void ShowLeaderboardImpl(String* leaderboardId, SocialScoreLeaderboardTimeScope timeScope) override;
    void ShowAchievementsImpl() override;
    void LoadAchievementDescriptionsImpl() override;
    void LoadAchievementsImpl() override;
    bool IsFeatureEnabledImpl() override;
    bool IsEnabledImpl() override;

    void OnReportScoreSucceeded(String* text);
    void OnReportScoreFailed(String* text, String* detail);
    // The binding delivers a single text here, while RaiseAchievementReportFailed takes an
    // identifier and an error, so the handler has to map one onto two.
    void OnReportAchievementFailed(String* text);
    void OnReportAchievementSucceeded(String* text);
    // Receives the whole player object, although RaiseAuthenticated passes on just one text, the
    // player id.
    void OnAuthenticateSuccess(SocialScorePlayerInfo* player);
    void OnAuthenticateFailed(String* text);
    void OnShowLeaderboardSucceeded(String* text);
    void OnShowLeaderboardFailed(String* text);
    void OnShowAchievementsSucceeded(String* text);
    void OnShowAchievementsFailed(String* text);
    void OnLoadAchievementsSucceeded(SocialScoreList<SocialScoreAchievementInfo*>* achievements);
    void OnLoadAchievementsFailed(String* text);
    void OnLoadAchievementDescriptionsSucceeded(SocialScoreList<SocialScoreAchievementDescriptionInfo*>* descriptions);
    void OnLoadAchievementDescriptionsFailed(String* text);
};

} // namespace Dravik
