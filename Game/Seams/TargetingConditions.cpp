#include "Game/Seams/TargetingConditions.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/LocalNotification.h"
#include "ScriptingAPI/Core/SystemInfo.h"

#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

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
    ZELKOR_STATIC_FIELD(requests, Public);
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

void LocalNotification::Ctor(int64_t fireTime, String* body, String* soundName, String* identifier)
{
    Object::Ctor();
    time = fireTime;
    text = body;
    sound = soundName;
    id = identifier;
}

System::Collections::Generic::List<LocalNotifications::Request*>* LocalNotifications::requests = nullptr;

void LocalNotifications::ResetForTests()
{
    scheduled = nullptr;
    requests = nullptr;
    Dravik::LocalNotifications::ResetForTests();
}

void LocalNotifications::RegisterId(int32_t id)
{
    Dravik::LocalNotifications::AllowKind(id);
}

bool LocalNotifications::IsRegistered(int32_t id)
{
    auto* allowed = Dravik::LocalNotifications::allowedKinds;
    return allowed && allowed->Contains(id);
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
