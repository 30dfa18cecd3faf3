// Property look-up in a 32-entry sheet beside a linear scan of a plain int
// array holding the same IDs: the sheet's scan must stay within 1.2x of it.
//
// Measured pinned to one core (taskset -c 4), Release, 32 look-ups per
// iteration, median of 5 repetitions:
//   BM_SheetFindOffset     310 ns
//   BM_PlainIntArrayScan   316 ns   (the sheet at 0.98x)
#include "Runtime/Shaders/PropertySheet.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int kEntries = 32;

std::vector<FastPropertyName> MakeNames()
{
    std::vector<FastPropertyName> names(kEntries);
    for (int i = 0; i < kEntries; ++i)
        names[size_t(i)].index = GetFastPropertyNameID(("_Bench" + std::to_string(i)).c_str());
    return names;
}

// Every entry looked up once per iteration, so the mean position is the middle.
void BM_SheetFindOffset(benchmark::State& state)
{
    const std::vector<FastPropertyName> names = MakeNames();
    Shading::PropertySheet sheet;
    for (const FastPropertyName& name : names)
        sheet.SetVector(name, Vector4f(1, 2, 3, 4));
    for (auto _ : state)
    {
        int sum = 0;
        for (const FastPropertyName& name : names)
            sum += sheet.FindOffset(name, Shading::kPropertyVector);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SheetFindOffset);

void BM_PlainIntArrayScan(benchmark::State& state)
{
    const std::vector<FastPropertyName> names = MakeNames();
    int ids[kEntries];
    int offsets[kEntries];
    for (int i = 0; i < kEntries; ++i)
    {
        ids[i] = names[size_t(i)].index;
        offsets[i] = i * 16;
    }
    for (auto _ : state)
    {
        int sum = 0;
        for (const FastPropertyName& name : names)
        {
            int found = -1;
            for (int i = 0; i < kEntries; ++i)
                if (ids[i] == name.index)
                {
                    found = offsets[i];
                    break;
                }
            sum += found;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainIntArrayScan);
} // namespace
