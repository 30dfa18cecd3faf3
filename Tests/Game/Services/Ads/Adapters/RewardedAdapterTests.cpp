// The rewarded-video adapters and the cross-promotion adapter over their
// bindings: the binding's messages are handed to it directly.
#include "Game/Services/Ads/Adapters/CrossPromoAdapter.h"
#include "Game/Services/Ads/Adapters/RewardedVideoAdapters.h"
#include "Game/Services/Ads/Bindings/CrossPromoBinding.h"
#include "Game/Services/Ads/Bindings/VideoAdvertBinding.h"
#include "Game/Services/Ads/Bindings/VideoZoneBinding.h"
#include "Game/Services/Analytics/AnalyticsAgent.h"
#include "Platform/AdClients/AdClients.h"
#include "Tests/Game/Services/Ads/Adapters/AdapterFixture.h"

namespace
{

using namespace adtest;
using Dravik::CrossPromoBinding;
using Dravik::VideoAdvertBinding;
using Dravik::VideoZoneBinding;
using Lines = std::vector<std::string>;

class RewardedAdapterTest : public AdapterFixture
{
};

// The setting named after a placement holds that network's own zone, so start is zone-7 here.
// Messages about zone-7 must therefore come out as events for start.
const char* const kVideoZones = R"({"placement0": "start", "placement1": "revive", "Default": {
    "VideoZones": {"network": "VideoZones", "settingCount": 2, "settingName0": "appId", "settingValue0": "vz-app",
                   "settingName1": "start", "settingValue1": "zone-7"}}})";

TEST_F(RewardedAdapterTest, VideoZoneAttemptsAnswerOnceForTheirLocation)
{
    // Each row gives a network's number, then its rewarded and its interstitial column. A -1
    // leaves that kind off, so this row sets up network 2 for rewarded videos alone.
    SetUpNetworks(kVideoZones, {{2, 1, -1}});
    ASSERT_NE(dynamic_cast<Dravik::VideoZoneAdapter*>(manager->AdapterOf(2)), nullptr);
    VideoZoneBinding* binding = VideoZoneBinding::get_Instance();
    // The flag after the separator decides the answer: false gives a single AdNotCompleted, true
    // gives a reward followed by a close. The leading 0 in an event line is the rewarded kind;
    // interstitials print 1.
    binding->OnAdAttemptFinished(S("zone-7<!--!>false"));
    EXPECT_EQ(NextFrameEvents(), Lines{"AdNotCompleted 0 start"});
    binding->OnAdAttemptFinished(S("zone-7<!--!>true"));
    EXPECT_EQ(NextFrameEvents(), (Lines{"AdRewarded 0 start", "AdClosed 0 start"}));
    // The reward event itself grants nothing.
    binding->OnZoneReward(S("zone-7<!--!>true<!--!>coins<!--!>5"));
    EXPECT_TRUE(NextFrameEvents().empty());
    // Availability has to be told before the request, since the request is answered from what is
    // known about the zone at that moment.
    binding->OnAdAvailabilityChange(S("zone-7<!--!>true"));
    manager->RequestRewardedVideo(S("start"), 2);
    EXPECT_EQ(NextFrameEvents(), Lines{"RewardedVideoReady 0 start"});
}

TEST_F(RewardedAdapterTest, OnlyTheVideoAdvertAdapterRefusesToStartWithoutItsIdentifier)
{
    // No network is configured, so the manager sets up none of its own and the adapters made below
    // are initialized by hand with a bare config.
    Configure(R"({"placement0": "start", "Default": {}})");
    auto* config = zelkor::New<Dravik::AdNetworkConfig>();
    EXPECT_FALSE(zelkor::New<Dravik::VideoAdvertAdapter>()->Initialize(manager, config));
    EXPECT_TRUE(zelkor::New<Dravik::VideoZoneAdapter>()->Initialize(manager, config));
    // The key is now present with an empty value. The video advert adapter must refuse this just
    // as it refuses a missing key, while the zone adapter accepts both.
    config->sdkSettings->Add(S("appId"), S(""));
    EXPECT_FALSE(zelkor::New<Dravik::VideoAdvertAdapter>()->Initialize(manager, config)) << "empty is missing";
    EXPECT_TRUE(zelkor::New<Dravik::VideoZoneAdapter>()->Initialize(manager, config));
}

// A view report carries two lengths and no placement, so the adapter has to remember which
// placement was shown last and credit the view to it.
TEST_F(RewardedAdapterTest, VideoAdvertViewsCountWhenWatchedToTheirLengthForTheLatestPlacement)
{
    SetUpNetworks(R"({"placement0": "start", "placement1": "revive", "Default": {
        "VideoAdverts": {"network": "VideoAdverts", "settingCount": 1, "settingName0": "appId",
                         "settingValue0": "va-app"}}})",
                  {{1, 1, -1}});
    auto* adapter = dynamic_cast<Dravik::VideoAdvertAdapter*>(manager->AdapterOf(1));
    ASSERT_NE(adapter, nullptr);
    struct Case
    {
        float watched;
        float length;
        Lines events;
    };
    // The view counts once watched reaches length: 10.0 of 10.0 and 12.0 of 10.0 are rewarded,
    // while 9.9 of 10.0 is not. There is no tolerance just below the end.
    const Case cases[] = {
        {10.0f, 10.0f, {"AdRewarded 0 start", "AdClosed 0 start"}},
        {9.9f, 10.0f, {"AdNotCompleted 0 start"}},
        {12.0f, 10.0f, {"AdRewarded 0 start", "AdClosed 0 start"}},
    };
    for (const Case& c : cases)
    {
        // A show comes before each view because the view's events take their location from it.
        adapter->ShowRewardedVideo(S("start"), 2);
        adapter->OnView(c.watched, c.length);
        EXPECT_EQ(NextFrameEvents(), c.events) << c.watched;
    }
    // Two shows before the first view: both views are the latest placement's.
    adapter->ShowRewardedVideo(S("start"), 2);
    adapter->ShowRewardedVideo(S("revive"), 2);
    // These go through the binding's text form. The first report reads as 10 seconds of 10 and is
    // rewarded. The second starts with 0, which makes the watched time zero, so it is not
    // completed. Both name revive although start was shown first.
    VideoAdvertBinding::get_Instance()->OnVideoAdvertView(S("1:10.0000:10.0000"));
    VideoAdvertBinding::get_Instance()->OnVideoAdvertView(S("0:3.0000:10.0000"));
    EXPECT_EQ(NextFrameEvents(), (Lines{"AdRewarded 0 revive", "AdClosed 0 revive", "AdNotCompleted 0 revive"}));
}

TEST_F(RewardedAdapterTest, AnalyticsSpacesTurnTheAgentsEventsIntoReportsForTheirLocation)
{
    // The codes 0, 1 and 2 stand for themselves, and whatever lies outside that range, above or
    // below, falls back to 2.
    EXPECT_EQ(Dravik::AnalyticsSpacesAdapter::SizeCode(0), 0);
    EXPECT_EQ(Dravik::AnalyticsSpacesAdapter::SizeCode(1), 1);
    EXPECT_EQ(Dravik::AnalyticsSpacesAdapter::SizeCode(2), 2);
    EXPECT_EQ(Dravik::AnalyticsSpacesAdapter::SizeCode(7), 2);
    EXPECT_EQ(Dravik::AnalyticsSpacesAdapter::SizeCode(-1), 2);
    SetUpNetworks(R"({"placement0": "start", "Default": {
        "AnalyticsSpaces": {"network": "AnalyticsSpaces", "settingCount": 1, "settingName0": "start",
                            "settingValue0": "space-a"}}})",
                  {{0, 1, -1}});
    ASSERT_NE(dynamic_cast<Dravik::AnalyticsSpacesAdapter*>(manager->AdapterOf(0)), nullptr);
    Dravik::AnalyticsAgent* agent = Dravik::AnalyticsAgent::get_Instance();
    struct Case
    {
        // A pointer to member lets each row name the handler it calls, so the loop needs no
        // switch.
        void (Dravik::AnalyticsAgent::*message)(System::String*);
        const char* text;
        const char* event;
    };
    // The failure replies carry "space<!--!>error": the space alone is the location.
    const Case cases[] = {
        {&Dravik::AnalyticsAgent::SpaceDidReceiveAd, "space-a", "AdCaching 0 start"},
        {&Dravik::AnalyticsAgent::SpaceDidFailToReceiveAd, "space-a<!--!>No fill", "AdLoadFailed 0 start"},
        {&Dravik::AnalyticsAgent::OnRendered, "space-a", "AdOpened 0 start"},
        {&Dravik::AnalyticsAgent::OnRenderFailed, "space-a<!--!>Gone", "AdNotCompleted 0 start"},
        {&Dravik::AnalyticsAgent::OnVideoCompleted, "space-a", "AdRewarded 0 start"},
        {&Dravik::AnalyticsAgent::OnApplicationExit, "space-a", "AdLeftApplication 0 start"},
        {&Dravik::AnalyticsAgent::OnAdClicked, "space-a", "AdClicked 0 start"},
        {&Dravik::AnalyticsAgent::AdReplyHandler11, "space-a", "AdUnavailable 0 start"},
    };
    for (const Case& c : cases)
    {
        (agent->*c.message)(S(c.text));
        // Reading the events after each row empties them, so a row is compared with its own event
        // alone. The completed video yields a reward without a close, because no close message was
        // sent for it.
        EXPECT_EQ(NextFrameEvents(), Lines{c.event}) << c.text;
    }
    // These two replies are accepted and raise no event.
    agent->AdReplyHandler3(S("space-a"));
    agent->AdReplyHandler10(S("space-a"));
    EXPECT_TRUE(NextFrameEvents().empty());
}

// A close is held back for one frame so that a completion arriving just after it can be told
// first. Listeners then see the reward before the close, whatever order the messages came in.
TEST_F(RewardedAdapterTest, AnalyticsSpacesRewardAFinishedVideoBeforeTheCloseThatCameFirst)
{
    SetUpNetworks(R"({"placement0": "start", "Default": {
        "AnalyticsSpaces": {"network": "AnalyticsSpaces", "settingCount": 1, "settingName0": "start",
                            "settingValue0": "space-a"}}})",
                  {{0, 1, -1}});
    Dravik::AnalyticsAgent* agent = Dravik::AnalyticsAgent::get_Instance();
    // The plug-in's order for a finished video: the close, then the completion.
    agent->OnAdClosed(S("space-a"));
    // The completion arrives while the close is still held, so the reward goes out ahead of it
    // within the same frame.
    agent->OnVideoCompleted(S("space-a"));
    EXPECT_EQ(NextFrameEvents(), (Lines{"AdRewarded 0 start", "AdClosed 0 start"}));
    EXPECT_TRUE(NextFrameEvents().empty()) << "the close is told once";
    // A close with no finished video still arrives, a frame later.
    agent->OnAdClosed(S("space-a"));
    // The first frame is empty because the close is still waiting for a possible completion; the
    // second frame lets it go.
    EXPECT_TRUE(NextFrameEvents().empty());
    EXPECT_EQ(NextFrameEvents(), Lines{"AdClosed 0 start"});
    // Two closes in one frame: the first is not lost behind the second.
    agent->OnAdClosed(S("space-a"));
    // The second close pushes the held one out at once and takes its place. The completion then
    // puts its reward ahead of the second close, which gives close, reward, close.
    agent->OnAdClosed(S("space-a"));
    agent->OnVideoCompleted(S("space-a"));
    EXPECT_EQ(NextFrameEvents(), (Lines{"AdClosed 0 start", "AdRewarded 0 start", "AdClosed 0 start"}));
    EXPECT_TRUE(NextFrameEvents().empty());
}

// ------------------------------------------------------------ cross-promotion

std::string CrossPromoConfig(const char* settings)
{
    // The settings are spliced in after a trailing comma, so they must be bare JSON members
    // without a comma at their end. The three braces close the network, the Default block and the
    // document.
    return std::string(R"({"placement0": "start", "placement1": "end", "Default": {"CrossPromo": {"network":
        "CrossPromo", "interstitialEnabled": true, )") +
           settings + "}}}";
}

// The client starts when both the key and the signature are given; the last test leaves the
// signature out.
const char* const kBothIds =
    R"("settingCount": 2, "settingName0": "appKey", "settingValue0": "cp-app", "settingName1": "appSignature",
       "settingValue1": "cp-signature")";

// The close message does not say whether the video was watched, so the adapter keeps a mark for
// each location and decides from that mark.
TEST_F(RewardedAdapterTest, CrossPromoClosesRewardOnceALocationWasShown)
{
    SetUpNetworks(CrossPromoConfig(kBothIds), {{3, 1, 1}});
    auto* adapter = dynamic_cast<Dravik::CrossPromoAdapter*>(manager->AdapterOf(3));
    ASSERT_NE(adapter, nullptr);
    EXPECT_TRUE(adapter->rewardedEnabled && adapter->interstitialEnabled);
    EXPECT_TRUE(adclients::crosspromo::IsStarted());
    CrossPromoBinding* binding = CrossPromoBinding::get_Instance();
    // Close and dismiss are separate messages and each is told as a close; the pair is not merged
    // into one.
    binding->DidCloseInterstitial(S("end"));
    binding->DidDismissInterstitial(S("end"));
    EXPECT_EQ(NextFrameEvents(), (Lines{"AdClosed 1 end", "AdClosed 1 end"}));
    binding->DidCloseRewardedVideo(S("start"));
    EXPECT_EQ(NextFrameEvents(), Lines{"AdNotCompleted 0 start"}) << "never shown";
    adapter->ShowRewardedVideo(S("start"), 2);
    // The mark is not used up by a close. One show is followed by two closes, and both are
    // rewarded.
    for (int close = 0; close < 2; ++close)
    {
        binding->DidCloseRewardedVideo(S("start"));
        EXPECT_EQ(NextFrameEvents(), (Lines{"AdRewarded 0 start", "AdClosed 0 start"})) << close;
    }
    // A completion alone also marks the location.
    binding->DidCompleteRewardedVideo(S("end<!--!>5"));
    // The payload end<!--!>5 marked the location end, with the amount split off, so this close
    // finds the mark without any show.
    binding->DidCloseRewardedVideo(S("end"));
    EXPECT_EQ(NextFrameEvents(), (Lines{"AdRewarded 0 end", "AdClosed 0 end"}));
}

TEST_F(RewardedAdapterTest, CrossPromoWithOnlyInterstitialsLeavesRewardedVideosAlone)
{
    // The -1 in the rewarded column keeps rewardedEnabled false and the rewarded handlers
    // unsubscribed, while the interstitial side works as usual.
    SetUpNetworks(CrossPromoConfig(kBothIds), {{3, -1, 1}});
    auto* adapter = dynamic_cast<Dravik::CrossPromoAdapter*>(manager->AdapterOf(3));
    ASSERT_NE(adapter, nullptr);
    EXPECT_FALSE(adapter->rewardedEnabled);
    CrossPromoBinding* binding = CrossPromoBinding::get_Instance();
    binding->DidCompleteRewardedVideo(S("start<!--!>5"));
    binding->DidCloseRewardedVideo(S("start"));
    EXPECT_TRUE(NextFrameEvents().empty()) << "no handler is subscribed";
    // A show asked for directly still gets an answer. It is told as not completed, so a caller
    // waiting for the outcome is not left hanging.
    adapter->ShowRewardedVideo(S("start"), 2);
    EXPECT_EQ(NextFrameEvents(), Lines{"AdNotCompleted 0 start"});
    binding->DidClickInterstitial(S("end"));
    binding->DidFailToLoadInterstitial(S("end<!--!>No ad"));
    EXPECT_EQ(NextFrameEvents(), (Lines{"AdClicked 1 end", "AdLoadFailed 1 end"}));
}

TEST_F(RewardedAdapterTest, CrossPromoWithoutSignatureStaysUnstartedButSetUp)
{
    // With the signature missing the client is not started, yet the manager keeps the adapter.
    // Requests then reach it and are answered as unavailable instead of going nowhere.
    SetUpNetworks(CrossPromoConfig(R"("settingCount": 1, "settingName0": "appKey", "settingValue0": "cp-app")"),
                  {{3, 1, 1}});
    auto* adapter = dynamic_cast<Dravik::CrossPromoAdapter*>(manager->AdapterOf(3));
    ASSERT_NE(adapter, nullptr) << "counts as set up";
    EXPECT_FALSE(adclients::crosspromo::IsStarted());
    adapter->RequestRewardedVideo(S("start"), 2);
    EXPECT_FALSE(adapter->IsInterstitialReady(S("end"), 2));
    EXPECT_EQ(NextFrameEvents(), Lines{"AdUnavailable 0 start"});
}

} // namespace
