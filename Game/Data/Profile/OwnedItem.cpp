/*
 * Keeps one owned item's choices, reads and writes them in the save format, and resolves them to
 * catalogue objects and set entries. Reading resets the record to its defaults and then applies
 * the keys that are present, including the form without a version. Writing goes through one
 * template, WriteMembers, so the dictionary and the save text get the same keys in the same order.
 * Worn entries live in slotEntries, where a missing pair and a pair at -1 both mean that nothing
 * is worn and neither is saved.
 */
#include "Game/Data/Profile/OwnedItem.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Data/Json/SaveJsonWriter.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Metadata.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <string>

// currentSetEntry is registered like the other fields, but the reading and writing below leave it
// out, so it does not survive a save.
ZELKOR_REGISTER_CLASS(Quenmoor::OwnedItem, "", "OwnedItem", "Game")
{
    using Quenmoor::OwnedItem;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(version, Public);
    ZELKOR_FIELD(itemId, Public);
    ZELKOR_FIELD(variantId, Public);
    ZELKOR_FIELD(perkId, Public);
    ZELKOR_FIELD(slotEntries, Public);
    ZELKOR_FIELD(count, Public);
    ZELKOR_FIELD(level, Public);
    ZELKOR_FIELD(levelText, Public);
    ZELKOR_FIELD(upgradeMode, Public);
    ZELKOR_FIELD(upgradeAmount, Public);
    ZELKOR_FIELD(currentSetEntry, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonDict;
using Dravik::JsonObject;
using System::Object;
using System::String;

namespace
{

// Attach points go by their member names ("PointA" ...), matched exactly.
String* AttachPointMemberName(int32_t point)
{
    for (const auto& entry : zelkor::ClassOf<AttachPoint>()->m_EnumValues)
        if (entry.m_Value == point)
            return String::New(entry.m_Name);
    // A number that no member has is written as its decimal text; ParseAttachPoint matches member
    // names only.
    return System::Int32::ToString(point);
}

// The point is written only on a match, so after false the caller's variable holds what it held
// before.
bool ParseAttachPoint(String* name, int32_t& point)
{
    if (!name)
        return false;
    const std::string text = name->ToUtf8();
    for (const auto& entry : zelkor::ClassOf<AttachPoint>()->m_EnumValues)
        if (text == entry.m_Name)
        {
            point = static_cast<int32_t>(entry.m_Value);
            return true;
        }
    return false;
}

// Cleared points keep a pair at -1, so a map that is not empty may still have nothing to save.
// Pairs {1: -1, 2: -1} give false and no "slots" key; {1: -1, 2: 4} give true, and one pair is
// written.
bool HasWornSlot(OwnedItem::SlotMap* slots)
{
    if (slots)
        for (const auto& pair : *slots)
            if (pair.Value != SetEntry::GetSlotDefault())
                return true;
    return false;
}

// Sink is the dictionary sink or the text sink, and must offer Int, Value and Nested. Nested hands
// the callback a sink for the inner object, so the pairs must go to that one and not to the outer
// sink.
template <class Sink> void WriteMembers(OwnedItem* record, Sink& out)
{
    // The number is written as a constant, not from the version field, and FromDictionary needs at
    // least 1 here to read the item and choices back.
    out.Int(ZSTR("version"), 1);
    out.Int(ZSTR("itemId"), record->itemId);
    out.Int(ZSTR("variantId"), record->variantId);
    out.Int(ZSTR("perkId"), record->perkId);
    if (HasWornSlot(record->slotEntries))
        out.Nested(ZSTR("slots"),
                   [&](Sink& slots)
                   {
                       for (const auto& pair : *record->slotEntries)
                           if (pair.Value != SetEntry::GetSlotDefault())
                               slots.Int(AttachPointMemberName(pair.Key), pair.Value);
                   });
    // A power-up's use count and upgrade follow, only when they hold more
    // than their defaults.
    if (record->count != 0)
        out.Int(ZSTR("count"), record->count);
    if (record->level != 0)
        out.Int(ZSTR("level"), record->level);
    // Only null is left out; an empty text is still written.
    if (record->levelText)
        out.Value(ZSTR("levelText"), record->levelText);
    if (record->upgradeMode != -1)
        out.Int(ZSTR("upgradeMode"), record->upgradeMode);
    if (record->upgradeAmount != 0.0)
        out.Value(ZSTR("upgradeAmount"), zelkor::Box(record->upgradeAmount));
}

} // namespace

void OwnedItem::Ctor()
{
    Object::Ctor();
    SetDefaults();
}

// Makes a new map each time, so a record that is read again does not keep pairs from its earlier
// contents.
void OwnedItem::SetDefaults()
{
    version = 1;
    itemId = 0;
    variantId = 0;
    perkId = -1;
    slotEntries = SlotMap::New();
    count = 0;
    level = 0;
    levelText = nullptr;
    upgradeMode = -1;
    upgradeAmount = 0.0;
    currentSetEntry = nullptr;
}

// The defaults are set first, so a null dictionary, which FromDictionary refuses, still leaves a
// usable record with an empty map.
void OwnedItem::Ctor(JsonObject* dictionary)
{
    Ctor();
    FromDictionary(dictionary);
}

// Null returns false before anything is reset, so the record keeps its values. Any other
// dictionary returns true, even when its slots are logged and skipped.
bool OwnedItem::FromDictionary(JsonObject* dictionary)
{
    if (!dictionary)
        return false;
    SetDefaults();
    Object* value = nullptr;
    // Each successful lookup overwrites the shared value, so it must be read before the next call
    // to has.
    auto has = [&](const char* key) { return dictionary->TryGetValue(String::New(key), value); };
    // A record with a version names its item "itemId" and keeps its choices
    // at their defaults when the version is older than 1; one without a
    // version was written by earlier builds, which named the item "id".
    const bool versioned = has("version");
    // The order of the test matters: value holds the version only when that key was found. {"id":
    // 7} and {"version": 1, "itemId": 7} both give item 7, while {"version": 0, "itemId": 7}
    // leaves it at 0.
    if (!versioned || JsonDict::ToInt(value) >= 1)
    {
        if (has(versioned ? "itemId" : "id"))
            itemId = JsonDict::ToInt(value);
        if (has("variantId"))
            variantId = JsonDict::ToInt(value);
        if (has("perkId"))
            perkId = JsonDict::ToInt(value);
    }
    // These keys and the slots are outside the version test, so they are read for a record of any
    // version.
    count = JsonDict::GetInt(dictionary, ZSTR("count"), count);
    level = JsonDict::GetInt(dictionary, ZSTR("level"), level);
    levelText = JsonDict::GetString(dictionary, ZSTR("levelText"), levelText);
    upgradeMode = JsonDict::GetInt(dictionary, ZSTR("upgradeMode"), upgradeMode);
    upgradeAmount = JsonDict::GetDouble(dictionary, ZSTR("upgradeAmount"), upgradeAmount);
    if (has("slots"))
    {
        slotEntries->Clear();
        auto* slots = zelkor::As<JsonObject>(value);
        if (!slots)
            DravikLog::LogError(PlayerProfile::profileLogTag(), slotsNotDictionaryMessage());
        else
            for (const auto& pair : *slots)
            {
                // A pair with an unknown name is skipped by itself and the rest are still read.
                // Dropping -1 here means a freshly read map holds worn points only.
                const int32_t index = JsonDict::ToInt(pair.Value);
                int32_t point = 0;
                if (!ParseAttachPoint(pair.Key, point))
                    DravikLog::LogError(PlayerProfile::profileLogTag(), unknownAttachPointMessage(), pair.Key);
                else if (index != SetEntry::GetSlotDefault())
                    slotEntries->Set(point, index);
            }
    }
    return true;
}

JsonObject* OwnedItem::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    SaveDictionarySink sink(dictionary);
    WriteMembers(this, sink);
    return dictionary;
}

// WriteMembers is local to this file, so these two overloads are how other code writes a record
// into a sink it already has.
void OwnedItem::WriteTo(SaveDictionarySink& out)
{
    WriteMembers(this, out);
}

void OwnedItem::WriteTo(SaveTextSink& out)
{
    WriteMembers(this, out);
}

// Searches the list from the start on each call, and the first object with the id wins if several
// share it.
CatalogueObject* OwnedItem::GetCatalogObject()
{
    GameDataManager* manager = GameDataManager::GetInstance();
    GameDataManager::CatalogueList* list = manager ? manager->GetCatalogueObjects() : nullptr;
    if (!list)
        return nullptr;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        CatalogueObject* object = (*list)[i];
        // The engine's own conversion decides whether the object counts as present. A slot that
        // fails is logged on each search that reaches it, and the search goes on.
        if (!OrvexEngine::Object::op_Implicit(object))
        {
            DravikLog::LogError(catalogueLogTag(), nullCatalogueObjectMessage());
            continue;
        }
        if (object->catalogueId == itemId)
            return object;
    }
    return nullptr;
}

// A cleared point still has its pair, so its -1 is passed on to the manager; null comes from here
// only when there is no pair or no map.
SetEntry* OwnedItem::GetSetEntryForSlot(AttachPoint point)
{
    int32_t index = 0;
    if (!slotEntries || !slotEntries->TryGetValue(static_cast<int32_t>(point), index))
        return nullptr;
    return PrefabSetManager::GetForProfileSelection(index, itemId);
}

// A point without a pair and a cleared one both give -1, so callers cannot tell them apart.
int32_t OwnedItem::GetSlotEntryIndex(AttachPoint point)
{
    int32_t index = 0;
    return slotEntries && slotEntries->TryGetValue(static_cast<int32_t>(point), index) ? index
                                                                                       : SetEntry::GetSlotDefault();
}

// The index is stored unchecked, and slotEntries must not be null.
void OwnedItem::SetSlotEntry(AttachPoint point, int32_t index)
{
    slotEntries->Set(static_cast<int32_t>(point), index);
}

// Changes an existing pair and adds none for a point that was not set. Clearing point 1 in {1: 4,
// 2: 6} leaves {1: -1, 2: 6}, so ToIntList still returns two numbers.
void OwnedItem::ClearSlotEntry(AttachPoint point)
{
    if (slotEntries->ContainsKey(static_cast<int32_t>(point)))
        slotEntries->Set(static_cast<int32_t>(point), SetEntry::GetSlotDefault());
}

// The perk comes from the registry, unlike the -1 of SetDefaults. Worn entries are kept.
void OwnedItem::ResetChoices()
{
    variantId = 0;
    perkId = PerkRegistry::GetDefaultPerkId();
}

// Variant, perk and slots do not count. GetHashCode returns the same itemId, so the id must not
// change while the record is a key in a hashed collection.
bool OwnedItem::Equals(Object* other)
{
    auto* record = zelkor::As<OwnedItem>(other);
    return record && record->itemId == itemId;
}

System::Collections::Generic::List<int32_t>* ListUtil::ToIntList(OwnedItem* record)
{
    auto* indices = System::Collections::Generic::List<int32_t>::New();
    if (record && record->slotEntries)
        for (const auto& pair : *record->slotEntries)
            indices->Add(pair.Value);
    return indices;
}

} // namespace Quenmoor
