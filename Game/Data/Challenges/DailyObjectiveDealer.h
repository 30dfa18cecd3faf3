#pragma once
// The day's objectives: the challenge table ships a daily set (challenge
// keys with the reward each pays), and every calendar day that set is dealt
// into the schedule as daily slots running from that midnight for one day,
// their progress at 0. A day that already has an active daily slot (dealt
// earlier, defined by a script line, finished or not) is left alone, so a
// set is dealt at most once a day. The schedule asks for the deal before it
// answers what is active now, so the set appears at start-up and again after
// the day's change.
#include "Game/Data/Challenges/ChallengeInfo.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"

namespace Quenmoor
{

// One objective of the daily set: the challenge table's definition and the
// reward its slot pays.
class DailyObjectiveEntry final : public System::Object
{
    ZELKOR_CLASS(DailyObjectiveEntry, System::Object)

    void Ctor(ChallengeInfo* definition, ChallengeRewardType rewardType, int32_t rewardAmount);

    ChallengeInfo* definition;
    ChallengeRewardType rewardType;
    int32_t rewardAmount;
};

class DailyObjectiveDealer final : public System::Object
{
    ZELKOR_CLASS(DailyObjectiveDealer, System::Object)

    using EntryList = System::Collections::Generic::List<DailyObjectiveEntry*>;

    // Deals the day's set when no daily slot is active at the schedule
    // time: expired slots go first, then one slot per entry whose challenge
    // key the schedule does not hold already. The number of slots dealt.
    static int32_t DealIfDue();
    // The set from the challenge table resource (its definitions loaded
    // first when they are not: loading them reads the set); an empty set
    // when there is none.
    static void LoadSet();
    // The set from a challenge table text: its "dailySet" list of
    // {"key", "rewardType", "rewardAmount"}. An entry whose key names no
    // definition, or whose reward is below 1, is left out with an error
    // line; a text that does not read gives an empty set.
    static EntryList* ReadSet(System::String* text);
    static EntryList* ReadSet(Dravik::JsonObject* root);
    static void ResetForTests();

    static System::String* SetKey() { return ZSTR("dailySet"); }
    static System::String* LogTag() { return ZSTR("DailyObjectives"); }

    // Null until first needed.
    static EntryList* entries;
    static bool dealing;
};

} // namespace Quenmoor
