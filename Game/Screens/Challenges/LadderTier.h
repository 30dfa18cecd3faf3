#pragma once
// The ladder's reads of a challenge's tiers and per-tier rewards, with the
// checks its downloaded definition needs: indices past either list give
// none, dot counts are clamped, tier lists out of order are put in order.
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class EventDefinition;
class EventRewardTier;
class RewardDefinition;

class LadderTier final
{
public:
    using TierList = System::Collections::Generic::List<EventRewardTier*>;

    static constexpr int32_t kMaxDots = 50;

    static System::String* LogTag() { return ZSTR("ChallengeTierPanel"); }

    static EventRewardTier* TierAt(EventDefinition* challenge, int32_t index);
    static bool IsLastTier(EventDefinition* challenge, int32_t index);
    // The reward the rules choose for the player from tier index's list;
    // none past the lists.
    static RewardDefinition* RewardAt(EventDefinition* challenge, int32_t index);
    // The dots drawn below a tier, 0 to kMaxDots (logged when clamped).
    static int32_t DotCount(EventRewardTier* tier);
    // The tiers as given when their thresholds ascend and none is negative;
    // otherwise copies whose thresholds are clamped to 0 and sorted
    // (logged). Tier order, and so the rewards by index, stays.
    static TierList* Checked(TierList* tiers);
};

} // namespace Quenmoor
