/*
 * Supplies the behaviour an adapter has until it overrides it, and decides which adapter a device
 * gets. By default caching and notifying do nothing, while a rewarded request or show is answered
 * at once as unavailable or not completed. Initialize stores the manager those answers go to and,
 * for adapters that ask for it, fills the two location maps. CreateAdapterForNetwork runs a
 * network's support test before it makes anything, and the caller must then initialize the result.
 */
#include "Game/Services/Ads/Adapters/AdNetworkAdapter.h"

#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Ads/Adapters/CrossPromoAdapter.h"
#include "Game/Services/Ads/Adapters/InterstitialNetworkAdapter.h"
#include "Game/Services/Ads/Adapters/MarketingContentAdapter.h"
#include "Game/Services/Ads/Adapters/OrvexAdsAdapter.h"
#include "Game/Services/Ads/Adapters/RewardedVideoAdapters.h"
#include "Game/Services/Ads/Bindings/CrossPromoBinding.h"
#include "Game/Services/Ads/Bindings/VideoAdvertBinding.h"
#include "Game/Services/Ads/Bindings/VideoZoneBinding.h"
#include "Game/Services/Ads/EngineService/AdService.h"
#include "Game/Services/Analytics/AnalyticsAgent.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikMarketingSdk.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/SystemInfo.h"

ZELKOR_REGISTER_CLASS(Dravik::AdNetworkAdapter, "Dravik", "AdNetworkAdapter", "Game")
{
    ZELKOR_FIELD(manager, Public);
    ZELKOR_FIELD(locationToNetworkId, Public);
    ZELKOR_FIELD(networkIdToLocation, Public);
    ZELKOR_FIELD(mapsLocations, Public);
    ZELKOR_METHOD(Initialize);
    ZELKOR_METHOD(OnPause);
    ZELKOR_METHOD(SetUpLocations);
    ZELKOR_METHOD(ToNetworkLocation);
    ZELKOR_METHOD(FromNetworkLocation);
    ZELKOR_METHOD(CreateAdapterForNetwork);
}

namespace Dravik
{

using System::String;

namespace
{

// Oldest OS the interstitial network's package and the engine's service run
// on, and the marketing client's.
constexpr const char* kInterstitialMinimumOS = "7.0";
constexpr const char* kMarketingMinimumOS = "8.0";

// True only when the check succeeds and finds the system older. If IsOSVersionBelow returns false,
// the device counts as new enough and the caller goes on to its other tests.
bool BelowOS(const char* minimum)
{
    bool below = false;
    return DeviceInfo::IsOSVersionBelow(zelkor::New<VersionNumber>(String::New(minimum)), below) && below;
}

} // namespace

void AdNetworkAdapter::Ctor()
{
    Object::Ctor();
    manager = nullptr;
    locationToNetworkId = zelkor::New<System::Collections::Generic::Dictionary<String*, String*>>();
    networkIdToLocation = zelkor::New<System::Collections::Generic::Dictionary<String*, String*>>();
    // An adapter that needs its placement names translated must set this before the base
    // Initialize runs, as it is read only there.
    mapsLocations = false;
}

bool AdNetworkAdapter::Initialize(AdMediationManager* owner, AdNetworkConfig* config)
{
    // Has to precede SetUpLocations, which reads the placement list through the manager and
    // returns at once without one.
    manager = owner;
    if (mapsLocations)
        SetUpLocations(config);
    return true;
}

void AdNetworkAdapter::OnPause(bool) {}

void AdNetworkAdapter::SetUpLocations(AdNetworkConfig* config)
{
    if (!manager || !config || !manager->configStore)
        return;
    System::Collections::Generic::List<String*>* placements = manager->configStore->placements;
    if (!placements || placements->Count() == 0)
        return;
    for (String* location : *placements)
    {
        String* id = nullptr;
        // A placement with no ID in the network's settings is left unmapped, and ToNetworkLocation
        // then returns its own name.
        if (!location || !config->sdkSettings->TryGetValue(location, id) || !id)
            continue;
        // A location listed twice, or two locations sharing one ID, would
        // make the reverse lookup ambiguous: skip that entry, keep the rest.
        if (locationToNetworkId->ContainsKey(location) || networkIdToLocation->ContainsKey(id))
        {
            DravikLog::LogError(AdMediationManager::LogTag, ZSTR("Placement {0} given twice for {1}; skipped"),
                                location, AdNetworkName(config->network));
            continue;
        }
        // The two maps are filled together, so each is the exact reverse of the other; an entry
        // added to one alone would break reports coming back from the network.
        locationToNetworkId->Add(location, id);
        networkIdToLocation->Add(id, location);
    }
}

// An unmapped name is returned unchanged and null stays null, so adapters that map nothing can
// call this freely. The ID found is never null, because SetUpLocations stores none.
String* AdNetworkAdapter::ToNetworkLocation(String* location)
{
    String* id = nullptr;
    return location && locationToNetworkId->TryGetValue(location, id) ? id : location;
}

// The way back for IDs in network callbacks. An ID without a mapping passes through, so a name
// that is already the game's own is not altered.
String* AdNetworkAdapter::FromNetworkLocation(String* placementId)
{
    String* location = nullptr;
    return placementId && networkIdToLocation->TryGetValue(placementId, location) ? location : placementId;
}

void AdNetworkAdapter::CacheRewardedVideo(String*, int32_t) {}

void AdNetworkAdapter::NotifyRewardedVideoPlacement(String*) {}

// Answers within the call itself, so the manager is not left waiting on an adapter without
// rewarded video.
void AdNetworkAdapter::RequestRewardedVideo(String* placementId, int32_t)
{
    if (manager)
        manager->ReportAdUnavailable(kRewardedVideo, placementId);
}

void AdNetworkAdapter::ShowRewardedVideo(String* placementId, int32_t)
{
    if (manager)
        manager->ReportAdNotCompleted(kRewardedVideo, placementId);
}

void AdNetworkAdapter::CacheInterstitial(String*, int32_t) {}

void AdNetworkAdapter::NotifyInterstitialPlacement(String*) {}

bool AdNetworkAdapter::IsInterstitialReady(String*, int32_t)
{
    return false;
}

void AdNetworkAdapter::ShowInterstitial(String*, int32_t) {}

bool AdNetworkAdapter::InterstitialNetworkSupportTest()
{
    if (BelowOS(kInterstitialMinimumOS))
    {
        DravikLog::LogInfo(AdMediationManager::LogTag, ZSTR("Interstitial network needs a newer OS"));
        return false;
    }
    const int32_t memory = OrvexEngine::SystemInfo::get_systemMemorySize();
    // 768 MB is the smallest size that passes; 767 fails.
    if (memory > 767)
        return true;
    DravikLog::LogInfo(AdMediationManager::LogTag, ZSTR("Interstitial network needs more memory than {0} MB"), memory);
    return false;
}

bool AdNetworkAdapter::EngineServiceSupportTest()
{
    if (BelowOS(kInterstitialMinimumOS))
    {
        DravikLog::LogInfo(AdMediationManager::LogTag, ZSTR("Engine ad service needs a newer OS"));
        return false;
    }
    // Size alone is not enough: from 257 MB up the service's own support check decides, and at 256
    // or below it is not asked.
    if (OrvexEngine::SystemInfo::get_systemMemorySize() > 256)
        return OrvexEngine::Advertisements::AdService::get_IsSupported();
    DravikLog::LogInfo(AdMediationManager::LogTag, ZSTR("Engine ad service needs more than 256 MB"));
    return false;
}

// More than a query: a failed test also stops the marketing client. CreateAdapterForNetwork
// reaches this for network 6, so asking for that adapter on an unsupported device has the same
// effect.
bool AdNetworkAdapter::MarketingContentSupportTest()
{
    const int32_t memory = OrvexEngine::SystemInfo::get_systemMemorySize();
    bool pass = true;
    if (BelowOS(kMarketingMinimumOS))
    {
        DravikLog::LogInfo(AdMediationManager::LogTag, ZSTR("Marketing content needs a newer OS"));
        pass = false;
    }
    else if (memory < 768)
    {
        DravikLog::LogInfo(AdMediationManager::LogTag, ZSTR("Marketing content needs 768 MB, the device has {0} MB"),
                           memory);
        pass = false;
    }
    if (!pass)
        DravikMarketingSdk_Stop();
    return pass;
}

// Both switches must cover the same numbers. One missing from the first is refused before any
// test, and one missing from the second yields null even after its test passed. The numbers are
// shared with the adapters: CrossPromoAdapter asks the manager about network 3, the case that
// creates it here.
AdNetworkAdapter* AdNetworkAdapter::CreateAdapterForNetwork(int32_t network)
{
    bool supported = false;
    switch (network)
    {
    case 0:
        supported = AnalyticsAgent::IsSupported();
        break;
    case 1:
        supported = VideoAdvertBinding::IsSupported();
        break;
    case 2:
        supported = VideoZoneBinding::IsSupported();
        break;
    case 3:
        supported = CrossPromoBinding::IsSupported();
        break;
    case 4:
        supported = EngineServiceSupportTest();
        break;
    case 5:
        supported = InterstitialNetworkSupportTest();
        break;
    case 6:
        supported = MarketingContentSupportTest();
        break;
    // A number such as 7 or -1 ends here, so testMaker is never called with it.
    default:
        return nullptr;
    }
    if (!supported)
        return nullptr;
    // Placed after the support check, so a maker is called only for a network the device supports.
    if (testMaker)
        return testMaker(network);
    switch (network)
    {
    case 0:
        return zelkor::New<AnalyticsSpacesAdapter>();
    case 1:
        return zelkor::New<VideoAdvertAdapter>();
    case 2:
        return zelkor::New<VideoZoneAdapter>();
    case 3:
        return zelkor::New<CrossPromoAdapter>();
    case 4:
        return zelkor::New<OrvexAdsAdapter>();
    case 5:
        return zelkor::New<InterstitialNetworkAdapter>();
    case 6:
        return zelkor::New<MarketingContentAdapter>();
    default:
        return nullptr;
    }
}

} // namespace Dravik
