#pragma once
// The base of every network adapter: what the mediation manager asks of a
// network (set-up, pause, cache, request, show per kind), the translation
// between the game's placement names and the network's own placement IDs,
// and the factory that makes a network's adapter once the device passes the
// network's support test.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Dravik
{

class AdMediationManager;
class AdNetworkConfig;

class AdNetworkAdapter : public System::Object
{
    ZELKOR_CLASS(AdNetworkAdapter, System::Object)

    void Ctor();

    virtual bool Initialize(AdMediationManager* manager, AdNetworkConfig* config);
    virtual void OnPause(bool paused);
    virtual void SetUpLocations(AdNetworkConfig* config);
    virtual System::String* ToNetworkLocation(System::String* location);
    virtual System::String* FromNetworkLocation(System::String* placementId);
    virtual void CacheRewardedVideo(System::String* placementId, int32_t option);
    virtual void NotifyRewardedVideoPlacement(System::String* placementId);
    virtual void RequestRewardedVideo(System::String* placementId, int32_t option);
    virtual void ShowRewardedVideo(System::String* placementId, int32_t option);
    virtual void CacheInterstitial(System::String* placementId, int32_t option);
    virtual void NotifyInterstitialPlacement(System::String* placementId);
    virtual bool IsInterstitialReady(System::String* placementId, int32_t option);
    virtual void ShowInterstitial(System::String* placementId, int32_t option);

    // None for a value outside the networks or a failed support test.
    static AdNetworkAdapter* CreateAdapterForNetwork(int32_t network);
    static bool InterstitialNetworkSupportTest();
    static bool EngineServiceSupportTest();
    static bool MarketingContentSupportTest();

    // Tests make their own adapters; the support tests still apply.
    using Maker = AdNetworkAdapter* (*)(int32_t network);
    static inline Maker testMaker = nullptr;

    zelkor::EngineRef<AdMediationManager> manager;
    System::Collections::Generic::Dictionary<System::String*, System::String*>* locationToNetworkId;
    System::Collections::Generic::Dictionary<System::String*, System::String*>* networkIdToLocation;
    bool mapsLocations;
};

} // namespace Dravik
