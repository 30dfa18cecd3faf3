/*
 * Loads upgrade definitions and their level groups from a verified document and answers lookups by
 * index, id, stat and group. LoadFromText builds both collections aside and replaces the shared
 * ones together at the end. A definition does not store its level: the level is the place of its
 * id in its group's list. GetHighestLevels combines that with the ids a profile owns, and
 * FormatLevels writes the result as text through one shared builder.
 */
#include "Game/Content/Tables/UpgradeTable.h"

#include "Game/Content/Tables/TableDocument.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

ZELKOR_REGISTER_ENUM(Quenmoor::BonusMode, "", "BonusMode", "Game")
{
    b.Value("Scale", Quenmoor::BonusMode::Scale);
    b.Value("Replace", Quenmoor::BonusMode::Replace);
    b.Value("Add", Quenmoor::BonusMode::Add);
}

ZELKOR_REGISTER_ENUM(Quenmoor::UpgradeStat, "", "UpgradeStat", "Game")
{
    using Quenmoor::UpgradeStat;
    static const char* const kNames[] = {"Stat0",  "Stat1",  "Stat2",  "Stat3",  "Stat4",  "Stat5",
                                         "Stat6",  "Stat7",  "Stat8",  "Stat9",  "Stat10", "Stat11",
                                         "Stat12", "Stat13", "Stat14", "Stat15", "Stat16", "Stat17"};
    // The position in the array is the enum value, so the names must stay in value order and the
    // loop bound must match their number.
    for (int32_t i = 0; i < 18; ++i)
        b.Value(kNames[i], static_cast<UpgradeStat>(i));
}

ZELKOR_REGISTER_ENUM(Quenmoor::UpgradeKind, "", "UpgradeKind", "Game")
{
    b.Value("Kind0", Quenmoor::UpgradeKind::Kind0);
    b.Value("Kind1", Quenmoor::UpgradeKind::Kind1);
    b.Value("Kind2", Quenmoor::UpgradeKind::Kind2);
    b.Value("Kind3", Quenmoor::UpgradeKind::Kind3);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UpgradeDefinition, "", "UpgradeDefinition", "Game")
{
    using Quenmoor::UpgradeDefinition;
    b.Sealed();
    ZELKOR_FIELD(description, Public);
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(icon, Public);
    ZELKOR_FIELD(label, Public);
    ZELKOR_FIELD(price, Public);
    ZELKOR_FIELD(stat, Public);
    ZELKOR_FIELD(mode, Public);
    ZELKOR_FIELD(value, Public);
    ZELKOR_FIELD(currency, Public);
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(requiredTier, Public);
    ZELKOR_FIELD(group, Public);
    ZELKOR_FIELD(extraId, Public);
    ZELKOR_FIELD(requiredItem, Public);
    ZELKOR_FIELD(active, Public);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(ToJson);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UpgradeTable, "", "UpgradeTable", "Game")
{
    using Quenmoor::UpgradeTable;
    b.Sealed();
    b.StaticConstructor<&UpgradeTable::Cctor>();
    ZELKOR_STATIC_FIELD(summaryBuilder, Private);
    ZELKOR_STATIC_FIELD(upgrades, Public);
    ZELKOR_STATIC_FIELD(groups, Public);
    ZELKOR_METHOD(Load);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::GenericJson;
using Dravik::Json;
using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::String;

System::Text::StringBuilder* UpgradeTable::summaryBuilder = nullptr;
UpgradeTable::DefinitionList* UpgradeTable::upgrades = nullptr;
UpgradeTable::GroupMap* UpgradeTable::groups = nullptr;

#define K(name) ZSTR(name)

// ---- UpgradeDefinition ------------------------------------------------------

void UpgradeDefinition::Ctor()
{
    Object::Ctor();
    // FromDictionary repeats these defaults as its fallbacks, so a change to one has to be made in
    // both places.
    description = nullptr;
    kind = UpgradeKind::Kind1;
    name = DefaultName();
    icon = DefaultIcon();
    label = DefaultName();
    price = 10000;
    stat = UpgradeStat::Stat17;
    mode = BonusMode::Scale;
    value = 0.0;
    currency = CurrencyKind::FirstCurrency;
    id = 0;
    requiredTier = 0;
    group = -1;
    extraId = -1;
    requiredItem = -1;
    active = true;
}

void UpgradeDefinition::Ctor(String* description_, UpgradeKind kind_, String* name_, String* icon_, String* label_,
                             int32_t price_, UpgradeStat stat_, BonusMode mode_, double value_, CurrencyKind currency_)
{
    // The plain constructor runs first to set the fields that have no parameter here, such as id,
    // group and requiredItem.
    Ctor();
    description = description_;
    kind = kind_;
    name = name_;
    icon = icon_;
    label = label_;
    price = price_;
    stat = stat_;
    mode = mode_;
    value = value_;
    currency = currency_;
    // Replaces the -1 that Ctor() has just set, so a definition built this way starts with a
    // different extraId from one built without arguments.
    extraId = 0;
}

UpgradeDefinition* UpgradeDefinition::FromDictionary(JsonObject* dictionary)
{
    if (!dictionary)
        return nullptr;
    auto* definition = zelkor::New<UpgradeDefinition>();
    definition->description = JsonDict::GetString(dictionary, K("description"), nullptr);
    definition->kind = GenericJson::GetEnum(dictionary, K("kind"), UpgradeKind::Kind1);
    definition->name = JsonDict::GetString(dictionary, K("name"), DefaultName());
    definition->icon = JsonDict::GetString(dictionary, K("icon"), DefaultIcon());
    definition->label = JsonDict::GetString(dictionary, K("label"), DefaultName());
    definition->price = JsonDict::GetInt(dictionary, K("price"), 10000);
    definition->stat = GenericJson::GetEnum(dictionary, K("stat"), UpgradeStat::Stat17);
    definition->mode = GenericJson::GetEnum(dictionary, K("mode"), BonusMode::Scale);
    definition->value = JsonDict::GetDouble(dictionary, K("value"), 0.0);
    definition->currency = GenericJson::GetEnum(dictionary, K("currency"), CurrencyKind::FirstCurrency);
    bool found = false;
    definition->id = JsonDict::TryGetInt(dictionary, K("id"), found, 0);
    definition->requiredTier = JsonDict::GetInt(dictionary, K("requiredTier"), 0);
    definition->group = JsonDict::GetInt(dictionary, K("group"), -1);
    definition->extraId = JsonDict::GetInt(dictionary, K("extraId"), -1);
    definition->requiredItem = JsonDict::GetInt(dictionary, K("requiredItem"), -1);
    // This flag is not read from the document, and ToDictionary does not write it, so it is lost
    // on a round trip.
    definition->active = true;
    return definition;
}

JsonObject* UpgradeDefinition::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    // The keys are the ones FromDictionary reads. Renaming one on a single side would make that
    // field come back as its default.
    dictionary->Set(K("name"), name);
    dictionary->Set(K("description"), description);
    // The kind goes out as a plain int, while stat, mode and currency are boxed as their enum
    // types and leave their written form to the serializer.
    dictionary->Set(K("kind"), zelkor::Box(static_cast<int32_t>(kind)));
    dictionary->Set(K("icon"), icon);
    dictionary->Set(K("label"), label);
    dictionary->Set(K("price"), zelkor::Box(price));
    dictionary->Set(K("stat"), zelkor::Box(stat));
    dictionary->Set(K("mode"), zelkor::Box(mode));
    dictionary->Set(K("value"), zelkor::Box(value));
    dictionary->Set(K("currency"), zelkor::Box(currency));
    dictionary->Set(K("group"), zelkor::Box(group));
    dictionary->Set(K("extraId"), zelkor::Box(extraId));
    dictionary->Set(K("id"), zelkor::Box(id));
    dictionary->Set(K("requiredTier"), zelkor::Box(requiredTier));
    dictionary->Set(K("requiredItem"), zelkor::Box(requiredItem));
    return dictionary;
}

String* UpgradeDefinition::ToJson()
{
    return Json::Serialize(ToDictionary(), false);
}

// ---- UpgradeTable ------------------------------------------------------------

namespace
{

// A group's element: an integer number, or text that reads as a decimal
// integer, within the int range.
bool ReadId(System::Object* value, int32_t& id)
{
    int64_t number = 0;
    // The class is compared before each Unbox because the box has to hold exactly the type asked
    // for.
    if (value && value->GetClass() == zelkor::ClassOf<int64_t>())
        number = zelkor::Unbox<int64_t>(value);
    else if (value && value->GetClass() == zelkor::ClassOf<int32_t>())
        number = zelkor::Unbox<int32_t>(value);
    else if (value && value->GetClass() == zelkor::ClassOf<double>())
    {
        const double d = zelkor::Unbox<double>(value);
        // The first test refuses fractions, so 3.0 passes and 3.5 does not. It is written as a
        // negation so that NaN, which equals nothing, is refused too. The range test comes before
        // the cast because converting a double that does not fit an int64_t is undefined; it also
        // catches infinity.
        if (!(std::trunc(d) == d) || std::fabs(d) > 2147483647.0)
            return false;
        number = static_cast<int64_t>(d);
    }
    else if (auto* text = zelkor::As<String>(value))
    {
        const std::string digits = text->ToUtf8();
        const char* end = digits.data() + digits.size();
        auto [ptr, error] = std::from_chars(digits.data(), end, number);
        // The whole text must be digits with at most a leading minus: "12" passes, while " 12",
        // "+12" and "12a" do not.
        if (error != std::errc() || ptr != end || digits.empty())
            return false;
    }
    else
        return false;
    // Numbers are gathered in 64 bits, so 2147483648 arrives here intact and is refused instead of
    // wrapping to a negative id.
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        return false;
    id = static_cast<int32_t>(number);
    return true;
}

} // namespace

void UpgradeTable::Cctor()
{
    // Starts the table with empty collections, so enumerating them before the first load finds
    // nothing.
    summaryBuilder = zelkor::New<System::Text::StringBuilder>();
    upgrades = DefinitionList::New();
    groups = GroupMap::New();
}

bool UpgradeTable::Load()
{
    String* text = TableDocument::ResourceText(ResourcePath());
    return text && LoadFromText(text);
}

bool UpgradeTable::LoadFromText(String* text)
{
    // Read into fresh lists: the live table changes only once the whole
    // document verified and has the right shape.
    JsonObject* document = TableDocument::ReadVerified(text, LogTag());
    if (!document)
        return false;
    // The data comes in two shapes: a bare list of definitions, or an object with "items" and an
    // optional "groups". With the bare list the new group map stays empty, which also drops the
    // groups of an earlier load.
    System::Object* data = document->Get(K("data"));
    auto* items = zelkor::As<JsonList>(data);
    GroupMap* loadedGroups = GroupMap::New();
    if (!items)
    {
        auto* payload = zelkor::As<JsonObject>(data);
        System::Object* itemsValue = nullptr;
        // Without a list under "items" the whole document is refused, and the live table stays as
        // it was.
        if (!payload || !payload->TryGetValue(K("items"), itemsValue) || !(items = zelkor::As<JsonList>(itemsValue)))
        {
            DravikLog::LogError(LogTag(), ZSTR("The upgrade document holds no list of definitions"));
            return false;
        }
        System::Object* groupsValue = nullptr;
        // Groups are optional: an absent or null value loads the definitions without any, and a
        // value of another type is logged but does not stop the load.
        if (payload->TryGetValue(K("groups"), groupsValue))
        {
            if (auto* groupEntries = zelkor::As<JsonObject>(groupsValue))
                for (auto entry : *groupEntries)
                {
                    int32_t groupId = 0;
                    auto* ids = zelkor::As<JsonList>(entry.Value);
                    IdList* levels = IdList::New();
                    // JSON keys are text, so the group id "3" goes through the text branch of
                    // ReadId. When the value is no list, good is false and the loop below does not
                    // touch the null pointer.
                    bool good = ids && ReadId(entry.Key, groupId);
                    for (int32_t i = 0; good && i < ids->get_Count(); ++i)
                    {
                        int32_t id = 0;
                        good = ReadId(ids->get_Item(i), id);
                        // A failed id is added as 0, but the loop then ends and the list is
                        // dropped. One bad id costs the whole group because leaving it out would
                        // shift the level of each id behind it.
                        levels->Add(id);
                    }
                    if (!good)
                    {
                        DravikLog::LogError(LogTag(), ZSTR("Upgrade group {0} is no list of ids; skipped"), entry.Key);
                        continue;
                    }
                    // Keys that read as the same number share one slot, so "3" and "03" both mean
                    // group 3 and the later one stays.
                    loadedGroups->Set(groupId, levels);
                }
            else if (groupsValue)
                DravikLog::LogError(LogTag(), ZSTR("The upgrade groups are not an object; none read"));
        }
    }
    DefinitionList* loaded = DefinitionList::New();
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        auto* element = zelkor::As<JsonObject>(items->get_Item(i));
        if (!element)
        {
            DravikLog::LogError(LogTag(), ZSTR("Upgrade definition {0} is not an object; skipped"), i);
            continue;
        }
        loaded->Add(UpgradeDefinition::FromDictionary(element));
    }
    // No failure return follows, so definitions and groups come from the same document. The ids in
    // the groups are not checked against the definitions. Pointers handed out earlier still refer
    // to the old definitions.
    upgrades = loaded;
    groups = loadedGroups;
    return true;
}

UpgradeDefinition* UpgradeTable::GetAt(int32_t index)
{
    // An index outside the table gives null instead of reaching get_Item.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return upgrades->get_Item(index);
}

UpgradeDefinition* UpgradeTable::FindById(int32_t id)
{
    // Negative ids stand for "none" in fields such as extraId, so they are refused before the
    // search and match no definition.
    if (id < 0 || !upgrades)
        return nullptr;
    for (UpgradeDefinition* definition : *upgrades)
        if (definition && definition->id == id)
            return definition;
    return nullptr;
}

UpgradeDefinition* UpgradeTable::FindByStat(UpgradeStat stat)
{
    if (!upgrades)
        return nullptr;
    // Several definitions can share a stat, and the first in document order is returned. Stat17 is
    // also the fallback for an absent stat key, so a search for it can find a definition that
    // named no stat.
    for (UpgradeDefinition* definition : *upgrades)
        if (definition && definition->stat == stat)
            return definition;
    return nullptr;
}

UpgradeTable::IdList* UpgradeTable::GetGroup(UpgradeDefinition* definition)
{
    IdList* list = nullptr;
    // Group -1 means no group, even if the document has a group under that number. The list
    // returned is the table's own, so changing it would change the levels.
    if (!definition || definition->group == -1 || !groups || !groups->TryGetValue(definition->group, list))
        return nullptr;
    return list;
}

int32_t UpgradeTable::GetRequiredItem(int32_t id)
{
    UpgradeDefinition* definition = FindById(id);
    // An unknown id and an upgrade that needs no item both give -1, so the caller cannot tell them
    // apart. Item 0 counts as a real requirement.
    if (!definition || definition->requiredItem < 0)
        return -1;
    return definition->requiredItem;
}

int32_t UpgradeTable::GetLevel(UpgradeDefinition* definition)
{
    IdList* list = GetGroup(definition);
    if (!list)
        return -1;
    // IndexOf counts from 0 and levels from 1. In the group 10, 11, 12 the id 11 has index 1 and
    // so level 2. An id its own group does not list gives -1. GetGroup has already ruled out a
    // null definition.
    const int32_t index = list->IndexOf(definition->id);
    return index < 0 ? -1 : index + 1;
}

String* UpgradeTable::FamilyName(String* name)
{
    // Names fall into one family only when they are equal once the marker is removed. A null name
    // gives the empty family.
    return name ? name->Replace(LevelMarker(), String::Empty()) : String::Empty();
}

UpgradeTable::LevelMap* UpgradeTable::GetHighestLevels(PlayerProfile* profile)
{
    LevelMap* levels = LevelMap::New();
    // A missing profile gives an empty map, not null, so the result can go straight to
    // FormatLevels.
    if (!profile || !profile->ownedUpgradeIds)
        return levels;
    for (int32_t id : *profile->ownedUpgradeIds)
    {
        // A profile may own an id a newer table dropped: it names no family.
        UpgradeDefinition* definition = FindById(id);
        if (!definition)
            continue;
        const int32_t level = GetLevel(definition);
        String* family = FamilyName(definition->name);
        int32_t stored = 0;
        // The first upgrade of a family is stored whatever its level, so a family without a group
        // appears with -1. After that only a higher level replaces it: levels -1, 2, 1 store -1,
        // then 2, and the last changes nothing.
        if (!levels->TryGetValue(family, stored) || level > stored)
            levels->Set(family, level);
    }
    return levels;
}

String* UpgradeTable::FormatLevels(LevelMap* levels)
{
    if (!summaryBuilder)
        summaryBuilder = zelkor::New<System::Text::StringBuilder>();
    // The builder is shared by all calls and still holds the previous summary, so it is emptied
    // first. Two calls at the same time would mix their texts.
    summaryBuilder->set_Length(0);
    if (levels)
    {
        int32_t number = 0;
        const int32_t count = levels->Count();
        for (auto entry : *levels)
        {
            // Counting from 1 lets the last entry be recognised, so separators stand only between
            // entries: with two families, one follows the first pair and none the second.
            ++number;
            summaryBuilder->Append(entry.Key)->Append(PairSeparator())->Append(entry.Value);
            if (number < count)
                summaryBuilder->Append(ListSeparator());
        }
    }
    String* text = summaryBuilder->ToString();
    // A null or empty map leaves the builder empty and gets the fixed summary instead.
    return text->Length() == 0 ? EmptySummary() : text;
}

} // namespace Quenmoor
