#include "Game/Seams/TargetingConditions.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/LocalNotification.h"
#include "ScriptingAPI/Core/SystemInfo.h"

#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_CLASS(Quenmoor::DeviceRequirement, "", "DeviceRequirement", "Game")
{
    using Quenmoor::DeviceRequirement;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(met, Public);
    ZELKOR_FIELD(versionRange, Public);
    ZELKOR_FIELD(osVersionRange, Public);
    ZELKOR_FIELD(engineVersionRange, Public);
    ZELKOR_FIELD(platforms, Public);
    ZELKOR_FIELD(excludedPlatforms, Public);
    ZELKOR_FIELD(minMemoryMb, Public);
    ZELKOR_FIELD(maxMemoryMb, Public);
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
    ZELKOR_FIELD(onEngine, Public);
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

void DeviceRequirement::Ctor()
{
    Object::Ctor();
    met = true;
    versionRange = zelkor::New<Dravik::VersionRange>();
    osVersionRange = zelkor::New<Dravik::VersionRange>();
    engineVersionRange = zelkor::New<Dravik::VersionRange>();
    platforms = System::Collections::Generic::List<int32_t>::New();
    excludedPlatforms = System::Collections::Generic::List<int32_t>::New();
    minMemoryMb = maxMemoryMb = kNoBound;
}

namespace
{

// Downloaded records: a value of the wrong kind leaves the field as it was.
void ReadRange(JsonObject* dictionary, String* key, Dravik::VersionRange* range)
{
    System::Object* value = nullptr;
    if (!dictionary->TryGetValue(key, value) || !zelkor::As<String>(value))
        return;
    try
    {
        range->Parse(static_cast<String*>(value));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
    }
}

Dravik::JsonList* WriteInts(System::Collections::Generic::List<int32_t>* values)
{
    Dravik::JsonList* list = Dravik::JsonList::New();
    for (int32_t value : *values)
        list->Add(zelkor::Box(value));
    return list;
}

// "min:max" with -1 for an open end; the range's own text writes an unset
// end as a version that reads back as 0.
String* RangeText(Dravik::VersionRange* range)
{
    auto end = [](Dravik::VersionNumber* v) { return v && v->IsValid() ? v->ToString() : ZSTR("-1"); };
    return String::Concat(end(range->minimum), ZSTR(":"), end(range->maximum));
}

void WriteRange(JsonObject* dictionary, String* key, Dravik::VersionRange* range)
{
    if (range->IsValid())
        dictionary->Add(key, RangeText(range));
}

// An unset range takes any version; a set one needs a known version inside it.
bool RangeHolds(Dravik::VersionRange* range, Dravik::VersionNumber* version)
{
    if (!range->IsValid())
        return true;
    return version && version->IsValid() && range->Contains(version);
}

} // namespace

bool DeviceRequirement::FromDictionary(JsonObject* dictionary)
{
    met = JsonDict::GetBool(dictionary, ZSTR("met"), true);
    ReadRange(dictionary, ZSTR("version"), versionRange);
    ReadRange(dictionary, ZSTR("os"), osVersionRange);
    ReadRange(dictionary, ZSTR("engine"), engineVersionRange);
    JsonDict::TryReadIntList(dictionary, ZSTR("platforms"), platforms);
    JsonDict::TryReadIntList(dictionary, ZSTR("excludedPlatforms"), excludedPlatforms);
    minMemoryMb = JsonDict::GetInt(dictionary, ZSTR("minMemory"), kNoBound);
    maxMemoryMb = JsonDict::GetInt(dictionary, ZSTR("maxMemory"), kNoBound);
    return true;
}

JsonObject* DeviceRequirement::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(ZSTR("met"), zelkor::Box(met));
    WriteRange(dictionary, ZSTR("version"), versionRange);
    WriteRange(dictionary, ZSTR("os"), osVersionRange);
    WriteRange(dictionary, ZSTR("engine"), engineVersionRange);
    dictionary->Add(ZSTR("platforms"), WriteInts(platforms));
    dictionary->Add(ZSTR("excludedPlatforms"), WriteInts(excludedPlatforms));
    dictionary->Add(ZSTR("minMemory"), zelkor::Box(minMemoryMb));
    dictionary->Add(ZSTR("maxMemory"), zelkor::Box(maxMemoryMb));
    return dictionary;
}

DeviceRequirement* DeviceRequirement::FromJson(String* json)
{
    auto* requirement = zelkor::New<DeviceRequirement>();
    JsonObject* read = ReadObject(json);
    if (read)
        requirement->FromDictionary(read);
    else
        requirement->met = false;
    return requirement;
}

bool DeviceRequirement::IsMet(System::Object* context)
{
    // The engine is asked only for the parts the record sets.
    Dravik::VersionNumber* os = nullptr;
    if (osVersionRange->IsValid())
    {
        os = zelkor::New<Dravik::VersionNumber>();
        if (!Dravik::DeviceInfo::GetOSVersion(os))
            os = nullptr;
    }
    Dravik::VersionNumber* engine = nullptr;
    if (engineVersionRange->IsValid())
        engine = Dravik::VersionNumber::CreateLenient(OrvexEngine::Application::get_orvexVersion());
    const bool platformSet = platforms->get_Count() > 0 || excludedPlatforms->get_Count() > 0;
    const int32_t platform = platformSet ? OrvexEngine::Application::get_platform() : 0;
    const bool memorySet = minMemoryMb != kNoBound || maxMemoryMb != kNoBound;
    const int32_t memory = memorySet ? OrvexEngine::SystemInfo::get_systemMemorySize() : 0;
    const bool result = IsMetBy(zelkor::As<Dravik::VersionNumber>(context), os, engine, platform, memory);
    TargetingJournal().Record(std::string("DeviceRequirement.IsMet ") + (result ? "true" : "false"));
    return result;
}

bool DeviceRequirement::IsMetBy(Dravik::VersionNumber* dataVersion, Dravik::VersionNumber* osVersion,
                                Dravik::VersionNumber* engineVersion, int32_t platform, int32_t memoryMb)
{
    if (!met)
        return false;
    if (!RangeHolds(versionRange, dataVersion) || !RangeHolds(osVersionRange, osVersion) ||
        !RangeHolds(engineVersionRange, engineVersion))
        return false;
    if (platforms->get_Count() > 0 && !platforms->Contains(platform))
        return false;
    if (excludedPlatforms->Contains(platform))
        return false;
    if (minMemoryMb != kNoBound && memoryMb < minMemoryMb)
        return false;
    if (maxMemoryMb != kNoBound && memoryMb > maxMemoryMb)
        return false;
    return true;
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

namespace
{

void ScheduleOnEngine(LocalNotification* notification)
{
    auto* platform = zelkor::New<OrvexEngine::iOS::LocalNotification>();
    platform->SetFireDateTime(notification->fireDate);
    platform->set_alertBody(notification->text);
    platform->set_applicationIconBadgeNumber(notification->badgeNumber);
    OrvexEngine::iOS::NotificationServices::ScheduleLocalNotification(platform);
    notification->onEngine = true;
}

} // namespace

int32_t LocalNotifications::Cancel(int32_t id)
{
    if (!scheduled || !IsRegistered(id))
        return 0;
    auto* kept = System::Collections::Generic::List<LocalNotification*>::New();
    int32_t dropped = 0;
    bool engineDropped = false;
    for (LocalNotification* notification : *scheduled)
    {
        if (notification && notification->notificationId == id && notification->fireDateSet)
        {
            ++dropped;
            engineDropped = engineDropped || notification->onEngine;
        }
        else
            kept->Add(notification);
    }
    scheduled = kept;
    if (engineDropped)
    {
        OrvexEngine::iOS::NotificationServices::CancelAllLocalNotifications();
        for (LocalNotification* notification : *kept)
            if (notification && notification->onEngine)
                ScheduleOnEngine(notification);
    }
    return dropped;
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
    ScheduleOnEngine(notification);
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
