// The store rows on the real engine: 200 standard rows filled with SetItem
// (each item with its product and a running event: title, descriptions,
// sale badge, price with the currency icon placed after it, icon, buy
// button wired, purchase handler joined), beside setting the same texts,
// sprites and colours on the same bare widgets (target: within 2x). The
// engine runs on the track_pieces fixture in a child process, as the screen
// benchmarks do; the child times each pass and sends the nanoseconds back.
// A row filled again joins the purchase event once, so passes follow each
// other without emptying the rows (an emptied row is deactivated, and the
// engine's deactivation is not what is timed).
#include "Benchmarks/Game/EngineBoot.h"
#include "Benchmarks/Game/Screens/OfferRowRig.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Store/OfferItemCell.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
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

constexpr int kRows = 200;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
OfferItemCell* g_Rows[kRows];
StoreItemInfo* g_Items[kRows];
System::String* g_Prices[kRows];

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
    event->detailText = ZSTR("Only this week");
    event->flagC = i % 3 == 0;
    item->AddEvent(event);
    g_Prices[i] = System::String::Format(ZSTR("{0}"), 100 + i);
    return item;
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
    // Events run only for a data context in their version range.
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("2.0.0"));
    for (int i = 0; i < kRows; ++i)
    {
        g_Rows[i] = storebench::MakeOfferRow();
        g_Items[i] = MakeItem(i);
    }
    // The rows must really fill: a bare row would time nothing.
    g_Rows[0]->SetItem(g_Items[0]);
    return g_Rows[0]->currentOffer && g_Rows[0]->buyButton->onClick->Count() == 1;
}

void Filled()
{
    for (int i = 0; i < kRows; ++i)
        g_Rows[i]->SetItem(g_Items[i]);
}

// What the fill shows, written straight onto the widgets.
void Written()
{
    const api::Color normal(0.22f, 0.188f, 0.114f, 1.0f);
    const api::Color reduced(0.557f, 0.525f, 0.467f, 1.0f);
    for (int i = 0; i < kRows; ++i)
    {
        OfferItemCell* row = g_Rows[i];
        StoreItemInfo* item = g_Items[i];
        StoreItemEvent* event = (*item->events)[0];
        row->loadingBar->get_gameObject()->SetActive(false);
        row->icon->get_gameObject()->SetActive(true);
        row->titleLabel->set_text(item->product->title);
        row->saleBadge->get_gameObject()->SetActive(event->flagC);
        row->descriptionLabel->set_text(event->flagC ? item->product->detailText : event->detailText);
        row->saleDescriptionLabel->set_text(event->flagC ? event->detailText : System::String::Empty());
        row->descriptionLabel->set_color(event->flagC ? reduced : normal);
        row->priceLabel->set_text(g_Prices[i]);
        row->currencyIcon->set_spriteName(i % 2 ? ZSTR("icon_gem") : ZSTR("icon_coin"));
        row->currencyIcon->get_gameObject()->SetActive(true);
        row->priceLabel->get_gameObject()->SetActive(true);
        row->altPriceLabel->get_gameObject()->SetActive(false);
        row->icon->set_spriteName(item->product->spriteName);
    }
}

int64_t Timed(void (*pass)())
{
    const auto start = std::chrono::steady_clock::now();
    pass();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

int64_t TimedCommand(char command)
{
    return Timed(command == 'f' ? &Filled : &Written);
}

void Serve(int commands, int answers)
{
    gamebench::ServeTimedCommands(commands, answers, &StartRig, &TimedCommand);
}

gamebench::EngineChild& EnsureChild()
{
    static gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Run(benchmark::State& state, char command)
{
    if (gamebench::RunTimedCommands(state, EnsureChild(), command, "store row"))
        state.SetItemsProcessed(state.iterations() * kRows);
}

void StoreRows_SetItem200(benchmark::State& state)
{
    Run(state, 'f');
}
BENCHMARK(StoreRows_SetItem200)->UseManualTime()->Unit(benchmark::kMicrosecond);

void StoreRows_WriteWidgets200(benchmark::State& state)
{
    Run(state, 'w');
}
BENCHMARK(StoreRows_WriteWidgets200)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
