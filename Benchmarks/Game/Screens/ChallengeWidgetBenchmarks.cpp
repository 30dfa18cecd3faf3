// The in-run challenge widget on the real engine: 10,000 UpdateProgress
// calls on a widget with five goals, the live value rising by one a call,
// beside setting the same bar value and value label text directly (target:
// within 1.5x). The engine runs on the track_pieces fixture in a child
// process, as the screen benchmarks do; the child times each pass.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Challenges/ChallengeProgressWidget.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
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
using Quenmoor::ChallengeProgressWidget;

constexpr int kCalls = 10000;

double Now()
{
    return 0.0;
}

// Held from globals: the collector scans globals, not the C++ heap.
ChallengeProgressWidget* g_Widget = nullptr;
Quenmoor::EventDefinition* g_Challenge = nullptr;
Quenmoor::UIFillBar* g_Bar = nullptr;
Quenmoor::UILabel* g_Label = nullptr;
int32_t g_Value = 0;

template <class T> T* Part(const char* name, api::GameObject* parent)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(parent->get_transform(), false);
    return object->AddComponent<T>();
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
    auto* service = zelkor::New<Quenmoor::EventManager>();
    Quenmoor::GameRegistry::eventService = service;
    g_Challenge = zelkor::New<Quenmoor::EventDefinition>();
    g_Challenge->id = 5;
    for (int32_t threshold : {1000, 2500, 5000, 8000, 12000})
    {
        auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
        tier->threshold = threshold;
        g_Challenge->activeTiers->Add(tier);
    }
    service->currentEvent = g_Challenge;
    service->currentEventId = g_Challenge->id;

    auto* root = zelkor::New<api::GameObject>(ZSTR("Widget"));
    g_Widget = root->AddComponent<ChallengeProgressWidget>();
    g_Bar = Part<Quenmoor::UIFillBar>("Bar", root);
    auto* fill = Part<Quenmoor::UIAtlasSprite>("Fill", g_Bar->get_gameObject());
    fill->set_width(400);
    g_Bar->set_fillWidget(fill);
    g_Widget->progressBar = g_Bar;
    g_Widget->progressMarker = Part<Quenmoor::UIAtlasSprite>("Marker", root);
    g_Label = Part<Quenmoor::UILabel>("Value", root);
    g_Widget->valueLabel = g_Label;
    auto* prefab = zelkor::New<api::GameObject>(ZSTR("MarkerPrefab"));
    prefab->AddComponent<Quenmoor::UIAtlasSprite>();
    g_Widget->goalMarkerPrefab = prefab;
    g_Widget->goalMarkerParent = zelkor::New<api::GameObject>(ZSTR("Markers"));
    g_Widget->Setup();
    // The widget must really be set up: four markers for five goals.
    return g_Widget->goalMarkers->get_Count() == 4;
}

void Updated()
{
    for (int i = 0; i < kCalls; ++i)
    {
        g_Challenge->goal->shownProgress = ++g_Value % 13000;
        g_Widget->UpdateProgress();
    }
}

// What an update shows, written straight onto the bar and the label.
void Written()
{
    for (int i = 0; i < kCalls; ++i)
    {
        const int32_t value = ++g_Value % 13000;
        g_Challenge->goal->shownProgress = value;
        g_Bar->set_value(value > 12000 ? 1.0f : static_cast<float>(value) / 12000.0f);
        g_Label->set_text(System::String::Concat(value));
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
    return Timed(command == 'u' ? &Updated : &Written);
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
    if (gamebench::RunTimedCommands(state, EnsureChild(), command, "challenge widget"))
        state.SetItemsProcessed(state.iterations() * kCalls);
}

void ChallengeWidget_UpdateProgress10k(benchmark::State& state)
{
    Run(state, 'u');
}
BENCHMARK(ChallengeWidget_UpdateProgress10k)->UseManualTime()->Unit(benchmark::kMicrosecond);

void ChallengeWidget_WriteBarAndLabel10k(benchmark::State& state)
{
    Run(state, 'w');
}
BENCHMARK(ChallengeWidget_WriteBarAndLabel10k)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
