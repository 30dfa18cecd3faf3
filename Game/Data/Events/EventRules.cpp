/*
 * Works out what the local player sees and gets from a timed event: reward tiers, display texts,
 * notices, the claim, and the trip into the event's region and back. Definitions and the clock
 * come from EventManager, while value, tier and flags live in the profile's ItemRecord. A run goes
 * from TryPlayEvent through StartEventRun to a region load, whose OnEntrySwitched handler begins
 * it. ShowClaimPopup closes into ClaimEvent, which marks the record, lets the service prune the
 * event and calls ReturnFromEventRun. The current event held by EventManager and shownClaimId tie
 * these steps together, so the order in which they are set and cleared matters.
 */
#include "Game/Data/Events/EventRules.h"

#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Downloads/RegionManagerBase.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Catalogue/ContentCatalogEntry.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventDownloader.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventTierSchedule.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Events/OfferRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/OfferPopupItems.h"
#include "Game/Data/Queue/TierLostNotice.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/PathUtil.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Session/GameControllerRef.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <string>
#include <utility>

namespace Quenmoor
{

using Dravik::DravikLog;
using System::DateTime;
using System::String;
using System::TimeSpan;
template <class T> using List = System::Collections::Generic::List<T>;

// While this is false, StartEventRun skips the ownership test and does not answer
// kEntryUnavailable.
bool EventRules::checkEntryAvailability = false;
// Id of the event whose claim popup is up, or -1. ShowClaimPopup sets it, ClaimEvent resets it for
// the same id, and PostClaimNotice queues nothing as long as it is set.
int64_t EventRules::shownClaimId = -1;

namespace
{
CategorizedItemStore* PopupQueue()
{
    return GameRegistry::storeItemsComponent ? GameRegistry::storeItemsComponent.Get() : nullptr;
}

// The queue waits with, or shows, an item of that kind.
bool QueueHolds(CategorizedItemStore* queue, int32_t kind)
{
    const auto itemKind = static_cast<PopupItemKind>(kind);
    QueuedPopupItem* current = queue->GetCurrentItem();
    return queue->HasItemOfKind(itemKind) || (current && current->kind == itemKind);
}

// Null for a null event, a missing profile or record list, or an event without a record. Callers
// lean on this: a non-null result proves that the event is non-null too, which is why IsTierLost
// can use the event straight after testing the record.
ItemRecord* LocalRecord(EventDefinition* event)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    return profile && profile->itemRecords && event ? profile->itemRecords->Find(event->id) : nullptr;
}

// Declared ahead because the claim popup code needs it before its definition in the second unnamed
// namespace.
ScreenManagerBase* UiManager();

int32_t TierCount(List<EventRewardTier*>* tiers)
{
    return tiers ? tiers->get_Count() : 0;
}

// The service picks the clock that suits the event; the device's local time stands in only when
// there is no service. Compare event times with this rather than with get_Now, or events on
// another time kind end at the wrong moment.
DateTime NowFor(EventDefinition* event)
{
    EventManager* service = GameRegistry::eventService;
    return service ? service->GetNowFor(event) : DateTime::get_Now();
}

} // namespace

// One list, made on the first call and shared by all callers. GetFirstClaimableEvent clears and
// refills it, so its contents hold only until the next such call; copy what must last longer.
EventRules::DefinitionList* EventRules::ClaimableEvents()
{
    static zelkor::Handle<DefinitionList> s_List(zelkor::New<DefinitionList>());
    return s_List.Get();
}

int32_t EventRules::CompareByEndTime(EventDefinition* a, EventDefinition* b)
{
    // Nulls sort last and two nulls are equal, which keeps the ordering consistent for a sort.
    if (!a || !b)
        return a == b ? 0 : (a ? -1 : 1);
    return a->endTime < b->endTime ? -1 : (b->endTime < a->endTime ? 1 : 0);
}

int32_t EventRules::CompareByLeadingInt(EventRewardTier* a, EventRewardTier* b)
{
    if (!a || !b)
        return a == b ? 0 : (a ? -1 : 1);
    // Compared rather than subtracted, since the difference of two int32 thresholds can overflow
    // and flip the sign.
    return a->threshold < b->threshold ? -1 : (a->threshold > b->threshold ? 1 : 0);
}

// The end time itself already counts as over, so an event ending at 18:00 is claimable at exactly
// 18:00. A player who never took part has nothing to claim.
bool EventRules::IsClaimableAt(EventDefinition* event, ItemRecord* record, DateTime now)
{
    return event && event->endTime <= now && record && record->HasParticipated() && !record->IsClaimed();
}

bool EventRules::IsActiveEventAt(EventDefinition* event, DateTime now)
{
    return event && event->IsActiveAt(now);
}

// Walks from the top tier down and takes the first threshold the value reaches, so tiers must be
// in ascending order. With thresholds 10, 50 and 200, a value of 120 gives index 1. The result
// true does not mean that a tier was reached: a value of 5 also returns true, with index -1 and a
// null tier. False means no event, no tiers, or a null tier met on the way down.
bool EventRules::TryGetRewardTier(EventDefinition* event, TierList* tiers, int32_t value, int32_t& index,
                                  EventRewardTier*& tier)
{
    if (!event || TierCount(tiers) == 0)
    {
        index = -1;
        tier = nullptr;
        return false;
    }
    ItemRecord* record = LocalRecord(event);
    int32_t fallbackIndex = -1;
    EventRewardTier* fallbackTier = nullptr;
    // A player who took part gets at least tier 0, even below its threshold: with a first
    // threshold of 10 and a value of 5 the index is 0. The tier argument is read here as well as
    // written, so a caller that passes a non-null tier switches this floor off. Initialise it to
    // null to keep the floor.
    if (record && record->HasParticipated() && !tier)
    {
        fallbackIndex = 0;
        fallbackTier = (*tiers)[0];
    }
    for (int32_t i = tiers->get_Count() - 1; i >= 0; --i)
    {
        EventRewardTier* candidate = (*tiers)[i];
        if (!candidate)
        {
            index = -1;
            tier = nullptr;
            return false;
        }
        if (candidate->threshold <= value)
        {
            index = i;
            tier = candidate;
            return true;
        }
    }
    index = fallbackIndex;
    tier = fallbackTier;
    return true;
}

// Returns -1 both for a failed lookup and for a value below the first tier of a player who has not
// taken part.
int32_t EventRules::GetRewardTierIndex(EventDefinition* event, TierList* tiers, int32_t value)
{
    int32_t index = -1;
    EventRewardTier* tier = nullptr;
    TryGetRewardTier(event, tiers, value, index, tier);
    return index;
}

int32_t EventRules::GetNextTierThreshold(EventDefinition* event)
{
    TierList* tiers = event ? event->ActiveTiers() : nullptr;
    const int32_t count = TierCount(tiers);
    ItemRecord* record = LocalRecord(event);
    // Uses the tier stored in the record, not one computed from the value, so the answer is as
    // fresh as the last update of tierIndex.
    const int32_t current = record ? record->tierIndex : -1;
    int32_t next = current;
    // Without a record current is -1 and the target becomes tier 1, as tier 0 comes with merely
    // taking part. At the top tier next stays at current, so the top threshold is returned. With
    // four tiers, -1 gives 1, 1 gives 2 and 3 gives 3.
    if (current + 1 < count)
        next = current + 1 == 0 ? 1 : current + 1;
    // Reached when the list is empty or has a single tier and no record, or when the stored index
    // lies beyond a list that is now shorter. A stored 5 with three tiers falls back to tier 1's
    // threshold; fewer than two tiers give 0.
    if (next < 0 || next >= count)
    {
        DravikLog::LogError(LogTag(), ZSTR("No next tier at index {0}"), next);
        if (count < 2)
        {
            DravikLog::LogError(LogTag(), ZSTR("The event has fewer than two tiers"));
            return 0;
        }
        EventRewardTier* first = (*tiers)[1];
        return first ? first->threshold : 0;
    }
    EventRewardTier* tier = (*tiers)[next];
    return tier ? std::max(0, tier->threshold) : 0;
}

int32_t EventRules::GetRemainingToNextTier(EventDefinition* event, int32_t value)
{
    // Subtracted in 64 bits so that extreme values cannot wrap, then clamped: a threshold of 200
    // leaves 80 at a value of 120 and 0 at 250.
    const int64_t remaining = static_cast<int64_t>(GetNextTierThreshold(event)) - value;
    return static_cast<int32_t>(std::clamp<int64_t>(remaining, 0, INT32_MAX));
}

RewardDefinition* EventRules::GetNextTierReward(EventDefinition* event, int32_t value, int32_t& remaining)
{
    remaining = 0;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    TierList* tiers = event ? event->ActiveTiers() : nullptr;
    if (!profile || !profile->itemRecords || !tiers)
        return nullptr;
    const int32_t count = tiers->get_Count();
    ItemRecord* record = profile->itemRecords->Find(event->id);
    const int32_t current = record ? record->tierIndex : -1;
    // Without a record the next tier is 0 here, whereas GetNextTierThreshold begins at 1. At the
    // top tier it stays on the top one.
    const int32_t next = current + 1 < count ? current + 1 : current;
    if (next < 0 || next >= count)
        return nullptr;
    EventRewardTier* tier = (*tiers)[next];
    const int64_t left = static_cast<int64_t>(tier ? tier->threshold : 0) - value;
    // Filled before the bundles are looked at, so a null reward can still come with a valid
    // distance to the tier.
    remaining = static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
    List<RewardBundle*>* bundles = event->rewardBundles;
    if (!bundles || next >= bundles->get_Count())
        return nullptr;
    return ChooseAvailableReward((*bundles)[next]);
}

int32_t EventRules::GetEventValue(EventDefinition* event)
{
    ItemRecord* record = LocalRecord(event);
    return record ? record->value : 0;
}

// Fills a bar of segments - 1 steps in which a tier takes extra + 1 steps and the last one takes
// only its extra. Take thresholds 0, 100 and 300, extras 0, 1 and 1, and four segments, so three
// steps. A value of 50 is halfway through the two steps of tier 1 and gives 0.33; 200 has those
// two behind it plus half of the last step and gives 0.83.
float EventRules::GetTierProgressFraction(EventDefinition* event, TierList* tiers, int32_t value, int32_t segments)
{
    int32_t index = -1;
    EventRewardTier* tier = nullptr;
    TryGetRewardTier(event, tiers, value, index, tier);
    const int32_t count = TierCount(tiers);
    if (index == -1)
        return 0.0f;
    // The top tier is a full bar whatever the extras add up to. This return also guarantees that
    // index + 1 exists in the lookup further down.
    if (index == count - 1)
        return 1.0f;
    float done = 0.0f;
    // Starts at 1 because tier 0 is the left edge of the bar and takes no steps.
    for (int32_t i = 1; i <= index; ++i)
        if (EventRewardTier* passed = (*tiers)[i])
            done += static_cast<float>(passed->extra + 1);
    EventRewardTier* following = (*tiers)[index + 1];
    if (!tier || !following)
        return 0.0f;
    float next = static_cast<float>(following->extra);
    // The last tier ends the bar, so it has no step of its own after its extras.
    if (index + 1 != count - 1)
        next += 1.0f;
    // Widened to 64 bits against overflow. Two tiers with the same threshold give a gap of 0, and
    // the part then counts as 0 instead of dividing by it.
    const int64_t gap = static_cast<int64_t>(following->threshold) - tier->threshold;
    const float part =
        gap > 0 ? static_cast<float>(static_cast<double>(static_cast<int64_t>(value) - tier->threshold) / gap) : 0.0f;
    // A bar of one segment has no steps to fill.
    const float steps = static_cast<float>(segments - 1);
    if (steps == 0.0f)
        return 0.0f;
    return done / steps + next / steps * part;
}

// Returns the first reward the player can still use and falls back on the last non-null one. A
// bundle of an owned item followed by a kind 0 reward gives the second; if both are owned, the
// later one is returned anyway. So a non-null result does not prove that the player lacks the
// reward. Null comes back only without a profile or without a single non-null reward.
RewardDefinition* EventRules::ChooseAvailableReward(RewardBundle* bundle)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    List<RewardDefinition*>* rewards = bundle ? bundle->GetRewards() : nullptr;
    if (!profile || !rewards || rewards->get_Count() == 0)
        return nullptr;
    RewardDefinition* last = nullptr;
    for (RewardDefinition* reward : *rewards)
    {
        if (!reward)
            continue;
        // Remembered before the checks, so even a kind that is passed over or logged below can end
        // up as the fallback.
        last = reward;
        switch (static_cast<int32_t>(reward->kind))
        {
        // These kinds have no ownership to test, so the first one met ends the search.
        case 0:
        case -2:
        case 1:
        case 2:
        case 6:
        case 7:
            return reward;
        case 3:
        {
            ContentCatalog* catalog = ContentCatalog::GetInstance();
            // Without a catalogue the ownership cannot be known, and the reward counts as not
            // owned.
            if (!catalog || !catalog->IsOwnedById(reward->amount))
                return reward;
            break;
        }
        case 4:
            if (!profile->OwnsItem(reward->amount))
                return reward;
            break;
        case 5:
            if (!profile->HasUnlocked(reward->amount, -1))
                return reward;
            break;
        // Passed over without a log line; the search goes on to the next reward.
        case 8:
        case 9:
            break;
        default:
            DravikLog::LogError(LogTag(), ZSTR("A reward of kind {0} cannot be given for an event"),
                                static_cast<int32_t>(reward->kind));
            break;
        }
    }
    return last;
}

// Only exactly 1 takes the singular, so 0 reads "0 metres" and 1 reads "1 metre". The codes are
// not those of GetStatAmountText: 3 means coins here and a score multiplier there, so a code must
// not be passed from one to the other.
String* EventRules::GetGoalAmountText(int32_t statKind, int32_t amount)
{
    const bool one = amount == 1;
    String* unit = nullptr;
    switch (statKind)
    {
    case 0:
        unit = one ? ZSTR("metre") : ZSTR("metres");
        break;
    case 3:
        unit = one ? ZSTR("coin") : ZSTR("coins");
        break;
    case 4:
        unit = one ? ZSTR("point") : ZSTR("points");
        break;
    case 5:
        unit = one ? ZSTR("run") : ZSTR("runs");
        break;
    case 6:
        unit = one ? ZSTR("jump") : ZSTR("jumps");
        break;
    case 7:
        unit = one ? ZSTR("slide") : ZSTR("slides");
        break;
    case 18:
    case 19:
        unit = one ? ZSTR("power-up") : ZSTR("power-ups");
        break;
    default:
        // Two separate ranges share this unit. A code between them, such as 40, falls through to
        // the plain "times".
        if ((statKind >= 20 && statKind <= 36) || (statKind >= 53 && statKind <= 66))
            unit = one ? ZSTR("pack item") : ZSTR("pack items");
        else
            unit = one ? ZSTR("time") : ZSTR("times");
        break;
    }
    return String::Format(ZSTR("{0} {1}"), amount, unit);
}

// Puts a sign before the number and a unit after it: value 2 gives "+2 coins" for kind 1, "x2
// score" for kind 3 and "-2 %" for kind 12. A kind without a case shows just "x2".
String* EventRules::GetStatAmountText(int32_t value, int32_t kind)
{
    String* prefix = ZSTR("x");
    String* suffix = String::Empty();
    switch (kind)
    {
    case 0:
        prefix = ZSTR("+");
        suffix = ZSTR(" m");
        break;
    case 4:
        prefix = ZSTR("+");
        suffix = ZSTR(" points");
        break;
    case 5:
        prefix = ZSTR("+");
        suffix = ZSTR(" runs");
        break;
    case 1:
        prefix = ZSTR("+");
        suffix = ZSTR(" coins");
        break;
    case 45:
        prefix = ZSTR("+");
        suffix = ZSTR(" coins a run");
        break;
    case 2:
        prefix = ZSTR("+");
        suffix = ZSTR(" gems");
        break;
    case 3:
        prefix = ZSTR("x");
        suffix = ZSTR(" score");
        break;
    case 9:
        prefix = ZSTR("+");
        suffix = ZSTR(" s");
        break;
    case 12:
        prefix = ZSTR("-");
        suffix = ZSTR(" %");
        break;
    case 13:
        prefix = ZSTR("+");
        suffix = ZSTR(" %");
        break;
    default:
        break;
    }
    return String::Concat(prefix, value, suffix);
}

// Goes negative once the event has ended and is a zero span for a null event, so zero alone does
// not tell the two apart from an event ending right now.
TimeSpan EventRules::GetTimeLeft(EventDefinition* event)
{
    if (!event)
        return TimeSpan{};
    return event->endTime - NowFor(event);
}

// Rounds halves to even, so 2.5 gives 2 and 3.5 gives 4. NaN and infinities give 0.
int32_t EventRules::RoundDays(double days)
{
    if (!std::isfinite(days))
        return 0;
    // Clamped before the cast because converting a double outside the int32 range is undefined in
    // C++. Both limits are exact as doubles, so rounding cannot push the result past them.
    const double clamped = std::clamp(days, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    // nearbyint follows the current rounding mode; halves go to even only
    // under the default one.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(clamped);
    // The rounding mode belongs to the whole thread; leaving it changed would alter later
    // floating-point work elsewhere.
    std::fesetround(previous);
    return static_cast<int32_t>(rounded);
}

// Days are rounded, not cut off or rounded up: 1.4 days read "1 day left", 1.6 read "2 days left"
// and the last ten hours read "0 days left".
String* EventRules::GetDaysLeftText(EventDefinition* event)
{
    const int32_t days = RoundDays(GetTimeLeft(event).get_TotalDays());
    if (days == 1)
        return String::Format(ZSTR("{0} day left"), days);
    return String::Format(ZSTR("{0} days left"), days);
}

// The flag in the record counts only while the event runs; after the end a lost tier is no longer
// reported.
bool EventRules::IsTierLost(EventDefinition* event)
{
    ItemRecord* record = LocalRecord(event);
    return record && event->IsActiveAt(NowFor(event)) && record->IsTierLost();
}

// Looks at the first active event only. With acknowledge the notice is taken out of the inbox and
// marked as read, otherwise it is posted; nothing happens when no tier is lost.
void EventRules::RefreshTierLostNotice(bool acknowledge)
{
    EventManager* service = GameRegistry::eventService;
    EventDefinition* event = service ? service->GetFirstActive() : nullptr;
    if (!IsTierLost(event))
        return;
    if (acknowledge)
    {
        TierLostNotice::RemoveFromInbox();
        TierLostNotice::Acknowledge(event);
    }
    else
        TierLostNotice::Post(event);
}

void EventRules::ClearTierLost(EventDefinition* event)
{
    if (ItemRecord* record = LocalRecord(event))
        record->SetTierLost(false);
}

// The shared list is cleared before the service is looked up, so without a service it ends up
// empty rather than holding events of an earlier call. Which event is first depends on the order
// CollectClaimable fills in.
EventDefinition* EventRules::GetFirstClaimableEvent()
{
    DefinitionList* list = ClaimableEvents();
    list->Clear();
    EventManager* service = GameRegistry::eventService;
    if (!service)
        return nullptr;
    service->CollectClaimable(list);
    return list->get_Count() > 0 ? (*list)[0] : nullptr;
}

// Preference runs from a claimable event, if asked for, to the active one and then to the next
// upcoming one; -1 means none of them exists.
int64_t EventRules::GetEventIdForScreen(bool preferClaimable)
{
    if (preferClaimable)
        if (EventDefinition* claimable = GetFirstClaimableEvent())
            return claimable->id;
    EventManager* service = GameRegistry::eventService;
    if (!service)
        return -1;
    if (EventDefinition* active = service->GetFirstActive())
        return active->id;
    if (EventDefinition* upcoming = service->GetNextUpcoming())
        return upcoming->id;
    return -1;
}

// Speaks of the first active event only, so it is false between events even if the player took
// part in the last one.
bool EventRules::HasParticipated()
{
    EventManager* service = GameRegistry::eventService;
    EventDefinition* active = service ? service->GetFirstActive() : nullptr;
    ItemRecord* record = LocalRecord(active);
    return record && record->HasParticipated();
}

bool EventRules::PostEventOffer()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    EventManager* service = GameRegistry::eventService;
    EventDefinition* event = service ? service->GetFirstActive() : nullptr;
    if (!profile || !profile->itemRecords || !event)
        return false;
    // GetOrAdd leaves a record behind for this event even when the method then returns false, so
    // asking for an offer is not a pure query.
    ItemRecord* record = profile->itemRecords->GetOrAdd(event->id, event->endTime, event->requirement);
    if (!record || record->HasParticipated())
        return false;
    // A time before the start has not been set for this event yet, and the first offer is put one
    // interval after the start. With a start at 12:00 and 3600 seconds, the offer can appear only
    // after 13:00, not at it.
    if (record->nextOfferTime < event->startTime)
        record->nextOfferTime = event->startTime.AddSeconds(event->offerIntervalSeconds);
    if (!(record->nextOfferTime < service->GetNowFor(event)))
        return false;
    CategorizedItemStore* queue = PopupQueue();
    // This method does not move nextOfferTime on, so the queue check is what stops a second offer
    // from joining one that waits or is showing.
    if (!queue || QueueHolds(queue, kOfferCategory))
        return false;
    queue->AddItem(zelkor::New<LimitedOfferPopupItem>(OfferRules::RecordOf(event)));
    return true;
}

// The result tells whether there are rewards to claim, not whether a notice was queued: it is true
// as well when one is queued already or a claim popup is up.
bool EventRules::PostClaimNotice()
{
    EventManager* service = GameRegistry::eventService;
    if (!service || !service->HasClaimableRewards())
        return false;
    CategorizedItemStore* queue = PopupQueue();
    // While a claim popup is up its event is claimed as it closes: no notice
    // points to it meanwhile.
    if (queue && !QueueHolds(queue, kClaimCategory) && shownClaimId == -1)
        if (EventDefinition* event = GetFirstClaimableEvent())
            queue->AddItem(zelkor::New<UnlockPopupItem>(OfferRules::RecordOf(event)));
    return true;
}

bool EventRules::ShowClaimNotice()
{
    if (!PostClaimNotice())
        return false;
    CategorizedItemStore* queue = PopupQueue();
    // Only an idle queue is told to show its next item, so a popup on screen is not pushed aside.
    // What comes up is the next item of the queue, which need not be the claim notice.
    if (queue && !queue->GetCurrentItem())
        queue->ShowNext(false);
    return true;
}

// Opens the prompt for the tier the recorded value reaches. It does not check that the event is
// over or unclaimed; ShowClaimPopupFor does that before calling.
void EventRules::ShowClaimPopup(EventDefinition* event)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !event)
    {
        DravikLog::LogError(LogTag(), ZSTR("No profile or event to show the claim of"));
        return;
    }
    const int32_t value = GetEventValue(event);
    int32_t index = -1;
    EventRewardTier* tier = nullptr;
    TryGetRewardTier(event, event->ActiveTiers(), value, index, tier);
    if (!tier)
    {
        DravikLog::LogError(LogTag(), ZSTR("No reward tier {0} to claim"), index);
        if (ScreenManagerBase* ui = UiManager())
            ui->ShowMessagePopup(ZSTR("Event over"), ZSTR("There is nothing to claim for this event."), ZSTR("OK"),
                                 nullptr, true);
        return;
    }
    // May stay empty, when the tier has no bundle or the bundle yields nothing. The popup opens
    // all the same, because closing it is what claims the event.
    auto* rewards = zelkor::New<ScreenManagerBase::Rewards>();
    List<RewardBundle*>* bundles = event->rewardBundles;
    if (bundles && index < bundles->get_Count())
        if (RewardDefinition* reward = ChooseAvailableReward((*bundles)[index]))
            rewards->Add(reward);
    String* title = index != 0
                        ? String::Format(ZSTR("You reached {0}!"), tier->rewardId ? tier->rewardId : String::Empty())
                        : ZSTR("Thanks for taking part!");
    // The popup grants what it reveals; closing it claims the event it
    // shows, whatever else is claimable by the time it closes.
    const int64_t eventId = event->id;
    ScreenManagerBase* ui = UiManager();
    // A second request for the event already on show is refused, since two popups would grant the
    // reward twice.
    if (!ui || shownClaimId == eventId)
    {
        DravikLog::LogError(LogTag(), ZSTR("The claim of event {0} cannot be shown now"), eventId);
        return;
    }
    // Set before the popup opens, so that a callback run during the call would still find the id
    // to reset. The callback captures the id and not the definition, because ClaimEvent looks the
    // event up again and it may be gone by then.
    shownClaimId = eventId;
    ui->OpenPromptScreen(title, rewards, ScreenManagerBase::Callback::Create([eventId] { ClaimEvent(eventId); }), true);
}

// True means that the event passed the claimable test; ShowClaimPopup may still log an error and
// show nothing.
bool EventRules::ShowClaimPopupFor(int64_t eventId)
{
    EventManager* service = GameRegistry::eventService;
    EventDefinition* event = service ? service->FindDefinition(eventId) : nullptr;
    if (!event || !IsClaimableAt(event, LocalRecord(event), NowFor(event)))
        return false;
    ShowClaimPopup(event);
    return true;
}

// Marks the event as claimed without granting anything and without testing that it has ended, so
// callers must have made sure of both. A second call for the same event is logged and changes
// nothing.
bool EventRules::ClaimEvent(int64_t eventId)
{
    // Comes first so that the early returns below cannot leave the id set, which would hold back
    // all later claim notices.
    if (shownClaimId == eventId)
        shownClaimId = -1;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    EventManager* service = GameRegistry::eventService;
    EventDefinition* event = service ? service->FindDefinition(eventId) : nullptr;
    if (!profile || !profile->itemRecords || !event)
    {
        DravikLog::LogError(LogTag(), ZSTR("The event {0} cannot be claimed"), eventId);
        return false;
    }
    ItemRecord* record = profile->itemRecords->GetOrAdd(event->id, event->endTime, event->requirement);
    if (record->IsClaimed())
    {
        DravikLog::LogError(LogTag(), ZSTR("The event {0} was claimed already"), eventId);
        return false;
    }
    LogClaimAnalytics(event);

    // The flag, the counters and the save request go together, so a quit
    // between them does not repeat the claim (the popup granted already).
    record->SetClaimed(true);
    // A record without participation is still marked as claimed but does not move the counters or
    // challenges.
    if (record->HasParticipated())
    {
        ++profile->counterA;
        profile->NotifyChallengeProgress(kPlayedProgressKind, profile->selectedItemId);
        int32_t index = -1;
        EventRewardTier* tier = nullptr;
        TryGetRewardTier(event, event->ActiveTiers(), record->value, index, tier);
        // Completion means reaching the tier of the last bundle: with four bundles that is index
        // 3. It is measured against the bundles, not against the number of tiers.
        if (event->rewardBundles && index >= 0 && index + 1 == event->rewardBundles->get_Count())
        {
            ++profile->counterB;
            profile->NotifyChallengeProgress(kCompletedProgressKind, profile->selectedItemId);
        }
    }
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->MarkDirty();

    // Has to follow SetClaimed, as this profile would otherwise still count as not having claimed.
    // The definition may be removed here, so nothing below uses the event pointer.
    service->RemoveIfClaimedByAll(GameDataManager::GetSaveData(), event);
    RefreshEventScreen();
    // Does nothing unless an event is current. The UI manager serves as host for the coroutine
    // that may switch the region back.
    ReturnFromEventRun(UiManager(), 0);
    return true;
}

// Missing names and a missing goal are sent as empty strings, so the set of parameters stays the
// same for all claims. ClaimEvent calls it while the definition is still in place.
void EventRules::LogClaimAnalytics(EventDefinition* event)
{
    if (!event)
        return;
    auto* parameters = zelkor::New<GameAnalytics::Parameters>();
    parameters->set_Item(ValueParameter(), String::Concat(GetEventValue(event)));
    parameters->set_Item(NameParameter(), event->displayName ? event->displayName : String::Empty());
    parameters->set_Item(EventDefinition::IdKey(), String::Concat(event->id));
    parameters->set_Item(EntryParameter(), event->entryName ? event->entryName : String::Empty());
    parameters->set_Item(ModeParameter(), event->goal ? String::Concat(event->goal->mode) : String::Empty());
    parameters->set_Item(SubjectParameter(), event->goal ? String::Concat(event->goal->subject) : String::Empty());
    GameAnalytics::LogEvent(ClaimAnalyticsEvent(), parameters);
}

namespace
{

// Both tests are needed: an engine object can be a non-null pointer and still fail op_Implicit,
// and it must not be used then. The three getters below apply the same pair of tests, so their
// callers need only a null check.
bool Live(OrvexEngine::ZelkorBehaviour* behaviour)
{
    return behaviour && OrvexEngine::Object::op_Implicit(behaviour);
}

RegionManagerBase* Regions()
{
    RegionManagerBase* regions = RegionManagerBase::Instance.Get();
    return regions && OrvexEngine::Object::op_Implicit(regions) ? regions : nullptr;
}

GameControllerBase* Controller()
{
    GameControllerBase* controller = GameRegistry::gameController.Get();
    return controller && OrvexEngine::Object::op_Implicit(controller) ? controller : nullptr;
}

ScreenManagerBase* UiManager()
{
    ScreenManagerBase* ui = GameRegistry::uiManager.Get();
    return ui && OrvexEngine::Object::op_Implicit(ui) ? ui : nullptr;
}

void ReloadTransition(int32_t animate)
{
    if (GameControllerRef* transition = GameRegistry::gameControllerRef.Get();
        transition && OrvexEngine::Object::op_Implicit(transition))
        transition->Reload(animate);
}

ContentCatalogEntry* EntryNamed(String* name)
{
    ContentCatalog* catalog = ContentCatalog::GetInstance();
    return catalog && !String::IsNullOrEmpty(name) ? catalog->FindEntryByName(name) : nullptr;
}

// Owning the entry is enough; otherwise it must be available in the catalogue at the moment. A
// null entry is not playable, which lets callers pass the result of EntryNamed directly.
bool IsPlayable(ContentCatalogEntry* entry)
{
    ContentCatalog* catalog = ContentCatalog::GetInstance();
    return entry && (ContentCatalog::IsOwnedEntry(entry) || (catalog && catalog->IsAvailable(entry->name)));
}

// The region a run request for the entry name loads, loaded only when it is
// not the one in place.
void RequestRunIn(String* entryName)
{
    // A name the catalogue does not know is used as the region name itself.
    ContentCatalogEntry* entry = EntryNamed(entryName);
    if (entry && EventRules::IsCurrentRegion(entry))
        return;
    String* region = entry ? EventRules::RegionOf(entry) : entryName;
    // Without a game controller (a scene of the track alone) the region
    // manager loads it itself.
    if (GameControllerBase* controller = Controller())
        controller->SelectRegion(region, 2);
    else
        RegionManagerBase::LoadRegion(region);
}

// The flag chooses between the handlers for the way in and those for the way back.
// RemoveEntryHandlers must be called with the same flag, or the pair stays registered and reacts
// to later region loads.
void AddEntryHandlers(bool forReturn)
{
    if (RegionManagerBase* regions = Regions())
    {
        if (forReturn)
            regions->AddListeners(nullptr, nullptr, RegionManagerBase::LoadedHandler::Bind(&EventRules::OnReturnSwitched),
                                  RegionManagerBase::FailedHandler::Bind(&EventRules::OnReturnSwitchFailed));
        else
            regions->AddListeners(nullptr, nullptr, RegionManagerBase::LoadedHandler::Bind(&EventRules::OnEntrySwitched),
                                  RegionManagerBase::FailedHandler::Bind(&EventRules::OnEntrySwitchFailed));
    }
}

void RemoveEntryHandlers(bool forReturn)
{
    if (RegionManagerBase* regions = Regions())
    {
        if (forReturn)
            regions->RemoveListeners(nullptr, nullptr,
                                     RegionManagerBase::LoadedHandler::Bind(&EventRules::OnReturnSwitched),
                                     RegionManagerBase::FailedHandler::Bind(&EventRules::OnReturnSwitchFailed));
        else
            regions->RemoveListeners(nullptr, nullptr, RegionManagerBase::LoadedHandler::Bind(&EventRules::OnEntrySwitched),
                                     RegionManagerBase::FailedHandler::Bind(&EventRules::OnEntrySwitchFailed));
    }
}

} // namespace

// Entries can share a region. One without a region name has a region of its own, called like the
// entry.
String* EventRules::RegionOf(ContentCatalogEntry* entry)
{
    if (!entry)
        return nullptr;
    return String::IsNullOrEmpty(entry->regionName) ? entry->name : entry->regionName;
}

bool EventRules::IsCurrentRegion(ContentCatalogEntry* entry)
{
    if (!entry)
        return false;
    String* selected = ContentCatalog::GetSelectedEntryName();
    // Comparing names first also covers a selected entry that the catalogue cannot find. After
    // that, sharing a region is enough: with entries A and B both in region R, B counts as in
    // place while A is selected.
    if (String::Equals(entry->name, selected))
        return true;
    ContentCatalogEntry* current = EntryNamed(selected);
    return current && String::Equals(RegionOf(current), RegionOf(entry));
}

// Drops another event's run state before starting, since only one event can be current; the same
// event is left as it is. The old one is dropped even if the start is then refused.
int32_t EventRules::TryPlayEvent(EventDefinition* event, OrvexEngine::ZelkorBehaviour* host)
{
    if (!event)
        return kNoEvent;
    EventManager* service = GameRegistry::eventService;
    if (service)
        if (EventDefinition* current = service->GetCurrentEvent(); current && current->id != event->id)
            service->ClearCurrentEvent();
    return StartEventRun(event, host);
}

// Makes its checks first and sets the current event only once they have passed, so a refusal by
// them leaves the earlier state alone. kStarted means that the run was requested: when a region
// has to load, the load can still fail later.
int32_t EventRules::StartEventRun(EventDefinition* event, OrvexEngine::ZelkorBehaviour* host)
{
    if (!event)
        return kNoEvent;
    // The entry name comes with the downloaded definition.
    if (!Dravik::PathUtil::IsSafeRelativePath(event->entryName, false))
    {
        DravikLog::LogError(LogTag(), ZSTR("The event {0} names an unsafe entry: {1}"), event->id,
                            event->entryName ? event->entryName : ZSTR("(none)"));
        return kRefused;
    }
    ContentCatalogEntry* entry = EntryNamed(event->entryName);
    const bool inPlace = entry && IsCurrentRegion(entry);
    // A region already in place needs neither the availability test nor the content test.
    if (!inPlace)
    {
        ContentCatalog* catalog = ContentCatalog::GetInstance();
        if (checkEntryAvailability && !ContentCatalog::IsOwnedEntry(entry) &&
            !(catalog && catalog->IsAvailable(event->entryName)))
            return kEntryUnavailable;
        // Missing content stops the start only when offline; with a connection the region switch
        // goes ahead.
        if (entry && !RegionContentDescriptor::IsContentReady(entry->descriptor) &&
            !Dravik::ReachabilityMonitor::IsInternetReachable())
            return kContentMissingOffline;
    }
    EventManager* service = GameRegistry::eventService;
    if (!service || !service->SetCurrentEvent(event->id))
        return kRefused;
    // With the region in place the request loads nothing, so no loaded handler would fire and the
    // run has to begin here. Otherwise OnEntrySwitched begins it once the region is ready.
    if (inPlace)
    {
        RequestEventRun(event);
        if (GameControllerBase* controller = Controller())
            controller->BeginRun();
    }
    else
    {
        ReloadTransition(0);
        if (ScreenManagerBase* ui = UiManager())
            ui->ShowModalOverlay();
        // Without a live host there is nothing to run the coroutine on, and the switch is made
        // directly.
        if (Live(host))
            host->StartCoroutine(SwitchToEventCoroutine(event));
        else
            SwitchToEventEntry(event);
    }
    // Logged after SetCurrentEvent, so the context reports that an event is current.
    LogEventWithContext(EventStartedEvent());
    return kStarted;
}

void EventRules::RequestEventRun(EventDefinition* event)
{
    if (event)
        RequestRunIn(event->entryName);
}

void EventRules::SwitchToEventEntry(EventDefinition* event)
{
    // Registered before the request, so that a load that finishes or fails at once is still heard.
    AddEntryHandlers(false);
    RequestEventRun(event);
}

System::Collections::IEnumerator* EventRules::SwitchToEventCoroutine(EventDefinition* event)
{
    // Yields once before the switch, so the load begins on a later resume and not inside
    // StartEventRun. SwitchBackCoroutine does the same for the way back.
    co_yield static_cast<System::Object*>(nullptr);
    SwitchToEventEntry(event);
}

System::Collections::IEnumerator* EventRules::SwitchBackCoroutine(String* entryName)
{
    co_yield static_cast<System::Object*>(nullptr);
    SwitchBackFromEvent(entryName);
}

// Hides the overlay before looking at success, so a failed switch does not leave the screen
// covered. The handlers go as well, or the next ordinary region load would begin a run.
void EventRules::OnEntrySwitched(bool success, int32_t code)
{
    if (ScreenManagerBase* ui = UiManager())
        ui->HideModalOverlay();
    RemoveEntryHandlers(false);
    if (!success)
    {
        DravikLog::LogError(LogTag(), ZSTR("The switch to the event's entry failed: {0}"), code);
        return;
    }
    if (GameControllerBase* controller = Controller())
        controller->BeginRun();
}

void EventRules::OnEntrySwitchFailed(int32_t code)
{
    DravikLog::LogError(LogTag(), ZSTR("The event's entry could not be loaded: {0}"), code);
    RemoveEntryHandlers(false);
}

void EventRules::ShowEventStartFailed()
{
    DravikLog::LogError(LogTag(), ZSTR("The event could not be started"));
    if (ScreenManagerBase* ui = UiManager())
        ui->CloseAllAndOpen(StartFailedScreen());
}

// Ends the current event, if there is one, and leaves the player in a region they may play. If the
// event's entry is owned or available, they stay there; otherwise they go back to their selected
// region, or to the default entry if that cannot be played either.
void EventRules::ReturnFromEventRun(OrvexEngine::ZelkorBehaviour* host, int32_t fade)
{
    EventManager* service = GameRegistry::eventService;
    EventDefinition* event = service ? service->GetCurrentEvent() : nullptr;
    if (!event)
        return;
    ContentCatalogEntry* entry = EntryNamed(event->entryName);
    // Only logged: the current event still has to be cleared and the player brought back.
    if (!IsCurrentRegion(entry))
        DravikLog::LogError(LogTag(), ZSTR("The event's entry {0} is not the current region"), event->entryName);
    // Cleared before any region change, so whatever loads next no longer belongs to the event. It
    // also makes a second call return at once.
    service->ClearCurrentEvent();
    if (IsPlayable(entry))
    {
        RequestRunIn(event->entryName);
        if (ScreenManagerBase* ui = UiManager())
            ui->CloseAllAndOpen(nullptr);
        return;
    }
    ReloadTransition(fade);
    if (ScreenManagerBase* ui = UiManager())
        ui->ShowModalOverlay();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    String* own = profile ? profile->selectedRegionName : nullptr;
    // A missing profile gives a null name, which is not playable and leads to the default entry.
    String* back = IsPlayable(EntryNamed(own)) ? own : ContentCatalog::GetDefaultEntryName();
    if (Live(host))
        host->StartCoroutine(SwitchBackCoroutine(back));
    else
        SwitchBackFromEvent(back);
}

void EventRules::SwitchBackFromEvent(String* entryName)
{
    AddEntryHandlers(true);
    RequestRunIn(entryName);
}

void EventRules::OnReturnSwitched(bool, int32_t code)
{
    RemoveEntryHandlers(true);
    GameControllerBase* controller = Controller();
    // Screens are left alone while a run is in progress; closing them is meant for a return to the
    // menu.
    if (controller && controller->IsRunUnsafeToSave())
    {
        DravikLog::LogError(LogTag(), ZSTR("Back from the event during a run: {0}"), code);
        return;
    }
    if (ScreenManagerBase* ui = UiManager())
        ui->CloseGroupA();
}

void EventRules::OnReturnSwitchFailed(int32_t code)
{
    DravikLog::LogError(LogTag(), ZSTR("The way back from the event failed: {0}"), code);
    RemoveEntryHandlers(true);
}

namespace
{

bool IsContentReady(int64_t eventId)
{
    EventDownloader* downloader = GameRegistry::eventDownloaderComponent.Get();
    // Without a downloader nothing can be pending, and the content counts as ready.
    return !downloader || downloader->IsContentReady(eventId);
}

} // namespace

// Favours a claimable event when testing the content. False means that the content is not ready,
// that there is no UI manager, or that the screen did not open.
bool EventRules::OpenEventScreen(String* extra)
{
    const int64_t id = GetEventIdForScreen(true);
    if (!IsContentReady(id))
        return false;
    ScreenManagerBase* ui = UiManager();
    if (!ui)
        return false;
    auto* context = zelkor::New<Dravik::JsonObject>();
    context->set_Item(ScreenKindKey(), EventScreenName());
    if (!String::IsNullOrEmpty(extra))
        context->set_Item(ExtraKey(), extra);
    return ui->OpenScreen(EventScreenName(), context) != nullptr;
}

void EventRules::RefreshEventScreen()
{
    ScreenManagerBase* ui = UiManager();
    if (!ui || !ui->uiRoot)
        return;
    // Entering the open screen again makes it read the event anew.
    if (ManagedScreen* screen = ui->FindOpenScreen(EventScreenName()))
        screen->Enter(nullptr);
}

// The result says whether there is an event to point to, isActive whether it is running, and
// showNotice whether to draw attention to it. Read the outputs only after true: isActive can be
// set already when the content test fails, while event is still null.
bool EventRules::GetEventNotice(bool requireStats, bool allowUpcoming, EventDefinition*& event, bool& isActive,
                                bool& showNotice)
{
    event = nullptr;
    isActive = false;
    showNotice = false;
    EventManager* service = GameRegistry::eventService;
    EventDefinition* e = service ? service->GetFirstActive() : nullptr;
    const bool running = e != nullptr;
    if (!e)
    {
        if (!allowUpcoming || !service)
            return false;
        e = service->GetNextUpcoming();
        if (!e)
            return false;
    }
    // The stats are asked only when there is an event to point to: the
    // answer is no either way, and the menus ask on every opening.
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (profile && requireStats && profile->IsStatThreeEmpty())
        return false;
    isActive = running;
    if (!IsContentReady(e->id))
        return false;
    event = e;
    ItemRecord* record = LocalRecord(e);
    // No record means that the player has not met this event yet, which always deserves a notice.
    if (!record)
    {
        showNotice = true;
        return true;
    }
    showNotice = !record->IsSeen();
    // An unseen event shows the notice, and one seen but not played does not. Only an event both
    // seen and played goes on to the ending test.
    if (!record->HasParticipated() || !record->IsSeen())
        return true;
    // Brings the notice back for the closing stretch: with an end at 18:00 and 7200 seconds it
    // shows from just after 16:00.
    showNotice = NowFor(e) > e->endTime.AddSeconds(-static_cast<double>(e->endingSoonSeconds));
    return true;
}

// Ties the price window of catalogue rewards to the event's own start and end. It writes into the
// catalogue objects themselves, so the change is seen wherever that item is priced. Only the
// reward that ChooseAvailableReward picks from a bundle is touched.
void EventRules::RefreshEntryAvailability(EventDefinition* event)
{
    if (!event || !event->rewardBundles)
        return;
    const bool running = event->IsActiveAt(NowFor(event));
    for (RewardBundle* bundle : *event->rewardBundles)
    {
        RewardDefinition* reward = ChooseAvailableReward(bundle);
        if (!reward || reward->kind != RewardKind::CatalogueItem)
            continue;
        // The catalogue object's availability window is its first price tier's.
        CatalogueObject* object = GameDataManager::FindCatalogObject(reward->amount);
        if (!object || !object->prices || object->prices->get_Count() == 0 || !(*object->prices)[0])
        {
            DravikLog::LogError(LogTag(), ZSTR("The catalogue item {0} of an event reward has no availability"),
                                reward->amount);
            continue;
        }
        PriceInfo* first = (*object->prices)[0];
        // Limited only while the event runs, though the dates are written in either case.
        first->limited = running;
        first->utc = true;
        first->availableFrom = first->availableCountdown = event->startTime;
        first->availableUntil = event->endTime;
    }
}

int32_t EventRules::OnEventButton()
{
    // True only if the service exists and has an active event, so the service needs no test of its
    // own before the call.
    if (HasParticipated())
        return GameRegistry::eventService->PlayFirstActiveEvent();
    OpenEventScreen(nullptr);
    // Marks that the screen was opened instead of a run; otherwise the start code of the run is
    // returned.
    return -1;
}

void EventRules::LogEventWithContext(String* eventName)
{
    auto* parameters = zelkor::New<GameAnalytics::Parameters>();
    std::string screens;
    if (ScreenManagerBase* ui = UiManager(); ui && ui->openStack)
        for (const auto& open : *ui->openStack)
            if (open && open->name)
                screens += (screens.empty() ? "" : ScreenSeparator()->ToUtf8()) + open->name->ToUtf8();
    parameters->set_Item(ScreensParameter(), String::New(screens));
    EventManager* service = GameRegistry::eventService;
    parameters->set_Item(CurrentEventParameter(), service && service->HasCurrentEvent() ? ZSTR("True") : ZSTR("False"));
    GameAnalytics::LogEvent(eventName, parameters);
}

// Estimates when the rising thresholds overtake the given value and cost the player a tier. It
// builds the tier lists of the coming time tiers, finds the first in which the value reaches
// another tier, and interpolates between that one and the one before. MinValue means no
// prediction.
DateTime EventRules::PredictTierLoss(EventDefinition* event, int32_t value)
{
    if (!event || !event->timeTiers)
        return DateTime::MinValue();
    const DateTime now = NowFor(event);
    double elapsed = 0.0;
    int32_t timeTier = -1;
    float fraction = 0.0f;
    EventTierSchedule::GetTimeTier(now, event, elapsed, timeTier, fraction);
    const int32_t timeTierCount = event->timeTiers->get_Count();
    // The last time tier has none after it, so the thresholds rise no further.
    if (timeTier < 0 || timeTier >= timeTierCount - 1)
        return DateTime::MinValue();
    const int32_t current = GetRewardTierIndex(event, event->ActiveTiers(), value);
    // Tier 0 is the lowest and cannot be lost.
    if (current < 1)
        return DateTime::MinValue();
    // Values up to 100 are taken as they are; larger ones go through the schedule's RoundReadable
    // first. The search below still compares the unrounded value.
    const int64_t target = value <= 100 ? value : EventTierSchedule::RoundReadable(value, true);

    auto* previous = zelkor::New<TierList>();
    auto* next = zelkor::New<TierList>();
    event->BuildTierList(timeTier, previous);
    int32_t found = -1;
    for (int32_t r = timeTier + 1; r < timeTierCount; ++r)
    {
        next->Clear();
        event->BuildTierList(r, next);
        const int32_t reached = GetRewardTierIndex(event, next, value);
        if (reached < 0)
        {
            DravikLog::LogError(LogTag(), ZSTR("No tier is reached in time tier {0} of the event {1}"), r, event->id);
            return DateTime::MinValue();
        }
        // Leaving before the swap keeps previous at time tier found - 1 and next at found, the two
        // ends the interpolation needs.
        if (reached != current)
        {
            found = r;
            break;
        }
        // Swapping reuses the two lists: the one just built becomes previous, and the other is
        // cleared and refilled in the next round.
        std::swap(previous, next);
    }
    if (found < 0 || current >= previous->get_Count() || current >= next->get_Count())
        return DateTime::MinValue();
    EventRewardTier* before = (*previous)[current];
    EventRewardTier* after = (*next)[current];
    EventTimeTier* earlier = (*event->timeTiers)[found - 1];
    EventTimeTier* later = (*event->timeTiers)[found];
    if (!before || !after || !earlier || !later)
        return DateTime::MinValue();
    const double x = before->threshold;
    const double c = after->threshold;
    const double b = earlier->seconds;
    const double s = later->seconds;
    // Straight-line interpolation between the two time tiers. If the threshold goes from 100 at
    // 3600 seconds to 200 at 7200, a target of 150 is overtaken at 3600 + 0.5 * 3600 = 5400
    // seconds after the start.
    const double seconds = b + (static_cast<double>(target) - x) / (c - x) * (s - b);
    // Equal thresholds or a downloaded range no date holds predict nothing.
    const double limit =
        (DateTime::MaxValue() - event->startTime).get_TotalSeconds() - EventTierSchedule::Interval().get_TotalSeconds();
    // Whole seconds from the start back to the earliest date. Together with limit, which leaves
    // room for the interval added below, it keeps the sum within what DateTime can hold. Equal
    // thresholds divide by zero and are caught by the isfinite test.
    const double earliest = -static_cast<double>(event->startTime.get_Ticks() / TimeSpan::kTicksPerSecond);
    if (!std::isfinite(seconds) || seconds < earliest || seconds > limit)
        return DateTime::MinValue();
    const DateTime predicted = event->startTime.AddSeconds(seconds) + EventTierSchedule::Interval();
    String* at = String::Concat(predicted.get_Ticks());
    DravikLog::LogWarning(LogTag(), ZSTR("The event {0} may cost a tier at ticks {1}"), event->id, at);
    DravikLog::LogInfo(LogTag(), ZSTR("Tier loss predicted at ticks {0} for the event {1}"), at, event->id);
    return predicted;
}

// Names only the largest whole unit and drops the rest: 47 hours read "1 day" and 90 seconds read
// "1 minute". Spans under a second, negative ones included, give an empty text.
String* EventRules::GetDurationText(TimeSpan span)
{
    auto text = [](int64_t count, String* one, String* many)
    { return String::Format(ZSTR("{0} {1}"), count, count == 1 ? one : many); };
    const int64_t ticks = span.get_Ticks();
    if (ticks >= TimeSpan::kTicksPerDay)
        return text(ticks / TimeSpan::kTicksPerDay, ZSTR("day"), ZSTR("days"));
    if (ticks >= TimeSpan::kTicksPerHour)
        return text(ticks / TimeSpan::kTicksPerHour, ZSTR("hour"), ZSTR("hours"));
    if (ticks >= TimeSpan::kTicksPerMinute)
        return text(ticks / TimeSpan::kTicksPerMinute, ZSTR("minute"), ZSTR("minutes"));
    if (ticks >= TimeSpan::kTicksPerSecond)
        return text(ticks / TimeSpan::kTicksPerSecond, ZSTR("second"), ZSTR("seconds"));
    return String::Empty();
}

} // namespace Quenmoor
