// The prize wheel's reel on the real engine: 10,000 frames of the wheel's
// state machine spinning, braking and crawling onto its prize (a new spin
// armed at each reveal), beside writing the same reel positions into the
// reel's uv rectangle and refreshing its panel directly (target: within
// 1.5x). The engine runs on the track_pieces fixture in a child process, as
// the screen benchmarks do; the child times each pass and sends the
// nanoseconds back.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Data/SeamJournal.h"
#include "Game/GameRegistration.h"
#include "Game/Screens/Menus/PrizeWheelScreen.h"
#include "Game/Screens/Menus/WheelTuning.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Tween/UITweenBase.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UITextureWidget.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::PrizeWheelScreen;

constexpr int kFrames = 10000;
constexpr int kRevealState = 8;
constexpr int kSpinState = 3;

// The engine's clock: a sixtieth of a second a read, so frames have a time.
double Now()
{
    static double s_Time = 0.0;
    s_Time += 1.0 / 60.0;
    return s_Time;
}

// Held from globals: the collector scans globals, not the C++ heap.
PrizeWheelScreen* g_Wheel = nullptr;
// The reel positions of one wheel pass, for the direct writes.
std::vector<float> g_Positions;
// The wheel's tweens, found once after the noting pass (every spin has
// begun each of them by then), so arming a spin does not search for them.
System::Array<Quenmoor::UITweenBase*>* g_Tweens = nullptr;

Quenmoor::UILabel* Widget(const char* name, api::GameObject* parent)
{
    auto* object = zelkor::New<api::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(parent->get_transform(), false);
    return object->AddComponent<Quenmoor::UILabel>();
}

PrizeWheelScreen* MakeWheel()
{
    auto* root = zelkor::New<api::GameObject>(ZSTR("PrizeWheel"));
    auto* wheel = root->AddComponent<PrizeWheelScreen>();
    wheel->gemBalanceLabel = Widget("Gems", root);
    wheel->mainPanel = Widget("Main", root);
    wheel->firstIndicator = Widget("First", root);
    wheel->firstIndicatorArmedAnchor = Widget("FirstArmed", root);
    wheel->firstIndicatorRestAnchor = Widget("FirstRest", root);
    wheel->secondIndicator = Widget("Second", root);
    wheel->secondIndicatorArmedAnchor = Widget("SecondArmed", root);
    wheel->secondIndicatorRestAnchor = Widget("SecondRest", root);
    wheel->firstLight = Widget("LightA", root);
    wheel->secondLight = Widget("LightB", root);
    auto* reel = zelkor::New<api::GameObject>(ZSTR("Reel"));
    reel->get_transform()->SetParent(root->get_transform(), false);
    wheel->reelPanel = reel->AddComponent<Quenmoor::UIPanel>();
    auto* texture = zelkor::New<api::GameObject>(ZSTR("ReelTexture"));
    texture->get_transform()->SetParent(reel->get_transform(), false);
    wheel->reelTexture = texture->AddComponent<Quenmoor::UITextureWidget>();
    wheel->reelTexture->set_uvRect(api::Rect(0.0f, 0.0f, 1.0f, 0.4375f));
    wheel->revealPanel = Widget("Reveal", root);
    wheel->collectButton = Widget("Collect", root)->get_gameObject()->AddComponent<Quenmoor::UIPressButton>();
    wheel->spinAgainButton = Widget("SpinAgain", root)->get_gameObject()->AddComponent<Quenmoor::UIPressButton>();
    wheel->spinAgainCostLabel = Widget("Cost", root);
    wheel->prizeLabel = Widget("PrizeText", root);
    wheel->buttonsGroup = Widget("Buttons", root);
    wheel->dragHint = Widget("Hint", root);
    wheel->Awake();
    return wheel;
}

// The frames here run no tweens: each spin's fades are taken as ended, so
// their one-shot finish entries go as an ended tween drops them.
void EndTweens()
{
    System::Array<Quenmoor::UITweenBase*>* tweens =
        g_Tweens ? g_Tweens : g_Wheel->get_gameObject()->GetComponentsInChildren<Quenmoor::UITweenBase>(true);
    for (int32_t i = 0; tweens && i < tweens->Length(); ++i)
        (*tweens)[i]->finishedCallbacks->Clear();
}

// A fling of 4000 px/s: 9.5 units/s for 3 s, then the brake and the crawl.
void ArmSpin()
{
    EndTweens();
    g_Wheel->ChoosePrize();
    g_Wheel->speed = 9.5f;
    g_Wheel->spinDuration = 3.0f;
    g_Wheel->spinElapsed = 0.0f;
    g_Wheel->pendingState = kSpinState;
}

void Spun()
{
    ArmSpin();
    for (int frame = 0; frame < kFrames; ++frame)
    {
        if (g_Wheel->currentState == kRevealState)
            ArmSpin();
        g_Wheel->Update();
    }
}

void Written()
{
    Quenmoor::UITextureWidget* texture = g_Wheel->reelTexture.Get();
    Quenmoor::UIPanel* panel = g_Wheel->reelPanel.Get();
    for (float y : g_Positions)
    {
        api::Rect rect = texture->get_uvRect();
        rect.y = y;
        texture->set_uvRect(rect);
        panel->Refresh();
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
    PlayerLoop(false, true, nullptr);
    if (!(api::Time::get_unscaledDeltaTime() > 0.0f))
    {
        std::fprintf(stderr, "prize wheel: the frames have no time\n");
        return false;
    }
    auto* prizes = Quenmoor::WheelTuning::GetPrizes();
    for (int32_t kind = 0; kind < 8; ++kind)
        prizes->Add(Quenmoor::WheelPrize::Make(kind, ZSTR("Prize"), 10.0f, 1 + kind % 3));
    g_Wheel = MakeWheel();
    // One pass noting where the reel stood each frame.
    ArmSpin();
    g_Positions.reserve(kFrames);
    for (int frame = 0; frame < kFrames; ++frame)
    {
        if (g_Wheel->currentState == kRevealState)
            ArmSpin();
        g_Wheel->Update();
        g_Positions.push_back(g_Wheel->reelTexture->get_uvRect().y);
    }
    g_Tweens = g_Wheel->get_gameObject()->GetComponentsInChildren<Quenmoor::UITweenBase>(true);
    return true;
}

int64_t TimedCommand(char command)
{
    const auto start = std::chrono::steady_clock::now();
    if (command == 's')
        Spun();
    else
        Written();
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
    if (gamebench::RunTimedCommands(state, EnsureChild(), command, "prize wheel"))
        state.SetItemsProcessed(state.iterations() * kFrames);
}

void PrizeWheelScreen_SpinFrames10000(benchmark::State& state)
{
    Run(state, 's');
}
BENCHMARK(PrizeWheelScreen_SpinFrames10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void PrizeWheelScreen_WriteReelOffsets10000(benchmark::State& state)
{
    Run(state, 'w');
}
BENCHMARK(PrizeWheelScreen_WriteReelOffsets10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
