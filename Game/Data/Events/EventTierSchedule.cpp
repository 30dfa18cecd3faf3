/*
 * Refresh is the entry point: when an event's reward tiers are due, it empties the event's
 * activeTiers list, refills it through BuildCurrentTiers, then has UpdateTierLost measure the
 * local player's record against the new list. GetTimeTier supplies the position between two time
 * tiers that the blending uses. Rebuild times sit in a process-wide map keyed by event id, so they
 * outlive any single definition object. Positions in activeTiers matter throughout: slot 0 is the
 * participation tier, and a record's tierIndex is a position in this list.
 */
#include "Game/Data/Events/EventTierSchedule.h"

#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Queue/TierLostNotice.h"
#include "Game/Services/Core/DravikLog.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace Quenmoor
{

using System::DateTime;
using System::TimeSpan;
template <class T> using List = System::Collections::Generic::List<T>;

namespace
{

std::unordered_map<int64_t, int64_t>& RebuildTicks()
{
    static std::unordered_map<int64_t, int64_t> s_Ticks;
    return s_Ticks;
}

} // namespace

void EventTierSchedule::ResetForTests()
{
    RebuildTicks().clear();
}

TimeSpan EventTierSchedule::Refresh(EventManager* service, EventDefinition* definition)
{
    if (!definition || definition->timeTiers->get_Count() == 0)
    {
        Dravik::DravikLog::LogError(EventDefinition::LogTag(), ZSTR("Event {0} has no time tiers"),
                                    definition ? definition->id : int64_t{-1});
        return Interval();
    }
    const DateTime now = service ? service->GetNowFor(definition) : DateTime::get_UtcNow();
    // try_emplace leaves an existing time alone; a new event gets MinValue, which makes its first
    // rebuild due at once.
    auto [entry, added] = RebuildTicks().try_emplace(definition->id, DateTime::MinValue().get_Ticks());
    const TimeSpan since = TimeSpan::FromTicks(now.get_Ticks() - entry->second);
    // An empty list is rebuilt however recent the stored time is, for instance when a new
    // definition object arrives under a known id. Two hours after a rebuild, a filled list returns
    // four hours.
    if (since < Interval() && definition->activeTiers->get_Count() > 0)
        return Interval() - since;
    entry->second = now.get_Ticks();
    definition->activeTiers->Clear();
    BuildCurrentTiers(now, definition, definition->activeTiers);
    // Must follow the rebuild, because it reads the thresholds just placed in activeTiers.
    UpdateTierLost(definition);
    return Interval();
}

// Index -1 means there are no time tiers. A fraction of 0 stands for the tier at index itself, and
// it stays 0 on every path except the blend between two neighbours.
void EventTierSchedule::GetTimeTier(DateTime now, EventDefinition* definition, double& elapsedSeconds, int32_t& index,
                                    float& fraction)
{
    elapsedSeconds = 0.0;
    index = 0;
    fraction = 0.0f;
    List<EventTimeTier*>* tiers = definition->timeTiers;
    const int32_t count = tiers->get_Count();
    if (count == 0)
    {
        index = -1;
        return;
    }
    if (definition->startTime > now)
        return;
    const int64_t step = Interval().get_Ticks();
    const int64_t ticks = now.get_Ticks() - definition->startTime.get_Ticks();
    // Integer division drops the part of a six-hour step not yet completed, so thresholds move in
    // jumps. An event begun 15 hours ago counts as 12 hours, or 43200 seconds.
    elapsedSeconds = static_cast<double>(ticks / step * step / TimeSpan::kTicksPerSecond);
    if (count == 1 || !(*tiers)[0] || elapsedSeconds < (*tiers)[0]->seconds)
        return;
    EventTimeTier* last = (*tiers)[count - 1];
    if ((last && elapsedSeconds >= last->seconds) || now >= definition->endTime)
    {
        index = count - 1;
        return;
    }
    for (int32_t j = 0; j + 1 < count; ++j)
    {
        EventTimeTier* a = (*tiers)[j];
        EventTimeTier* b = (*tiers)[j + 1];
        if (a && b && a->seconds <= elapsedSeconds && b->seconds > elapsedSeconds)
        {
            index = j;
            // With neighbours at 0 and 86400 seconds, 43200 elapsed gives 0.5. The divisor cannot
            // be zero, since b starts strictly after a.
            fraction =
                static_cast<float>((elapsedSeconds - a->seconds) / (static_cast<double>(b->seconds) - a->seconds));
            return;
        }
    }
    // Unsorted seconds: the last tier that has begun.
    for (int32_t j = count - 1; j >= 0; --j)
        if ((*tiers)[j] && (*tiers)[j]->seconds <= elapsedSeconds)
        {
            index = j;
            return;
        }
}

void EventTierSchedule::BuildCurrentTiers(DateTime now, EventDefinition* definition, List<EventRewardTier*>* tiers)
{
    double elapsed = 0.0;
    int32_t index = 0;
    float fraction = 0.0f;
    GetTimeTier(now, definition, elapsed, index, fraction);
    // Added before any early return, so the list is never empty afterwards and Refresh's count
    // check can hold back the next rebuild.
    tiers->Add(definition->participationTier);
    List<EventTimeTier*>* timeTiers = definition->timeTiers;
    if (index < 0)
        return;
    EventTimeTier* current = (*timeTiers)[index];
    if (!current)
        return;
    if (index < timeTiers->get_Count() - 1 && (*timeTiers)[index + 1])
    {
        // Only the positions both lists have: a shorter later list must not
        // read past its end.
        List<EventRewardTier*>* next = (*timeTiers)[index + 1]->rewardTiers;
        const int32_t shared = std::min(current->rewardTiers->get_Count(), next->get_Count());
        for (int32_t k = 0; k < shared; ++k)
        {
            EventRewardTier* a = (*current->rewardTiers)[k];
            EventRewardTier* b = (*next)[k];
            // Blended tiers are new objects, leaving the time tiers' own entries untouched for the
            // next rebuild.
            if (a && b)
                tiers->Add(zelkor::New<EventRewardTier>(a, b, fraction));
        }
        return;
    }
    // The last time tier has no successor to blend with, so its tiers are shared by pointer rather
    // than copied.
    for (EventRewardTier* tier : *current->rewardTiers)
        if (tier)
            tiers->Add(tier);
}

int32_t EventTierSchedule::RoundReadable(int32_t value, bool up)
{
    if (value <= 100)
        return value;
    int32_t digits = 0;
    for (int64_t rest = value; rest > 0; rest /= 10)
        ++digits;
    int64_t step = 1;
    // About half the digits become zeros: 1234 has four digits, so the step is 100 and the result
    // is 1200 or 1300; 12345 uses 1000.
    for (int32_t i = 0; i < (digits + 1) / 2; ++i)
        step *= 10;
    const int64_t below = value - value % step;
    const int64_t result = up ? below + step : below;
    // Rounding up near the int32 limit can pass it, hence the 64-bit arithmetic and the clamp.
    return static_cast<int32_t>(std::min<int64_t>(result, INT32_MAX));
}

int32_t EventTierSchedule::TryGetRewardTier(EventDefinition* definition, List<EventRewardTier*>* tiers, int32_t value)
{
    int32_t reached = -1;
    if (tiers)
        for (int32_t i = 0; i < tiers->get_Count(); ++i)
            if (EventRewardTier* tier = (*tiers)[i]; tier && value >= tier->threshold)
                reached = i;
    if (reached >= 0)
        return reached;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    ItemRecord* record = profile && definition ? profile->itemRecords->Find(definition->id) : nullptr;
    return record && record->HasParticipated() ? 0 : -1;
}

void EventTierSchedule::UpdateTierLost(EventDefinition* definition)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !definition)
        return;
    ItemRecord* record = profile->itemRecords->Find(definition->id);
    if (!record)
        return;
    const int32_t tier = TryGetRewardTier(definition, definition->activeTiers, record->value);
    // Without a reached tier or participation, the record keeps its flag and index.
    if (tier < 0)
        return;
    if (tier < record->tierIndex)
    {
        record->SetTierLost(true);
        TierLostNotice::Post(definition);
    }
    else
        record->SetTierLost(false);
    // Stored after the comparison, which needs the previous index. Falling from 3 to 2 sets the
    // flag and posts the notice; the next rebuild then compares with 2.
    record->tierIndex = tier;
}

} // namespace Quenmoor
