// The run HUD on the real engine: 10,000 frames of the controller's pushes
// (score, coins, power fill) into a HUD with its two labels and power bar,
// beside writing the same values onto bare labels and a bar of their own
// only when they changed (target: within 1.3x). The score rises every
// frame, the coins every seventh, the fill on every frame of a 100-frame
// cycle. The engine runs on the track_pieces fixture in a child process, as
// the screen benchmarks do; the child times each pass.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Hud/RunHud.h"
#include "Game/Settings/Screens/MeshFillBar.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Platform/ScriptRuntime/System/Number.h"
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

constexpr int kFrames = 10000;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
Quenmoor::RunHud* g_Hud;
Quenmoor::UILabel* g_ScoreLabel;
Quenmoor::UILabel* g_CoinLabel;
Quenmoor::MeshFillBar* g_Bar;
int g_Pass = 0;

template <class T> T* Part(const char* name, api::GameObject* parent)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(parent->get_transform(), false);
    return object->AddComponent<T>();
}

// Each pass starts from values no frame showed, so both sides write.
int32_t Score(int frame)
{
    return g_Pass * 1000000 + frame * 10;
}
int32_t Coins(int frame)
{
    return g_Pass * 100000 + frame / 7;
}
float Fill(int frame)
{
    return static_cast<float>(frame % 100) / 100.0f;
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
    auto* hudObject = zelkor::New<api::GameObject>(ZSTR("Hud"));
    g_Hud = hudObject->AddComponent<Quenmoor::RunHud>();
    g_Hud->scoreLabel = Part<Quenmoor::UILabel>("Score", hudObject);
    g_Hud->coinLabel = Part<Quenmoor::UILabel>("Coins", hudObject);
    g_Hud->powerBar = Part<Quenmoor::MeshFillBar>("Power", hudObject);
    auto* bare = zelkor::New<api::GameObject>(ZSTR("Bare"));
    g_ScoreLabel = Part<Quenmoor::UILabel>("Score", bare);
    g_CoinLabel = Part<Quenmoor::UILabel>("Coins", bare);
    g_Bar = Part<Quenmoor::MeshFillBar>("Power", bare);
    // The HUD must really write: a HUD without its parts would time nothing.
    g_Hud->SetScore(7);
    return g_Hud->scoreLabel->get_text() && g_Hud->scoreLabel->get_text()->ToUtf8() == "7";
}

void Pushed()
{
    ++g_Pass;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        g_Hud->SetScore(Score(frame));
        g_Hud->SetCoins(Coins(frame));
        g_Hud->SetPowerFill(Fill(frame));
    }
}

// The same values written straight onto bare widgets when they changed.
void Written()
{
    ++g_Pass;
    int32_t score = -1;
    int32_t coins = -1;
    float fill = -1.0f;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        if (Score(frame) != score)
        {
            score = Score(frame);
            g_ScoreLabel->set_text(System::Int32::ToString(score));
        }
        if (Coins(frame) != coins)
        {
            coins = Coins(frame);
            g_CoinLabel->set_text(System::Int32::ToString(coins));
        }
        if (Fill(frame) != fill)
        {
            fill = Fill(frame);
            g_Bar->SetFill(fill);
        }
    }
}

int64_t TimedCommand(char command)
{
    const auto start = std::chrono::steady_clock::now();
    (command == 'p' ? &Pushed : &Written)();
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
    if (gamebench::RunTimedCommands(state, EnsureChild(), command, "run HUD"))
        state.SetItemsProcessed(state.iterations() * kFrames);
}

void RunHud_Push10000Frames(benchmark::State& state)
{
    Run(state, 'p');
}
BENCHMARK(RunHud_Push10000Frames)->UseManualTime()->Unit(benchmark::kMicrosecond);

void RunHud_WriteBareWidgets10000Frames(benchmark::State& state)
{
    Run(state, 'w');
}
BENCHMARK(RunHud_WriteBareWidgets10000Frames)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
