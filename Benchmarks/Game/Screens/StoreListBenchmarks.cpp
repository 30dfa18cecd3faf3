// The store list on the real engine: a store of 100 standard items
// refreshed ten times through StoreItemListView with warm pools (ReturnAll,
// then Refresh: rows taken from the pools, filled, the grid laid out a
// frame later), beside filling the same 100 rows directly with SetItem ten
// times (target: within 1.5x). The rows come from the view's own pools;
// the refresh must create no objects: the rows in the pools and in use are
// counted before and after every pass (the "created" counter). The engine
// runs on the track_pieces fixture in a child process, as the screen
// benchmarks do; the child times each pass and sends the nanoseconds back.
#include "Benchmarks/Game/EngineBoot.h"
#include "Benchmarks/Game/Screens/OfferRowRig.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Store/OfferItemCell.h"
#include "Game/Screens/Store/StoreItemListView.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::OfferItemCell;
using Quenmoor::PaymentKind;
using Quenmoor::StoreItemEvent;
using Quenmoor::StoreItemInfo;
using Quenmoor::StoreItemListView;

constexpr int kItems = 100;
constexpr int kPasses = 10;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
StoreItemListView* g_View;
OfferItemCell* g_Rows[kItems];
StoreItemInfo* g_Items[kItems];
int64_t g_Created;

StoreItemInfo* MakeItem(int i)
{
    auto* product = zelkor::New<Quenmoor::StoreProduct>();
    product->id = System::String::Format(ZSTR("item.{0}"), i);
    product->enabled = true;
    product->paymentKind = i % 2 ? PaymentKind::CurrencyKind1 : PaymentKind::CurrencyKind0;
    product->title = System::String::Format(ZSTR("Item {0}"), i);
    product->detailText = ZSTR("A thing for the run");
    product->spriteName = ZSTR("item_icon");
    product->prices->Set(product->paymentKind, 100 + i);
    auto* item = zelkor::New<StoreItemInfo>(product);
    auto* event = zelkor::New<StoreItemEvent>();
    event->eventId = i;
    event->productId = product->id;
    event->enabled = true;
    event->start = System::DateTime::get_Now().AddMinutes(-5);
    event->showFrom = event->start;
    event->end = System::DateTime::get_Now().AddDays(1);
    event->flagE = true;
    event->detailText = ZSTR("Only this week");
    event->flagC = i % 3 == 0;
    item->AddEvent(event);
    return item;
}

int32_t RowCount()
{
    return g_View->freeOffers->get_Count() + g_View->activeOffers->get_Count();
}

bool StartRig()
{
    namespace fs = std::filesystem;
    if (gamebench::BootEngineOnContent((fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(),
                                       "the track fixture", &Now)
            .empty())
        return false;
    Quenmoor::ResetGameStatics();
    Quenmoor::SeamJournal::SetRecording(false);
    LoadFirstScene();
    PlayerLoop(false, true, nullptr);
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("2.0.0"));
    auto* store = zelkor::New<api::GameObject>(ZSTR("Store"))->AddComponent<Quenmoor::StoreController>();
    Quenmoor::GameRegistry::storeComponent = store;
    for (int i = 0; i < kItems; ++i)
    {
        g_Items[i] = MakeItem(i);
        store->items->Set(g_Items[i]->id, g_Items[i]);
        store->productIds->Add(g_Items[i]->id);
        g_Rows[i] = storebench::MakeOfferRow();
    }
    // The view's pools hold a row for every item: warm from the start.
    auto* viewObject = zelkor::New<api::GameObject>(ZSTR("StoreList"));
    g_View = viewObject->AddComponent<StoreItemListView>();
    OfferItemCell* prefab = storebench::MakeOfferRow();
    prefab->get_gameObject()->SetActive(false);
    g_View->offerPrefab = prefab->get_gameObject();
    g_View->cooldownPrefab = prefab->get_gameObject();
    g_View->cataloguePrefab = prefab->get_gameObject();
    g_View->offerPoolSize = kItems;
    g_View->cooldownPoolSize = 0;
    g_View->cataloguePoolSize = 0;
    g_View->productPoolSize = 0;
    auto* root = zelkor::New<api::GameObject>(ZSTR("Rows"));
    root->get_transform()->SetParent(viewObject->get_transform(), false);
    root->AddComponent<Quenmoor::UIGridLayout>();
    g_View->listRoot = root;
    g_View->Init(nullptr, nullptr);
    if (api::Application::get_internetReachability() == 0 || RowCount() != kItems)
        return false;
    g_View->Refresh();
    // The rows must really fill: a bare row would time nothing.
    if (g_View->activeOffers->get_Count() != kItems)
        return false;
    auto* first = zelkor::As<OfferItemCell>((*g_View->activeOffers)[0]);
    g_Rows[0]->SetItem(g_Items[0]);
    return first && first->currentOffer && first->buyButton && first->buyButton->onClick->Count() == 1 &&
           g_Rows[0]->currentOffer;
}

void Refreshed()
{
    const int32_t before = RowCount();
    for (int pass = 0; pass < kPasses; ++pass)
    {
        g_View->ReturnAll();
        g_View->Refresh();
    }
    g_Created += RowCount() - before;
}

void Filled()
{
    for (int pass = 0; pass < kPasses; ++pass)
        for (int i = 0; i < kItems; ++i)
            g_Rows[i]->SetItem(g_Items[i]);
}

struct Answer
{
    int64_t nanoseconds;
    int64_t created;
};

void Serve(int commands, int answers)
{
    const char ready = StartRig() ? '1' : '0';
    if (::write(answers, &ready, 1) != 1 || ready != '1')
        return;
    char command = 0;
    while (::read(commands, &command, 1) == 1)
    {
        const auto start = std::chrono::steady_clock::now();
        (command == 'r' ? &Refreshed : &Filled)();
        const auto end = std::chrono::steady_clock::now();
        const Answer answer{std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count(), g_Created};
        if (::write(answers, &answer, sizeof answer) != sizeof answer)
            return;
    }
}

gamebench::EngineChild& EnsureChild()
{
    static gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Run(benchmark::State& state, char command)
{
    gamebench::EngineChild& child = EnsureChild();
    if (!child.ready)
    {
        state.SkipWithError("the store list rig did not start");
        return;
    }
    Answer answer{};
    for (auto _ : state)
    {
        if (::write(child.commands, &command, 1) != 1 || ::read(child.answers, &answer, sizeof answer) != sizeof answer)
        {
            state.SkipWithError("the store list process stopped");
            return;
        }
        state.SetIterationTime(static_cast<double>(answer.nanoseconds) * 1e-9);
    }
    state.counters["created"] = static_cast<double>(answer.created);
    state.SetItemsProcessed(state.iterations() * kItems * kPasses);
}

void StoreList_Refresh100x10(benchmark::State& state)
{
    Run(state, 'r');
}
BENCHMARK(StoreList_Refresh100x10)->UseManualTime()->Unit(benchmark::kMicrosecond);

void StoreList_FillRows100x10(benchmark::State& state)
{
    Run(state, 'f');
}
BENCHMARK(StoreList_FillRows100x10)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
