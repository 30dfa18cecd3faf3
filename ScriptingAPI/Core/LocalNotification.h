#pragma once
// OrvexEngine.iOS.LocalNotification: the handle of one platform local
// notification (fire date, repeat interval, alert text, badge number, user
// information), released by Destroy or the finalizer; NotificationServices
// schedules and cancels them and hands out copies of the received ones.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace OrvexEngine::iOS
{

// Calendar-unit codes, passed to the platform unchanged.
enum class CalendarUnit : int32_t
{
    Era = 2,
    Year = 4,
    Month = 8,
    Day = 16,
    Hour = 32,
    Minute = 64,
    Second = 128,
    Week = 256,
    Weekday = 512,
    WeekdayOrdinal = 1024,
    Quarter = 2048,
};

class LocalNotification final : public System::Object
{
    ZELKOR_CLASS(LocalNotification, System::Object)

    void Ctor();
    static void Cctor();
    void Finalize() override;

    void SetFireDateTime(System::DateTime date);
    void SetFireDate(double secondsSince2001);
    void set_repeatInterval(CalendarUnit value);
    void set_alertBody(System::String* value);
    void set_applicationIconBadgeNumber(int32_t value);
    // Null when the handle's notification is gone; the Hashtable's interface otherwise.
    System::Collections::IDictionary* get_userInfo();
    void set_userInfo(System::Collections::IDictionary* value);
    void InitWrapper();
    void Destroy();

    void* notificationWrapper;

    // The ticks of 1 January 2001 00:00:00 UTC.
    static int64_t m_NSReferenceDateTicks;
};

class NotificationServices final : public System::Object
{
    ZELKOR_CLASS(NotificationServices, System::Object)

    static int32_t get_localNotificationCount();
    static LocalNotification* GetLocalNotification(int32_t index);
    static System::Array<LocalNotification*>* GetLocalNotifications();
    static void ScheduleLocalNotification(LocalNotification* notification);
    static void CancelAllLocalNotifications();
    static void ClearLocalNotifications();
};

} // namespace OrvexEngine::iOS

ZELKOR_ENUM(OrvexEngine::iOS::CalendarUnit);
