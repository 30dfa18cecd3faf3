#pragma once
// Stand-ins for what the pack catalogue asks of parts not on main yet:
// catalogue objects' set entries by object id and the categorized item
// store's AddItem. Journaled in SoundJournal() ("CatalogueObject.ContainsSetEntry
// object set", "CategorizedItemStore.AddItem amount category|title|icon id").
#include "Game/Seams/ContentAndSound.h"

namespace Quenmoor
{

class PackCatalogueNeeds final : public System::Object
{
    ZELKOR_CLASS(PackCatalogueNeeds, System::Object)

    // Whether the live catalogue object with the id has a set entry of the
    // placement set; false (journaled) until catalogue objects answer it.
    static bool CatalogueObjectHasSetEntry(int32_t catalogueObjectId, int32_t placementSetId);
    static void AddStoreItem(int32_t amount, int32_t category, System::String* title, System::String* icon,
                             int32_t itemId);
};

} // namespace Quenmoor
