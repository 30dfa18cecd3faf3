/*
 * Supplies the collection sets, either from the static sets list when one is present or derived
 * from the pack catalogue. In the second case GetSets picks the pack definitions of kind
 * Collection and converts each through FromPack.
 */
#include "Game/Content/Packs/CollectionCatalogue.h"

#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Packs/PackDefinitions.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CollectionSetRecord, "", "CollectionSetRecord", "Game")
{
    using Quenmoor::CollectionSetRecord;
    b.Sealed();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(parts, Public);
    ZELKOR_FIELD(prizeIndex, Public);
    ZELKOR_FIELD(stayVisible, Public);
    ZELKOR_FIELD(special, Public);
    ZELKOR_FIELD(categoryIndex, Public);
    ZELKOR_FIELD(categoryName, Public);
    ZELKOR_FIELD(spriteName, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CollectionCatalogue, "", "CollectionCatalogue", "Game")
{
    using Quenmoor::CollectionCatalogue;
    b.Sealed();
    ZELKOR_STATIC_FIELD(sets, Public);
    ZELKOR_STATIC_FIELD(categoryCount, Public);
}

namespace Quenmoor
{

CollectionCatalogue::SetList* CollectionCatalogue::sets = nullptr;
zelkor::EngineRef<UIAtlas> CollectionCatalogue::firstReferenceAtlas;
zelkor::EngineRef<UIAtlas> CollectionCatalogue::secondReferenceAtlas;
int32_t CollectionCatalogue::categoryCount = 1;

void CollectionSetRecord::Ctor()
{
    Object::Ctor();
    // These defaults are what FromPack returns for a null pack, so an id of -1 shows that no pack
    // was read.
    id = -1;
    name = System::String::Empty();
    parts = PartList::New();
    prizeIndex = -1;
    stayVisible = true;
    special = false;
    categoryIndex = 0;
    categoryName = CollectionCatalogue::DefaultCategoryName();
    spriteName = System::String::Empty();
}

// Never returns null. Visibility, the special flag and the category have no source in the pack
// here and keep the constructor's values.
CollectionSetRecord* CollectionSetRecord::FromPack(PackDefinition* pack)
{
    auto* record = zelkor::New<CollectionSetRecord>();
    if (!pack)
        return record;
    record->id = pack->packId;
    record->name = pack->displayTitle ? pack->displayTitle : System::String::Empty();
    // The record takes over the pack's own list, so a change to its parts would also show in the
    // pack; without one, the empty list from Ctor stays.
    if (pack->parts)
        record->parts = pack->parts;
    record->prizeIndex = pack->placementSetId;
    record->spriteName = pack->label3 ? pack->label3 : System::String::Empty();
    return record;
}

CollectionCatalogue::SetList* CollectionCatalogue::GetSets()
{
    // A list set here wins over the catalogue, even when it is empty.
    if (sets)
        return sets;
    auto* derived = SetList::New();
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    if (catalog && catalog->packDefinitions)
        for (PackDefinition* pack : *catalog->packDefinitions)
            if (pack && pack->kind == PackKind::Collection)
                derived->Add(CollectionSetRecord::FromPack(pack));
    // The derived list is not stored in sets, so each such call builds new records from the
    // current definitions, and pointers from two calls do not match. Without a catalogue the list
    // is empty.
    return derived;
}

// Restores the starting values of the statics; with sets null again, GetSets goes back to deriving
// from the catalogue.
void CollectionCatalogue::ResetForTests()
{
    sets = nullptr;
    firstReferenceAtlas = nullptr;
    secondReferenceAtlas = nullptr;
    categoryCount = 1;
}

} // namespace Quenmoor
