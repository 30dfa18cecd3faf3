// The menu header on the real engine: 200 menu screens building their
// header (the prefab instantiated under the screen, anchored, its labels and
// buttons found by name, title and balances written, the buttons hidden),
// beside instantiating the same header prefab under 200 screens without the
// look-ups (target: within 1.5x). The engine runs on the track_pieces
// fixture in a child process, as the screen benchmarks do; the child times
// each pass (screens and headers made afresh, destroyed after) and sends the
// nanoseconds back.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Menus/MenuScreenBase.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::MenuScreenBase;

constexpr int kScreens = 200;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
api::GameObject* g_Header = nullptr;
MenuScreenBase* g_Screens[kScreens];

api::GameObject* Child(const char* name, api::GameObject* parent)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(parent->get_transform(), false);
    return object;
}

void Button(const char* name, api::GameObject* header, bool badge)
{
    api::GameObject* object = Child(name, header);
    object->AddComponent<Quenmoor::UIPressButton>();
    Child("Label", object)->AddComponent<Quenmoor::UILabel>();
    if (badge)
        Child("Badge", object)->AddComponent<Quenmoor::UILabel>();
}

// The header as its prefab holds it: a title, two balances, three buttons
// with badges and the extra button.
api::GameObject* MakeHeader()
{
    auto* header = zelkor::New<api::GameObject>(ZSTR("MenuHeader"));
    header->AddComponent<Quenmoor::UILabel>();
    Child("HeaderTitle", header)->AddComponent<Quenmoor::UILabel>();
    Child("CurrencyLabel0", header)->AddComponent<Quenmoor::UILabel>();
    Child("CurrencyLabel1", header)->AddComponent<Quenmoor::UILabel>();
    Button("HeaderButton1", header, true);
    Button("HeaderButton2", header, true);
    Button("PlayButton", header, true);
    Button("ExtraButton", header, false);
    return header;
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
    g_Header = MakeHeader();
    return true;
}

void MakeScreens()
{
    for (int i = 0; i < kScreens; ++i)
        g_Screens[i] = zelkor::New<api::GameObject>(ZSTR("Menu"))->AddComponent<MenuScreenBase>();
}

void DropScreens()
{
    for (int i = 0; i < kScreens; ++i)
    {
        api::Object::DestroyImmediate(g_Screens[i]->get_gameObject(), false);
        g_Screens[i] = nullptr;
    }
}

void Built()
{
    for (int i = 0; i < kScreens; ++i)
        g_Screens[i]->BuildHeader(g_Header);
}

void Instantiated()
{
    for (int i = 0; i < kScreens; ++i)
        Quenmoor::UITools::AddChild(g_Screens[i]->get_gameObject(), g_Header);
}

int64_t Timed(void (*pass)())
{
    MakeScreens();
    const auto start = std::chrono::steady_clock::now();
    pass();
    const auto end = std::chrono::steady_clock::now();
    DropScreens();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

int64_t TimedCommand(char command)
{
    return Timed(command == 'b' ? &Built : &Instantiated);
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
    if (gamebench::RunTimedCommands(state, EnsureChild(), command, "menu header"))
        state.SetItemsProcessed(state.iterations() * kScreens);
}

void MenuScreenBase_BuildHeader200(benchmark::State& state)
{
    Run(state, 'b');
}
BENCHMARK(MenuScreenBase_BuildHeader200)->UseManualTime()->Unit(benchmark::kMicrosecond);

void MenuScreenBase_InstantiateHeader200(benchmark::State& state)
{
    Run(state, 'i');
}
BENCHMARK(MenuScreenBase_InstantiateHeader200)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
