// The script runtime against the usual C++ references, in one run:
//   - allocating small script objects (32 and 128 bytes, dropped at once, so
//     the collections they cause are part of the cost) against new/delete
//     and std::make_shared of the same sizes;
//   - one full collection with a million live script objects;
//   - a method invoked by name through the uniform invoker against a direct
//     virtual call.
// The ratios are printed after the table.
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace Bench {

class Small final : public System::Object
{
    ZELKOR_CLASS(Small, System::Object)
    int64_t a;
    int64_t b;
};

class Large final : public System::Object
{
    ZELKOR_CLASS(Large, System::Object)
    int64_t words[14];
};

class Counter : public System::Object
{
    ZELKOR_CLASS(Counter, System::Object)
    virtual int32_t Add(int32_t value)
    {
        total += value;
        return total;
    }
    virtual void Bump() { ++total; }
    int32_t total;
};

struct PlainSmall
{
    int64_t words[4];
};

struct PlainLarge
{
    int64_t words[16];
};

struct VirtualCounter
{
    virtual ~VirtualCounter() = default;
    virtual int32_t Add(int32_t value) = 0;
};

struct ConcreteCounter final : VirtualCounter
{
    int32_t Add(int32_t value) override
    {
        total += value;
        return total;
    }
    int32_t total = 0;
};

static_assert(sizeof(Small) == 32 && sizeof(PlainSmall) == 32);
static_assert(sizeof(Large) == 128 && sizeof(PlainLarge) == 128);

} // namespace Bench

ZELKOR_REGISTER_CLASS(Bench::Small, "Bench", "Small", "Bench")
{
    ZELKOR_FIELD(a, Public);
    ZELKOR_FIELD(b, Public);
}

ZELKOR_REGISTER_CLASS(Bench::Large, "Bench", "Large", "Bench")
{
    b.Hidden(&Large::words);
}

ZELKOR_REGISTER_CLASS(Bench::Counter, "Bench", "Counter", "Bench")
{
    ZELKOR_FIELD(total, Public);
    ZELKOR_METHOD(Add);
    ZELKOR_METHOD(Bump);
}

namespace {

template <class T> void ScriptAllocation(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zelkor::New<T>());
}

template <class T> void NewDelete(benchmark::State& state)
{
    for (auto _ : state)
    {
        T* object = new T();
        benchmark::DoNotOptimize(object);
        delete object;
    }
}

template <class T> void MakeShared(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(std::make_shared<T>());
}

BENCHMARK(ScriptAllocation<Bench::Small>)->Name("Alloc/32B/script");
BENCHMARK(NewDelete<Bench::PlainSmall>)->Name("Alloc/32B/new_delete");
BENCHMARK(MakeShared<Bench::PlainSmall>)->Name("Alloc/32B/make_shared");
BENCHMARK(ScriptAllocation<Bench::Large>)->Name("Alloc/128B/script");
BENCHMARK(NewDelete<Bench::PlainLarge>)->Name("Alloc/128B/new_delete");
BENCHMARK(MakeShared<Bench::PlainLarge>)->Name("Alloc/128B/make_shared");

void FullCollection(benchmark::State& state)
{
    constexpr int32_t kLive = 1000000;
    auto* live = System::Array<Bench::Small*>::New(kLive);
    for (int32_t i = 0; i < kLive; ++i)
        live->Data()[i] = zelkor::New<Bench::Small>();
    ZelkorGCHandle keep = zelkor_gchandle_new(live, true);
    zelkor_gc_collect();
    for (auto _ : state)
        zelkor_gc_collect();
    state.counters["live_objects"] = kLive;
    zelkor_gchandle_free(keep);
}
BENCHMARK(FullCollection)->Name("Collect/1M_live")->Unit(benchmark::kMillisecond);

void InvokeByName(benchmark::State& state)
{
    auto* counter = zelkor::New<Bench::Counter>();
    ZelkorMethod* add = zelkor_class_get_method_from_name(zelkor::ClassOf<Bench::Counter>(), "Add", 1, 0);
    ZelkorObject* exception = nullptr;
    int32_t value = 1;
    void* arguments[] = {&value};
    for (auto _ : state)
        benchmark::DoNotOptimize(zelkor_runtime_invoke(add, counter, arguments, &exception));
}
BENCHMARK(InvokeByName)->Name("Invoke/by_name_cached");

// No result to box: the invoker's own cost.
void InvokeVoidByName(benchmark::State& state)
{
    auto* counter = zelkor::New<Bench::Counter>();
    ZelkorMethod* bump = zelkor_class_get_method_from_name(zelkor::ClassOf<Bench::Counter>(), "Bump", 0, 0);
    ZelkorObject* exception = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(zelkor_runtime_invoke(bump, counter, nullptr, &exception));
}
BENCHMARK(InvokeVoidByName)->Name("Invoke/by_name_cached_void");

void InvokeLookingUpEachTime(benchmark::State& state)
{
    auto* counter = zelkor::New<Bench::Counter>();
    ZelkorObject* exception = nullptr;
    int32_t value = 1;
    void* arguments[] = {&value};
    for (auto _ : state)
    {
        ZelkorMethod* add = zelkor_class_get_method_from_name(zelkor::ClassOf<Bench::Counter>(), "Add", 1, 0);
        benchmark::DoNotOptimize(zelkor_runtime_invoke(add, counter, arguments, &exception));
    }
}
BENCHMARK(InvokeLookingUpEachTime)->Name("Invoke/by_name_lookup_each_time");

void DirectVirtualCall(benchmark::State& state)
{
    Bench::ConcreteCounter concrete;
    Bench::VirtualCounter* counter = &concrete;
    int32_t value = 1;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(counter);
        benchmark::DoNotOptimize(counter->Add(value));
    }
}
BENCHMARK(DirectVirtualCall)->Name("Invoke/direct_virtual");

// The console table, then the ratios between runs of the same comparison.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            m_Times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nRatios (time of the first / time of the second):\n");
        Ratio("Alloc/32B/script", "Alloc/32B/new_delete");
        Ratio("Alloc/32B/script", "Alloc/32B/make_shared");
        Ratio("Alloc/128B/script", "Alloc/128B/new_delete");
        Ratio("Alloc/128B/script", "Alloc/128B/make_shared");
        Ratio("Invoke/by_name_cached", "Invoke/direct_virtual");
        Ratio("Invoke/by_name_cached_void", "Invoke/direct_virtual");
        Ratio("Invoke/by_name_lookup_each_time", "Invoke/direct_virtual");
        if (m_Times.count("Collect/1M_live"))
            std::printf("  %-36s %10.2f ms per collection\n", "Collect/1M_live", m_Times["Collect/1M_live"]);
    }

private:
    void Ratio(const std::string& a, const std::string& b)
    {
        if (m_Times.count(a) && m_Times.count(b) && m_Times[b] > 0)
            std::printf("  %-36s / %-28s %8.2f\n", a.c_str(), b.c_str(), m_Times[a] / m_Times[b]);
    }
    std::map<std::string, double> m_Times;
};

} // namespace

int main(int argc, char** argv)
{
    GC_INIT();
    GC_allow_register_threads();
    zelkor_init("Benchmarks");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
