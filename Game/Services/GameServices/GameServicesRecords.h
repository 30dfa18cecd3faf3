/*
 * Declares the record types with the parse methods and JSON keys that fill them. A saved game
 * holds metadata, which in turn holds a player, and contents; a leaderboard holds its variants; an
 * achievement stands alone. FromJson, FromObject and Parse give a record whatever the input, so an
 * unreadable reply shows up as default values, and TryParse, where a type has it, reports the
 * difference. The keys for ids, names and descriptions are not declared here but come from
 * GameServicesManager.
 */
#pragma once
// The records the game-services reply manager reads its replies into: a
// player, an achievement, a leaderboard with three variants, a saved game
// with its metadata and contents. Read-only models of the reply JSON.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

enum class GameServicesAchievementKind1 : int32_t
{
    // With -1 for None, a 0 in the reply stays distinct from an absent kind.
    None = -1,
};
ZELKOR_ENUM(GameServicesAchievementKind1);
enum class GameServicesAchievementKind2 : int32_t
{
    None = -1,
};
ZELKOR_ENUM(GameServicesAchievementKind2);
// The numbers follow the keys variant0 to variant2. GameServicesLeaderboard::TryParse assigns
// them; they are not read from the reply.
enum class LeaderboardVariantKind : int32_t
{
    None = -1,
    First = 0,
    Second = 1,
    Third = 2,
};
ZELKOR_ENUM(LeaderboardVariantKind);

namespace Dravik
{

class GameServicesAchievement final : public System::Object
{
    ZELKOR_CLASS(GameServicesAchievement, System::Object)

public:
    using String = System::String;
    using AchievementList = System::Collections::Generic::List<GameServicesAchievement*>;

    void Ctor();
    // A null, empty or malformed text gives a default record and a logged warning.
    static GameServicesAchievement* FromJson(String* text);
    static GameServicesAchievement* FromObject(JsonObject* dictionary);
    // A null dictionary warns and gives false.
    static bool TryParse(JsonObject* dictionary, GameServicesAchievement*& record);
    // A null list raises NullReferenceException, an element that is no
    // object (null passes) InvalidCastException.
    static AchievementList* FromList(JsonList* list);
    String* ToString() override;

    // These key texts are part of the reply format: if one no longer matches, its field quietly
    // reads as the fallback value.
    static String* Value1Key() { return ZSTR("value1"); }
    static String* Text1Key() { return ZSTR("text1"); }
    static String* TimeMsKey() { return ZSTR("timeMs"); }
    static String* Text2Key() { return ZSTR("text2"); }
    static String* Kind1Key() { return ZSTR("kind1"); }
    static String* Kind2Key() { return ZSTR("kind2"); }
    static String* Value2Key() { return ZSTR("value2"); }
    static String* Text3Key() { return ZSTR("text3"); }
    static String* Value64Key() { return ZSTR("value64"); }

    String* Id;
    int32_t Value1;
    String* Text1;
    String* Description;
    // Milliseconds counted from JsonDict::Epoch(), or 0 if the reply has none.
    int64_t TimeMs;
    String* Text2;
    GameServicesAchievementKind1 Kind1;
    GameServicesAchievementKind2 Kind2;
    int32_t Value2;
    String* Text3;
    int64_t Value64;
};

class GameServicesLeaderboardVariant final : public System::Object
{
    ZELKOR_CLASS(GameServicesLeaderboardVariant, System::Object)

public:
    using String = System::String;

    void Ctor();
    static GameServicesLeaderboardVariant* FromJson(String* text);
    static GameServicesLeaderboardVariant* FromObject(JsonObject* dictionary);
    // A null dictionary gives false, a null record and a warning.
    static bool TryParse(JsonObject* dictionary, GameServicesLeaderboardVariant*& record);
    String* ToString() override;

    static String* Text1Key() { return ZSTR("text1"); }
    static String* FlagKey() { return ZSTR("flag"); }
    static String* Value64Key() { return ZSTR("value64"); }
    static String* Text2Key() { return ZSTR("text2"); }

    String* Text1;
    bool Flag;
    int64_t Value64;
    String* Text2;
    // Written by the enclosing leaderboard after parsing; a variant parsed on its own keeps None.
    LeaderboardVariantKind Kind;
};

class GameServicesLeaderboard final : public System::Object
{
    ZELKOR_CLASS(GameServicesLeaderboard, System::Object)

public:
    using String = System::String;

    void Ctor();
    static GameServicesLeaderboard* FromJson(String* text);
    static GameServicesLeaderboard* FromObject(JsonObject* dictionary);
    // Succeeds for any object, even one with no variants, since absent variants become default
    // ones that still get their Kind.
    static bool TryParse(JsonObject* dictionary, GameServicesLeaderboard*& record);
    String* ToString() override;

    static String* Variant0Key() { return ZSTR("variant0"); }
    static String* Variant1Key() { return ZSTR("variant1"); }
    static String* Variant2Key() { return ZSTR("variant2"); }

    String* Id;
    String* Name;
    GameServicesLeaderboardVariant* Variant0;
    GameServicesLeaderboardVariant* Variant1;
    GameServicesLeaderboardVariant* Variant2;
};

class GameServicesPlayer final : public System::Object
{
    ZELKOR_CLASS(GameServicesPlayer, System::Object)

public:
    using String = System::String;

    void Ctor();
    static GameServicesPlayer* FromJson(String* text);
    // A null dictionary gives a new, unread player.
    static GameServicesPlayer* Parse(JsonObject* dictionary);
    bool IsValid() const;

    static String* Text1Key() { return ZSTR("text1"); }
    static String* Value64Key() { return ZSTR("value64"); }
    // The same text as the item-services info's fifth field.
    static String* Text2Key();

    String* Text1;
    String* Name;
    int64_t Value64;
    String* Text2;
};

class SavedGameContents final : public System::Object
{
    ZELKOR_CLASS(SavedGameContents, System::Object)

public:
    using String = System::String;
    using Bytes = System::Array<uint8_t>;

    void Ctor();
    static SavedGameContents* FromJson(String* text);
    // Null gives contents with null Data and logs nothing.
    static SavedGameContents* FromObject(JsonObject* dictionary);
    static bool TryParse(JsonObject* dictionary, SavedGameContents*& record);
    // False for null and for empty Data. This is the test for usable contents, as the result of
    // TryGetBytes does not tell.
    bool HasData() const;
    String* get_Data() const { return Data; }
    // Always true: the UTF-8 bytes of Data, null for a null Data.
    bool TryGetBytes(Bytes*& bytes) const;
    // Builds a new array at each call, so changing the result does not touch Data.
    Bytes* GetBytes() const;

    static String* DataKey() { return ZSTR("data"); }

    String* Data;
};

class SavedGameMetadata final : public System::Object
{
    ZELKOR_CLASS(SavedGameMetadata, System::Object)

public:
    using String = System::String;

    void Ctor();
    static SavedGameMetadata* FromJson(String* text);
    static SavedGameMetadata* FromObject(JsonObject* dictionary);
    // False only for a null dictionary; absent keys fall back to zero or empty text.
    static bool TryParse(JsonObject* dictionary, SavedGameMetadata*& record);

    static String* NumberKey() { return ZSTR("number"); }
    static String* Text1Key() { return ZSTR("text1"); }
    static String* Value64aKey() { return ZSTR("value64a"); }
    static String* PlayerKey() { return ZSTR("player"); }
    static String* Value64bKey() { return ZSTR("value64b"); }
    static String* Value64cKey() { return ZSTR("value64c"); }
    static String* Text2Key() { return ZSTR("text2"); }

    float Number;
    String* Text1;
    String* Description;
    int64_t Value64a;
    // Null if the metadata came from FromObject(nullptr), but set in a game that SavedGame::Parse
    // read from an object.
    GameServicesPlayer* Player;
    int64_t Value64b;
    int64_t Value64c;
    String* Text2;
};

class SavedGame final : public System::Object
{
    ZELKOR_CLASS(SavedGame, System::Object)

public:
    using String = System::String;

    void Ctor();
    static SavedGame* FromJson(String* text);
    // Null gives a game whose three members are null; an object gives one with Metadata and
    // Contents set, whatever it lacks.
    static SavedGame* Parse(JsonObject* dictionary);

    static String* MetadataKey() { return ZSTR("metadata"); }
    static String* ContentsKey() { return ZSTR("contents"); }

    String* Name;
    SavedGameMetadata* Metadata;
    SavedGameContents* Contents;
};

} // namespace Dravik
