// The item icon on the real engine: ItemIcon::Setup on 500 sprite items
// (kind -2 with their own sprite names, edge 100: the atlas choice, the
// sprite set, the sizing) beside setting the same sprite names and sizes on
// 500 bare atlas sprites (target: within 2x). The engine runs on the
// track_pieces fixture in a child process, as the screen benchmarks do; the
// child times each pass (icons made afresh, destroyed after) and sends the
// nanoseconds back. A fixed count of passes: making the widgets outweighs
// the bare pass, which would otherwise be repeated for minutes.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::ItemIcon;
using Quenmoor::UIAtlasSprite;

constexpr int kItems = 500;
constexpr int kNames = 16;
constexpr int32_t kEdge = 100;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
ItemIcon* g_Icons[kItems];
UIAtlasSprite* g_Sprites[kItems];
Quenmoor::IconItemRecord* g_Records[kItems];
System::String* g_Names[kNames];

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
    for (int i = 0; i < kNames; ++i)
        g_Names[i] = System::String::New(("item_" + std::to_string(i)).c_str());
    for (int i = 0; i < kItems; ++i)
        g_Records[i] = zelkor::New<Quenmoor::IconItemRecord>(-2, i, g_Names[i % kNames], nullptr, 0);
    return true;
}

void MakeWidgets()
{
    for (int i = 0; i < kItems; ++i)
    {
        api::GameObject* object = zelkor::New<api::GameObject>(ZSTR("Icon"));
        g_Sprites[i] = object->AddComponent<UIAtlasSprite>();
        g_Icons[i] = object->AddComponent<ItemIcon>();
    }
}

void DropWidgets()
{
    for (int i = 0; i < kItems; ++i)
    {
        api::Object::DestroyImmediate(g_Icons[i]->get_gameObject(), false);
        g_Icons[i] = nullptr;
        g_Sprites[i] = nullptr;
    }
}

void SetUpIcons()
{
    for (int i = 0; i < kItems; ++i)
        g_Icons[i]->Setup(g_Records[i], i, kEdge, ItemIcon::kKeepDepth, ItemIcon::kUILayer, 1.0f, false, nullptr,
                          nullptr);
}

void SetBareSprites()
{
    for (int i = 0; i < kItems; ++i)
    {
        g_Sprites[i]->set_spriteName(g_Names[i % kNames]);
        g_Sprites[i]->set_width(kEdge);
        g_Sprites[i]->set_height(kEdge);
    }
}

// What bounds the set-up: its two atlas look-ups by resource path a sprite
// (the fixture has neither atlas, so both are made every time).
void LookUpAtlases()
{
    for (int i = 0; i < kItems; ++i)
    {
        benchmark::DoNotOptimize(api::Resources::Load<api::GameObject>(ItemIcon::FirstAtlasPath()));
        benchmark::DoNotOptimize(api::Resources::Load<api::GameObject>(ItemIcon::SecondAtlasPath()));
    }
}

int64_t Timed(void (*pass)())
{
    MakeWidgets();
    const auto start = std::chrono::steady_clock::now();
    pass();
    const auto end = std::chrono::steady_clock::now();
    DropWidgets();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

int64_t TimedCommand(char command)
{
    return Timed(command == 'i' ? &SetUpIcons : command == 'l' ? &LookUpAtlases : &SetBareSprites);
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
    if (gamebench::RunTimedCommands(state, EnsureChild(), command, "item icon"))
        state.SetItemsProcessed(state.iterations() * kItems);
}

void ItemIcon_Setup500(benchmark::State& state)
{
    Run(state, 'i');
}
BENCHMARK(ItemIcon_Setup500)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

void ItemIcon_BareSprites500(benchmark::State& state)
{
    Run(state, 's');
}
BENCHMARK(ItemIcon_BareSprites500)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

void ItemIcon_AtlasLookups500(benchmark::State& state)
{
    Run(state, 'l');
}
BENCHMARK(ItemIcon_AtlasLookups500)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

} // namespace
