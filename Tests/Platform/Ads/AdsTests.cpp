// The advertising layer's scripted network side: answers at once, held or
// through the worker, always heard on the main thread, never by an ad that
// is gone.
#include "Platform/Ads/Ads.h"
#include "Platform/OS/PreferencesStore.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/Screen.h"
#include "Platform/OS/WebView.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace
{
// One object serves both delegate interfaces, so heard keeps a single order across banners and
// interstitials. It overrides no interstitial failure callback, so a failed interstitial load
// leaves no line.
struct Recorder : ads::BannerDelegate, ads::InterstitialDelegate
{
    std::vector<std::string> heard;
    std::thread::id thread;
    void BannerDidLoad(ads::Banner& banner) override { Hear("banner " + std::to_string(banner.Id()) + " loaded"); }
    void BannerDidFail(ads::Banner& banner, const std::string& description) override
    {
        Hear("banner " + std::to_string(banner.Id()) + " failed " + description);
    }
    void InterstitialDidLoad(ads::Interstitial& ad) override
    {
        Hear("interstitial " + std::to_string(ad.Id()) + " loaded");
    }
    void InterstitialActionDidFinish(ads::Interstitial& ad) override
    {
        Hear("interstitial " + std::to_string(ad.Id()) + " finished");
    }
    // The overrides all end here, so thread names the thread of the latest callback, whichever
    // kind of ad it came from.
    void Hear(const std::string& line)
    {
        heard.push_back(line);
        thread = std::this_thread::get_id();
    }
};

class AdsTest : public ::testing::Test
{
protected:
    // The tests expect ids counted from 1, so when several run in one process the reset must
    // restart the numbering as well as drop leftover answers.
    void SetUp() override { ads::control::Reset(); }
    void TearDown() override { ads::control::Reset(); }
    // An empty error makes the load succeed; other text makes it fail with that description. A
    // held answer stays back until ReleaseHeld, and one sent through the worker needs WaitIdle
    // before a test can count on it being ready for delivery.
    static void Queue(bool banner, const char* error, bool held, bool onWorker)
    {
        ads::control::Answer answer{error, held, onWorker};
        if (banner)
            ads::control::QueueBannerAnswer(answer);
        else
            ads::control::QueueInterstitialAnswer(answer);
    }
};

TEST_F(AdsTest, AnswersReachTheirAdsOnTheMainThreadInLoadOrder)
{
    Recorder recorder;
    ads::Banner first(ads::kAdTypeBanner);
    ads::Banner second(ads::kAdTypeMediumRectangle);
    // Both kinds of ad draw ids from one counter, so the banners are 1 and 2 and this one is 3.
    ads::Interstitial interstitial;
    first.SetDelegate(&recorder);
    second.SetDelegate(&recorder);
    interstitial.SetDelegate(&recorder);
    // Banners begin loading when constructed. The interstitial is loading too, but it is counted
    // separately.
    EXPECT_EQ(ads::control::WaitingBanners(), 2);
    EXPECT_FALSE(interstitial.PresentFromController("root")) << "not loaded yet";

    Queue(true, "", true, false);        // held: the first banner's
    Queue(true, "no fill", false, true); // through the worker: the second's
    // Waiting here puts the worker's answer ahead of the interstitial's below. Without it the two
    // could be delivered in either order and the expected list would not be stable.
    ads::control::WaitIdle();
    Queue(false, "", false, false);
    EXPECT_TRUE(recorder.heard.empty()) << "nothing before the main thread delivers";
    ads::DeliverPending();
    // Banner 1 is missing because its answer is still held; holding it does not block the answers
    // queued after it.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"banner 2 failed no fill", "interstitial 3 loaded"}));
    EXPECT_EQ(recorder.thread, std::this_thread::get_id());
    ads::control::ReleaseHeld();
    ads::DeliverPending();
    EXPECT_EQ(recorder.heard.back(), "banner 1 loaded");
    EXPECT_TRUE(first.IsLoaded());
    EXPECT_FALSE(second.IsLoaded());
    EXPECT_TRUE(interstitial.PresentFromController("root"));

    const ads::Size standard = first.SizeThatFits({320, 480});
    const ads::Size wide = first.SizeThatFits({480, 320});
    const ads::Size rectangle = second.SizeThatFits({320, 480});
    // The standard banner is 50 high at a width of 320 but 32 high at 480. The medium rectangle
    // stays 300 by 250 whatever space it is offered.
    EXPECT_EQ((std::vector<float>{standard.width, standard.height, wide.height, rectangle.width, rectangle.height}),
              (std::vector<float>{320, 50, 32, 300, 250}));
}

TEST_F(AdsTest, AnAdGoneBeforeItsAnswerHearsNothing)
{
    Recorder recorder;
    {
        ads::Banner gone(ads::kAdTypeBanner);
        gone.SetDelegate(&recorder);
        Queue(true, "", false, true);
        // The worker finishes while the banner still exists, so the answer is already waiting when
        // the scope ends and the banner is destroyed. Delivery then has to notice that its target
        // is gone.
        ads::control::WaitIdle();
    }
    ads::DeliverPending();
    EXPECT_TRUE(recorder.heard.empty());
    const std::vector<std::string> journal = ads::control::Journal();
    EXPECT_EQ(journal, (std::vector<std::string>{"banner 1 load type=0", "banner 1 released"}));
    // Taps on an ad that is gone are journalled and go nowhere.
    ads::control::TapBanner(1, false);
    ads::control::UnloadInterstitial(7);
    // The load and release lines make two, and the tap and the unload add one each, even though no
    // ad with id 7 was ever made.
    EXPECT_EQ(ads::control::Journal().size(), 4u);
}

TEST_F(AdsTest, AnAdUnitLoadsOnlyWhenAskedWithItsRequestOneLoadAtATime)
{
    Recorder recorder;
    // An interstitial constructed with a unit waits for Load, unlike one constructed without.
    ads::Interstitial unit("unit-7");
    unit.SetDelegate(&recorder);
    EXPECT_EQ(unit.AdUnit(), "unit-7");
    EXPECT_EQ(ads::control::WaitingInterstitials(), 0) << "made, not loading";
    ads::Request request;
    request.keywords = {"game"};
    request.extras = {{"audience", "general"}, {"lowMemory", "1"}};
    EXPECT_TRUE(unit.Load(request));
    EXPECT_TRUE(unit.IsLoading());
    // The refused call must leave the open load alone, so one load is still waiting afterwards.
    EXPECT_FALSE(unit.Load(ads::Request{})) << "one load at a time";
    EXPECT_EQ(ads::control::WaitingInterstitials(), 1);
    Queue(false, "no fill", false, false);
    ads::DeliverPending();
    EXPECT_FALSE(unit.IsLoading());
    // The failure ended the first load, which is what allows this second one.
    EXPECT_TRUE(unit.Load(ads::Request{}));
    Queue(false, "", false, false);
    ads::DeliverPending();
    EXPECT_TRUE(unit.IsLoaded());
    // LastRequest follows the latest accepted load, whose request was empty, so the "game" keyword
    // of the first is gone.
    EXPECT_TRUE(unit.LastRequest().keywords.empty());
    // Two loads were answered but one line is heard, because Recorder has no override for the
    // failure.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"interstitial 1 loaded"}));
    const std::vector<std::string> journal = ads::control::Journal();
    // Stops the test before the indexing below could run past the end of a short journal.
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[0], "interstitial 1 made unit=unit-7");
    EXPECT_EQ(journal[1], "interstitial 1 load unit=unit-7 keyword=game extra audience=general extra lowMemory=1");
    // An interstitial without a unit still loads when made.
    ads::Interstitial plain;
    EXPECT_TRUE(plain.IsLoading());
    // Refused because the load begun at construction is still open.
    EXPECT_FALSE(plain.Load(ads::Request{}));
}

// The stand-in network of the player setting, over the run loop's clock, and
// the presented ad's views on the key window.
class AdsStandInTest : public AdsTest
{
protected:
    void SetUp() override
    {
        AdsTest::SetUp();
        RunLoop::Reset();
        // A small fixed screen gives the overlay checks exact coordinates. The size is global, so
        // TearDown sets it back to 1280 by 720 for the tests that follow.
        Screen::MainScreen()->SetBounds(320, 180);
    }
    void TearDown() override
    {
        AdsTest::TearDown();
        GetStandardUserDefaults().DeleteAll();
        RunLoop::Reset();
        Screen::MainScreen()->SetBounds(1280, 720);
    }
    // Three steps are needed: advancing makes the fill due, the turn runs it, and DeliverPending
    // hands the answer to the ad. Without the last step the ad would stay unloaded.
    static void Frames(int n)
    {
        RunLoop::AdvanceVirtualRefreshes(n);
        RunLoop::RunOneTurn();
        ads::DeliverPending();
    }
    // Matches whole lines at any position, so other journal entries around the wanted one do not
    // matter.
    static bool Journalled(const std::string& line)
    {
        const std::vector<std::string> journal = ads::control::Journal();
        return std::find(journal.begin(), journal.end(), line) != journal.end();
    }
    TemporaryDataRoot root;
    Recorder recorder;
};

TEST_F(AdsStandInTest, EveryLoadFillsAfterItsFramesAndAShownAdStaysUpUntilItsCloseStripIsTapped)
{
    // This setting is a single count, the frames from Load to fill; how long a shown ad stays up
    // is left to the user.
    GetStandardUserDefaults().SetString(ads::kInterstitialStandInSetting, "30");
    ads::Interstitial unit("unit_pause");
    unit.SetDelegate(&recorder);
    ASSERT_TRUE(unit.Load(ads::Request{}));
    Frames(29);
    EXPECT_FALSE(unit.IsLoaded());
    Frames(1);
    EXPECT_TRUE(unit.IsLoaded()) << "no answer was queued: the stand-in answered";
    EXPECT_EQ(ads::control::WaitingInterstitials(), 0);
    EXPECT_TRUE(Journalled("interstitial stand-in fill 30"));
    EXPECT_TRUE(Journalled("interstitial 1 stand-in filled"));

    ASSERT_TRUE(unit.PresentFromController("root"));
    // A repeated present reports success but adds no views: the window still holds the two from
    // the first call.
    EXPECT_TRUE(unit.PresentFromController("root")) << "shown once, still up";
    const std::vector<OverlayView*> views = GetKeyWindowOverlays();
    // The casts below index both entries, so a wrong count has to end the test here.
    ASSERT_EQ(views.size(), 2u);
    auto* page = dynamic_cast<WebView*>(views[0]);
    auto* close = dynamic_cast<OverlayButton*>(views[1]);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(page->GetVisibleText(), "Advertisement unit_pause");
    EXPECT_EQ(close->GetTitle(), "Close");
    // The page and, under it, the strip cover the screen; a touch anywhere is theirs.
    EXPECT_EQ(KeyWindowOverlayAt(0, 0), page);
    EXPECT_EQ(KeyWindowOverlayAt(319, 147), page);
    // On a screen 180 high the strip takes the bottom 32 rows, so it starts at 180 - 32 = 148 and
    // row 147 is the page's last.
    EXPECT_EQ(KeyWindowOverlayAt(319, 148), close);
    EXPECT_EQ(KeyWindowOverlayAt(160, 179), close);
    EXPECT_TRUE(unit.IsOnScreen());

    // The tap closes the ad within the call: the views, the loaded state and the finished callback
    // are checked with no frames run in between.
    close->TouchUpInside();
    EXPECT_TRUE(GetKeyWindowOverlays().empty());
    EXPECT_FALSE(unit.IsOnScreen());
    EXPECT_FALSE(unit.IsLoaded()) << "a shown ad is used up";
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"interstitial 1 loaded", "interstitial 1 finished"}));
    EXPECT_TRUE(Journalled("interstitial 1 closed"));
    EXPECT_FALSE(unit.PresentFromController("root"));

    // The next load fills the same way; an ad destroyed on screen takes its views along.
    {
        // The inner scope destroys this ad while it is presented, so its destructor has to remove
        // both views.
        ads::Interstitial other("unit_after_run");
        ASSERT_TRUE(other.Load(ads::Request{}));
        Frames(30);
        ASSERT_TRUE(other.PresentFromController("root"));
        EXPECT_EQ(GetKeyWindowOverlays().size(), 2u);
    }
    EXPECT_TRUE(GetKeyWindowOverlays().empty());

    // A reset drops the fill it had scheduled, and reads the setting again.
    ASSERT_TRUE(unit.Load(ads::Request{}));
    ads::control::Reset();
    GetStandardUserDefaults().DeleteKey(ads::kInterstitialStandInSetting);
    // Twice the 30 frames a fill needs, so one that outlived the reset would have loaded the unit.
    Frames(60);
    EXPECT_FALSE(unit.IsLoaded());
}

TEST_F(AdsStandInTest, AnAbsentOrMalformedSettingLeavesEveryLoadToTheControl)
{
    // The empty entry stands for a missing key. The rest are refused: a pair, a sign, a leading
    // space, text, and counts above 36000.
    for (const char* setting : {"", "x", "30,5", "-1", " 3", "36001", "1234567"})
    {
        SCOPED_TRACE(setting);
        ads::control::Reset();
        if (*setting)
            GetStandardUserDefaults().SetString(ads::kInterstitialStandInSetting, setting);
        else
            GetStandardUserDefaults().DeleteKey(ads::kInterstitialStandInSetting);
        ads::Interstitial unit("u");
        ASSERT_TRUE(unit.Load(ads::Request{}));
        Frames(40000);
        EXPECT_FALSE(unit.IsLoaded());
        // The load is still open and not failed, so a control answer could still settle it.
        EXPECT_EQ(ads::control::WaitingInterstitials(), 1);
        // This also covers 1234567, which 40000 frames would be too few to expose as a wrongly
        // accepted count. A missing key is not reported as refused.
        EXPECT_EQ(Journalled("interstitial stand-in setting refused"), *setting != '\0');
    }
    for (const char* bound : {"0", "36000"})
    {
        ads::control::Reset();
        GetStandardUserDefaults().SetString(ads::kInterstitialStandInSetting, bound);
        ads::Interstitial unit("u");
        ASSERT_TRUE(unit.Load(ads::Request{}));
        // Enough frames for the larger bound to fall due, and more than enough for 0.
        Frames(36000);
        EXPECT_TRUE(unit.IsLoaded()) << bound << " frames is a count the setting may hold";
    }
}

// Without the stand-in, the control's finish is the user's close: the ad's
// views go with it.
TEST_F(AdsStandInTest, TheControlsFinishClosesAShownAd)
{
    ads::Interstitial unit("u");
    unit.SetDelegate(&recorder);
    ASSERT_TRUE(unit.Load(ads::Request{}));
    // No setting is stored in this test, so the load is settled by a queued answer and needs
    // DeliverPending but no frames.
    Queue(false, "", false, false);
    ads::DeliverPending();
    ASSERT_TRUE(unit.PresentFromController("root"));
    // Closing takes effect inside this call, so views, loaded state and callback can be checked at
    // once.
    ads::control::FinishInterstitialAction(unit.Id());
    EXPECT_TRUE(GetKeyWindowOverlays().empty());
    EXPECT_FALSE(unit.IsLoaded());
    EXPECT_EQ(recorder.heard.back(), "interstitial 1 finished");
}

} // namespace
