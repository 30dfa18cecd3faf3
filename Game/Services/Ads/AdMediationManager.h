/*
 * Declares one manager for two kinds of ad, rewarded video and interstitial. Calls that take only
 * a placement leave the network to the choosing methods, while their twins ending in On are told
 * which network to use. Answers travel the other way: adapters call the ReportAd methods, a
 * private Report value carries the outcome across a frame, and the public events pass it to the
 * game. The kind argument selects between paired fields, such as the two state dictionaries and
 * the two forced networks, so a change for one kind usually has a counterpart for the other.
 */
#pragma once
// AdMediationManager: the one component through which the game caches,
// requests and shows rewarded videos and interstitials. It sets its networks
// up one per tick after Initialize, picks a network per placement by
// weighted random choice under caps, moves a failed rewarded request on to
// the next network and tells the game every outcome one frame later.
#include "Game/Services/Ads/AdConfigStore.h"
#include "Game/Services/Ads/AdNetworkSettings.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace System::Collections
{
// Used only as a pointer return type here, so a declaration is enough and includers do not need
// the full class.
class IEnumerator;
}

namespace Dravik
{

class AdNetworkAdapter;

using AdMediationCallback = System::Delegate<void(int32_t, System::String*)>;

class AdMediationManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(AdMediationManager, OrvexEngine::ZelkorBehaviour)

    using AdEvent = System::Event<void(int32_t, System::String*)>;

    // The instance fields below have no initialisers at their declarations, so a new field whose
    // starting value matters must be given it in code.
    void Ctor();

    static AdMediationManager* get_Instance();
    // Reads a static flag, so logging can be tested before a manager instance exists.
    static bool get_LoggingEnabled() { return loggingEnabled; }
    static void set_LoggingEnabled(bool value);

    // Set-up.
    virtual bool SetUpNetwork(int32_t network, AdConfig* config);
    virtual void Initialize(int32_t configSet, System::Collections::Generic::List<System::String*>* placements);
    virtual void OnPause(bool paused);
    void SetUpTick();
    void OnNetworkSetUp(int32_t network);
    void CacheRewardedVideosOn(int32_t network, bool delayFirst);
    static bool IsNetworkSupported(int32_t network, int32_t kind);
    // Being static, it works on the manager passed in. The bool carries only success or failure,
    // so code that needs the adapter object gets it through AdapterOf.
    static bool CreateAdapter(AdNetworkConfig* config, AdMediationManager* manager);
    // Returns null for a network without settings, which is what HasSettings tests. Code that
    // needs the settings afterwards should call this once and check the pointer, since HasSettings
    // repeats the lookup and discards the result.
    AdNetworkSettings* FindSettings(int32_t network);
    bool HasSettings(int32_t network) { return FindSettings(network) != nullptr; }
    static void StopMarketingSdk();
    AdNetworkAdapter* AdapterOf(int32_t network);

    // Requests and shows.
    virtual void CacheRewardedVideos(System::String* placement, int32_t option);
    virtual void NotifyRewardedVideoLocation(System::String* placement);
    virtual void ShowRewardedVideo(System::String* placement, int32_t option);
    virtual void RequestRewardedVideo(System::String* placement, int32_t option);
    virtual void CacheInterstitials(System::String* placement, int32_t option);
    virtual void NotifyInterstitialLocation(System::String* placement);
    virtual void ShowInterstitial(System::String* placement, int32_t option);
    // The bool gives the caller an answer at once. RequestRewardedVideo returns nothing, because
    // its outcome may come only after another network has been tried or the timeout has passed,
    // and then reaches the game through the events.
    virtual bool RequestInterstitial(System::String* placement, int32_t option);
    virtual void CacheAds(int32_t kind, System::String* placement, int32_t option);
    virtual void NotifyLocation(int32_t kind, System::String* placement);
    virtual void ShowAd(int32_t kind, System::String* placement, int32_t option);
    virtual void CacheAdOn(int32_t network, int32_t kind, System::String* placement, int32_t option);
    virtual void NotifyLocationOn(int32_t network, int32_t kind, System::String* placement);
    virtual void ShowAdOn(int32_t network, int32_t kind, System::String* placement, int32_t option);
    virtual void RequestRewardedVideoOn(int32_t network, System::String* placement, int32_t option);
    virtual bool RequestInterstitialOn(int32_t network, System::String* placement, int32_t option);

    // Network choice.
    void ApplySettings(int32_t kind, AdNetworkSettings* settings);
    bool IsNetworkEnabled(int32_t kind, int32_t network);
    void EnsureLocationState(int32_t kind, System::String* placement);
    void ResetLocationState(int32_t kind, AdLocationState* state);
    int32_t ChooseNetwork(int32_t kind, System::String* placement, int32_t option);
    int32_t PickNetwork(int32_t kind, AdLocationState* state, int32_t total, int32_t wanted);
    int32_t GetChosenNetwork(int32_t kind, System::String* placement);
    virtual void ResetCountsIfDue(int32_t kind, System::String* placement);
    AdLocationState* StateOf(int32_t kind, System::String* placement);

    // Reports from the adapters (placements in the game's names).
    void ReportAdReady(int32_t kind, System::String* placement);
    void ReportAdUnavailable(int32_t kind, System::String* placement);
    void ReportAdRewarded(int32_t kind, System::String* placement);
    void ReportAdNotCompleted(int32_t kind, System::String* placement);
    void ReportAdClosed(int32_t kind, System::String* placement);
    void ReportAdLoadFailed(int32_t kind, System::String* placement);
    void ReportAdClicked(int32_t kind, System::String* placement);
    void ReportAdOpened(int32_t kind, System::String* placement);
    void ReportAdLeftApplication(int32_t kind, System::String* placement);
    void ReportAdCaching(int32_t kind, System::String* placement);

    // The SDK settings of a network as logs show them: keys only.
    static System::String* MaskedSettings(AdNetworkConfig* config);
    static System::String* SetUpTickName();
    // Static fields outlast any one instance, so values left by one test would otherwise reach the
    // next in the same process.
    static void ResetForTests();

    System::Collections::Generic::Dictionary<int32_t, AdNetworkAdapter*>* adapters;
    AdNetworkAdapter* exclusiveRewardedAdapter;
    AdNetworkAdapter* exclusiveInterstitialAdapter;
    AdConfigStore* configStore;
    // Set-up is spread over ticks, so the position has to live in a field rather than in a loop
    // variable.
    int32_t setUpNetworkIndex;
    int32_t setUpSecondPass;
    float setUpInterval;
    System::Collections::Generic::List<AdNetworkSettings*>* networkSettings;
    int32_t rewardedResetLimit;
    int32_t interstitialResetLimit;
    int32_t forcedRewardedNetwork;
    int32_t forcedInterstitialNetwork;
    int32_t rewardedNetworkCount;
    int32_t interstitialNetworkCount;
    System::Collections::Generic::List<System::String*>* locations;
    System::Array<bool>* requestInProgress;
    // Keyed by the game's placement names, so an adapter must translate a network's own identifier
    // before it reports. Each kind has its own dictionary: a placement used for both kinds has two
    // separate states, and changing one leaves the other as it was.
    System::Collections::Generic::Dictionary<System::String*, AdLocationState*>* rewardedStates;
    System::Collections::Generic::Dictionary<System::String*, AdLocationState*>* interstitialStates;
    // Seconds of real time a rewarded request may go unanswered before it
    // counts as not ready.
    float rewardedRequestTimeout;
    // Tells one rewarded request from the next. A watcher started with serial 4 still holds 4 when
    // this field has moved on to 5, so it can see that its wait belongs to an older request.
    int32_t rewardedRequestSerial;

    AdEvent OnRewardedVideoReady;
    AdEvent OnAdUnavailable;
    AdEvent OnAdClicked;
    AdEvent OnAdOpened;
    AdEvent OnAdRewarded;
    AdEvent OnAdNotCompleted;
    AdEvent OnAdCaching;
    AdEvent OnAdLoadFailed;
    AdEvent OnAdClosed;
    AdEvent OnAdLeftApplication;

    static System::String* LogTag;
    static int32_t ActiveConfigSet;
    static zelkor::EngineRef<AdMediationManager> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    static bool loggingEnabled;

private:
    // Has one value for each public event above. The values count from Ready at 0 to Caching at 9,
    // and NextFrame takes them as int32_t, so a report must be cast on the way in and back again
    // for Raise.
    enum class Report : int32_t
    {
        Ready,
        Unavailable,
        Rewarded,
        NotCompleted,
        Closed,
        LoadFailed,
        Clicked,
        Opened,
        LeftApplication,
        Caching,
    };
    // Takes the same four values as Raise, and NextFrame holds them while the frame passes.
    // Because of that gap, a game handler does not run inside the adapter call that reported the
    // outcome.
    void Deliver(Report report, int32_t kind, System::String* placement, bool tell);
    void Raise(Report report, int32_t kind, System::String* placement, bool tell);
    static System::Collections::IEnumerator* NextFrame(AdMediationManager* self, int32_t report, int32_t kind,
                                                       System::String* placement, bool tell);
    static System::Collections::IEnumerator* CacheLater(AdMediationManager* self, int32_t network);
    // The serial is passed by value, so the coroutine keeps the number it started with however
    // often the manager's own counter changes during the wait.
    static System::Collections::IEnumerator* WatchRewardedRequest(AdMediationManager* self, int32_t serial,
                                                                  System::String* placement);
    System::Collections::Generic::Dictionary<System::String*, AdLocationState*>* StatesOf(int32_t kind);
    // Each network's effective weight for the kind, -1 without settings.
    void ResolveWeights(int32_t kind, int32_t* weights);
    // Has the arguments of PickNetwork with the kind replaced by the weights that ResolveWeights
    // fills in. No length is passed with the array, so the caller must supply a slot for every
    // network. A weight of -1 means no settings and must stay distinct from 0.
    int32_t PickAmong(AdLocationState* state, int32_t total, int32_t wanted, const int32_t* weights);
    // Tests only for kRewardedVideo, so any other kind reads the interstitial field. A third kind
    // would need its own branch here.
    int32_t ForcedNetwork(int32_t kind) const
    {
        return kind == kRewardedVideo ? forcedRewardedNetwork : forcedInterstitialNetwork;
    }
};

} // namespace Dravik
