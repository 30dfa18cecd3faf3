#pragma once
// Stand-ins for the game services hub's records that the configuration
// script writes (subsystem 14 does not have them yet): the services
// configuration record, its weighted entries, and the analytics service's
// sampling state (the sampling record, the per-event records by id and the
// event switches). Tests reset them through ResetForTests.
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class SamplingConfig;
class EventSampling;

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

// The analytics service's sampling state.
class SamplingHolder final : public System::Object
{
    ZELKOR_CLASS(SamplingHolder, System::Object)

    // Null: no sampling record yet.
    static SamplingConfig* config;
    // Whether sampling runs (set by RecomputeSampling for an enabled record).
    static bool active;
    static int32_t recomputeCount;
    static System::Collections::Generic::Dictionary<int32_t, EventSampling*>* eventRecords;
    static System::Collections::Generic::Dictionary<System::String*, bool>* eventSwitches;

    static void SetConfig(SamplingConfig* record);
    static void RecomputeSampling();
    static void ReplaceEventRecord(EventSampling* record);
    static void SetEventSwitch(System::String* name, bool on);
    static void ResetForTests();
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

// An inbox item (id, title, text, icon, amount, premium) and the inbox
// store's items; an item reads {"id", "title", "text", "icon", "amount",
// "premium"} and is valid with a title.
class InboxItem final : public System::Object
{
    ZELKOR_CLASS(InboxItem, System::Object)

    void Ctor();
    // Null for a text that is no JSON object.
    static InboxItem* FromJson(System::String* json);
    bool IsValid() { return !System::String::IsNullOrEmpty(title); }

    int32_t id;
    System::String* title;
    System::String* text;
    System::String* icon;
    int32_t amount;
    bool isPremium;
};

class InboxStore final : public System::Object
{
    ZELKOR_CLASS(InboxStore, System::Object)

    using Fields = System::Array<System::String*>;

    static void AddItem(InboxItem* item);
    static bool HasItem(int32_t id);
    static void SetPendingFlag() { pendingFlag = true; }
    // The store's JSON table handler: field 2 a JSON list of items.
    static bool OnTableDownloaded(Fields* fields);
    static void ResetForTests();

    static System::Collections::Generic::List<InboxItem*>* items;
    static bool pendingFlag;
};

// The download handlers the script hands lines to, the message popup, the
// device's memory and the data manager's pending event definition: each
// handler is journaled "ConfigNeighbours.<name> <joined fields>" and gives
// handlerResult.
class ConfigNeighbours final : public System::Object
{
    ZELKOR_CLASS(ConfigNeighbours, System::Object)

    using Fields = System::Array<System::String*>;

    static bool Handle(const char* name, Fields* fields);
    static void ShowMessagePopup(System::String* title, System::String* body, bool flag);
    static void ResetForTests();

    static bool handlerResult;
    static int32_t systemMemoryMB;
    // The pending event definition: name, start, end and extra text.
    static System::String* pendingEventName;
    static int64_t pendingEventStart;
    static int64_t pendingEventEnd;
    static System::String* pendingEventExtra;
};

SeamJournal& ConfigJournal();

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::WeightedKind);
