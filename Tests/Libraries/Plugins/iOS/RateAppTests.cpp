/*
 * Checks when the rating prompt opens, what its buttons change and which store page a rating leads
 * to. The controller reads its time from s_Now and its version from a test setting, so a day
 * passes by assignment. Event sends one counted event through the C bridge; the tests then answer
 * the simulated alert and look at the stored preferences, the platform journal or the system log.
 * State lives in both the shared controller and the preferences, so a fresh start has to reset
 * both.
 */
#include "Libraries/Plugins/iOS/DravikUtilities/DravikRateApp.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/PreferencesStore.h"
#include "Platform/SystemUI/SystemUI.h"
#include "Runtime/Platform/Platform.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr double kHour = 3600.0;
double s_Now = 0.0;

class RateAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        systemui::Reset();
        DravikRateApp::ResetForTests();
        DravikRateApp::SetClockForTests([] { return s_Now; });
        DravikRateApp::SetAppVersionForTests("1.0");
        GetStandardUserDefaults().DeleteAll();
        ClearPlatformJournal();
        DravikPlugins::SetSystemLogCapture(true);
        DravikPlugins::SetSystemLogEcho(false);
        // The start must not be 0, because a stored date of "0" stands for a date not set yet.
        s_Now = 1.7e9;
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        DravikRateApp::SetClockForTests(nullptr);
        DravikRateApp::ResetForTests();
        GetStandardUserDefaults().DeleteAll();
        GetStandardUserDefaults().Synchronize();
        OSDeviceSetSystemVersion("");
        systemui::Reset();
    }
    // One counted event with the game's thresholds; whether the prompt opened.
    bool Event()
    {
        // The last two arguments are the thresholds: 10 events, and 24 hours since the first event
        // or the last reminder.
        DravikRateApp_AskForReview("Rate", "Enjoying it?", "123456", 10, 24);
        return systemui::IsAlertOpen();
    }
    TemporaryDataRoot root;
    static int32_t Count() { return GetStandardUserDefaults().GetInt(DravikRateApp::kEventCountKey); }
};

TEST_F(RateAppTest, ThePromptWaitsForTenEventsAndADayAfterTheFirst)
{
    const double first = s_Now;
    for (int i = 1; i <= 9; ++i)
    {
        s_Now = first + 30 * kHour; // time is no help before the 10th event
        ASSERT_FALSE(Event()) << i;
    }
    EXPECT_EQ(Count(), 9);

    DravikRateApp::ResetForTests();
    // The version has to be set again after the reset, while the steps below rely on the test
    // clock staying in place.
    DravikRateApp::SetAppVersionForTests("1.0");
    GetStandardUserDefaults().DeleteAll();
    s_Now = first;
    ASSERT_FALSE(Event());
    // The time grows with i and ends at 23.9 hours with 12 events counted, so only the day is
    // still missing.
    for (int i = 2; i <= 12; ++i)
    {
        s_Now = first + (23.9 * kHour) * i / 12; // count met, day not over
        ASSERT_FALSE(Event()) << i;
    }
    // Exactly 24 hours is enough, so the limit itself counts as reached.
    s_Now = first + 24 * kHour;
    ASSERT_TRUE(Event());
    // Tests answer the alert through kDontAskAgain, kRateNow and kRemindLater, so this order and
    // those constants must change together.
    EXPECT_EQ(systemui::OpenAlertButtons(),
              (std::vector<std::string>{"Don't Ask Again", "Yes, rate it!", "Remind Me Later"}));
}

TEST_F(RateAppTest, RemindMeLaterRestartsTheCountAndTheDay)
{
    const double first = s_Now;
    // Nine events now and a tenth 25 hours later meet both thresholds at once.
    for (int i = 0; i < 9; ++i)
        Event();
    s_Now = first + 25 * kHour;
    ASSERT_TRUE(Event());
    ASSERT_TRUE(systemui::PickAlertButton(DravikRateApp::kRemindLater));
    EXPECT_EQ(Count(), 0);
    const double reminded = s_Now;

    // The clock stands still at the moment of the reminder, so 15 events pass the count of 10
    // while no time has gone by.
    for (int i = 0; i < 15; ++i)
        ASSERT_FALSE(Event()) << i; // count met again, reminder too young
    // The day is measured from the reminder; measured from the first event it would have been over
    // all along.
    s_Now = reminded + 24 * kHour;
    EXPECT_TRUE(Event());
    ASSERT_TRUE(systemui::PickAlertButton(DravikRateApp::kRemindLater));
    s_Now += 48 * kHour;
    for (int i = 0; i < 9; ++i)
        ASSERT_FALSE(Event()) << i; // day over, count not
    EXPECT_TRUE(Event());
}

TEST_F(RateAppTest, DecliningStopsThresholdPromptsUntilANewVersionWhichResetsAllKeys)
{
    for (int i = 0; i < 9; ++i)
        Event();
    s_Now += 25 * kHour;
    ASSERT_TRUE(Event());
    ASSERT_TRUE(systemui::PickAlertButton(DravikRateApp::kDontAskAgain));
    s_Now += 100 * kHour;
    for (int i = 0; i < 20; ++i)
        ASSERT_FALSE(Event());
    // Ten events came before the choice and 20 after it: declining silences the prompt, but
    // counting goes on.
    EXPECT_EQ(Count(), 30);

    // The direct ask shows whatever was chosen.
    DravikRateApp_AskForReviewNow("Rate", "Now?", "123456");
    EXPECT_TRUE(systemui::IsAlertOpen());
    ASSERT_TRUE(systemui::PickAlertButton(DravikRateApp::kRateNow));
    EXPECT_TRUE(DravikRateApp::SharedInstance().DidRate());

    PreferencesStore& defaults = GetStandardUserDefaults();
    // Nonzero values are planted so that the zeros checked below can only come from the change of
    // version.
    defaults.SetInt(DravikRateApp::kUseCountKey, 5);
    defaults.SetString(DravikRateApp::kReminderRequestDateKey, "12345");
    DravikRateApp::SetAppVersionForTests("1.1");
    // The event that notices the new version first resets the keys and then counts itself, which
    // leaves the count at 1.
    EXPECT_FALSE(Event());
    EXPECT_EQ(defaults.GetString(DravikRateApp::kCurrentVersionKey), "1.1");
    EXPECT_EQ(defaults.GetString(DravikRateApp::kFirstUseDateKey), "0"); // set by the next event
    // The default of -1 tells a stored 0 from a key that is missing.
    EXPECT_EQ(defaults.GetInt(DravikRateApp::kUseCountKey, -1), 0);
    EXPECT_EQ(defaults.GetInt(DravikRateApp::kEventCountKey), 1);
    EXPECT_EQ(defaults.GetString(DravikRateApp::kReminderRequestDateKey), "0");
    EXPECT_EQ(defaults.GetInt(DravikRateApp::kDeclinedToRateKey, -1), 0);
    EXPECT_EQ(defaults.GetInt(DravikRateApp::kRatedCurrentVersionKey, -1), 0);
    // The event that did the reset left the first-use date at 0; this next one stores the current
    // time.
    Event();
    EXPECT_EQ(std::stod(defaults.GetString(DravikRateApp::kFirstUseDateKey)), s_Now);
}

TEST_F(RateAppTest, RatingOpensTheStorePageForTheSystemVersion)
{
    // The product view needs both the StoreKit switch and an available view. 7.1 has only the view
    // and 7.0 only the switch, so both open a URL, while 9.3 has both. Without the product view,
    // the system version picks among three forms of URL.
    const struct
    {
        const char* system;
        bool storeKit;
        bool productView;
        const char* opened; // empty: the product view
    } cases[] = {
        {"7.1", false, true, "OpenURL itms-apps://store.example.invalid/app/id987"},
        {"7.0", true, false, "OpenURL itms-apps://store.example.invalid/app/id987"},
        {"8.4", false, false,
         "OpenURL itms-apps://store.example.invalid/WebObjects/MZStore.woa/wa/viewContentsUserReviews?"
         "id=987&onlyLatestVersion=true&pageNumber=0&sortOrdering=1&type=Purple+Software"},
        {"6.1", false, false,
         "OpenURL itms-apps://classic.store.example.invalid/WebObjects/MZStore.woa/wa/"
         "viewContentsUserReviews?type=Purple+Software&id=987"},
        {"9.3", true, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.system);
        DravikRateApp::ResetForTests();
        DravikRateApp::SetProductViewAvailableForTests(c.productView);
        DravikRateApp::SharedInstance().SetUseStoreKit(c.storeKit);
        OSDeviceSetSystemVersion(c.system);
        // Cleared just before the ask, because the journal is compared as a whole and may hold
        // only what this rating opens.
        ClearPlatformJournal();
        // The ID is read up to its first character that is no digit, so 987xyz opens app 987.
        DravikRateApp_AskForReviewNow("Rate", "Now?", "987xyz");
        ASSERT_TRUE(systemui::PickAlertButton(DravikRateApp::kRateNow));
        if (*c.opened)
            EXPECT_EQ(GetPlatformJournal(), std::vector<std::string>{c.opened});
        else
        {
            EXPECT_TRUE(GetPlatformJournal().empty());
            // The app ID is held while the product view is up and is gone once the view reports
            // that it has finished.
            EXPECT_EQ(DravikRateApp::SharedInstance().PresentedProductView(), 987);
            DravikRateApp::SharedInstance().ProductViewControllerDidFinish();
            EXPECT_FALSE(DravikRateApp::SharedInstance().PresentedProductView());
        }
        EXPECT_TRUE(DravikRateApp::SharedInstance().DidRate());
    }
}

TEST_F(RateAppTest, AnAppIdWithoutDigitsIsRefusedWithOneLine)
{
    // Fetching the instance first keeps anything logged at its creation out of the first count.
    DravikRateApp::SharedInstance();
    // The digits must come first: id123 is refused, although 987xyz passes in the test above.
    for (const char* id : {"", "abc", "id123", "-"})
    {
        DravikPlugins::TakeSystemLogEntries();
        DravikRateApp_AskForReviewNow("Rate", "Now?", id);
        EXPECT_FALSE(systemui::IsAlertOpen()) << id;
        std::vector<std::string> lines = DravikPlugins::TakeSystemLogEntries();
        ASSERT_EQ(lines.size(), 2u) << id; // the bridge's own line, then the refusal
        EXPECT_NE(lines[1].find("refused"), std::string::npos);
    }
    EXPECT_TRUE(GetPlatformJournal().empty());
}

} // namespace
