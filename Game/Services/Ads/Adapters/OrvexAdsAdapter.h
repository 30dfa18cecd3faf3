#pragma once
// OrvexAdsAdapter: rewarded videos from the engine's own advertisement
// service. Set-up needs the game identifier; readiness is the service's
// answer for the placement; a show's result (completed: rewarded then
// closed; failed or skipped: not completed) is reported for the placement
// shown last, which it then clears.
#include "Game/Services/Ads/Adapters/AdNetworkAdapter.h"
#include "Game/Services/Ads/EngineService/AdService.h"

namespace Dravik
{

class OrvexAdsAdapter final : public AdNetworkAdapter
{
    ZELKOR_CLASS(OrvexAdsAdapter, AdNetworkAdapter)

    void Ctor();

    bool Initialize(AdMediationManager* owner, AdNetworkConfig* config) override;
    void CacheRewardedVideo(System::String* placementId, int32_t option) override;
    void RequestRewardedVideo(System::String* placementId, int32_t option) override;
    void ShowRewardedVideo(System::String* placementId, int32_t option) override;
    void OnShowResult(OrvexEngine::Advertisements::AdShowOutcome outcome);

    // The settings key of the game identifier, shared with the
    // cross-promotion network's application identifier.
    static System::String* GameIdKey();

    System::String* currentPlacement;
    // A show waits for its result.
    bool showPending;
};

} // namespace Dravik
