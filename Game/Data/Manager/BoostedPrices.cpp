// The head-start prices: a fixed base plus the local profile's bonus for
// the stat (none without a profile), truncated toward zero.
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"

namespace Quenmoor
{

int32_t GameBalance::GetBoostedStat8()
{
    return static_cast<int32_t>(static_cast<float>(PlayerProfile::baseStat8) +
                                GameDataManager::GetProfileBonus(8, 0.0f));
}

int32_t GameBalance::GetBoostedStat9()
{
    return static_cast<int32_t>(static_cast<float>(PlayerProfile::baseStat9) +
                                GameDataManager::GetProfileBonus(9, 0.0f));
}

} // namespace Quenmoor
