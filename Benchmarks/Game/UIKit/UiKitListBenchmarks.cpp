// The kit's growable list refilled with 10,000 vertices a frame (Clear, Add,
// read back by index), beside a std::vector<Vector3f> cleared and refilled
// with push_back on its kept capacity. Both warm up one frame first; the
// collector's allocated bytes over the timed frames give the list's
// allocations per steady frame (target 0). Target: within 1.2x.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/UIKit/Internal/UiKitList.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <vector>

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::UiKitList;

constexpr int32_t kVertices = 10000;

void UiKitList_Refill10000Vertices(benchmark::State& state)
{
    gamebench::StartScriptRuntime();
    zelkor::Handle<UiKitList<Vector3>> held(UiKitList<Vector3>::New());
    UiKitList<Vector3>* list = held.Get();
    auto frame = [list]
    {
        list->Clear();
        for (int32_t i = 0; i < kVertices; ++i)
            list->Add(Vector3(float(i), 1.0f, 2.0f));
        // Hot loops read the storage by index up to the count.
        const Vector3* read = list->items->Data();
        float sum = 0.0f;
        for (int32_t i = 0; i < list->count; ++i)
            sum += read[i].x;
        return sum;
    };
    frame(); // the storage grows once
    const size_t before = GC_get_total_bytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(frame());
    const size_t allocated = GC_get_total_bytes() - before;
    state.counters["bytes_allocated_per_frame"] =
        benchmark::Counter(double(allocated) / double(state.iterations() ? state.iterations() : 1));
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(UiKitList_Refill10000Vertices)->Unit(benchmark::kMicrosecond);

void StdVector_Refill10000Vertices(benchmark::State& state)
{
    std::vector<Vector3f> vertices;
    auto frame = [&vertices]
    {
        vertices.clear();
        for (int32_t i = 0; i < kVertices; ++i)
            vertices.push_back(Vector3f(float(i), 1.0f, 2.0f));
        float sum = 0.0f;
        for (size_t i = 0; i < vertices.size(); ++i)
            sum += vertices[i].x;
        return sum;
    };
    frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(frame());
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(StdVector_Refill10000Vertices)->Unit(benchmark::kMicrosecond);

} // namespace
