// The script runtime against the usual C++ references, in one run:
//   - allocating small script objects (32 and 128 bytes, dropped at once, so
//     the collections they cause are part of the cost) against new/delete
//     and std::make_shared of the same sizes;
//   - one full collection with a million live script objects;
//   - a method invoked by name through the uniform invoker (boxed result, and
//     the result into the caller's slot) against a direct virtual call and an
//     opaque indirect call (a function pointer from another translation unit).
// Each benchmark times its sides in the same iterations and reports them as
// counters, with the ratios (above 1: the runtime is slower).
//
// Allocation (ratio_new_delete, median of 5): the quiet-machine figures of
// main were 1.99x (32 B) and 1.86x (128 B). A script allocation went through
// the collector's entry point: a dynamic thread-local lookup
// (__tls_get_addr), three calls and a call to memset per object. The runtime
// now keeps free lists of its own per thread (a pop is a load and a store,
// the next object prefetched), filled a block at a time from the collector
// and marked at every collection. Before / after, back to back on the shared
// machine (load 15-22, four runs of five repetitions): 32 B 1.75-1.98x /
// 1.18-1.43x, 128 B 1.69-2.19x / 1.35-1.59x. What remains is the collector's
// own work, paid per 4 KiB block and per collection whatever the entry point:
// block allocation after the sweep frees the emptied blocks (GC_allochblk),
// the free-list build and its locks, the mark bits of the whole 16 MiB heap
// per collection and the wake-up of its marker threads. A block holds 126 objects of 32 B but 28 of 128 B (each object
// carries the collector's extra byte after it: 144 B), so that share is
// largest at 128 B.
#include "Benchmarks/Platform/ScriptRuntime/OpaqueCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <chrono>
#include <memory>

namespace Bench
{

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

namespace
{

using Clock = std::chrono::steady_clock;

// The collector and the runtime start on first use (the shared benchmark
// entry point knows neither).
void EnsureRuntime()
{
    static const bool s_Ready = []
    {
        GC_INIT();
        GC_allow_register_threads();
        return zelkor_init("Benchmarks") != nullptr;
    }();
    (void)s_Ready;
}

double Nanoseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// Per iteration: a batch of script objects (left to the collector, whose
// collections are part of the cost), the same number made and freed with
// new/delete, and with std::make_shared. Counters are ns per object.
template <class Script, class Plain> void Allocation(benchmark::State& state)
{
    EnsureRuntime();
    constexpr int kBatch = 1000;
    double ns[3] = {};
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(zelkor::New<Script>());
        ns[0] += Nanoseconds(start);
        start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
        {
            Plain* object = new Plain();
            benchmark::DoNotOptimize(object);
            delete object;
        }
        ns[1] += Nanoseconds(start);
        start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(std::make_shared<Plain>());
        ns[2] += Nanoseconds(start);
    }
    double objects = static_cast<double>(state.iterations()) * kBatch;
    state.counters["script_ns"] = ns[0] / objects;
    state.counters["new_delete_ns"] = ns[1] / objects;
    state.counters["make_shared_ns"] = ns[2] / objects;
    state.counters["ratio_new_delete"] = ns[0] / ns[1];
    state.counters["ratio_make_shared"] = ns[0] / ns[2];
}
BENCHMARK(Allocation<Bench::Small, Bench::PlainSmall>)->Name("Alloc/32B");
BENCHMARK(Allocation<Bench::Large, Bench::PlainLarge>)->Name("Alloc/128B");

// One full collection (the benchmark's time) with a million live objects.
void FullCollection(benchmark::State& state)
{
    EnsureRuntime();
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

// Per iteration: calls through the uniform invoker of a method found by name
// once (with an int result, which comes back boxed or goes into the
// caller's slot, and without a result), found by name on every call, the
// same operation as a direct virtual call and as an opaque indirect call.
// Counters are ns per call; ratios against the indirect call.
void Invocation(benchmark::State& state)
{
    EnsureRuntime();
    constexpr int kBatch = 1000;
    auto* counter = zelkor::New<Bench::Counter>();
    ZelkorClass* klass = zelkor::ClassOf<Bench::Counter>();
    ZelkorMethod* add = zelkor_class_get_method_from_name(klass, "Add", 1, 0);
    ZelkorMethod* bump = zelkor_class_get_method_from_name(klass, "Bump", 0, 0);
    Bench::ConcreteCounter concrete;
    Bench::VirtualCounter* direct = &concrete;
    int32_t opaqueTotal = 0;
    ZelkorObject* exception = nullptr;
    int32_t value = 1;
    int32_t result = 0;
    void* arguments[] = {&value};
    double ns[6] = {};
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(zelkor_runtime_invoke(add, counter, arguments, &exception));
        ns[0] += Nanoseconds(start);
        start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
        {
            benchmark::DoNotOptimize(zelkor_runtime_invoke_into(add, counter, arguments, &result, &exception));
            benchmark::DoNotOptimize(result);
        }
        ns[1] += Nanoseconds(start);
        start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(zelkor_runtime_invoke(bump, counter, nullptr, &exception));
        ns[2] += Nanoseconds(start);
        start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
        {
            ZelkorMethod* found = zelkor_class_get_method_from_name(klass, "Add", 1, 0);
            benchmark::DoNotOptimize(zelkor_runtime_invoke(found, counter, arguments, &exception));
        }
        ns[3] += Nanoseconds(start);
        start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
        {
            benchmark::DoNotOptimize(direct);
            benchmark::DoNotOptimize(direct->Add(value));
        }
        ns[4] += Nanoseconds(start);
        start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
        {
            Bench::OpaqueAdd function = Bench::g_OpaqueAdd;
            benchmark::DoNotOptimize(function);
            benchmark::DoNotOptimize(function(&opaqueTotal, value));
        }
        ns[5] += Nanoseconds(start);
    }
    double calls = static_cast<double>(state.iterations()) * kBatch;
    state.counters["by_name_ns"] = ns[0] / calls;
    state.counters["by_name_into_ns"] = ns[1] / calls;
    state.counters["by_name_void_ns"] = ns[2] / calls;
    state.counters["lookup_each_ns"] = ns[3] / calls;
    state.counters["virtual_ns"] = ns[4] / calls;
    state.counters["indirect_ns"] = ns[5] / calls;
    state.counters["ratio_by_name"] = ns[0] / ns[5];
    state.counters["ratio_by_name_into"] = ns[1] / ns[5];
    state.counters["ratio_by_name_void"] = ns[2] / ns[5];
    state.counters["ratio_lookup_each"] = ns[3] / ns[5];
}
BENCHMARK(Invocation)->Name("Invoke");

} // namespace
