// Reward tables and tier rules are downloaded files: any text is handed to
// both download handlers, then the table it names (and the default one) is
// rolled, expanded and the tier rule looked up. A stored table is always
// valid and writes a text that reads back to itself. No crash, no failure out
// of the handlers.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <cstdlib>
#include <string>

using Quenmoor::GameDataManager;
using Quenmoor::RewardDefinition;
using Quenmoor::RewardKind;
using Quenmoor::RewardManager;
using Quenmoor::RewardTable;
using Quenmoor::RewardTableEntry;
using System::String;

namespace
{

// The draw steps through the range so that later entries are reached too.
int32_t StepDraw(int32_t min, int32_t max)
{
    // Replaces the random draw with a counter shared by the whole process. For min 2 and max 5
    // successive draws give 2, 3, 4 and 2 again, so max itself is never returned. An empty range
    // gives min and leaves the counter alone.
    static uint32_t s_Step = 0;
    return max > min ? min + static_cast<int32_t>(s_Step++ % static_cast<uint32_t>(max - min)) : min;
}

// The script runtime must exist before any object is made, so it comes first and is started only
// once. The rest runs on every call and replaces the manager's state, the data manager and the
// profile.
void SetUpWorld()
{
    if (zelkor_domain_get() == nullptr)
    {
        RegisterAllInternalCalls();
        zelkor_init("RewardTableFuzz");
    }
    RewardManager::ResetForTests();
    // Set after the reset and before the default reward is made, so that any draw from there on
    // uses the stepping version.
    RewardManager::draw = &StepDraw;
    RewardManager::InitDefaultReward();
    GameDataManager::instance = zelkor::New<GameDataManager>();
    GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("2.0.0.0"));
    GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
}

// Builds the three-element argument array that both download handlers receive, with the downloaded
// text last.
System::Array<String*>* Args(String* text)
{
    auto* args = System::Array<String*>::New(3);
    (*args)[0] = ZSTR("table");
    (*args)[1] = ZSTR("1");
    (*args)[2] = text;
    return args;
}

std::string Written(RewardTable* table)
{
    return Dravik::Json::Serialize(table->ToDictionary(), false)->ToUtf8();
}

// Checks what a stored table must hold: an id, at least one entry, no negative weight and no entry
// without rewards. A weight of zero is allowed.
void Check(RewardTable* table)
{
    if (!table->id || table->entries->get_Count() == 0)
        std::abort(); // only valid tables are stored
    for (RewardTableEntry* entry : *table->entries)
        if (!entry || entry->weight < 0 || entry->rewards->get_Count() == 0)
            std::abort();
    // The first writing is the reference, not the downloaded text, which may have other spacing or
    // unknown keys. Reading it and writing it again must give exactly the same text.
    const std::string written = Written(table);
    auto* again = zelkor::New<RewardTable>(String::New(written));
    if (Written(again) != written)
        std::abort();
}

void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetUpWorld();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Rebuilds the world, as the seeds use the manager's keys and default table id and may be
    // asked for before any input has run.
    SetUpWorld();
    // A table made by the writers, with its version range.
    auto* rewards = RewardTableEntry::RewardList::New();
    auto* coins = zelkor::New<RewardDefinition>(RewardKind::Coins, 250);
    coins->candidateIds->Add(4);
    rewards->Add(coins);
    auto* roll = zelkor::New<RewardDefinition>(RewardKind::RollTable, 0);
    // The roll names the default table, and the table built below carries that same id. The seed
    // thus holds a table that contains itself, and expanding it has to come to an end.
    roll->text1 = RewardManager::DefaultTableId();
    rewards->Add(roll);
    auto* entries = RewardTable::EntryList::New();
    // Both entries share one reward list and differ only in weight, 3 against 1, for a total of 4.
    entries->Add(zelkor::New<RewardTableEntry>(rewards, 3));
    entries->Add(zelkor::New<RewardTableEntry>(rewards, 1));
    auto* table = zelkor::New<RewardTable>(RewardManager::DefaultTableId(), ZSTR("Box"), entries);
    Dravik::JsonObject* file = table->ToDictionary();
    // The version range is added to the written dictionary, because it belongs to the file and
    // RewardTable is not given one here.
    file->Add(RewardManager::MinimumVersionKey(), ZSTR("1.0"));
    file->Add(RewardManager::MaximumVersionKey(), ZSTR("3.0"));
    Seed(corpus, Dravik::Json::Serialize(file, false)->ToUtf8());
    // A rules file made by the writers.
    auto* rule = zelkor::New<Quenmoor::RewardTierRule>();
    rule->tier = 3;
    auto* list = Dravik::JsonList::New();
    list->Add(rule->ToDictionary());
    // A rule left at its defaults follows the one with tier 3, so the list also covers fields that
    // were never set.
    list->Add(zelkor::New<Quenmoor::RewardTierRule>()->ToDictionary());
    Dravik::JsonObject* rules = Dravik::JsonObject::New();
    rules->Add(RewardTable::EntriesKey(), list);
    rules->Add(RewardManager::MinimumVersionKey(), ZSTR("2.0"));
    Seed(corpus, Dravik::Json::Serialize(rules, false)->ToUtf8());
    // Hand-written texts for the refusal paths: a negative weight with no rewards, a weight one
    // above the largest int32, a table that rolls itself, a number where an entry should be and a
    // version that is not one.
    for (
        const char* text :
        {"{}", "[]", R"({"id":"x","entries":[{"weight":-4,"rewards":[]}],"minVersion":"1.0"})",
         R"({"id":"rewards.default","entries":[{"weight":2147483648,"rewards":[{"kind":"RollTable","text1":"rewards.default"}]}],"maxVersion":"9"})",
         R"({"entries":[{"rank":"x"},7,{"table":5}],"minVersion":"0.0","maxVersion":"x"})"})
        Seed(corpus, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        SetUpWorld();
    // Tables from the previous input must not remain, or the checks and rolls below would cover
    // them too. This also drops any table the set-up stored, so the default id may have none
    // behind it.
    RewardManager::tables->Clear();
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    // Both handlers get the same text, whichever kind of file it resembles. Nothing is caught
    // here, so a failure that leaves either handler ends the run.
    RewardManager::OnTableDownloaded(Args(text));
    RewardManager::OnTierRulesDownloaded(Args(text));
    for (const auto& stored : *RewardManager::tables)
        Check(stored.Value);

    // Starts from the id the tier rules give. If the text is an object, its own id takes over,
    // with the tier's id as the fallback; any other text keeps the tier's id.
    String* named = RewardManager::GetTableIdForProfileTier();
    Dravik::JsonObject* dictionary = Dravik::JsonDict::ParseObject(text);
    if (dictionary)
        named = Dravik::JsonDict::GetString(dictionary, RewardTable::IdKey(), named);
    // Covers the named table, the default and an id unlikely to be stored, so rolling and
    // expanding also meet a failed lookup.
    for (String* id : {named, RewardManager::DefaultTableId(), ZSTR("absent")})
    {
        RewardManager::RollTable(id);
        // Each id gets a fresh list with a single roll reward pointing at it, so the expansion
        // starts from that table and carries nothing over from the previous id.
        auto* definitions = RewardManager::DefinitionList::New();
        auto* definition = zelkor::New<RewardDefinition>(RewardKind::RollTable, 0);
        definition->text1 = id;
        definitions->Add(definition);
        RewardManager::ExpandRewards(definitions, RewardManager::DefinitionList::New());
    }
    RewardManager::GetTableTitle(named);
    return 0;
}
