// The asset the level is built with: the variant of the selected owned
// item, found on the item's catalogue object.
#include "Game/Data/Manager/GameDataManager.h"

#include "Game/Data/Catalogue/CatalogueSupport.h"

#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/DravikLog.h"

namespace Quenmoor
{

using catalogue::Live;
using catalogue::Profile1;

bool GameDataManager::TryGetVariantKey(OwnedItem* record, System::Object*& key)
{
    key = nullptr;
    return record && record->variantId == 0;
}

OwnedItem* GameDataManager::GetSelectedItem()
{
    PlayerProfile* profile = Profile1(this);
    return profile ? profile->GetSelectedItem() : nullptr;
}

CatalogueVariant* GameDataManager::GetSelectedItemAsset()
{
    OwnedItem* record = GetSelectedItem();
    if (!record)
        return nullptr;
    CatalogueObject* object = FindCatalogObject(record->itemId);
    if (!Live(object))
        return nullptr;
    System::Object* key = nullptr;
    if (!TryGetVariantKey(record, key))
    {
        // Only a damaged or foreign save names one; the level shows its
        // missing-asset notice.
        Dravik::DravikLog::LogError(dataManagerTag(), ZSTR("The item {0} names the variant {1}, which it has not"),
                                    record->itemId, record->variantId);
        return nullptr;
    }
    return object->FindVariant(key);
}

} // namespace Quenmoor
