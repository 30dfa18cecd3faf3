// The tabbed screen on the real engine: 1,000 tab switches on a five-tab
// screen (each selects one tab, disabling its button and activating its
// content, and deselects the other four) beside activating the chosen one
// of the same five contents and deactivating the rest directly (target:
// within 1.5x). The engine runs on the track_pieces fixture in a child
// process, as the screen benchmarks do; the child times each pass and sends
// the nanoseconds back.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Menus/TabbedScreen.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::TabbedScreen;

constexpr int kTabs = 5;
constexpr int kSwitches = 1000;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
TabbedScreen* g_Screen = nullptr;
Quenmoor::TabButton* g_Tabs[kTabs];
Quenmoor::TabContent* g_Contents[kTabs];

api::GameObject* Child(const char* name, api::GameObject* parent)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(parent->get_transform(), false);
    return object;
}

// The screen as its build leaves it: five tab buttons under the bar, each
// with its content under the screen.
void MakeScreen()
{
    auto* object = zelkor::New<api::GameObject>(ZSTR("Tabs"));
    g_Screen = object->AddComponent<TabbedScreen>();
    api::GameObject* bar = Child("TabBar", object);
    g_Screen->tabBar = bar;
    for (int i = 0; i < kTabs; ++i)
    {
        api::GameObject* tabObject = Child("Tab", bar);
        auto* tab = tabObject->AddComponent<Quenmoor::TabButton>();
        tab->button = tabObject->AddComponent<Quenmoor::UIPressButton>();
        tab->label = Child("Label", tabObject)->AddComponent<Quenmoor::UILabel>();
        tab->tabName = System::Int32::ToString(i);
        api::GameObject* content = Child("Content", object);
        tab->contentInstance = content;
        tab->content = content->AddComponent<Quenmoor::TabContent>();
        tab->owner = g_Screen;
        g_Screen->tabButtons->Add(tab);
        g_Tabs[i] = tab;
        g_Contents[i] = tab->content.Get();
    }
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
    MakeScreen();
    return true;
}

void Switched()
{
    for (int i = 0; i < kSwitches; ++i)
        g_Screen->OnTabSelected(g_Tabs[i % kTabs]);
}

void Direct()
{
    for (int i = 0; i < kSwitches; ++i)
    {
        const int chosen = i % kTabs;
        for (int k = 0; k < kTabs; ++k)
            g_Contents[k]->get_gameObject()->SetActive(k == chosen);
        g_Contents[chosen]->OnShown();
    }
}

int64_t TimedCommand(char command)
{
    const auto start = std::chrono::steady_clock::now();
    (command == 's' ? &Switched : &Direct)();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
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
    if (gamebench::RunTimedCommands(state, EnsureChild(), command, "tabbed screen"))
        state.SetItemsProcessed(state.iterations() * kSwitches);
}

void TabbedScreen_Switch1000(benchmark::State& state)
{
    Run(state, 's');
}
BENCHMARK(TabbedScreen_Switch1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void TabbedScreen_ActivateContents1000(benchmark::State& state)
{
    Run(state, 'd');
}
BENCHMARK(TabbedScreen_ActivateContents1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
