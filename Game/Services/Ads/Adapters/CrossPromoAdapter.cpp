/*
 * Connects the manager to the cross-promotion binding: placement requests go out as static binding
 * calls, and binding events come back as manager reports. Initialize learns which ad kinds are
 * enabled, attaches the handlers and then starts the network. The two enabled flags gate both the
 * handlers and the calls, so a kind that is off never reaches the binding. Rewarded videos also
 * leave an entry per location, which the close handler looks up.
 */
#include "Game/Services/Ads/Adapters/CrossPromoAdapter.h"

#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Ads/Adapters/AdapterSettings.h"
#include "Game/Services/Ads/Bindings/CrossPromoBinding.h"
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::CrossPromoAdapter, "Dravik", "CrossPromoAdapter", "Game")
{
    ZELKOR_FIELD(interstitialEnabled, Public);
    ZELKOR_FIELD(rewardedEnabled, Public);
    ZELKOR_FIELD(rewardedShownLocations, Public);
}

namespace Dravik
{

using System::String;
using Binding = CrossPromoBinding;

// The network's number in the manager's lists.
constexpr int32_t kCrossPromoNetwork = 3;

void CrossPromoAdapter::Ctor()
{
    AdNetworkAdapter::Ctor();
    // Both flags stay false until Initialize gets past its identifier check, so earlier calls are
    // answered here without touching the binding.
    interstitialEnabled = false;
    rewardedEnabled = false;
    rewardedShownLocations = zelkor::New<System::Collections::Generic::Dictionary<String*, bool>>();
}

bool CrossPromoAdapter::Initialize(AdMediationManager* owner, AdNetworkConfig* config)
{
    // The base Initialize is not called, so the manager is stored here and the location maps are
    // not filled. Unless SetUpLocations is run separately, both translations return their argument
    // unchanged.
    manager = owner;
    // Without both identifiers the network stays unstarted but counts as
    // set up: its requests then answer unavailable through the binding.
    if (!AdapterSettings::Has(config, AdapterSettings::kAppKey) ||
        !AdapterSettings::Has(config, AdapterSettings::kAppSignature))
        return true;
    String* appId = nullptr;
    String* appSignature = nullptr;
    // Both Has checks passed, so config and its sdkSettings are known not to be null from here on.
    config->sdkSettings->TryGetValue(String::New(AdapterSettings::kAppKey), appId);
    config->sdkSettings->TryGetValue(String::New(AdapterSettings::kAppSignature), appSignature);
    String* firstSession = nullptr;
    // A missing key gives false, since the comparison is then not reached.
    const bool firstSessionFlag =
        config->sdkSettings->TryGetValue(String::New(AdapterSettings::kFirstSession), firstSession) &&
        String::Equals(firstSession, String::New(AdapterSettings::kTrue));
    // Taken once at start and read by Subscribe next. Changing a flag later would not attach or
    // detach handlers.
    interstitialEnabled = manager && manager->IsNetworkEnabled(kInterstitial, kCrossPromoNetwork);
    rewardedEnabled = manager && manager->IsNetworkEnabled(kRewardedVideo, kCrossPromoNetwork);
    // Returns before Subscribe and Init, so no event arrives and every later call takes its
    // disabled path.
    if (!interstitialEnabled && !rewardedEnabled)
    {
        DravikLog::LogInfo(AdMediationManager::LogTag,
                           ZSTR("Cross-promotion network enabled for no kind; not started"));
        return true;
    }
    // Handlers go on before the network starts, so an event raised during Init is not missed.
    Subscribe();
    Binding::Init(appId, appSignature, firstSessionFlag);
    return true;
}

// Each call adds the handlers again, so a second run on the same adapter would report every event
// twice. In-play and more-apps events are attached whatever the flags say, but their handlers do
// nothing.
void CrossPromoAdapter::Subscribe()
{
    using Location = Binding::LocationEvent::DelegateType;
    using Failure = Binding::FailureEvent::DelegateType;
    using Reward = Binding::RewardEvent::DelegateType;
    using Plain = Binding::PlainEvent::DelegateType;
    Binding::DidCacheInPlayEvent += Location::Bind<&CrossPromoAdapter::OnQuietLocation>(this);
    Binding::DidFailToLoadInPlayEvent += Failure::Bind<&CrossPromoAdapter::OnQuietFailure>(this);
    Binding::DidCacheMoreAppsEvent += Location::Bind<&CrossPromoAdapter::OnQuietLocation>(this);
    Binding::DidClickMoreAppsEvent += Location::Bind<&CrossPromoAdapter::OnQuietLocation>(this);
    Binding::DidCloseMoreAppsEvent += Location::Bind<&CrossPromoAdapter::OnQuietLocation>(this);
    Binding::DidDismissMoreAppsEvent += Location::Bind<&CrossPromoAdapter::OnQuietLocation>(this);
    Binding::DidDisplayMoreAppsEvent += Location::Bind<&CrossPromoAdapter::OnQuietLocation>(this);
    Binding::DidFailToLoadMoreAppsEvent += Failure::Bind<&CrossPromoAdapter::OnQuietFailure>(this);
    Binding::DidFailToRecordClickEvent += Failure::Bind<&CrossPromoAdapter::OnQuietFailure>(this);
    Binding::DidCompleteAppStoreSheetFlowEvent += Plain::Bind<&CrossPromoAdapter::OnQuiet>(this);
    Binding::DidPauseClickForConfirmationEvent += Plain::Bind<&CrossPromoAdapter::OnQuiet>(this);
    // Clicks, closes and load failures reach the manager for this kind; caching and display do
    // not.
    if (interstitialEnabled)
    {
        Binding::DidCacheInterstitialEvent += Location::Bind<&CrossPromoAdapter::OnQuietLocation>(this);
        Binding::DidClickInterstitialEvent += Location::Bind<&CrossPromoAdapter::OnInterstitialClicked>(this);
        Binding::DidCloseInterstitialEvent += Location::Bind<&CrossPromoAdapter::OnInterstitialClosed>(this);
        Binding::DidDismissInterstitialEvent += Location::Bind<&CrossPromoAdapter::OnInterstitialClosed>(this);
        Binding::DidDisplayInterstitialEvent += Location::Bind<&CrossPromoAdapter::OnQuietLocation>(this);
        Binding::DidFailToLoadInterstitialEvent += Failure::Bind<&CrossPromoAdapter::OnInterstitialLoadFailed>(this);
    }
    // Dismissal is quiet for this kind, so the end of a video is reported from the close event
    // alone. Load failures are quiet too: the manager learns of a missing video when
    // RequestRewardedVideo asks the binding.
    if (rewardedEnabled)
    {
        Binding::DidCacheRewardedVideoEvent += Location::Bind<&CrossPromoAdapter::OnQuietLocation>(this);
        Binding::DidClickRewardedVideoEvent += Location::Bind<&CrossPromoAdapter::OnQuietLocation>(this);
        Binding::DidCloseRewardedVideoEvent += Location::Bind<&CrossPromoAdapter::OnRewardedClosed>(this);
        Binding::DidCompleteRewardedVideoEvent += Reward::Bind<&CrossPromoAdapter::OnRewardedCompleted>(this);
        Binding::DidDismissRewardedVideoEvent += Location::Bind<&CrossPromoAdapter::OnQuietLocation>(this);
        Binding::DidDisplayRewardedVideoEvent += Location::Bind<&CrossPromoAdapter::OnQuietLocation>(this);
        Binding::DidFailToLoadRewardedVideoEvent += Failure::Bind<&CrossPromoAdapter::OnQuietFailure>(this);
    }
}

void CrossPromoAdapter::CacheRewardedVideo(String* placementId, int32_t)
{
    // Reports nothing in either case; whether the video arrived is found out through
    // RequestRewardedVideo.
    if (rewardedEnabled)
        Binding::CacheRewardedVideo(ToNetworkLocation(placementId));
}

void CrossPromoAdapter::RequestRewardedVideo(String* placementId, int32_t)
{
    if (!manager)
        return;
    // The binding is asked with the network's location and the manager is answered with the game's
    // name. FromNetworkLocation leaves an unmapped name alone, so the caller may pass either form.
    if (rewardedEnabled && Binding::HasRewardedVideo(ToNetworkLocation(placementId)))
        manager->ReportAdReady(kRewardedVideo, FromNetworkLocation(placementId));
    else
        manager->ReportAdUnavailable(kRewardedVideo, FromNetworkLocation(placementId));
}

void CrossPromoAdapter::ShowRewardedVideo(String* placementId, int32_t)
{
    // With the kind off no binding event will follow, so the answer has to be given here.
    if (!rewardedEnabled)
    {
        if (manager)
            manager->ReportAdNotCompleted(kRewardedVideo, FromNetworkLocation(placementId));
        return;
    }
    // Keyed by the network's location, as the event handlers look entries up by the location they
    // receive, before translating it.
    String* location = ToNetworkLocation(placementId);
    if (!rewardedShownLocations->ContainsKey(location))
        rewardedShownLocations->Add(location, false);
    Binding::ShowRewardedVideo(location);
}

void CrossPromoAdapter::CacheInterstitial(String* placementId, int32_t)
{
    if (interstitialEnabled)
        Binding::CacheInterstitial(ToNetworkLocation(placementId));
}

bool CrossPromoAdapter::IsInterstitialReady(String* placementId, int32_t)
{
    // The flag comes first, so the binding is not queried for a kind that was never started.
    return interstitialEnabled && Binding::HasInterstitial(placementId);
}

void CrossPromoAdapter::ShowInterstitial(String* placementId, int32_t)
{
    // When the kind is off, the report made here is the only answer the manager gets; otherwise
    // the outcome arrives through the interstitial handlers.
    if (interstitialEnabled)
        Binding::ShowInterstitial(placementId);
    else if (manager)
        manager->ReportAdNotCompleted(kInterstitial, FromNetworkLocation(placementId));
}

void CrossPromoAdapter::OnInterstitialClicked(String* location)
{
    if (manager)
        manager->ReportAdClicked(kInterstitial, FromNetworkLocation(location));
}

// Close and dismiss both arrive for one ad; each is reported.
void CrossPromoAdapter::OnInterstitialClosed(String* location)
{
    if (manager)
        manager->ReportAdClosed(kInterstitial, FromNetworkLocation(location));
}

// The second argument is not passed on, so the manager learns that the load failed but not why.
void CrossPromoAdapter::OnInterstitialLoadFailed(String* location, String*)
{
    if (manager)
        manager->ReportAdLoadFailed(kInterstitial, FromNetworkLocation(location));
}

// Only records the completion; the manager hears of the video from OnRewardedClosed. A location
// that ShowRewardedVideo never entered gets its entry here, and a null one is ignored because it
// cannot serve as a key.
void CrossPromoAdapter::OnRewardedCompleted(String* location, int32_t)
{
    if (!location)
        return;
    if (rewardedShownLocations->ContainsKey(location))
        (*rewardedShownLocations)[location] = true;
    else
        rewardedShownLocations->Add(location, true);
}

void CrossPromoAdapter::OnRewardedClosed(String* location)
{
    if (!manager)
        return;
    // Kept apart from location: reports need the game's name, while the lookup below needs the
    // network's.
    String* reported = FromNetworkLocation(location);
    if (location && rewardedShownLocations->ContainsKey(location))
    {
        manager->ReportAdRewarded(kRewardedVideo, reported);
        manager->ReportAdClosed(kRewardedVideo, reported);
    }
    else
    {
        // A null location, or one without an entry, gets this single report and no separate close.
        manager->ReportAdNotCompleted(kRewardedVideo, reported);
    }
}

// Empty handlers, one for each delegate signature, for events that call for no report.
void CrossPromoAdapter::OnQuietLocation(String*) {}
void CrossPromoAdapter::OnQuietFailure(String*, String*) {}
void CrossPromoAdapter::OnQuietReward(String*, int32_t) {}
void CrossPromoAdapter::OnQuiet() {}

} // namespace Dravik
