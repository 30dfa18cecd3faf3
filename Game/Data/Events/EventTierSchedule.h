#pragma once
// EventTierSchedule: rebuilds an event's current reward tiers from its time
// tiers (at most once every six hours per event and launch), interpolating
// and rounding thresholds to readable numbers, and flags the local player's
// record when its stored value no longer reaches the tier it had.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"

namespace Quenmoor
{

class EventDefinition;
class EventManager;
class EventRewardTier;

class EventTierSchedule final
{
public:
    static System::TimeSpan Interval() { return System::TimeSpan::FromHours(6.0); }

    // The time until the next rebuild is due.
    static System::TimeSpan Refresh(EventManager* service, EventDefinition* definition);
    static void GetTimeTier(System::DateTime now, EventDefinition* definition, double& elapsedSeconds, int32_t& index,
                            float& fraction);
    static void BuildCurrentTiers(System::DateTime now, EventDefinition* definition,
                                  System::Collections::Generic::List<EventRewardTier*>* tiers);
    static int32_t RoundReadable(int32_t value, bool up);
    static void UpdateTierLost(EventDefinition* definition);
    // The highest tier whose threshold the value reaches; 0 for a player who
    // has played and reaches none; -1 otherwise.
    static int32_t TryGetRewardTier(EventDefinition* definition,
                                    System::Collections::Generic::List<EventRewardTier*>* tiers, int32_t value);

    // The rebuild times live for one launch; tests start afresh.
    static void ResetForTests();
};

} // namespace Quenmoor
