#pragma once
// EventRules: what the player sees and gets from a timed event: the tier a
// goal value reaches and the next one, the reward chosen from a tier's
// bundle, progress fractions, goal and days-left texts, the store offer and
// claim notices, and the claim of an event's rewards.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace OrvexEngine
{
class ZelkorBehaviour;
}

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class ContentCatalogEntry;
class EventDefinition;
class EventRewardTier;
class ItemRecord;
class RewardBundle;
class RewardDefinition;

class EventRules final
{
public:
    using TierList = System::Collections::Generic::List<EventRewardTier*>;
    using DefinitionList = System::Collections::Generic::List<EventDefinition*>;
    using RewardList = System::Collections::Generic::List<RewardDefinition*>;

    // What starting an event run answers.
    static constexpr int32_t kStarted = 0;
    static constexpr int32_t kEntryUnavailable = 1;
    static constexpr int32_t kContentMissingOffline = 2;
    static constexpr int32_t kRefused = 3;
    static constexpr int32_t kNoEvent = 4;

    // The popup queue kinds of the claim notice (an unlock item) and the
    // event offer (a limited offer item).
    static constexpr int32_t kClaimCategory = 7;
    static constexpr int32_t kOfferCategory = 9;

    // Challenge progress kinds of a played and of a completed event.
    static constexpr int32_t kPlayedProgressKind = 49;
    static constexpr int32_t kCompletedProgressKind = 52;

    static System::String* LogTag() { return ZSTR("EventRules"); }

    // Orderings and predicates of the event service; nulls sort last.
    static int32_t CompareByEndTime(EventDefinition* a, EventDefinition* b);
    static int32_t CompareByLeadingInt(EventRewardTier* a, EventRewardTier* b);
    static bool IsClaimableAt(EventDefinition* event, ItemRecord* record, System::DateTime now);
    static bool IsActiveEventAt(EventDefinition* event, System::DateTime now);

    // The highest tier whose threshold the value reaches; a player who has
    // played and reaches none gets tier 0 (unless `tier` came in set).
    static bool TryGetRewardTier(EventDefinition* event, TierList* tiers, int32_t value, int32_t& index,
                                 EventRewardTier*& tier);
    static int32_t GetRewardTierIndex(EventDefinition* event, TierList* tiers, int32_t value);
    static int32_t GetNextTierThreshold(EventDefinition* event);
    static int32_t GetRemainingToNextTier(EventDefinition* event, int32_t value);
    static RewardDefinition* GetNextTierReward(EventDefinition* event, int32_t value, int32_t& remaining);
    static int32_t GetEventValue(EventDefinition* event);
    static float GetTierProgressFraction(EventDefinition* event, TierList* tiers, int32_t value, int32_t segments);

    // The first reward of the bundle the player can still receive, else the
    // last one examined.
    static RewardDefinition* ChooseAvailableReward(RewardBundle* bundle);

    static System::String* GetGoalAmountText(int32_t statKind, int32_t amount);
    static System::String* GetStatAmountText(int32_t value, int32_t kind);
    static System::TimeSpan GetTimeLeft(EventDefinition* event);
    static System::String* GetDaysLeftText(EventDefinition* event);
    // Whole days from fractional ones, halves to even.
    static int32_t RoundDays(double days);

    // The tier-lost flag of the first active event's record: posted to the
    // inbox, or with acknowledge the flag is cleared.
    static bool IsTierLost(EventDefinition* event);
    static void RefreshTierLostNotice(bool acknowledge);
    static void ClearTierLost(EventDefinition* event);

    // Screens, store and notices.
    static EventDefinition* GetFirstClaimableEvent();
    static int64_t GetEventIdForScreen(bool preferClaimable);
    static bool HasParticipated();
    static bool PostEventOffer();
    static bool PostClaimNotice();
    static bool ShowClaimNotice();

    // The reward popup of an ended event; closing it claims that event.
    static void ShowClaimPopup(EventDefinition* event);
    // The reward popup of the event with this id while it is still to be
    // claimed (ended, taken part in, not claimed); false, showing nothing,
    // otherwise. The claim notice's answer.
    static bool ShowClaimPopupFor(int64_t eventId);
    // Marks the event's record claimed (the popup granted its rewards),
    // counts the event played (and completed at the last tier) and asks for
    // the save, all in one step; false when the event is unknown or already
    // claimed.
    static bool ClaimEvent(int64_t eventId);
    static void LogClaimAnalytics(EventDefinition* event);

    static System::String* ClaimAnalyticsEvent() { return ZSTR("EventClaimed"); }
    static System::String* ValueParameter() { return ZSTR("value"); }
    static System::String* NameParameter() { return ZSTR("eventName"); }
    static System::String* EntryParameter() { return ZSTR("entry"); }
    static System::String* ModeParameter() { return ZSTR("goalMode"); }
    static System::String* SubjectParameter() { return ZSTR("goalSubject"); }

    // Event runs: in place when the event's entry is the current region,
    // else after a region switch (one frame later on a live host).
    static int32_t TryPlayEvent(EventDefinition* event, OrvexEngine::ZelkorBehaviour* host);
    static int32_t StartEventRun(EventDefinition* event, OrvexEngine::ZelkorBehaviour* host);
    static void RequestEventRun(EventDefinition* event);
    static void SwitchToEventEntry(EventDefinition* event);
    static void OnEntrySwitched(bool success, int32_t code);
    static void OnEntrySwitchFailed(int32_t code);
    static void ShowEventStartFailed();
    // Back from the current event to its entry when playable, else to the
    // player's own entry or the default one.
    static void ReturnFromEventRun(OrvexEngine::ZelkorBehaviour* host, int32_t fade);
    static void SwitchBackFromEvent(System::String* entryName);
    static void OnReturnSwitched(bool success, int32_t code);
    static void OnReturnSwitchFailed(int32_t code);
    static System::Collections::IEnumerator* SwitchToEventCoroutine(EventDefinition* event);
    static System::Collections::IEnumerator* SwitchBackCoroutine(System::String* entryName);
    // The region an entry loads (its region name, else its own name).
    static System::String* RegionOf(ContentCatalogEntry* entry);
    static bool IsCurrentRegion(ContentCatalogEntry* entry);

    // The event screen: opened with its context (the screen kind, and the
    // caller's extra text when there is one) unless the event's content is
    // not ready; refreshed when open. It is the challenges screen, whose
    // challenge page shows the event: that screen reads the screen kind.
    static bool OpenEventScreen(System::String* extra);
    static void RefreshEventScreen();
    static System::String* EventScreenName() { return ZSTR("Challenges"); }
    static System::String* ScreenKindKey() { return ZSTR("screenKind"); }
    static System::String* ExtraKey() { return ZSTR("extra"); }
    // Whether the menus show an event notice: the event (the running one,
    // else with allowUpcoming the next), whether it runs, and whether the
    // notice is new (never seen, or ending soon after the player took part).
    static bool GetEventNotice(bool requireStats, bool allowUpcoming, EventDefinition*& event, bool& isActive,
                               bool& showNotice);
    // A player who took part plays the running event (its start code);
    // anyone else gets the event screen (-1).
    static int32_t OnEventButton();
    // The first availability record of each catalogue item the event's
    // tiers reward follows the event: available while it runs, its dates.
    static void RefreshEntryAvailability(EventDefinition* event);

    static System::String* EventStartedEvent() { return ZSTR("EventRunStarted"); }
    static System::String* StartFailedScreen() { return ZSTR("EventStartFailed"); }
    static System::String* ScreensParameter() { return ZSTR("screens"); }
    static System::String* CurrentEventParameter() { return ZSTR("hasCurrentEvent"); }
    static System::String* ScreenSeparator() { return ZSTR(","); }
    static void LogEventWithContext(System::String* eventName);

    // When a player holding `value` is expected to drop below the current
    // tier as the thresholds rise; DateTime::MinValue when no loss is expected.
    static System::DateTime PredictTierLoss(EventDefinition* event, int32_t value);
    // The largest whole unit of the span (days, hours, minutes, seconds) with
    // its word; empty under a second.
    static System::String* GetDurationText(System::TimeSpan span);

    // Refilled by GetFirstClaimableEvent.
    static DefinitionList* ClaimableEvents();
    // When on, an event whose entry the player does not own must also be
    // available now to start. Nothing sets it.
    static bool checkEntryAvailability;
    // The event whose claim popup is up (-1: none): the popup grants as it
    // opens, so the same claim is not shown twice before it closes.
    static int64_t shownClaimId;
};

} // namespace Quenmoor
