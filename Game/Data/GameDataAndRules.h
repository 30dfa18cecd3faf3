#pragma once
// Stand-ins for what the flow, the track and the data table registry use of
// the game data and rules (subsystem 12): the default region key and the
// selected region's name; the data tables with their file keys, attach step
// and row reader, here fifteen recording tables that keep every row they are
// given; the begin, finish and notify steps around a load; the head-start
// prices of the game balance, the coin bag's coins and the store's powers by
// id, as tests set them. GameTextKeys, GameRules and the table hooks stay
// (no later work builds them as classes of their own); their journal is
// GameDataJournal().
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class DataTableRegistry;
class PowerUpItem;

SeamJournal& GameDataJournal();

class GameTextKeys final : public System::Object
{
    ZELKOR_CLASS(GameTextKeys, System::Object)

    // The key of the region a new profile plays.
    static System::String* GetDefaultKey();
};

class GameRules final : public System::Object
{
    ZELKOR_CLASS(GameRules, System::Object)

    // The local profile's selected region, or the default key when there is
    // no profile or it names none.
    static System::String* GetSelectedRegionName();
    // The run recorded into the profile's stat totals; the start-of-run
    // resets of the rules' statics.
    static void RecordRun(System::Object* profile, System::Object* stats, bool resurrected);
    static void ResetForRun();
};

// The game's balance values the run reads: the head-start prices (boosted
// stats 8 and 9: their base plus the local profile's bonus, truncated; real,
// in Game/Data/Manager/BoostedPrices.cpp), and the stand-in: the rewarded
// video's reward as tests set it.
class GameBalance final : public System::Object
{
    ZELKOR_CLASS(GameBalance, System::Object)

    static int32_t GetBoostedStat8();
    static int32_t GetBoostedStat9();

    // The rewarded video's reward: currency kind 0 or 1 and its amount.
    static int32_t videoRewardKind;
    static int32_t videoRewardAmount;
    static void ResetForTests();
};

// The coin bag pick-up's coins.
class CoinBagSettings final : public System::Object
{
    ZELKOR_CLASS(CoinBagSettings, System::Object)

    static int32_t value;
};

// The store's powers by id. Null instance: no catalogue.
class PowerCatalogue final : public System::Object
{
    ZELKOR_CLASS(PowerCatalogue, System::Object)

    void Ctor();
    static PowerCatalogue* GetInstance() { return instance; }
    // Null when no power has the id.
    PowerUpItem* Find(int32_t powerId);
    void Add(int32_t powerId, PowerUpItem* power);

    System::Collections::Generic::Dictionary<int32_t, PowerUpItem*>* powers;
    static PowerCatalogue* instance;
};

// One table of the game data: the file keys whose rows it reads, its attach
// step and its row reader, which sets errorCode when a row fails.
class DataTable : public System::Object
{
    ZELKOR_CLASS(DataTable, System::Object)

    void Ctor();

    virtual System::Array<System::String*>* FileKeys();
    virtual void Attach(DataTableRegistry* registry);
    virtual bool ParseRow(int32_t rowId, System::Array<System::String*>* fields);

    System::String* name;
    int32_t errorCode;
};

// A stand-in table: it keeps every row it read. A test makes the rows of one
// key fail (failingKey, failingCode) or raise (raisingKey).
class RecordingTable final : public DataTable
{
    ZELKOR_CLASS(RecordingTable, DataTable)

    void Ctor(System::String* tableName, System::Array<System::String*>* keys);

    System::Array<System::String*>* FileKeys() override { return keys; }
    void Attach(DataTableRegistry* owner) override;
    bool ParseRow(int32_t rowId, System::Array<System::String*>* fields) override;
    // The rows every table of the registry recorded under the name, in order.
    static System::Collections::Generic::List<System::Array<System::String*>*>* RowsNamed(DataTableRegistry* registry,
                                                                                          System::String* tableName);

    System::Array<System::String*>* keys;
    DataTableRegistry* registry;
    System::Collections::Generic::List<int32_t>* rowIds;
    System::Collections::Generic::List<System::Array<System::String*>*>* rows;
};

// The game data's steps around a load and its fifteen table types.
class GameDataTables final : public System::Object
{
    ZELKOR_CLASS(GameDataTables, System::Object)

    static constexpr int32_t kTableCount = 15;

    // The table of type index (0 to 14), in registration order.
    static DataTable* CreateTable(int32_t index);
    static void DataTablesBegin(DataTableRegistry* registry);
    static void DataTablesFinish(DataTableRegistry* registry);
    static void DataTablesNotify(bool changed);
    // A loaded data text's rows to the managers that read them: the content
    // catalogue's entries (and the regions' catalogue), the data manager's
    // item lists and content items, then the store's rows.
    static void HandOverLoadedRows(DataTableRegistry* registry);

    // Every table made since the last reset, in order.
    static System::Collections::Generic::List<RecordingTable*>* created;
    static System::String* failingKey;
    static int32_t failingCode;
    static System::String* raisingKey;
    static int32_t finishCount;
    static void ResetForTests();
    // The rows recorded for a file key over every table made.
    static int32_t RowsRecordedFor(System::String* key);
};

} // namespace Quenmoor
