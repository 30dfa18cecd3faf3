/*
 * Writes the event code's requests for packs, inbox notices, popups and screens as text lines into
 * one journal, and answers its questions from preset static values. A reward popup leaves its
 * close callback in onClose, which ClosePopup later runs; a message popup empties that slot.
 * Acknowledge records nothing and goes straight to the event rules.
 */
#include "Game/Seams/EventNeighbours.h"

#include "Game/Data/Events/EventRules.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <algorithm>
#include <string>
#include <utility>

ZELKOR_REGISTER_CLASS(Quenmoor::EventContentLinks, "", "EventContentLinks", "Game")
{
    using Quenmoor::EventContentLinks;
    b.Sealed();
    ZELKOR_STATIC_FIELD(cached, Public);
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
    // Built on the first call, so static initialisers elsewhere may already record into it.
    static SeamJournal s_Journal;
    return s_Journal;
}

System::Collections::Generic::List<int32_t>* EventContentLinks::cached = nullptr;

void EventContentLinks::RequestPack(int32_t id)
{
    EventNeighboursJournal().Record("EventContentLinks.RequestPack " + std::to_string(id));
}

bool EventContentLinks::ArePacksCached(System::Collections::Generic::List<int32_t>* ids)
{
    // A null or empty list needs no packs and counts as cached. With ids 3 and 5 and only 3 in
    // cached, the walk ends at 5 with false; a null cached fails the first id.
    if (ids)
        for (int32_t id : *ids)
            if (!cached || !cached->Contains(id))
                return false;
    return true;
}

void TierLostNotice::Post(int64_t eventId)
{
    EventNeighboursJournal().Record("TierLostNotice.Post " + std::to_string(eventId));
}

void TierLostNotice::RemoveFromInbox()
{
    EventNeighboursJournal().Record("TierLostNotice.Remove " + std::to_string(kInboxIdentifier));
}

void TierLostNotice::Acknowledge(EventDefinition* event)
{
    EventRules::ClearTierLost(event);
}

std::function<void()> EventScreenLinks::onClose;
bool EventScreenLinks::openAnswer = true;
bool EventScreenLinks::screenRoot = true;
std::vector<std::string> EventScreenLinks::openScreens;

bool EventScreenLinks::OpenScreen(System::String* screenName, Context* context)
{
    std::string line = "EventScreenLinks.OpenScreen " + (screenName ? screenName->ToUtf8() : std::string());
    if (context)
    {
        std::vector<std::string> pairs;
        for (auto entry : *context)
            pairs.push_back(entry.Key->ToUtf8() + "=" + (entry.Value ? entry.Value->ToUtf8() : ""));
        // Sorted so that the line does not depend on the dictionary's enumeration order: b=2 and
        // a=1 are written as "a=1 b=2".
        std::sort(pairs.begin(), pairs.end());
        for (const std::string& pair : pairs)
            line += " " + pair;
    }
    EventNeighboursJournal().Record(line);
    // The answer is preset and openScreens is not touched, so FindScreen finds this screen only if
    // its name is put in that list.
    return openAnswer;
}

std::vector<std::string> EventScreenLinks::OpenScreenNames()
{
    return openScreens;
}

bool EventScreenLinks::FindScreen(System::String* screenName)
{
    return screenName && std::find(openScreens.begin(), openScreens.end(), screenName->ToUtf8()) != openScreens.end();
}

void EventScreenLinks::RefreshScreen(System::String* screenName)
{
    EventNeighboursJournal().Record("EventScreenLinks.Refresh " + (screenName ? screenName->ToUtf8() : std::string()));
}

void EventScreenLinks::ShowRewardPopup(System::String* title, int32_t rewardCount, std::function<void()> close)
{
    EventNeighboursJournal().Record("EventScreenLinks.ShowRewardPopup " + (title ? title->ToUtf8() : std::string()) +
                                    " " + std::to_string(rewardCount));
    onClose = std::move(close);
}

void EventScreenLinks::ShowMessagePopup(System::String* title, System::String*, System::String*)
{
    EventNeighboursJournal().Record("EventScreenLinks.ShowMessagePopup " + (title ? title->ToUtf8() : std::string()));
    // Drops the callback of an earlier reward popup, so that a later ClosePopup does not run it.
    onClose = nullptr;
}

void EventScreenLinks::CloseAllAndOpen(System::String* screenName)
{
    EventNeighboursJournal().Record("EventScreenLinks.CloseAllAndOpen" +
                                    (screenName ? " " + screenName->ToUtf8() : std::string()));
}

void EventScreenLinks::CloseGroupA()
{
    EventNeighboursJournal().Record("EventScreenLinks.CloseGroupA");
}

bool EventScreenLinks::ClosePopup()
{
    // The callback is taken out before it runs, so it may show another reward popup whose own
    // callback then stays in onClose. A moved-from std::function has no specified state, hence the
    // explicit null.
    std::function<void()> close = std::move(onClose);
    onClose = nullptr;
    if (!close)
        return false;
    close();
    return true;
}

} // namespace Quenmoor
