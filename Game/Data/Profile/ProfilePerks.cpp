// The profile's perks: owned by default, with an item, by tier or by
// purchase; the purchase checks and the tier reward that names a perk or
// an amount of currency.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"

namespace Quenmoor
{

using System::String;

// The owned list must already exist: Reset assigns an empty one just before calling this. Ids go
// in without a duplicate test, so the method suits a fresh list.
void PlayerProfile::AddDefaultPerks()
{
    if (!PerkRegistry::perks)
        return;
    for (Perk* perk : *PerkRegistry::perks)
        if (perk && perk->kind == PerkRegistry::kDefaultKind)
            ownedPerkIds->Add(perk->id);
}

// Period 0 receives the size of the list after the add, while periods 1 and 2 receive a plain 1: a
// third perk reports 3, then 1 twice. The add has to come first for that total to include the new
// perk.
void PlayerProfile::AddPerk(int32_t perkId)
{
    ownedPerkIds->Add(perkId);
    ReportProgress(8, 0, 0, ownedPerkIds->get_Count(), progressArg, 0, selectedItemId, 0);
    ReportProgressLongPeriods(8, 0, 1, progressArg, 0, selectedItemId, 0);
}

bool PlayerProfile::OwnsPerk(int32_t perkId)
{
    return perkId >= 0 && ownedPerkIds && ownedPerkIds->Contains(perkId);
}

// Ownership and a negative price are ruled out before the currency matters, so a price below zero
// keeps a perk off sale. A balance equal to the price is enough.
bool PlayerProfile::CanBuyPerk(int32_t perkId)
{
    Perk* perk = PerkRegistry::FindById(perkId);
    if (!perk || OwnsPerk(perkId) || perk->price < 0)
        return false;
    switch (perk->currency)
    {
    case 0:
        return currency0 >= perk->price;
    case 1:
        return currency1 >= perk->price;
    case 2:
    case 3:
    case 5:
        return false; // paid outside the profile's balances
    default:
        return true; // needs no balance
    }
}

void PlayerProfile::BuyPerk(int32_t perkId)
{
    if (perkId < 0 || !CanBuyPerk(perkId))
        return;
    // No null test is needed here, since CanBuyPerk has already refused an id without a perk.
    Perk* perk = PerkRegistry::FindById(perkId);
    if (!ownedPerkIds->Contains(perkId))
        ownedPerkIds->Add(perkId);
    SpendCurrency(perk->currency, perk->price, String::Format(ZSTR("perk:{0}"), perkId), true);
    ReportProgressLongPeriods(8, 0, 1, progressArg, 0, selectedItemId, 0);
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->MarkDirty();
    // Asked for last, when both the new id and the payment have been dealt with.
    RequestSaveSync(true);
}

// The tier follows from the number of completed missions, a missing list counting as zero. Nothing
// is removed here, so a perk gained through the selected item stays owned after the selection
// changes.
void PlayerProfile::GrantEarnedPerks()
{
    if (!PerkRegistry::perks)
        return;
    const int32_t tier = TierForCount(completedMissionIds ? completedMissionIds->get_Count() : 0);
    for (Perk* perk : *PerkRegistry::perks)
    {
        if (!perk)
            continue;
        // A tier perk counts from its tier upwards: at tier 4 an unlockValue of 3 is earned and 5
        // is not. An item perk needs an exact match with the selected item.
        const bool earned =
            (perk->kind == 2 && perk->unlockValue <= tier) || (perk->kind == 1 && perk->unlockValue == selectedItemId);
        if (earned && !ownedPerkIds->Contains(perk->id))
            ownedPerkIds->Add(perk->id);
    }
}

// Matches the tier exactly, unlike GrantEarnedPerks; the first match in registry order wins, and
// -1 means none.
int32_t PlayerProfile::FindPerkForTier(int32_t tier)
{
    if (!PerkRegistry::perks)
        return -1;
    for (Perk* perk : *PerkRegistry::perks)
        if (perk && perk->kind == 2 && perk->unlockValue == tier)
            return perk->id;
    return -1;
}

// The perk looked for is the one of the next tier. With none at tier 4, tier 3 gives type 0 and
// 3000; with none at tier 5, tier 4 gives type 1 and 8. An unowned perk gives type 9 and its id,
// while an owned one is replaced by type 1.
int32_t PlayerProfile::GetTierReward(int32_t tier, int32_t& rewardType, int32_t& value)
{
    const int32_t perkId = FindPerkForTier(tier + 1);
    if (perkId == -1)
        rewardType = tier % 2 == 1 ? 0 : 1;
    else
        rewardType = OwnsPerk(perkId) ? 1 : 9;
    if (rewardType == 0)
        value = tier * 1000;
    else if (rewardType == 1)
        value = tier * 2;
    else
        value = perkId;
    return value;
}

int32_t PlayerProfile::GetTierRewardType(int32_t tier)
{
    int32_t rewardType = 0;
    int32_t value = 0;
    GetTierReward(tier, rewardType, value);
    return rewardType;
}

// The meaning of value depends on the type, as GetTierReward fills it: a perk id for 9, an amount
// for 0 and 1.
String* PlayerProfile::FormatRewardText(int32_t rewardType, int32_t value)
{
    switch (rewardType)
    {
    case 9:
    {
        Perk* perk = PerkRegistry::FindById(value);
        return String::Format(ZSTR("Perk: {0}"), perk ? perk->GetTitle() : String::Empty());
    }
    case 1:
        return value == 1 ? String::Format(ZSTR("{0} gem"), 1) : String::Format(ZSTR("{0} gems"), value);
    case 0:
        return value == 1 ? String::Format(ZSTR("{0} coin"), 1) : String::Format(ZSTR("{0} coins"), value);
    default:
        return String::Empty();
    }
}

String* PlayerProfile::GetRewardIcon(int32_t rewardType, int32_t value)
{
    switch (rewardType)
    {
    case 9:
    {
        Perk* perk = PerkRegistry::FindById(value);
        return perk ? perk->GetIconName() : String::Empty();
    }
    case 1:
        return ZSTR("icon_gems");
    case 0:
        return ZSTR("icon_coins");
    default:
        return String::Empty();
    }
}

CatalogueObject* PlayerProfile::GetPerkItemCatalogObject(int32_t perkId)
{
    Perk* perk = perkId < 0 ? nullptr : PerkRegistry::FindById(perkId);
    // Only for kind 1 is unlockValue an item id; for kind 2 it is a tier and must not be looked up
    // in the catalogue.
    return perk && perk->kind == 1 ? GameDataManager::FindCatalogObject(perk->unlockValue) : nullptr;
}

bool PlayerProfile::IsPerkSelected(int32_t perkId)
{
    // A negative id is turned away first, so it cannot match an item that holds the same negative
    // perkId.
    OwnedItem* selected = perkId < 0 ? nullptr : FindOwnedItem(selectedItemId);
    return selected && selected->perkId == perkId;
}

bool PlayerProfile::IsPerkUsableWithSelectedItem(int32_t perkId)
{
    Perk* perk = PerkRegistry::FindById(perkId);
    if (!perk)
        return false;
    // A negative compatibleItemId means the perk is not tied to an item.
    if (perk->compatibleItemId < 0)
        return true;
    // Always the local profile's selection, whichever profile is asked.
    PlayerProfile* local = GameDataManager::localProfile;
    if (!local && GameDataManager::instance)
        local = GameDataManager::instance->FindProfileById(1);
    CatalogueObject* object = local ? GameDataManager::FindCatalogObject(local->selectedItemId) : nullptr;
    // The selected item fits by its own id or through the item it requires.
    return OrvexEngine::Object::op_Implicit(object) &&
           (object->catalogueId == perk->compatibleItemId || object->requiredItemId == perk->compatibleItemId);
}

} // namespace Quenmoor
