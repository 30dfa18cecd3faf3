#include "Game/Seams/TargetingConditions.h"

#include "Game/Services/Core/DravikLog.h"
#include "ScriptingAPI/Core/LocalNotification.h"

#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RowCondition, "", "RowCondition", "Game")
{
    using Quenmoor::RowCondition;
    b.Sealed();
    ZELKOR_FIELD(valid, Public);
    ZELKOR_FIELD(pass, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DeviceRequirement, "", "DeviceRequirement", "Game")
{
    using Quenmoor::DeviceRequirement;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(met, Public);
    ZELKOR_FIELD(versionRange, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DateWindow, "", "DateWindow", "Game")
{
    using Quenmoor::DateWindow;
    b.Sealed();
    ZELKOR_FIELD(open, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::LocalNotification, "", "LocalNotification", "Game")
{
    using Quenmoor::LocalNotification;
    b.Sealed();
    ZELKOR_FIELD(time, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(sound, Public);
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(repeats, Public);
    ZELKOR_FIELD(fireDate, Public);
    ZELKOR_FIELD(fireDateSet, Public);
    ZELKOR_FIELD(notificationId, Public);
    ZELKOR_FIELD(tag, Public);
    ZELKOR_FIELD(userInfo, Public);
    ZELKOR_FIELD(badgeNumber, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::LocalNotifications, "", "LocalNotifications", "Game")
{
    using Quenmoor::LocalNotifications;
    b.Sealed();
    ZELKOR_STATIC_FIELD(scheduled, Public);
    ZELKOR_STATIC_FIELD(enabledKinds, Public);
    ZELKOR_STATIC_FIELD(requests, Public);
    ZELKOR_STATIC_FIELD(registeredIds, Public);
    ZELKOR_STATIC_FIELD(scheduleNow, Public);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;

System::Collections::Generic::List<LocalNotification*>* LocalNotifications::scheduled = nullptr;

SeamJournal& TargetingJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

namespace
{
// The object the text holds; null for anything else, never a failure.
JsonObject* ReadObject(String* json)
{
    if (!json)
        return nullptr;
    try
    {
        return zelkor::As<JsonObject>(Dravik::Json::Deserialize(json));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return nullptr;
    }
}
} // namespace

RowCondition* RowCondition::FromJson(String* json)
{
    JsonObject* read = ReadObject(json);
    if (!read)
        return nullptr;
    auto* condition = zelkor::New<RowCondition>();
    condition->valid = JsonDict::GetBool(read, ZSTR("valid"), true);
    condition->pass = JsonDict::GetBool(read, ZSTR("pass"), true);
    return condition;
}

bool RowCondition::Evaluate(System::Object*, System::Object*, int64_t, System::Object*)
{
    TargetingJournal().Record(std::string("RowCondition.Evaluate ") + (pass ? "true" : "false"));
    return pass;
}

void DeviceRequirement::Ctor()
{
    Object::Ctor();
    met = true;
    versionRange = zelkor::New<Dravik::VersionRange>();
}

bool DeviceRequirement::FromDictionary(JsonObject* dictionary)
{
    met = JsonDict::GetBool(dictionary, ZSTR("met"), true);
    if (String* text = JsonDict::GetString(dictionary, ZSTR("version"), nullptr))
        versionRange->Parse(text);
    return true;
}

JsonObject* DeviceRequirement::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(ZSTR("met"), zelkor::Box(met));
    dictionary->Add(ZSTR("version"), versionRange->ToString());
    return dictionary;
}

DeviceRequirement* DeviceRequirement::FromJson(String* json)
{
    auto* requirement = zelkor::New<DeviceRequirement>();
    JsonObject* read = ReadObject(json);
    requirement->met = read && JsonDict::GetBool(read, ZSTR("met"), true);
    return requirement;
}

bool DeviceRequirement::IsMet(System::Object*)
{
    TargetingJournal().Record(std::string("DeviceRequirement.IsMet ") + (met ? "true" : "false"));
    return met;
}

DateWindow* DateWindow::FromJson(String* json)
{
    auto* window = zelkor::New<DateWindow>();
    JsonObject* read = ReadObject(json);
    window->open = read && JsonDict::GetBool(read, ZSTR("open"), true);
    return window;
}

bool DateWindow::ContainsNow()
{
    return open;
}

void LocalNotification::Ctor(int64_t fireTime, String* body, String* soundName, String* identifier)
{
    Object::Ctor();
    time = fireTime;
    text = body;
    sound = soundName;
    id = identifier;
}

System::Collections::Generic::List<int32_t>* LocalNotifications::enabledKinds = nullptr;
System::Collections::Generic::List<LocalNotifications::Request*>* LocalNotifications::requests = nullptr;
System::Collections::Generic::List<int32_t>* LocalNotifications::registeredIds = nullptr;
System::Collections::Generic::List<LocalNotifications::ScheduleNowHandler*>* LocalNotifications::scheduleNow = nullptr;

void LocalNotifications::RunStartOperations()
{
    TargetingJournal().Record("LocalNotifications.RunStartOperations");
}

void LocalNotifications::RunResumeOperations()
{
    TargetingJournal().Record("LocalNotifications.RunResumeOperations");
}

void LocalNotifications::ScheduleGameNotifications()
{
    TargetingJournal().Record("LocalNotifications.ScheduleGameNotifications");
    if (!scheduleNow)
        return;
    // A handler may remove itself while the list runs.
    auto* handlers = System::Collections::Generic::List<ScheduleNowHandler*>::New();
    for (ScheduleNowHandler* handler : *scheduleNow)
        handlers->Add(handler);
    for (ScheduleNowHandler* handler : *handlers)
        if (handler)
            handler->Invoke();
}

void LocalNotifications::AddScheduleNow(ScheduleNowHandler* handler)
{
    if (!handler)
        return;
    if (!scheduleNow)
        scheduleNow = System::Collections::Generic::List<ScheduleNowHandler*>::New();
    scheduleNow->Add(handler);
}

void LocalNotifications::RemoveScheduleNow(ScheduleNowHandler* handler)
{
    if (!scheduleNow || !handler)
        return;
    for (int32_t i = scheduleNow->get_Count() - 1; i >= 0; --i)
        if (ScheduleNowHandler* present = (*scheduleNow)[i]; present && present->Equals(handler))
        {
            scheduleNow->RemoveAt(i);
            return;
        }
}

void LocalNotifications::RegisterId(int32_t id)
{
    if (!registeredIds)
        registeredIds = System::Collections::Generic::List<int32_t>::New();
    if (!registeredIds->Contains(id))
        registeredIds->Add(id);
}

LocalNotification* LocalNotifications::Create(System::DateTime fireDate, String* body, int32_t id, String* tag)
{
    auto* notification = zelkor::New<LocalNotification>(int64_t{0}, body, static_cast<String*>(nullptr), tag);
    notification->fireDate = fireDate.ToUniversalTime();
    notification->fireDateSet = true;
    notification->notificationId = id;
    notification->tag = tag;
    notification->userInfo = zelkor::New<System::Collections::Generic::Dictionary<String*, String*>>();
    notification->badgeNumber = 0;
    return notification;
}

bool LocalNotifications::ScheduleRecord(LocalNotification* notification)
{
    if (!notification)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No notification to schedule"));
        return false;
    }
    if (!IsRegistered(notification->notificationId))
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("The notification id {0} is not registered"),
                                    notification->notificationId);
        return false;
    }
    if (!notification->fireDateSet || notification->fireDate == System::DateTime::MinValue())
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("The notification {0} has no fire date"), notification->tag);
        return false;
    }
    if (String::IsNullOrEmpty(notification->text))
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("The notification {0} has no text"), notification->tag);
        return false;
    }
    auto* platform = zelkor::New<OrvexEngine::iOS::LocalNotification>();
    platform->SetFireDateTime(notification->fireDate);
    platform->set_alertBody(notification->text);
    platform->set_applicationIconBadgeNumber(notification->badgeNumber);
    OrvexEngine::iOS::NotificationServices::ScheduleLocalNotification(platform);
    if (!scheduled)
        scheduled = System::Collections::Generic::List<LocalNotification*>::New();
    scheduled->Add(notification);
    return true;
}

void LocalNotifications::RunPendingCallback()
{
    TargetingJournal().Record("LocalNotifications.RunPendingCallback");
}

void LocalNotifications::EnableKind(int32_t kind)
{
    TargetingJournal().Record("LocalNotifications.EnableKind " + std::to_string(kind));
    if (!enabledKinds)
        enabledKinds = System::Collections::Generic::List<int32_t>::New();
    if (!enabledKinds->Contains(kind))
        enabledKinds->Add(kind);
}

void LocalNotifications::AddRequest(Request* request)
{
    TargetingJournal().Record("LocalNotifications.AddRequest");
    if (!requests)
        requests = System::Collections::Generic::List<Request*>::New();
    requests->Add(request);
}

int32_t LocalNotifications::Schedule(LocalNotification* notification)
{
    TargetingJournal().Record("LocalNotifications.Schedule " + std::to_string(notification ? notification->time : 0) +
                              " " + (notification && notification->text ? notification->text->ToUtf8() : ""));
    if (!scheduled)
        scheduled = System::Collections::Generic::List<LocalNotification*>::New();
    scheduled->Add(notification);
    return scheduled->Count();
}

} // namespace Quenmoor
