// The count of owned items whose catalogue object names a required item,
// the starting progress of missions of type 11.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/DravikLog.h"

namespace Quenmoor
{

int32_t PlayerProfile::CountOwnedItemsWithRequiredItem()
{
    // A reset profile always has the list; without it nothing is owned.
    if (!ownedItems)
    {
        Dravik::DravikLog::LogError(profileLogTag(), ownedItemsListMissingMessage());
        return 0;
    }
    int32_t count = 0;
    for (int32_t i = 0; i < ownedItems->get_Count(); ++i)
    {
        OwnedItem* record = (*ownedItems)[i];
        if (!record)
        {
            Dravik::DravikLog::LogError(profileLogTag(), ownedItemNullMessage(), i);
            continue;
        }
        CatalogueObject* object = record->GetCatalogObject();
        if (OrvexEngine::Object::op_Implicit(object) && object->requiredItemId >= 0)
            ++count;
    }
    return count;
}

} // namespace Quenmoor
