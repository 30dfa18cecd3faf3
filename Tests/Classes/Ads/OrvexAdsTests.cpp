// Banner placement by layout code, the banner's and the interstitial's
// delegate effects (pause, deferred events, reloads), over the advertising
// layer's scripted answers.
#include "Classes/Ads/OrvexADBanner.h"
#include "Classes/Ads/OrvexInterstitialAd.h"

#include "Platform/OS/RunLoop.h"
#include "Runtime/Platform/iOS/Events/PlatformEvents.h"
#include "Classes/Ads/AdPause.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Checks banners and interstitials from the outside: a test queues a scripted answer, has it
// delivered to the delegate, then reads the view's place, the pause flag and the mask of marked
// platform events. The constants are separate bits of that mask, which gathers marks over a whole
// test, so later expectations or new bits onto earlier ones. Ad layer, events and run loop are
// global and are reset before and after each test.
constexpr unsigned kClicked = 1, kLoaded = 2, kFailed = 4, kInterstitialLoaded = 8;

bool s_Paused = false;

bool IsPlayerPausedRendering()
{
    return s_Paused;
}

class OrvexAdsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ads::control::Reset();
        ResetPlatformEventsForTests();
        RunLoop::Reset();
        s_Paused = false;
        SetAdPauseSwitch(+[](bool paused) { s_Paused = paused; });
    }
    void TearDown() override
    {
        SetAdPauseSwitch(nullptr);
        ads::control::Reset();
        ResetPlatformEventsForTests();
        RunLoop::Reset();
    }

    // Queues one answer for a banner or interstitial load and brings it to the delegate. WaitIdle
    // comes first so that an answer sent through the worker has arrived before DeliverPending
    // hands it over on this thread. With the default arguments the load succeeds.
    static void Answer(bool banner, const char* error = "", bool onWorker = false)
    {
        ads::control::Answer answer;
        answer.error = error;
        answer.onWorker = onWorker;
        if (banner)
            ads::control::QueueBannerAnswer(answer);
        else
            ads::control::QueueInterstitialAnswer(answer);
        ads::control::WaitIdle();
        ads::DeliverPending();
    }

    // A fixture member, so it outlives the banners in the test bodies that point to it.
    View parent{320.0f, 480.0f, false};
};

TEST_F(OrvexAdsTest, LayoutCodesPlaceTheBannerInItsParent)
{
    struct Case
    {
        int adType;
        int layout;
        float userX, userY;
        float x, y; // the centre once shown
    };
    // For the rectangle the low two bits place it across and the next two down. Layout 6 is 2
    // across and 1 down: right edge, 320 - 150 = 170, and middle, 480 / 2 = 240. Layout 9 (2 << 2
    // | 1) is centred across at the bottom, 480 - 125 = 355. A field of 3 takes the user's
    // coordinate, and -1 has both fields at 3.
    const Case cases[] = {
        // Standard banner (320 x 50): bit 1 is ignored, always centred across.
        {ads::kAdTypeBanner, 2, 0, 0, 160, 25},
        {ads::kAdTypeBanner, 1, 0, 0, 160, 455},
        {ads::kAdTypeBanner, 3 << 2, 0, 0, 160, 25},
        {ads::kAdTypeBanner, -1, 10, 200, 160, 200},
        // Medium rectangle (300 x 250): both fields count.
        {ads::kAdTypeMediumRectangle, 6, 0, 0, 170, 240},
        {ads::kAdTypeMediumRectangle, 0, 0, 0, 150, 125},
        {ads::kAdTypeMediumRectangle, 2 << 2 | 1, 0, 0, 160, 355},
        {ads::kAdTypeMediumRectangle, 3 << 2 | 3, 40, 60, 40, 60},
        {ads::kAdTypeMediumRectangle, -1, 70, 80, 70, 80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.adType << " layout " << c.layout);
        OrvexADBanner banner(&parent, c.layout, c.adType);
        EXPECT_FALSE(banner.IsAdVisible());
        EXPECT_GT(banner.GetCenterY(), 480.0f) << "hidden below the parent until shown";
        // Given before the show and used only where the code asks for it: the standard banner with
        // -1 takes y 200 but drops x 10, as it stays centred at 160.
        banner.PositionForUserLayout(c.userX, c.userY);
        banner.ShowBanner(true);
        EXPECT_TRUE(banner.IsAdVisible());
        EXPECT_FLOAT_EQ(banner.GetCenterX(), c.x);
        EXPECT_FLOAT_EQ(banner.GetCenterY(), c.y);
        EXPECT_FALSE(banner.GetView()->IsHidden());
    }
}

TEST_F(OrvexAdsTest, BannerDelegateEventsPauseAndRaiseDeferredEvents)
{
    OrvexADBanner banner(&parent, 0);
    banner.ShowBanner(true);
    // Layout 0 is the top, and half of the banner's height of 50 is 25.
    ASSERT_FLOAT_EQ(banner.GetCenterY(), 25.0f);
    Answer(true);
    EXPECT_EQ(GetMarkedPlatformEvents(), kLoaded);
    EXPECT_TRUE(banner.GetAd().IsLoaded());

    // An action inside the application pauses until it finishes.
    ads::control::TapBanner(banner.GetAd().Id(), false);
    EXPECT_TRUE(IsPlayerPausedRendering());
    ads::control::FinishBannerAction(banner.GetAd().Id());
    EXPECT_FALSE(IsPlayerPausedRendering());
    EXPECT_EQ(GetMarkedPlatformEvents(), kLoaded | kClicked);
    // One that leaves the application does not pause.
    ads::control::TapBanner(banner.GetAd().Id(), true);
    EXPECT_FALSE(IsPlayerPausedRendering());

    // A failed load hides the banner, even one that was shown; the answer
    // came through the worker thread and reached the delegate here.
    testing::internal::CaptureStdout();
    // Starts another load on the same banner, which the failing answer below then meets.
    ads::control::RefreshBanner(banner.GetAd().Id());
    Answer(true, "no fill", true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADBannerView error: no fill\n");
    EXPECT_FALSE(banner.IsAdVisible());
    EXPECT_GT(banner.GetCenterY(), 480.0f);
    EXPECT_EQ(GetMarkedPlatformEvents(), kLoaded | kClicked | kFailed);
    EXPECT_FALSE(banner.GetAd().IsLoaded());
}

TEST_F(OrvexAdsTest, AnOrientationChangeKeepsAHiddenBannerHidden)
{
    OrvexADBanner hidden(&parent, 0);
    OrvexADBanner shown(&parent, 1);
    shown.ShowBanner(true);
    NotificationCenter::Default().Post(kOrvexInterfaceWillChangeOrientation);
    EXPECT_TRUE(hidden.GetView()->IsHidden());
    // Even the shown banner is hidden for the turn, so it has to remember that it was shown to
    // come back afterwards.
    EXPECT_TRUE(shown.GetView()->IsHidden());
    // The parent is resized between the two notifications, as the second one places the banners by
    // the parent's new size.
    parent.SetFrame(0, 0, 480, 320);
    NotificationCenter::Default().Post(kOrvexInterfaceDidChangeOrientation);
    EXPECT_TRUE(hidden.GetView()->IsHidden());
    EXPECT_GT(hidden.GetCenterY(), 320.0f);
    EXPECT_FALSE(shown.GetView()->IsHidden());
    EXPECT_FLOAT_EQ(shown.GetCenterX(), 240.0f);
    shown.LayoutBanner(1); // placed by the size it had; now by its landscape size
    EXPECT_FLOAT_EQ(shown.GetCenterY(), 320.0f - 16.0f) << "a landscape banner is 32 high";
}

TEST_F(OrvexAdsTest, InterstitialReloadsUnloadsAndPausesWhileShown)
{
    {
        OrvexInterstitialAd once("root", false);
        ads::Interstitial* first = once.GetInterstitial();
        ASSERT_NE(first, nullptr);
        once.ReloadAD();
        EXPECT_NE(once.GetInterstitial(), nullptr) << "a reload loads without auto-reload";
        // The released ad's load still waits beside the new one, and answers are taken in order,
        // so the first answer goes to the old load.
        EXPECT_EQ(ads::control::WaitingInterstitials(), 2);
        Answer(false, "gone"); // the released first ad's load takes it: nobody hears it
        Answer(false);
        // Only the live ad's success is marked; the failure given to the released ad leaves no
        // bit.
        EXPECT_EQ(GetMarkedPlatformEvents(), kInterstitialLoaded);
        ads::control::UnloadInterstitial(once.GetInterstitial()->Id());
        EXPECT_EQ(once.GetInterstitial(), nullptr) << "an unload without auto-reload leaves none";
    }

    OrvexInterstitialAd ad("root", true);
    // Ids are compared rather than pointers, because a new ad could be allocated at the address of
    // the freed one.
    const int firstId = ad.GetInterstitial()->Id();
    Answer(false);
    ad.Show();
    // The cast gives the object's address as an EventListener, which may differ from the address
    // of the ad itself.
    EXPECT_EQ(NotificationCenter::Default().CountObservations(static_cast<const EventListener*>(&ad)), 2u);
    ad.Show();
    EXPECT_EQ(NotificationCenter::Default().CountObservations(static_cast<const EventListener*>(&ad)), 2u)
        << "shown twice, it listens once";
    NotificationCenter::Default().Post(kOrvexViewDidDisappear);
    EXPECT_TRUE(IsPlayerPausedRendering());
    NotificationCenter::Default().Post(kOrvexViewWillAppear);
    EXPECT_FALSE(IsPlayerPausedRendering());
    // The return of the view ends the listening, so a later show has to register again.
    EXPECT_EQ(NotificationCenter::Default().CountObservations(static_cast<const EventListener*>(&ad)), 0u);

    // The finished action reloads on a later turn, not inside the callback.
    ads::control::FinishInterstitialAction(firstId);
    EXPECT_EQ(ad.GetInterstitial()->Id(), firstId);
    RunLoop::RunOneTurn();
    EXPECT_NE(ad.GetInterstitial()->Id(), firstId);

    // A failed load prints and loads again.
    testing::internal::CaptureStdout();
    const int failing = ad.GetInterstitial()->Id();
    Answer(false, "timeout");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADInterstitialAd error: timeout\n");
    // The replacement is there without a run loop turn, unlike the reload after a finished action.
    EXPECT_NE(ad.GetInterstitial()->Id(), failing);
    const std::vector<std::string> journal = ads::control::Journal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "interstitial " + std::to_string(firstId) + " present from root"),
              journal.end());
}
} // namespace
