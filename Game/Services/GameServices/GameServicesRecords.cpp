/*
 * Turns reply JSON into records for achievements, leaderboards, players and saved games, and
 * registers those types and their fields with the script runtime. Each record takes much the same
 * path: FromJson deserializes a text, the resulting object goes to TryParse or Parse, and a fresh
 * record is filled key by key through Text, Nested and the JsonDict getters. With no object to
 * read, FromJson, FromObject and Parse give a default record, while TryParse gives false and a
 * null record. Leaderboards and saved games build their inner records through those records' own
 * parse methods. No record data is kept here between calls.
 */
#include "Game/Services/GameServices/GameServicesRecords.h"

#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/GameServices/GameServicesManager.h"
#include "Game/Services/Items/ItemServicesManager.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Debug.h"

// Only None has a name in the two achievement enums, yet TryParse casts the integer it finds in
// the reply, so the fields may hold values that are not named here.
ZELKOR_REGISTER_ENUM(GameServicesAchievementKind1, "", "GameServicesAchievementKind1", "Game")
{
    b.Value("None", GameServicesAchievementKind1::None);
}
ZELKOR_REGISTER_ENUM(GameServicesAchievementKind2, "", "GameServicesAchievementKind2", "Game")
{
    b.Value("None", GameServicesAchievementKind2::None);
}
ZELKOR_REGISTER_ENUM(LeaderboardVariantKind, "", "LeaderboardVariantKind", "Game")
{
    b.Value("None", LeaderboardVariantKind::None)
        .Value("First", LeaderboardVariantKind::First)
        .Value("Second", LeaderboardVariantKind::Second)
        .Value("Third", LeaderboardVariantKind::Third);
}

ZELKOR_REGISTER_CLASS(Dravik::GameServicesAchievement, "Dravik", "GameServicesAchievement", "Game")
{
    b.Sealed();
    ZELKOR_FIELD(Id, Public);
    ZELKOR_FIELD(Value1, Public);
    ZELKOR_FIELD(Text1, Public);
    ZELKOR_FIELD(Description, Public);
    ZELKOR_FIELD(TimeMs, Public);
    ZELKOR_FIELD(Text2, Public);
    ZELKOR_FIELD(Kind1, Public);
    ZELKOR_FIELD(Kind2, Public);
    ZELKOR_FIELD(Value2, Public);
    ZELKOR_FIELD(Text3, Public);
    ZELKOR_FIELD(Value64, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::GameServicesLeaderboardVariant, "Dravik", "GameServicesLeaderboardVariant", "Game")
{
    b.Sealed();
    ZELKOR_FIELD(Text1, Public);
    ZELKOR_FIELD(Flag, Public);
    ZELKOR_FIELD(Value64, Public);
    ZELKOR_FIELD(Text2, Public);
    ZELKOR_FIELD(Kind, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::GameServicesLeaderboard, "Dravik", "GameServicesLeaderboard", "Game")
{
    b.Sealed();
    ZELKOR_FIELD(Id, Public);
    ZELKOR_FIELD(Name, Public);
    ZELKOR_FIELD(Variant0, Public);
    ZELKOR_FIELD(Variant1, Public);
    ZELKOR_FIELD(Variant2, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::GameServicesPlayer, "Dravik", "GameServicesPlayer", "Game")
{
    b.Sealed();
    ZELKOR_FIELD(Text1, Public);
    ZELKOR_FIELD(Name, Public);
    ZELKOR_FIELD(Value64, Public);
    ZELKOR_FIELD(Text2, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::SavedGameContents, "Dravik", "SavedGameContents", "Game")
{
    b.Sealed();
    ZELKOR_FIELD(Data, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::SavedGameMetadata, "Dravik", "SavedGameMetadata", "Game")
{
    b.Sealed();
    ZELKOR_FIELD(Number, Public);
    ZELKOR_FIELD(Text1, Public);
    ZELKOR_FIELD(Description, Public);
    ZELKOR_FIELD(Value64a, Public);
    ZELKOR_FIELD(Player, Public);
    ZELKOR_FIELD(Value64b, Public);
    ZELKOR_FIELD(Value64c, Public);
    ZELKOR_FIELD(Text2, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::SavedGame, "Dravik", "SavedGame", "Game")
{
    b.Sealed();
    ZELKOR_FIELD(Name, Public);
    ZELKOR_FIELD(Metadata, Public);
    ZELKOR_FIELD(Contents, Public);
}

namespace Dravik
{

using System::String;

namespace
{
using Manager = GameServicesManager;

// Hands JsonDict the empty string as fallback, so an absent key reads as empty text and not as
// null.
String* Text(JsonObject* dictionary, String* key)
{
    return JsonDict::GetString(dictionary, key, String::Empty());
}

JsonObject* Nested(JsonObject* dictionary, String* key)
{
    System::Object* value = nullptr;
    // No dictionary, no such key and, through the cast below, a value that is not an object all
    // come out as null, so the record parsers handle them alike.
    if (!dictionary || !dictionary->TryGetValue(key, value))
        return nullptr;
    return zelkor::As<JsonObject>(value);
}

// A text that does not parse (empty, cut off) reads as no object, as null does.
JsonObject* Parsed(String* text)
{
    if (!text)
        return nullptr;
    try
    {
        // Well-formed JSON with another top-level type, for instance [1,2], becomes null in the
        // cast, so callers need just one null test.
        return zelkor::As<JsonObject>(Json::Deserialize(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return nullptr;
    }
}

String* NullWarning()
{
    return ZSTR("GameServices: no JSON object to read the record from");
}

// Used by the variant and the leaderboard parser, so this text in the log can mean a missing
// leaderboard or a missing variant within one. A leaderboard object with no variants logs it three
// times.
String* VariantNullWarning()
{
    return ZSTR("GameServices: no JSON object to read the leaderboard from");
}
} // namespace

// GameServicesAchievement

void GameServicesAchievement::Ctor()
{
    Object::Ctor();
    // Texts start empty and not null, which matches what TryParse stores for an absent key.
    Id = Text1 = Description = Text2 = Text3 = String::Empty();
    Value1 = Value2 = 0;
    TimeMs = Value64 = 0;
    Kind1 = GameServicesAchievementKind1::None;
    Kind2 = GameServicesAchievementKind2::None;
}

GameServicesAchievement* GameServicesAchievement::FromJson(String* text)
{
    return FromObject(Parsed(text));
}

// A null dictionary costs a warning and gives a default record, which looks the same as one read
// from an object with none of the keys. A caller that must tell the two apart uses TryParse.
GameServicesAchievement* GameServicesAchievement::FromObject(JsonObject* dictionary)
{
    GameServicesAchievement* record = nullptr;
    if (!TryParse(dictionary, record))
        record = zelkor::New<GameServicesAchievement>();
    return record;
}

bool GameServicesAchievement::TryParse(JsonObject* dictionary, GameServicesAchievement*& record)
{
    // Cleared first, so a false result never leaves the caller's earlier record in place.
    record = nullptr;
    if (!dictionary)
    {
        OrvexEngine::Debug::LogWarning(NullWarning());
        return false;
    }
    record = zelkor::New<GameServicesAchievement>();
    // The id and description keys come from GameServicesManager; the others belong to this class.
    record->Id = Text(dictionary, Manager::AchievementIdKey());
    record->Value1 = JsonDict::GetInt(dictionary, Value1Key(), 0);
    record->Text1 = Text(dictionary, Text1Key());
    record->Description = Text(dictionary, Manager::DescriptionKey());
    record->TimeMs = JsonDict::GetLong(dictionary, TimeMsKey(), 0);
    record->Text2 = Text(dictionary, Text2Key());
    // The fallback -1 is the value of None, so a reply without the key reads as None. A reply
    // value of 2 is stored as 2, although the enum has no name for it.
    record->Kind1 = static_cast<GameServicesAchievementKind1>(JsonDict::GetInt(dictionary, Kind1Key(), -1));
    record->Kind2 = static_cast<GameServicesAchievementKind2>(JsonDict::GetInt(dictionary, Kind2Key(), -1));
    record->Value2 = JsonDict::GetInt(dictionary, Value2Key(), 0);
    record->Text3 = Text(dictionary, Text3Key());
    record->Value64 = JsonDict::GetLong(dictionary, Value64Key(), 0);
    return true;
}

GameServicesAchievement::AchievementList* GameServicesAchievement::FromList(JsonList* list)
{
    zelkor::NotNull(list);
    auto* records = AchievementList::New();
    for (System::Object* element : *list)
    {
        // The static_cast below checks nothing itself, so the type is tested here. Null is let
        // through because FromObject turns it into a default record; the result therefore has one
        // record per list element, in the same order.
        if (element && !zelkor::Is<JsonObject>(element))
            zelkor::Raise<System::InvalidCastException>("an achievement list element is no object");
        records->Add(FromObject(static_cast<JsonObject*>(element)));
    }
    return records;
}

String* GameServicesAchievement::ToString()
{
    // Whole milliseconds, so the conversion to ticks is exact.
    const System::DateTime when = JsonDict::Epoch().AddMilliseconds(static_cast<double>(TimeMs)).ToLocalTime();
    // Kind2 is printed before Kind1, and the time appears twice: the raw TimeMs, then the local
    // date made from it. A TimeMs of 1500 is the epoch plus 1.5 seconds.
    return String::Format(ZSTR("[GameServicesAchievement {0} {1} kinds {2}/{3} at {4} ({5}) {6} {7} {8} {9} {10} "
                               "\"{11}\"]"),
                          Text2, Id, static_cast<int32_t>(Kind2), static_cast<int32_t>(Kind1), TimeMs, when, Value64,
                          Value1, Text1, Value2, Text3, Description);
}

// GameServicesLeaderboardVariant

void GameServicesLeaderboardVariant::Ctor()
{
    Object::Ctor();
    Text1 = Text2 = String::Empty();
    Flag = false;
    Value64 = 0;
    // The JSON carries no kind for a variant. None stands until the enclosing leaderboard assigns
    // the position.
    Kind = LeaderboardVariantKind::None;
}

GameServicesLeaderboardVariant* GameServicesLeaderboardVariant::FromJson(String* text)
{
    return FromObject(Parsed(text));
}

// Gives a record even for null. GameServicesLeaderboard::TryParse relies on that when it sets Kind
// on the result straight away.
GameServicesLeaderboardVariant* GameServicesLeaderboardVariant::FromObject(JsonObject* dictionary)
{
    GameServicesLeaderboardVariant* record = nullptr;
    if (!TryParse(dictionary, record))
        record = zelkor::New<GameServicesLeaderboardVariant>();
    return record;
}

bool GameServicesLeaderboardVariant::TryParse(JsonObject* dictionary, GameServicesLeaderboardVariant*& record)
{
    record = nullptr;
    if (!dictionary)
    {
        OrvexEngine::Debug::LogWarning(VariantNullWarning());
        return false;
    }
    record = zelkor::New<GameServicesLeaderboardVariant>();
    record->Text1 = Text(dictionary, Text1Key());
    record->Flag = JsonDict::GetBool(dictionary, FlagKey(), false);
    record->Value64 = JsonDict::GetLong(dictionary, Value64Key(), 0);
    record->Text2 = Text(dictionary, Text2Key());
    return true;
}

String* GameServicesLeaderboardVariant::ToString()
{
    // Kind is printed as its number, so First shows as 0 and a variant without a position as -1.
    return String::Format(ZSTR("[Variant {0} {1} {2} {3} {4}]"), static_cast<int32_t>(Kind), Text1, Flag, Value64,
                          Text2);
}

// GameServicesLeaderboard

void GameServicesLeaderboard::Ctor()
{
    Object::Ctor();
    Id = Name = String::Empty();
    // The variants stay null on a leaderboard made without a JSON object; once TryParse succeeds,
    // all three are set.
    Variant0 = Variant1 = Variant2 = nullptr;
}

GameServicesLeaderboard* GameServicesLeaderboard::FromJson(String* text)
{
    return FromObject(Parsed(text));
}

GameServicesLeaderboard* GameServicesLeaderboard::FromObject(JsonObject* dictionary)
{
    GameServicesLeaderboard* record = nullptr;
    if (!TryParse(dictionary, record))
        record = zelkor::New<GameServicesLeaderboard>();
    return record;
}

bool GameServicesLeaderboard::TryParse(JsonObject* dictionary, GameServicesLeaderboard*& record)
{
    record = nullptr;
    if (!dictionary)
    {
        OrvexEngine::Debug::LogWarning(VariantNullWarning());
        return false;
    }
    record = zelkor::New<GameServicesLeaderboard>();
    record->Id = Text(dictionary, Manager::LeaderboardIdKey());
    record->Name = Text(dictionary, Manager::NameKey());
    // The position comes from the key and not from the variant's own JSON: variant0 becomes First
    // (0), variant1 Second (1) and variant2 Third (2). Kind has to be assigned after FromObject,
    // since the new record starts with None.
    record->Variant0 = GameServicesLeaderboardVariant::FromObject(Nested(dictionary, Variant0Key()));
    record->Variant0->Kind = LeaderboardVariantKind::First;
    record->Variant1 = GameServicesLeaderboardVariant::FromObject(Nested(dictionary, Variant1Key()));
    record->Variant1->Kind = LeaderboardVariantKind::Second;
    record->Variant2 = GameServicesLeaderboardVariant::FromObject(Nested(dictionary, Variant2Key()));
    record->Variant2->Kind = LeaderboardVariantKind::Third;
    return true;
}

String* GameServicesLeaderboard::ToString()
{
    return String::Format(ZSTR("[GameServicesLeaderboard {0} \"{1}\" {2} {3} {4}]"), Id, Name, Variant0, Variant1,
                          Variant2);
}

// GameServicesPlayer

void GameServicesPlayer::Ctor()
{
    Object::Ctor();
    // Null marks a player that was not read. When Parse has an object, an absent name is empty
    // text instead, so the two cases can be told apart even though IsValid is false for both.
    Text1 = Name = Text2 = nullptr;
    Value64 = 0;
}

String* GameServicesPlayer::Text2Key()
{
    // Defined here and not inline, so that the header does not have to include the item services.
    return ItemServicesInfo::Text5Key();
}

GameServicesPlayer* GameServicesPlayer::FromJson(String* text)
{
    return Parse(Parsed(text));
}

GameServicesPlayer* GameServicesPlayer::Parse(JsonObject* dictionary)
{
    auto* player = zelkor::New<GameServicesPlayer>();
    // Unlike the achievement and leaderboard parsers, this one logs nothing for null, so a saved
    // game without a player leaves no trace in the log.
    if (!dictionary)
        return player;
    player->Text1 = Text(dictionary, Text1Key());
    player->Name = Text(dictionary, Manager::NameKey());
    player->Value64 = JsonDict::GetLong(dictionary, Value64Key(), 0);
    player->Text2 = Text(dictionary, Text2Key());
    return player;
}

bool GameServicesPlayer::IsValid() const
{
    // Judged by the name alone; Text1, Text2 and Value64 may be empty or zero in a valid player.
    return Name && Name->get_Length() > 0;
}

// SavedGameContents

void SavedGameContents::Ctor()
{
    Object::Ctor();
    // Null means that nothing was read, and GetBytes passes this on as a null array.
    Data = nullptr;
}

SavedGameContents* SavedGameContents::FromJson(String* text)
{
    return FromObject(Parsed(text));
}

SavedGameContents* SavedGameContents::FromObject(JsonObject* dictionary)
{
    SavedGameContents* record = nullptr;
    if (!TryParse(dictionary, record))
        record = zelkor::New<SavedGameContents>();
    return record;
}

bool SavedGameContents::TryParse(JsonObject* dictionary, SavedGameContents*& record)
{
    record = nullptr;
    // Fails without a log line. SavedGame::Parse uses the false result to put in contents with
    // null Data.
    if (!dictionary)
        return false;
    record = zelkor::New<SavedGameContents>();
    record->Data = Text(dictionary, DataKey());
    return true;
}

bool SavedGameContents::HasData() const
{
    return Data && Data->get_Length() > 0;
}

SavedGameContents::Bytes* SavedGameContents::GetBytes() const
{
    // Null and empty Data differ here: the first gives null, the second an array of length 0.
    if (!Data)
        return nullptr;
    // The length counts UTF-8 bytes and not characters: the one-character text "é" fills two
    // elements, 0xC3 and 0xA9.
    const std::string utf8 = Data->ToUtf8();
    Bytes* bytes = Bytes::New(static_cast<int32_t>(utf8.size()));
    for (size_t i = 0; i < utf8.size(); ++i)
        (*bytes)[static_cast<int32_t>(i)] = static_cast<uint8_t>(utf8[i]);
    return bytes;
}

bool SavedGameContents::TryGetBytes(Bytes*& bytes) const
{
    bytes = GetBytes();
    return true;
}

// SavedGameMetadata

void SavedGameMetadata::Ctor()
{
    Object::Ctor();
    Number = 0.0f;
    Text1 = Description = Text2 = String::Empty();
    Value64a = Value64b = Value64c = 0;
    // Metadata made without a JSON object keeps this null, whereas TryParse always stores a
    // player, unread if the reply has none.
    Player = nullptr;
}

SavedGameMetadata* SavedGameMetadata::FromJson(String* text)
{
    return FromObject(Parsed(text));
}

SavedGameMetadata* SavedGameMetadata::FromObject(JsonObject* dictionary)
{
    SavedGameMetadata* record = nullptr;
    if (!TryParse(dictionary, record))
        record = zelkor::New<SavedGameMetadata>();
    return record;
}

bool SavedGameMetadata::TryParse(JsonObject* dictionary, SavedGameMetadata*& record)
{
    record = nullptr;
    if (!dictionary)
        return false;
    record = zelkor::New<SavedGameMetadata>();
    record->Number = JsonDict::GetFloat(dictionary, NumberKey(), 0.0f);
    record->Text1 = Text(dictionary, Text1Key());
    record->Description = Text(dictionary, Manager::DescriptionKey());
    record->Value64a = JsonDict::GetLong(dictionary, Value64aKey(), 0);
    record->Player = GameServicesPlayer::Parse(Nested(dictionary, PlayerKey()));
    record->Value64b = JsonDict::GetLong(dictionary, Value64bKey(), 0);
    record->Value64c = JsonDict::GetLong(dictionary, Value64cKey(), 0);
    record->Text2 = Text(dictionary, Text2Key());
    return true;
}

// SavedGame

void SavedGame::Ctor()
{
    Object::Ctor();
    Name = nullptr;
    Metadata = nullptr;
    Contents = nullptr;
}

SavedGame* SavedGame::FromJson(String* text)
{
    return Parse(Parsed(text));
}

SavedGame* SavedGame::Parse(JsonObject* dictionary)
{
    auto* game = zelkor::New<SavedGame>();
    if (!dictionary)
        return game;
    game->Name = Text(dictionary, Manager::SavedGameNameKey());
    // Without its object the metadata still reads, so it holds an (unread) player.
    JsonObject* metadata = Nested(dictionary, MetadataKey());
    // An empty object stands in for null because FromObject(nullptr) would skip the field reads
    // and leave Metadata->Player null.
    game->Metadata = SavedGameMetadata::FromObject(metadata ? metadata : JsonObject::New());
    SavedGameContents* contents = nullptr;
    // Absent contents give a record with null Data, while a contents object without its data key
    // gives empty Data. HasData is false for both.
    game->Contents = SavedGameContents::TryParse(Nested(dictionary, ContentsKey()), contents)
                         ? contents
                         : zelkor::New<SavedGameContents>();
    return game;
}

} // namespace Dravik
