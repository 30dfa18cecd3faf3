/*
 * Finds a catalogue object by a linear scan of a static list, which is null until it is assigned
 * from outside.
 */
#include "Game/Seams/CatalogueLookup.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueLookup, "", "CatalogueLookup", "Game")
{
    using Quenmoor::CatalogueLookup;
    b.Sealed();
    ZELKOR_STATIC_FIELD(objects, Public);
}

namespace Quenmoor
{

System::Collections::Generic::List<CatalogueObject*>* CatalogueLookup::objects = nullptr;

CatalogueObject* CatalogueLookup::Find(int32_t catalogueId)
{
    if (!objects)
        return nullptr;
    // Null entries are skipped before their id is read, so the list may contain gaps.
    for (CatalogueObject* object : *objects)
        if (object && object->catalogueId == catalogueId)
            return object;
    return nullptr;
}

} // namespace Quenmoor
