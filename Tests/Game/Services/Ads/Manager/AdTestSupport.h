#pragma once
// The mediation manager under test: a scene with coroutines stepped by the
// tests, the engine's delayed call recorded (Tick runs the set-up tick when
// it is due), and a network adapter scripted per request.
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Ads/Adapters/AdNetworkAdapter.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace adtest
{

enum class Answer
{
    Ready,
    Unavailable,
    Late,  // answered by the test through AnswerLate
    Never, // never answered
};

class TestAdapter final : public Dravik::AdNetworkAdapter
{
    ZELKOR_CLASS(TestAdapter, Dravik::AdNetworkAdapter)

    void Ctor();
    bool Initialize(Dravik::AdMediationManager* owner, Dravik::AdNetworkConfig* config) override;
    void OnPause(bool paused) override;
    void CacheRewardedVideo(System::String* placementId, int32_t option) override;
    void RequestRewardedVideo(System::String* placementId, int32_t option) override;
    void ShowRewardedVideo(System::String* placementId, int32_t option) override;
    void CacheInterstitial(System::String* placementId, int32_t option) override;
    bool IsInterstitialReady(System::String* placementId, int32_t option) override;
    void ShowInterstitial(System::String* placementId, int32_t option) override;
    // Answers the oldest late request with readiness or not.
    void AnswerLate(bool ready);

    int32_t network;
};

// What each network's adapter does; reset per test.
struct Script
{
    std::deque<Answer> rewarded[Dravik::kAdNetworkCount]; // per request; empty = Unavailable
    bool interstitialReady[Dravik::kAdNetworkCount] = {};
    bool refuseInitialize[Dravik::kAdNetworkCount] = {};
    bool mapLocations = false;
    TestAdapter* made[Dravik::kAdNetworkCount] = {};
    std::vector<std::string> late[Dravik::kAdNetworkCount];
};
Script& TheScript();
// "network:Operation placementId" for every call an adapter received.
std::vector<std::string>& Calls();

class AdFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the set-up tick when it is scheduled; false when none is.
    bool Tick();
    void Frames(int count, float seconds = 1.0f / 60.0f);
    // Settings of both kinds (weight, cap) for a network.
    void Give(int32_t network, int32_t weight, int32_t cap = -1, int32_t interstitialWeight = -1,
              int32_t interstitialCap = -1);
    // A store over the JSON text, given to the manager before Initialize.
    void Configure(const std::string& json);
    void InitializeAndSetUp(int ticks = 20);
    // Journal of the manager's events: "Event kind placement".
    std::vector<std::string>& Events();
    std::vector<std::string> TakeLog();
    // Times the marketing client was switched off since the test began.
    int MarketingStops();

    Dravik::AdMediationManager* manager = nullptr;
    std::unique_ptr<TemporaryDataRoot> dataRoot;
    int stops = 0;
};

System::String* S(const char* text);

} // namespace adtest
