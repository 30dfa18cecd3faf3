/*
 * Checks how the manager turns configuration, given network settings and the device's memory into
 * working adapters. Set-up advances by ticks, starting only after Initialize and with internet:
 * exclusive networks come first, then shared ones, and a network that cannot serve an ad kind gets
 * availability -1 for it. The remaining tests cover what hangs on set-up, namely caching, pause,
 * logging, the mapping of placements to network IDs, and the support tests that guard the adapter
 * factory. Adapter calls are read from Calls and log lines from TakeLog, which is also used to
 * discard earlier lines.
 */
#include "Game/Services/Ads/Adapters/CrossPromoAdapter.h"
#include "Game/Services/Ads/Adapters/InterstitialNetworkAdapter.h"
#include "Game/Services/Ads/Adapters/MarketingContentAdapter.h"
#include "Game/Services/Ads/Adapters/RewardedVideoAdapters.h"
#include "Game/Services/Ads/Bindings/VideoAdvertBinding.h"
#include "Game/Services/Ads/Bindings/VideoZoneBinding.h"
#include "Platform/OS/Device.h"
#include "Tests/Game/Services/Ads/Manager/AdTestSupport.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <algorithm>

namespace
{

using namespace adtest;
using Dravik::AdMediationManager;
using Dravik::kInterstitial;
using Dravik::kRewardedVideo;

// Analytics spaces shared, the two video networks exclusive for rewarded
// videos (the second also serves interstitials), marketing content exclusive
// with caching at set-up.
const char* const kConfig = R"({
  "placement0": "start", "placement1": "revive",
  "Default": {
    "AnalyticsSpaces": {"network": "AnalyticsSpaces"},
    "VideoAdverts": {"network": "VideoAdverts", "exclusiveRewarded": true},
    "VideoZones": {"network": "2", "exclusiveRewarded": true, "interstitialEnabled": true},
    "CrossPromo": {"network": "CrossPromo", "rewardedEnabled": true, "interstitialEnabled": true,
                   "settingCount": 2, "settingName0": "appKey", "settingValue0": "secret-key-123",
                   "settingName1": "appSignature", "settingValue1": "sig-456"},
    "MarketingContent": {"network": "MarketingContent", "exclusiveRewarded": true, "cacheAfterSetUp": true}
  }
})";

class AdSetUpTest : public AdFixture
{
protected:
    std::vector<std::string> Initialized()
    {
        std::vector<std::string> out;
        for (const std::string& call : Calls())
            if (call.find(":Initialize") != std::string::npos)
                out.push_back(call);
        return out;
    }
};

TEST_F(AdSetUpTest, WaitsForInitializeAndReachabilityThenOneNetworkPerTickExclusiveFirst)
{
    Configure(kConfig);
    // Marketing content, network 6, is configured but not given, which is the skipped case checked
    // at the end.
    for (int32_t n = 0; n < 4; ++n)
        Give(n, 1, -1, 1);
    EXPECT_FALSE(Tick()); // nothing before Initialize

    fakescene::Get().reachability = 0;
    InitializeAndSetUp(3);
    EXPECT_TRUE(Initialized().empty()) << "no set-up without internet";
    fakescene::Get().reachability = 2;

    ASSERT_TRUE(Tick());
    EXPECT_EQ(Initialized(), (std::vector<std::string>{"1:Initialize"}));
    ASSERT_TRUE(Tick());
    // The second exclusive network: no rewarded videos left, interstitials yes.
    EXPECT_EQ(Initialized(), (std::vector<std::string>{"1:Initialize", "2:Initialize"}));
    while (Tick())
    {
    }
    // The shared network left: interstitials off in its entry and rewarded
    // videos taken by the exclusive one.
    EXPECT_EQ(Initialized(), (std::vector<std::string>{"1:Initialize", "2:Initialize", "3:Initialize"}));

    // Network 1 came first and took the rewarded videos alone, which turns them off (-1) for 2 and
    // 0. Network 2 stays in use for its interstitials; 0 has nothing left to serve and is not
    // initialized.
    EXPECT_EQ(manager->exclusiveRewardedAdapter, manager->AdapterOf(1));
    EXPECT_EQ(manager->FindSettings(1)->rewardedAvailability, 1);
    EXPECT_EQ(manager->FindSettings(2)->rewardedAvailability, -1);
    EXPECT_EQ(manager->FindSettings(2)->interstitialAvailability, 1);
    EXPECT_EQ(manager->FindSettings(0)->rewardedAvailability, -1);
    EXPECT_TRUE(manager->IsNetworkEnabled(kInterstitial, 2));
    EXPECT_FALSE(manager->IsNetworkEnabled(kRewardedVideo, 2));
    // Marketing content had no settings: skipped and switched off.
    EXPECT_GE(MarketingStops(), 1);
}

TEST_F(AdSetUpTest, MemoryBoundsOfTheSetUpAndTheCrossPromotionVideos)
{
    struct Case
    {
        int memory;
        bool anySetUp;
    };
    // Set-up as a whole needs more than 256 MB: at exactly 256 no adapter is initialized, at 257
    // network 0 is.
    for (const Case c : {Case{256, false}, Case{257, true}})
    {
        SetUp();
        OSDeviceSetPhysicalMemoryMB(c.memory);
        Configure(kConfig);
        Give(0, 1);
        InitializeAndSetUp();
        EXPECT_EQ(!Initialized().empty(), c.anySetUp) << c.memory;
    }
    // Cross promotion serves interstitials at 512 MB, but its rewarded videos need more than that,
    // so 513 is the first size that allows them.
    OSDeviceSetPhysicalMemoryMB(512);
    EXPECT_TRUE(AdMediationManager::IsNetworkSupported(3, kInterstitial));
    EXPECT_FALSE(AdMediationManager::IsNetworkSupported(3, kRewardedVideo));
    OSDeviceSetPhysicalMemoryMB(513);
    EXPECT_TRUE(AdMediationManager::IsNetworkSupported(3, kRewardedVideo));

    // Empty the log first, so the single line found is the error for the unknown network 7.
    TakeLog();
    EXPECT_FALSE(AdMediationManager::IsNetworkSupported(7, kRewardedVideo));
    std::vector<std::string> log = TakeLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Error"), std::string::npos) << log[0];
}

TEST_F(AdSetUpTest, PauseReachesOnlyAdaptersThatExist)
{
    // No adapter exists before set-up, so the pause must pass over empty entries; later just
    // network 0, the one given, hears of it.
    manager->OnPause(true);
    EXPECT_TRUE(Calls().empty());
    Configure(kConfig);
    Give(0, 1);
    InitializeAndSetUp();
    Calls().clear();
    manager->OnPause(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"0:OnPause true"}));
}

TEST_F(AdSetUpTest, MarketingContentCachesTwoAndAHalfSecondsAfterItsSetUpOthersAtOnce)
{
    Configure(R"({"Default": {
        "AnalyticsSpaces": {"network": "AnalyticsSpaces", "cacheAfterSetUp": true},
        "MarketingContent": {"network": "MarketingContent", "exclusiveRewarded": true, "cacheAfterSetUp": true}}})");
    Give(0, 1);
    Give(6, 1);
    InitializeAndSetUp(1); // marketing content, first pass
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "6:CacheRewardedVideo start"), 0);
    // The clock stands at 2.4 and then 2.45 seconds, just short of 2.5. The two frames of 0.1 pass
    // the limit at 2.55 and go on to 2.65, and the count of 1 shows that the caching is not
    // repeated.
    Frames(1, 2.4f);
    Frames(1, 0.05f);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "6:CacheRewardedVideo start"), 0);
    Frames(2, 0.1f);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "6:CacheRewardedVideo start"), 1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "6:CacheRewardedVideo revive"), 1);
}

TEST_F(AdSetUpTest, OtherNetworksCacheAtOnceAfterSetUp)
{
    Configure(R"({"Default": {"AnalyticsSpaces": {"network": "AnalyticsSpaces", "cacheAfterSetUp": true}}})");
    Give(0, 1);
    InitializeAndSetUp();
    // The full list is compared: caching comes after Initialize and takes the placements in order,
    // once each.
    const std::vector<std::string> expected = {"0:Initialize", "0:CacheRewardedVideo start",
                                               "0:CacheRewardedVideo revive"};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(AdSetUpTest, NetworkWithoutAdapterLeavesTheChoiceForBothKinds)
{
    Configure(kConfig);
    Give(0, 1, -1, 1);
    Give(3, 1, -1, 1);
    // The refusal leaves network 0 without an adapter. Both its availabilities must then become
    // -1, or a request could choose it and find nothing to call.
    TheScript().refuseInitialize[0] = true;
    InitializeAndSetUp();
    EXPECT_EQ(manager->AdapterOf(0), nullptr);
    EXPECT_EQ(manager->FindSettings(0)->rewardedAvailability, -1);
    EXPECT_EQ(manager->FindSettings(0)->interstitialAvailability, -1);
    // Requests go to the network that has an adapter.
    TheScript().rewarded[3].push_back(Answer::Ready);
    manager->RequestRewardedVideo(S("start"), 2);
    EXPECT_EQ(manager->GetChosenNetwork(kRewardedVideo, S("start")), 3);
}

TEST_F(AdSetUpTest, SdkSettingsAreMaskedInTheLog)
{
    Configure(kConfig);
    Give(3, 1, -1, 1);
    InitializeAndSetUp();
    ASSERT_NE(manager->AdapterOf(3), nullptr);
    // The two searches alone would pass if nothing were logged, so the masked key must also be
    // seen at least once.
    bool sawSetUp = false;
    for (const std::string& line : TakeLog())
    {
        EXPECT_EQ(line.find("secret-key-123"), std::string::npos) << line;
        EXPECT_EQ(line.find("sig-456"), std::string::npos) << line;
        if (line.find("appKey=***") != std::string::npos)
            sawSetUp = true;
    }
    EXPECT_TRUE(sawSetUp);
}

TEST_F(AdSetUpTest, LoggingFlagReachesOnlyNetworksEnabledForRewardedVideos)
{
    AdMediationManager::set_LoggingEnabled(true);
    EXPECT_FALSE(Dravik::VideoAdvertBinding::LoggingEnabled) << "no settings yet";
    Give(1, 1);
    Give(2, -1);
    // Set by hand, as no set-up runs here. The flag has to be set again afterwards, because the
    // setter passes it on only to networks enabled at that moment.
    manager->FindSettings(1)->rewardedAvailability = 1;
    AdMediationManager::set_LoggingEnabled(true);
    EXPECT_TRUE(Dravik::VideoAdvertBinding::LoggingEnabled);
    EXPECT_FALSE(Dravik::VideoZoneBinding::loggingEnabled);
}

TEST_F(AdSetUpTest, RepeatedPlacementInTheSettingsIsSkippedWithOneError)
{
    // Two entries clash: placement2 repeats start, and shop is given space-b, which revive already
    // has. One error is logged for either clash, which makes the two counted at the end. The first
    // use of an ID wins, so space-b leads back to revive.
    Configure(R"({"placement0": "start", "placement1": "revive", "placement2": "start", "placement3": "shop",
        "Default": {"AnalyticsSpaces": {"network": "AnalyticsSpaces", "settingCount": 3,
            "settingName0": "start", "settingValue0": "space-a", "settingName1": "revive", "settingValue1": "space-b",
            "settingName2": "shop", "settingValue2": "space-b"}}})");
    TheScript().mapLocations = true;
    Give(0, 1);
    InitializeAndSetUp();
    Dravik::AdNetworkAdapter* adapter = manager->AdapterOf(0);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->ToNetworkLocation(S("start"))->ToUtf8(), "space-a");
    EXPECT_EQ(adapter->ToNetworkLocation(S("revive"))->ToUtf8(), "space-b");
    EXPECT_EQ(adapter->FromNetworkLocation(S("space-b"))->ToUtf8(), "revive");
    // "shop" shares its ID with "revive": left under its own name.
    EXPECT_EQ(adapter->ToNetworkLocation(S("shop"))->ToUtf8(), "shop");
    // Unmapped names pass both ways unchanged.
    EXPECT_EQ(adapter->ToNetworkLocation(S("other"))->ToUtf8(), "other");
    EXPECT_EQ(adapter->FromNetworkLocation(S("other"))->ToUtf8(), "other");
    int errors = 0;
    for (const std::string& line : TakeLog())
        errors += line.find("given twice") != std::string::npos ? 1 : 0;
    EXPECT_EQ(errors, 2);
}

TEST_F(AdSetUpTest, AdapterSupportTestsAndFactoryBounds)
{
    // Valid network numbers run from 0 to 6, so 7 and -1 lie just outside.
    EXPECT_EQ(Dravik::AdNetworkAdapter::CreateAdapterForNetwork(7), nullptr);
    EXPECT_EQ(Dravik::AdNetworkAdapter::CreateAdapterForNetwork(-1), nullptr);
    // The interstitial network and marketing content need at least 768 MB, while the engine
    // service needs more than 256.
    OSDeviceSetPhysicalMemoryMB(768);
    EXPECT_TRUE(Dravik::AdNetworkAdapter::InterstitialNetworkSupportTest());
    EXPECT_TRUE(Dravik::AdNetworkAdapter::MarketingContentSupportTest());
    OSDeviceSetPhysicalMemoryMB(767);
    EXPECT_FALSE(Dravik::AdNetworkAdapter::InterstitialNetworkSupportTest());
    // A failed marketing test also stops that service, so the count is taken right before to
    // single out this one call.
    const int before = MarketingStops();
    EXPECT_FALSE(Dravik::AdNetworkAdapter::MarketingContentSupportTest());
    EXPECT_EQ(MarketingStops(), before + 1);
    OSDeviceSetPhysicalMemoryMB(257);
    EXPECT_TRUE(Dravik::AdNetworkAdapter::EngineServiceSupportTest());
    OSDeviceSetPhysicalMemoryMB(256);
    EXPECT_FALSE(Dravik::AdNetworkAdapter::EngineServiceSupportTest());
    // The test's maker is still installed, so null here shows that the factory heeds the support
    // test whoever makes the adapter.
    EXPECT_EQ(Dravik::AdNetworkAdapter::CreateAdapterForNetwork(4), nullptr);
    // Without the test's maker each network gets its own adapter.
    Dravik::AdNetworkAdapter::testMaker = nullptr;
    // 1024 MB lies above the limits tested here, so the network number alone decides the type.
    // Network 4 is left out, being covered by its adapter's own tests.
    OSDeviceSetPhysicalMemoryMB(1024);
    EXPECT_NE(dynamic_cast<Dravik::AnalyticsSpacesAdapter*>(Dravik::AdNetworkAdapter::CreateAdapterForNetwork(0)),
              nullptr);
    EXPECT_NE(dynamic_cast<Dravik::VideoAdvertAdapter*>(Dravik::AdNetworkAdapter::CreateAdapterForNetwork(1)), nullptr);
    EXPECT_NE(dynamic_cast<Dravik::VideoZoneAdapter*>(Dravik::AdNetworkAdapter::CreateAdapterForNetwork(2)), nullptr);
    EXPECT_NE(dynamic_cast<Dravik::CrossPromoAdapter*>(Dravik::AdNetworkAdapter::CreateAdapterForNetwork(3)), nullptr);
    EXPECT_NE(dynamic_cast<Dravik::InterstitialNetworkAdapter*>(Dravik::AdNetworkAdapter::CreateAdapterForNetwork(5)),
              nullptr);
    EXPECT_NE(dynamic_cast<Dravik::MarketingContentAdapter*>(Dravik::AdNetworkAdapter::CreateAdapterForNetwork(6)),
              nullptr);
}

} // namespace
