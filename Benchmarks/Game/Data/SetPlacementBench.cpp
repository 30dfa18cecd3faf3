// SetPlacementTable::Find over 200 sets of 50 characters each, every
// (set, character) pair once a pass, beside a linear search of a flat array
// of the same pairs' character ids within their set's run (target: within
// 2x of the flat search).
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Content/Sets/SetPlacementTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

constexpr int32_t kSets = 200;
constexpr int32_t kCharacters = 50;

// Character ids are spread out, as downloaded ones are.
int32_t CharacterAt(int32_t index)
{
    return index * 7 + 3;
}

void FillTable()
{
    Quenmoor::SetPlacementTable::ResetForTests();
    for (int32_t set = 0; set < kSets; ++set)
        for (int32_t c = 0; c < kCharacters; ++c)
        {
            auto* placement = zelkor::New<Quenmoor::SetPlacement>(CharacterAt(c));
            placement->scale = 1.0f + static_cast<float>(c);
            Quenmoor::SetPlacementTable::Upsert(set * 3 + 1, placement);
        }
}

void BM_SetPlacementTableFind(benchmark::State& state)
{
    gamebench::StartScriptRuntime();
    FillTable();
    for (auto _ : state)
    {
        float sum = 0;
        for (int32_t set = 0; set < kSets; ++set)
            for (int32_t c = 0; c < kCharacters; ++c)
                sum += Quenmoor::SetPlacementTable::Find(set * 3 + 1, CharacterAt(c))->scale;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSets * kCharacters);
}
BENCHMARK(BM_SetPlacementTableFind)->Unit(benchmark::kMicrosecond);

struct FlatPlacement
{
    int32_t characterId;
    float scale;
};

// The same placements in one flat array, a set's run found by its index and
// searched linearly.
void BM_FlatArrayLinearSearch(benchmark::State& state)
{
    std::vector<FlatPlacement> flat;
    for (int32_t set = 0; set < kSets; ++set)
        for (int32_t c = 0; c < kCharacters; ++c)
            flat.push_back({CharacterAt(c), 1.0f + static_cast<float>(c)});
    for (auto _ : state)
    {
        float sum = 0;
        for (int32_t set = 0; set < kSets; ++set)
        {
            const FlatPlacement* run = flat.data() + static_cast<size_t>(set) * kCharacters;
            benchmark::DoNotOptimize(run);
            for (int32_t c = 0; c < kCharacters; ++c)
            {
                const int32_t wanted = CharacterAt(c);
                for (int32_t i = 0; i < kCharacters; ++i)
                    if (run[i].characterId == wanted)
                    {
                        sum += run[i].scale;
                        break;
                    }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSets * kCharacters);
}
BENCHMARK(BM_FlatArrayLinearSearch)->Unit(benchmark::kMicrosecond);

} // namespace
