/*
 * Exercises the analytics client from its journal through batching to a scripted collector, and
 * then the ad spaces that share its reset and journal. Events gather in a batch that goes out on
 * Flush or once it is full, and the collector mode decides whether it is delivered or kept for
 * later. An ad space goes from fetched to ready to shown, moved along by control calls or, when a
 * player setting is present, by run loop frames. This state is shared by the process, so the
 * fixtures reset it around each test.
 */
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/OS/PreferencesStore.h"
#include "Platform/OS/RunLoop.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

using Lines = std::vector<std::string>;

class AnalyticsClientTest : public ::testing::Test
{
protected:
    void SetUp() override { analytics::control::Reset(); }
    void TearDown() override { analytics::control::Reset(); }
    // Reads the stored batch byte for byte, and gives an empty string when the file cannot be
    // opened. HasBatchFile is the check that tells a missing file from an empty one.
    static std::string BatchFile()
    {
        std::ifstream in(PlatformGetDataRoot() + "/Analytics/batch.json", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool HasBatchFile() { return std::filesystem::exists(PlatformGetDataRoot() + "/Analytics/batch.json"); }
    TemporaryDataRoot root;
};

TEST_F(AnalyticsClientTest, TheKeyAndTheUserIdNeverLeaveTheClientInTheClear)
{
    analytics::StartSession("secret-key-123");
    analytics::SetUserID("device-42");
    analytics::LogEvent("start", {{"b", "2"}, {"a", "1"}});
    // Parameters are written in key order, so "b" passed before "a" still comes out as a=1 b=2.
    // The key and user id are masked, yet the control below can still read the real key.
    EXPECT_EQ(analytics::TakeJournal(), (Lines{"startSession ***", "setUserID ***", "logEvent start a=1 b=2"}));
    EXPECT_EQ(analytics::control::LastSessionKey(), "secret-key-123");
    // A refused batch is written to disk, which lets the test inspect the exact stored text.
    analytics::control::SetCollectorMode(analytics::control::CollectorMode::Refuse);
    analytics::Flush();
    const std::string stored = BatchFile();
    EXPECT_EQ(stored.find("secret-key-123"), std::string::npos);
    EXPECT_EQ(stored.find("device-42"), std::string::npos);
    EXPECT_EQ(stored, "{\"key\":\"***\",\"session\":1,\"events\":[{\"type\":\"event\",\"name\":\"start\","
                      "\"parameters\":{\"a\":\"1\",\"b\":\"2\"}}]}");
}

TEST_F(AnalyticsClientTest, TheCollectorAcceptsRefusesOrHoldsABatchAndKeepsTheirOrder)
{
    using analytics::control::CollectorMode;
    analytics::StartSession("k");
    // An empty batch is not sent or stored, so no file appears.
    analytics::Flush(); // nothing to send
    EXPECT_FALSE(HasBatchFile());

    analytics::control::SetCollectorMode(CollectorMode::Refuse);
    analytics::LogEvent("one");
    analytics::Flush();
    EXPECT_TRUE(HasBatchFile());
    // The refused batch is kept in memory and on disk, waiting for a later flush.
    EXPECT_EQ(analytics::control::HeldCount(), 1u);
    EXPECT_TRUE(analytics::control::Delivered().empty());

    analytics::control::SetCollectorMode(CollectorMode::Accept);
    analytics::LogEvent("two", {}, true);
    analytics::EndTimedEvent("two", {{"k", "v"}});
    analytics::EndTimedEvent("never", {}); // not open: dropped
    // This flush sends the kept batch first and the new one second, so "one" arrives before "two",
    // and the file is removed once nothing is waiting.
    analytics::Flush();
    Lines delivered = analytics::control::Delivered();
    // Must hold before the two batches are indexed below.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_NE(delivered[0].find("\"one\""), std::string::npos);
    // The start and the end of a timed event are separate records: the first is marked timed, and
    // the second carries the parameters given at the end.
    EXPECT_NE(delivered[1].find("{\"type\":\"event\",\"name\":\"two\",\"timed\":true"), std::string::npos);
    EXPECT_NE(delivered[1].find("{\"type\":\"end\",\"name\":\"two\",\"parameters\":{\"k\":\"v\"}}"), std::string::npos);
    EXPECT_EQ(delivered[1].find("never"), std::string::npos);
    EXPECT_FALSE(HasBatchFile());

    analytics::control::SetCollectorMode(CollectorMode::Hold);
    analytics::LogEvent("three");
    analytics::Flush();
    EXPECT_EQ(analytics::control::HeldCount(), 1u);
    analytics::control::SetCollectorMode(CollectorMode::Accept);
    // Changing the mode to Accept does not send the held batch by itself in this test; Release
    // does, raising the delivered count from two to three.
    analytics::control::Release();
    EXPECT_EQ(analytics::control::Delivered().size(), 3u);
    EXPECT_EQ(analytics::control::HeldCount(), 0u);
}

TEST_F(AnalyticsClientTest, AFullBatchGoesOnItsOwnAndSwitchedOffEventsAreDropped)
{
    // Exactly kBatchEvents events fill one batch, which goes out with no Flush and leaves the next
    // batch empty.
    for (size_t i = 0; i < analytics::kBatchEvents; ++i)
        analytics::LogEvent("e");
    EXPECT_EQ(analytics::control::Delivered().size(), 1u);
    EXPECT_EQ(analytics::BatchEventCount(), 0u);
    // Taking the journal also empties it, so the later comparison sees only the lines written
    // after this point.
    analytics::TakeJournal();
    analytics::SetEventLoggingEnabled(false);
    analytics::LogEvent("quiet");
    EXPECT_EQ(analytics::BatchEventCount(), 0u);
    // The call is still journalled while logging is off; the "dropped" line shows that it never
    // reached the batch.
    EXPECT_EQ(analytics::TakeJournal(), (Lines{"setEventLoggingEnabled false", "logEvent quiet", "dropped quiet"}));
}

TEST_F(AnalyticsClientTest, ALongSessionKeepsItsJournalAndDeliveredRecordBounded)
{
    // Fills kDeliveredBatches + 2 batches, two more than the record keeps, so the limit is really
    // reached.
    for (size_t i = 0; i < analytics::kBatchEvents * (analytics::kDeliveredBatches + 2); ++i)
        analytics::LogEvent("e");
    EXPECT_EQ(analytics::control::Delivered().size(), analytics::kDeliveredBatches);
    Lines journal = analytics::TakeJournal();
    EXPECT_LE(journal.size(), analytics::kJournalLines);
    // The final event completes the last batch, so the collector's answer is the newest line.
    EXPECT_EQ(journal.back(), "collector accept"); // the newest lines stay
}

TEST_F(AnalyticsClientTest, NamesAndValuesAreEscapedInTheBatch)
{
    analytics::LogEvent("q\"\\\n", {{"k", "\x01"}});
    EXPECT_NE(analytics::BatchJson().find("\"name\":\"q\\\"\\\\\\u000a\",\"parameters\":{\"k\":\"\\u0001\"}"),
              std::string::npos);
}

// Writes the callbacks as lines in order of arrival, so a test can compare a whole ad's life at
// once. The expand and collapse callbacks are ignored and leave no line.
struct RecordingDelegate final : analytics::ads::Delegate
{
    Lines heard;
    // The answer given when the client asks whether a space may display; it stays true in these
    // tests.
    bool allow = true;
    void SpaceDidReceiveAd(const std::string& s) override { heard.push_back("received " + s); }
    void SpaceDidFailToReceiveAd(const std::string& s, const std::string& e) override
    {
        heard.push_back("failed " + s + " " + e);
    }
    bool SpaceShouldDisplay(const std::string&) override { return allow; }
    void SpaceDidRender(const std::string& s) override { heard.push_back("rendered " + s); }
    void SpaceDidFailToRender(const std::string& s, const std::string& e) override
    {
        heard.push_back("renderFailed " + s + " " + e);
    }
    void SpaceWillDismiss(const std::string& s) override { heard.push_back("willDismiss " + s); }
    void SpaceDidDismiss(const std::string& s) override { heard.push_back("dismissed " + s); }
    void SpaceWillLeaveApplication(const std::string& s) override { heard.push_back("leave " + s); }
    void SpaceDidReceiveClick(const std::string& s) override { heard.push_back("click " + s); }
    void VideoDidFinish(const std::string& s) override { heard.push_back("finished " + s); }
    void SpaceWillExpand(const std::string&) override {}
    void SpaceWillCollapse(const std::string&) override {}
    void SpaceDidCollapse(const std::string&) override {}
};

TEST_F(AnalyticsClientTest, AnAdSpaceIsFilledShownWatchedAndDismissedByTheControl)
{
    RecordingDelegate delegate;
    analytics::ads::SetDelegate(&delegate);
    analytics::ads::FetchAd("menu", {0, 0, 320, 480}, 3);
    EXPECT_FALSE(analytics::ads::IsAdReady("menu"));
    // Control calls return false when the space is not in the right state: filling needs a fetch,
    // and dismissing or clicking needs a shown ad.
    EXPECT_FALSE(analytics::control::Fill("other")); // nothing asked for it
    EXPECT_TRUE(analytics::control::Fill("menu"));
    EXPECT_TRUE(analytics::ads::IsAdReady("menu"));
    EXPECT_FALSE(analytics::control::Dismiss("menu")); // not shown yet
    analytics::ads::DisplayAd("menu");
    // Displaying uses up the fill, so the space needs a new fetch before it can show again.
    EXPECT_FALSE(analytics::ads::IsAdReady("menu"));
    EXPECT_TRUE(analytics::control::FinishVideo("menu"));
    EXPECT_TRUE(analytics::control::Click("menu"));
    EXPECT_TRUE(analytics::control::Dismiss("menu"));
    EXPECT_FALSE(analytics::control::Click("menu"));

    analytics::ads::FetchAd("menu", {}, 1);
    EXPECT_TRUE(analytics::control::FailFetch("menu", "no fill"));
    // The fetch failed, so this display has nothing to show and is heard as a render failure.
    analytics::ads::DisplayAd("menu"); // nothing ready
    analytics::ads::FetchAd("menu", {}, 1);
    analytics::control::Fill("menu");
    // Set after the fill and before the display: the ad counts as received, and then its rendering
    // fails with this text.
    analytics::control::FailNextRender("menu", "broken");
    analytics::ads::DisplayAd("menu");
    // The false results above leave no line. The list holds one complete showing, a failed fetch,
    // a display with nothing ready, and a fill whose render failed.
    EXPECT_EQ(delegate.heard,
              (Lines{"received menu", "rendered menu", "finished menu", "click menu", "willDismiss menu",
                     "dismissed menu", "failed menu no fill", "renderFailed menu no ad ready for menu", "received menu",
                     "renderFailed menu broken"}));
    Lines journal = analytics::TakeJournal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal[0], "ads.fetch menu 320x480 size 3");
}

// The stand-in network of the player setting, over the run loop's clock:
// each fetch fills after its frames; a displayed video finishes and closes
// after its own.
class AdSpaceStandInTest : public AnalyticsClientTest
{
protected:
    void SetUp() override
    {
        AnalyticsClientTest::SetUp();
        RunLoop::Reset();
        // Set after the base reset, so that the reset cannot undo it.
        analytics::ads::SetDelegate(&delegate);
    }
    void TearDown() override
    {
        AnalyticsClientTest::TearDown();
        GetStandardUserDefaults().DeleteAll();
        RunLoop::Reset();
    }
    static void Frames(int n)
    {
        RunLoop::AdvanceVirtualRefreshes(n);
        RunLoop::RunOneTurn();
    }
    RecordingDelegate delegate;
};

TEST_F(AdSpaceStandInTest, AFetchFillsAfterItsFramesAndAShownVideoFinishesBeforeItCloses)
{
    // Fill after 30 frames, close 90 frames after display; Initialize comes after the setting is
    // stored so that it can be picked up.
    GetStandardUserDefaults().SetString(analytics::ads::kStandInSetting, "30,90");
    analytics::ads::Initialize(true);
    const analytics::ads::Frame frame{0, 0, 320, 480};
    analytics::ads::FetchAd("revive", frame, 3);
    Frames(29);
    EXPECT_FALSE(analytics::ads::IsAdReady("revive"));
    Frames(1);
    EXPECT_TRUE(analytics::ads::IsAdReady("revive"));
    analytics::ads::DisplayAd("revive");
    Frames(89);
    // At frame 89 the video is still playing, so neither the finish nor the dismissal has been
    // heard.
    EXPECT_EQ(delegate.heard, (Lines{"received revive", "rendered revive"}));
    Frames(1);
    EXPECT_EQ(delegate.heard,
              (Lines{"received revive", "rendered revive", "finished revive", "willDismiss revive", "dismissed revive"}));
    // A reset drops what the stand-in had scheduled, and a space nobody
    // fetched never fills.
    analytics::ads::FetchAd("revive", frame, 3);
    analytics::control::Reset();
    analytics::ads::SetDelegate(&delegate);
    // Well past the 30 frames the dropped fill was waiting for.
    Frames(200);
    EXPECT_FALSE(analytics::ads::IsAdReady("revive"));
    EXPECT_FALSE(analytics::ads::IsAdReady("other"));
}

TEST_F(AdSpaceStandInTest, AnAbsentOrMalformedSettingFillsNothing)
{
    // The empty entry removes the key. The others lack a part, carry a sign or a third number, or
    // exceed the accepted range with 36001.
    for (const char* setting : {"", "30", "30,", ",30", "-1,5", "36001,1", "1,2,3"})
    {
        SCOPED_TRACE(setting);
        analytics::control::Reset();
        analytics::ads::SetDelegate(&delegate);
        if (*setting)
            GetStandardUserDefaults().SetString(analytics::ads::kStandInSetting, setting);
        else
            GetStandardUserDefaults().DeleteKey(analytics::ads::kStandInSetting);
        analytics::ads::Initialize(true);
        analytics::ads::FetchAd("revive", {0, 0, 320, 480}, 3);
        // Runs beyond 36001 frames, so even that count would have produced a fill had it been
        // accepted.
        Frames(40000);
        EXPECT_FALSE(analytics::ads::IsAdReady("revive"));
    }
}

} // namespace
