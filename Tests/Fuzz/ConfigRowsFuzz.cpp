// Item-list rows, configuration rows and content lines are downloaded. The
// first byte picks the reader; the rest is lines of '|'-separated texts.
// Rows are applied to a manager with profile 1, a pack catalogue and a
// remote configuration, then the groups are rebuilt and the preload window
// built and applied. Content lines add items whose written text reads back
// equal. No crash, no failure out of the readers, and the slots never grow
// past the id bound.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/GameRegistration.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Support/OwnedItems.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Quenmoor::ContentItem;
using Quenmoor::GameDataManager;
using System::String;

namespace
{

// Every input gets a newly built world: statics are reset, MakeManager installs a manager, a pack
// catalogue and a remote configuration, one of three readers takes the parsed lines, and Exercise
// finishes the run. These parts find each other through static instance pointers, so the reset
// must come before MakeManager, and MakeManager before any rows are stored or applied. A broken
// expectation ends in abort, which the fuzzer sees as a crash, and an exception leaving a reader
// is not caught here either.
void Check(bool same)
{
    if (!same)
        std::abort();
}

// Pieces are kept just as Split returns them, with no trimming, so a carriage return before the
// line feed stays in a row's last field. For example "1|x\n2" becomes the rows {1, x} and {2}; the
// readers have to cope with rows of different lengths.
GameDataManager::RowList* Rows(String* text)
{
    auto* rows = GameDataManager::RowList::New();
    auto* lines = text->Split(u'\n');
    for (int32_t i = 0; i < lines->Length(); ++i)
    {
        auto* row = GameDataManager::Row::New();
        auto* fields = (*lines)[i]->Split(u'|');
        for (int32_t j = 0; j < fields->Length(); ++j)
            row->Add((*fields)[j]);
        rows->Add(row);
    }
    return rows;
}

// Replaces all three static instances, so pointers taken from an earlier call no longer describe
// the current world. The profile owns and selects item 1, which gives the preload window an item
// to be built around.
GameDataManager* MakeManager()
{
    auto* manager = zelkor::New<GameDataManager>();
    manager->isInitialized = true;
    GameDataManager::instance = manager;
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>(1);
    profile->selectedItemId = 1;
    gameworld::OwnItem(profile, 1);
    manager->saveData->profiles->Add(profile);
    // The records differ on purpose: record 0 lists 0 and 1 as linked, record 1 carries an id of
    // 0, and record 2 has neither.
    for (const char* json : {R"({"recordId":0,"name":"a","linkedIds":[0,1]})", R"({"recordId":1,"id":0,"name":"b"})",
                             R"({"recordId":2,"name":"c"})"})
        manager->saveData->keyedEntries->Add(zelkor::New<ContentItem>(String::New(json)));

    // Part 5 and pack 3 are the numbers used by the seed rows partWeights|B|5 and packDrawable|3.
    // Change them together, or those seeds no longer name anything in the catalogue.
    auto* packs = fakehierarchy::Make("Packs")->AddComponent<Quenmoor::ContentPackCatalog>();
    packs->parts = System::Collections::Generic::List<Quenmoor::PartDefinition*>::New();
    packs->packDefinitions = System::Collections::Generic::List<Quenmoor::PackDefinition*>::New();
    auto* part = zelkor::New<Quenmoor::PartDefinition>();
    part->partId = 5;
    packs->parts->Add(part);
    auto* set = zelkor::New<Quenmoor::PackDefinition>();
    set->packId = 3;
    packs->packDefinitions->Add(set);
    Quenmoor::ContentPackCatalog::Instance = packs;

    auto* config = fakehierarchy::Make("Config")->AddComponent<Quenmoor::RemoteConfig>();
    // Exercise checks the preload window against this same 4, so the two numbers must change
    // together.
    config->configData->keptCatalogueObjectCount = 4;
    // Both lists start empty instead of null, because each reader replaces at most one of them and
    // the other is left as it is here.
    config->configData->itemListRows = GameDataManager::RowList::New();
    config->configData->configurationRows = GameDataManager::RowList::New();
    Quenmoor::RemoteConfig::instance = config;
    return manager;
}

void Exercise(GameDataManager* manager)
{
    manager->RebuildGroups(true);
    GameDataManager::IdList* window = manager->PreloadAroundSelected(true);
    Check(window->Count() <= 4);
    manager->NextInGroup(0, true);
    // Ids must lie below the bound, so the highest slot is kMaxCatalogueId - 1 and a full table
    // counts exactly kMaxCatalogueId. That is why this check allows equality and the id check in
    // ContentLines does not.
    Check(manager->GetCatalogueObjects()->Count() <= GameDataManager::kMaxCatalogueId);
}

void ItemListRows(String* text)
{
    // Must run before the rows are stored, since it installs the RemoteConfig instance that holds
    // them.
    GameDataManager* manager = MakeManager();
    Quenmoor::RemoteConfig::instance->configData->itemListRows = Rows(text);
    // The reload has to report success whatever the rows hold; malformed rows are no excuse for a
    // false result.
    Check(manager->ReloadItemConfiguration());
    Exercise(manager);
}

void ConfigurationRows(String* text)
{
    GameDataManager* manager = MakeManager();
    GameDataManager::RowList* rows = Rows(text);
    Quenmoor::RemoteConfig::instance->configData->configurationRows = rows;
    GameDataManager::ApplyConfigurationRows();
    Quenmoor::ContentPackCatalog* packs = Quenmoor::ContentPackCatalog::GetInstance();
    // A curve may still be null after the rows are applied. Where there is one, each point must
    // have come from at least one character of input, so more points than characters means points
    // were made from nothing.
    for (Quenmoor::WeightCurve* curve : {packs->ownershipCurve, packs->featuredOwnershipCurve})
        Check(!curve || curve->points->Count() <= text->Length());
    Exercise(manager);
}

void ContentLines(String* text)
{
    GameDataManager* manager = MakeManager();
    for (GameDataManager::Row* row : *Rows(text))
        manager->AddContentItemFromLine(row);
    // The check waits until all lines are in, because a later line may name a record already
    // added, as the seed with two lines for record 4 does. The records MakeManager put in are
    // checked too.
    for (ContentItem* item : *manager->ContentItems())
    {
        Check(item->contentId >= 0 && item->contentId < GameDataManager::kMaxCatalogueId);
        String* written = item->ToJson();
        // The item's own output is compared with a second reading of it, not with the downloaded
        // line, which may hold members in another order or ones the item does not keep.
        Check(String::Equals(written, zelkor::New<ContentItem>(written)->ToJson()));
        manager->RequestContent(item, true, false);
    }
    Exercise(manager);
}

// An empty input has no reader byte and is skipped, while a single byte still runs its reader on
// empty text. The byte is taken modulo 3, so 7 picks the configuration rows just as 1 does.
void Run(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    switch (data[0] % 3)
    {
    case 0:
        ItemListRows(text);
        break;
    case 1:
        ConfigurationRows(text);
        break;
    default:
        ContentLines(text);
        break;
    }
}

void Seed(OrvexFuzzCorpus* corpus, char kind, const std::string& text)
{
    // The kind is the raw byte value 0, 1 or 2, not a digit. A zero byte would end a C string, so
    // the seed is passed with its size.
    const std::string seed = std::string(1, kind) + text;
    OrvexFuzzAddSeed(corpus, seed.data(), seed.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("ConfigRowsFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Seeds may be asked for before the initializer has run; a null domain means the runtime is
    // not up yet.
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Seed(corpus, 0, "1|listedItems#remark|2|0|1\n2|enabledItems:x|0|1|2\n3|listedItems|x");
    // 99999999999 does not fit in 32 bits and -7 is below any valid id.
    Seed(corpus, 0, "1|enabledItems|-7|99999999999\n2|otherKind|1");
    // 1e39 is beyond the largest float, about 3.4e38, and ",5" is not a plain number, so the curve
    // rows start out with awkward values.
    Seed(corpus, 1,
         "1|x|valuePool|A|1|2\n2|x|partWeights|B|5|40|6|1\n3|x|packDrawable|3|true|4|no\n"
         "4|x|ownershipCurve|A|1|0.25|2|1e39\n5|x|ownershipCurve|B|1|,5");
    Seed(corpus, 1, "1|x|valuePool#remark|A|1\n2|x|partWeights|A|5\n3|x");
    Seed(corpus, 2,
         "content|1|{\"recordId\":4,\"name\":\"d\",\"id\":0,\"listed\":false,\"kind\":1}\n"
         "content|2|{\"recordId\":4,\"title\":\"again\"}\ncontent|{\"recordId\":5}");
    // These try a negative id, the largest 32-bit id, and a list where an object is expected.
    Seed(corpus, 2, "content|1|{\"recordId\":-3}\ncontent|1|{\"recordId\":2147483647}\ncontent|1|[1,2]");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Run(data, size);
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
