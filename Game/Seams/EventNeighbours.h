#pragma once
// Stand-ins for what the event definitions and their tier schedule use of
// game parts built elsewhere: the content packs of the downloader
// and the inbox's tier-lost notice ("TierLostNotice.Post id"); the reward
// and message popups of the claim and the screen manager's closing calls.
// Journal: EventNeighboursJournal().
#include "Game/Seams/SeamJournal.h"

#include <functional>
#include <string>
#include <vector>

#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class EventDefinition;

SeamJournal& EventNeighboursJournal();

// The content the downloader needs: the packs an event needs ("EventContentLinks.RequestPack id", cached when
// listed in `cached`).
class EventContentLinks final : public System::Object
{
    ZELKOR_CLASS(EventContentLinks, System::Object)

    static void RequestPack(int32_t id);
    static bool ArePacksCached(System::Collections::Generic::List<int32_t>* ids);

    static System::Collections::Generic::List<int32_t>* cached;
    static void ResetForTests() { cached = nullptr; }
};

class TierLostNotice final : public System::Object
{
    ZELKOR_CLASS(TierLostNotice, System::Object)

    // Adds the notice for the event to the inbox.
    static void Post(int64_t eventId);
    // Removes the inbox items of the notice's identifier ("TierLostNotice.Remove
    // 8") and runs the notice's acknowledgement, which clears the event's
    // tier-lost flag.
    static constexpr int32_t kInboxIdentifier = 8;
    static void RemoveFromInbox();
    static void Acknowledge(EventDefinition* event);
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

    // The UI manager's opening of a screen with its context
    // ("EventScreenLinks.OpenScreen name key=value ..."; the answer is
    // openAnswer), its open screens' names, and the screen root's manager:
    // a screen is found when open, and refreshed ("EventScreenLinks.Refresh
    // name").
    using Context = System::Collections::Generic::Dictionary<System::String*, System::String*>;
    static bool OpenScreen(System::String* screenName, Context* context);
    static std::vector<std::string> OpenScreenNames();
    static bool HasScreenRoot() { return screenRoot; }
    static bool FindScreen(System::String* screenName);
    static void RefreshScreen(System::String* screenName);

    static std::function<void()> onClose;
    static bool openAnswer;
    static bool screenRoot;
    static std::vector<std::string> openScreens;
    static void ResetForTests()
    {
        onClose = nullptr;
        openAnswer = true;
        screenRoot = true;
        openScreens.clear();
    }
};

} // namespace Quenmoor
