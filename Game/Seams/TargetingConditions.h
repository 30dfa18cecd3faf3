#pragma once
// Stand-ins for the notification records of the challenge and store lists
// (time, text, sound, extra; Schedule answers the count kept) and for the
// registry's request list. Scheduled records are kept in
// LocalNotifications::scheduled, never handed to the engine.
// Journal: TargetingJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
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
    // The kind and the user information the challenge reminders set.
    int32_t notificationId;
    System::Collections::Generic::Dictionary<System::String*, System::String*>* userInfo;
};

class LocalNotifications final : public System::Object
{
    ZELKOR_CLASS(LocalNotifications, System::Object)

    using Request = System::Delegate<bool()>;

    static int32_t Schedule(LocalNotification* notification);
    // The requests asked when notifications are to be scheduled.
    static void AddRequest(Request* request);

    static System::String* LogTag() { return ZSTR("LocalNotifications"); }

    static System::Collections::Generic::List<LocalNotification*>* scheduled;
    static System::Collections::Generic::List<Request*>* requests;
    // Also the landed service's state.
    static void ResetForTests();
};

} // namespace Quenmoor
