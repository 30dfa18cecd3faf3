// The game UI manager on the real engine: a screen opened over the start
// screen and closed again with the back step 1,000 times through
// GameUIManager (its overrides: the atlas variant tests, the secondary
// screen's cover, the trace), beside the same 1,000 cycles through a plain
// ScreenManagerBase (target: within 1.2x). The engine runs on the
// track_pieces fixture in a child process, as the screen benchmarks do; the
// child times each pass and sends the nanoseconds back.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Screens/ScreenBase.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"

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
using Quenmoor::GameUIManager;
using Quenmoor::ManagedScreen;
using Quenmoor::ScreenManagerBase;

constexpr int kCycles = 1000;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
GameUIManager* g_Game = nullptr;
ScreenManagerBase* g_Plain = nullptr;

void LoadedScreen(ScreenManagerBase* manager, const char* name)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(manager->uiRoot.Get()->get_transform(), false);
    auto* screen = object->AddComponent<ManagedScreen>();
    screen->name = System::String::New(name);
    manager->loadedScreens->Add(zelkor::EngineRef<ManagedScreen>(screen));
    screen->Hide();
}

template <class T> T* Manager(const char* name)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    // Inactive while its fields are set: the UI manager starts in Awake.
    object->SetActive(false);
    T* manager = object->AddComponent<T>();
    manager->uiRoot = zelkor::New<api::GameObject>(ZSTR("UIRoot"));
    return manager;
}

bool StartRig()
{
    namespace fs = std::filesystem;
    if (gamebench::BootEngineOnContent((fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(),
                                       "the track fixture", &Now)
            .empty())
        return false;
    Quenmoor::ResetGameStatics();
    // What the trace journals is not the work timed; its log lines are.
    Quenmoor::SeamJournal::SetRecording(false);
    LoadFirstScene();
    PlayerLoop(false, true, nullptr);

    g_Game = Manager<GameUIManager>("UI");
    g_Game->get_gameObject()->SetActive(true);
    g_Plain = Manager<ScreenManagerBase>("Screens");
    g_Plain->Initialize();
    for (ScreenManagerBase* manager : {static_cast<ScreenManagerBase*>(g_Game), g_Plain})
    {
        if (!manager->openStack)
            return false;
        LoadedScreen(manager, "Home");
        LoadedScreen(manager, "Menu");
        manager->OpenScreen(ZSTR("Home"), nullptr);
    }
    return true;
}

void ThroughTheUIManager()
{
    for (int i = 0; i < kCycles; ++i)
    {
        g_Game->OpenScreen(ZSTR("Menu"), nullptr);
        g_Game->CloseTopScreen(nullptr);
    }
}

void ThroughTheBase()
{
    for (int i = 0; i < kCycles; ++i)
    {
        g_Plain->OpenScreen(ZSTR("Menu"), nullptr);
        g_Plain->CloseTopScreen(nullptr);
    }
}

int64_t Timed(void (*pass)())
{
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
}

int64_t TimedCommand(char command)
{
    return Timed(command == 'u' ? &ThroughTheUIManager : &ThroughTheBase);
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
    if (gamebench::RunTimedCommands(state, EnsureChild(), command, "UI manager"))
        state.SetItemsProcessed(state.iterations() * kCycles);
}

void GameUIManager_OpenAndBack1000(benchmark::State& state)
{
    Run(state, 'u');
}
BENCHMARK(GameUIManager_OpenAndBack1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void GameUIManager_BaseOpenAndBack1000(benchmark::State& state)
{
    Run(state, 'b');
}
BENCHMARK(GameUIManager_BaseOpenAndBack1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
