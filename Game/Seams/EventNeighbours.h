#pragma once
// Stand-ins for what the event definitions and their tier schedule use of
// game parts built elsewhere: the content URL and packs of the downloader
// and the inbox's tier-lost notice ("TierLostNotice.Post id"); the event
// rules' store items of the inbox, the reward and message popups of the
// claim and the screen manager's closing calls.
// Journal: EventNeighboursJournal().
#include "Game/Seams/SeamJournal.h"

#include <functional>
#include <vector>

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

class TierLostNotice final : public System::Object
{
    ZELKOR_CLASS(TierLostNotice, System::Object)

    // Adds the notice for the event to the inbox.
    static void Post(int64_t eventId);
};

// The inbox's store items the event rules post: the claim notice (category
// 7) and the event offer (category 9), "EventStoreLinks.AddItem category id";
// "EventStoreLinks.ShowNext" shows the next listed item.
class EventStoreLinks final
{
public:
    struct Item
    {
        int32_t category;
        int64_t eventId;
    };
    static void AddItem(int32_t category, int64_t eventId);
    static bool HoldsCategory(int32_t category);
    static bool HasCurrentItem() { return currentCategory >= 0; }
    static void ShowNext();

    static std::vector<Item> items;
    // -1: no current item.
    static int32_t currentCategory;
    static void ResetForTests()
    {
        items.clear();
        currentCategory = -1;
    }
};

// The reward popup ("EventScreenLinks.ShowRewardPopup title count") and the
// message popup ("EventScreenLinks.ShowMessagePopup title") of the claim; the
// popup's close callback is kept until the test closes it.
class EventScreenLinks final
{
public:
    static void ShowRewardPopup(System::String* title, int32_t rewardCount, std::function<void()> onClose);
    static void ShowMessagePopup(System::String* title, System::String* message, System::String* button);
    // The screen manager's "EventScreenLinks.CloseAllAndOpen name" (empty:
    // none opens) and "EventScreenLinks.CloseGroupA".
    static void CloseAllAndOpen(System::String* screenName);
    static void CloseGroupA();
    // Runs and forgets the close callback; false when no popup is open.
    static bool ClosePopup();

    static std::function<void()> onClose;
    static void ResetForTests() { onClose = nullptr; }
};

} // namespace Quenmoor
