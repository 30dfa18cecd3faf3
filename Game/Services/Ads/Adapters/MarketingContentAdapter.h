#pragma once
// MarketingContentAdapter: the marketing client's rewarded content in the
// mediation's rewarded-video slots. A request polls the client for the
// scope's content (five questions, a quarter second apart); a show presents
// it, and its dismissal, with or without a reward record, becomes the
// manager's reports. Interstitials are answered at once: none.
#include "Game/Services/Ads/Adapters/AdNetworkAdapter.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Dravik
{

class MarketingContentAdapter;
class MarketingReward;

class ContentPoll final : public System::Object
{
    ZELKOR_CLASS(ContentPoll, System::Object)

    void Ctor(System::String* pollScope, MarketingContentAdapter* owner);
    static System::Collections::IEnumerator* Run(ContentPoll* poll);

    static constexpr int32_t kMaxTries = 5;
    static constexpr float kWaitSeconds = 0.25f;

    System::String* scope;
    int32_t tries;
    bool found;
    MarketingContentAdapter* adapter;
    System::Collections::IEnumerator* routine;
};

class MarketingContentAdapter final : public AdNetworkAdapter
{
    ZELKOR_CLASS(MarketingContentAdapter, AdNetworkAdapter)

    void Ctor();
    bool Initialize(AdMediationManager* owner, AdNetworkConfig* config) override;
    void CacheRewardedVideo(System::String* placementId, int32_t option) override;
    void RequestRewardedVideo(System::String* placementId, int32_t option) override;
    void ShowRewardedVideo(System::String* placementId, int32_t option) override;
    void CacheInterstitial(System::String* placementId, int32_t option) override;
    bool IsInterstitialReady(System::String* placementId, int32_t option) override;
    void ShowInterstitial(System::String* placementId, int32_t option) override;

    void OnContentAppeared(System::String* scope);
    void OnContentDismissed(System::String* scope);
    void OnRewardReceived(MarketingReward* reward);
    // The poll ends: stops it on the manager and forgets it.
    void EndPoll(ContentPoll* poll);

    bool subscribed;
    bool rewardEarned;
    ContentPoll* contentPoll;
    // Made once, so the same handlers are attached and detached.
    System::Delegate<void(System::String*)>* appearedHandler;
    System::Delegate<void(System::String*)>* dismissedHandler;
    System::Delegate<void(MarketingReward*)>* rewardHandler;

private:
    void Attach();
    void Detach();
};

} // namespace Dravik
