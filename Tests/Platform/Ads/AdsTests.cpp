// The advertising layer's scripted network side: answers at once, held or
// through the worker, always heard on the main thread, never by an ad that
// is gone.
#include "Platform/Ads/Ads.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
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
    void Hear(const std::string& line)
    {
        heard.push_back(line);
        thread = std::this_thread::get_id();
    }
};

class AdsTest : public ::testing::Test
{
protected:
    void SetUp() override { ads::control::Reset(); }
    void TearDown() override { ads::control::Reset(); }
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
    ads::Interstitial interstitial;
    first.SetDelegate(&recorder);
    second.SetDelegate(&recorder);
    interstitial.SetDelegate(&recorder);
    EXPECT_EQ(ads::control::WaitingBanners(), 2);
    EXPECT_FALSE(interstitial.PresentFromController("root")) << "not loaded yet";

    Queue(true, "", true, false);        // held: the first banner's
    Queue(true, "no fill", false, true); // through the worker: the second's
    ads::control::WaitIdle();
    Queue(false, "", false, false);
    EXPECT_TRUE(recorder.heard.empty()) << "nothing before the main thread delivers";
    ads::DeliverPending();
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
        ads::control::WaitIdle();
    }
    ads::DeliverPending();
    EXPECT_TRUE(recorder.heard.empty());
    const std::vector<std::string> journal = ads::control::Journal();
    EXPECT_EQ(journal, (std::vector<std::string>{"banner 1 load type=0", "banner 1 released"}));
    // Taps on an ad that is gone are journalled and go nowhere.
    ads::control::TapBanner(1, false);
    ads::control::UnloadInterstitial(7);
    EXPECT_EQ(ads::control::Journal().size(), 4u);
}

TEST_F(AdsTest, AnAdUnitLoadsOnlyWhenAskedWithItsRequestOneLoadAtATime)
{
    Recorder recorder;
    ads::Interstitial unit("unit-7");
    unit.SetDelegate(&recorder);
    EXPECT_EQ(unit.AdUnit(), "unit-7");
    EXPECT_EQ(ads::control::WaitingInterstitials(), 0) << "made, not loading";
    ads::Request request;
    request.keywords = {"game"};
    request.extras = {{"audience", "general"}, {"lowMemory", "1"}};
    EXPECT_TRUE(unit.Load(request));
    EXPECT_TRUE(unit.IsLoading());
    EXPECT_FALSE(unit.Load(ads::Request{})) << "one load at a time";
    EXPECT_EQ(ads::control::WaitingInterstitials(), 1);
    Queue(false, "no fill", false, false);
    ads::DeliverPending();
    EXPECT_FALSE(unit.IsLoading());
    EXPECT_TRUE(unit.Load(ads::Request{}));
    Queue(false, "", false, false);
    ads::DeliverPending();
    EXPECT_TRUE(unit.IsLoaded());
    EXPECT_TRUE(unit.LastRequest().keywords.empty());
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"interstitial 1 loaded"}));
    const std::vector<std::string> journal = ads::control::Journal();
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[0], "interstitial 1 made unit=unit-7");
    EXPECT_EQ(journal[1], "interstitial 1 load unit=unit-7 keyword=game extra audience=general extra lowMemory=1");
    // An interstitial without a unit still loads when made.
    ads::Interstitial plain;
    EXPECT_TRUE(plain.IsLoading());
    EXPECT_FALSE(plain.Load(ads::Request{}));
}
} // namespace
