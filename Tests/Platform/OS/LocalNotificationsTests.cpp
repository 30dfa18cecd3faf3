/*
 * Checks scheduling, delivery, repetition and storage of local notifications against a virtual
 * clock. Scheduled entries survive a reset through a file under the data root. Delivery puts the
 * due entries, and opening puts the earliest one, on a received list that is read by index. The
 * clock is a start value plus the virtual refreshes of RunLoop at 60 per second, so a test
 * advances the refreshes first and then asks for delivery. The last test feeds the file parser
 * directly.
 */
#include "Platform/OS/LocalNotifications.h"
#include "Platform/OS/RunLoop.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class LocalNotificationsTest : public ::testing::Test
{
protected:
    // The root member is constructed before SetUp and destroyed after TearDown, so both resets run
    // while the temporary data root is in place.
    void SetUp() override
    {
        RunLoop::Reset();
        OSResetLocalNotifications();
        OSSetLocalNotificationClockStart(1000.0);
    }
    void TearDown() override
    {
        OSResetLocalNotifications();
        RunLoop::Reset();
    }

    // Scheduled notifications are kept under the data root.
    TemporaryDataRoot root;

    static OSLocalNotification At(double fireDate, const char* body, int32_t repeat = 0)
    {
        OSLocalNotification notification;
        notification.hasFireDate = true;
        notification.fireDate = fireDate;
        notification.hasAlertBody = true;
        notification.alertBody = body;
        notification.repeatInterval = repeat;
        return notification;
    }
};

TEST_F(LocalNotificationsTest, ScheduledNotificationsArriveInFireOrderAsTheVirtualClockPassesThem)
{
    OSScheduleLocalNotification(At(1002.0, "later"));
    OSScheduleLocalNotification(At(1001.0, "sooner"));
    OSScheduleLocalNotification(OSLocalNotification{}); // no date: due at once
    EXPECT_EQ(OSDeliverDueLocalNotifications(), 1);
    ASSERT_EQ(OSReceivedLocalNotificationCount(), 1);
    EXPECT_FALSE(OSReceivedLocalNotification(0)->hasFireDate);

    RunLoop::AdvanceVirtualRefreshes(120); // two seconds
    // 120 refreshes at 60 per second add 2 s to 1000, so the notification for exactly 1002.0 is
    // due: the limit is inclusive.
    EXPECT_DOUBLE_EQ(OSLocalNotificationClock(), 1002.0);
    EXPECT_EQ(OSDeliverDueLocalNotifications(), 2);
    ASSERT_EQ(OSReceivedLocalNotificationCount(), 3);
    EXPECT_EQ(OSReceivedLocalNotification(1)->alertBody, "sooner");
    EXPECT_EQ(OSReceivedLocalNotification(2)->alertBody, "later");
    EXPECT_EQ(OSReceivedLocalNotification(3), nullptr);
    EXPECT_EQ(OSReceivedLocalNotification(-1), nullptr);
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 0);

    OSClearReceivedLocalNotifications();
    EXPECT_EQ(OSReceivedLocalNotificationCount(), 0);
    // The journal has the "schedule" lines in call order and the "receive" lines in fire order; an
    // undated entry is written as "now".
    EXPECT_EQ(OSLocalNotificationJournal(),
              (std::vector<std::string>{"schedule 1002.000", "schedule 1001.000", "schedule now", "receive now",
                                        "receive 1001.000", "receive 1002.000", "clear received"}));
}

TEST_F(LocalNotificationsTest, ARepeatingNotificationStaysScheduledAndAMissedStretchArrivesOnce)
{
    OSScheduleLocalNotification(At(1000.5, "every minute", kOSCalendarUnitMinute));
    OSScheduleLocalNotification(At(1000.5, "every month", 8)); // no fixed length: once
    // The clock reaches 1200. The minute repeat was due at 1000.5, 1060.5, 1120.5 and 1180.5 but
    // is delivered once. The monthly one is delivered once too and then leaves the schedule.
    RunLoop::AdvanceVirtualRefreshes(60 * 200);                // 200 s: three minutes missed
    EXPECT_EQ(OSDeliverDueLocalNotifications(), 2);
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 1);
    // Next at 1240.5: on the minute of the first date, not a minute after the clock.
    RunLoop::AdvanceVirtualRefreshes(60 * 40);
    EXPECT_EQ(OSDeliverDueLocalNotifications(), 0);
    RunLoop::AdvanceVirtualRefreshes(60);
    EXPECT_EQ(OSDeliverDueLocalNotifications(), 1);

    OSCancelAllLocalNotifications();
    RunLoop::AdvanceVirtualRefreshes(60 * 600);
    EXPECT_EQ(OSDeliverDueLocalNotifications(), 0);
    // One from the monthly entry and two from the minute entry; the 600 s after the cancel add
    // none.
    EXPECT_EQ(OSReceivedLocalNotificationCount(), 3);
}

TEST_F(LocalNotificationsTest, ScheduledNotificationsAreKeptUnderTheDataRootAndOpenedFirstComesFirst)
{
    OSLocalNotification later = At(5000.0, "later");
    OSLocalNotification sooner = At(2000.0, "sooner", kOSCalendarUnitHour);
    sooner.hasUserInfo = true;
    sooner.userInfo = OSNotificationValue::Dictionary();
    OSNotificationValue date;
    date.kind = OSNotificationValue::kDate;
    date.real = 12.5;
    OSNotificationValue data;
    data.kind = OSNotificationValue::kData;
    // The length of 3 is given because the text starts with a zero byte.
    data.text = std::string("\x00\x01\xff", 3);
    sooner.userInfo.AddEntry(OSNotificationValue::String("when"), date);
    sooner.userInfo.AddEntry(OSNotificationValue::String("bytes"), data);
    sooner.userInfo.AddEntry(OSNotificationValue::String("n"), OSNotificationValue::Int32(-3));
    OSScheduleLocalNotification(later);
    OSScheduleLocalNotification(sooner);

    // A later start of the application finds them again, every kind kept.
    OSResetLocalNotifications();
    ASSERT_EQ(OSScheduledLocalNotificationCount(), 2);
    ASSERT_TRUE(OSOpenScheduledLocalNotification());
    ASSERT_EQ(OSReceivedLocalNotificationCount(), 1);
    const OSLocalNotification* opened = OSReceivedLocalNotification(0);
    EXPECT_EQ(opened->alertBody, "sooner");
    ASSERT_TRUE(opened->hasUserInfo);
    ASSERT_EQ(opened->userInfo.EntryCount(), 3);
    // Keys and values alternate in elements, so the values of the three entries are at 1, 3 and 5.
    EXPECT_EQ(opened->userInfo.elements[1].kind, OSNotificationValue::kDate);
    EXPECT_EQ(opened->userInfo.elements[1].real, 12.5);
    EXPECT_EQ(opened->userInfo.elements[3].kind, OSNotificationValue::kData);
    EXPECT_EQ(opened->userInfo.elements[3].text, std::string("\x00\x01\xff", 3));
    EXPECT_EQ(opened->userInfo.elements[5].integer, -3);
    // The repeating one stays for its next date; the next open takes "later".
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 2);
    // The hourly repeat has moved from 2000 to 5600, which puts 5000 first.
    ASSERT_TRUE(OSOpenScheduledLocalNotification());
    EXPECT_EQ(OSReceivedLocalNotification(1)->alertBody, "later") << "the repeat is an hour on, after it";
    OSCancelAllLocalNotifications();
    OSResetLocalNotifications();
    // The cancel has to reach the file too, otherwise the reset would bring the repeating entry
    // back.
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 0);
    EXPECT_FALSE(OSOpenScheduledLocalNotification());
}

TEST(LocalNotificationsFile, EntriesItCannotReadAreLeftOutAndOtherTextIsRefused)
{
    std::vector<OSLocalNotification> read;
    std::string error;
    ASSERT_TRUE(OSParseScheduledLocalNotifications(
        R"({"scheduled":[{"fireDate":10,"alertBody":"a"},{"fireDate":"x"},{"badge":1.5},7,)"
        R"({"userInfo":[9,[[0,"k"]]]},{"userInfo":[8,[[0,"k"]]]},{"repeatInterval":16,"userInfo":[9,[[0,"k"],[3,5]]]}]})",
        read, error))
        << error;
    // The first and last entries remain. Left out are a text as date, a fractional badge, a bare
    // number and two userInfo values that do not hold a key with its value under 9.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].alertBody, "a");
    EXPECT_EQ(read[0].fireDate, 10.0);
    EXPECT_EQ(read[1].repeatInterval, kOSCalendarUnitDay);
    ASSERT_EQ(read[1].userInfo.EntryCount(), 1);
    EXPECT_EQ(read[1].userInfo.elements[1].kind, OSNotificationValue::kInt64);
    // The vector still holds two entries from the call above, so the first refusal shows that the
    // output is emptied.
    for (const char* bad : {"", "[]", R"({"scheduled":1})", R"({"other":[]})", "{\"scheduled\":[]} x"})
    {
        EXPECT_FALSE(OSParseScheduledLocalNotifications(bad, read, error)) << bad;
        EXPECT_TRUE(read.empty());
    }
}
} // namespace
