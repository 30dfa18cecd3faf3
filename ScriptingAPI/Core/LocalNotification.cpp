/*
 * Registers the local-notification types with the script runtime and forwards their members to the
 * engine. A LocalNotification acquires its native side through InitWrapper while it is constructed
 * and gives it up through Destroy, which the finalizer also calls. A fire date given as a DateTime
 * becomes seconds since 2001, using reference ticks that the static constructor computes, and then
 * takes the same route as a date given in seconds. NotificationServices holds no state and works
 * through static calls.
 */
#include "ScriptingAPI/Core/LocalNotification.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <cstddef>

using OrvexEngine::iOS::CalendarUnit;

// Names and values are paired by hand, so a new enumerator in the header needs its own entry here
// to be visible by name.
ZELKOR_REGISTER_ENUM(OrvexEngine::iOS::CalendarUnit, "OrvexEngine.iOS", "CalendarUnit", "OrvexEngine")
{
    b.Value("Era", CalendarUnit::Era)
        .Value("Year", CalendarUnit::Year)
        .Value("Month", CalendarUnit::Month)
        .Value("Day", CalendarUnit::Day)
        .Value("Hour", CalendarUnit::Hour)
        .Value("Minute", CalendarUnit::Minute)
        .Value("Second", CalendarUnit::Second)
        .Value("Week", CalendarUnit::Week)
        .Value("Weekday", CalendarUnit::Weekday)
        .Value("WeekdayOrdinal", CalendarUnit::WeekdayOrdinal)
        .Value("Quarter", CalendarUnit::Quarter);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::iOS::LocalNotification, "OrvexEngine.iOS", "LocalNotification", "OrvexEngine")
{
    b.Sealed();
    // Only registered here: the runtime runs Cctor when it initialises the class, which
    // EnsureStatics requests.
    b.StaticConstructor<&OrvexEngine::iOS::LocalNotification::Cctor>();
    ZELKOR_FIELD(notificationWrapper, Private);
    ZELKOR_STATIC_FIELD(m_NSReferenceDateTicks, Private);
    ZELKOR_METHOD(SetFireDateTime);
    ZELKOR_METHOD(SetFireDate);
    ZELKOR_METHOD(set_repeatInterval);
    ZELKOR_METHOD(set_alertBody);
    ZELKOR_METHOD(set_applicationIconBadgeNumber);
    ZELKOR_METHOD(InitWrapper);
    ZELKOR_METHOD(Destroy);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::iOS::NotificationServices, "OrvexEngine.iOS", "NotificationServices", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_METHOD(get_localNotificationCount);
    ZELKOR_METHOD(GetLocalNotification);
    ZELKOR_METHOD(GetLocalNotifications);
    ZELKOR_METHOD(ScheduleLocalNotification);
    ZELKOR_METHOD(CancelAllLocalNotifications);
    ZELKOR_METHOD(ClearLocalNotifications);
}

namespace OrvexEngine::iOS
{

using System::Object;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

// Stays 0 until Cctor has run. Code that reads it calls EnsureStatics first; otherwise the
// subtraction in SetFireDateTime would leave the date's full tick count, measured from year 1.
int64_t LocalNotification::m_NSReferenceDateTicks = 0;

namespace
{
// Asks the runtime to initialise the class, so that Cctor has filled the reference ticks. The
// class pointer is looked up once and kept, while the request is repeated on each call.
void EnsureStatics()
{
    static ZelkorClass* const s_Class = zelkor::ClassOf<LocalNotification>();
    zelkor_runtime_class_init(s_Class);
}
} // namespace

// The base part is constructed first, then the native side, so the setters have something to act
// on as soon as construction ends.
void LocalNotification::Ctor()
{
    Object::Ctor();
    InitWrapper();
}

void LocalNotification::Cctor()
{
    // Ticks count from 1 January of year 1, so this is 730485 days of 864000000000 ticks, or
    // 631139040000000000. The Utc kind matches the universal time it is subtracted from.
    m_NSReferenceDateTicks = System::DateTime::Make(2001, 1, 1, 0, 0, 0, 0, System::DateTimeKind::Utc).get_Ticks();
}

void LocalNotification::Finalize()
{
    // The base finalizer runs whatever the release does.
    try
    {
        Destroy();
    }
    catch (...)
    {
        // The rethrow leaves the method here, so the call after the try block is not reached and
        // the base finalizer still runs just once.
        Object::Finalize();
        throw;
    }
    Object::Finalize();
}

// Converts to universal time before subtracting, so a local date does not carry its zone offset
// into the result. For 2 January 2001 00:00:00 UTC the difference is 864000000000 ticks, which
// gives 86400.0 seconds; dates before 2001 come out negative.
void LocalNotification::SetFireDateTime(System::DateTime date)
{
    EnsureStatics();
    const int64_t ticks = date.ToUniversalTime().get_Ticks() - m_NSReferenceDateTicks;
    // A tick is 100 nanoseconds. Converting to double before the division keeps fractions of a
    // second: 15000000 ticks give 1.5, where integer division would give 1.
    SetFireDate(double(ticks) / 10000000.0);
}

void LocalNotification::SetFireDate(double secondsSince2001)
{
    static InternalCall<void(LocalNotification*, double)> s_Call("OrvexEngine.iOS.LocalNotification::SetFireDate",
                                                                 kInstanceCall);
    s_Call(this, secondsSince2001);
}

void LocalNotification::set_repeatInterval(CalendarUnit value)
{
    static InternalCall<void(LocalNotification*, CalendarUnit)> s_Call(
        "OrvexEngine.iOS.LocalNotification::set_repeatInterval", kInstanceCall);
    s_Call(this, value);
}

void LocalNotification::set_alertBody(System::String* value)
{
    static InternalCall<void(LocalNotification*, System::String*)> s_Call(
        "OrvexEngine.iOS.LocalNotification::set_alertBody", kInstanceCall);
    s_Call(this, value);
}

void LocalNotification::set_applicationIconBadgeNumber(int32_t value)
{
    static InternalCall<void(LocalNotification*, int32_t)> s_Call(
        "OrvexEngine.iOS.LocalNotification::set_applicationIconBadgeNumber", kInstanceCall);
    s_Call(this, value);
}

System::Collections::IDictionary* LocalNotification::get_userInfo()
{
    static InternalCall<Object*(LocalNotification*)> s_Call("OrvexEngine.iOS.LocalNotification::get_userInfo",
                                                            kInstanceCall);
    // The call answers a plain Object, and As turns it into the interface pointer callers expect.
    return zelkor::As<System::Collections::IDictionary>(s_Call(this));
}

void LocalNotification::set_userInfo(System::Collections::IDictionary* value)
{
    // Interface pointers are no script references: the object crosses.
    static InternalCall<void(LocalNotification*, Object*)> s_Call("OrvexEngine.iOS.LocalNotification::set_userInfo",
                                                                  kInstanceCall);
    // The null test comes first because ZelkorObjectOf is called through the pointer; a null
    // dictionary is passed on as null.
    s_Call(this, value != nullptr ? value->ZelkorObjectOf() : nullptr);
}

void LocalNotification::InitWrapper()
{
    static InternalCall<void(LocalNotification*)> s_Call("OrvexEngine.iOS.LocalNotification::InitWrapper",
                                                         kInstanceCall);
    s_Call(this);
}

// Reached from script code and from Finalize, which does not check for an earlier explicit
// release.
void LocalNotification::Destroy()
{
    static InternalCall<void(LocalNotification*)> s_Call("OrvexEngine.iOS.LocalNotification::Destroy", kInstanceCall);
    s_Call(this);
}

int32_t NotificationServices::get_localNotificationCount()
{
    static InternalCall<int32_t()> s_Call("OrvexEngine.iOS.NotificationServices::get_localNotificationCount",
                                          kStaticCall);
    return s_Call();
}

LocalNotification* NotificationServices::GetLocalNotification(int32_t index)
{
    static InternalCall<LocalNotification*(int32_t)> s_Call(
        "OrvexEngine.iOS.NotificationServices::GetLocalNotification", kStaticCall);
    return s_Call(index);
}

// Reads the count once and fetches the elements one by one: a count of 3 asks for indices 0, 1 and
// 2. With no notifications the result is an empty array, not null.
System::Array<LocalNotification*>* NotificationServices::GetLocalNotifications()
{
    const int32_t count = get_localNotificationCount();
    auto* notifications = System::Array<LocalNotification*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*notifications)[i] = GetLocalNotification(i);
    return notifications;
}

void NotificationServices::ScheduleLocalNotification(LocalNotification* notification)
{
    static InternalCall<void(LocalNotification*)> s_Call(
        "OrvexEngine.iOS.NotificationServices::ScheduleLocalNotification", kStaticCall);
    s_Call(notification);
}

void NotificationServices::CancelAllLocalNotifications()
{
    static InternalCall<void()> s_Call("OrvexEngine.iOS.NotificationServices::CancelAllLocalNotifications",
                                       kStaticCall);
    s_Call();
}

void NotificationServices::ClearLocalNotifications()
{
    static InternalCall<void()> s_Call("OrvexEngine.iOS.NotificationServices::ClearLocalNotifications", kStaticCall);
    s_Call();
}

} // namespace OrvexEngine::iOS
