/*
 * Exercises how the manager picks a network for a request, moves on when one fails or stays
 * silent, and reports to the game. ThreeNetworks sets up test adapters whose answers come from
 * TheScript; Calls records what the adapters were asked and Events what the game was told.
 * Adapters are asked at once, but events arrive a frame later, so tests advance Frames before
 * reading them. The manager answers a rewarded request by event and an interstitial request by
 * return value.
 */
#include "Tests/Game/Services/Ads/Manager/AdTestSupport.h"

#include <algorithm>

namespace
{

using namespace adtest;
using Dravik::kInterstitial;
using Dravik::kNetworkUnavailable;
using Dravik::kRewardedVideo;

// Four networks sharing both kinds, set up in the second pass.
const char* const kConfig = R"({"placement0": "start", "Default": {
    "AnalyticsSpaces": {"network": "AnalyticsSpaces", "interstitialEnabled": true},
    "VideoAdverts": {"network": "VideoAdverts", "interstitialEnabled": true},
    "VideoZones": {"network": "VideoZones", "interstitialEnabled": true},
    "CrossPromo": {"network": "CrossPromo", "interstitialEnabled": true}}})";

class AdRequestTest : public AdFixture
{
protected:
    // Networks 1, 2 and 3 with equal weights for both kinds.
    void ThreeNetworks()
    {
        Configure(kConfig);
        for (int32_t n = 1; n <= 3; ++n)
            Give(n, 1, -1, 1);
        InitializeAndSetUp();
        // Forget the calls and log lines of the set-up, so that Requests counts from zero.
        Calls().clear();
        TakeLog();
    }
    int Requests()
    {
        return static_cast<int>(std::count_if(Calls().begin(), Calls().end(),
                                              [](const std::string& call)
                                              { return call.find(":RequestRewardedVideo") != std::string::npos; }));
    }
};

TEST_F(AdRequestTest, SecondRewardedRequestInOneFrameIsDropped)
{
    ThreeNetworks();
    for (int32_t n = 1; n <= 3; ++n)
        TheScript().rewarded[n] = {Answer::Ready};
    manager->RequestRewardedVideo(S("start"), 2);
    // Still the same frame: the first ready answer waits as an event, so the request counts as
    // open and this one reaches no network.
    manager->RequestRewardedVideo(S("start"), 2);
    EXPECT_EQ(Requests(), 1);
    EXPECT_TRUE(Events().empty());
    Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"RewardedVideoReady 0 start"}));
    manager->RequestRewardedVideo(S("start"), 2);
    EXPECT_EQ(Requests(), 2) << "the flag clears with the ready event";
}

TEST_F(AdRequestTest, FailedRewardedRequestsWalkTheNetworksAndReportOnceAfterTheLast)
{
    ThreeNetworks();
    for (int32_t n = 1; n <= 3; ++n)
        TheScript().rewarded[n] = {Answer::Late};
    manager->RequestRewardedVideo(S("start"), 2);
    for (int round = 0; round < 3; ++round)
    {
        // Read the choice before answering, because AnswerLate(false) makes the manager choose
        // again at once. In round 0 the count goes from 1 to 2; in round 2 it stays at 3, as no
        // network is left.
        const int32_t chosen = manager->GetChosenNetwork(kRewardedVideo, S("start"));
        ASSERT_EQ(Requests(), round + 1);
        TheScript().made[chosen]->AnswerLate(false);
        // The next network is asked at once; nothing reaches the game.
        EXPECT_EQ(Requests(), std::min(round + 2, 3));
        Frames(1);
        if (round < 2)
        {
            EXPECT_TRUE(Events().empty()) << round;
        }
    }
    EXPECT_EQ(Events(), (std::vector<std::string>{"AdUnavailable 0 start"}));
    Dravik::AdLocationState* state = manager->StateOf(kRewardedVideo, S("start"));
    EXPECT_EQ(state->failures, 3);
    EXPECT_FALSE(state->HasCandidate());
}

TEST_F(AdRequestTest, ForcedNetworkFailureIsReportedWithoutRetry)
{
    ThreeNetworks();
    // Networks 1 and 3 are set up too, but a forced network is the only one asked, so its failure
    // ends the request.
    manager->forcedRewardedNetwork = 2;
    manager->RequestRewardedVideo(S("start"), 2);
    EXPECT_EQ(Requests(), 1);
    Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"AdUnavailable 0 start"}));
}

TEST_F(AdRequestTest, UnansweredRewardedRequestTimesOutToTheNextNetwork)
{
    ThreeNetworks();
    for (int32_t n = 1; n <= 3; ++n)
        TheScript().rewarded[n] = {Answer::Never};
    manager->RequestRewardedVideo(S("start"), 2);
    const int32_t first = manager->GetChosenNetwork(kRewardedVideo, S("start"));
    // The wait runs out between 29 and 31 seconds: one request after 29, a second after 31, and a
    // third after 31 more. The last wait is one frame longer, since the report needs a frame to
    // reach the game.
    Frames(29, 1.0f);
    EXPECT_EQ(Requests(), 1);
    Frames(2, 1.0f);
    EXPECT_EQ(Requests(), 2);
    EXPECT_EQ((*manager->StateOf(kRewardedVideo, S("start"))->status)[first], kNetworkUnavailable);
    Frames(31, 1.0f);
    EXPECT_EQ(Requests(), 3);
    EXPECT_TRUE(Events().empty());
    Frames(32, 1.0f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"AdUnavailable 0 start"}));
    EXPECT_EQ(Requests(), 3);
}

TEST_F(AdRequestTest, AnswerInTimeEndsTheWatch)
{
    ThreeNetworks();
    for (int32_t n = 1; n <= 3; ++n)
        TheScript().rewarded[n] = {Answer::Late};
    manager->RequestRewardedVideo(S("start"), 2);
    Frames(10, 1.0f);
    TheScript().made[manager->GetChosenNetwork(kRewardedVideo, S("start"))]->AnswerLate(true);
    // Roughly twice the waiting time passes after the answer; a watch left running would ask a
    // second network.
    Frames(60, 1.0f);
    EXPECT_EQ(Requests(), 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"RewardedVideoReady 0 start"}));
}

TEST_F(AdRequestTest, InterstitialRequestFallsThroughToAReadyNetwork)
{
    ThreeNetworks();
    TheScript().interstitialReady[1] = false;
    TheScript().interstitialReady[2] = false;
    TheScript().interstitialReady[3] = true;
    EXPECT_TRUE(manager->RequestInterstitial(S("start"), 2));
    Dravik::AdLocationState* state = manager->StateOf(kInterstitial, S("start"));
    EXPECT_EQ(state->chosenNetwork, 3);
    EXPECT_EQ(state->showCount, 1);
    for (int32_t n = 1; n <= 2; ++n)
        if (std::count(Calls().begin(), Calls().end(), std::to_string(n) + ":IsInterstitialReady start"))
        {
            EXPECT_EQ((*state->status)[n], kNetworkUnavailable) << n;
        }
    Frames(2);
    EXPECT_TRUE(Events().empty()) << "an interstitial grant raises nothing";

    // None ready: false, and the next request is not refused.
    TheScript().interstitialReady[3] = false;
    EXPECT_FALSE(manager->RequestInterstitial(S("start"), 2));
    EXPECT_FALSE(manager->RequestInterstitial(S("start"), 2));
    EXPECT_FALSE(manager->RequestInterstitial(S("unknown-before"), 2));
    // Network 2 was not ready a moment ago, yet it is asked again: an interstitial failure does
    // not shut it out of later requests.
    TheScript().interstitialReady[2] = true;
    EXPECT_TRUE(manager->RequestInterstitial(S("start"), 2));
}

TEST_F(AdRequestTest, ShowForAPlacementNeverRequested)
{
    ThreeNetworks(); // network 0 has no settings: not enabled
    // No request has chosen a network, so the show falls to network 0. As that one is not enabled,
    // the game is told that the ad was not completed.
    manager->ShowRewardedVideo(S("start"), 2);
    EXPECT_TRUE(Calls().empty());
    Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"AdNotCompleted 0 start"}));

    SetUp();
    Configure(kConfig);
    Give(0, 1);
    InitializeAndSetUp();
    Calls().clear();
    manager->ShowRewardedVideo(S("start"), 2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"0:ShowRewardedVideo start"}));
}

TEST_F(AdRequestTest, ReportsReachTheGameNextFrameInOrder)
{
    ThreeNetworks();
    manager->ReportAdRewarded(kRewardedVideo, S("start"));
    manager->ReportAdClosed(kRewardedVideo, S("start"));
    // The number in an event is the ad kind, 0 for rewarded and 1 for interstitial.
    manager->ReportAdClicked(kInterstitial, S("end"));
    EXPECT_TRUE(Events().empty());
    Frames(1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"AdRewarded 0 start", "AdClosed 0 start", "AdClicked 1 end"}));
}

TEST_F(AdRequestTest, LocationsAreMappedToTheNetworkAndBack)
{
    Configure(R"({"placement0": "start", "placement1": "revive", "Default": {
        "VideoZones": {"network": "VideoZones", "settingCount": 1, "settingName0": "start",
                       "settingValue0": "zone-7"}}})");
    TheScript().mapLocations = true;
    Give(2, 1);
    InitializeAndSetUp();
    TheScript().rewarded[2] = {Answer::Ready, Answer::Ready};
    manager->RequestRewardedVideo(S("start"), 2);
    // A frame must pass between the two requests, or the second would be dropped. Only start has
    // an ID in the settings, so revive reaches the network under its own name, and both ready
    // events carry the game's names.
    Frames(1);
    manager->RequestRewardedVideo(S("revive"), 2);
    Frames(1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "2:RequestRewardedVideo zone-7"), 1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "2:RequestRewardedVideo revive"), 1);
    EXPECT_EQ(Events(), (std::vector<std::string>{"RewardedVideoReady 0 start", "RewardedVideoReady 0 revive"}));
}

} // namespace
