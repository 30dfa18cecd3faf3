#pragma once
// Stand-ins for what the event definitions and their tier schedule use of
// game parts built elsewhere: the content URL and packs of the downloader,
// the reminders the service schedules, and the inbox's tier-lost notice
// ("TierLostNotice.Post id").
// Journal: EventNeighboursJournal().
#include "Game/Seams/SeamJournal.h"

#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

SeamJournal& EventNeighboursJournal();

// The content the downloader needs: the folder URL of the game's content,
// the packs an event needs ("EventContentLinks.RequestPack id", cached when
// listed in `cached`).
class EventContentLinks final : public System::Object
{
    ZELKOR_CLASS(EventContentLinks, System::Object)

    static System::String* GetContentUrl();
    static void RequestPack(int32_t id);
    static bool ArePacksCached(System::Collections::Generic::List<int32_t>* ids);

    static System::String* contentUrl;
    static System::Collections::Generic::List<int32_t>* cached;
    static void ResetForTests()
    {
        contentUrl = nullptr;
        cached = nullptr;
    }
};

// The event reminders of the background ("EventReminders.Schedule").
class EventReminders final : public System::Object
{
    ZELKOR_CLASS(EventReminders, System::Object)

    static void Schedule(System::Object* service);
};

class TierLostNotice final : public System::Object
{
    ZELKOR_CLASS(TierLostNotice, System::Object)

    // Adds the notice for the event to the inbox.
    static void Post(int64_t eventId);
};

} // namespace Quenmoor
