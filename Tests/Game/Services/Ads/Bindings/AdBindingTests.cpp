/*
 * Hands the three ad bindings the text messages their plug-ins send, and checks which events,
 * remembered answers and log lines come out. Handlers bound to the bindings' static events each
 * write a line to g_Raised, so a test can compare both content and order in one look. Replies from
 * the plug-ins are caught by a sink and kept in posted instead of being delivered. Bindings,
 * plug-ins, ad clients and the scene all hold state for the whole process, so the fixture resets
 * them before a test runs.
 */
#include "Game/Services/Ads/Bindings/CrossPromoBinding.h"
#include "Game/Services/Ads/Bindings/VideoAdvertBinding.h"
#include "Game/Services/Ads/Bindings/VideoZoneBinding.h"
#include "Libraries/Plugins/iOS/DravikCrossPromo/DravikCrossPromo.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Libraries/Plugins/iOS/DravikVideoAdverts/DravikVideoAdverts.h"
#include "Libraries/Plugins/iOS/VideoZones/VideoZones.h"
#include "Platform/AdClients/AdClients.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Dravik::CrossPromoBinding;
using Dravik::VideoAdvertBinding;
using Dravik::VideoZoneBinding;
using System::String;

namespace
{

// The handlers are bound as plain functions and have no object to write to, so they share this
// list. Tests that loop over cases clear it for each row.
std::vector<std::string> g_Raised;

String* S(const char* text)
{
    return String::New(text);
}

// Null gets a text of its own, so a null argument cannot pass for an empty one in a comparison.
std::string Text(String* text)
{
    return text ? text->ToUtf8() : "<null>";
}

void OnLocation(String* location)
{
    g_Raised.push_back("location " + Text(location));
}
void OnFailure(String* location, String* error)
{
    // The bar stays even when the error is empty, so a missing message shows up as "failure Start
    // | ".
    g_Raised.push_back("failure " + Text(location) + " | " + Text(error));
}
void OnReward(String* location, int32_t reward)
{
    g_Raised.push_back("reward " + Text(location) + " | " + std::to_string(reward));
}
void OnAvailability(String* zone, bool available)
{
    g_Raised.push_back("available " + Text(zone) + " " + (available ? "true" : "false"));
}
void OnAttempt(String* zone, bool shown)
{
    g_Raised.push_back("attempt " + Text(zone) + " " + (shown ? "true" : "false"));
}
void OnZoneReward(String* zone, bool success, String* currency, int32_t amount)
{
    g_Raised.push_back("zone reward " + Text(zone) + " " + (success ? "true" : "false") + " " + Text(currency) + " " +
                       std::to_string(amount));
}
void OnInitialized(bool success)
{
    g_Raised.push_back(std::string("initialized ") + (success ? "true" : "false"));
}
void OnView(float watched, float length)
{
    // std::to_string writes a float with six decimals, which is why the expected lines read
    // 10.000000.
    g_Raised.push_back("view " + std::to_string(watched) + " " + std::to_string(length));
}

class AdBindingTest : public ::testing::Test
{
protected:
    // The order matters at the end: the sink and the log capture are in place first, and then the
    // entries, g_Raised and posted are emptied. Whatever the resets themselves reported does not
    // leak into the test.
    void SetUp() override
    {
        fakescene::Reset();
        adclients::Reset();
        DravikPlugins::ResetCrossPromoForTests();
        DravikPlugins::ResetVideoZonesForTests();
        DravikPlugins::ResetVideoAdvertsForTests();
        CrossPromoBinding::ResetForTests();
        VideoZoneBinding::ResetForTests();
        VideoAdvertBinding::ResetForTests();
        // The sink is a lambda without captures, so it can outlive a single fixture object; it
        // writes to the static list.
        DravikPlugins::SetReplySink(
            [](const std::string& object, const std::string& method, const std::string& argument)
            { posted.push_back(object + " " + method + " " + argument); });
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
        DravikPlugins::TakeSystemLogEntries();
        g_Raised.clear();
        posted.clear();
    }
    // Sink, capture and echo belong to the process, so they are put back here. Otherwise later
    // tests would run with a silent log and a foreign sink.
    void TearDown() override
    {
        DravikPlugins::SetReplySink(nullptr);
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
    }
    // This counts the objects made under the name, destroyed ones included. A manager that was
    // destroyed and made again therefore counts as 2.
    static int32_t ObjectsNamed(const char* name)
    {
        const auto& names = fakescene::Get().gameObjectNames;
        return static_cast<int32_t>(std::count(names.begin(), names.end(), name));
    }
    static inline std::vector<std::string> posted;
};

// ------------------------------------------------------------ cross-promotion

TEST_F(AdBindingTest, CrossPromoShowInterstitialAsksForTheDefaultLocation)
{
    // No instance is asked for beforehand. The static call has to make the manager object itself,
    // and just one of them.
    CrossPromoBinding::ShowInterstitial();
    const std::vector<std::string> log = DravikPlugins::TakeSystemLogEntries();
    EXPECT_NE(std::find(log.begin(), log.end(), "DravikCrossPromo_ShowInsterstitial: DefaultLocation"), log.end());
    EXPECT_EQ(ObjectsNamed("DravikCrossPromoManager"), 1);
}

// A payload is taken apart when it holds exactly two items. With one item or three, the whole text
// becomes the location and the second value falls back to empty or 0, so the event is raised in
// each case.
TEST_F(AdBindingTest, CrossPromoPayloadsSplitIntoTheirEvents)
{
    CrossPromoBinding::DidFailToLoadRewardedVideoEvent +=
        CrossPromoBinding::FailureEvent::DelegateType::Bind(&OnFailure);
    CrossPromoBinding::DidCompleteRewardedVideoEvent += CrossPromoBinding::RewardEvent::DelegateType::Bind(&OnReward);
    CrossPromoBinding* binding = CrossPromoBinding::get_Instance();
    struct Case
    {
        bool reward;
        const char* payload;
        const char* raised;
    };
    // In the third row the text splits into Sta, rt and No ad. Three items are not a location and
    // an error, so the text is kept unsplit as the location. The amount 99999999999 is beyond the
    // 32-bit maximum of 2147483647 and reads as 0, just like ten.
    const Case cases[] = {
        {false, "Start<!--!>No ad received.", "failure Start | No ad received."},
        {false, "Start", "failure Start | "},
        {false, "Sta<!--!>rt<!--!>No ad", "failure Sta<!--!>rt<!--!>No ad | "},
        {true, "Start<!--!>10", "reward Start | 10"},
        {true, "Start<!--!>-3", "reward Start | -3"},
        {true, "Start", "reward Start | 0"},
        {true, "A<!--!>B<!--!>5", "reward A<!--!>B<!--!>5 | 0"},
        // A reward that does not read still earns the event, with 0.
        {true, "Start<!--!>ten", "reward Start | 0"},
        {true, "Start<!--!>99999999999", "reward Start | 0"},
    };
    for (const Case& c : cases)
    {
        g_Raised.clear();
        if (c.reward)
            binding->DidCompleteRewardedVideo(S(c.payload));
        else
            binding->DidFailToLoadRewardedVideo(S(c.payload));
        EXPECT_EQ(g_Raised, std::vector<std::string>{c.raised}) << c.payload;
    }
}

TEST_F(AdBindingTest, CrossPromoHandlersWithoutSubscribersRaiseNothing)
{
    // One event gets a listener so that the last call shows raising still works after four
    // messages that nobody hears.
    CrossPromoBinding::DidCacheInterstitialEvent += CrossPromoBinding::LocationEvent::DelegateType::Bind(&OnLocation);
    CrossPromoBinding* binding = CrossPromoBinding::get_Instance();
    binding->DidCacheRewardedVideo(S("Start"));
    binding->DidFailToRecordClick(S("Start<!--!>x"));
    binding->DidCompleteRewardedVideo(S("Start<!--!>5"));
    binding->DidCompleteAppStoreSheetFlow(S("****"));
    binding->DidCacheInterstitial(S("Shop"));
    EXPECT_EQ(g_Raised, std::vector<std::string>{"location Shop"});
}

TEST_F(AdBindingTest, CrossPromoRemakesADestroyedManagerAndAnswersFromThePlugIn)
{
    CrossPromoBinding::Init(S("app-id"), S("app-sig"), false);
    // The answer is queued before the request that uses it up, so the video counts as cached by
    // the time the manager is destroyed.
    adclients::crosspromo::control::QueueAnswer(adclients::crosspromo::Kind::RewardedVideo, {});
    CrossPromoBinding::CacheRewardedVideo(S("Start"));
    fakescene::Destroy(CrossPromoBinding::instanceObject.Get());
    // The cached video is known to the plug-in and not to the scene object, so losing the object
    // does not change the answer. The call makes a new manager, hence the count of 2 below.
    EXPECT_TRUE(CrossPromoBinding::HasRewardedVideo(S("Start")));
    EXPECT_EQ(ObjectsNamed("DravikCrossPromoManager"), 2);
    // The application identifier and signature must stay out of the log, whichever call wrote the
    // line.
    for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
        EXPECT_TRUE(line.find("app-id") == std::string::npos && line.find("app-sig") == std::string::npos) << line;
}

// ------------------------------------------------------------ video zones

TEST_F(AdBindingTest, VideoZoneFlagsReadTrueInAnyCaseOnly)
{
    // The word true is accepted in any casing. Other texts, 1 and yes among them, read as false,
    // so a plug-in has to send the word itself.
    const std::pair<const char*, bool> cases[] = {{"true", true}, {"TRUE", true}, {"tRuE", true},
                                                  {"1", false},   {"yes", false}, {"", false}};
    for (const auto& [text, flag] : cases)
        EXPECT_EQ(VideoZoneBinding::ReadFlag(S(text)), flag) << text;
    // A null text reads as false and does not raise.
    EXPECT_FALSE(VideoZoneBinding::ReadFlag(nullptr));
}

// Unlike the cross-promotion answer, availability lives in the manager object: messages update it
// even when nobody listens, and it goes when the object goes.
TEST_F(AdBindingTest, VideoZoneAvailabilityIsKeptWithoutSubscribersAndForgottenWithTheManager)
{
    VideoZoneBinding* binding = VideoZoneBinding::get_Instance();
    binding->OnAdAvailabilityChange(S("z1<!--!>true"));
    binding->OnAdAvailabilityChange(S("z2<!--!>true<!--!>x")); // three items: dropped
    EXPECT_TRUE(VideoZoneBinding::IsVideoAvailableForZone(S("z1")));
    EXPECT_FALSE(VideoZoneBinding::IsVideoAvailableForZone(S("z2")));
    binding->OnAdAvailabilityChange(S("z1<!--!>false"));
    EXPECT_FALSE(VideoZoneBinding::IsVideoAvailableForZone(S("z1")));
    // The zone is made available again first, so the false answer after the destruction can come
    // only from the lost manager and not from the earlier false message.
    binding->OnAdAvailabilityChange(S("z1<!--!>True"));
    fakescene::Destroy(VideoZoneBinding::instanceObject.Get());
    // Asking makes a fresh manager that has heard of no zone yet. That is the second object
    // counted below.
    EXPECT_FALSE(VideoZoneBinding::IsVideoAvailableForZone(S("z1")));
    EXPECT_EQ(ObjectsNamed("DravikVideoZonesManager"), 2);
}

// Each message needs its exact number of items: four for a reward, two for an attempt or an
// availability change. Other counts are dropped whole, where the cross-promotion binding would
// still raise its event.
TEST_F(AdBindingTest, VideoZoneMessagesRaiseTheirEventsOrAreDropped)
{
    VideoZoneBinding* binding = VideoZoneBinding::get_Instance();
    binding->OnZoneReward(S("z1<!--!>true<!--!>coins<!--!>5")); // nobody listens
    VideoZoneBinding::ZoneRewardEvent += System::Delegate<void(String*, bool, String*, int32_t)>::Bind(&OnZoneReward);
    VideoZoneBinding::AdAttemptFinishedEvent += System::Delegate<void(String*, bool)>::Bind(&OnAttempt);
    VideoZoneBinding::AdAvailabilityChangeEvent += System::Delegate<void(String*, bool)>::Bind(&OnAvailability);
    VideoZoneBinding::AdInitializationCompleteEvent += System::Delegate<void(bool)>::Bind(&OnInitialized);
    binding->OnAdInitializationComplete(S("TRUE"));
    // Spaces around the amount are tolerated, so " 25 " reads as 25. An amount that is no number,
    // such as lots, becomes 0 and the event is still raised.
    binding->OnZoneReward(S("z1<!--!>true<!--!>coins<!--!> 25 "));
    binding->OnZoneReward(S("z1<!--!>false<!--!>coins<!--!>lots"));
    binding->OnZoneReward(S("z1<!--!>true<!--!>coins"));
    // The separator inside the zone name makes three items out of two, so this attempt is dropped
    // and not guessed at.
    binding->OnAdAttemptFinished(S("z<!--!>1<!--!>true"));
    binding->OnAdAttemptFinished(S("z1<!--!>true"));
    binding->OnAdAvailabilityChange(S("z1"));
    // Seven messages were sent with listeners in place and four come through, in the order they
    // were sent.
    const std::vector<std::string> expected = {"initialized true", "zone reward z1 true coins 25",
                                               "zone reward z1 false coins 0", "attempt z1 true"};
    EXPECT_EQ(g_Raised, expected);
}

// Here the messages are caught on their way out of the plug-in. Each posted line begins with the
// object and the method it is addressed to, and both have to match the manager's names for a
// delivery to reach the binding.
TEST_F(AdBindingTest, VideoZoneDeviceReachesThePlugIn)
{
    auto* zones = System::Array<String*>::New(2);
    (*zones)[0] = S("z1");
    (*zones)[1] = S("z2");
    VideoZoneBinding::Configure(S("zone-app"), zones, false);
    // The answer is queued before the fetch. z1 is configured too but not fetched, so no
    // availability line is expected for it.
    adclients::videozones::control::QueueAnswer("z2", {});
    VideoZoneBinding::FetchVideoAdForZone(S("z2"));
    const std::vector<std::string> expected = {"DravikVideoZonesManager OnAdInitializationComplete true",
                                               "DravikVideoZonesManager OnAdAvailabilityChange z2<!--!>true"};
    EXPECT_EQ(posted, expected);
}

// ------------------------------------------------------------ video adverts

TEST_F(AdBindingTest, VideoAdvertReportsRaiseWatchedAndLength)
{
    VideoAdvertBinding::VideoAdvertViewEvent += System::Delegate<void(float, float)>::Bind(&OnView);
    VideoAdvertBinding* binding = VideoAdvertBinding::get_Instance();
    // Entries written so far are thrown away, so the counts below belong to the reports alone.
    DravikPlugins::TakeSystemLogEntries();
    struct Case
    {
        const char* report;
        std::vector<std::string> raised;
        size_t logLines;
    };
    // A report is a flag, the time watched and the length. Flag 1 passes the time on, while flag 0
    // turns it into zero and keeps the length. The wrong number of fields is ignored silently.
    // Three fields with one that does not read, such as x:1:2 or an empty last one, cost one log
    // line and raise no event.
    const Case cases[] = {
        {"1:10.0000:10.0000", {"view 10.000000 10.000000"}, 0},
        {"0:10.0000:10.0000", {"view 0.000000 10.000000"}, 0},
        {"1:5", {}, 0},
        {"1:2:3:4", {}, 0},
        {"x:1:2", {}, 1},
        {"1:1:", {}, 1},
    };
    for (const Case& c : cases)
    {
        g_Raised.clear();
        // A malformed report must not throw out of the handler; the problem is logged instead.
        EXPECT_NO_THROW(binding->OnVideoAdvertView(S(c.report))) << c.report;
        EXPECT_EQ(g_Raised, c.raised) << c.report;
        EXPECT_EQ(DravikPlugins::TakeSystemLogEntries().size(), c.logLines) << c.report;
    }
}

TEST_F(AdBindingTest, VideoAdvertPauseMakesNoObjectAndOtherPlayersReachNothing)
{
    // Telling the binding about a pause must not bring the manager into being, so this is checked
    // before any other call can make it.
    VideoAdvertBinding::OnPaused(true);
    EXPECT_EQ(fakescene::Get().gameObjectsMade, 0);
    fakescene::Get().platform = 7;
    // The client does have an advert to play. The false answer on platform 7 therefore comes from
    // the binding not asking it, and on platform 8 the same question gives true.
    adclients::videoadverts::control::SetPlayable(true);
    EXPECT_FALSE(VideoAdvertBinding::IsAdAvailable());
    // The manager object is made even on a platform where the client is not reached.
    EXPECT_EQ(ObjectsNamed("DravikVideoAdvertsManager"), 1);
    fakescene::Get().platform = 8;
    EXPECT_TRUE(VideoAdvertBinding::IsAdAvailable());
    VideoAdvertBinding::SetSoundEnabled(true);
    EXPECT_TRUE(VideoAdvertBinding::GetSoundEnabled());
}

TEST_F(AdBindingTest, VideoAdvertInitStartsTheNetworkAboveGenerationNine)
{
    // Generation 9 is the last value that does not start the network and 10 the first that does,
    // so the two calls sit on either side of the limit.
    fakescene::Get().generation = 9;
    VideoAdvertBinding::Init(S("advert-app"), 0);
    EXPECT_FALSE(DravikPlugins::VideoAdvertStarted());
    fakescene::Get().generation = 10;
    VideoAdvertBinding::Init(S("advert-app"), 0);
    // A repeated Init must not start the network again; the count below stays at 1.
    VideoAdvertBinding::Init(S("advert-app"), 0);
    EXPECT_TRUE(DravikPlugins::VideoAdvertStarted());
    EXPECT_EQ(adclients::videoadverts::control::Starts(), 1) << "the plug-in starts once";
    for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
        EXPECT_EQ(line.find("advert-app"), std::string::npos) << line;
}

} // namespace
