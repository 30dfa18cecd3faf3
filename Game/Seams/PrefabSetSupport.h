#pragma once
// Stand-in for what the prefab set manager asks of the catalogue until the
// catalogue objects carry real set entries: the set entries that come with
// the catalogue object of an item (the game data manager's catalogue object
// for the item id, its setEntries). Tests fill byItem.
#include "Game/Content/Sets/SetEntry.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"

namespace Quenmoor
{

class CatalogueObjectSetEntries final : public System::Object
{
    ZELKOR_CLASS(CatalogueObjectSetEntries, System::Object)

    using EntryList = System::Collections::Generic::List<SetEntry*>;

    // Null when the item has no live catalogue object.
    static EntryList* Of(int32_t itemId);
    static System::Collections::Generic::Dictionary<int32_t, EntryList*>* byItem;
    static void ResetForTests() { byItem = nullptr; }
};

} // namespace Quenmoor
