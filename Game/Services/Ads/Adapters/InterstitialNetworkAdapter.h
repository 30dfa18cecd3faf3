#pragma once
// InterstitialNetworkAdapter: interstitials of the interstitial network,
// one InterstitialAd per ad unit (the network's placement IDs). At most one
// unit loads and at most one shows at a time; the events are read through
// the loading and the showing unit, not the ad that raised them.
#include "Game/Services/Ads/Adapters/AdNetworkAdapter.h"

namespace Dravik
{

class InterstitialAd;
class AdRequest;

class InterstitialUnit final : public System::Object
{
    ZELKOR_CLASS(InterstitialUnit, System::Object)

    void Ctor();

    System::String* adUnitId;
    InterstitialAd* interstitial;
    bool loaded;
};

class InterstitialNetworkAdapter final : public AdNetworkAdapter
{
    ZELKOR_CLASS(InterstitialNetworkAdapter, AdNetworkAdapter)

    void Ctor();
    bool Initialize(AdMediationManager* owner, AdNetworkConfig* config) override;
    void CacheInterstitial(System::String* placementId, int32_t option) override;
    bool IsInterstitialReady(System::String* placementId, int32_t option) override;
    void ShowInterstitial(System::String* placementId, int32_t option) override;

    InterstitialUnit* GetUnit(System::String* adUnitId, bool create);
    bool LoadUnit(InterstitialUnit* unit);
    // The request of every load: the keyword, the extra, and the low-memory
    // extra below 768 MB of system memory.
    static AdRequest* BuildRequest();

    void OnLoaded();
    void OnFailedToLoad(System::String* message);
    void OnOpening();
    void OnClosed();
    void OnLeftApplication();

    System::Collections::Generic::Dictionary<System::String*, InterstitialUnit*>* units;
    InterstitialUnit* loadingUnit;
    InterstitialUnit* showingUnit;
    // The unit whose ad made the user leave the application: forgotten for
    // caching and showing, kept until its ad's close is reported.
    InterstitialUnit* leftUnit;

private:
    void Forget(InterstitialUnit* unit);
    void Release(InterstitialUnit* unit);
};

} // namespace Dravik
