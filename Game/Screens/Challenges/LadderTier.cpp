/*
 * Reads tiers and rewards out of a challenge definition by index and repairs values the ladder
 * cannot draw. The lookups give null for an absent challenge, list or index, so callers test the
 * result instead of the range. Checked is a separate pass over a whole tier list, and the lookups
 * here do not run it.
 */
#include "Game/Screens/Challenges/LadderTier.h"

#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Services/Core/DravikLog.h"

#include "Platform/ScriptRuntime/Core/Handle.h"

#include <algorithm>
#include <vector>

namespace Quenmoor
{

using Dravik::DravikLog;

EventRewardTier* LadderTier::TierAt(EventDefinition* challenge, int32_t index)
{
    TierList* tiers = challenge ? challenge->ActiveTiers() : nullptr;
    if (!tiers || index < 0 || index >= tiers->get_Count())
        return nullptr;
    return (*tiers)[index];
}

bool LadderTier::IsLastTier(EventDefinition* challenge, int32_t index)
{
    TierList* tiers = challenge ? challenge->ActiveTiers() : nullptr;
    return tiers && index == tiers->get_Count() - 1;
}

RewardDefinition* LadderTier::RewardAt(EventDefinition* challenge, int32_t index)
{
    auto* bundles = challenge ? challenge->rewardBundles : nullptr;
    // The bundles are a list apart from the tiers and may be shorter, so the index is tested
    // against their own count.
    if (!bundles || index < 0 || index >= bundles->get_Count())
        return nullptr;
    return EventRules::ChooseAvailableReward((*bundles)[index]);
}

int32_t LadderTier::DotCount(EventRewardTier* tier)
{
    if (!tier)
        return 0;
    if (tier->extra >= 0 && tier->extra <= kMaxDots)
        return tier->extra;
    DravikLog::LogError(LogTag(), ZSTR("A tier asks for {0} dots; drawn with {1}"), tier->extra,
                        std::clamp(tier->extra, 0, kMaxDots));
    // A count of 60 is drawn as 50 and one of -3 as 0.
    return std::clamp(tier->extra, 0, kMaxDots);
}

LadderTier::TierList* LadderTier::Checked(TierList* tiers)
{
    if (!tiers)
        return nullptr;
    bool sound = true;
    std::vector<int32_t> thresholds;
    for (int32_t i = 0; i < tiers->get_Count(); ++i)
    {
        EventRewardTier* tier = (*tiers)[i];
        const int32_t value = tier ? tier->threshold : 0;
        // Equal neighbours pass. The comparison is with the previous value after its clamp to 0,
        // and a null tier counts as 0 and fails the list.
        if (!tier || value < 0 || (!thresholds.empty() && value < thresholds.back()))
            sound = false;
        thresholds.push_back(std::max(0, value));
    }
    if (sound)
        return tiers;
    DravikLog::LogError(LogTag(), ZSTR("The challenge's tier thresholds are not ascending; shown sorted"));
    // Only the numbers are sorted: tiers A, B, C with 10, 5, -2 become A, B, C with 0, 5, 10.
    std::sort(thresholds.begin(), thresholds.end());
    TierList* checked = zelkor::New<TierList>();
    for (int32_t i = 0; i < tiers->get_Count(); ++i)
    {
        // Copies keep the challenge's own tiers unchanged. A null entry gets a blank tier, so
        // positions still match the rewards.
        EventRewardTier* copy =
            zelkor::New<EventRewardTier>((*tiers)[i] ? (*tiers)[i] : zelkor::New<EventRewardTier>());
        copy->threshold = thresholds[static_cast<size_t>(i)];
        copy->SetIndex(i);
        checked->Add(copy);
    }
    return checked;
}

} // namespace Quenmoor
