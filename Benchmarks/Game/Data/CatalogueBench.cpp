// The preload window over 500 content items: the list built around a centre
// and applied (the kept ids already loaded, every other slot a placeholder
// whose bundle is let go), beside a plain scan of the ids asking which are
// kept. The ratio is what the window's bookkeeping costs per item.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/SeamJournal.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Game/Support/OwnedItems.h"

#include <benchmark/benchmark.h>

#include <string>

namespace benchgame
{
bool EnsureTrackEngine();
} // namespace benchgame

namespace
{

using namespace Quenmoor;
using System::String;

constexpr int32_t kItems = 500;
constexpr int32_t kCentre = 250;

GameDataManager* Manager()
{
    static zelkor::Handle<GameDataManager>* s_Manager = []
    {
        // Objects and components need the engine: the track benchmarks' one.
        if (!benchgame::EnsureTrackEngine())
            return static_cast<zelkor::Handle<GameDataManager>*>(nullptr);
        SeamJournal::SetRecording(false);
        auto* manager = zelkor::New<GameDataManager>();
        manager->isInitialized = true;
        GameDataManager::instance = manager;
        auto* profile = zelkor::New<PlayerProfile>(1);
        profile->selectedItemId = kCentre;
        manager->saveData->profiles->Add(profile);
        manager->catalogueObjects = GameDataManager::CatalogueList::New();
        auto* listed = GameDataManager::IdList::New();
        for (int32_t id = 0; id < kItems; ++id)
        {
            const std::string json =
                "{\"recordId\":" + std::to_string(id) + ",\"name\":\"item" + std::to_string(id) + "\"}";
            auto* item = zelkor::New<ContentItem>(String::New(json));
            manager->saveData->keyedEntries->Add(item);
            gameworld::OwnItem(profile, id);
            listed->Add(id);
            // Loaded content: a variant, so the kept ids need no request.
            CatalogueObject* object = manager->CreateCatalogueObject(item, false, true, false);
            object->variants->Add(zelkor::New<CatalogueVariant>());
        }
        manager->listedItemIds = listed;
        // The first apply turns everything outside the window into placeholders.
        manager->ApplyPreloadList(manager->BuildPreloadList(kCentre), true, kCentre);
        for (int32_t id : *manager->BuildPreloadList(kCentre))
            GameDataManager::FindCatalogObject(id)->variants->Add(zelkor::New<CatalogueVariant>());
        return new zelkor::Handle<GameDataManager>(manager);
    }();
    return s_Manager ? s_Manager->Get() : nullptr;
}

void Catalogue_BuildAndApplyPreloadList(benchmark::State& state)
{
    GameDataManager* manager = Manager();
    if (!manager)
    {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state)
    {
        GameDataManager::IdList* keep = manager->BuildPreloadList(kCentre);
        manager->ApplyPreloadList(keep, true, kCentre);
        benchmark::DoNotOptimize(keep);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(Catalogue_BuildAndApplyPreloadList)->Unit(benchmark::kMicrosecond);

void Catalogue_PlainScanOfTheIds(benchmark::State& state)
{
    GameDataManager* manager = Manager();
    if (!manager)
    {
        state.SkipWithError("no engine");
        return;
    }
    GameDataManager::IdList* keep = manager->BuildPreloadList(kCentre);
    for (auto _ : state)
    {
        int32_t kept = 0;
        for (System::Object* entry : *manager->saveData->keyedEntries)
            if (auto* item = zelkor::As<ContentItem>(entry); item && keep->Contains(item->contentId))
                ++kept;
        benchmark::DoNotOptimize(kept);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(Catalogue_PlainScanOfTheIds)->Unit(benchmark::kMicrosecond);

} // namespace
