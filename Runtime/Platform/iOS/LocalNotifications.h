#pragma once
// The device layer's local notifications over the OS layer's notification
// centre (Platform/OS/LocalNotifications.h): a holder keeps one platform
// notification of its own, which the setters change while it is not
// scheduled; scheduling copies it. Every function does nothing for a holder
// without a notification. Main thread only.
#include <cstdint>

struct OSLocalNotification;

struct LocalNotificationHolder
{
    OSLocalNotification* notification;
};

// Fills the holder with a new, empty notification.
void LocalNotificationCreate(LocalNotificationHolder& holder);
// Releases the holder's notification and empties the holder.
void LocalNotificationRelease(LocalNotificationHolder& holder);
void LocalNotificationSetFireDate(LocalNotificationHolder& holder, double secondsSince2001);
void LocalNotificationSetRepeatInterval(LocalNotificationHolder& holder, int32_t calendarUnit);
// Null removes the alert text; an empty text is a text.
void LocalNotificationSetAlertBody(LocalNotificationHolder& holder, const char* utf8);
void LocalNotificationSetBadgeNumber(LocalNotificationHolder& holder, int32_t number);

int ReceivedLocalNotificationCount();
// A new holder with a copy of the received notification at the index (the
// caller checks the index; outside the list the holder is empty).
LocalNotificationHolder* CopyReceivedLocalNotification(int index);
void ClearReceivedLocalNotifications();
void PlatformScheduleLocalNotification(LocalNotificationHolder& holder);
void PlatformCancelAllLocalNotifications();
