#pragma once
// The adapters of the three networks that serve rewarded videos only: the
// video-zone network, the video-advert network and the analytics service's
// ad spaces. Each turns the manager's rewarded-video operations into calls
// on its binding and the binding's events into the manager's reports; their
// interstitial operations keep the base behaviour.
#include "Game/Services/Ads/Adapters/AdNetworkAdapter.h"

namespace Dravik
{

class VideoZoneAdapter final : public AdNetworkAdapter
{
    ZELKOR_CLASS(VideoZoneAdapter, AdNetworkAdapter)

    void Ctor();
    bool Initialize(AdMediationManager* owner, AdNetworkConfig* config) override;
    void CacheRewardedVideo(System::String* placementId, int32_t option) override;
    void RequestRewardedVideo(System::String* placementId, int32_t option) override;
    void ShowRewardedVideo(System::String* placementId, int32_t option) override;

    void OnAdStartedInZone(System::String* zone);
    void OnAdAttemptFinished(System::String* zone, bool shown);
    void OnZoneReward(System::String* zone, bool success, System::String* currency, int32_t amount);
    void OnAdAvailabilityChange(System::String* zone, bool available);

    // The binding's events are subscribed once, when the network is configured.
    bool subscribed;
};

class VideoAdvertAdapter final : public AdNetworkAdapter
{
    ZELKOR_CLASS(VideoAdvertAdapter, AdNetworkAdapter)

    void Ctor();
    bool Initialize(AdMediationManager* owner, AdNetworkConfig* config) override;
    void OnPause(bool paused) override;
    void CacheRewardedVideo(System::String* placementId, int32_t option) override;
    void RequestRewardedVideo(System::String* placementId, int32_t option) override;
    void ShowRewardedVideo(System::String* placementId, int32_t option) override;

    // A view counts as finished when it was watched to its length.
    void OnView(float watched, float length);

    // The network reports views without a placement: the one shown last.
    System::String* currentPlacement;
    bool subscribed;
};

class AnalyticsSpacesAdapter final : public AdNetworkAdapter
{
    ZELKOR_CLASS(AnalyticsSpacesAdapter, AdNetworkAdapter)

    void Ctor();
    bool Initialize(AdMediationManager* owner, AdNetworkConfig* config) override;
    void CacheRewardedVideo(System::String* placementId, int32_t option) override;
    void NotifyRewardedVideoPlacement(System::String* placementId) override;
    void RequestRewardedVideo(System::String* placementId, int32_t option) override;
    void ShowRewardedVideo(System::String* placementId, int32_t option) override;

    // The manager's number as the space's size code: 0, 1 and 2 pass, any
    // other value is 2.
    static int32_t SizeCode(int32_t option);
    // The space named by an ad event's text: its first list item, as the
    // failure replies carry "space<!--!>error".
    System::String* SpaceLocation(System::String* text);

    void OnSpaceRewarded(System::String* text);
    void OnSpaceNotCompleted(System::String* text);
    void OnSpaceLoadFailed(System::String* text);
    void OnSpaceClosed(System::String* text);
    void OnSpaceLeftApplication(System::String* text);
    void OnSpaceCaching(System::String* text);
    void OnSpaceQuiet(System::String* text);
    void OnSpaceUnavailable(System::String* text);
    void OnSpaceClicked(System::String* text);
    void OnSpaceOpened(System::String* text);

    // The plug-in posts a space's close before its finished video, and the
    // game must hear the reward first: a close waits one frame for the
    // reward of its space, which then goes ahead of it.
    void ReportHeldClose();
    static System::Collections::IEnumerator* ReleaseCloseLater(AnalyticsSpacesAdapter* self, System::String* location);

    bool subscribed;
    System::String* heldClose;
};

} // namespace Dravik
