#include "Game/Content/Catalogue/CatalogueObjectSeams.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueContentLookup, "", "CatalogueContentLookup", "Game")
{
    using Quenmoor::CatalogueContentLookup;
    ZELKOR_STATIC_FIELD(entries, Public);
    ZELKOR_STATIC_FIELD(imageRequestFlag, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueSetEntry, "", "CatalogueSetEntry", "Game")
{
    using Quenmoor::CatalogueSetEntry;
    ZELKOR_FIELD(placementSetId, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueSetPlacement, "", "CatalogueSetPlacement", "Game")
{
    using Quenmoor::CatalogueSetPlacement;
    ZELKOR_FIELD(placementSetId, Public);
}

namespace Quenmoor
{

System::Collections::Generic::List<ContentItem*>* CatalogueContentLookup::entries = nullptr;
bool CatalogueContentLookup::imageRequestFlag = false;

ContentItem* CatalogueContentLookup::FindEntryByKey(int32_t key)
{
    if (!entries)
        return nullptr;
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        ContentItem* item = (*entries)[i];
        if (item && item->contentId == key)
            return item;
    }
    return nullptr;
}

void CatalogueContentLookup::ResetForTests()
{
    entries = nullptr;
    imageRequestFlag = false;
}

void CatalogueSetEntry::Ctor()
{
    ZelkorBehaviour::Ctor();
    placementSetId = 0;
}

void CatalogueSetPlacement::Ctor()
{
    ZelkorBehaviour::Ctor();
    placementSetId = 0;
}

} // namespace Quenmoor
