#include "Runtime/Platform/iOS/LocalNotifications.h"

#include "Platform/OS/LocalNotifications.h"

void LocalNotificationCreate(LocalNotificationHolder& holder)
{
    holder.notification = new OSLocalNotification();
}

void LocalNotificationRelease(LocalNotificationHolder& holder)
{
    delete holder.notification;
    holder.notification = nullptr;
}

void LocalNotificationSetFireDate(LocalNotificationHolder& holder, double secondsSince2001)
{
    if (holder.notification == nullptr)
        return;
    holder.notification->hasFireDate = true;
    holder.notification->fireDate = secondsSince2001;
}

void LocalNotificationSetRepeatInterval(LocalNotificationHolder& holder, int32_t calendarUnit)
{
    if (holder.notification != nullptr)
        holder.notification->repeatInterval = calendarUnit;
}

void LocalNotificationSetAlertBody(LocalNotificationHolder& holder, const char* utf8)
{
    if (holder.notification == nullptr)
        return;
    holder.notification->hasAlertBody = utf8 != nullptr;
    holder.notification->alertBody = utf8 != nullptr ? utf8 : "";
}

void LocalNotificationSetBadgeNumber(LocalNotificationHolder& holder, int32_t number)
{
    if (holder.notification != nullptr)
        holder.notification->badgeNumber = number;
}

int ReceivedLocalNotificationCount()
{
    return OSReceivedLocalNotificationCount();
}

LocalNotificationHolder* CopyReceivedLocalNotification(int index)
{
    const OSLocalNotification* received = OSReceivedLocalNotification(index);
    return new LocalNotificationHolder{received != nullptr ? new OSLocalNotification(*received) : nullptr};
}

void ClearReceivedLocalNotifications()
{
    OSClearReceivedLocalNotifications();
}

void PlatformScheduleLocalNotification(LocalNotificationHolder& holder)
{
    if (holder.notification != nullptr)
        OSScheduleLocalNotification(*holder.notification);
}

void PlatformCancelAllLocalNotifications()
{
    OSCancelAllLocalNotifications();
}
