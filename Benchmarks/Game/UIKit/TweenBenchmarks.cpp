// The kit's tweens over the real engine: 1,000 position tweens and 1,000
// alpha tweens (on widgets) running, eased in and out and ping-ponging so
// none ends, stepped for 600 frames of 1/60 s on the unscaled clock, beside
// the same eased interpolation and the same transform and alpha writes in a
// plain loop (target: within 1.5x). One pass is the 600 frames; the
// collector's bytes over a pass give the allocations (target 0). The engine
// runs on the track_pieces fixture in a child process, as the widget
// benchmarks' does.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/GameRegistration.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "ScriptingAPI/Math/Vector3.h"

#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/TimeManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::TweenAlpha;
using Quenmoor::TweenPosition;
using Quenmoor::UITweenBase;

constexpr int kTweens = 1000;
constexpr int kFrames = 600;

double g_Now = 0.0;

double Now()
{
    return g_Now;
}

// Held from globals: the collector scans globals, not the C++ heap.
std::vector<TweenPosition*>* g_Positions = nullptr;
std::vector<TweenAlpha*>* g_Alphas = nullptr;
std::vector<Quenmoor::UIAtlasSprite*>* g_Widgets = nullptr;
std::vector<float>* g_Factors = nullptr;
std::vector<api::Transform*>* g_Transforms = nullptr;

void NextFrame()
{
    g_Now += 1.0 / 60.0;
    GetTimeManager()->Update();
}

template <class Tween> void Prepare(Tween* tween, int i)
{
    tween->duration = 2.0f;
    tween->loopStyle = Quenmoor::TweenLoopStyle::PingPong;
    tween->easing = Quenmoor::TweenEasing::EaseInOut;
    tween->factor = float(i) / float(kTweens);
    tween->set_enabled(true);
}

bool StartRig()
{
    namespace fs = std::filesystem;
    const std::string data = gamebench::BootEngineOnContent(
        (fs::path(ORVEX_CONTENT_FIXTURES) / "track_pieces").string(), "the track fixture", &Now);
    if (data.empty())
        return false;
    Quenmoor::ResetGameStatics();
    LoadFirstScene();
    PlayerLoop(false, true, nullptr);
    g_Positions = new std::vector<TweenPosition*>();
    g_Alphas = new std::vector<TweenAlpha*>();
    g_Widgets = new std::vector<Quenmoor::UIAtlasSprite*>();
    g_Factors = new std::vector<float>(size_t(kTweens * 2));
    g_Transforms = new std::vector<api::Transform*>();
    for (int i = 0; i < kTweens; ++i)
    {
        auto* moved = zelkor::New<api::GameObject>(ZSTR("Moved"));
        TweenPosition* position = moved->AddComponent<TweenPosition>();
        position->to = api::Vector3(float(i), 100.0f, 0.0f);
        Prepare(position, i);
        g_Positions->push_back(position);
        g_Transforms->push_back(moved->get_transform());
        auto* faded = zelkor::New<api::GameObject>(ZSTR("Faded"));
        auto* widget = faded->AddComponent<Quenmoor::UIAtlasSprite>();
        TweenAlpha* alpha = faded->AddComponent<TweenAlpha>();
        alpha->from = 0.0f;
        alpha->to = 1.0f;
        Prepare(alpha, i);
        g_Alphas->push_back(alpha);
        g_Widgets->push_back(widget);
    }
    // The tweens start and find their targets; from here the passes step
    // them themselves: the player loop does not run again.
    PlayerLoop(false, true, nullptr);
    PlayerLoop(false, true, nullptr);
    for (int i = 0; i < kTweens; ++i)
        if (!(*g_Positions)[size_t(i)]->get_enabled() || !(*g_Alphas)[size_t(i)]->get_enabled())
        {
            std::fprintf(stderr, "bench_game: a tween stopped while starting\n");
            return false;
        }
    return true;
}

void TweenFrames()
{
    for (int frame = 0; frame < kFrames; ++frame)
    {
        NextFrame();
        for (TweenPosition* tween : *g_Positions)
            tween->Update();
        for (TweenAlpha* tween : *g_Alphas)
            tween->Update();
    }
}

// The same factors moved, wrapped, eased and written in a plain loop.
float Advance(float& factor, float& rate, float delta)
{
    factor += rate * delta;
    if (factor > 1.0f)
    {
        factor = 1.0f - (factor - std::floor(factor));
        rate = -rate;
    }
    else if (factor < 0.0f)
    {
        factor = -factor;
        factor -= std::floor(factor);
        rate = -rate;
    }
    return UITweenBase::Ease(Quenmoor::TweenEasing::EaseInOut, false, api::Mathf::Clamp01(factor));
}

void PlainFrames()
{
    static std::vector<float> s_Rates(size_t(kTweens * 2), 0.5f);
    for (int frame = 0; frame < kFrames; ++frame)
    {
        NextFrame();
        const float delta = api::Time::get_unscaledDeltaTime();
        for (int i = 0; i < kTweens; ++i)
        {
            const float f = Advance((*g_Factors)[size_t(i)], s_Rates[size_t(i)], delta);
            TweenPosition* tween = (*g_Positions)[size_t(i)];
            (*g_Transforms)[size_t(i)]->set_localPosition(tween->from * (1.0f - f) + tween->to * f);
        }
        for (int i = 0; i < kTweens; ++i)
        {
            const float f = Advance((*g_Factors)[size_t(kTweens + i)], s_Rates[size_t(kTweens + i)], delta);
            (*g_Widgets)[size_t(i)]->set_alpha(api::Mathf::Lerp(0.0f, 1.0f, f));
        }
    }
}

bool StartAndSettle()
{
    if (!StartRig())
        return false;
    TweenFrames();
    PlainFrames();
    return true;
}

void Serve(int commands, int answers)
{
    gamebench::ServePasses(commands, answers, &StartAndSettle,
                           [](char command) -> void (*)() { return command == 't' ? &TweenFrames : &PlainFrames; });
}

const gamebench::EngineChild& EnsureChild()
{
    static const gamebench::EngineChild s_Child = gamebench::StartEngineChild(&Serve);
    return s_Child;
}

void Tweens_1000PositionAnd1000AlphaFor600Frames(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 't', "tween");
}
BENCHMARK(Tweens_1000PositionAnd1000AlphaFor600Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

void Tweens_PlainEasedWritesFor600Frames(benchmark::State& state)
{
    gamebench::RunPassesInChild(state, EnsureChild(), 'p', "tween");
}
BENCHMARK(Tweens_PlainEasedWritesFor600Frames)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
