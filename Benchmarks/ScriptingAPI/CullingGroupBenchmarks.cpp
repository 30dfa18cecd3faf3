// A culling group's 10,000 events delivered the engine's way (the seam the
// culling code calls: one script invocation of CullingGroup.SendEvents,
// which hands each event to the handler) beside a plain loop invoking the
// same delegate with the same events.
#include "Benchmarks/ScriptingAPI/BenchmarkRig.h"
#include "Runtime/RenderLoops/CullingGroup.h"
#include "ScriptingAPI/Graphics/CullingGroup.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kEvents = 10000;

int64_t g_Sum = 0;
void Handle(OrvexEngine::CullingGroupEvent event)
{
    g_Sum += event.m_Index + event.m_ThisState;
}

std::vector<CullingGroupEvent> Events()
{
    std::vector<CullingGroupEvent> events;
    for (int i = 0; i < kEvents; ++i)
        events.push_back(CullingGroupEvent{i, 0, std::uint8_t(0x80 | (i & 3))});
    return events;
}

void CullingGroupSendEvents_Engine(benchmark::State& state)
{
    scriptingapibench::EnsureRig();
    OrvexEngine::CullingGroup* group = zelkor::New<OrvexEngine::CullingGroup>();
    group->set_onStateChanged(OrvexEngine::CullingGroup::StateChanged::Bind(&Handle));
    CullingGroup& native = *static_cast<CullingGroup*>(group->m_Ptr);
    const std::vector<CullingGroupEvent> events = Events();
    CullingGroupSendEvents send = GetCullingGroupSendEvents();
    for (auto _ : state)
        send(native, events.data(), kEvents);
    benchmark::DoNotOptimize(g_Sum);
    state.SetItemsProcessed(state.iterations() * kEvents);
    group->Dispose();
}
BENCHMARK(CullingGroupSendEvents_Engine);

void CullingGroupSendEvents_PlainLoop(benchmark::State& state)
{
    scriptingapibench::EnsureRig();
    auto* handler = OrvexEngine::CullingGroup::StateChanged::Bind(&Handle);
    std::vector<OrvexEngine::CullingGroupEvent> events;
    for (const CullingGroupEvent& event : Events())
        events.push_back(OrvexEngine::CullingGroupEvent{event.index, event.prevState, event.thisState});
    for (auto _ : state)
        for (const OrvexEngine::CullingGroupEvent& event : events)
            handler->Invoke(event);
    benchmark::DoNotOptimize(g_Sum);
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(CullingGroupSendEvents_PlainLoop);
} // namespace
