#pragma once
// The game-wide character line table, read at start-up from a JSON text
// resource: per situation a sprite, alternative lines and per-character
// replacements. A record whose sprite or a line is no text, and a data
// element that is no object, are skipped with one log line; the rest of
// the table loads.
#include "Game/Content/Lines/CharacterLines.h"
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace OrvexEngine
{
class TextAsset;
}

namespace Quenmoor
{

class LineRecord final : public System::Object
{
    ZELKOR_CLASS(LineRecord, System::Object)

    void Ctor();
    // Reads the four keys that are present; false when sprite or a line is
    // not a text (the record is then not to be used).
    bool Read(Dravik::JsonObject* dictionary);
    Dravik::JsonObject* ToDictionary();
    System::String* ToJson();
    System::String* GetCharacterSprite(int32_t characterId);
    System::String* GetRandomCharacterLine(int32_t characterId);

    static System::String* SpriteKey() { return ZSTR("sprite"); }
    static System::String* OverridesKey() { return ZSTR("characterOverrides"); }
    static System::String* LinesKey() { return ZSTR("lines"); }
    static System::String* SituationKey() { return ZSTR("situation"); }
    static System::String* CharacterLinesKey() { return ZSTR("characterLines"); }

    System::String* spriteName;
    Dravik::JsonObject* characterEntries;
    System::Collections::Generic::List<System::String*>* lines;
    LineKind lineKind;

private:
    Dravik::JsonObject* EntryFor(int32_t characterId);
};

class LineTable final : public System::Object
{
    ZELKOR_CLASS(LineTable, System::Object)

    using RecordList = System::Collections::Generic::List<LineRecord*>;

    // False, nothing changed, when the resource is missing.
    static bool LoadDefault();
    static void Load(OrvexEngine::TextAsset* asset);
    // The parsing Load does, over the asset's text.
    static void LoadText(System::String* text);
    static void AddRecords(Dravik::JsonList* elements);
    // Null before the first load.
    static RecordList* GetRecordsOfKind(LineKind kind);

    static System::String* LineTableResource() { return ZSTR("CharacterLineTable"); }
    static System::String* DataKey() { return ZSTR("data"); }
    static void ResetForTests() { records = nullptr; }

    static RecordList* records;
};

} // namespace Quenmoor
