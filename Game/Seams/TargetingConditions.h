#pragma once
// Stand-ins for what the services library does not have yet (subsystem 9
// and 20): the device requirement and the date window of remote lines, and
// local notifications. Each reads a small JSON object: a requirement
// (below), a window {"open": bool}.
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

// Its dictionary: {"met": bool (true when absent), "version": "min:max" (the
// data version), "os": "min:max", "engine": "min:max", "platforms": [int],
// "excludedPlatforms": [int], "minMemory": MB, "maxMemory": MB}. Absent parts
// (an unset range, an empty list, a bound of -1) are met.
class DeviceRequirement final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(DeviceRequirement, System::Object)

    void Ctor();
    // Every part of the text's object; a text that is no JSON object gives
    // a requirement that is not met.
    static DeviceRequirement* FromJson(System::String* json);
    // `context` is the data version (a VersionNumber); the device's own
    // values come from the engine.
    bool IsMet(System::Object* context);
    // The same test over given values (null versions: unknown, which no set
    // range contains).
    bool IsMetBy(Dravik::VersionNumber* dataVersion, Dravik::VersionNumber* osVersion,
                 Dravik::VersionNumber* engineVersion, int32_t platform, int32_t memoryMb);
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    static constexpr int32_t kNoBound = -1;

    bool met;
    Dravik::VersionRange* versionRange;
    Dravik::VersionRange* osVersionRange;
    Dravik::VersionRange* engineVersionRange;
    System::Collections::Generic::List<int32_t>* platforms;
    System::Collections::Generic::List<int32_t>* excludedPlatforms;
    int32_t minMemoryMb;
    int32_t maxMemoryMb;
};

class DateWindow final : public System::Object
{
    ZELKOR_CLASS(DateWindow, System::Object)

    static DateWindow* FromJson(System::String* json);
    bool ContainsNow();

    bool open;
};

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
    // The session's steps: the three at start and on resume, the second and
    // third with the pending callback on pause, the kinds it may show, and
    // the requests asked when notifications are to be scheduled.
    static void RunStartOperations();
    static void RunResumeOperations();
    static void ScheduleGameNotifications();
    static void RunPendingCallback();
    static void EnableKind(int32_t kind);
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
    static void RegisterId(int32_t id);
    static bool IsRegistered(int32_t id) { return registeredIds && registeredIds->Contains(id); }
    // The schedule-now callbacks, raised by ScheduleGameNotifications.
    using ScheduleNowHandler = System::Delegate<void()>;
    static void AddScheduleNow(ScheduleNowHandler* handler);
    static void RemoveScheduleNow(ScheduleNowHandler* handler);
    static System::String* LogTag() { return ZSTR("LocalNotifications"); }

    static System::Collections::Generic::List<LocalNotification*>* scheduled;
    static System::Collections::Generic::List<int32_t>* enabledKinds;
    static System::Collections::Generic::List<Request*>* requests;
    static System::Collections::Generic::List<int32_t>* registeredIds;
    static System::Collections::Generic::List<ScheduleNowHandler*>* scheduleNow;
    static void ResetForTests()
    {
        scheduled = nullptr;
        enabledKinds = nullptr;
        requests = nullptr;
        registeredIds = nullptr;
        scheduleNow = nullptr;
    }
};

} // namespace Quenmoor
