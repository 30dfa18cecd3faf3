#include "Libraries/Plugins/iOS/DravikCrossPromo/DravikCrossPromo.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Libraries/Plugins/iOS/DravikVideoAdverts/DravikVideoAdverts.h"
#include "Libraries/Plugins/iOS/VideoZones/VideoZones.h"
#include "Platform/AdClients/AdClients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace
{

namespace cp = adclients::crosspromo;
namespace vz = adclients::videozones;
namespace va = adclients::videoadverts;

std::mutex g_Mutex;
std::vector<std::string> g_Posted; // "object method argument"
std::vector<bool> g_Pauses;

void Capture(const std::string& object, const std::string& method, const std::string& argument)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    g_Posted.push_back(object + " " + method + " " + argument);
}

void RecordPause(bool paused)
{
    g_Pauses.push_back(paused);
}

class AdPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        adclients::Reset();
        DravikPlugins::ResetCrossPromoForTests();
        DravikPlugins::ResetVideoZonesForTests();
        DravikPlugins::ResetVideoAdvertsForTests();
        DravikPlugins::SetReplySink(&Capture);
        DravikPlugins::SetVideoZonesPauseSwitch(&RecordPause);
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
        DravikPlugins::TakeSystemLogEntries();
        Posts();
        g_Pauses.clear();
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        DravikPlugins::SetReplySink(nullptr);
        DravikPlugins::SetVideoZonesPauseSwitch(nullptr);
        // Every line and journal entry of a test: no identifier in the clear.
        adclients::Reset();
    }
    static std::vector<std::string> Posts()
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        std::vector<std::string> lines;
        lines.swap(g_Posted);
        return lines;
    }
    static std::vector<std::string> Log() { return DravikPlugins::TakeSystemLogEntries(); }
    static void ExpectNoSecret(const std::vector<std::string>& lines, const std::vector<std::string>& secrets)
    {
        for (const std::string& line : lines)
            for (const std::string& secret : secrets)
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
};

// ------------------------------------------------------------ cross-promotion

TEST_F(AdPluginTest, CrossPromoEmptyLocationIsTheDefaultLocationInRequestAndLog)
{
    DravikCrossPromo_Init("app-1", "sig-1", true);
    cp::control::QueueAnswer(cp::Kind::RewardedVideo, {});
    DravikCrossPromo_CacheRewardedVideo("");
    Log();
    DravikCrossPromo_ShowRewardedVideo("");
    const std::vector<std::string> log = Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "DravikCrossPromo_ShowRewardedVideo: DefaultLocation");
    const std::vector<std::string> expected = {"DravikCrossPromoManager DidCacheRewardedVideo DefaultLocation",
                                               "DravikCrossPromoManager DidDisplayRewardedVideo DefaultLocation"};
    EXPECT_EQ(Posts(), expected);
    EXPECT_TRUE(DravikCrossPromo_HasRewardedVideo(nullptr) == false) << "shown: no longer cached";
}

TEST_F(AdPluginTest, CrossPromoSecondInitOnlyLogsAndKeepsTheFirstIdentifiers)
{
    DravikCrossPromo_Init("app-1", "sig-1", true);
    DravikCrossPromo_Init("app-2", "sig-2", false);
    const std::vector<std::string> log = Log();
    const std::vector<std::string> expected = {"DravikCrossPromo_Init: *** -- ***** -- true",
                                               "DravikCrossPromo_Init: *** -- ***** -- false"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(cp::control::StartedAppId(), "app-1");
    DravikCrossPromo_SetCustomId("player-77");
    ExpectNoSecret(Log(), {"app-1", "sig-1", "app-2", "sig-2", "player-77"});
    ExpectNoSecret(adclients::Journal(), {"app-1", "sig-1", "player-77"});
    char* id = DravikCrossPromo_GetCustomId();
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id, "player-77");
    free(id);
}

TEST_F(AdPluginTest, CrossPromoFailuresCarryTheirErrorTexts)
{
    struct Case
    {
        int code;
        bool click;
        const char* text;
    };
    const Case cases[] = {{6, false, "No ad received."},
                          {8, false, "*** Unknown error ***"},
                          {12, false, "*** Unknown error ***"},
                          {-1, false, "*** Unknown error ***"},
                          {3, true, "Unknown internal error"},
                          {4, true, "*** Unknown error ***"},
                          {2, true, "User failed to pass the age gate."}};
    for (const Case& c : cases)
        EXPECT_STREQ(c.click ? DravikPlugins::CrossPromoClickErrorText(c.code)
                             : DravikPlugins::CrossPromoLoadErrorText(c.code),
                     c.text)
            << c.code;

    DravikCrossPromo_Init("app", "sig", false);
    cp::control::QueueAnswer(cp::Kind::Interstitial, {6, false});
    cp::control::QueueAnswer(cp::Kind::MoreApps, {8, true});
    DravikCrossPromo_CacheInterstitial("Start");
    DravikCrossPromo_CacheMoreApps("Shop");
    EXPECT_EQ(Posts(), std::vector<std::string>{"DravikCrossPromoManager DidFailToLoadInterstitial Start<!--!>No ad "
                                                "received."});
    cp::control::ReleaseHeld();
    cp::control::FailClick("Start", 3);
    const std::vector<std::string> expected = {
        "DravikCrossPromoManager DidFailToLoadMoreApps Shop<!--!>*** Unknown error ***",
        "DravikCrossPromoManager DidFailToRecordClick Start<!--!>Unknown internal error"};
    EXPECT_EQ(Posts(), expected);
}

TEST_F(AdPluginTest, CrossPromoRewardsKeepZeroAndSignAndArgumentlessNotificationsPostStars)
{
    DravikCrossPromo_Init("app", "sig", false);
    cp::control::Complete("Start", 0);
    cp::control::Complete("Revive", -5);
    cp::control::CompleteAppStoreSheet();
    cp::control::PauseClick();
    cp::control::Close(cp::Kind::MoreApps, ""); // the client gave no location
    const std::vector<std::string> expected = {"DravikCrossPromoManager DidCompleteRewardedVideo Start<!--!>0",
                                               "DravikCrossPromoManager DidCompleteRewardedVideo Revive<!--!>-5",
                                               "DravikCrossPromoManager DidCompleteAppStoreSheetFlow ****",
                                               "DravikCrossPromoManager DidPauseClickForConfirmation ****",
                                               "DravikCrossPromoManager DidDismissMoreApps DefaultLocation",
                                               "DravikCrossPromoManager DidCloseMoreApps DefaultLocation"};
    EXPECT_EQ(Posts(), expected);
}

TEST_F(AdPluginTest, CrossPromoShownPageReportsClickDismissAndClose)
{
    DravikCrossPromo_Init("app", "sig", false);
    cp::control::QueueAnswer(cp::Kind::Interstitial, {});
    DravikCrossPromo_CacheInterstitial("Start");
    EXPECT_TRUE(DravikCrossPromo_HasInsterstitial("Start"));
    DravikCrossPromo_ShowInsterstitial("Start");
    cp::control::Click(cp::Kind::Interstitial, "Start");
    cp::control::Close(cp::Kind::Interstitial, "Start");
    DravikCrossPromo_ShowInsterstitial("Start");
    const std::vector<std::string> expected = {
        "DravikCrossPromoManager DidCacheInterstitial Start",
        "DravikCrossPromoManager DidDisplayInterstitial Start",
        "DravikCrossPromoManager DidClickInterstitial Start",
        "DravikCrossPromoManager DidDismissInterstitial Start",
        "DravikCrossPromoManager DidCloseInterstitial Start",
        "DravikCrossPromoManager DidFailToLoadInterstitial Start<!--!>No ad received."};
    EXPECT_EQ(Posts(), expected);
}

// ------------------------------------------------------------ video zones

TEST_F(AdPluginTest, VideoZoneFetchesBeforeConfigurationAreIssuedOnceAfterIt)
{
    vz::control::HoldConfiguration(true);
    VideoZones_ConfigureWithAppID("zone-app", "z1<!--!>z2", 0);
    VideoZones_FetchVideoAdForZone("z1");
    VideoZones_FetchVideoAdForZone("z1");
    EXPECT_EQ(vz::control::RequestsFor("z1"), 0);
    vz::control::QueueAnswer("z1", {});
    vz::control::ReleaseHeld();
    EXPECT_EQ(vz::control::RequestsFor("z1"), 1);
    const std::vector<std::string> expected = {"DravikVideoZonesManager OnAdInitializationComplete true",
                                               "DravikVideoZonesManager OnAdAvailabilityChange z1<!--!>true"};
    EXPECT_EQ(Posts(), expected);
    ExpectNoSecret(adclients::Journal(), {"zone-app"});
}

TEST_F(AdPluginTest, VideoZoneConfigurationWithNoZonesPostsFalseAndStillFetches)
{
    VideoZones_SetLoggingEnabled(1);
    vz::control::SetConfiguredZones({});
    vz::control::HoldConfiguration(true);
    VideoZones_ConfigureWithAppID("zone-app", "z1", 1);
    VideoZones_FetchVideoAdForZone("z1");
    vz::control::QueueAnswer("z1", {"No fill"});
    vz::control::ReleaseHeld();
    const std::vector<std::string> expected = {"DravikVideoZonesManager OnAdInitializationComplete false",
                                               "DravikVideoZonesManager OnAdAvailabilityChange z1<!--!>false"};
    EXPECT_EQ(Posts(), expected);
    const std::vector<std::string> log = Log();
    ExpectNoSecret(log, {"zone-app"});
    EXPECT_NE(std::find(log.begin(), log.end(), "VideoZones_ConfigureWithAppID: *** --- z1 --- Logging true"),
              log.end());
}

TEST_F(AdPluginTest, VideoZoneSecondFetchOfAnUnshownAdIsRefusedWithTheAlwaysWrittenLine)
{
    VideoZones_ConfigureWithAppID("app", "z1", 0);
    vz::control::QueueAnswer("z1", {});
    VideoZones_FetchVideoAdForZone("z1");
    Log();
    VideoZones_FetchVideoAdForZone("z1");
    EXPECT_EQ(vz::control::RequestsFor("z1"), 1);
    EXPECT_EQ(Log(), std::vector<std::string>{"VideoZones::FetchVideoAdForZone: Fetch already in progress for 'z1'"});
}

TEST_F(AdPluginTest, VideoZonePlayOpensClosesAndResumesThePlayer)
{
    VideoZones_ConfigureWithAppID("app", "z1", 0);
    vz::control::QueueAnswer("z1", {});
    VideoZones_FetchVideoAdForZone("z1");
    Posts();
    VideoZones_PlayVideoForZone("z1");
    vz::control::Open("z1");
    vz::control::GrantReward("z1", true, "coins", 25);
    vz::control::Close("z1");
    const std::vector<std::string> expected = {"DravikVideoZonesManager OnAdStartedInZone z1",
                                               "DravikVideoZonesManager OnZoneReward z1<!--!>true<!--!>coins<!--!>25",
                                               "DravikVideoZonesManager OnAdAttemptFinished z1<!--!>true"};
    EXPECT_EQ(Posts(), expected);
    EXPECT_EQ(g_Pauses, (std::vector<bool>{false, false}));
    // Opened: a new fetch is accepted again.
    vz::control::QueueAnswer("z1", {});
    VideoZones_FetchVideoAdForZone("z1");
    EXPECT_EQ(vz::control::RequestsFor("z1"), 2);
}

TEST_F(AdPluginTest, VideoZoneRefusedShowsEndTheAttemptUnshown)
{
    VideoZones_PlayVideoForZone("unknown");
    VideoZones_ConfigureWithAppID("app", "z1<!--!>z2", 0);
    Posts();
    VideoZones_PlayVideoForZone("z1"); // a record, no ad
    vz::control::QueueAnswer("z2", {});
    VideoZones_FetchVideoAdForZone("z2");
    vz::control::RefuseShows(true);
    VideoZones_PlayVideoForZone("z2");
    const std::vector<std::string> expected = {"DravikVideoZonesManager OnAdAttemptFinished z1<!--!>false",
                                               "DravikVideoZonesManager OnAdAvailabilityChange z2<!--!>true",
                                               "DravikVideoZonesManager OnAdAttemptFinished z2<!--!>false"};
    EXPECT_EQ(Posts(), expected);
}

TEST_F(AdPluginTest, VideoZoneRewardsArePostedWithoutARecordAndWhenFailed)
{
    vz::control::SetConfiguredZones({"z9"});
    VideoZones_ConfigureWithAppID("app", "", 0);
    DravikPlugins::ResetVideoZonesForTests(); // the plug-in forgets z9; the client keeps its handler
    DravikPlugins::SetVideoZonesPauseSwitch(&RecordPause);
    Posts();
    vz::control::GrantReward("z9", false, "gems", 3);
    EXPECT_EQ(Posts(), std::vector<std::string>{"DravikVideoZonesManager OnZoneReward z9<!--!>false<!--!>gems<!--!>3"});
}

// ------------------------------------------------------------ video adverts

TEST_F(AdPluginTest, VideoAdvertInitTwiceMakesOneDelegateAndOneVersionLine)
{
    DravikVideoAdverts_DisplayAdvert();
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(Posts().empty());
    DravikVideoAdverts_Init("advert-app-1");
    DravikVideoAdverts_Init("advert-app-2");
    EXPECT_EQ(Log(), std::vector<std::string>{"Video advert client version: " + va::Version()});
    EXPECT_EQ(va::control::Starts(), 1);
    ExpectNoSecret(adclients::Journal(), {"advert-app-1", "advert-app-2"});
}

TEST_F(AdPluginTest, VideoAdvertReportsOnceAtCloseOrAfterTheProductSheet)
{
    DravikVideoAdverts_Init("app");
    struct Case
    {
        bool watched;
        bool sheet;
        const char* report;
    };
    for (const Case& c : {Case{true, false, "1:10.0000:10.0000"}, Case{false, false, "0:0.0000:10.0000"},
                          Case{true, true, "1:10.0000:10.0000"}})
    {
        DravikVideoAdverts_DisplayAdvertWithClose(true);
        va::control::Finish(c.watched, c.sheet);
        if (c.sheet)
        {
            EXPECT_TRUE(Posts().empty()) << "the report waits for the sheet";
            va::control::CloseProductSheet();
        }
        EXPECT_EQ(Posts(),
                  std::vector<std::string>{std::string("DravikVideoAdvertsManager OnVideoAdvertView ") + c.report});
    }
    DravikVideoAdverts_DisplayAdvert();
    va::control::FinishWithInformation(std::nullopt, false);
    EXPECT_EQ(Posts(), std::vector<std::string>{"DravikVideoAdvertsManager OnVideoAdvertView 0:0.0000:10.0000"});
}

TEST_F(AdPluginTest, VideoAdvertRefusedPlayLogsAndReportsAnIncompleteView)
{
    DravikVideoAdverts_Init("app");
    Log();
    va::control::FailNextPlay("No ad cached");
    DravikVideoAdverts_DisplayAdvert();
    EXPECT_EQ(Log(), std::vector<std::string>{"DisplayAdvert: No ad cached"});
    EXPECT_EQ(Posts(), std::vector<std::string>{"DravikVideoAdvertsManager OnVideoAdvertView 0:0.0000:10.0000"});
}

TEST_F(AdPluginTest, VideoAdvertSoundAndRotationSettings)
{
    DravikVideoAdverts_SetSoundEnabled(true);
    EXPECT_TRUE(va::Muted());
    EXPECT_TRUE(DravikVideoAdverts_GetSoundEnabled());
    DravikVideoAdverts_Init("app");
    DravikVideoAdverts_SetAutoRotation(true);
    DravikVideoAdverts_DisplayAdvert();
    EXPECT_EQ(va::control::LastOptions().orientations, 30);
    EXPECT_TRUE(va::control::LastOptions().showClose);
    DravikVideoAdverts_SetAutoRotation(false);
    DravikVideoAdverts_DisplayAdvert();
    EXPECT_EQ(va::control::LastOptions().orientations, 6);
}

} // namespace
