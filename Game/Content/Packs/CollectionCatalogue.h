#pragma once
// Stands in for what the collection screens need of the content pack
// catalogue that its downloaded records do not carry yet: the collection set
// record (a pack's parts with its category, its special and stay-visible
// flags and its icon), the catalogue's list of sets, its two reference
// atlases for the set icons, and the size of the game's category table.
// Sets given here win; without them every collection pack of the catalogue
// is a set of category 0.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class PackDefinition;
class PartDefinition;
class UIAtlas;

class CollectionSetRecord final : public System::Object
{
    ZELKOR_CLASS(CollectionSetRecord, System::Object)

    using PartList = System::Collections::Generic::List<PartDefinition*>;

    void Ctor();
    // The pack's id, title, parts, prize entry and icon (label3).
    static CollectionSetRecord* FromPack(PackDefinition* pack);
    int32_t PartCount() { return parts ? parts->get_Count() : 0; }

    int32_t id;
    System::String* name;
    PartList* parts;
    int32_t prizeIndex;
    bool stayVisible;
    bool special;
    int32_t categoryIndex;
    System::String* categoryName;
    System::String* spriteName;
};

class CollectionCatalogue final : public System::Object
{
    ZELKOR_CLASS(CollectionCatalogue, System::Object)

    using SetList = System::Collections::Generic::List<CollectionSetRecord*>;

    static System::String* DefaultCategoryName() { return ZSTR("Collections"); }

    // The sets in catalogue order: those given, else one per collection pack.
    static SetList* GetSets();
    static UIAtlas* GetFirstReferenceAtlas() { return firstReferenceAtlas.Get(); }
    static UIAtlas* GetSecondReferenceAtlas() { return secondReferenceAtlas.Get(); }
    // The game's category table's size (CategoryList::Count).
    static int32_t CategoryCount() { return categoryCount; }
    static void ResetForTests();

    static SetList* sets;
    static zelkor::EngineRef<UIAtlas> firstReferenceAtlas;
    static zelkor::EngineRef<UIAtlas> secondReferenceAtlas;
    static int32_t categoryCount;
};

} // namespace Quenmoor
