// 1,000 frames of 200 pick-ups' frame updates (spinning coins and special
// kinds out of reach of the runner, which attracts nothing, so each frame
// spins, measures the squared distance to the pick-up point and tests it
// against the collect radius) beside 1,000 frames of the same 200
// squared-distance tests over a plain array of positions. The engine comes
// from the track benchmarks' rig (one engine a program). Target: the
// updates within 3x of the plain tests. A third benchmark times only the
// engine work no update can skip: each pick-up's world position read and
// each coin's rotation step.
#include "Game/Data/SeamJournal.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/Pickup.h"

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Quaternion.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace benchgame
{
bool EnsureTrackEngine();
} // namespace benchgame

namespace
{

namespace api = OrvexEngine;
using Quenmoor::Pickup;

constexpr int32_t kFrames = 1000;
constexpr int32_t kPickups = 200;

std::vector<Pickup*> g_Pickups;
std::vector<api::Vector3> g_Positions;

bool MakePickups()
{
    if (!g_Pickups.empty())
        return true;
    if (!benchgame::EnsureTrackEngine())
        return false;
    Quenmoor::SeamJournal::SetRecording(false);
    auto* game = zelkor::New<api::GameObject>(ZSTR("Game"))->AddComponent<Quenmoor::QMGameRunner>();
    auto* runner = zelkor::New<api::GameObject>(ZSTR("Runner"))->AddComponent<Quenmoor::RunnerController>();
    runner->set_enabled(false);
    game->runner = runner;
    game->runActive = true;
    game->paused = false;
    Quenmoor::GameRegistry::gameController = game;
    Pickup::normalLayer = 8;
    Pickup::flyingLayer = 9;
    Pickup::hiddenLayer = 10;
    for (int32_t i = 0; i < kPickups; ++i)
    {
        auto* pickup = zelkor::New<api::GameObject>(ZSTR("Pickup"))->AddComponent<Pickup>();
        pickup->set_enabled(false); // the benchmark calls Update itself
        pickup->Start();
        Pickup::Initialise(pickup, i % 4 == 3 ? 3 + i % 7 : i % 3);
        pickup->set_enabled(false);
        const api::Vector3 at(static_cast<float>(i % 3) - 1.0f, 0.5f, 50.0f + static_cast<float>(i));
        pickup->get_transform()->set_position(at);
        g_Pickups.push_back(pickup);
        g_Positions.push_back(at);
    }
    return true;
}

void Pickups_FrameUpdates200x1000(benchmark::State& state)
{
    if (!MakePickups())
    {
        state.SkipWithError("no engine");
        return;
    }
    for (auto _ : state)
    {
        for (int32_t frame = 0; frame < kFrames; ++frame)
            for (Pickup* pickup : g_Pickups)
                pickup->Update();
        benchmark::DoNotOptimize(g_Pickups.front()->magnetised);
    }
    for (Pickup* pickup : g_Pickups)
        if (pickup->magnetised || pickup->IsFlying())
        {
            state.SkipWithError("a pick-up was reached");
            return;
        }
    state.SetItemsProcessed(state.iterations() * kFrames * kPickups);
}
BENCHMARK(Pickups_FrameUpdates200x1000)->Unit(benchmark::kMillisecond);

void Pickups_PlainSquaredDistanceTests200x1000(benchmark::State& state)
{
    if (!MakePickups())
    {
        state.SkipWithError("no engine");
        return;
    }
    const api::Vector3 point = Quenmoor::QMGameRunner::Current()->GetRunnerController()->GetPickupPoint();
    int32_t within = 0;
    for (auto _ : state)
    {
        for (int32_t frame = 0; frame < kFrames; ++frame)
            for (const api::Vector3& at : g_Positions)
                within += (point - at).get_sqrMagnitude() <= 0.5f ? 1 : 0;
        benchmark::DoNotOptimize(within);
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kPickups);
}
BENCHMARK(Pickups_PlainSquaredDistanceTests200x1000)->Unit(benchmark::kMillisecond);

void Pickups_BarePositionReadsAndCoinSpins200x1000(benchmark::State& state)
{
    if (!MakePickups())
    {
        state.SkipWithError("no engine");
        return;
    }
    std::vector<api::Transform*> transforms;
    std::vector<bool> spins;
    for (Pickup* pickup : g_Pickups)
    {
        transforms.push_back(pickup->get_transform());
        spins.push_back(pickup->IsCoin());
    }
    const api::Quaternion step = api::Quaternion::Euler(api::Vector3(0.0f, -5.0f, 0.0f));
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (int32_t frame = 0; frame < kFrames; ++frame)
            for (size_t i = 0; i < transforms.size(); ++i)
            {
                sum += transforms[i]->get_position().z;
                if (spins[i])
                    transforms[i]->set_localRotation(transforms[i]->get_localRotation() * step);
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kPickups);
}
BENCHMARK(Pickups_BarePositionReadsAndCoinSpins200x1000)->Unit(benchmark::kMillisecond);

} // namespace
