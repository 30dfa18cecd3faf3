#pragma once
// Stand-ins for the game services hub's record that the configuration
// script writes (no Part specifies the hub): the services configuration
// record and its weighted entries, and the data manager's refresh steps
// after a run. Tests reset them through ResetForTests.
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

// One weighted reward entry: kind -1 unknown, weight 1 to 100.
class WeightedEntry final : public System::Object
{
    ZELKOR_CLASS(WeightedEntry, System::Object)

    void Ctor();

    int32_t kind;
    System::String* key;
    float factor;
    int32_t weight;
};

// The kinds a weighted entry names (matched by member name, any case).
enum class WeightedKind : int32_t
{
    Coins = 0,
    Gems = 1,
    Boost = 2,
    Item = 3,
};

class ServicesConfig final : public System::Object
{
    ZELKOR_CLASS(ServicesConfig, System::Object)

    template <class T> using List = System::Collections::Generic::List<T>;

    void Ctor();
    // Made on first use.
    static ServicesConfig* GetInstance();
    static void ResetForTests() { instance = nullptr; }

    int32_t rewardKind;
    int32_t rewardAmount;
    int32_t streakRewardKind;
    List<int32_t>* streakRewardAmounts;
    List<System::String*>* streakRewardTexts;
    List<int32_t>* rewardIdList;
    List<List<System::String*>*>* gameDataRows;
    List<List<System::String*>*>* contentPackRows;
    List<List<System::String*>*>* prefabSetRows;
    int32_t adIntervalA;
    int32_t adIntervalB;
    List<WeightedEntry*>* weightedEntries;
    int32_t factorA;
    int32_t factorB;
    List<System::String*>* eventLine;
    System::String* selectionName0;
    System::String* selectionName1;
    System::String* selectionName2;
    int32_t limitedCount;
    List<System::Array<System::String*>*>* rowsA;
    List<System::Array<System::String*>*>* rowsB;

    static ServicesConfig* instance;
};

// The data manager's steps after a configuration run that the stand-in
// manager does not have: journaled.
class ConfigRunNeighbours final : public System::Object
{
    ZELKOR_CLASS(ConfigRunNeighbours, System::Object)

    static void RefreshStoreData();
    static void RebuildCatalogueObjects();
    static void RecheckRegions();
};

SeamJournal& ConfigJournal();

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::WeightedKind);
