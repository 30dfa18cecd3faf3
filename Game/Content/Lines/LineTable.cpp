/*
 * Loads the JSON line table into one static list of records and answers lookups on it. LoadDefault
 * finds the resource, Load takes the text from the asset, LoadText empties the list and parses the
 * document, and AddRecords turns each element into a LineRecord or logs it as skipped. Read and
 * ToDictionary use the same four keys for loading and writing a record. The per-character
 * replacements stay as JSON objects and are searched through EntryFor at each lookup.
 */
#include "Game/Content/Lines/LineTable.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Resources.h"

ZELKOR_REGISTER_CLASS(Quenmoor::LineRecord, "", "LineRecord", "Game")
{
    using Quenmoor::LineRecord;
    b.Sealed();
    ZELKOR_FIELD(spriteName, Public);
    ZELKOR_FIELD(characterEntries, Public);
    ZELKOR_FIELD(lines, Public);
    ZELKOR_FIELD(lineKind, Public);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(ToJson);
    ZELKOR_METHOD(GetCharacterSprite);
    ZELKOR_METHOD(GetRandomCharacterLine);
}

ZELKOR_REGISTER_CLASS(Quenmoor::LineTable, "", "LineTable", "Game")
{
    using Quenmoor::LineTable;
    b.Sealed();
    ZELKOR_STATIC_FIELD(records, Public);
    ZELKOR_METHOD(LoadDefault);
    ZELKOR_METHOD(Load);
    ZELKOR_METHOD(AddRecords);
    ZELKOR_METHOD(GetRecordsOfKind);
}

namespace Quenmoor
{

using Dravik::JsonList;
using Dravik::JsonObject;
using System::String;

LineTable::RecordList* LineTable::records;

namespace
{

String* LogTag()
{
    return ZSTR("LineTable");
}

} // namespace

void LineRecord::Ctor()
{
    spriteName = String::Empty();
    characterEntries = nullptr;
    lines = nullptr;
    // The value 0 is LineKind::Title, so a record whose situation is absent or not a known name
    // ends up under Title.
    lineKind = static_cast<LineKind>(0);
}

// Fields are filled as the keys are read, so a false result can leave the record partly set;
// AddRecords drops such a record.
bool LineRecord::Read(JsonObject* dictionary)
{
    System::Object* value = nullptr;
    if (dictionary->TryGetValue(SpriteKey(), value))
    {
        auto* text = zelkor::As<String>(value);
        if (!text)
            return false;
        spriteName = text;
    }
    // A value that is not an object leaves characterEntries null and does not reject the record,
    // unlike a wrong sprite or line.
    if (dictionary->TryGetValue(OverridesKey(), value))
        characterEntries = zelkor::As<JsonObject>(value);
    // A null value passes as no lines, which is the form ToDictionary writes when lines is null.
    if (dictionary->TryGetValue(LinesKey(), value) && value)
    {
        auto* read = zelkor::New<System::Collections::Generic::List<String*>>();
        if (auto* elements = zelkor::As<JsonList>(value))
            for (System::Object* element : *elements)
            {
                auto* text = zelkor::As<String>(element);
                if (!text)
                    return false;
                read->Add(text);
            }
        else
            return false;
        // Assigned only after every element proved to be text, so lines never holds a half-read
        // list.
        lines = read;
    }
    if (dictionary->TryGetValue(SituationKey(), value))
    {
        LineKind kind;
        if (TryParseLineKind(zelkor::As<String>(value), kind))
            lineKind = kind;
    }
    return true;
}

// All four keys are written even when their value is null. The result refers to the record's own
// characterEntries object, so a change made there also changes the record.
JsonObject* LineRecord::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(SpriteKey(), spriteName);
    JsonList* written = nullptr;
    if (lines)
    {
        written = JsonList::New();
        for (String* line : *lines)
            written->Add(line);
    }
    dictionary->Add(LinesKey(), written);
    dictionary->Add(OverridesKey(), characterEntries);
    dictionary->Add(SituationKey(), LineKindName(lineKind));
    return dictionary;
}

String* LineRecord::ToJson()
{
    return Dravik::Json::Serialize(ToDictionary(), false);
}

// JSON object keys are text, so the id is converted first: character 7 is looked up under "7".
JsonObject* LineRecord::EntryFor(int32_t characterId)
{
    System::Object* entry = nullptr;
    if (!characterEntries || !characterEntries->TryGetValue(String::Concat(characterId), entry))
        return nullptr;
    return zelkor::As<JsonObject>(entry);
}

// Null means there is no replacement for this character; the record's own spriteName is not
// substituted here, so that choice stays with the caller.
String* LineRecord::GetCharacterSprite(int32_t characterId)
{
    JsonObject* entry = EntryFor(characterId);
    System::Object* sprite = nullptr;
    if (!entry || !entry->TryGetValue(SpriteKey(), sprite))
        return nullptr;
    return zelkor::As<String>(sprite);
}

// These lists are not checked at load time as the record's own lines are, so a drawn element that
// is not text gives null.
String* LineRecord::GetRandomCharacterLine(int32_t characterId)
{
    JsonObject* entry = EntryFor(characterId);
    System::Object* value = nullptr;
    if (!entry || !entry->TryGetValue(CharacterLinesKey(), value))
        return nullptr;
    auto* choices = zelkor::As<JsonList>(value);
    if (!choices || choices->get_Count() == 0)
        return nullptr;
    return zelkor::As<String>((*choices)[OrvexEngine::Random::Range(0, choices->get_Count())]);
}

bool LineTable::LoadDefault()
{
    auto* asset = zelkor::As<OrvexEngine::TextAsset>(Dravik::ResourceUtil::Load(LineTableResource()));
    // Tested before Load, because Load clears the table even when the asset holds nothing to read.
    if (!OrvexEngine::Object::op_Implicit(asset))
        return false;
    Load(asset);
    // True says only that the resource was found; text that cannot be parsed is logged by LoadText
    // and leaves the table empty.
    return true;
}

void LineTable::Load(OrvexEngine::TextAsset* asset)
{
    LoadText(OrvexEngine::Object::op_Implicit(asset) ? asset->get_text() : nullptr);
}

void LineTable::LoadText(String* text)
{
    if (!records)
        records = zelkor::New<RecordList>();
    // Cleared before parsing, so a failed load leaves an empty table instead of the previous
    // records, and GetRecordsOfKind then returns an empty list and not null.
    records->Clear();
    JsonObject* document = nullptr;
    // A parser exception ends in the same null document as a missing text, so both are handled by
    // the one log line below and do not reach the caller.
    try
    {
        document = text ? Dravik::Json::DeserializeDictionary(text) : nullptr;
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        document = nullptr;
    }
    if (!document)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("The line table is no JSON object"));
        return;
    }
    AddRecords(Dravik::JsonDict::GetList(document, DataKey()));
}

// Appends to the existing records; clearing is done by LoadText. A null list adds nothing.
void LineTable::AddRecords(JsonList* elements)
{
    if (!elements)
        return;
    if (!records)
        records = zelkor::New<RecordList>();
    // Counts source elements and not stored records, so the log points into the JSON: if element 1
    // is skipped, element 2 is still reported as 2 although it would be stored at position 1.
    int32_t index = 0;
    for (System::Object* element : *elements)
    {
        auto* dictionary = zelkor::As<JsonObject>(element);
        auto* record = zelkor::New<LineRecord>();
        if (!dictionary || !record->Read(dictionary))
            Dravik::DravikLog::LogError(LogTag(), ZSTR("Line record {0} is not well formed and is skipped"),
                                        zelkor::Box(index));
        else
            records->Add(record);
        ++index;
    }
}

// The returned list is new and may be changed freely, but its records are the table's own objects.
// No match gives an empty list.
LineTable::RecordList* LineTable::GetRecordsOfKind(LineKind kind)
{
    if (!records)
        return nullptr;
    auto* found = zelkor::New<RecordList>();
    for (LineRecord* record : *records)
        if (record->lineKind == kind)
            found->Add(record);
    return found;
}

} // namespace Quenmoor
