/*
 * Schedules, cancels and reads back local notifications through one component made on first use.
 * The static calls fetch that component from get_Instance and pass the work to its virtual
 * methods, which the device class overrides with calls to the platform's notification services. A
 * scheduled request travels as JSON text inside the platform notification; CheckLaunchNotification
 * later turns that text into a received record and raises NotificationReceived. The list of
 * allowed kinds starts empty, so AllowKind must be called for a kind before Schedule accepts a
 * request of it.
 */
#include "Game/Services/Notifications/LocalNotifications.h"

#include "Game/Services/Conditions/ScheduleCondition.h"
#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Platform/ServiceSingleton.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Core/Application.h"

ZELKOR_REGISTER_CLASS(Dravik::LocalNotifications, "Dravik", "LocalNotifications", "Game")
{
    ZELKOR_STATIC_FIELD(NotificationReceived, Public);
    ZELKOR_STATIC_FIELD(ScheduleCallback, Public);
    ZELKOR_STATIC_FIELD(enabled, Private);
    ZELKOR_STATIC_FIELD(VerboseLogging, Public);
    ZELKOR_STATIC_FIELD(allowedKinds, Private);
    ZELKOR_METHOD(get_Instance);
    ZELKOR_METHOD(SetEnabled);
    ZELKOR_METHOD(IsEnabled);
    ZELKOR_METHOD(AllowKind);
    ZELKOR_METHOD(HandleLaunchNotification);
    ZELKOR_METHOD(ClearDelivered);
    ZELKOR_METHOD(CancelAll);
    ZELKOR_METHOD(Schedule);
    ZELKOR_METHOD(RequestSchedule);
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(CheckLaunchNotification);
    ZELKOR_METHOD(ClearDeliveredNotifications);
    ZELKOR_METHOD(CancelAllNotifications);
    ZELKOR_METHOD(ScheduleRequest);
    ZELKOR_METHOD(SetEnabledImpl);
    ZELKOR_METHOD(IsEnabledImpl);
    ZELKOR_METHOD(SkipOperation);
}

ZELKOR_REGISTER_CLASS(Dravik::LocalNotificationsDevice, "Dravik", "LocalNotificationsDevice", "Game")
{
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(CheckLaunchNotification);
    ZELKOR_METHOD(ClearDeliveredNotifications);
    ZELKOR_METHOD(CancelAllNotifications);
    ZELKOR_METHOD(ScheduleRequest);
}

namespace Dravik
{

using OrvexEngine::iOS::CalendarUnit;
using OrvexEngine::iOS::NotificationServices;
using System::String;

LocalNotifications::ReceivedHandler* LocalNotifications::NotificationReceived = nullptr;
LocalNotifications::ScheduleHandler* LocalNotifications::ScheduleCallback = nullptr;
zelkor::EngineRef<LocalNotifications> LocalNotifications::instance;
zelkor::EngineRef<OrvexEngine::GameObject> LocalNotifications::instanceObject;
bool LocalNotifications::enabled = true;
bool LocalNotifications::VerboseLogging = true;
// Null until first needed; reach it through AllowedKinds(), which makes the list.
System::Collections::Generic::List<int32_t>* LocalNotifications::allowedKinds = nullptr;

namespace
{

// The platform value for which get_Instance makes the device class; with any other value it makes
// the base class.
constexpr int32_t kDevicePlatform = 8;

System::Collections::Generic::List<int32_t>* AllowedKinds()
{
    if (!LocalNotifications::allowedKinds)
        LocalNotifications::allowedKinds = zelkor::New<System::Collections::Generic::List<int32_t>>();
    return LocalNotifications::allowedKinds;
}

} // namespace

void LocalNotifications::Ctor()
{
    ZelkorBehaviour::Ctor();
}

// Puts back the starting values given in the definitions above. A new static field needs a line
// here too, or its value carries over from one test to the next.
void LocalNotifications::ResetForTests()
{
    NotificationReceived = nullptr;
    ScheduleCallback = nullptr;
    instance = nullptr;
    instanceObject = nullptr;
    enabled = true;
    VerboseLogging = true;
    allowedKinds = nullptr;
}

String* LocalNotifications::LogTag()
{
    return ZSTR("LocalNotifications");
}
String* LocalNotifications::PayloadKey()
{
    return ZSTR("payload");
}
// Stands in for an empty name in ReadPayload, so listeners get a name they can test.
String* LocalNotifications::DefaultName()
{
    return ZSTR("notification");
}
String* LocalNotifications::NoRequestText()
{
    return ZSTR("Schedule: no request");
}
String* LocalNotifications::KindNotAllowedText()
{
    return ZSTR("Schedule: kind {0} is not allowed");
}
String* LocalNotifications::NoFireDateText()
{
    return ZSTR("Schedule: no fire date for \"{0}\"");
}
String* LocalNotifications::NoAlertText()
{
    return ZSTR("Schedule: no alert text");
}
String* LocalNotifications::SeveralNotificationsText()
{
    return ZSTR("{0} notifications were delivered; the last one is read");
}
String* LocalNotifications::NoNotificationText()
{
    return ZSTR("No notification was delivered");
}
String* LocalNotifications::ReceivedEventName()
{
    return ZSTR("NotificationReceived");
}

// Init is called only past the early return, so later calls do not repeat it. The result can be
// null when no component could be made, which is why the static calls test it.
LocalNotifications* LocalNotifications::get_Instance()
{
    if (instance)
        return instance.Get();
    ServiceSingletonSteps steps;
    steps.objectName = LogTag();
    LocalNotifications* made =
        OrvexEngine::Application::get_platform() == kDevicePlatform
            ? GetServiceInstance<LocalNotifications, LocalNotificationsDevice>(instance, &instanceObject, steps)
            : GetServiceInstance<LocalNotifications, LocalNotifications>(instance, &instanceObject, steps);
    if (made)
        made->Init();
    return made;
}

void LocalNotifications::SetEnabled(bool value)
{
    // Stored before the component is fetched, so code that runs while it is being made already
    // sees the new value, and IsEnabled can fall back on it if there is no component.
    enabled = value;
    if (LocalNotifications* implementation = get_Instance())
        implementation->SetEnabledImpl(value);
}

// Asking is not free of effects: the first call may make the component and run its Init.
bool LocalNotifications::IsEnabled()
{
    LocalNotifications* implementation = get_Instance();
    return implementation ? implementation->IsEnabledImpl() : enabled;
}

void LocalNotifications::AllowKind(int32_t kind)
{
    // Allowing a kind twice leaves one entry.
    if (!AllowedKinds()->Contains(kind))
        AllowedKinds()->Add(kind);
}

void LocalNotifications::HandleLaunchNotification()
{
    if (LocalNotifications* implementation = get_Instance())
        implementation->CheckLaunchNotification();
}

void LocalNotifications::ClearDelivered()
{
    if (LocalNotifications* implementation = get_Instance())
        implementation->ClearDeliveredNotifications();
}

void LocalNotifications::CancelAll()
{
    if (LocalNotifications* implementation = get_Instance())
        implementation->CancelAllNotifications();
}

// The checks run in a fixed order and stop at the first failure, so a request with several faults
// logs one line. For example, a request of kind 3 made before AllowKind(3) logs "Schedule: kind 3
// is not allowed" and returns false. The component is fetched only after all checks pass, so a
// refused request does not create it.
bool LocalNotifications::Schedule(LocalNotificationRequest* request)
{
    if (!request)
    {
        DravikLog::LogError(LogTag(), NoRequestText());
        return false;
    }
    if (!AllowedKinds()->Contains(request->Kind))
    {
        DravikLog::LogError(LogTag(), KindNotAllowedText(), request->Kind);
        return false;
    }
    if (!DateTimeUtil::IsSet(request->FireDateUtc))
    {
        // The body is not checked until the next step, so the text shown in this message may be
        // empty.
        DravikLog::LogError(LogTag(), NoFireDateText(), request->Body);
        return false;
    }
    if (String::IsNullOrEmpty(request->Body))
    {
        DravikLog::LogError(LogTag(), NoAlertText());
        return false;
    }
    LocalNotifications* implementation = get_Instance();
    return implementation && implementation->ScheduleRequest(request);
}

// Schedules nothing itself; it only invokes the callback, and without one it does nothing.
void LocalNotifications::RequestSchedule()
{
    if (ScheduleCallback)
        ScheduleCallback->Invoke();
}

void LocalNotifications::SkipOperation(String* operation, Completion* completion)
{
    static_cast<void>(operation); // a debug line, never printed
    // Invoked before this method returns, so a caller waiting for the completion goes on even
    // though the operation was skipped.
    if (completion)
        completion->Invoke();
}

// None and numbers outside the enum both give false and leave the unit untouched, so the caller
// must not use it then. A repeat of 3 gives Day and true.
bool LocalNotifications::ToCalendarUnit(int32_t repeat, CalendarUnit& unit)
{
    switch (static_cast<NotificationRepeat>(repeat))
    {
    case NotificationRepeat::Minute:
        unit = CalendarUnit::Minute;
        return true;
    case NotificationRepeat::Hour:
        unit = CalendarUnit::Hour;
        return true;
    case NotificationRepeat::Day:
        unit = CalendarUnit::Day;
        return true;
    case NotificationRepeat::Week:
        unit = CalendarUnit::Week;
        return true;
    case NotificationRepeat::Month:
        unit = CalendarUnit::Month;
        return true;
    case NotificationRepeat::Year:
        unit = CalendarUnit::Year;
        return true;
    default:
        return false;
    }
}

// LocalNotificationsDevice ----------------------------------------------

void LocalNotificationsDevice::Ctor()
{
    LocalNotifications::Ctor();
}

// Gives null as soon as a step fails: no notification, no user info, no payload text, or a payload
// that does not parse to an object.
ReceivedNotification* LocalNotificationsDevice::ReadPayload(OrvexEngine::iOS::LocalNotification* notification)
{
    if (!notification)
        return nullptr;
    System::Collections::IDictionary* info = notification->get_userInfo();
    if (!info)
        return nullptr;
    String* payload = nullptr;
    System::Collections::IDictionaryEnumerator* entries = info->GetEnumerator();
    // Keys are compared by their text, and the loop runs to the end, so the last matching entry
    // counts. A match that is not a string sets the payload back to null.
    while (entries->MoveNext())
    {
        System::Object* key = entries->get_Key();
        if (!key || !String::Equals(key->ToString(), PayloadKey()))
            continue;
        System::Object* value = entries->get_Value();
        // The exact class test comes before the cast because static_cast itself checks nothing.
        payload = value && value->GetClass() == zelkor::ClassOf<String>() ? static_cast<String*>(value) : nullptr;
    }
    if (String::IsNullOrEmpty(payload))
        return nullptr;
    JsonObject* dictionary = ParseObjectOrNull(payload);
    ReceivedNotification* received = nullptr;
    if (!ReceivedNotification::TryCreate(dictionary, received))
        return nullptr;
    // Create and CreateUtc leave the name empty, so a notification scheduled from such a request
    // arrives here under the default name.
    if (String::IsNullOrEmpty(received->Name))
        received->Name = DefaultName();
    return received;
}

// Only the last notification is read: with three delivered, the count is logged and index 2 is
// used. Nothing is cleared here; that is left to ClearDeliveredNotifications.
void LocalNotificationsDevice::CheckLaunchNotification()
{
    const int32_t count = NotificationServices::get_localNotificationCount();
    if (count >= 2)
        Log(SeveralNotificationsText(), count);
    ReceivedNotification* received = nullptr;
    if (count >= 1)
        received = ReadPayload(NotificationServices::GetLocalNotification(count - 1));
    else
        Log(NoNotificationText());
    // Reached in every case, with a null record when nothing was delivered or the payload was
    // unreadable, so listeners must be ready for null.
    GenericJson::RaiseEvent<ReceivedNotification*>(this, ReceivedEventName(), NotificationReceived, received);
}

void LocalNotificationsDevice::ClearDeliveredNotifications()
{
    NotificationServices::ClearLocalNotifications();
}

// Concerns notifications still waiting to fire, whatever their kind, while the method above deals
// with those already delivered.
void LocalNotificationsDevice::CancelAllNotifications()
{
    NotificationServices::CancelAllLocalNotifications();
}

// Relies on Schedule having checked the request: body, date and kind are used here without another
// test.
bool LocalNotificationsDevice::ScheduleRequest(LocalNotificationRequest* request)
{
    auto* notification = zelkor::New<OrvexEngine::iOS::LocalNotification>();
    notification->set_alertBody(request->Body);
    // The record holds UTC, and the platform notification is given local time: 08:00 UTC becomes
    // 10:00 in a zone two hours ahead.
    notification->SetFireDateTime(request->FireDateUtc.ToLocalTime());
    // The starting value only fills the variable; no repeat interval is set unless the conversion
    // succeeds.
    CalendarUnit unit = CalendarUnit::Day;
    if (ToCalendarUnit(request->Repeat, unit))
        notification->set_repeatInterval(unit);
    notification->set_applicationIconBadgeNumber(request->BadgeNumber);
    auto* info = zelkor::New<System::Collections::Hashtable>();
    // The whole request goes in as one string because ReadPayload accepts nothing else under this
    // key; storing the object itself would fail its class test.
    info->set_Item(PayloadKey(), Json::Serialize(request->ToDictionary(), false));
    notification->set_userInfo(info);
    NotificationServices::ScheduleLocalNotification(notification);
    // True means the notification was handed to the platform, not that it will be shown; the
    // platform call's outcome is not examined.
    return true;
}

} // namespace Dravik
