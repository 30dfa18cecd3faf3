// 100,000 frames of the game controller's state machine in one state whose
// update is one method, with six FrameUpdated listeners, beside a plain C++
// loop calling six std::function each frame. The figure is what the
// controller's frame (the pending-state test, the state's update through its
// delegate, the event's raise over six bound methods) costs over the bare
// calls.
#include "Game/Flow/QMGameRunner.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <array>
#include <functional>

namespace GameBenchmarks
{
class Listener final : public System::Object
{
    ZELKOR_CLASS(Listener, System::Object)
    void Heard() { ++count; }
    int64_t count;
};
} // namespace GameBenchmarks

ZELKOR_REGISTER_CLASS(GameBenchmarks::Listener, "GameBenchmarks", "Listener", "Game")
{
    ZELKOR_FIELD(count, Public);
}

namespace
{

using GameBenchmarks::Listener;
using Quenmoor::QMGameRunner;

constexpr int32_t kFrames = 100000;
constexpr int32_t kListeners = 6;

float ClockAtZero()
{
    return 0.0f;
}

struct Rig
{
    zelkor::Handle<QMGameRunner> runner;
    zelkor::Handle<Listener> listener;
};

Rig& EnsureRig()
{
    static Rig* s_Rig = []
    {
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        zelkor_add_internal_call("OrvexEngine.Time::get_time", reinterpret_cast<const void*>(&ClockAtZero));
        zelkor_init("GameBenchmarks");
        auto* rig = new Rig();
        auto* runner = zelkor::New<QMGameRunner>();
        runner->Awake();
        auto* listener = zelkor::New<Listener>();
        for (int32_t i = 0; i < kListeners; ++i)
            runner->AddFrameUpdatedListener(QMGameRunner::FrameUpdatedHandler::Bind<&Listener::Heard>(listener));
        using GameState = QMGameRunner::GameState;
        runner->SetNextState(
            zelkor::New<GameState>(nullptr, GameState::UpdateHandler::Bind<&Listener::Heard>(listener), nullptr));
        runner->Update(); // enters the state
        rig->runner = zelkor::Handle<QMGameRunner>(runner);
        rig->listener = zelkor::Handle<Listener>(listener);
        return rig;
    }();
    return *s_Rig;
}

void StateMachine_100000FramesSixListeners(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    QMGameRunner* runner = rig.runner.Get();
    for (auto _ : state)
        for (int32_t frame = 0; frame < kFrames; ++frame)
            runner->Update();
    benchmark::DoNotOptimize(rig.listener->count);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(StateMachine_100000FramesSixListeners)->Unit(benchmark::kMicrosecond);

void StateMachine_100000FramesSixListeners_StdFunction(benchmark::State& state)
{
    std::array<int64_t, kListeners + 1> counts{};
    std::array<std::function<void()>, kListeners> listeners;
    for (int32_t i = 0; i < kListeners; ++i)
        listeners[static_cast<size_t>(i)] = [&counts, i] { ++counts[static_cast<size_t>(i)]; };
    for (auto _ : state)
        for (int32_t frame = 0; frame < kFrames; ++frame)
            for (const std::function<void()>& listener : listeners)
                listener();
    benchmark::DoNotOptimize(counts);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(StateMachine_100000FramesSixListeners_StdFunction)->Unit(benchmark::kMicrosecond);

} // namespace
