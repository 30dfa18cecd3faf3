#pragma once
// A stat bonus for the run's tests: an upgrade level adding the value to the
// stat, put in the upgrade table and owned by the profile.
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Save/PlayerProfile.h"

namespace gameworld
{

inline void OwnStatBonus(Quenmoor::PlayerProfile* profile, int32_t stat, float value)
{
    auto* level = zelkor::New<Quenmoor::UpgradeDefinition>();
    level->id = 9000 + Quenmoor::UpgradeTable::GetCount();
    level->stat = static_cast<Quenmoor::UpgradeStat>(stat);
    level->mode = Quenmoor::BonusMode::Add;
    level->value = value;
    Quenmoor::UpgradeTable::upgrades->Add(level);
    profile->ownedUpgradeIds->Add(level->id);
}

} // namespace gameworld
