#include "Platform/OS/LocalNotifications.h"
#include "Platform/OS/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class LocalNotificationsTest : public ::testing::Test
{
protected:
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
    EXPECT_EQ(OSLocalNotificationJournal(),
              (std::vector<std::string>{"schedule 1002.000", "schedule 1001.000", "schedule now", "receive now",
                                        "receive 1001.000", "receive 1002.000", "clear received"}));
}

TEST_F(LocalNotificationsTest, ARepeatingNotificationStaysScheduledAndAMissedStretchArrivesOnce)
{
    OSScheduleLocalNotification(At(1000.5, "every minute", kOSCalendarUnitMinute));
    OSScheduleLocalNotification(At(1000.5, "every month", 8)); // no fixed length: once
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
    EXPECT_EQ(OSReceivedLocalNotificationCount(), 3);
}

} // namespace
