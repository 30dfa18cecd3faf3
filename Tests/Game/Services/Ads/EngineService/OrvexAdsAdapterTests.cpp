/*
 * Checks a rewarded-video adapter against a client whose answers the tests control, first with
 * direct calls and at the end through the manager. A test marks service IDs ready, asks the
 * adapter to request, cache or show, and for a show plays a finish state. Drain updates the runner
 * that carries the client's results to the adapter, and NextFrame then lets the manager pass its
 * reports to the game, so after a show they must run in this order.
 */
#include "Game/Services/Ads/Adapters/OrvexAdsAdapter.h"
#include "Game/Services/Ads/EngineService/IosAdPlatform.h"
#include "Game/Services/Core/Json.h"
#include "Platform/AdClients/EngineAdClient.h"
#include "Platform/OS/Device.h"
#include "Tests/Game/Services/Ads/Manager/AdTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace adtest;
namespace ads = OrvexEngine::Advertisements;
namespace engineads = adclients::engineads;
using Dravik::OrvexAdsAdapter;

// "start" maps to the service's own placement ID; "revive" keeps its name.
const char* const kSettings = R"({"network": "OrvexAds", "settingCount": 2,
    "settingName0": "appKey", "settingValue0": "game-secret-5", "settingName1": "start", "settingValue1": "rv-start"})";

class OrvexAdsAdapterTest : public AdFixture
{
protected:
    Dravik::AdNetworkConfig* Config(const char* json)
    {
        return zelkor::New<Dravik::AdNetworkConfig>(Dravik::Json::DeserializeDictionary(S(json)));
    }
    // An adapter set up the way the manager does: placements known, settings given.
    OrvexAdsAdapter* SetUpAdapter(const char* settings = kSettings)
    {
        Configure(R"({"placement0": "start", "placement1": "revive"})");
        auto* adapter = zelkor::New<OrvexAdsAdapter>();
        EXPECT_TRUE(adapter->Initialize(manager, Config(settings)));
        Events().clear();
        return adapter;
    }
    void Drain() { ads::IosAdPlatform::runner->Update(); }
    // The manager's events of the next frame.
    std::vector<std::string> NextFrame()
    {
        // Reports are held until the next frame, so one must pass before Events has them. The swap
        // leaves the shared list empty; without it the second case of a loop would also see the
        // events of the first.
        Frames(1);
        std::vector<std::string> events;
        events.swap(Events());
        return events;
    }
};

TEST_F(OrvexAdsAdapterTest, SetUpNeedsTheGameIdentifierAndMirrorsTheLoggingFlag)
{
    Configure(R"({"placement0": "start"})");
    for (const char* settings : {R"({"network": "OrvexAds"})",
                                 R"({"network": "OrvexAds", "settingCount": 1, "settingName0": "appKey",
                                     "settingValue0": ""})"})
        EXPECT_FALSE(zelkor::New<OrvexAdsAdapter>()->Initialize(manager, Config(settings))) << settings;
    EXPECT_FALSE(ads::AdService::get_IsInitialized());

    // Set before the adapter exists, so it is the set-up itself that must copy the flag into the
    // service's debug mode.
    Dravik::AdMediationManager::set_LoggingEnabled(true);
    SetUpAdapter();
    EXPECT_TRUE(ads::AdService::get_IsInitialized());
    EXPECT_EQ(engineads::control::InitializedGameId(), "game-secret-5");
    EXPECT_FALSE(engineads::control::InitializedTestMode());
    EXPECT_TRUE(engineads::DebugMode());
    // The search uses only the start of the key, so a log line with the key cut short fails as
    // well.
    for (const std::string& line : TakeLog())
        EXPECT_EQ(line.find("game-secret"), std::string::npos) << line;
}

TEST_F(OrvexAdsAdapterTest, BeforeSetUpAShowIsNotCompletedAtOnceAndARequestUnavailable)
{
    auto* adapter = zelkor::New<OrvexAdsAdapter>();
    // Initialize, which is given the manager, is skipped here, so the manager is assigned by hand;
    // the two reports below go through it.
    adapter->manager = manager;
    adapter->ShowRewardedVideo(S("start"), 0);
    adapter->RequestRewardedVideo(S("start"), 0);
    EXPECT_TRUE(engineads::control::Shows().empty());
    EXPECT_EQ(NextFrame(), (std::vector<std::string>{"AdNotCompleted 0 start", "AdUnavailable 0 start"}));
}

TEST_F(OrvexAdsAdapterTest, RequestsAskTheServiceByPlacementIdAndReportByLocation)
{
    OrvexAdsAdapter* adapter = SetUpAdapter();
    // Only rv-start is ready, so the request for revive ends as unavailable. The calls bypass the
    // manager, which would drop a second rewarded request within one frame.
    engineads::control::SetReady("rv-start", true);
    adapter->RequestRewardedVideo(adapter->ToNetworkLocation(S("start")), 0);
    adapter->RequestRewardedVideo(adapter->ToNetworkLocation(S("revive")), 0);
    adapter->CacheRewardedVideo(S("rv-start"), 0);
    EXPECT_EQ(NextFrame(),
              (std::vector<std::string>{"RewardedVideoReady 0 start", "AdUnavailable 0 revive", "AdCaching 0 start"}));
}

TEST_F(OrvexAdsAdapterTest, ShowResultsByOutcome)
{
    struct Case
    {
        int64_t state;
        std::vector<std::string> events;
    };
    // A completed ad is rewarded before it is closed; skipped and failed ones give a single
    // report. The 7 matches none of the named states: the game hears nothing, yet the current
    // placement is still cleared.
    const Case cases[] = {
        {engineads::kFinishCompleted, {"AdRewarded 0 start", "AdClosed 0 start"}},
        {engineads::kFinishSkipped, {"AdNotCompleted 0 start"}},
        {engineads::kFinishError, {"AdNotCompleted 0 start"}},
        {7, {}},
    };
    OrvexAdsAdapter* adapter = SetUpAdapter();
    engineads::control::SetReady("rv-start", true);
    for (const Case& each : cases)
    {
        adapter->ShowRewardedVideo(S("rv-start"), 0);
        engineads::control::Play(each.state);
        Drain();
        EXPECT_EQ(NextFrame(), each.events) << each.state;
        EXPECT_EQ(adapter->currentPlacement->ToUtf8(), "") << "cleared by every result";
    }
}

TEST_F(OrvexAdsAdapterTest, ACompletedShowIsRewardedOnceForThePlacementShownLast)
{
    OrvexAdsAdapter* adapter = SetUpAdapter();
    engineads::control::SetReady("rv-start", true);
    engineads::control::SetReady("revive", true);
    // The adapter remembers one current placement, so the second show replaces start with revive.
    // The finish that arrives is for rv-start, but the reward goes to revive, and once, not once
    // per pending result.
    adapter->ShowRewardedVideo(S("rv-start"), 0);
    adapter->ShowRewardedVideo(S("revive"), 0);
    // The first ad's finish answers both pending results.
    engineads::control::NotifyFinished("rv-start", engineads::kFinishCompleted);
    Drain();
    EXPECT_EQ(NextFrame(), (std::vector<std::string>{"AdRewarded 0 revive", "AdClosed 0 revive"}));
}

TEST_F(OrvexAdsAdapterTest, AnUnservableShowEndsAsNotCompleted)
{
    OrvexAdsAdapter* adapter = SetUpAdapter();
    adapter->ShowRewardedVideo(S("revive"), 0); // never made ready: the client fails it
    Drain();
    EXPECT_EQ(NextFrame(), (std::vector<std::string>{"AdNotCompleted 0 revive"}));
}

TEST_F(OrvexAdsAdapterTest, TheFactoryMakesTheAdapterWhenTheServiceIsSupported)
{
    // The fixture's maker would supply a test adapter, so it is removed to reach the real factory.
    Dravik::AdNetworkAdapter::testMaker = nullptr;
    OSDeviceSetPhysicalMemoryMB(1024);
    EXPECT_NE(dynamic_cast<OrvexAdsAdapter*>(Dravik::AdNetworkAdapter::CreateAdapterForNetwork(4)), nullptr);
    Give(4, 1);
    // No set-up runs here, and the flag is passed on only to networks enabled for rewarded videos,
    // so availability is set by hand.
    manager->FindSettings(4)->rewardedAvailability = 1;
    Dravik::AdMediationManager::set_LoggingEnabled(true);
    EXPECT_TRUE(engineads::DebugMode()) << "the manager mirrors its logging flag into the service";
    engineads::control::SetSupported(false);
    EXPECT_EQ(Dravik::AdNetworkAdapter::CreateAdapterForNetwork(4), nullptr);
}

TEST_F(OrvexAdsAdapterTest, TheManagerServesARewardedVideoThroughTheService)
{
    Dravik::AdNetworkAdapter::testMaker = nullptr;
    Configure(R"({"placement0": "start", "placement1": "revive", "Default": {"OrvexAds": {"network": "OrvexAds",
        "settingCount": 2, "settingName0": "appKey", "settingValue0": "game-secret-5",
        "settingName1": "start", "settingValue1": "rv-start"}}})");
    Give(4, 1);
    InitializeAndSetUp();
    ASSERT_NE(dynamic_cast<OrvexAdsAdapter*>(manager->AdapterOf(4)), nullptr);
    ASSERT_TRUE(ads::AdService::get_IsInitialized());
    // Readiness is set under the service's ID, while the manager is called with start; the show
    // below proves the mapping by reaching the client as rv-start.
    engineads::control::SetReady("rv-start", true);
    Events().clear();
    manager->RequestRewardedVideo(S("start"), 0);
    EXPECT_EQ(NextFrame(), (std::vector<std::string>{"RewardedVideoReady 0 start"}));
    manager->ShowRewardedVideo(S("start"), 0);
    EXPECT_EQ(engineads::control::Shows(), (std::vector<std::string>{"rv-start"}));
    engineads::control::Play(engineads::kFinishCompleted);
    Drain();
    EXPECT_EQ(NextFrame(), (std::vector<std::string>{"AdRewarded 0 start", "AdClosed 0 start"}));
}

} // namespace
