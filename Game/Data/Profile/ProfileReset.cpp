// A profile's progress back to its start: the balances, the selection and
// the region name, the id lists, the counters and caches, one default set
// entry and no pack parts. Owned items a profile already has stay; a new
// profile owns the default item.
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Save/PlayerProfile.h"

namespace Quenmoor
{

template <class T> using List = System::Collections::Generic::List<T>;

void PlayerProfile::Reset()
{
    currency1 = 0;
    currency0 = 0;
    selectedItemId = 0;
    profileFlag = true;
    selectedRegionName = GameTextKeys::GetDefaultKey();
    ownedUpgradeIds = List<int32_t>::New();
    unlockedUpgradeIds = List<int32_t>::New();
    completedMissionIds = List<int32_t>::New();
    activeMissions = List<MissionRecord*>::New();
    activeMissions->set_Capacity(3);
    ownedPerkIds = List<int32_t>::New();
    AddDefaultPerks();
    bonusCounters = List<BonusCounter*>::New();
    selectedItemCache = nullptr;
    selectedCatalogueObjectCache = nullptr;
    // A reset never takes away what the player owns.
    if (!ownedItems)
        CreateDefaultOwnedItems();
    ownedSetEntries = CreateDefaultSetEntries();
    if (packParts)
        packParts->Clear();
    else
        packParts = List<PackPart*>::New();
    if (pendingPackParts)
        pendingPackParts->Clear();
    else
        pendingPackParts = List<PackPart*>::New();
    pendingPartsApplied = false;
}

} // namespace Quenmoor
