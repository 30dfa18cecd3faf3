// The player's standing with each character power. The power table and the
// set of unlocked powers are kept by the character screen's table.
#include "Game/Data/Save/PlayerProfile.h"

#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Profile/PowerTable.h"

namespace Quenmoor
{

namespace
{

constexpr int32_t kBoughtUnlock = 3;
constexpr int32_t kFreeCurrencyKind = 4;

} // namespace

bool PlayerProfile::IsPowerUnlocked(int32_t powerIndex)
{
    // The set belongs to PowerTable and not to this profile object; until it is created, no power
    // counts as unlocked.
    return powerIndex >= 0 && PowerTable::unlocked && PowerTable::unlocked->Contains(powerIndex);
}

// Tests affordability without looking at unlockType. A negative cost is refused even for the free
// kind, and a currency kind not listed here is refused too.
bool PlayerProfile::CanUnlockPower(int32_t powerIndex)
{
    PowerDefinition* power = PowerTable::Get(powerIndex);
    if (!power || IsPowerUnlocked(powerIndex) || power->cost < 0)
        return false;
    switch (power->currencyKind)
    {
    case 0:
        return GetCurrencyKind0() >= power->cost;
    case 1:
        return GetCurrencyKind1() >= power->cost;
    case kFreeCurrencyKind:
        return true;
    default:
        return false;
    }
}

void PlayerProfile::UnlockPower(int32_t powerIndex)
{
    PowerDefinition* power = PowerTable::Get(powerIndex);
    if (!power || IsPowerUnlocked(powerIndex))
        return;
    // Other unlock types skip both the check and the payment, so their condition has to be settled
    // by the caller.
    if (power->unlockType == kBoughtUnlock)
    {
        if (!CanUnlockPower(powerIndex))
            return;
        // The free kind passes CanUnlockPower but has no balance to draw from, so it is not
        // charged.
        if (power->currencyKind == 0 || power->currencyKind == 1)
            SpendCurrency(power->currencyKind, power->cost, power->name);
    }
    // Created on first use, which is why IsPowerUnlocked tests for null.
    if (!PowerTable::unlocked)
        PowerTable::unlocked = PowerTable::IdList::New();
    PowerTable::unlocked->Add(powerIndex);
}

bool PlayerProfile::IsSelectedCharacterPower(int32_t powerIndex)
{
    OwnedItem* selected = FindOwnedItem(selectedItemId);
    return selected && selected->perkId == powerIndex;
}

bool PlayerProfile::IsPowerUsableBySelected(int32_t powerIndex)
{
    PowerDefinition* power = PowerTable::Get(powerIndex);
    // The required character is compared with the selected item's id, so both use the same
    // numbering; a negative requirement admits every character.
    return power && (power->requiredCharacterId < 0 || power->requiredCharacterId == selectedItemId);
}

} // namespace Quenmoor
