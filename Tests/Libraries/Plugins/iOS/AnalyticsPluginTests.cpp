/*
 * Drives the DravikAnalytics_ calls the way a script would and checks what comes out at three
 * places: the client's journal, the captured system log and the messages handed to the reply sink.
 * Ad events start at the other end: analytics::control plays the ad network, and the plug-in turns
 * each event it reports into a posted line. Client and plug-in state outlives a single test, so
 * the fixture resets both before and after. Journal and log are read by taking them, so an
 * expectation covers only what happened since the previous take.
 */
#include "Libraries/Plugins/iOS/DravikAnalytics/DravikAnalytics.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{

using Lines = std::vector<std::string>;

class AnalyticsPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        analytics::control::Reset();
        DravikPlugins::ResetAnalyticsForTests();
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
        // The sink captures this fixture, so TearDown has to remove it before the object goes
        // away. Each message is flattened to "object method argument", which lets a test compare
        // order and content in one list.
        DravikPlugins::SetReplySink(
            [this](const std::string& object, const std::string& method, const std::string& argument)
            { posted.push_back(object + " " + method + " " + argument); });
    }
    void TearDown() override
    {
        DravikPlugins::SetReplySink(nullptr);
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        DravikPlugins::ResetAnalyticsForTests();
        analytics::control::Reset();
    }
    static bool Logged(const Lines& log, const std::string& text)
    {
        // Matches the text anywhere inside an entry, so callers need not know the full line.
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
    }
    // Empties the whole journal, not just the matching lines: calls with another prefix are
    // dropped, and a second call sees only what was journalled in between.
    static Lines ClientCalls(const std::string& prefix)
    {
        Lines out;
        for (const std::string& line : analytics::TakeJournal())
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }
    Lines posted;
    TemporaryDataRoot root;
};

TEST_F(AnalyticsPluginTest, OnlyTheFirstInitStartsASessionAndSetsTheDebugLogAndTheKeyIsMasked)
{
    DravikAnalytics_LogEvent("early"); // before Init: still reaches the client
    // The second Init differs only in its debug flag. Had it been obeyed, debugLog would read
    // false and the journal would hold a second startSession.
    DravikAnalytics_Init("key-123", true);
    DravikAnalytics_Init("key-123", false);
    EXPECT_EQ(analytics::SessionCount(), 1);
    EXPECT_TRUE(analytics::CurrentSettings().debugLog);
    EXPECT_EQ(analytics::TakeJournal(), (Lines{"logEvent early", "startSession ***", "setDebugLogEnabled true"}));
    Lines log = DravikPlugins::TakeSystemLogEntries();
    EXPECT_TRUE(Logged(log, "DravikAnalytics_Init: *** -- Logging true"));
    EXPECT_TRUE(Logged(log, "DravikAnalytics_StartSession: ***"));
    EXPECT_FALSE(Logged(log, "key-123"));
}

TEST_F(AnalyticsPluginTest, AnEmptyParameterTextIsTheEmptySetAndOnlyANonEmptyOddListIsRefused)
{
    // The text is a flat list split at <!--!>, read as name, value, name, value: four items give
    // a=1 and b=2.
    DravikAnalytics_LogEventWithParameters("x", "a<!--!>1<!--!>b<!--!>2");
    DravikAnalytics_LogEventWithParameters("empty", "");
    DravikAnalytics_LogEventTimed("level", true);
    DravikAnalytics_EndTimedEvent("level", "");
    // One item here and three in the next call leave a name without a value. Neither event reaches
    // the journal, and each leaves one "Failed to create dictionary" entry, hence the count of 2
    // below.
    DravikAnalytics_LogEventWithParameters("odd", "k");
    DravikAnalytics_LogEventWithParametersTimed("odd", "a<!--!>1<!--!>b", true);
    // A repeated name keeps its last value, so k ends as 2.
    DravikAnalytics_AddOriginWithParameters("o", "1", "k<!--!>1<!--!>k<!--!>2");
    EXPECT_EQ(analytics::TakeJournal(), (Lines{"logEvent x a=1 b=2", "logEvent empty", "logEvent level timed",
                                               "endTimedEvent level", "addOrigin o 1 k=2"}));
    Lines log = DravikPlugins::TakeSystemLogEntries();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l)
                            { return l.find("\tLogEvent: Failed to create dictionary from parameters:") == 0; }),
              2);
    EXPECT_EQ(analytics::BatchEventCount(), 4u); // x, empty, level, the end of level
}

TEST_F(AnalyticsPluginTest, TheBridgesTurnTheScriptsValuesIntoTheClients)
{
    struct Case
    {
        int32_t in;
        int32_t level;
    };
    // Levels 4 and -1 lie outside the accepted range and become 0, while 3 passes unchanged. The
    // closing 0 follows the 3, so a call that ignored it would be noticed.
    for (const Case c : {Case{4, 0}, Case{-1, 0}, Case{3, 3}, Case{0, 0}})
    {
        DravikAnalytics_SetLogLevel(c.in);
        EXPECT_EQ(analytics::CurrentSettings().logLevel, c.level) << c.in;
    }
    DravikAnalytics_SetGender(2);
    EXPECT_EQ(analytics::CurrentSettings().gender, "f");
    DravikAnalytics_SetGender(0);
    EXPECT_EQ(analytics::CurrentSettings().gender, "m");
    DravikAnalytics_SetLocation(51.5, -0.25, 1.0f, 1.0f);
    analytics::Settings s = analytics::CurrentSettings();
    EXPECT_EQ(s.latitude, 51.5);
    EXPECT_EQ(s.longitude, -0.25);
    EXPECT_EQ(s.horizontalAccuracy, 1.0f);
    EXPECT_EQ(DravikPlugins::AnalyticsAdSizeCode(0), 1);
    EXPECT_EQ(DravikPlugins::AnalyticsAdSizeCode(1), 2);
    EXPECT_EQ(DravikPlugins::AnalyticsAdSizeCode(2), 3);
    // A size the bridge doesn't know falls back to code 3, the same as size 2.
    EXPECT_EQ(DravikPlugins::AnalyticsAdSizeCode(-7), 3);

    char* version = DravikAnalytics_GetAgentVersion();
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version, analytics::kAgentVersion);
    // The returned text is a heap copy owned by the caller and released with free. When the client
    // has no version the result is null, not an empty string, so callers must check before
    // reading.
    std::free(version);
    analytics::control::SetAgentVersion(std::nullopt);
    EXPECT_EQ(DravikAnalytics_GetAgentVersion(), nullptr);

    DravikAnalytics_SetTargetingKeywords("k<!--!>v");
    EXPECT_EQ(analytics::ads::TargetingKeywords(), (analytics::Parameters{{"k", "v"}}));
    // Keywords and cookies are separate sets; filling one must leave the other empty.
    EXPECT_TRUE(analytics::ads::UserCookies().empty());
}

TEST_F(AnalyticsPluginTest, AdsStartOnlyAfterInit)
{
    DravikAnalytics_InitAds(true, true);
    EXPECT_FALSE(analytics::ads::IsInitialized());
    EXPECT_TRUE(Logged(DravikPlugins::TakeSystemLogEntries(), "Analytics not intiialized - FAILED!"));
    DravikAnalytics_Init("k", false);
    DravikAnalytics_InitAds(true, false);
    EXPECT_TRUE(analytics::ads::IsInitialized());
    // The journal has not been taken since SetUp, so this also proves that the refused InitAds
    // above made no ads call at all.
    EXPECT_EQ(ClientCalls("ads."), (Lines{"ads.initialize rootViewController", "ads.enableTestAds true"}));
    DravikAnalytics_FetchAd("menu", 2);
    // The script's size 2 arrives at the client as code 3, the mapping checked for
    // AnalyticsAdSizeCode.
    EXPECT_EQ(ClientCalls("ads."), (Lines{"ads.fetch menu 320x480 size 3"}));
}

TEST_F(AnalyticsPluginTest, AFinishedVideoOfTheDismissedSpaceIsReportedAfterItsClosing)
{
    DravikAnalytics_Init("k", false);
    DravikAnalytics_InitAds(false, false);
    // Fetch, fill, display: the fill has to arrive before the display for the space to render,
    // giving SpaceDidReceiveAd and then OnRendered.
    auto show = [](const char* space)
    {
        DravikAnalytics_FetchAd(space, 0);
        analytics::control::Fill(space);
        DravikAnalytics_DisplayAd(space);
    };
    const std::string m = "DravikAnalyticsManager ";
    show("A");
    // Finishing the video posts nothing by itself. The plug-in remembers the space and posts
    // OnVideoCompleted once that space is dismissed, after OnAdClosed.
    analytics::control::FinishVideo("A");
    analytics::control::Dismiss("A");
    EXPECT_EQ(posted,
              (Lines{m + "SpaceDidReceiveAd A", m + "OnRendered A", m + "OnAdClosed A", m + "OnVideoCompleted A"}));
    posted.clear();

    show("A"); // the display clears the finished video
    analytics::control::Dismiss("A");
    EXPECT_EQ(posted, (Lines{m + "SpaceDidReceiveAd A", m + "OnRendered A", m + "OnAdClosed A"}));
    posted.clear();

    show("A");
    show("B");
    // A's video finishes while B is also up. Dismissing B closes B only and logs the mismatch; the
    // remembered A survives it, so A's own dismissal still reports the completed video.
    analytics::control::FinishVideo("A");
    // Drops earlier entries, so the mismatch text found below can come only from dismissing B.
    DravikPlugins::TakeSystemLogEntries();
    analytics::control::Dismiss("B");
    EXPECT_TRUE(Logged(DravikPlugins::TakeSystemLogEntries(), "video finished for A but B was dismissed"));
    analytics::control::Click("A");
    analytics::control::LeaveApplication("A");
    analytics::control::Dismiss("A");
    EXPECT_EQ(posted, (Lines{m + "SpaceDidReceiveAd A", m + "OnRendered A", m + "SpaceDidReceiveAd B",
                             m + "OnRendered B", m + "OnAdClosed B", m + "OnAdClicked A", m + "OnApplicationExit A",
                             m + "OnAdClosed A", m + "OnVideoCompleted A"}));
    posted.clear();

    DravikAnalytics_FetchAd("C", 0);
    analytics::control::FailFetch("C", "no fill");
    // Set before show, because the failure applies to the next render of A. The ad is still
    // received, but OnRenderFailed replaces OnRendered, with the reason joined on by <!--!>.
    analytics::control::FailNextRender("A", "broken");
    show("A");
    EXPECT_FALSE(analytics::control::Click("A")); // never shown
    EXPECT_EQ(posted, (Lines{m + "SpaceDidFailToReceiveAd C<!--!>no fill", m + "SpaceDidReceiveAd A",
                             m + "OnRenderFailed A<!--!>broken"}));
}

} // namespace
