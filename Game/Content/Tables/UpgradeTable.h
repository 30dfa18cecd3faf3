#pragma once
// The game's upgrades: each level one definition (price, currency, the stat
// it raises, how and by how much), levels of one upgrade a group of ids in
// level order. Read once at start-up from the text resource "UpgradeTable"
// (a digest envelope); everything else only reads it.
#include "Game/Data/CurrencyKind.h"

#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"

namespace Quenmoor
{

class PlayerProfile;

// Scale: the stat gains base x value; Replace: it becomes value; Add: it
// gains value. Other values change nothing.
enum class BonusMode : int32_t
{
    Scale = 0,
    Replace = 1,
    Add = 2,
};

// The stats the game asks for by number (0 to 16); 17 nobody asks for.
enum class UpgradeStat : int32_t
{
    Stat0 = 0,
    Stat1,
    Stat2,
    Stat3,
    Stat4,
    Stat5,
    Stat6,
    Stat7,
    Stat8,
    Stat9,
    Stat10,
    Stat11,
    Stat12,
    Stat13,
    Stat14,
    Stat15,
    Stat16,
    Stat17,
};

// Carried and written back only.
enum class UpgradeKind : int32_t
{
    Kind0 = 0,
    Kind1 = 1,
    Kind2 = 2,
    Kind3 = 3,
};

class UpgradeDefinition final : public System::Object
{
    ZELKOR_CLASS(UpgradeDefinition, System::Object)

    void Ctor();
    void Ctor(System::String* description, UpgradeKind kind, System::String* name, System::String* icon,
              System::String* label, int32_t price, UpgradeStat stat, BonusMode mode, double value,
              CurrencyKind currency);
    // Every key read with its default; null for no dictionary.
    static UpgradeDefinition* FromDictionary(Dravik::JsonObject* dictionary);
    Dravik::JsonObject* ToDictionary();
    System::String* ToJson();

    static System::String* DefaultName() { return ZSTR("Upgrade"); }
    static System::String* DefaultIcon() { return ZSTR("icon_upgrade"); }

    System::String* description;
    UpgradeKind kind;
    System::String* name;
    System::String* icon;
    System::String* label;
    // Negative: the profile refuses to buy it.
    int32_t price;
    UpgradeStat stat;
    BonusMode mode;
    double value;
    CurrencyKind currency;
    int32_t id;
    int32_t requiredTier;
    // -1: not grouped.
    int32_t group;
    int32_t extraId;
    // -1: none.
    int32_t requiredItem;
    bool active;
};

class UpgradeTable final : public System::Object
{
    ZELKOR_CLASS(UpgradeTable, System::Object)

    using DefinitionList = System::Collections::Generic::List<UpgradeDefinition*>;
    using IdList = System::Collections::Generic::List<int32_t>;
    using GroupMap = System::Collections::Generic::Dictionary<int32_t, IdList*>;
    using LevelMap = System::Collections::Generic::Dictionary<System::String*, int32_t>;

    static void Cctor();
    static System::String* ResourcePath() { return ZSTR("UpgradeTable"); }
    static System::String* LogTag() { return ZSTR("UpgradeTable"); }
    // Removed from a level's name to give its family name ("Magnet++" is
    // level 2 of "Magnet").
    static System::String* LevelMarker() { return ZSTR("+"); }
    static System::String* PairSeparator() { return ZSTR(":"); }
    static System::String* ListSeparator() { return ZSTR(","); }
    static System::String* EmptySummary() { return ZSTR("none"); }

    // Reads the resource; false when there is none, it is no text asset, or
    // its document is refused. A refused document leaves the table as it
    // was; a bad definition or group entry is skipped with one log line.
    static bool Load();
    static bool LoadFromText(System::String* text);

    static int32_t GetCount() { return upgrades ? upgrades->get_Count() : 0; }
    static UpgradeDefinition* GetAt(int32_t index);
    static UpgradeDefinition* FindById(int32_t id);
    static UpgradeDefinition* FindByStat(UpgradeStat stat);
    static IdList* GetGroup(UpgradeDefinition* definition);
    static IdList* GetGroupForId(int32_t id) { return GetGroup(FindById(id)); }
    // Negative values read as -1; -1 for an unknown id.
    static int32_t GetRequiredItem(int32_t id);
    // 1-based position in its group; -1 when ungrouped or not listed.
    static int32_t GetLevel(UpgradeDefinition* definition);
    static int32_t GetLevelForId(int32_t id) { return GetLevel(FindById(id)); }
    // The level's name with every level marker removed.
    static System::String* FamilyName(System::String* name);
    static LevelMap* GetHighestLevels(PlayerProfile* profile);
    static System::String* FormatLevels(LevelMap* levels);
    static System::String* GetLevelSummary(PlayerProfile* profile) { return FormatLevels(GetHighestLevels(profile)); }
    static GroupMap* GetGroups() { return groups; }
    static void ResetForTests() { Cctor(); }

    static System::Text::StringBuilder* summaryBuilder;
    static DefinitionList* upgrades;
    static GroupMap* groups;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::BonusMode);
ZELKOR_ENUM(Quenmoor::UpgradeStat);
ZELKOR_ENUM(Quenmoor::UpgradeKind);
