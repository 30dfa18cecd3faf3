#pragma once
// Stand-ins for the notification records of the events, challenges and store
// lists and for the registry's request list. The landed Dravik service keeps
// the allowed kinds (the registered ids here), the session's steps and the
// schedule-now callback.
// Scheduled notifications are kept in LocalNotifications::scheduled; the
// records of Create go through ScheduleRecord's checks to the engine's
// NotificationServices (tests read the engine's list).
// Journal: TargetingJournal().
#include "Game/Seams/SeamJournal.h"

#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor
{

SeamJournal& TargetingJournal();

class LocalNotification final : public System::Object
{
    ZELKOR_CLASS(LocalNotification, System::Object)

    void Ctor(int64_t fireTime, System::String* body, System::String* soundName, System::String* identifier);

    int64_t time;
    System::String* text;
    System::String* sound;
    System::String* id;
    bool repeats;
    // What Create fills: the fire date (UTC; unset when the record has none),
    // the registered id, the tag, the user information and the badge.
    System::DateTime fireDate;
    bool fireDateSet;
    int32_t notificationId;
    System::String* tag;
    System::Collections::Generic::Dictionary<System::String*, System::String*>* userInfo;
    int32_t badgeNumber;
    // Handed to the engine by ScheduleRecord.
    bool onEngine;
};

class LocalNotifications final : public System::Object
{
    ZELKOR_CLASS(LocalNotifications, System::Object)

    using Request = System::Delegate<bool()>;

    static int32_t Schedule(LocalNotification* notification);
    // The requests asked when notifications are to be scheduled.
    static void AddRequest(Request* request);

    // A record of the fire date (converted to UTC), body, id and tag, with an
    // empty user information and badge 0.
    static LocalNotification* Create(System::DateTime fireDate, System::String* body, int32_t id, System::String* tag);
    // Refuses (logged) a null record, an unregistered id, an unset fire date
    // and an empty body; otherwise the engine schedules it with the body as
    // its alert, the fire date and the badge, and the record joins scheduled.
    static bool ScheduleRecord(LocalNotification* notification);
    // Drops the scheduled records of a registered id; the engine, which can
    // only cancel everything, gets the remaining records again. The count
    // dropped.
    static int32_t Cancel(int32_t id);
    // The ids are the kinds the landed service allows.
    static void RegisterId(int32_t id);
    static bool IsRegistered(int32_t id);
    static System::String* LogTag() { return ZSTR("LocalNotifications"); }

    static System::Collections::Generic::List<LocalNotification*>* scheduled;
    static System::Collections::Generic::List<Request*>* requests;
    // Also the landed service's state.
    static void ResetForTests();
};

} // namespace Quenmoor
