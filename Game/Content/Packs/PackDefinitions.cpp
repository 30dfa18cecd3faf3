/*
 * Turns JSON records into parts and packs, writes them back to JSON, and looks up draw weight
 * factors on a step curve. The JSON constructors first set the values of a new object, then
 * overwrite them from the dictionary. Parts have to be read before packs, because a pack looks its
 * ids up in the finished part list, keeps pointers to those same objects and stamps its own id on
 * them. The registration blocks at the top describe the types to the script runtime.
 */
#include "Game/Content/Packs/PackDefinitions.h"

#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

ZELKOR_REGISTER_ENUM(Quenmoor::PartKind, "", "PartKind", "Game")
{
    b.Value("None", Quenmoor::PartKind::None);
}

ZELKOR_REGISTER_ENUM(Quenmoor::PackKind, "", "PackKind", "Game")
{
    b.Value("Plain", Quenmoor::PackKind::Plain);
    b.Value("Collection", Quenmoor::PackKind::Collection);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PartDefinition, "", "PartDefinition", "Game")
{
    using Quenmoor::PartDefinition;
    b.Sealed();
    b.Constructor<Dravik::JsonObject*>();
    ZELKOR_FIELD(partId, Public);
    ZELKOR_FIELD(packId, Public);
    ZELKOR_FIELD(itemKind, Public);
    ZELKOR_FIELD(itemAmount, Public);
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(icon, Public);
    ZELKOR_FIELD(description, Public);
    ZELKOR_FIELD(weight, Public);
    ZELKOR_FIELD(featuredWeight, Public);
    ZELKOR_FIELD(drawFilter, Public);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(IsGrantable);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PackDefinition, "", "PackDefinition", "Game")
{
    using Quenmoor::PackDefinition;
    b.Sealed();
    b.Constructor<Dravik::JsonObject*, PackDefinition::PartList*>();
    ZELKOR_FIELD(packId, Public);
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(displayTitle, Public);
    ZELKOR_FIELD(subtitle, Public);
    ZELKOR_FIELD(packDescription, Public);
    ZELKOR_FIELD(partIds, Public);
    ZELKOR_FIELD(parts, Public);
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(featured, Public);
    ZELKOR_FIELD(drawable, Public);
    ZELKOR_FIELD(placementSetId, Public);
    ZELKOR_FIELD(label1, Public);
    ZELKOR_FIELD(label2, Public);
    ZELKOR_FIELD(label3, Public);
    ZELKOR_FIELD(label4, Public);
    ZELKOR_FIELD(packDrawFilter, Public);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(GetDrawFilter);
    ZELKOR_METHOD(GetDrawFilterName);
    ZELKOR_METHOD(ConsolidateDrawFilter);
}

ZELKOR_REGISTER_CLASS(Quenmoor::WeightPoint, "", "WeightPoint", "Game")
{
    using Quenmoor::WeightPoint;
    b.Sealed();
    b.Constructor<int32_t, float>();
    ZELKOR_FIELD(key, Public);
    ZELKOR_FIELD(weight, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::WeightCurve, "", "WeightCurve", "Game")
{
    using Quenmoor::WeightCurve;
    b.Sealed();
    ZELKOR_FIELD(points, Public);
    ZELKOR_METHOD(Evaluate);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::String;

namespace
{

// A key the data lacks gives null, so a text read from JSON can be null where a newly made object
// holds the empty string.
String* ReadText(JsonObject* d, String* key)
{
    return JsonDict::GetString(d, key, nullptr);
}

} // namespace

// PartDefinition

void PartDefinition::Ctor()
{
    // The JSON constructor starts from these values too, but only packId outlasts it: it assigns
    // every other field again.
    Object::Ctor();
    partId = -1;
    packId = -1;
    itemKind = PartKind::None;
    itemAmount = 0;
    name = String::Empty();
    icon = String::Empty();
    description = String::Empty();
    weight = kNewWeight;
    featuredWeight = kNewWeight;
    drawFilter = -1;
}

void PartDefinition::Ctor(JsonObject* d)
{
    Ctor();
    partId = JsonDict::GetInt(d, ZSTR("entryId"), 0);
    // The enum is an int32_t underneath, so a kind without an enumerator keeps its number and
    // ToDictionary writes it back unchanged.
    itemKind = static_cast<PartKind>(JsonDict::GetInt(d, ZSTR("itemKind"), 0));
    itemAmount = JsonDict::GetInt(d, ZSTR("itemAmount"), 0);
    name = ReadText(d, ZSTR("name"));
    icon = ReadText(d, ZSTR("icon"));
    description = ReadText(d, ZSTR("description"));
    weight = JsonDict::GetInt(d, ZSTR("weight"), 0);
    featuredWeight = JsonDict::GetInt(d, ZSTR("featuredWeight"), 0);
    drawFilter = JsonDict::GetInt(d, ZSTR("drawFilter"), -1);
}

// Uses the keys the JSON constructor reads. packId is left out, since a pack sets it again on the
// parts it lists.
JsonObject* PartDefinition::ToDictionary()
{
    auto* d = zelkor::New<JsonObject>();
    d->Set(ZSTR("entryId"), zelkor::Box(partId));
    d->Set(ZSTR("itemKind"), zelkor::Box(static_cast<int32_t>(itemKind)));
    d->Set(ZSTR("itemAmount"), zelkor::Box(itemAmount));
    d->Set(ZSTR("name"), name);
    d->Set(ZSTR("icon"), icon);
    d->Set(ZSTR("description"), description);
    d->Set(ZSTR("weight"), zelkor::Box(weight));
    d->Set(ZSTR("featuredWeight"), zelkor::Box(featuredWeight));
    d->Set(ZSTR("drawFilter"), zelkor::Box(drawFilter));
    return d;
}

// PackDefinition

void PackDefinition::Ctor()
{
    Object::Ctor();
    packId = -1;
    name = String::Empty();
    displayTitle = String::Empty();
    subtitle = String::Empty();
    packDescription = String::Empty();
    partIds = nullptr;
    parts = nullptr;
    kind = PackKind::Plain;
    featured = false;
    drawable = true;
    placementSetId = -1;
    label1 = String::Empty();
    label2 = String::Empty();
    label3 = String::Empty();
    label4 = String::Empty();
    packDrawFilter = -1;
}

void PackDefinition::Ctor(JsonObject* d, PartList* allParts)
{
    Ctor();
    packId = JsonDict::GetInt(d, ZSTR("entryId"), 0);
    name = ReadText(d, ZSTR("bundleNameKey"));
    // The name key wins whenever it is present. ToDictionary stores the title under altTitle only,
    // so a pack written there gets it back through the second branch.
    displayTitle = d && d->ContainsKey(ZSTR("name")) ? ReadText(d, ZSTR("name")) : ReadText(d, ZSTR("altTitle"));
    subtitle = ReadText(d, ZSTR("subtitle"));
    packDescription = ReadText(d, ZSTR("description"));
    kind = static_cast<PackKind>(JsonDict::GetInt(d, ZSTR("packKind"), static_cast<int32_t>(PackKind::Collection)));
    featured = JsonDict::GetBool(d, ZSTR("featured"), false);
    drawable = JsonDict::GetBool(d, ZSTR("drawable"), false);
    placementSetId = JsonDict::GetInt(d, ZSTR("entryIndex"), 0);
    label1 = ReadText(d, ZSTR("label1"));
    label2 = ReadText(d, ZSTR("label2"));
    label3 = ReadText(d, ZSTR("label3"));
    label4 = ReadText(d, ZSTR("label4"));

    partIds = IdList::New();
    if (JsonList* ids = JsonDict::GetList(d, ZSTR("partIds")))
        for (System::Object* id : *ids)
            partIds->Add(JsonDict::ToInt(id));
    // A missing or empty id list is kept as null. The early return leaves parts null and
    // packDrawFilter at -1, and HasIncompleteFeaturedPack skips such a pack.
    if (partIds->get_Count() == 0)
    {
        partIds = nullptr;
        return;
    }
    if (!allParts)
        return;
    // The parts follow the order of partIds. An id without a matching part is passed over: with
    // ids 4, 9, 6 and no part 9, parts holds two entries while partIds keeps three. If two parts
    // share an id, the first in allParts is taken.
    parts = PartList::New();
    for (int32_t id : *partIds)
        for (PartDefinition* part : *allParts)
            if (part && part->partId == id)
            {
                // Each match overwrites the one before, so the loop ends with the last part's
                // filter. Filters 3, 3 leave 3, which stands; 3, 3, 5 leave 5, which
                // ConsolidateDrawFilter turns into -1.
                packDrawFilter = part->drawFilter;
                // The part object is shared between packs, so a later pack that lists it replaces
                // this id, and the draws then go by that later pack's drawable flag alone.
                part->packId = packId;
                parts->Add(part);
                break;
            }
    ConsolidateDrawFilter();
}

// Only clears packDrawFilter and never sets a shared one, so the constructor's loop has to store a
// filter first. An empty parts list leaves the value as it is.
void PackDefinition::ConsolidateDrawFilter()
{
    if (!parts)
        return;
    for (PartDefinition* part : *parts)
        if (part->drawFilter != (*parts)[0]->drawFilter)
        {
            packDrawFilter = -1;
            return;
        }
}

JsonObject* PackDefinition::ToDictionary()
{
    auto* d = zelkor::New<JsonObject>();
    d->Set(ZSTR("entryId"), zelkor::Box(packId));
    d->Set(ZSTR("bundleNameKey"), name);
    d->Set(ZSTR("altTitle"), displayTitle);
    d->Set(ZSTR("subtitle"), subtitle);
    d->Set(ZSTR("description"), packDescription);
    d->Set(ZSTR("packKind"), zelkor::Box(static_cast<int32_t>(kind)));
    d->Set(ZSTR("featured"), zelkor::Box(featured));
    d->Set(ZSTR("drawable"), zelkor::Box(drawable));
    d->Set(ZSTR("entryIndex"), zelkor::Box(placementSetId));
    d->Set(ZSTR("label1"), label1);
    d->Set(ZSTR("label2"), label2);
    d->Set(ZSTR("label3"), label3);
    d->Set(ZSTR("label4"), label4);
    JsonList* ids = JsonList::New();
    // Null partIds are written as an empty list, which the constructor turns back into null.
    if (partIds)
        for (int32_t id : *partIds)
            ids->Add(zelkor::Box(id));
    d->Set(ZSTR("partIds"), ids);
    return d;
}

// The filter serves as an index into the catalogue's entries. The range check also catches -1, and
// a null entry or name ends in the empty string as well.
String* PackDefinition::GetDrawFilterName()
{
    ContentCatalog* catalog = ContentCatalog::GetInstance();
    if (!catalog || packDrawFilter < 0 || packDrawFilter >= catalog->GetEntryCount())
        return String::Empty();
    ContentCatalogEntry* entry = (*catalog->GetEntries())[packDrawFilter];
    String* entryName = entry ? entry->GetName() : nullptr;
    return entryName ? entryName : String::Empty();
}

// WeightCurve

void WeightPoint::Ctor(int32_t pointKey, float pointWeight)
{
    Object::Ctor();
    key = pointKey;
    weight = pointWeight;
}

void WeightCurve::Ctor()
{
    Object::Ctor();
    points = PointList::New();
}

// Walks the points in list order, so their keys must ascend for the steps to work. With points (0,
// 100), (1, 50), (3, 10), a count of 1 gives 50, 2 gives 10, and 5 runs off the end and keeps 10.
// An empty curve gives the same 100 that WeightOf uses without a curve.
float WeightCurve::Evaluate(int32_t key)
{
    if (!points || points->get_Count() == 0)
        return 100.0f;
    // Stays the answer when the list holds nothing but null points.
    float last = 100.0f;
    for (WeightPoint* point : *points)
    {
        if (!point)
            continue;
        last = point->weight;
        if (point->key >= key)
            return last;
    }
    return last;
}

} // namespace Quenmoor
