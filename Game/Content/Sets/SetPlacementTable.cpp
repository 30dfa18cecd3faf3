/*
 * Holds one process-wide map from set id to a list of placements, filled from a text asset when
 * the instance is first asked for. Look-ups go through a cached array of character ids per list,
 * rebuilt when the list's version or count has changed. The asset and the override documents are
 * merged through one update-or-append step, UpsertIn. Override lines are only stored when added
 * and take effect when applied; a reload that replaces the content must come before that, or it
 * would wipe their changes.
 */
#include "Game/Content/Sets/SetPlacementTable.h"

#include "Game/Data/Commands/ConfigScriptCommand.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Resources.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::SetPlacementKeys, "", "SetPlacementKeys", "Game")
{
    b.Sealed();
    ZELKOR_FIELD(list, Public).NotSerialized();
    ZELKOR_FIELD(ids, Public).NotSerialized();
    ZELKOR_FIELD(version, Public).NotSerialized();
    ZELKOR_FIELD(count, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::SetPlacementTable, "", "SetPlacementTable", "Game")
{
    using Quenmoor::SetPlacementTable;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(placementsBySet, Public);
    ZELKOR_FIELD(defaultPlacement, Public);
    ZELKOR_FIELD(overrideLines, Public);
    ZELKOR_FIELD(keysBySet, Private).NotSerialized();
    ZELKOR_FIELD(lastKeys, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(s_Instance, Private);
    ZELKOR_STATIC_FIELD(s_ReplaceOnLoad, Private);
    ZELKOR_METHOD(Instance);
    ZELKOR_METHOD(Matches);
    ZELKOR_METHOD(Find);
    ZELKOR_METHOD(Upsert);
    ZELKOR_METHOD(GetSortedSetIds);
    ZELKOR_METHOD(GetPlacements);
    ZELKOR_METHOD(SetPlacements);
    ZELKOR_METHOD(AddOverride);
    ZELKOR_METHOD(ClearOverrides);
    ZELKOR_METHOD(Reload);
    ZELKOR_METHOD(ReloadWithOverrides);
    ZELKOR_METHOD(ApplySetDocument);
    ZELKOR_METHOD(ApplyCharacterDocument);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

namespace Quenmoor
{

using Dravik::DeviceRequirement;
using Dravik::DravikLog;
using Dravik::Json;
using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using Dravik::ScheduleCondition;
using OrvexEngine::TextAsset;
using System::String;

SetPlacementTable* SetPlacementTable::s_Instance = nullptr;
// While false, FromDictionary merges into the sets already held; while true, it starts from an
// empty map.
bool SetPlacementTable::s_ReplaceOnLoad = false;

String* SetPlacementTable::tableTag()
{
    return ZSTR("SetPlacementTable");
}

String* SetPlacementTable::setPlacementsKind()
{
    return ZSTR("setPlacements");
}

String* SetPlacementTable::characterPlacementsKind()
{
    return ZSTR("characterPlacements");
}

String* SetPlacementTable::targetKey()
{
    return ZSTR("target");
}

String* SetPlacementTable::placementsKey()
{
    return ZSTR("placements");
}

String* SetPlacementTable::dataRootFolder()
{
    return ZSTR("Resources");
}

String* SetPlacementTable::tableFolder()
{
    return ZSTR("Tables");
}

String* SetPlacementTable::tableExtension()
{
    return ZSTR(".json");
}

String* SetPlacementTable::AssetName()
{
    return ZSTR("PlacementTable");
}

void SetPlacementKeys::Ctor()
{
    Object::Ctor();
    version = -1;
}

void SetPlacementTable::Ctor()
{
    Object::Ctor();
    placementsBySet = PlacementMap::New();
    defaultPlacement = zelkor::New<SetPlacement>(SetEntry::GetSlotDefault());
    overrideLines = LineList::New();
    keysBySet = System::Collections::Generic::Dictionary<int32_t, SetPlacementKeys*>::New();
}

SetPlacementTable* SetPlacementTable::Instance()
{
    if (s_Instance)
        return s_Instance;
    // Published before the read, so a read that reaches back here finds it.
    s_Instance = zelkor::New<SetPlacementTable>();
    if (TextAsset* asset = LoadAsset())
        s_Instance->ReadAsset(asset);
    // Find hands out this object for set -1, and scale 0 means not shown. The line runs on the
    // first call only, since later calls return at the top.
    s_Instance->defaultPlacement->scale = 0.0f;
    return s_Instance;
}

void SetPlacementTable::ResetForTests()
{
    // The override lines belong to the instance and go with it; the next use makes a new table and
    // reads the asset again.
    s_Instance = nullptr;
    s_ReplaceOnLoad = false;
}

SetPlacement* SetPlacementTable::FindIn(int32_t setId, int32_t characterId)
{
    if (setId == SetEntry::GetSlotDefault())
        return defaultPlacement;
    PlacementList* list = nullptr;
    if (!placementsBySet->TryGetValue(setId, list) || !list)
        return nullptr;
    return FirstOf(list, characterId, KeysFor(setId, list));
}

SetPlacementKeys* SetPlacementTable::KeysFor(int32_t setId, PlacementList* list)
{
    // Tries the last index first, matching on the list itself and not the set id, which saves the
    // dictionary look-up during a run over one set.
    SetPlacementKeys* keys = lastKeys;
    if (!keys || keys->list != list)
    {
        keys = nullptr;
        if (!keysBySet->TryGetValue(setId, keys) || !keys)
        {
            keys = zelkor::New<SetPlacementKeys>();
            keysBySet->Set(setId, keys);
        }
        lastKeys = keys;
    }
    // A character id rewritten on a placement alters neither version nor count and passes this
    // test; FirstOf deals with that case.
    if (keys->list == list && keys->version == list->get_Version() && keys->count == list->Count())
        return keys;
    // Read again: another list under the id, or one changed since.
    const int32_t count = list->Count();
    // The array is kept when long enough, so it can have stale ids past the end: shrinking from 10
    // placements to 3 keeps 10 slots, and readers must stop at keys->count. An empty list still
    // gets 4 slots, so FirstOf has an array to call Data() on.
    if (!keys->ids || keys->ids->Length() < count)
        keys->ids = System::Array<int32_t>::New(std::max(count, 4));
    int32_t* ids = keys->ids->Data();
    for (int32_t i = 0; i < count; ++i)
    {
        SetPlacement* placement = (*list)[i];
        // A null entry leaves the list without an index: it is scanned.
        if (!placement)
        {
            // The ids before this entry are already overwritten, so the index must stop answering
            // for the list it was read from.
            keys->list = nullptr;
            return nullptr;
        }
        ids[i] = placement->characterId;
    }
    keys->list = list;
    keys->version = list->get_Version();
    keys->count = count;
    return keys;
}

SetPlacement* SetPlacementTable::FirstOf(PlacementList* list, int32_t characterId, SetPlacementKeys* keys)
{
    if (keys)
    {
        const int32_t* ids = keys->ids->Data();
        int32_t i = 0;
        while (i < keys->count && ids[i] != characterId)
            ++i;
        if (i < keys->count)
        {
            // Confirmed on the placement itself; a character id written on
            // it since makes the index read the list again next time.
            SetPlacement* placement = (*list)[i];
            if (placement && placement->characterId == characterId)
                return placement;
            // Say the ids are 3 and 5 and the second placement has since been changed to 8.
            // Looking for 5 stops at slot 1, the check fails, and the index is marked for a new
            // read; the scan below then decides.
            keys->version = -1;
        }
    }
    // No key, or no index: the placements themselves, so a character id
    // written on one of them since is still found.
    return list->Find([characterId](SetPlacement* placement)
                      { return placement && placement->characterId == characterId; });
}

void SetPlacementTable::UpsertIn(int32_t setId, SetPlacement* placement)
{
    PlacementList* list = nullptr;
    if (!placementsBySet->TryGetValue(setId, list) || !list)
    {
        list = PlacementList::New();
        placementsBySet->Set(setId, list);
    }
    for (SetPlacement* existing : *list)
        if (existing && existing->characterId == placement->characterId)
        {
            // Values are copied into the existing object, so pointers handed out by Find stay
            // current and the caller's placement is not kept.
            existing->scale = placement->scale;
            existing->position = placement->position;
            existing->rotation = placement->rotation;
            return;
        }
    // Here the caller's own object is stored, so later writes to it change the table. The higher
    // count makes KeysFor read the list again.
    list->Add(placement);
}

bool SetPlacementTable::Matches(int32_t setId, int32_t characterId)
{
    // Not FindIn: set -1 is no set here, not the default placement.
    SetPlacementTable* table = Instance();
    PlacementList* list = nullptr;
    if (!table->placementsBySet->TryGetValue(setId, list) || !list)
        return false;
    SetPlacement* first = table->FirstOf(list, characterId, table->KeysFor(setId, list));
    // A placement with scale 0 counts as none, while a negative scale counts as a match.
    return first && first->scale != 0.0f;
}

SetPlacement* SetPlacementTable::Find(int32_t setId, int32_t characterId)
{
    return Instance()->FindIn(setId, characterId);
}

void SetPlacementTable::Upsert(int32_t setId, SetPlacement* placement)
{
    Instance()->UpsertIn(setId, zelkor::NotNull(placement));
}

SetPlacementTable::IdList* SetPlacementTable::GetSortedSetIds()
{
    IdList* ids = IdList::New();
    for (int32_t id : Instance()->placementsBySet->Keys())
        ids->Add(id);
    ids->Sort();
    return ids;
}

SetPlacementTable::PlacementList* SetPlacementTable::GetPlacements(int32_t setId)
{
    PlacementList* list = nullptr;
    // Gives the live list, not a copy; null for an unknown set or one stored as null.
    Instance()->placementsBySet->TryGetValue(setId, list);
    return list;
}

void SetPlacementTable::SetPlacements(int32_t setId, PlacementList* list)
{
    // Replaces the whole list. The old index no longer matches, as it is tied to the list object.
    // A null list acts as an absent set in look-ups, and UpsertIn puts a new list in its place.
    Instance()->placementsBySet->Set(setId, list);
}

void SetPlacementTable::AddOverride(String* line)
{
    Instance()->overrideLines->Add(line);
}

void SetPlacementTable::ClearOverrides()
{
    // Placements already changed by the lines stay changed until ReloadWithOverrides rebuilds the
    // table from the asset.
    Instance()->overrideLines->Clear();
}

String* SetPlacementTable::GetSourceFilePath()
{
    // Gives the data path followed by Resources/Tables/PlacementTable.json. The extension is added
    // by Concat because Combine would treat it as one more path part.
    String* folder = System::IO::Path::Combine(OrvexEngine::Application::get_dataPath(), dataRootFolder(),
                                               tableFolder(), AssetName());
    return String::Concat(folder, tableExtension());
}

TextAsset* SetPlacementTable::LoadTextAsset(String* name)
{
    return OrvexEngine::Resources::Load<TextAsset>(name);
}

TextAsset* SetPlacementTable::LoadAsset()
{
    return LoadTextAsset(AssetName());
}

// The reader raises for a text that holds no object; that is a failed read.
bool SetPlacementTable::ReadAsset(TextAsset* asset)
{
    try
    {
        return Json::DeserializeInto(this, asset->get_text());
    }
    catch (const zelkor::ScriptException&)
    {
        return false;
    }
}

bool SetPlacementTable::Reload()
{
    TextAsset* asset = LoadAsset();
    // Merges unless ReplaceOnLoad is set: sets the asset lacks stay, and override values for a set
    // and character it does hold are overwritten. The override lines are not applied again.
    return asset && Instance()->ReadAsset(asset);
}

bool SetPlacementTable::FromDictionary(JsonObject* dictionary)
{
    // Done before the null check, so a null dictionary in replace mode still leaves the table
    // empty.
    if (s_ReplaceOnLoad)
    {
        placementsBySet = PlacementMap::New();
        // The old lists' indexes would only keep them alive.
        keysBySet->Clear();
        lastKeys = nullptr;
    }
    if (!dictionary)
        return false;
    bool clean = true;
    for (JsonObject::Member member : *dictionary)
    {
        int32_t setId = 0;
        if (!System::Int32::TryParse(member.Key, setId))
        {
            clean = false;
            continue;
        }
        // The set exists from here on, whatever its value holds.
        PlacementList* list = nullptr;
        // A text of {"7": []} therefore makes set 7 with no placements: GetSortedSetIds lists it,
        // and Matches on it is false.
        if (!placementsBySet->TryGetValue(setId, list) || !list)
            placementsBySet->Set(setId, PlacementList::New());
        auto* elements = zelkor::As<JsonList>(member.Value);
        if (!elements)
        {
            clean = false;
            continue;
        }
        for (System::Object* element : *elements)
        {
            auto* object = zelkor::As<JsonObject>(element);
            if (!object)
            {
                clean = false;
                continue;
            }
            auto* placement = zelkor::New<SetPlacement>();
            // The result is ignored because it is always true: a mistyped scale becomes 0 and does
            // not make the read unclean.
            placement->FromDictionary(object);
            // Two elements with number 2 under one set end as one placement with the values of the
            // second.
            UpsertIn(setId, placement);
        }
    }
    return clean;
}

JsonObject* SetPlacementTable::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    IdList* ids = IdList::New();
    for (int32_t id : placementsBySet->Keys())
        ids->Add(id);
    ids->Sort();
    for (int32_t id : *ids)
    {
        JsonList* elements = JsonList::New();
        if (PlacementList* list = placementsBySet->get_Item(id))
            for (SetPlacement* placement : *list)
                if (placement)
                    elements->Add(placement->ToDictionary());
        dictionary->Set(System::Int32::ToString(id), elements);
    }
    return dictionary;
}

bool SetPlacementTable::ReloadWithOverrides()
{
    // Taken before the switch is set, so a first-use read inside Instance runs under the caller's
    // own setting.
    SetPlacementTable* table = Instance();
    const bool remembered = s_ReplaceOnLoad;
    s_ReplaceOnLoad = true;
    // Without the asset nothing is cleared, and the overrides land on the present content.
    if (TextAsset* asset = LoadAsset())
        table->ReadAsset(asset);
    s_ReplaceOnLoad = remembered;
    return ApplyOverrides();
}

String* SetPlacementTable::KindOf(String* field)
{
    // Override lines are configuration script lines: their kind is cut the same way.
    return ConfigScriptCommand::CutKeyword(field);
}

bool SetPlacementTable::ApplyOverrides()
{
    SetPlacementTable* table = Instance();
    if (table->overrideLines->Count() == 0)
        return true;
    auto* requirement = zelkor::New<DeviceRequirement>();
    // A snapshot: applying a document never touches the lines, but a
    // listener of the log might.
    System::Array<String*>* lines = table->overrideLines->ToArray();
    for (int32_t i = 0; i < lines->get_Length(); ++i)
    {
        String* line = (*lines)[i];
        if (String::IsNullOrEmpty(line))
            continue;
        // Exactly five fields are required, and a semicolon inside the document splits it further:
        // two of them make seven fields, and the line is skipped. Fields 0 and 3 are not read
        // here.
        System::Array<String*>* fields = line->Split(u';');
        if (fields->get_Length() != kOverrideFieldCount)
            continue;
        bool read = false;
        try
        {
            read = Json::DeserializeInto(requirement, (*fields)[kRequirementField]);
        }
        catch (const zelkor::ScriptException&)
        {
            read = false;
        }
        if (!read || !requirement->IsMet(GameDataManager::GetDataContext()))
            continue;
        String* kind = KindOf((*fields)[kKindField]);
        // Lines run in the order they were added, so for the same set and character the later one
        // wins. The result of ApplyDocument is ignored, and an unknown kind does nothing.
        if (String::Equals(kind, setPlacementsKind()))
            ApplyDocument((*fields)[kDocumentField], false);
        else if (String::Equals(kind, characterPlacementsKind()))
            ApplyDocument((*fields)[kDocumentField], true);
    }
    return true;
}

bool SetPlacementTable::ApplyDocument(String* json, bool perCharacter)
{
    JsonObject* document = nullptr;
    try
    {
        document = String::IsNullOrEmpty(json) ? nullptr : Json::DeserializeDictionary(json);
    }
    catch (const zelkor::ScriptException&)
    {
        document = nullptr;
    }
    if (!document)
        return false;
    System::Object* targetValue = nullptr;
    document->TryGetValue(targetKey(), targetValue);
    // A target that is no integer is as missing.
    const bool integer = targetValue && (targetValue->GetClass() == zelkor::ClassOf<int64_t>() ||
                                         targetValue->GetClass() == zelkor::ClassOf<int32_t>());
    const int32_t target = integer ? JsonDict::ToInt(targetValue) : SetEntry::GetSlotDefault();
    // Refuses a missing, a mistyped and a literal -1 target alike, since -1 means no set.
    if (target == SetEntry::GetSlotDefault())
        return false;
    JsonList* elements = nullptr;
    if (!JsonDict::TryGetList(document, placementsKey(), elements) || !elements)
        return false;
    SetPlacementTable* table = Instance();
    for (System::Object* element : *elements)
    {
        auto* object = zelkor::As<JsonObject>(element);
        if (!object)
            continue;
        auto* placement = zelkor::New<SetPlacement>();
        placement->FromDictionary(object);
        if (!perCharacter)
        {
            table->UpsertIn(target, placement);
            continue;
        }
        // Per character, a placement's number names its set.
        const int32_t setId = placement->characterId;
        // The set id had to be taken first, as this overwrites it. With target 12, an element
        // numbered 7 is character 12's placement in set 7; in a set document the same element is
        // character 7's placement in set 12.
        placement->characterId = target;
        table->UpsertIn(setId, placement);
    }
    return true;
}

} // namespace Quenmoor
