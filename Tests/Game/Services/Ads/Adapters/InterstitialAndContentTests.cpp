// The interstitial network's adapter over its client, plug-in and the
// advertising layer; the marketing content adapter over the marketing
// client's content placements.
#include "Game/Services/Ads/Adapters/InterstitialNetworkAdapter.h"
#include "Game/Services/Ads/Adapters/MarketingContentAdapter.h"
#include "Game/Services/Ads/Clients/InterstitialAd.h"
#include "Libraries/Plugins/iOS/DravikInterstitials/DravikInterstitials.h"
#include "Platform/Ads/Ads.h"
#include "Platform/Marketing/MarketingClient.h"
#include "Platform/OS/Device.h"
#include "Tests/Game/Services/Ads/Adapters/AdapterFixture.h"

#include <algorithm>

namespace
{

using namespace adtest;
using Lines = std::vector<std::string>;

// Each placement has a unit of its own. The adapter's calls take the unit, "unit-p", while the
// reports name the placement, "pause", so the tests see the translation both ways.
const char* const kUnits = R"({"placement0": "pause", "placement1": "end", "Default": {
    "InterstitialNetwork": {"network": "InterstitialNetwork", "interstitialEnabled": true, "settingCount": 2,
        "settingName0": "pause", "settingValue0": "unit-p", "settingName1": "end", "settingValue1": "unit-e"}}})";

class InterstitialAdapterTest : public AdapterFixture
{
protected:
    Dravik::InterstitialNetworkAdapter* SetUpUnits()
    {
        SetUpNetworks(kUnits, {{5, -1, 1}});
        auto* adapter = dynamic_cast<Dravik::InterstitialNetworkAdapter*>(manager->AdapterOf(5));
        // EXPECT and not ASSERT: the fatal form returns without a value and can't be used in a
        // function that returns a pointer.
        EXPECT_NE(adapter, nullptr);
        return adapter;
    }
    // Caches the unit of the placement and lets the network fill it.
    void Load(Dravik::InterstitialNetworkAdapter* adapter, const char* placement)
    {
        adapter->CacheInterstitial(adapter->ToNetworkLocation(S(placement)), 0);
        ads::control::QueueInterstitialAnswer({});
        PumpInterstitials();
    }
    // Finds the unit by substring, so no unit name may be the beginning of another; "unit-p" and
    // "unit-e" keep to that.
    static int LoadsOf(const std::string& unit)
    {
        const Lines journal = ads::control::Journal();
        return static_cast<int>(std::count_if(journal.begin(), journal.end(),
                                              [&](const std::string& line)
                                              { return line.find(" load unit=" + unit) != std::string::npos; }));
    }
    // Searches from the end, since the same unit may be loaded several times in one test. Gives an
    // empty string if there was no load.
    static std::string LastLoad()
    {
        const Lines journal = ads::control::Journal();
        for (auto line = journal.rbegin(); line != journal.rend(); ++line)
            if (line->find(" load unit=") != std::string::npos)
                return *line;
        return "";
    }
};

TEST_F(InterstitialAdapterTest, CachingLoadsOneUnitAtATime)
{
    Dravik::InterstitialNetworkAdapter* adapter = SetUpUnits();
    // Interstitial readiness reaches the game through the placement's count.
    manager->EnsureLocationState(Dravik::kInterstitial, S("pause"));
    // The state exists because it was ensured just before; its showCount goes up by one for each
    // answer that the unit is ready.
    Dravik::AdLocationState* pause = manager->StateOf(Dravik::kInterstitial, S("pause"));
    adapter->CacheInterstitial(S("unit-p"), 0);
    EXPECT_EQ(ads::control::WaitingInterstitials(), 1);
    // Another unit during the load is answered at once; the load goes on.
    adapter->CacheInterstitial(S("unit-e"), 0);
    // The adapter loads one unit at a time, so "unit-e" is turned down and reported under its
    // placement "end", without a load being started.
    EXPECT_EQ(NextFrameEvents(), Lines{"AdUnavailable 1 end"});
    adapter->CacheInterstitial(S("unit-p"), 0);
    EXPECT_EQ(pause->showCount, 0) << "the same unit waits for its load";
    ads::control::QueueInterstitialAnswer({});
    PumpInterstitials();
    EXPECT_EQ(pause->showCount, 1);
    EXPECT_TRUE(adapter->IsInterstitialReady(S("unit-p"), 0));
    EXPECT_FALSE(adapter->IsInterstitialReady(S("unit-e"), 0));
    // A loaded unit answers at once, without a new load.
    adapter->CacheInterstitial(S("unit-p"), 0);
    // The first answer came with the fill and the second from the ad already loaded, so the count
    // is 2 after a single load.
    EXPECT_EQ(pause->showCount, 2);
    EXPECT_EQ(LoadsOf("unit-p"), 1);
    EXPECT_EQ(LoadsOf("unit-e"), 0);
    EXPECT_TRUE(NextFrameEvents().empty());
}

TEST_F(InterstitialAdapterTest, AFailedLoadForgetsTheUnit)
{
    Dravik::InterstitialNetworkAdapter* adapter = SetUpUnits();
    adapter->CacheInterstitial(S("unit-p"), 0);
    // An answer with an error text makes the waiting load fail.
    ads::control::QueueInterstitialAnswer({"No fill"});
    PumpInterstitials();
    EXPECT_EQ(NextFrameEvents(), Lines{"AdLoadFailed 1 pause"});
    // With false no unit is made, so null shows that the failed one was removed.
    EXPECT_EQ(adapter->GetUnit(S("unit-p"), false), nullptr);
    adapter->CacheInterstitial(S("unit-p"), 0);
    EXPECT_EQ(LoadsOf("unit-p"), 2) << "a fresh ad for the unit";
}

TEST_F(InterstitialAdapterTest, ShowsNeedALoadedUnitAndAnEmptyScreen)
{
    Dravik::InterstitialNetworkAdapter* adapter = SetUpUnits();
    adapter->ShowInterstitial(S("unit-p"), 0);
    EXPECT_EQ(NextFrameEvents(), Lines{"AdNotCompleted 1 pause"}) << "never loaded";
    Load(adapter, "pause");
    // The second load can start because the first has been answered; asked for while "pause" was
    // loading, "end" would have been turned down.
    Load(adapter, "end");
    adapter->ShowInterstitial(S("unit-p"), 0);
    // The first ad already has the screen, so this show must not present a second one; the journal
    // is checked for that below.
    adapter->ShowInterstitial(S("unit-e"), 0);
    Frames(1);
    // Drops what the two shows have reported, so that the check below sees the effect of the
    // opening alone.
    Events().clear();
    PumpInterstitials(); // the opening
    Frames(1);
    EXPECT_EQ(Events(), Lines{}) << "opening is not reported";
    const Lines journal = ads::control::Journal();
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& line) { return line.find("present from") != std::string::npos; }),
              1);
}

TEST_F(InterstitialAdapterTest, TheCloseAfterLeavingTheApplicationIsReportedForItsPlacement)
{
    Dravik::InterstitialNetworkAdapter* adapter = SetUpUnits();
    Load(adapter, "pause");
    Frames(1);
    Events().clear();
    adapter->ShowInterstitial(S("unit-p"), 0);
    const int id = DravikPlugins::InterstitialLayerId(1);
    ASSERT_NE(id, 0);
    ads::control::TapInterstitial(id, true);
    Deliver();
    EXPECT_EQ(NextFrameEvents(), Lines{"AdClicked 1 pause"});
    // The unit is forgotten as soon as the user taps, though its ad is still on the screen. The
    // close that follows must still be reported for "pause", so the placement has to be remembered
    // apart from the unit.
    EXPECT_EQ(adapter->GetUnit(S("unit-p"), false), nullptr) << "the next cache makes a fresh ad";
    ads::control::FinishInterstitialAction(id);
    Deliver();
    EXPECT_EQ(NextFrameEvents(), Lines{"AdClosed 1 pause"});
    // A close nobody is known to show goes to the placeholder.
    adapter->OnClosed();
    // The one close has already been reported, so no placement is left to name and "unknown" takes
    // its place.
    EXPECT_EQ(NextFrameEvents(), Lines{"AdClosed 1 unknown"});
}

TEST_F(InterstitialAdapterTest, LowMemoryDevicesAskForLighterAds)
{
    Dravik::InterstitialNetworkAdapter* adapter = SetUpUnits();
    struct Case
    {
        int memory;
        bool lowMemoryExtra;
    };
    // The limit lies between the first two cases: 768 MB still gets the normal request, 767 MB
    // gets the extra.
    const Case cases[] = {{768, false}, {767, true}, {1024, false}};
    for (const Case& c : cases)
    {
        // The memory size is changed after the adapter was set up and takes effect with the next
        // load, so it is read for each request.
        OSDeviceSetPhysicalMemoryMB(c.memory);
        adapter->CacheInterstitial(S("unit-p"), 0);
        const std::string load = LastLoad();
        EXPECT_NE(load.find("keyword=game extra audience=general"), std::string::npos) << load;
        EXPECT_EQ(load.find("lowMemory=1") != std::string::npos, c.lowMemoryExtra) << c.memory;
        // The load has to fail so that the unit is forgotten. If it were filled, the next case
        // would be answered from the loaded ad and LastLoad would return this case's line again.
        ads::control::QueueInterstitialAnswer({"No fill"});
        PumpInterstitials();
    }
}

// ---------------------------------------------------------- marketing content

const char* const kContent = R"({"placement0": "start", "placement1": "revive", "Default": {
    "MarketingContent": {"network": "MarketingContent", "settingCount": 2, "settingName0": "start",
        "settingValue0": "scope-s", "settingName1": "revive", "settingValue1": "scope-r"}}})";

class MarketingAdapterTest : public AdapterFixture
{
protected:
    Dravik::MarketingContentAdapter* SetUpContent()
    {
        SetUpNetworks(kContent, {{6, 1, -1}});
        auto* adapter = dynamic_cast<Dravik::MarketingContentAdapter*>(manager->AdapterOf(6));
        EXPECT_NE(adapter, nullptr);
        // Throws away the journal lines of the set-up, so that the questions counted later are
        // those of the test.
        marketing::TakeJournal();
        return adapter;
    }
    static int Queries(const std::string& scope)
    {
        const Lines journal = marketing::TakeJournal();
        return static_cast<int>(std::count(journal.begin(), journal.end(), "IsContentReady " + scope));
    }
};

TEST_F(MarketingAdapterTest, ContentReadyAtTheFirstQuestionIsReportedWithoutWaiting)
{
    Dravik::MarketingContentAdapter* adapter = SetUpContent();
    EXPECT_TRUE(marketing::IsRunning());
    // The content counts as ready from the first question on.
    marketing::control::ReadyAfterQueries("scope-s", 1);
    adapter->RequestRewardedVideo(S("scope-s"), 2);
    EXPECT_EQ(Queries("scope-s"), 1);
    // No poll was started, since the question asked within the request itself was already answered
    // with yes.
    EXPECT_EQ(adapter->contentPoll, nullptr) << "answered at once";
    EXPECT_EQ(NextFrameEvents(), Lines{"RewardedVideoReady 0 start"});
}

TEST_F(MarketingAdapterTest, ContentNotReadyInFiveQuestionsIsUnavailable)
{
    Dravik::MarketingContentAdapter* adapter = SetUpContent();
    // Nothing has made "scope-s" ready, so this request starts the poll that the rest of the test
    // waits for.
    adapter->RequestRewardedVideo(S("scope-s"), 2);
    // A second scope while the first is polled is answered at once.
    adapter->RequestRewardedVideo(S("scope-r"), 2);
    EXPECT_EQ(NextFrameEvents(), Lines{"AdUnavailable 0 revive"});
    // Steps a quarter of a second at a time until the poll has ended. The limit of 8 frames, two
    // seconds in all, keeps a poll that does not end from hanging the test.
    for (int frame = 0; frame < 8 && adapter->contentPoll; ++frame)
        Frames(1, 0.25f);
    // The poll may have ended in the last frame of the loop, and its report needs one more.
    Frames(1);
    EXPECT_EQ(adapter->contentPoll, nullptr);
    // The question asked within the request counts too: one there and four from the poll.
    EXPECT_EQ(Queries("scope-s"), 5);
    EXPECT_EQ(Queries("scope-r"), 0);
    // Events is read directly because the frame has already run; NextFrameEvents would run
    // another.
    EXPECT_EQ(Events(), Lines{"AdUnavailable 0 start"});
}

TEST_F(MarketingAdapterTest, DismissedContentRewardsOnlyWithARewardRecord)
{
    Dravik::MarketingContentAdapter* adapter = SetUpContent();
    adapter->ShowRewardedVideo(S("scope-s"), 2);
    EXPECT_EQ(NextFrameEvents(), Lines{"AdNotCompleted 0 start"}) << "nothing ready";
    struct Case
    {
        bool reward;
        Lines events;
    };
    // Without a reward record the dismissal counts as not completed; with one it gives the reward
    // first and then the close.
    const Case cases[] = {{false, {"AdNotCompleted 0 start"}}, {true, {"AdRewarded 0 start", "AdClosed 0 start"}}};
    for (const Case& c : cases)
    {
        // Needed in each round, because the dismissal of the round before destroyed the content.
        marketing::control::ReadyAfterQueries("scope-s", 1);
        adapter->ShowRewardedVideo(S("scope-s"), 2);
        Deliver(); // appeared
        const marketing::ContentReward reward{"coins", 50, "promo"};
        // Null stands for a dismissal without a reward. The assertion makes sure that the content
        // was really on show, as the control call refuses it otherwise.
        ASSERT_TRUE(marketing::control::DismissContent("scope-s", c.reward ? &reward : nullptr));
        Deliver();
        EXPECT_EQ(NextFrameEvents(), c.events) << c.reward;
        // The adapter listens for one show at a time and subscribes anew for the next, so the
        // second round is not reported twice.
        EXPECT_FALSE(adapter->subscribed);
        EXPECT_FALSE(marketing::IsContentReady("scope-s")) << "destroyed at dismissal";
    }
    adapter->CacheInterstitial(S("scope-s"), 0);
    adapter->ShowInterstitial(S("scope-s"), 0);
    EXPECT_FALSE(adapter->IsInterstitialReady(S("scope-s"), 0));
    // This network has no interstitials: caching one is answered with unavailable and showing one
    // with not completed, both as kind 1, so that the mediation is not left waiting.
    EXPECT_EQ(NextFrameEvents(), (Lines{"AdUnavailable 1 start", "AdNotCompleted 1 start"}));
}

} // namespace
