// The profile's owned items: the lookups, the default item, adding an item
// with its default set entries and perk choice, the acquisition event and
// the save request, and buying one with a balance.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"

namespace Quenmoor
{

using Dravik::DravikLog;
using System::String;
using Parameters = System::Collections::Generic::Dictionary<String*, String*>;

namespace
{

bool IsLive(CatalogueObject* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

PriceInfo* FirstPrice(CatalogueObject* object)
{
    return object->prices && object->prices->get_Count() > 0 ? object->prices->get_Item(0) : nullptr;
}

// The item's default entries, each at the point its entry is worn; a later
// index for a point replaces an earlier one. Indices the prefab set manager
// cannot give (or no manager at all) are skipped, so adding never fails here.
void PutDefaultSetEntries(OwnedItem* record, CatalogueObject* object)
{
    if (!object->idList || object->idList->get_Count() == 0 || !PrefabSetManager::Instance())
        return;
    for (int32_t point = 0; point < SetEntry::kAttachPointCount; ++point)
        for (int32_t index : *object->idList)
        {
            SetEntry* entry = PrefabSetManager::GetForProfileSelection(index, object->catalogueId);
            if (OrvexEngine::Object::op_Implicit(entry) && static_cast<int32_t>(entry->attachPoint) == point)
                record->SetSlotEntry(static_cast<AttachPoint>(point), index);
        }
}

} // namespace

bool PlayerProfile::OwnsItem(int32_t itemId)
{
    return FindOwnedItem(itemId) != nullptr;
}

OwnedItem* PlayerProfile::FindOwnedItem(int32_t itemId)
{
    if (ownedItems)
        for (OwnedItem* record : *ownedItems)
            if (record && record->itemId == itemId)
                return record;
    return nullptr;
}

OwnedItem* PlayerProfile::GetSelectedItem()
{
    if (selectedItemCache && selectedItemCache->itemId == selectedItemId)
        return selectedItemCache;
    if (OwnedItem* record = FindOwnedItem(selectedItemId))
        return selectedItemCache = record;
    // A selection that names an item not owned keeps the record resolved
    // before it.
    if (selectedItemCache)
        return selectedItemCache;
    // The first record; a null entry is no record to select.
    if (ownedItems)
        for (OwnedItem* record : *ownedItems)
            if (record)
                return selectedItemCache = record;
    DravikLog::LogError(profileLogTag(), noOwnedItemsMessage());
    return nullptr;
}

int32_t PlayerProfile::GetItemVariantId(int32_t itemId)
{
    if (!ownedItems)
    {
        DravikLog::LogError(profileLogTag(), ownedItemsMissingMessage());
        return 0;
    }
    OwnedItem* record = FindOwnedItem(itemId);
    return record ? record->variantId : 0;
}

OwnedItem* PlayerProfile::FindPowerUpEntry(int32_t upgradeKey)
{
    OwnedItem* entry = nullptr;
    if (powerUpEntries && powerUpEntries->TryGetValue(upgradeKey, entry))
        return entry;
    return nullptr;
}

void PlayerProfile::CreateDefaultOwnedItems()
{
    auto* record = zelkor::New<OwnedItem>();
    record->perkId = PerkRegistry::GetDefaultPerkId();
    ownedItems = System::Collections::Generic::List<OwnedItem*>::New();
    ownedItems->Add(record);
}

void PlayerProfile::AddOwnedItem(int32_t itemId, bool granted, bool save, bool logEvent)
{
    CatalogueObject* object = GameDataManager::FindCatalogObject(itemId);
    const bool live = IsLive(object);
    OwnedItem* record = FindOwnedItem(itemId);
    const bool isNew = !record;
    if (isNew)
    {
        record = zelkor::New<OwnedItem>();
        record->itemId = itemId;
        if (!ownedItems)
            ownedItems = System::Collections::Generic::List<OwnedItem*>::New();
        ownedItems->Add(record);
        ReportProgressLongPeriods(10, 0, 1, progressArg, 0, itemId, 0);
        if (live)
            PutDefaultSetEntries(record, object);
    }
    // The item's perk: a compatible owned perk (the last one wins), or the
    // perk that comes with the item, given at once.
    if (PerkRegistry::perks)
        for (Perk* perk : *PerkRegistry::perks)
        {
            if (!perk)
                continue;
            if (perk->id >= 0 && OwnsPerk(perk->id))
            {
                if (perk->compatibleItemId >= 0 && live &&
                    (perk->compatibleItemId == object->catalogueId || perk->compatibleItemId == object->requiredItemId))
                    record->perkId = perk->id;
                continue;
            }
            if (perk->kind == 1 && perk->unlockValue == itemId)
            {
                AddPerk(perk->id);
                record->perkId = perk->id;
                break;
            }
        }
    if (record->perkId == -1)
    {
        // A destroyed catalogue object still names its required item.
        OwnedItem* required = object && object->requiredItemId != -1 ? FindOwnedItem(object->requiredItemId) : nullptr;
        record->perkId = required ? required->perkId : PerkRegistry::GetDefaultPerkId();
    }
    if (save)
        if (SessionController* session = GameRegistry::sessionController.Get())
            session->MarkDirty();
    RequestSaveSync(true);
    if (!logEvent || (!granted && !isNew) || itemId == 1)
        return;
    auto* parameters = Parameters::New();
    String* idText = String::Format(ZSTR("{0}"), itemId);
    parameters->Set(ZSTR("item"), live && object->displayName
                                      ? String::Format(ZSTR("{0} ({1})"), idText, object->displayName)
                                      : idText);
    GameAnalytics::LogEvent(granted ? ZSTR("itemGranted") : ZSTR("itemAcquired"), parameters);
}

bool PlayerProfile::CanAffordItem(int32_t itemId)
{
    CatalogueObject* object = GameDataManager::FindCatalogObject(itemId);
    if (!IsLive(object) || OwnsItem(itemId))
        return false;
    PriceInfo* price = FirstPrice(object);
    if (!price || price->price < 0 || price->currency == CurrencyKind::Store)
        return false;
    const int32_t balance = price->currency == CurrencyKind::FirstCurrency ? currency0 : currency1;
    return balance >= price->GetCurrentPrice();
}

void PlayerProfile::BuyItem(int32_t itemId)
{
    CatalogueObject* object = GameDataManager::FindCatalogObject(itemId);
    if (!IsLive(object))
        return;
    PriceInfo* price = FirstPrice(object);
    if (!price)
        return;
    // Currency 2 is paid outside the game's balances.
    if (price->currency != CurrencyKind::Store && !CanAffordItem(itemId))
        return;
    SpendCurrency(static_cast<int32_t>(price->currency), price->GetCurrentPrice(),
                  String::Format(ZSTR("item:{0}"), itemId), true);
    AddOwnedItem(itemId, false, true, true);
}

} // namespace Quenmoor
