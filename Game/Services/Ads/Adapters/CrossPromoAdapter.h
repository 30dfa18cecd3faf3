#pragma once
// CrossPromoAdapter: the cross-promotion network, the one network that
// serves both kinds. The manager decides at set-up which kinds it may
// serve; the adapter subscribes to, and acts on, only those. Its placement
// IDs are the game's location names.
#include "Game/Services/Ads/Adapters/AdNetworkAdapter.h"

namespace Dravik
{

class CrossPromoAdapter final : public AdNetworkAdapter
{
    ZELKOR_CLASS(CrossPromoAdapter, AdNetworkAdapter)

    void Ctor();
    bool Initialize(AdMediationManager* owner, AdNetworkConfig* config) override;
    void CacheRewardedVideo(System::String* placementId, int32_t option) override;
    void RequestRewardedVideo(System::String* placementId, int32_t option) override;
    void ShowRewardedVideo(System::String* placementId, int32_t option) override;
    void CacheInterstitial(System::String* placementId, int32_t option) override;
    bool IsInterstitialReady(System::String* placementId, int32_t option) override;
    void ShowInterstitial(System::String* placementId, int32_t option) override;

    void OnInterstitialClicked(System::String* location);
    void OnInterstitialClosed(System::String* location);
    void OnInterstitialLoadFailed(System::String* location, System::String* error);
    void OnRewardedCompleted(System::String* location, int32_t reward);
    void OnRewardedClosed(System::String* location);
    void OnQuietLocation(System::String* location);
    void OnQuietFailure(System::String* location, System::String* error);
    void OnQuietReward(System::String* location, int32_t reward);
    void OnQuiet();

    bool interstitialEnabled;
    bool rewardedEnabled;
    // Locations whose rewarded video was shown or reported complete; only
    // presence counts and nothing leaves.
    System::Collections::Generic::Dictionary<System::String*, bool>* rewardedShownLocations;

private:
    void Subscribe();
};

} // namespace Dravik
