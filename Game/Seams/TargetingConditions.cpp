/*
 * Collects scheduled notifications and scheduling requests in two static lists instead of acting
 * on them, and journals each call. Both lists start as null, are made by the first call that needs
 * them and go back to null on reset, so code that reads them directly must allow for null.
 */
#include "Game/Seams/TargetingConditions.h"

#include "Game/Services/Notifications/LocalNotifications.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::LocalNotification, "", "LocalNotification", "Game")
{
    using Quenmoor::LocalNotification;
    b.Sealed();
    ZELKOR_FIELD(time, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(sound, Public);
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(repeats, Public);
    ZELKOR_FIELD(notificationId, Public);
    ZELKOR_FIELD(userInfo, Public);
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

// Drops the lists without clearing them, so a list fetched earlier keeps its contents. The journal
// is not touched.
void LocalNotifications::ResetForTests()
{
    scheduled = nullptr;
    requests = nullptr;
    // The namespace is needed: the bare class name here means this class, and the call would
    // recurse without end.
    Dravik::LocalNotifications::ResetForTests();
}

void LocalNotifications::AddRequest(Request* request)
{
    TargetingJournal().Record("LocalNotifications.AddRequest");
    if (!requests)
        requests = System::Collections::Generic::List<Request*>::New();
    requests->Add(request);
}

// The answer is the count after adding, so the first call after a reset gives 1. A null
// notification is journaled with time 0 and no text, and still takes a place in the list.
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
