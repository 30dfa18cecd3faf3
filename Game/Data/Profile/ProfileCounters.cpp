// The profile's bonus counters (stacks of a bonus per kind and owner, up to
// a template's maximum) and its tallies of recorded amounts.
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Checked.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Quenmoor
{

using System::String;

namespace
{

// In a template stackCount is the maximum, while in a held counter it is the present number of
// stacks.
int32_t MostStacks(BonusCounter* counterTemplate)
{
    return counterTemplate ? counterTemplate->stackCount : 0;
}

} // namespace

// Null entries are skipped, and the first counter matching both kind and owner is returned.
BonusCounter* PlayerProfile::FindBonusCounter(int32_t kind, int32_t ownerId)
{
    if (bonusCounters)
        for (BonusCounter* counter : *bonusCounters)
            if (counter && static_cast<int32_t>(counter->kind) == kind && counter->ownerId == ownerId)
                return counter;
    return nullptr;
}

// Returns whether a stack was gained. With a maximum of 3, a counter at 1 goes to 2 and gives
// true, one at 3 stays and gives false, and one at 5 is lowered to 3 and gives false.
bool PlayerProfile::IncrementBonusCounter(int32_t kind, int32_t ownerId, BonusCounter* counterTemplate)
{
    const int32_t most = MostStacks(counterTemplate);
    if (BonusCounter* counter = FindBonusCounter(kind, ownerId))
    {
        const int32_t held = counter->stackCount;
        counter->stackCount = held < most ? held + 1 : most;
        return held < most;
    }
    if (!bonusCounters)
        bonusCounters = System::Collections::Generic::List<BonusCounter*>::New();
    // A counter without a template starts from nothing, as a zeroed read.
    BonusCounter* counter = counterTemplate ? counterTemplate->Copy()
                                            : zelkor::New<BonusCounter>(static_cast<Dravik::JsonObject*>(nullptr));
    // The copy carries the template's own values, so owner and kind are set here. The count must
    // be set to 1 as well, because the copied one is the maximum and the counter would start full.
    counter->ownerId = ownerId;
    counter->kind = static_cast<BonusCounterKind>(kind);
    counter->stackCount = 1;
    bonusCounters->Add(counter);
    return true;
}

void PlayerProfile::DecrementBonusCounter(int32_t kind, int32_t ownerId)
{
    BonusCounter* counter = FindBonusCounter(kind, ownerId);
    if (!counter)
        return;
    // The last stack removes the counter, so a later increment starts again from a copy of the
    // template passed then.
    if (counter->stackCount == 1)
    {
        bonusCounters->Remove(counter);
        return;
    }
    counter->stackCount -= 1;
}

// Kind and owner have no effect; the value is the template's or the default, whether or not a
// counter is held.
int32_t PlayerProfile::GetBonusBaseValue(int32_t, int32_t, BonusCounter* counterTemplate)
{
    return counterTemplate ? counterTemplate->baseValue : BonusCounter::DefaultBaseValue;
}

// Two stacks of a maximum of 4 give 0.5. The result is not clamped, so it passes 1 if the counter
// holds more than this template's maximum.
float PlayerProfile::GetBonusCounterFraction(int32_t kind, int32_t ownerId, BonusCounter* counterTemplate)
{
    BonusCounter* counter = FindBonusCounter(kind, ownerId);
    if (!counter)
        return 0.0f;
    const int32_t most = MostStacks(counterTemplate);
    // A template without a maximum has no fraction to give.
    if (most <= 0)
        return 0.0f;
    return static_cast<float>(counter->stackCount) / static_cast<float>(most);
}

// Returns whether this was the first amount. The sum is made in 64 bits and then clamped, so
// 2147483000 plus 1000 ends at 2147483647.
bool PlayerProfile::AddTally(int32_t amount)
{
    // Must be read before the count is raised below, or the first call would already see a count
    // of 1.
    const bool first = tallyCount <= 0 && tallyTotal <= 0;
    tallyCount += 1;
    // Saturates rather than wrapping into a negative total.
    tallyTotal =
        static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(tallyTotal) + amount, INT32_MIN, INT32_MAX));
    if (!tallyStats)
        tallyStats = zelkor::New<ActivityLog>();
    tallyStats->RecordFirst(amount);
    return first;
}

// The amount goes into the overall tally and the key's own log. The result speaks of the overall
// tally, so a new key can still give false. A null key is logged, but the overall tally has the
// amount by then.
bool PlayerProfile::AddTallyForKey(String* key, int32_t amount)
{
    const bool first = AddTally(amount);
    if (ActivityLog* keyed = GetOrCreateKeyTally(key))
        keyed->RecordFirst(amount);
    return first;
}

ActivityLog* PlayerProfile::GetOrCreateKeyTally(String* key)
{
    if (!key)
    {
        Dravik::DravikLog::LogError(profileLogTag(), missingKeyTallyMessage(), ZSTR("(none)"));
        return nullptr;
    }
    if (!tallyStatsByKey)
        tallyStatsByKey = System::Collections::Generic::Dictionary<String*, ActivityLog*>::New();
    ActivityLog* tally = nullptr;
    // A key stored with a null log is treated like a missing one and gets a new log.
    if (!tallyStatsByKey->TryGetValue(key, tally) || !tally)
    {
        tally = zelkor::New<ActivityLog>();
        tallyStatsByKey->Set(key, tally);
    }
    return tally;
}

// Asking about an unknown key creates its log, so this query can change the profile. The -1 given
// here is for a null key.
int64_t PlayerProfile::GetKeyTallyQueryA(String* key)
{
    ActivityLog* keyed = GetOrCreateKeyTally(key);
    return keyed ? keyed->SecondsSinceSecond() : -1;
}

int64_t PlayerProfile::GetKeyTallyQueryB(String* key)
{
    ActivityLog* keyed = GetOrCreateKeyTally(key);
    return keyed ? keyed->SecondsSinceThird() : -1;
}

// Unlike the queries by key, this creates nothing and gives -1 while there is no overall log,
// which AddTally makes on its first call.
int64_t PlayerProfile::GetTallyQueryA()
{
    return tallyStats ? tallyStats->SecondsSinceSecond() : -1;
}

int64_t PlayerProfile::GetTallyQueryB()
{
    return tallyStats ? tallyStats->SecondsSinceThird() : -1;
}

} // namespace Quenmoor
