// The mediation from request to reward over the real adapters, bindings,
// plug-ins and clients; and client notifications that do not match what
// was asked.
#include "Game/Services/Ads/Adapters/InterstitialNetworkAdapter.h"
#include "Game/Services/Ads/Adapters/OrvexAdsAdapter.h"
#include "Game/Services/Ads/Bindings/VideoAdvertBinding.h"
#include "Game/Services/Ads/Bindings/VideoZoneBinding.h"
#include "Game/Services/Ads/Clients/InterstitialAd.h"
#include "Game/Services/Ads/Clients/MarketingContentClient.h"
#include "Game/Services/Ads/EngineService/IosAdPlatform.h"
#include "Libraries/Plugins/iOS/DravikInterstitials/DravikInterstitials.h"
#include "Platform/AdClients/AdClients.h"
#include "Platform/AdClients/EngineAdClient.h"
#include "Platform/Ads/Ads.h"
#include "Platform/Marketing/MarketingClient.h"
#include "Tests/Game/Services/Ads/Adapters/AdapterFixture.h"

namespace
{

using namespace adtest;
using Dravik::kRewardedVideo;
using Lines = std::vector<std::string>;

class AdEndToEndTest : public AdapterFixture
{
};

// Settings hold an account identifier and, under a placement's name, the network's own unit for
// it: "start" is "zone-7" for the video zones. The video adverts have no entry for "start" and can
// still be chosen for it.
const char* const kTwoVideoNetworks = R"({"placement0": "start", "Default": {
    "VideoZones": {"network": "VideoZones", "settingCount": 2, "settingName0": "appId", "settingValue0": "vz-app",
                   "settingName1": "start", "settingValue1": "zone-7"},
    "VideoAdverts": {"network": "VideoAdverts", "settingCount": 1, "settingName0": "appId",
                     "settingValue0": "va-app"}}})";

TEST_F(AdEndToEndTest, ARequestWithoutFillMovesOnAndTheGameHearsEachReportAFrameLater)
{
    // The video zones weigh so much that they are asked first; they have no fill.
    SetUpNetworks(kTwoVideoNetworks, {{2, 1000, -1}, {1, 1, -1}});
    // Set-up leaves the plug-ins' messages in the queue, so they are handed over before the
    // request, as they would be in the running game.
    Deliver();
    adclients::videoadverts::control::SetPlayable(true);
    // Drops what the delivery caused, so that the lines below come from the request alone.
    Events().clear();

    manager->RequestRewardedVideo(S("start"), 2);
    Dravik::AdLocationState* state = manager->StateOf(kRewardedVideo, S("start"));
    ASSERT_NE(state, nullptr);
    // The status list is indexed by network number, here 2 for the video zones.
    EXPECT_EQ((*state->status)[2], Dravik::kNetworkUnavailable) << "the video zones were asked and had none";
    EXPECT_EQ(manager->GetChosenNetwork(kRewardedVideo, S("start")), 1);
    EXPECT_TRUE(Events().empty());
    // A line reads "event kind placement", and kind 0 is the rewarded video. The check before it
    // shows that the report was not made within the request call.
    EXPECT_EQ(NextFrameEvents(), Lines{"RewardedVideoReady 0 start"});

    manager->ShowRewardedVideo(S("start"), 2);
    EXPECT_TRUE(adclients::videoadverts::control::LastOptions().showClose);
    adclients::videoadverts::control::Finish(true, false);
    // The finish posts a single message; the reward and the close below both come from it.
    ASSERT_EQ(PendingMessages().size(), 1u);
    Deliver();
    EXPECT_TRUE(Events().empty()) << "reports wait a frame";
    EXPECT_EQ(NextFrameEvents(), (Lines{"AdRewarded 0 start", "AdClosed 0 start"}));
    // A further frame brings nothing, so each report is handed out once.
    EXPECT_TRUE(NextFrameEvents().empty());
}

TEST_F(AdEndToEndTest, IdentifiersNeverReachTheLogOrTheJournals)
{
    // All three networks get a weight and are set up, so that their identifiers really pass
    // through adapters and plug-ins before the search.
    SetUpNetworks(std::string(R"({"placement0": "start", "Default": {
        "VideoZones": {"network": "VideoZones", "settingCount": 2, "settingName0": "appId", "settingValue0": "vz-app",
                       "settingName1": "start", "settingValue1": "zone-7"},
        "VideoAdverts": {"network": "VideoAdverts", "settingCount": 1, "settingName0": "appId",
                         "settingValue0": "va-app"},
        "CrossPromo": {"network": "CrossPromo", "settingCount": 2, "settingName0": "appKey", "settingValue0": "cp-app",
                       "settingName1": "appSignature", "settingValue1": "cp-signature"}}})"),
                  {{1, 1, -1}, {2, 1, -1}, {3, 1, -1}});
    Deliver();
    // The texts to search come from three places: the game's log, the ad clients' journal and the
    // marketing client's journal.
    Lines lines = TakeLog();
    for (const std::string& line : adclients::Journal())
        lines.push_back(line);
    for (const std::string& line : marketing::TakeJournal())
        lines.push_back(line);
    // With no lines at all the search below would pass without having looked at anything.
    ASSERT_FALSE(lines.empty());
    // The zone name "zone-7" is not in the list: it is a unit of a placement, not an identifier of
    // the account, and may be written out.
    for (const std::string& line : lines)
        for (const char* secret : {"vz-app", "va-app", "cp-app", "cp-signature"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

// Calls the components' handlers directly with texts the plug-ins would not send, then repeats
// genuine answers. Each real load, close or dismissal may lead to one report at most, and
// malformed text must neither throw nor report.
TEST_F(AdEndToEndTest, MutatedNotificationsAnswerAtMostOnceAndNeverRaise)
{
    SetUpNetworks(std::string(R"({"placement0": "pause", "placement1": "start", "Default": {
        "InterstitialNetwork": {"network": "InterstitialNetwork", "interstitialEnabled": true, "settingCount": 1,
            "settingName0": "pause", "settingValue0": "unit-p"},
        "MarketingContent": {"network": "MarketingContent", "settingCount": 1, "settingName0": "start",
            "settingValue0": "scope-s"}}})"),
                  {{5, -1, 1}, {6, 1, -1}});
    auto* interstitials = dynamic_cast<Dravik::InterstitialNetworkAdapter*>(manager->AdapterOf(5));
    ASSERT_NE(interstitials, nullptr);
    Dravik::InterstitialAdsListener* listener = Dravik::InterstitialAdsListener::get_Instance();
    Dravik::MarketingContentClient* content = Dravik::MarketingContentClient::get_Instance();
    // No handle, an unknown handle, a handle that is no number, texts of
    // every shape: nothing is heard.
    for (const char* text : {"", "0", "99", "x", "-1", "1<!--!>", "<!--!><!--!>", "2147483648"})
    {
        listener->OnInterstitialLoaded(S(text));
        listener->OnInterstitialFailedToLoad(S(text));
        listener->OnInterstitialClosed(S(text));
        listener->OnInterstitialLeftApplication(S(text));
        content->OnContentReward(S(text));
    }
    listener->OnInterstitialLoaded(nullptr);
    // The second part is a word where a reward has its amount, and there is a fourth part after
    // the three of a reward.
    content->OnContentReward(S("coins<!--!>many<!--!>x<!--!>extra"));
    EXPECT_TRUE(NextFrameEvents().empty());

    // A repeated load answer for one load is heard once.
    interstitials->CacheInterstitial(S("unit-p"), 0);
    // An answer without an error text is a fill; "No fill" as its text would make the load fail.
    ads::control::QueueInterstitialAnswer({});
    PumpInterstitials();
    // Handle 1 belongs to the first ad made since the fixture's reset, so this repeats the answer
    // that the pump has just delivered.
    listener->OnInterstitialLoaded(S("1"));
    manager->EnsureLocationState(Dravik::kInterstitial, S("pause"));
    EXPECT_TRUE(interstitials->IsInterstitialReady(S("unit-p"), 0));
    // A repeated close for one shown ad: the ad is gone, so the second
    // close reaches no unit.
    interstitials->ShowInterstitial(S("unit-p"), 0);
    // The control functions know an ad by the advertising layer's id, not by the client's handle.
    // It is fetched while the ad still exists.
    const int id = DravikPlugins::InterstitialLayerId(1);
    ads::control::FinishInterstitialAction(id);
    ads::control::FinishInterstitialAction(id);
    Deliver();
    // A third close, given straight to the listener, must be ignored just like the second one from
    // the layer. One "AdClosed" remains, with kind 1 for the interstitial.
    listener->OnInterstitialClosed(S("1"));
    EXPECT_EQ(NextFrameEvents(), Lines{"AdClosed 1 pause"});

    // A dismissal of content that was never shown is not heard.
    EXPECT_FALSE(marketing::control::DismissContent("scope-s", nullptr));
    // The control call above has refused the dismissal, so the stray notification is made by hand.
    content->OnContentDismissed(S("scope-s"));
    EXPECT_TRUE(NextFrameEvents().empty());
}

// Runs two shows of one placement, each followed by more finishes than it can use. A show is
// completed by the first finish that is processed, whatever placement or outcome that finish
// names; later ones must not report anything.
TEST_F(AdEndToEndTest, MutatedEngineServiceFinishesCompleteAShowAtMostOnce)
{
    namespace engineads = adclients::engineads;
    SetUpNetworks(R"({"placement0": "start", "Default": {"OrvexAds": {"network": "OrvexAds", "settingCount": 2,
        "settingName0": "appKey", "settingValue0": "game-7", "settingName1": "start", "settingValue1": "rv-start"}}})",
                  {{4, 1, -1}});
    ASSERT_NE(dynamic_cast<Dravik::OrvexAdsAdapter*>(manager->AdapterOf(4)), nullptr);
    engineads::control::SetReady("rv-start", true);
    // Finishes are not handled when they are notified but when the platform's runner is updated.
    // Several notifications before one drain are therefore handled in the same step, and one after
    // it falls into a later step.
    const auto drain = [] { OrvexEngine::Advertisements::IosAdPlatform::runner->Update(); };
    // An unknown placement with an outcome out of range ends the show with
    // no report; the finishes after it find nothing pending.
    manager->RequestRewardedVideo(S("start"), 2);
    EXPECT_EQ(NextFrameEvents(), Lines{"RewardedVideoReady 0 start"});
    manager->ShowRewardedVideo(S("start"), 2);
    engineads::control::NotifyFinished("nowhere", 99);
    engineads::control::NotifyFinished("rv-start", engineads::kFinishCompleted);
    // Both finishes are handled here. The one for "nowhere" comes first and uses up the pending
    // show, so the genuine completion behind it rewards nobody.
    drain();
    engineads::control::NotifyFinished("rv-start", engineads::kFinishCompleted);
    drain();
    EXPECT_TRUE(NextFrameEvents().empty());
    // A finish repeated before and after the frame's step rewards once.
    manager->RequestRewardedVideo(S("start"), 2);
    // The placement becomes ready again, so the show that ended without a report has not left it
    // blocked.
    EXPECT_EQ(NextFrameEvents(), Lines{"RewardedVideoReady 0 start"});
    manager->ShowRewardedVideo(S("start"), 2);
    engineads::control::NotifyFinished("rv-start", engineads::kFinishCompleted);
    engineads::control::NotifyFinished("rv-start", engineads::kFinishCompleted);
    drain();
    // This finish has another outcome than the one already processed; it must not add a report of
    // its own to the reward and the close.
    engineads::control::NotifyFinished("rv-start", engineads::kFinishSkipped);
    drain();
    EXPECT_EQ(NextFrameEvents(), (Lines{"AdRewarded 0 start", "AdClosed 0 start"}));
}

} // namespace
