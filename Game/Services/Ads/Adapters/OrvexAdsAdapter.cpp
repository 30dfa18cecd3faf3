/*
 * Connects the manager's rewarded-video calls to the engine's advertisement service. Readiness is
 * asked of the service on the spot, while a show is answered later through OnShowResult. That
 * callback receives the outcome and no placement, so ShowRewardedVideo leaves the placement in
 * currentPlacement and marks the show in showPending for it to pick up.
 */
#include "Game/Services/Ads/Adapters/OrvexAdsAdapter.h"

#include "Game/Services/Ads/AdMediationManager.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Dravik::OrvexAdsAdapter, "Dravik", "OrvexAdsAdapter", "Game")
{
    ZELKOR_FIELD(currentPlacement, Public);
    ZELKOR_FIELD(showPending, Private);
    ZELKOR_METHOD(OnShowResult);
}

namespace Dravik
{

using OrvexEngine::Advertisements::AdResultCallback;
using OrvexEngine::Advertisements::AdService;
using OrvexEngine::Advertisements::AdShowOutcome;
using OrvexEngine::Advertisements::AdShowRequest;
using System::String;

void OrvexAdsAdapter::Ctor()
{
    AdNetworkAdapter::Ctor();
    currentPlacement = String::Empty();
    showPending = false;
}

String* OrvexAdsAdapter::GameIdKey()
{
    return ZSTR("appKey");
}

bool OrvexAdsAdapter::Initialize(AdMediationManager* owner, AdNetworkConfig* config)
{
    mapsLocations = true;
    AdNetworkAdapter::Initialize(owner, config);
    String* gameId = nullptr;
    // The checks run left to right, each guarding the next. No configuration, no settings, no
    // entry or an empty identifier all end in false, and the service is not started.
    if (!config || !config->sdkSettings || !config->sdkSettings->TryGetValue(GameIdKey(), gameId) ||
        String::IsNullOrEmpty(gameId))
        return false;
    // Set before the service starts, so that the mode already holds during its set-up.
    AdService::set_DebugMode(AdMediationManager::get_LoggingEnabled());
    AdService::Initialize(gameId, false);
    return true;
}

// Starts no load; the manager is just told that the placement is caching.
void OrvexAdsAdapter::CacheRewardedVideo(String* placementId, int32_t)
{
    if (manager)
        manager->ReportAdCaching(kRewardedVideo, FromNetworkLocation(placementId));
}

void OrvexAdsAdapter::RequestRewardedVideo(String* placementId, int32_t)
{
    if (!manager)
        return;
    String* location = FromNetworkLocation(placementId);
    // The service is asked about the placement once it is initialized; until then the answer is
    // unavailable.
    if (AdService::get_IsInitialized() && AdService::IsReady(placementId))
        manager->ReportAdReady(kRewardedVideo, location);
    else
        manager->ReportAdUnavailable(kRewardedVideo, location);
}

void OrvexAdsAdapter::ShowRewardedVideo(String* placementId, int32_t)
{
    // Without the service no result would ever come back, so the show is answered here.
    if (!AdService::get_IsInitialized())
    {
        if (manager)
            manager->ReportAdNotCompleted(kRewardedVideo, FromNetworkLocation(placementId));
        return;
    }
    currentPlacement = placementId ? placementId : String::Empty();
    // Both fields are set before Show, in case the service calls back during that call.
    showPending = true;
    auto* request = zelkor::New<AdShowRequest>();
    request->resultCallback = AdResultCallback::Bind<&OrvexAdsAdapter::OnShowResult>(this);
    AdService::Show(placementId, request);
}

void OrvexAdsAdapter::OnShowResult(AdShowOutcome outcome)
{
    // Two shows before one finish both hear it; the second finds the show
    // answered already and reports nothing, so one ad is rewarded once.
    const bool outstanding = showPending;
    // The location has to be taken before currentPlacement is emptied on the next line.
    String* location = FromNetworkLocation(currentPlacement);
    currentPlacement = String::Empty();
    showPending = false;
    if (!outstanding || !manager)
        return;
    switch (outcome)
    {
    // The reward is reported ahead of the close, the order the other rewarded-video adapters keep
    // as well.
    case AdShowOutcome::Completed:
        manager->ReportAdRewarded(kRewardedVideo, location);
        manager->ReportAdClosed(kRewardedVideo, location);
        break;
    case AdShowOutcome::Failed:
    case AdShowOutcome::Skipped:
        manager->ReportAdNotCompleted(kRewardedVideo, location);
        break;
    default:
        break;
    }
}

} // namespace Dravik
