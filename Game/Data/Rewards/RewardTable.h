#pragma once
// Reward tables: weighted entries, each a list of reward definitions, read
// from downloaded files; and the tier rules that map the player's tier to a
// table id. The reward manager keeps and rolls them.
#include "Game/Data/Rewards/RewardDefinition.h"

#include "Platform/ScriptRuntime/System/Array.h"

namespace Quenmoor
{

class RewardTableEntry final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(RewardTableEntry, System::Object)

    using RewardList = System::Collections::Generic::List<RewardDefinition*>;

    void Ctor();
    void Ctor(RewardList* entryRewards, int32_t entryWeight);

    // The weight is the absolute value of the file's (a negative weight
    // must not unbalance the roll).
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    static System::String* WeightKey() { return ZSTR("weight"); }
    static System::String* RewardsKey() { return ZSTR("rewards"); }

    int32_t weight;
    RewardList* rewards;
};

class RewardTable final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(RewardTable, System::Object)

    using EntryList = System::Collections::Generic::List<RewardTableEntry*>;

    void Ctor();
    // Parsed, and read when it is a JSON object.
    void Ctor(System::String* text);
    void Ctor(Dravik::JsonObject* dictionary);
    void Ctor(System::String* tableId, System::String* tableTitle, EntryList* tableEntries);

    bool LoadFromText(System::String* text);
    // Whether the table is valid: at least one entry, every entry with a
    // reward. An invalid table has its id cleared.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;
    // The entries' weights in one array with their sum, for the roll; made
    // when the entries are read or given (call again after changing them).
    void UpdateWeights();

    static System::String* LogTag() { return ZSTR("RewardTable"); }
    static System::String* IdKey() { return ZSTR("id"); }
    static System::String* TitleKey() { return ZSTR("title"); }
    static System::String* EntriesKey() { return ZSTR("entries"); }
    static System::String* MissingIdText() { return ZSTR("<no id>"); }

    System::String* id;
    System::String* title;
    EntryList* entries;
    System::Array<int32_t>* weights;
    int64_t weightSum;
};

class RewardTierRule final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(RewardTierRule, System::Object)

    void Ctor();
    void Ctor(Dravik::JsonObject* dictionary);

    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    // Shared with the stat totals' version key.
    static System::String* TierKey();
    static System::String* TableKey() { return ZSTR("table"); }

    int32_t tier;
    System::String* tableId;
};

} // namespace Quenmoor
