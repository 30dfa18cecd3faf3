#include "Game/Seams/EventNeighbours.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::EventContentLinks, "", "EventContentLinks", "Game")
{
    using Quenmoor::EventContentLinks;
    b.Sealed();
    ZELKOR_STATIC_FIELD(contentUrl, Public);
    ZELKOR_STATIC_FIELD(cached, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EventReminders, "", "EventReminders", "Game")
{
    using Quenmoor::EventReminders;
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::TierLostNotice, "", "TierLostNotice", "Game")
{
    using Quenmoor::TierLostNotice;
    b.Sealed();
}

namespace Quenmoor
{

SeamJournal& EventNeighboursJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

System::String* EventContentLinks::contentUrl = nullptr;
System::Collections::Generic::List<int32_t>* EventContentLinks::cached = nullptr;

System::String* EventContentLinks::GetContentUrl()
{
    return contentUrl ? contentUrl : ZSTR("http://127.0.0.1:1/content");
}

void EventContentLinks::RequestPack(int32_t id)
{
    EventNeighboursJournal().Record("EventContentLinks.RequestPack " + std::to_string(id));
}

bool EventContentLinks::ArePacksCached(System::Collections::Generic::List<int32_t>* ids)
{
    if (ids)
        for (int32_t id : *ids)
            if (!cached || !cached->Contains(id))
                return false;
    return true;
}

void EventReminders::Schedule(System::Object*)
{
    EventNeighboursJournal().Record("EventReminders.Schedule");
}

void TierLostNotice::Post(int64_t eventId)
{
    EventNeighboursJournal().Record("TierLostNotice.Post " + std::to_string(eventId));
}

} // namespace Quenmoor
