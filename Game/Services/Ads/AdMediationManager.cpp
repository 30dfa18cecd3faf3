/*
 * Chooses which ad network serves each placement and relays the outcome to listeners. A repeating
 * tick sets up at most one network at a time, in an exclusive pass and then a shared one, turning
 * config records and weights into adapters. A request draws a network by weight from the
 * placement's state and remembers it for the later show; a network that cannot serve is marked
 * unavailable and the next one is tried. Adapters answer through the ReportAd methods, which
 * change counts and flags at once but raise events a frame later. Initialize has to run before
 * set-up starts.
 */
#include "Game/Services/Ads/AdMediationManager.h"

#include "Game/Services/Ads/Adapters/AdNetworkAdapter.h"
#include "Game/Services/Ads/Bindings/CrossPromoBinding.h"
#include "Game/Services/Ads/Bindings/VideoAdvertBinding.h"
#include "Game/Services/Ads/Bindings/VideoZoneBinding.h"
#include "Game/Services/Ads/EngineService/AdService.h"
#include "Game/Services/Analytics/AnalyticsAgent.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikMarketingSdk.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "ScriptingAPI/Core/Time.h"

#include <string>

ZELKOR_REGISTER_CLASS(Dravik::AdMediationManager, "Dravik", "AdMediationManager", "Game")
{
    ZELKOR_FIELD(adapters, Private);
    ZELKOR_FIELD(exclusiveRewardedAdapter, Private);
    ZELKOR_FIELD(exclusiveInterstitialAdapter, Private);
    ZELKOR_FIELD(configStore, Private);
    ZELKOR_FIELD(setUpNetworkIndex, Private);
    ZELKOR_FIELD(setUpSecondPass, Private);
    ZELKOR_FIELD(setUpInterval, Private);
    ZELKOR_FIELD(networkSettings, Private);
    ZELKOR_FIELD(rewardedResetLimit, Public);
    ZELKOR_FIELD(interstitialResetLimit, Public);
    ZELKOR_FIELD(forcedRewardedNetwork, Private);
    ZELKOR_FIELD(forcedInterstitialNetwork, Private);
    ZELKOR_FIELD(rewardedNetworkCount, Private);
    ZELKOR_FIELD(interstitialNetworkCount, Private);
    ZELKOR_FIELD(locations, Private);
    ZELKOR_FIELD(requestInProgress, Private);
    ZELKOR_FIELD(rewardedStates, Private);
    ZELKOR_FIELD(interstitialStates, Private);
    ZELKOR_FIELD(rewardedRequestTimeout, Public);
    ZELKOR_FIELD(rewardedRequestSerial, Private);
    ZELKOR_FIELD(OnRewardedVideoReady, Public);
    ZELKOR_FIELD(OnAdUnavailable, Public);
    ZELKOR_FIELD(OnAdClicked, Public);
    ZELKOR_FIELD(OnAdOpened, Public);
    ZELKOR_FIELD(OnAdRewarded, Public);
    ZELKOR_FIELD(OnAdNotCompleted, Public);
    ZELKOR_FIELD(OnAdCaching, Public);
    ZELKOR_FIELD(OnAdLoadFailed, Public);
    ZELKOR_FIELD(OnAdClosed, Public);
    ZELKOR_FIELD(OnAdLeftApplication, Public);
    ZELKOR_STATIC_FIELD(LogTag, Public);
    ZELKOR_STATIC_FIELD(ActiveConfigSet, Public);
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(loggingEnabled, Private);
    ZELKOR_METHOD(get_Instance);
    ZELKOR_METHOD(get_LoggingEnabled);
    ZELKOR_METHOD(set_LoggingEnabled);
    ZELKOR_METHOD(SetUpNetwork);
    ZELKOR_METHOD(Initialize);
    ZELKOR_METHOD(OnPause);
    ZELKOR_METHOD(SetUpTick);
    ZELKOR_METHOD(CacheRewardedVideos);
    ZELKOR_METHOD(NotifyRewardedVideoLocation);
    ZELKOR_METHOD(ShowRewardedVideo);
    ZELKOR_METHOD(RequestRewardedVideo);
    ZELKOR_METHOD(CacheInterstitials);
    ZELKOR_METHOD(NotifyInterstitialLocation);
    ZELKOR_METHOD(ShowInterstitial);
    ZELKOR_METHOD(RequestInterstitial);
    ZELKOR_METHOD(ApplySettings);
    ZELKOR_METHOD(GetChosenNetwork);
    ZELKOR_METHOD(ResetCountsIfDue);
}

namespace Dravik
{

using System::String;
using System::Collections::IEnumerator;
using System::Collections::Generic::Dictionary;
using System::Collections::Generic::List;

String* AdMediationManager::LogTag = nullptr;
// Set 3 stays in force until Initialize names another.
int32_t AdMediationManager::ActiveConfigSet = 3;
zelkor::EngineRef<AdMediationManager> AdMediationManager::instance;
zelkor::EngineRef<OrvexEngine::GameObject> AdMediationManager::instanceObject;
bool AdMediationManager::loggingEnabled = false;

namespace
{

constexpr float kMarketingCacheDelay = 2.5f;
constexpr int32_t kPlentyOfMemoryMB = 512;
constexpr int32_t kTooLittleMemoryMB = 256;

// Fills LogTag on first use, so static code such as set_LoggingEnabled can log before an instance
// has been constructed.
String* Tag()
{
    if (!AdMediationManager::LogTag)
        AdMediationManager::LogTag = ZSTR("AdMediation");
    return AdMediationManager::LogTag;
}

} // namespace

void AdMediationManager::Ctor()
{
    ZelkorBehaviour::Ctor();
    Tag();
    adapters = zelkor::New<Dictionary<int32_t, AdNetworkAdapter*>>();
    exclusiveRewardedAdapter = nullptr;
    exclusiveInterstitialAdapter = nullptr;
    configStore = nullptr;
    // Stays -1 until Initialize moves it to 0; from then on it is the next network the tick will
    // try.
    setUpNetworkIndex = -1;
    setUpSecondPass = 0;
    setUpInterval = 0.5f;
    networkSettings = zelkor::New<List<AdNetworkSettings*>>();
    rewardedResetLimit = 10;
    interstitialResetLimit = 10;
    // -1 means that no network is forced for the kind.
    forcedRewardedNetwork = -1;
    forcedInterstitialNetwork = -1;
    rewardedNetworkCount = 0;
    interstitialNetworkCount = 0;
    locations = zelkor::New<List<String*>>();
    // One flag per ad kind, indexed by the kind itself, so a rewarded request and an interstitial
    // request can be open together.
    requestInProgress = System::Array<bool>::New({false, false});
    rewardedStates = zelkor::New<Dictionary<String*, AdLocationState*>>();
    interstitialStates = zelkor::New<Dictionary<String*, AdLocationState*>>();
    rewardedRequestTimeout = 30.0f;
    rewardedRequestSerial = 0;
}

// Creates the singleton on first use. The logging flag is static and may have been set earlier, so
// it is applied again once the instance exists.
AdMediationManager* AdMediationManager::get_Instance()
{
    if (instance)
        return instance.Get();
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("AdMediationManager");
    GetServiceInstance<AdMediationManager, AdMediationManager>(instance, &instanceObject, steps);
    if (instance)
        set_LoggingEnabled(loggingEnabled);
    return instance.Get();
}

// Without an instance the value is only stored and logged. With one it is passed on to the
// networks enabled for rewarded videos, since the enabled test needs the instance's settings.
void AdMediationManager::set_LoggingEnabled(bool value)
{
    loggingEnabled = value;
    DravikLog::LogInfo(Tag(), ZSTR("Logging {0}"), value ? ZSTR("on") : ZSTR("off"));
    if (!instance)
        return;
    AdMediationManager* self = instance.Get();
    if (self->IsNetworkEnabled(kRewardedVideo, 3))
        CrossPromoBinding::LoggingEnabled = value;
    if (self->IsNetworkEnabled(kRewardedVideo, 2))
        VideoZoneBinding::SetLoggingEnabled(value);
    if (self->IsNetworkEnabled(kRewardedVideo, 0))
        AnalyticsAgent::LoggingDefault = value;
    if (self->IsNetworkEnabled(kRewardedVideo, 1))
        VideoAdvertBinding::LoggingEnabled = value;
    if (self->IsNetworkEnabled(kRewardedVideo, 4))
        OrvexEngine::Advertisements::AdService::set_DebugMode(value);
}

// Invoke and IsInvoking find the tick by this text, so it must stay equal to the name SetUpTick is
// registered under.
String* AdMediationManager::SetUpTickName()
{
    return ZSTR("SetUpTick");
}

// Restarts set-up from the first network of the exclusive pass. Adapters, weights and location
// states from an earlier call are kept; the counts, the exclusive adapters and the placement list
// start over.
void AdMediationManager::Initialize(int32_t configSet, List<String*>* placements)
{
    rewardedNetworkCount = 0;
    interstitialNetworkCount = 0;
    ActiveConfigSet = configSet;
    setUpNetworkIndex = 0;
    setUpSecondPass = 0;
    exclusiveRewardedAdapter = nullptr;
    exclusiveInterstitialAdapter = nullptr;
    // The placements are copied into a new list, so later changes to the caller's list have no
    // effect here.
    locations = zelkor::New<List<String*>>();
    if (placements)
        locations->AddRange(placements);
    // The store reads its resource when constructed; keeping it means a second Initialize does not
    // load the text again.
    if (!configStore)
        configStore = zelkor::New<AdConfigStore>();
    // Only one tick may be pending. If an earlier one still is, it carries on with the new set and
    // index instead of a second chain starting beside it.
    if (!IsInvoking(SetUpTickName()))
        Invoke(SetUpTickName(), setUpInterval);
}

// One step of set-up, which re-arms itself until the second pass has gone through the networks.
// Setting up at most one network per tick spreads the SDK start-up cost over time, with half a
// second between ticks by default.
void AdMediationManager::SetUpTick()
{
    // A tick that is already scheduled will do this work, so an extra call must not advance the
    // index or add a second timer.
    if (IsInvoking(SetUpTickName()))
        return;
    // While offline nothing advances; the tick is just armed again, so set-up resumes where it
    // stopped once the internet is reachable.
    if (configStore && ReachabilityMonitor::IsInternetReachable())
    {
        if (AdConfig* config = configStore->GetConfig(ActiveConfigSet, false))
            while (setUpNetworkIndex < kAdNetworkCount)
            {
                // The index moves on before the attempt, so a network that fails is passed over
                // for the rest of this pass. With the built-in default records the first tick
                // skips 0 to 4, which are not exclusive, and tries 5.
                const int32_t network = setUpNetworkIndex++;
                if (SetUpNetwork(network, config))
                {
                    OnNetworkSetUp(network);
                    break;
                }
            }
        // Exclusive networks go first because SetUpNetwork shuts a kind for the others once an
        // exclusive adapter holds it. When the first pass is through, the index returns to 0 for
        // the shared networks.
        if (setUpSecondPass == 0)
        {
            if (setUpNetworkIndex > kAdNetworkCount - 1)
            {
                setUpSecondPass = 1;
                setUpNetworkIndex = 0;
            }
        }
        else if (setUpNetworkIndex > kAdNetworkCount - 1)
            return;
    }
    Invoke(SetUpTickName(), setUpInterval);
}

// Lists the setting names with their values hidden, such as "appId=***, zone=***", so account keys
// do not reach the log. A null config gives an empty text.
String* AdMediationManager::MaskedSettings(AdNetworkConfig* config)
{
    std::string text;
    if (config)
        for (const auto& entry : *config->sdkSettings)
        {
            if (!text.empty())
                text += ", ";
            text += (entry.Key ? entry.Key->ToUtf8() : std::string()) + "=***";
        }
    return String::New(text);
}

// Decides which kinds the network may serve, records that in its settings and creates its adapter.
// True ends the current tick; false lets SetUpTick try the next network straight away.
bool AdMediationManager::SetUpNetwork(int32_t network, AdConfig* config)
{
    // At 256 MB or less no network is set up at all.
    if (OrvexEngine::SystemInfo::get_systemMemorySize() <= kTooLittleMemoryMB)
        return false;
    AdNetworkConfig* entry = config ? config->NetworkConfig(network) : nullptr;
    if (!entry)
        return false;
    // A network exclusive for just one kind counts as both exclusive and shared, so it qualifies
    // in both passes. One exclusive for both kinds is handled in the first pass only, and one
    // exclusive for neither in the second only.
    const bool exclusive = entry->exclusiveRewarded || entry->exclusiveInterstitial;
    const bool shared = !entry->exclusiveRewarded || !entry->exclusiveInterstitial;
    if (setUpSecondPass == 0 ? !exclusive : !shared)
        return false;
    // Already set up in the first pass: returning here keeps it from being counted twice.
    if (setUpSecondPass != 0 && AdapterOf(network))
        return true;
    // Without settings from ApplySettings the network has no weight and cannot be chosen, so it is
    // not started.
    AdNetworkSettings* settings = FindSettings(network);
    if (!settings)
    {
        if (network == 6)
            StopMarketingSdk();
        return false;
    }
    // A kind is served only if the record enables it, the device supports it, its weight is not -1
    // and no exclusive adapter has claimed it. The claim is per kind, so an exclusive rewarded
    // network leaves interstitials open to the others.
    const bool rewarded = entry->rewardedEnabled && IsNetworkSupported(network, kRewardedVideo) &&
                          settings->rewardedWeight != -1 && !exclusiveRewardedAdapter;
    const bool interstitial = entry->interstitialEnabled && IsNetworkSupported(network, kInterstitial) &&
                              settings->interstitialWeight != -1 && !exclusiveInterstitialAdapter;
    settings->rewardedAvailability = rewarded ? 1 : -1;
    settings->interstitialAvailability = interstitial ? 1 : -1;
    rewardedNetworkCount += rewarded ? 1 : 0;
    interstitialNetworkCount += interstitial ? 1 : 0;
    if (!rewarded && !interstitial)
    {
        // An adapter left from an earlier Initialize must go, or caching and pause calls would
        // still reach a network that now serves nothing.
        adapters->Remove(network);
        if (network == 6)
            StopMarketingSdk();
        return false;
    }
    DravikLog::LogInfo(Tag(), ZSTR("Setting up {0} ({1})"), AdNetworkName(network), MaskedSettings(entry));
    if (!CreateAdapter(entry, this))
    {
        // Without an adapter every request routed here would fail: take the
        // network out of the choice for both kinds.
        settings->rewardedAvailability = -1;
        settings->interstitialAvailability = -1;
        rewardedNetworkCount -= rewarded ? 1 : 0;
        interstitialNetworkCount -= interstitial ? 1 : 0;
        DravikLog::LogWarning(Tag(), ZSTR("No adapter for {0}"), AdNetworkName(network));
        return false;
    }
    // Exclusive claims are made in the first pass only.
    if (setUpSecondPass != 0)
        return true;
    // CreateAdapter also returns true when it has removed an adapter, so its presence is checked
    // before it can claim a kind. The first network to claim a kind keeps it.
    if (AdNetworkAdapter* adapter = AdapterOf(network))
    {
        if (settings->EffectiveWeight(kInterstitial) >= 0 && !exclusiveInterstitialAdapter &&
            entry->exclusiveInterstitial)
            exclusiveInterstitialAdapter = adapter;
        if (settings->EffectiveWeight(kRewardedVideo) >= 0 && !exclusiveRewardedAdapter && entry->exclusiveRewarded)
            exclusiveRewardedAdapter = adapter;
    }
    return true;
}

// Asks whether the device and SDK can serve the kind, regardless of weights and config. The
// numbers are the positions in the network name table; a number outside it is logged as an error
// and refused.
bool AdMediationManager::IsNetworkSupported(int32_t network, int32_t kind)
{
    switch (network)
    {
    case 0:
        return AnalyticsAgent::IsSupported();
    case 1:
        return VideoAdvertBinding::IsSupported();
    case 2:
        return VideoZoneBinding::IsSupported();
    case 3:
        if (!CrossPromoBinding::IsSupported())
            return false;
        // The memory limit applies to videos alone: with 512 MB network 3 can still show
        // interstitials.
        if (kind == kRewardedVideo && OrvexEngine::SystemInfo::get_systemMemorySize() <= kPlentyOfMemoryMB)
        {
            DravikLog::LogInfo(Tag(), ZSTR("Too little memory for cross-promotion videos"));
            return false;
        }
        return true;
    case 4:
        return AdNetworkAdapter::EngineServiceSupportTest();
    case 5:
        return kind == kInterstitial && AdNetworkAdapter::InterstitialNetworkSupportTest();
    case 6:
        return AdNetworkAdapter::MarketingContentSupportTest();
    default:
        DravikLog::LogError(Tag(), ZSTR("Unknown ad network {0}"), network);
        return false;
    }
}

// Brings the adapter table in line with the config. True means the table is as it should be, which
// includes having removed an adapter that no kind needs; false means that an adapter was needed
// and could not be made or started.
bool AdMediationManager::CreateAdapter(AdNetworkConfig* config, AdMediationManager* manager)
{
    if (!manager || !config)
        return false;
    const int32_t network = config->network;
    if ((!config->rewardedEnabled && !config->interstitialEnabled) ||
        (!manager->IsNetworkEnabled(kRewardedVideo, network) && !manager->IsNetworkEnabled(kInterstitial, network)))
    {
        manager->adapters->Remove(network);
        return true;
    }
    // An adapter that is already registered is kept and not initialised again.
    if (manager->adapters->ContainsKey(network))
        return true;
    AdNetworkAdapter* adapter = AdNetworkAdapter::CreateAdapterForNetwork(network);
    if (!adapter)
        return false;
    // Registered only after it has initialised, so AdapterOf never returns one whose start failed
    // here.
    if (!adapter->Initialize(manager, config))
        return false;
    manager->adapters->Set(network, adapter);
    return true;
}

AdNetworkAdapter* AdMediationManager::AdapterOf(int32_t network)
{
    AdNetworkAdapter* adapter = nullptr;
    adapters->TryGetValue(network, adapter);
    return adapter;
}

// The first entry for a network wins, and null entries are skipped. The result is the stored
// object, so callers change the live settings through it.
AdNetworkSettings* AdMediationManager::FindSettings(int32_t network)
{
    for (AdNetworkSettings* settings : *networkSettings)
        if (settings && settings->network == network)
            return settings;
    return nullptr;
}

// Starts caching for a network as soon as it is ready, if its record asks for that.
void AdMediationManager::OnNetworkSetUp(int32_t network)
{
    AdConfig* config = configStore ? configStore->GetConfig(ActiveConfigSet, false) : nullptr;
    AdNetworkConfig* entry = config ? config->NetworkConfig(network) : nullptr;
    if (entry && entry->cacheAfterSetUp)
        get_Instance()->CacheRewardedVideosOn(network, true);
}

// Passing false on the second call keeps the network 6 branch from scheduling another wait.
IEnumerator* AdMediationManager::CacheLater(AdMediationManager* self, int32_t network)
{
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(kMarketingCacheDelay);
    self->CacheRewardedVideosOn(network, false);
}

void AdMediationManager::CacheRewardedVideosOn(int32_t network, bool delayFirst)
{
    if (network == 6 && delayFirst)
    {
        StartCoroutine(CacheLater(this, network));
        return;
    }
    // Either value below zero means that the network does not serve rewarded videos, so caching
    // would be wasted.
    AdNetworkSettings* settings = FindSettings(network);
    if (!settings || settings->rewardedAvailability < 0 || settings->rewardedWeight < 0)
        return;
    for (String* location : *locations)
        if (!String::IsNullOrEmpty(location))
            CacheAdOn(network, kRewardedVideo, location, 2);
}

void AdMediationManager::OnPause(bool paused)
{
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
        if (AdNetworkAdapter* adapter = AdapterOf(n))
            adapter->OnPause(paused);
}

void AdMediationManager::StopMarketingSdk()
{
    DravikLog::LogInfo(Tag(), ZSTR("Stopping the marketing client"));
    DravikMarketingSdk_Stop();
}

// ---- Network choice ----

void AdMediationManager::ApplySettings(int32_t kind, AdNetworkSettings* settings)
{
    // Merges weights and caps into the list. A network seen for the first time is added as the
    // whole object passed in, covering both kinds; after that only the values of the given kind
    // are copied, so updating one kind leaves the other alone.
    if (!settings)
        return;
    AdNetworkSettings* entry = FindSettings(settings->network);
    if (!entry)
    {
        networkSettings->Add(settings);
        return;
    }
    if (kind == kRewardedVideo)
    {
        // Availability goes back to 1 here, which undoes a -1 left by SetUpNetwork.
        entry->rewardedCap = settings->rewardedCap;
        entry->rewardedWeight = settings->rewardedWeight;
        entry->rewardedAvailability = 1;
    }
    else
    {
        entry->interstitialCap = settings->interstitialCap;
        entry->interstitialWeight = settings->interstitialWeight;
        entry->interstitialAvailability = 1;
    }
}

// The test used before a network is given work: the device must support the kind and the network's
// effective weight must not be negative. Weight 0 still counts as enabled.
bool AdMediationManager::IsNetworkEnabled(int32_t kind, int32_t network)
{
    if (!IsNetworkSupported(network, kind))
        return false;
    AdNetworkSettings* settings = FindSettings(network);
    if (!settings || settings->EffectiveWeight(kind) < 0)
        return false;
    if (kind == kRewardedVideo && network == 3 && OrvexEngine::SystemInfo::get_systemMemorySize() <= kPlentyOfMemoryMB)
    {
        DravikLog::LogInfo(Tag(), ZSTR("Too little memory for cross-promotion videos"));
        return false;
    }
    return true;
}

Dictionary<String*, AdLocationState*>* AdMediationManager::StatesOf(int32_t kind)
{
    return kind == kRewardedVideo ? rewardedStates : interstitialStates;
}

AdLocationState* AdMediationManager::StateOf(int32_t kind, String* placement)
{
    AdLocationState* state = nullptr;
    if (placement)
        StatesOf(kind)->TryGetValue(placement, state);
    return state;
}

// Makes sure a request has networks to draw from. A new placement gets a fresh state, and one
// whose networks have all been ruled out gets them back, so a later request starts another round
// instead of failing for good.
void AdMediationManager::EnsureLocationState(int32_t kind, String* placement)
{
    if (!placement)
        return;
    Dictionary<String*, AdLocationState*>* states = StatesOf(kind);
    AdLocationState* state = nullptr;
    if (!states->TryGetValue(placement, state) || !state)
    {
        state = zelkor::New<AdLocationState>();
        states->Set(placement, state);
        ResetLocationState(kind, state);
    }
    if (!state->HasCandidate())
    {
        state->failures = 0;
        ResetLocationState(kind, state);
    }
}

// Works out each network's status again from its settings and counts, which also brings back
// networks marked unavailable after a failure. The counts themselves are not touched.
void AdMediationManager::ResetLocationState(int32_t kind, AdLocationState* state)
{
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
    {
        int32_t& status = (*state->status)[n];
        status = kNetworkUnavailable;
        AdNetworkSettings* settings = FindSettings(n);
        if (!settings || settings->EffectiveWeight(kind) < 0)
            continue;
        status = kNetworkAvailable;
        // A negative cap means no limit. With a cap of 3, a count of 2 leaves the network
        // available and a count of 3 makes it capped; a cap of 0 makes it capped from the start.
        const int32_t cap = settings->Cap(kind);
        int32_t count = 0;
        state->counts->TryGetValue(n, count);
        if (cap >= 0 && count >= cap)
            status = kNetworkCapped;
    }
}

// Draws a network for the placement and stores it as chosenNetwork, which ShowAd, the counting and
// the failure handling all read later. Gives -1 when the placement has no state or nothing can be
// drawn. EnsureLocationState must have run first for a new placement.
int32_t AdMediationManager::ChooseNetwork(int32_t kind, String* placement, int32_t option)
{
    AdLocationState* state = StateOf(kind, placement);
    if (!state)
        return -1;
    // Kept so that ReportAdUnavailable can repeat the request with the same option.
    state->option = option;
    int32_t weights[kAdNetworkCount];
    ResolveWeights(kind, weights);
    int32_t cappedCount = 0;
    int32_t availableCount = 0;
    int64_t cappedTotal = 0;
    int64_t availableTotal = 0;
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
    {
        const int32_t status = (*state->status)[n];
        const int32_t weight = weights[n];
        // A negative weight means not in use. Zero passes, so such a network is still counted and
        // can be drawn when no available network has a positive weight.
        if (weight < 0 || status == kNetworkUnavailable)
            continue;
        if (status == kNetworkCapped)
        {
            ++cappedCount;
            cappedTotal += weight;
        }
        else if (status == kNetworkAvailable)
        {
            ++availableCount;
            availableTotal += weight;
        }
    }
    // Weights are data: a sum beyond int32 is held at its top.
    auto clamp = [](int64_t total) { return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total); };
    int32_t result = -1;
    if (availableCount >= 1)
        result = PickAmong(state, clamp(availableTotal), kNetworkAvailable, weights);
    // Capped networks are a fallback: they are drawn from only when no available one was found, so
    // a cap lowers a network's priority rather than barring it.
    if (result == -1 && cappedCount > 0)
        result = PickAmong(state, clamp(cappedTotal), kNetworkCapped, weights);
    state->chosenNetwork = result;
    return result;
}

// Collects the weights in one walk over the settings, so ChooseNetwork and PickAmong work from the
// same values and need no search per network.
void AdMediationManager::ResolveWeights(int32_t kind, int32_t* weights)
{
    bool found[kAdNetworkCount] = {};
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
        weights[n] = -1;
    // The first entry per network counts, as FindSettings has it; a network
    // without settings weighs -1 like one whose weight is not used.
    for (AdNetworkSettings* settings : *networkSettings)
        if (settings && settings->network >= 0 && settings->network < kAdNetworkCount && !found[settings->network])
        {
            found[settings->network] = true;
            weights[settings->network] = settings->EffectiveWeight(kind);
        }
}

int32_t AdMediationManager::PickNetwork(int32_t kind, AdLocationState* state, int32_t total, int32_t wanted)
{
    int32_t weights[kAdNetworkCount];
    ResolveWeights(kind, weights);
    return PickAmong(state, total, wanted, weights);
}

// Weighted draw among the networks in the wanted status. The total must be the sum of exactly
// those weights. Example: networks 0, 1 and 4 weigh 5, 3 and 2, total 10; a draw of 6 leaves 1
// after network 0 and -2 after network 1, so 1 is picked.
int32_t AdMediationManager::PickAmong(AdLocationState* state, int32_t total, int32_t wanted, const int32_t* weights)
{
    // A total of zero means that each candidate weighs 0, and the subtraction below could never go
    // negative. One of them is picked with equal chance instead.
    if (total < 1)
    {
        int32_t candidates[kAdNetworkCount];
        int32_t count = 0;
        for (int32_t n = 0; n < kAdNetworkCount; ++n)
            if ((*state->status)[n] == wanted && weights[n] >= 0)
                candidates[count++] = n;
        if (count == 0)
            return -1;
        return candidates[OrvexEngine::Random::Range(0, count)];
    }
    int32_t r = OrvexEngine::Random::Range(0, total);
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
    {
        if ((*state->status)[n] != wanted || weights[n] < 0)
            continue;
        // A network of weight 0 leaves r unchanged, so beside positive weights it is never picked.
        r -= weights[n];
        if (r < 0)
            return n;
    }
    return -1;
}

// Reads the choice made by the last request without drawing again, so a show goes to the network
// that was asked for the ad.
int32_t AdMediationManager::GetChosenNetwork(int32_t kind, String* placement)
{
    AdLocationState* state = StateOf(kind, placement);
    return state ? state->chosenNetwork : 0;
}

// Runs after an ad is rewarded or closed. Once the placement's grants reach the limit, 10 by
// default, the per-network counts go back to zero and capped networks become available again.
void AdMediationManager::ResetCountsIfDue(int32_t kind, String* placement)
{
    AdLocationState* state = StateOf(kind, placement);
    if (!state)
        return;
    const int32_t limit = kind == kRewardedVideo ? rewardedResetLimit : interstitialResetLimit;
    if (state->showCount >= limit)
    {
        for (int32_t n = 0; n < kAdNetworkCount; ++n)
            state->counts->Set(n, 0);
        state->chosenNetwork = 0;
        // Start the next period afresh, so the reset happens once per limit.
        state->showCount = 0;
    }
    // Done even when no reset was due, so networks that failed during the last request can compete
    // again.
    ResetLocationState(kind, state);
}

// ---- Requests ----

void AdMediationManager::CacheRewardedVideos(String* placement, int32_t option)
{
    CacheAds(kRewardedVideo, placement, option);
}

void AdMediationManager::NotifyRewardedVideoLocation(String* placement)
{
    NotifyLocation(kRewardedVideo, placement);
}

void AdMediationManager::ShowRewardedVideo(String* placement, int32_t option)
{
    ShowAd(kRewardedVideo, placement, option);
}

void AdMediationManager::CacheInterstitials(String* placement, int32_t option)
{
    CacheAds(kInterstitial, placement, option);
}

void AdMediationManager::NotifyInterstitialLocation(String* placement)
{
    NotifyLocation(kInterstitial, placement);
}

void AdMediationManager::ShowInterstitial(String* placement, int32_t option)
{
    ShowAd(kInterstitial, placement, option);
}

// Caching goes to every enabled network, not just the chosen one, so whichever is drawn later has
// had a chance to load an ad.
void AdMediationManager::CacheAds(int32_t kind, String* placement, int32_t option)
{
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
        if (IsNetworkEnabled(kind, n))
            CacheAdOn(n, kind, placement, option);
}

void AdMediationManager::NotifyLocation(int32_t kind, String* placement)
{
    for (int32_t n = 0; n < kAdNetworkCount; ++n)
        if (IsNetworkEnabled(kind, n))
            NotifyLocationOn(n, kind, placement);
}

void AdMediationManager::CacheAdOn(int32_t network, int32_t kind, String* placement, int32_t option)
{
    // A forced network takes all the caching of its kind; the others are skipped.
    const int32_t forced = ForcedNetwork(kind);
    if (forced != -1 && forced != network)
        return;
    AdNetworkAdapter* adapter = AdapterOf(network);
    if (!adapter)
        return;
    // Each network has its own ids for placements, so the game's name is translated before it
    // reaches the adapter.
    String* id = adapter->ToNetworkLocation(placement);
    if (kind == kInterstitial)
        adapter->CacheInterstitial(id, option);
    else
        adapter->CacheRewardedVideo(id, option);
}

// Unlike caching, a notification is passed on whether or not a network is forced.
void AdMediationManager::NotifyLocationOn(int32_t network, int32_t kind, String* placement)
{
    AdNetworkAdapter* adapter = AdapterOf(network);
    if (!adapter)
        return;
    String* id = adapter->ToNetworkLocation(placement);
    if (kind == kInterstitial)
        adapter->NotifyInterstitialPlacement(id);
    else
        adapter->NotifyRewardedVideoPlacement(id);
}

// Shows on the network drawn at request time. If that was -1, or the network has been disabled
// since, the caller gets a not-completed report rather than silence.
void AdMediationManager::ShowAd(int32_t kind, String* placement, int32_t option)
{
    const int32_t network = GetChosenNetwork(kind, placement);
    if (network == -1 || !IsNetworkEnabled(kind, network))
        ReportAdNotCompleted(kind, placement);
    else
        ShowAdOn(network, kind, placement, option);
}

void AdMediationManager::ShowAdOn(int32_t network, int32_t kind, String* placement, int32_t option)
{
    AdNetworkAdapter* adapter = AdapterOf(network);
    if (!adapter)
    {
        ReportAdNotCompleted(kind, placement);
        return;
    }
    String* id = adapter->ToNetworkLocation(placement);
    if (kind == kInterstitial)
        adapter->ShowInterstitial(id, option);
    else
        adapter->ShowRewardedVideo(id, option);
}

// Starts a rewarded request whose answer arrives later as an event. While one is open, further
// calls are dropped without a report, whatever their placement.
void AdMediationManager::RequestRewardedVideo(String* placement, int32_t option)
{
    if ((*requestInProgress)[kRewardedVideo])
        return;
    (*requestInProgress)[kRewardedVideo] = true;
    // Must come before the choice, since ChooseNetwork gives -1 for a placement without a state.
    EnsureLocationState(kRewardedVideo, placement);
    const int32_t network = ChooseNetwork(kRewardedVideo, placement, option);
    if (network != -1)
        RequestRewardedVideoOn(network, placement, option);
    else
        ReportAdUnavailable(kRewardedVideo, placement);
}

// Times out one rewarded request. The serial ties the watch to its own request: once an answer or
// a newer request raises it, the loop ends at its next check and a late watch cannot fail the
// wrong request.
IEnumerator* AdMediationManager::WatchRewardedRequest(AdMediationManager* self, int32_t serial, String* placement)
{
    float waited = 0.0f;
    while (self->rewardedRequestSerial == serial && (*self->requestInProgress)[kRewardedVideo])
    {
        if (waited >= self->rewardedRequestTimeout)
        {
            DravikLog::LogWarning(Tag(), ZSTR("No answer for {0} in {1} s; trying the next network"), placement,
                                  self->rewardedRequestTimeout);
            // Handled like a refusal by the network, so the next candidate is tried; the watch
            // ends because that request starts its own.
            self->ReportAdUnavailable(kRewardedVideo, placement);
            co_return;
        }
        co_yield nullptr;
        // Unscaled time keeps the timeout running while the game has its time scale at 0.
        waited += OrvexEngine::Time::get_unscaledDeltaTime();
    }
}

void AdMediationManager::RequestRewardedVideoOn(int32_t network, String* placement, int32_t option)
{
    AdNetworkAdapter* adapter = AdapterOf(network);
    if (!adapter)
    {
        ReportAdUnavailable(kRewardedVideo, placement);
        return;
    }
    // Taken before the adapter is called because the adapter may answer inside the call. A refusal
    // there can already have started a request on another network with a higher serial; the
    // comparison below then keeps this call from starting a watch for a request that is over.
    const int32_t serial = ++rewardedRequestSerial;
    adapter->RequestRewardedVideo(adapter->ToNetworkLocation(placement), option);
    // An adapter that never answers must not hold the request for the run.
    if (serial == rewardedRequestSerial && (*requestInProgress)[kRewardedVideo])
        StartCoroutine(WatchRewardedRequest(this, serial, placement));
}

// Interstitials are answered on the spot: true means that the chosen network has one ready. After
// a refusal the method calls itself to try the next network, so the caller sees a single result.
bool AdMediationManager::RequestInterstitial(String* placement, int32_t option)
{
    if ((*requestInProgress)[kInterstitial])
        return false;
    (*requestInProgress)[kInterstitial] = true;
    EnsureLocationState(kInterstitial, placement);
    const int32_t network = ChooseNetwork(kInterstitial, placement, option);
    if (network == -1)
    {
        // Nothing is pending: later requests must not be refused for it.
        (*requestInProgress)[kInterstitial] = false;
        return false;
    }
    if (RequestInterstitialOn(network, placement, option))
    {
        ReportAdReady(kInterstitial, placement);
        return true;
    }
    ReportAdUnavailable(kInterstitial, placement);
    // The report above has cleared the in-progress flag, so the nested call is not turned away.
    AdLocationState* state = StateOf(kInterstitial, placement);
    return state && state->HasCandidate() ? RequestInterstitial(placement, option) : false;
}

// Only asks the adapter whether an ad is ready, so nothing stays pending and the flag is cleared
// first. No adapter counts as not ready.
bool AdMediationManager::RequestInterstitialOn(int32_t network, String* placement, int32_t option)
{
    (*requestInProgress)[kInterstitial] = false;
    AdNetworkAdapter* adapter = AdapterOf(network);
    return adapter ? adapter->IsInterstitialReady(adapter->ToNetworkLocation(placement), option) : false;
}

// ---- Reports ----

IEnumerator* AdMediationManager::NextFrame(AdMediationManager* self, int32_t report, int32_t kind, String* placement,
                                           bool tell)
{
    // Waiting a frame lets the adapter's or caller's own code finish before listeners run.
    co_yield nullptr;
    self->Raise(static_cast<Report>(report), kind, placement, tell);
}

// Common path of the ReportAd methods to the listeners. State changes made by a report are in
// place before this call; only the event, and the work done in Raise, waits for the next frame.
void AdMediationManager::Deliver(Report report, int32_t kind, String* placement, bool tell)
{
    StartCoroutine(NextFrame(this, static_cast<int32_t>(report), kind, placement, tell));
}

// Runs one frame after the report. Where counts are reset, that comes before the event, so a
// listener that requests the next ad at once works with the renewed state.
void AdMediationManager::Raise(Report report, int32_t kind, String* placement, bool tell)
{
    switch (report)
    {
    // A granted rewarded request stays in progress until here, which blocks a second one during
    // the frame in between. The flag is cleared before the event so the listener can request
    // again. Interstitials raise no ready event because RequestInterstitial has already returned
    // the answer.
    case Report::Ready:
        (*requestInProgress)[kind == kRewardedVideo ? kRewardedVideo : kInterstitial] = false;
        if (kind == kRewardedVideo)
            OnRewardedVideoReady.Raise(kind, placement);
        break;
    // Not told when another network took over the request, or when the interstitial caller learns
    // it from the return value.
    case Report::Unavailable:
        if (tell)
            OnAdUnavailable.Raise(kind, placement);
        break;
    case Report::Rewarded:
        ResetCountsIfDue(kRewardedVideo, placement);
        OnAdRewarded.Raise(kind, placement);
        break;
    case Report::NotCompleted:
        OnAdNotCompleted.Raise(kind, placement);
        break;
    case Report::Closed:
        ResetCountsIfDue(kind, placement);
        OnAdClosed.Raise(kind, placement);
        break;
    case Report::LoadFailed:
        OnAdLoadFailed.Raise(kind, placement);
        break;
    case Report::Clicked:
        OnAdClicked.Raise(kind, placement);
        break;
    case Report::Opened:
        OnAdOpened.Raise(kind, placement);
        break;
    case Report::LeftApplication:
        OnAdLeftApplication.Raise(kind, placement);
        break;
    case Report::Caching:
        OnAdCaching.Raise(kind, placement);
        break;
    }
}

// Counts a granted ad. It is counted when it becomes ready, not when it is shown, so a granted ad
// that is never shown still uses up part of the cap.
void AdMediationManager::ReportAdReady(int32_t kind, String* placement)
{
    // Ends the running watch. The in-progress flag stays set until the next frame, so the watch
    // could not tell from the flag alone that the answer had come.
    if (kind == kRewardedVideo)
        ++rewardedRequestSerial;
    if (AdLocationState* state = StateOf(kind, placement))
    {
        ++state->showCount;
        const int32_t network = state->chosenNetwork;
        // A grant with no chosen network has nothing to count against.
        if (network >= 0 && network < kAdNetworkCount)
        {
            int32_t count = 0;
            state->counts->TryGetValue(network, count);
            ++count;
            state->counts->Set(network, count);
            AdNetworkSettings* settings = FindSettings(network);
            // The status changes as soon as the cap is reached: with a cap of 2 the second grant
            // makes the network capped, and the next draw prefers the others.
            if (settings && settings->Cap(kind) >= 0 && count >= settings->Cap(kind))
                (*state->status)[network] = kNetworkCapped;
        }
        state->failures = 0;
    }
    Deliver(Report::Ready, kind, placement, true);
}

// Ends a failed attempt and moves a rewarded request on to the next network. If three networks are
// candidates and each refuses, the first two refusals start new requests quietly and the third
// tells the listeners, so they hear of one failure rather than three.
void AdMediationManager::ReportAdUnavailable(int32_t kind, String* placement)
{
    const int32_t slot = kind == kRewardedVideo ? kRewardedVideo : kInterstitial;
    (*requestInProgress)[slot] = false;
    // Stops the watch of the failed request before a new one can start below.
    if (kind == kRewardedVideo)
        ++rewardedRequestSerial;
    bool tell = true;
    AdLocationState* state = StateOf(kind, placement);
    // With a network forced the failure is told at once and no other network is tried.
    if (ForcedNetwork(kind) == -1 && state)
    {
        ++state->failures;
        if (state->chosenNetwork != -1)
        {
            // The failed network leaves the draw for this placement until its state is reset, so
            // the retry cannot pick it again while others remain.
            if (state->chosenNetwork >= 0 && state->chosenNetwork < kAdNetworkCount)
                (*state->status)[state->chosenNetwork] = kNetworkUnavailable;
            if (kind == kRewardedVideo)
            {
                if (state->HasCandidate())
                {
                    // Works only because the in-progress flag was cleared above; otherwise the new
                    // request would be dropped and no listener told.
                    RequestRewardedVideo(placement, state->option);
                    tell = false;
                }
            }
            else
                tell = false;
        }
    }
    // Delivered even when nobody is to be told; Raise then does nothing with it.
    Deliver(Report::Unavailable, kind, placement, tell);
}

void AdMediationManager::ReportAdRewarded(int32_t kind, String* placement)
{
    Deliver(Report::Rewarded, kind, placement, true);
}

void AdMediationManager::ReportAdNotCompleted(int32_t kind, String* placement)
{
    Deliver(Report::NotCompleted, kind, placement, true);
}

// Besides raising its event, this report leads to the count reset for its own kind; a rewarded
// report does the same for rewarded videos.
void AdMediationManager::ReportAdClosed(int32_t kind, String* placement)
{
    Deliver(Report::Closed, kind, placement, true);
}

void AdMediationManager::ReportAdLoadFailed(int32_t kind, String* placement)
{
    Deliver(Report::LoadFailed, kind, placement, true);
}

void AdMediationManager::ReportAdClicked(int32_t kind, String* placement)
{
    Deliver(Report::Clicked, kind, placement, true);
}

void AdMediationManager::ReportAdOpened(int32_t kind, String* placement)
{
    Deliver(Report::Opened, kind, placement, true);
}

void AdMediationManager::ReportAdLeftApplication(int32_t kind, String* placement)
{
    Deliver(Report::LeftApplication, kind, placement, true);
}

void AdMediationManager::ReportAdCaching(int32_t kind, String* placement)
{
    Deliver(Report::Caching, kind, placement, true);
}

// Drops the references without destroying the object, and returns the flag and the active set to
// their start values, so the next get_Instance goes through creation again.
void AdMediationManager::ResetForTests()
{
    instance = nullptr;
    instanceObject = nullptr;
    loggingEnabled = false;
    ActiveConfigSet = 3;
}

} // namespace Dravik
