/*
 * Splits the script side into static calls going out and static events coming back. A static
 * operation goes through the shared instance to a virtual twin ending in Impl, so the platform
 * class decides what happens while callers see one interface. Queries return their answer
 * directly; requests return nothing, and their outcome reaches listeners later through a reply
 * handler and the event of the same name plus "Event". The instance, the verbose flag and the
 * events are static and so shared by the whole program, which makes listener lifetime and the
 * order of subscribing and calling matter.
 */
#pragma once
// SocialScoreBinding: the script side of the score-service plug-in. One
// static operation per plug-in request, forwarded to the platform component
// (SocialScoreBindingIOS) on the object "DravikSocialScoreManager", which
// the plug-in answers by messages; each reply handler (named as the message)
// parses its text and raises the class's static events. The base class is
// the platform without the service: queries answer false and requests fail
// at once with the not-supported text.
#include "Game/Services/SocialScore/SocialScoreRecords.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

// The values are written out on a fixed 32-bit type, so a scope keeps its number when the
// enumerators are reordered: Week stays 1 wherever it stands. The enum sits at global scope,
// outside Dravik, and the class reaches it through its TimeScope alias.
enum class SocialScoreLeaderboardTimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};
ZELKOR_ENUM(SocialScoreLeaderboardTimeScope);

namespace Dravik
{

class SocialScoreBinding : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SocialScoreBinding, OrvexEngine::ZelkorBehaviour)

    using String = System::String;
    using TimeScope = SocialScoreLeaderboardTimeScope;
    // Takes a call signature, so Event<void(String*)> here is System::Event<void(String*)>. The
    // signature fixes what a listener receives, and changing it on an event breaks listeners
    // written for the old one.
    template <class Signature> using Event = System::Event<Signature>;

    // An ordinary method, not a C++ constructor, so the chain to the base is written by hand. A
    // derived class has to call this Ctor from its own, as SocialScoreBindingIOS does, or the base
    // part is left without its set-up.
    void Ctor() { ZelkorBehaviour::Ctor(); }

    // Platform operations; the base versions are the platform without the service.
    virtual void SetVerboseLoggingImpl(bool on);
    virtual bool GetVerboseLoggingImpl();
    virtual void NoOpImpl(bool value);
    virtual bool IsAvailableImpl();
    virtual bool AreChallengesSupportedImpl();
    virtual bool IsAuthenticatedImpl();
    virtual void AuthenticateImpl();
    virtual void LoadPlayerPhotoImpl(bool useLargeImage);
    virtual void RetrieveFriendsImpl(bool loadProfileImages, bool useLargeImages);
    virtual void LoadLeaderboardInfoImpl();
    // The two overloads differ by the context argument in the middle. A derived class that
    // declares just one of them hides the other from calls made through the derived type, so both
    // are overridden together.
    virtual void ReportScoreImpl(int64_t score, String* leaderboardId);
    virtual void ReportScoreImpl(int64_t score, uint64_t context, String* leaderboardId);
    virtual void ShowLeaderboardImpl(String* leaderboardId, TimeScope timeScope);
    // The range is a start and a length, not a start and an end: start 11 with length 10 means ten
    // entries, 11 to 20. Both are plain int32_t, so swapped arguments compile without complaint.
    virtual void RetrieveScoresImpl(String* leaderboardId, bool friendsOnly, TimeScope timeScope, int32_t rangeStart,
                                    int32_t rangeLength);
    // The four banner settings come in pairs of getter and setter. On the base platform a getter
    // answers false whatever was set before, so a caller can't rely on reading back the value it
    // wrote.
    virtual bool GetShowAchievementBannerImpl();
    virtual void SetShowAchievementBannerImpl(bool value);
    virtual bool GetShowReceivedChallengeBannerImpl();
    virtual void SetShowReceivedChallengeBannerImpl(bool value);
    virtual bool GetShowCompletedChallengeBannerImpl();
    virtual void SetShowCompletedChallengeBannerImpl(bool value);
    virtual bool GetShowRemoteCompletedChallengeBannerImpl();
    virtual void SetShowRemoteCompletedChallengeBannerImpl(bool value);
    virtual void ReportAchievementImpl(String* identifier, float percentComplete);
    virtual void LoadAchievementsImpl();
    virtual void LoadAchievementDescriptionsImpl();
    virtual void ResetAchievementsImpl();
    virtual void ShowAchievementsImpl();
    virtual void GetChallengesImpl(bool scoreChallenges, bool achievementChallenges);
    virtual void ShowChallengesImpl();
    virtual void ShowFriendsChallengeSendDialogForLeaderboardScoreImpl(int64_t score, String* leaderboardId,
                                                                       String* message);

    // Returns the base type, so a call through the pointer reaches the platform's override by
    // virtual dispatch and callers need not know which class is running.
    static SocialScoreBinding* get_Instance();
    // The static operations carry the plain names and the virtual ones the Impl suffix because C++
    // does not allow a static and a non-static member with the same name and parameters in one
    // class.
    static void SetVerboseLogging(bool on);
    static bool GetVerboseLogging();
    static void NoOp(bool value);
    static bool IsAvailable();
    static bool AreChallengesSupported();
    static bool IsAuthenticated();
    // Subscribe to the success and failure events before calling this or another request. Where
    // the service is not supported the failure comes at once, within the call, so a listener added
    // on the next line would miss it.
    static void Authenticate();
    static void LoadPlayerPhoto(bool useLargeImage);
    static void RetrieveFriends(bool loadProfileImages, bool useLargeImages);
    static void LoadLeaderboardInfo();
    static void ReportScore(int64_t score, String* leaderboardId);
    static void ReportScore(int64_t score, uint64_t context, String* leaderboardId);
    static void ShowLeaderboard(String* leaderboardId, TimeScope timeScope);
    // Nothing is returned that ties a reply to its request. Two overlapping calls, say for Today
    // and for AllTime, both end in RetrieveScoresSucceededEvent, and listeners to either see both
    // results.
    static void RetrieveScores(String* leaderboardId, bool friendsOnly, TimeScope timeScope, int32_t rangeStart,
                               int32_t rangeLength);
    static bool GetShowAchievementBanner();
    static void SetShowAchievementBanner(bool value);
    static bool GetShowReceivedChallengeBanner();
    static void SetShowReceivedChallengeBanner(bool value);
    static bool GetShowCompletedChallengeBanner();
    static void SetShowCompletedChallengeBanner(bool value);
    static bool GetShowRemoteCompletedChallengeBanner();
    static void SetShowRemoteCompletedChallengeBanner(bool value);
    static void ReportAchievement(String* identifier, float percentComplete);
    static void LoadAchievements();
    static void LoadAchievementDescriptions();
    static void ResetAchievements();
    static void ShowAchievements();
    static void GetChallenges(bool scoreChallenges, bool achievementChallenges);
    static void ShowChallenges();
    static void ShowFriendsChallengeSendDialogForLeaderboardScore(int64_t score, String* leaderboardId,
                                                                  String* message);

    // The game's sign-in listeners that need no record: raised after
    // LocalPlayerAuthenticateSuccessEvent.
    static void AddAuthenticationHandler(System::Delegate<void()>* handler);
    // The handler list is static and lasts for the whole run, so a listener with a shorter life
    // has to take its handler off again or it stays registered after its owner is done.
    static void RemoveAuthenticationHandler(System::Delegate<void()>* handler);

    // The plug-in's replies, by message name.
    void LocalPlayerAuthenticateSuccess(String* text);
    void LocalPlayerAuthenticateFailed(String* text);
    void FriendsListReceived(String* text);
    void FriendsListFailed(String* text);
    void LoadPlayerPhotoSucceeded(String* text);
    void LoadPlayerPhotoFailed(String* text);
    void LoadLeaderboardInfoSucceeded(String* text);
    void LoadLeaderboardInfoFailed(String* text);
    void ReportScoreSucceeded(String* text);
    void ReportScoreFailed(String* text);
    void ShowLeaderboardSucceeded(String* text);
    void ShowLeaderboardFailed(String* text);
    void LeaderboardDismissed(String* text);
    void RetrieveScoresSucceeded(String* text);
    void RetrieveScoresFailed(String* text);
    void ReportAchievementSucceeded(String* text);
    void ReportAchievementFailed(String* text);
    void LoadAchievementsSucceeded(String* text);
    void LoadAchievementsFailed(String* text);
    void LoadAchievementDescriptionsSucceeded(String* text);
    void LoadAchievementDescriptionsFailed(String* text);
    void ResetAchievementsSucceeded(String* text);
    void ResetAchievementsFailed(String* text);
    void ShowAchievementsSucceeded(String* text);
    void ShowAchievementsFailed(String* text);
    void AchievementsDismissed(String* text);
    void GetChallengesSucceeded(String* text);
    void GetChallengesFailed(String* text);
    void ShowChallengesSucceeded(String* text);
    void ShowChallengesFailed(String* text);
    void ChallengesDismissed(String* text);
    void SendFriendsChallengeSucceeded(String* text);
    void SendFriendsChallengeFailed(String* text);
    void LocalPlayerDidSelectChallenge(String* text);

    // The parameter type limits this to events that take one text. Events that pass a list, a
    // record, two texts, a flag or nothing can't go through it and need their own raising code.
    static void RaiseTextEvent(String* messageName, const Event<void(String*)>& event, String* text);
    // The argument defaults to null, so a message with nothing to fill in can be logged with the
    // format alone.
    static void Log(String* format, System::Object* argument = nullptr);

    static String* NotSupportedText();
    // The parse-failure text of a success reply, with the text received.
    static String* ParseFailureText(String* text);
    static String* PhotoReplyFailureText(String* text);
    static String* ReportScoreFailedPrefix();
    static String* ReportAchievementUnsupportedText(String* identifier);

    // Static state outlives a single test, so listeners, the instance or the verbose flag left by
    // one test could otherwise reach the next.
    static void ResetForTests();

    static String* logTag;
    static String* AnalyticsEventName;
    static zelkor::EngineRef<SocialScoreBinding> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    // Static, so there is one flag for the program, not one per component, and it can be read
    // without an instance.
    static bool verboseLogging;

    // The one data member here that belongs to the instance and not to the class: another
    // component starts with its own value, while the static events keep their listeners.
    SocialScorePlayerInfo* localPlayer;

    static Event<void(SocialScorePlayerInfo*)> LocalPlayerAuthenticateSuccessEvent;
    static Event<void(String*)> LocalPlayerAuthenticateFailedEvent;
    // This event and LocalPlayerChangedEvent have no reply handler of the same name, so they don't
    // match a plug-in message of their own. Look for where they are raised, not for a handler,
    // when changing them.
    static Event<void()> LocalPlayerSignedOutEvent;
    static Event<void()> LocalPlayerChangedEvent;
    static Event<void(SocialScoreList<SocialScorePlayerInfo*>*)> FriendsListReceivedEvent;
    static Event<void(String*)> FriendsListFailedEvent;
    static Event<void(SocialScorePlayerInfo*, String*)> LoadPlayerPhotoSucceededEvent;
    static Event<void(String*)> LoadPlayerPhotoFailedEvent;
    static Event<void(SocialScoreList<SocialScoreLeaderboardInfo*>*)> LoadLeaderboardInfoSucceededEvent;
    static Event<void(String*)> LoadLeaderboardInfoFailedEvent;
    static Event<void(String*)> ReportScoreSucceededEvent;
    // Unlike the other failure events this one passes two texts. They have the same type, so a
    // listener that takes them in the wrong order still compiles.
    static Event<void(String*, String*)> ReportScoreFailedEvent;
    static Event<void(String*)> ShowLeaderboardSucceededEvent;
    static Event<void(String*)> ShowLeaderboardFailedEvent;
    static Event<void(String*)> LeaderboardDismissedEvent;
    // The list events fix the record type for RaiseList: given this one, T is deduced as
    // SocialScoreScoreInfo, without the pointer, and the list holds SocialScoreScoreInfo pointers.
    static Event<void(SocialScoreList<SocialScoreScoreInfo*>*)> RetrieveScoresSucceededEvent;
    // Can follow a success message too, when its list does not parse. Listeners should not take it
    // as proof that the service itself refused the request.
    static Event<void(String*)> RetrieveScoresFailedEvent;
    static Event<void(String*)> ReportAchievementSucceededEvent;
    static Event<void(String*)> ReportAchievementFailedEvent;
    static Event<void(SocialScoreList<SocialScoreAchievementInfo*>*)> LoadAchievementsSucceededEvent;
    static Event<void(String*)> LoadAchievementsFailedEvent;
    static Event<void(SocialScoreList<SocialScoreAchievementDescriptionInfo*>*)>
        LoadAchievementDescriptionsSucceededEvent;
    static Event<void(String*)> LoadAchievementDescriptionsFailedEvent;
    static Event<void()> ResetAchievementsSucceededEvent;
    static Event<void(String*)> ResetAchievementsFailedEvent;
    static Event<void(String*)> ShowAchievementsSucceededEvent;
    static Event<void(String*)> ShowAchievementsFailedEvent;
    static Event<void(String*)> AchievementsDismissedEvent;
    static Event<void(SocialScoreList<SocialScoreChallengeInfo*>*)> GetChallengesSucceededEvent;
    static Event<void(String*)> GetChallengesFailedEvent;
    static Event<void(String*)> ShowChallengesSucceededEvent;
    static Event<void(String*)> ShowChallengesFailedEvent;
    static Event<void(String*)> ChallengesDismissedEvent;
    static Event<void(bool)> SendFriendsChallengeSucceededEvent;
    static Event<void(String*)> SendFriendsChallengeFailedEvent;
    static Event<void()> LocalPlayerDidSelectChallengeEvent;
    static Event<void()> playerAuthenticated;

private:
    // A list reply: the records, or the failure event with the parse-failure
    // text when the reply does not read.
    template <class T>
    static void RaiseList(String* text, const char16_t* prefix, const Event<void(SocialScoreList<T*>*)>& succeeded,
                          const Event<void(String*)>& failed);
};

// The platform with the service: every operation is a bridge call.
class SocialScoreBindingIOS final : public SocialScoreBinding
{
    // Adds no reply handlers and no data of its own, only overrides, so replies are parsed by the
    // inherited handlers. The override keyword makes a signature changed in the base but not here
    // a compile error instead of a silent fall back to the unsupported version.
    ZELKOR_CLASS(SocialScoreBindingIOS, SocialScoreBinding)

    void Ctor() { SocialScoreBinding::Ctor(); }

    void SetVerboseLoggingImpl(bool on) override;
    bool GetVerboseLoggingImpl() override;
    void NoOpImpl(bool value) override;
    bool IsAvailableImpl() override;
    bool AreChallengesSupportedImpl() override;
    bool IsAuthenticatedImpl() override;
    void AuthenticateImpl() override;
    void LoadPlayerPhotoImpl(bool useLargeImage) override;
    void RetrieveFriendsImpl(bool loadProfileImages, bool useLargeImages) override;
    void LoadLeaderboardInfoImpl() override;
    void ReportScoreImpl(int64_t score, String* leaderboardId) override;
    void ReportScoreImpl(int64_t score, uint64_t context, String* leaderboardId) override;
    void ShowLeaderboardImpl(String* leaderboardId, TimeScope timeScope) override;
    void RetrieveScoresImpl(String* leaderboardId, bool friendsOnly, TimeScope timeScope, int32_t rangeStart,
                            int32_t rangeLength) override;
    bool GetShowAchievementBannerImpl() override;
    void SetShowAchievementBannerImpl(bool value) override;
    bool GetShowReceivedChallengeBannerImpl() override;
    void SetShowReceivedChallengeBannerImpl(bool value) override;
    bool GetShowCompletedChallengeBannerImpl() override;
    void SetShowCompletedChallengeBannerImpl(bool value) override;
    bool GetShowRemoteCompletedChallengeBannerImpl() override;
    void SetShowRemoteCompletedChallengeBannerImpl(bool value) override;
    void ReportAchievementImpl(String* identifier, float percentComplete) override;
    void LoadAchievementsImpl() override;
    void LoadAchievementDescriptionsImpl() override;
    void ResetAchievementsImpl() override;
    void ShowAchievementsImpl() override;
    void GetChallengesImpl(bool scoreChallenges, bool achievementChallenges) override;
    void ShowChallengesImpl() override;
    void ShowFriendsChallengeSendDialogForLeaderboardScoreImpl(int64_t score, String* leaderboardId,
                                                               String* message) override;
};

} // namespace Dravik
