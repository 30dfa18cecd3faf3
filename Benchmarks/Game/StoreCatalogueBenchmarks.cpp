// The store controller's built-in catalogue, beside building the same store
// item infos directly, without the id map and the id lists. The ratio is
// what keeping the catalogue by id costs.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Data/Store/OfferCatalog.h"
#include "Game/Data/Store/RewardedVideoOffer.h"
#include "Game/Store/StoreController.h"
#include "Platform/ScriptRuntime/Core/Handle.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace Quenmoor;
using System::String;

// The runtime, the data manager and the controller are set up once, on the first call; later calls
// return the same controller.
StoreController* Controller()
{
    static zelkor::Handle<StoreController>* s_Controller = []
    {
        gamebench::StartScriptRuntime();
        // Recording is turned off before the controller exists, so journal entries don't pile up
        // over the iterations.
        SeamJournal::SetRecording(false);
        GameDataManager::instance = zelkor::New<GameDataManager>();
        GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("2.0.0"));
        GameDataManager::instance->saveData = zelkor::New<SaveData>();
        return new zelkor::Handle<StoreController>(zelkor::New<StoreController>());
    }();
    return s_Controller->Get();
}

void Store_BuildCatalogue(benchmark::State& state)
{
    StoreController* store = Controller();
    for (auto _ : state)
    {
        // A new map and two new lists make the build start from empty on each iteration, rather
        // than on top of the ids left by the previous one. Their allocation is part of the time
        // measured.
        store->items = StoreController::InfoMap::New();
        store->productIds = System::Collections::Generic::List<String*>::New();
        store->offerIds = System::Collections::Generic::List<String*>::New();
        store->BuildCatalogue();
        benchmark::DoNotOptimize(store->items);
    }
    state.SetItemsProcessed(state.iterations() * 14);
}
BENCHMARK(Store_BuildCatalogue)->Unit(benchmark::kMicrosecond);

void Store_TheSameItemInfosDirectly(benchmark::State& state)
{
    // Called for its setup alone: the script runtime and the data manager must be in place before
    // products are made.
    Controller();
    // The three arrays are read together, one column per product. Column 0 is product 9 with 5000
    // of one currency and 5 of the other; column 10 has number 0 and no price.
    const int32_t coins[] = {5000, 0, 5000, 50000, 240000, 650000, 0, 0, 0, 0, 0};
    const int32_t gems[] = {5, 0, 0, 0, 0, 0, 5, 50, 110, 240, 0};
    const int32_t numbers[] = {9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 0};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(OfferCatalog::BuildItems(nullptr));
        benchmark::DoNotOptimize(RewardedVideoOffer::BuildStoreItemInfo(nullptr));
        for (int32_t i = 0; i < 11; ++i)
        {
            auto* product = zelkor::New<StoreProduct>();
            // Number 0 marks the product that runs a controller action instead of a purchase, so
            // it takes its own id here and its own payment kind below.
            product->id = numbers[i] == 0 ? StoreController::ActionProductId() : StoreController::ProductId(numbers[i]);
            product->enabled = true;
            product->kind = StoreProductKind::Kind0;
            product->paymentKind = numbers[i] == 0 ? PaymentKind::ControllerAction : PaymentKind::StorePurchase;
            product->spriteName = ZSTR("store_pack");
            product->title = ZSTR("Currency pack");
            product->subtitle = ZSTR("More to spend in the store");
            product->detailText = ZSTR("Added to your balance at once.");
            // An amount of zero means no price entry at all, not a price of zero.
            if (coins[i] > 0)
                product->prices->Set(PaymentKind::CurrencyKind0, coins[i]);
            if (gems[i] > 0)
                product->prices->Set(PaymentKind::CurrencyKind1, gems[i]);
            // This depends on the column order: products 9 and 10 come first and are the one-time
            // ones, and product 9 alone has flagG.
            product->oneTime = i < 2;
            product->flagG = i == 0;
            auto* item = zelkor::New<StoreItemInfo>(product);
            item->id = product->id;
            benchmark::DoNotOptimize(item);
        }
    }
    // Same count as the catalogue run, so the two rates compare directly: eleven items come from
    // the loop, and the other three are put down to the two calls before it.
    state.SetItemsProcessed(state.iterations() * 14);
}
BENCHMARK(Store_TheSameItemInfosDirectly)->Unit(benchmark::kMicrosecond);

} // namespace
