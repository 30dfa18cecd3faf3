/*
 * Looks up an item's set entries in a table that tests assign. The list returned is the table's
 * own object, so a change made through it shows in later lookups.
 */
#include "Game/Seams/PrefabSetSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueObjectSetEntries, "", "CatalogueObjectSetEntries", "Game")
{
    using Quenmoor::CatalogueObjectSetEntries;
    b.Sealed();
    ZELKOR_STATIC_FIELD(byItem, Public);
}

namespace Quenmoor
{

System::Collections::Generic::Dictionary<int32_t, CatalogueObjectSetEntries::EntryList*>*
    CatalogueObjectSetEntries::byItem = nullptr;

CatalogueObjectSetEntries::EntryList* CatalogueObjectSetEntries::Of(int32_t itemId)
{
    // Stays null when no table is assigned.
    EntryList* list = nullptr;
    if (byItem)
        byItem->TryGetValue(itemId, list);
    return list;
}

} // namespace Quenmoor
