// 1,000,000 network picks for one placement over seven networks, two of them
// capped, beside std::discrete_distribution over the same weights (the
// available networks', which are the only ones the pick can reach here).
#include "Game/Services/Ads/AdMediationManager.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "ScriptingAPI/Core/Random.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <random>
#include <vector>

namespace
{

constexpr int kPicks = 1000000;
// Indexed by network number, as are the caps. Leaving out the two networks capped at 0, the
// weights are 5, 8, 1, 6 and 2, together 22, so network 2 should win about 8 of 22 picks.
constexpr int32_t kWeights[Dravik::kAdNetworkCount] = {5, 3, 8, 1, 4, 6, 2};
constexpr int32_t kCaps[Dravik::kAdNetworkCount] = {-1, 0, -1, 10, 0, -1, 3};

Dravik::AdMediationManager* EnsureManager()
{
    // The handle is allocated with new and never deleted, so the manager stays held until the
    // process ends and no static destructor touches the runtime at exit.
    static zelkor::Handle<Dravik::AdMediationManager>* s_Manager = []
    {
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        // Starts the runtime only if no domain exists yet, so a runtime already started in this
        // process is kept.
        if (zelkor_domain_get() == nullptr)
            zelkor_init("AdChoiceBenchmarks");
        fakescene::Install();
        fakescene::Reset();
        Dravik::AdMediationManager* manager = Dravik::AdMediationManager::get_Instance();
        for (int32_t n = 0; n < Dravik::kAdNetworkCount; ++n)
        {
            auto* settings = zelkor::New<Dravik::AdNetworkSettings>(n);
            settings->rewardedWeight = kWeights[n];
            settings->rewardedCap = kCaps[n];
            settings->rewardedAvailability = 1;
            manager->ApplySettings(Dravik::kRewardedVideo, settings);
        }
        // Uses the placement name the picks ask for, after all seven networks have their settings.
        manager->EnsureLocationState(Dravik::kRewardedVideo, ZSTR("bench"));
        return new zelkor::Handle<Dravik::AdMediationManager>(manager);
    }();
    return s_Manager->Get();
}

void AdChoice_Pick1M(benchmark::State& state)
{
    Dravik::AdMediationManager* manager = EnsureManager();
    System::String* placement = ZSTR("bench");
    // Seeded once per run, not per iteration, so later iterations continue the sequence and their
    // sums may differ.
    OrvexEngine::Random::set_seed(7);
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int i = 0; i < kPicks; ++i)
            sum += manager->ChooseNetwork(Dravik::kRewardedVideo, placement, 2);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(AdChoice_Pick1M)->Unit(benchmark::kMillisecond);

void AdChoice_Pick1M_DiscreteDistribution(benchmark::State& state)
{
    std::vector<int32_t> weights;
    // A network capped at 0 gets weight 0 instead of being left out. The distribution never
    // returns such an index, and the other indices still equal their network numbers.
    for (int32_t n = 0; n < Dravik::kAdNetworkCount; ++n)
        weights.push_back(kCaps[n] == 0 ? 0 : kWeights[n]);
    std::mt19937 engine(7);
    std::discrete_distribution<int32_t> pick(weights.begin(), weights.end());
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int i = 0; i < kPicks; ++i)
            sum += pick(engine);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(AdChoice_Pick1M_DiscreteDistribution)->Unit(benchmark::kMillisecond);

} // namespace
