#pragma once
// Stand-in for what the pack catalogue asks of a part not on main yet: the
// categorized item store's AddItem. Journaled in SoundJournal()
// ("CategorizedItemStore.AddItem amount category|title|icon id").
#include "Game/Seams/ContentAndSound.h"

namespace Quenmoor
{

class PackCatalogueNeeds final : public System::Object
{
    ZELKOR_CLASS(PackCatalogueNeeds, System::Object)

    static void AddStoreItem(int32_t amount, int32_t category, System::String* title, System::String* icon,
                             int32_t itemId);
};

} // namespace Quenmoor
