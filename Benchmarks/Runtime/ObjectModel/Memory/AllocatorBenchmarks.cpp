// Allocation and release throughput of the engine's allocators beside the
// system heap and mimalloc, on one workload: batches of mixed sizes from 16 B
// to 4 KiB, released in random order, on one and on four threads. Each run
// measures the engine allocator and both references back to back and reports
// the time ratios (below 1 means the engine allocator is faster).
// The second argument picks the pattern: 0 drains everything after each
// batch (the TLSF heap then returns each emptied pool, as it must, and maps
// it again on the next batch: its time is mostly page faults, reported as
// faults_per_run), 1 is a steady state where a resident batch stays live
// under the measured ones, so no pool ever empties. cpu_vs_* compare the
// threads' summed CPU time in the batches: on a loaded machine the wall
// times of four threads mostly measure the scheduler.
//
// Figures (vs_glibc / vs_mimalloc, median of three runs on a shared 8-core
// machine under a load of about 20, so the four-thread ratios swing widely
// from run to run), before and after the per-thread block caches of the
// default heap:
//
// | Workload (threads/pattern) | before      | after       |
// |----------------------------|-------------|-------------|
// | DefaultAllocator 1/0       | 2.27 / 6.05 | 0.94 / 1.88 |
// | DefaultAllocator 1/1       | 2.06 / 6.44 | 0.81 / 2.04 |
// | DefaultAllocator 4/0       | 4.28 / 1.18 | 1.08 / 0.51 |
// | DefaultAllocator 4/1       | 3.00 / 1.41 | 0.86 / 0.51 |
//
// Job allocator. Job temporaries live a frame at most, so its steady
// pattern 1 keeps a quarter batch resident: the four threads' live set
// (about 10.5 MB) fits the 64 blocks of 256 KiB as the engine's does.
// Pattern 2 keeps the full batch resident (about 17 MB), more than the
// blocks hold: the excess overflows into label 100 (here the fallback TLSF
// heap, the manager not being set up), as it must; it is the overflow case.
//
// Figures (vs_mimalloc wall, cpu_vs_mimalloc in brackets; medians of five
// repetitions): the lead's quiet figures of the previous version, then the
// previous block change (behind a temporary switch) and the current one
// taking turns in one binary, three rounds under a load of 4 to 7:
//
// | Job (threads/pattern) | quiet, before | before here                         | after here                          |
// |-----------------------|---------------|-------------------------------------|-------------------------------------|
// | 1/0                   | 0.76          | 0.78 0.75 0.81                      | 0.76 0.77 0.81                      |
// | 4/0                   | 0.996 (1.07)  | 1.01 0.92 1.03 (1.04 0.96 0.96)     | 0.85 0.87 0.88 (0.91 0.93 0.92)     |
// | 4/1 (fits)            | 1.09 (1.24)   | 0.91 0.82 1.09 (0.90 0.83 1.13)     | 0.81 0.88 0.86 (0.88 0.94 0.90)     |
// | 4/2 (overflows)       |               | 29.7 1.73 25.8                      | 23.7 29.0 28.2                      |
//
// vs_glibc is 0.08 to 0.17 throughout. "Before here" already has the live
// count on a line of its own, so the table shows the block change alone.
//
// What changed: a thread that needs a new block claims one of its own
// recently drained blocks with a compare-and-swap on the block's count,
// without the mutex (before, every block change queued for it: with four
// threads changing blocks about every 4 us each, the slow path with the
// mutex, its spinning and the shared current index took 16% of all samples
// of a run of pattern 0); and a block record keeps its live count, written by every release
// into the block, on a cache line apart from the used bytes that threads
// moving on read. Measured apart, four threads each with an allocator of
// their own were 1.45 times faster than four sharing one before, 1.15
// after.
//
// What bounds the rest: a linear allocator places each batch at new
// offsets, so the header lines it writes are cold, while mimalloc hands the
// same slots back warm (the allocation's header store and the release's
// locked decrement, which waits for the header line, are about 60% of the
// engine's samples). Resetting a drained current block in place would reuse
// the lines but changes how many blocks are created and what BytesInUse
// reports, so it is not done. A release outside the releasing thread's
// current chunk (eight in nine here) is an atomic decrement of its block's
// count; making those plain (an unsound stand-in, measured only) gains 8%
// to 11% in CPU time, but a sound form needs a thread's count of its older
// chunks and other threads' releases into them to meet without a fence on
// the owner's side. The overflow case is bound by label 100: its TLSF heap
// returns each emptied pool and maps it again (about 700 faults per run),
// and how much overflows depends on how the threads' blocks interleave. The
// TLSF heap still returns every empty pool, as it must.
#include "Benchmarks/Common/ThreadClock.h"
#include "Runtime/ObjectModel/Memory/DynamicHeapAllocator.h"
#include "Runtime/ObjectModel/Memory/OrvexDefaultAllocator.h"
#include "Runtime/ObjectModel/Memory/StackAllocator.h"
#include "Runtime/ObjectModel/Memory/ThreadsafeLinearAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <vector>

namespace
{
constexpr int kBatch = 1024;
constexpr int kBatchesPerPhase = 64;

struct Workload
{
    Workload() : sizes(kBatch), order(kBatch)
    {
        std::mt19937 rng{20240611u};
        std::uniform_int_distribution<int> size(16, 4096);
        for (int i = 0; i < kBatch; ++i)
        {
            sizes[size_t(i)] = size_t(size(rng));
            order[size_t(i)] = i;
        }
        std::shuffle(order.begin(), order.end(), rng);
    }
    std::vector<size_t> sizes;
    std::vector<int> order;
};

const Workload& GetWorkload()
{
    static Workload workload;
    return workload;
}

// mimalloc is opened privately: linked, it would replace malloc for the
// whole program, the system baseline included.
struct Mimalloc
{
    Mimalloc()
    {
        handle = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr)
        {
            malloc = reinterpret_cast<void* (*)(size_t)>(dlsym(handle, "mi_malloc"));
            free = reinterpret_cast<void (*)(void*)>(dlsym(handle, "mi_free"));
        }
    }
    bool Available() const { return malloc != nullptr && free != nullptr; }
    void* handle = nullptr;
    void* (*malloc)(size_t) = nullptr;
    void (*free)(void*) = nullptr;
};

const Mimalloc& GetMimalloc()
{
    static Mimalloc mimalloc;
    return mimalloc;
}

// One subject: per-thread state made outside the timing, then allocate and
// release through it.
struct Subject
{
    virtual ~Subject() = default;
    virtual void* Allocate(size_t size) = 0;
    virtual void Release(void* pointer) = 0;
};

struct SystemHeap : Subject
{
    void* Allocate(size_t size) override { return std::malloc(size); }
    void Release(void* pointer) override { std::free(pointer); }
};

struct MimallocHeap : Subject
{
    void* Allocate(size_t size) override { return GetMimalloc().malloc(size); }
    void Release(void* pointer) override { GetMimalloc().free(pointer); }
};

struct EngineAllocator : Subject
{
    explicit EngineAllocator(BaseAllocator& a) : allocator(a) {}
    void* Allocate(size_t size) override { return allocator.Allocate(size, 16); }
    void Release(void* pointer) override { allocator.Deallocate(pointer); }
    BaseAllocator& allocator;
};

// A thread's own stack, large enough for one batch.
struct ThreadStack : Subject
{
    ThreadStack() : stack(8 * 1024 * 1024, "ALLOC_TEMP_THREAD") {}
    void* Allocate(size_t size) override { return stack.Allocate(size, 16); }
    void Release(void* pointer) override { stack.Deallocate(pointer); }
    StackAllocator stack;
};

enum class Kind
{
    Default,
    TlsfHeap,
    Stack,
    Job,
    System,
    Mimalloc
};

BaseAllocator& SharedDefault()
{
    static OrvexDefaultAllocator<LowLevelAllocator> allocator("ALLOC_DEFAULT");
    return allocator;
}

BaseAllocator& SharedTlsfHeap()
{
    static DynamicHeapAllocator<LowLevelAllocator> allocator(1024 * 1024, 0, true, "ALLOC_FALLBACK");
    return allocator;
}

BaseAllocator& SharedJob()
{
    static ThreadsafeLinearAllocator allocator(256 * 1024, 64, "ALLOC_TEMP_JOB");
    return allocator;
}

std::unique_ptr<Subject> MakeSubject(Kind kind)
{
    switch (kind)
    {
    case Kind::Default:
        return std::make_unique<EngineAllocator>(SharedDefault());
    case Kind::TlsfHeap:
        return std::make_unique<EngineAllocator>(SharedTlsfHeap());
    case Kind::Stack:
        return std::make_unique<ThreadStack>();
    case Kind::Job:
        return std::make_unique<EngineAllocator>(SharedJob());
    case Kind::System:
        return std::make_unique<SystemHeap>();
    case Kind::Mimalloc:
        return std::make_unique<MimallocHeap>();
    }
    return nullptr;
}

void RunBatches(Subject& subject)
{
    const Workload& workload = GetWorkload();
    void* blocks[kBatch];
    for (int batch = 0; batch < kBatchesPerPhase; ++batch)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            blocks[i] = subject.Allocate(workload.sizes[size_t(i)]);
            // Touch the block as a caller would.
            static_cast<char*>(blocks[i])[0] = char(i);
        }
        for (int i = 0; i < kBatch; ++i)
            subject.Release(blocks[workload.order[size_t(i)]]);
        benchmark::ClobberMemory();
    }
}

long MinorFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Phase
{
    double seconds = 0;
    long faults = 0;
    // The threads' summed CPU time in the batches.
    double cpuSeconds = 0;
};

// Wall time of every thread running the batches at once; thread start-up
// and per-thread set-up (the resident batch too) stay outside.
Phase TimePhase(Kind kind, int threadCount, int residentCount)
{
    std::atomic<int> ready{0};
    std::atomic<int> done{0};
    std::atomic<bool> go{false};
    std::atomic<bool> released{false};
    std::atomic<int64_t> cpuNanoseconds{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
    {
        threads.emplace_back(
            [&]
            {
                std::unique_ptr<Subject> subject = MakeSubject(kind);
                std::vector<void*> resident;
                for (int i = 0; i < residentCount; ++i)
                    resident.push_back(subject->Allocate(GetWorkload().sizes[size_t(i)]));
                ready.fetch_add(1);
                while (!go.load(std::memory_order_acquire))
                    std::this_thread::yield();
                const double cpuStart = ThreadCpuSeconds();
                RunBatches(*subject);
                cpuNanoseconds.fetch_add(int64_t((ThreadCpuSeconds() - cpuStart) * 1e9));
                done.fetch_add(1);
                while (!released.load(std::memory_order_acquire))
                    std::this_thread::yield();
                for (void* block : resident)
                    subject->Release(block);
            });
    }
    while (ready.load() != threadCount)
        std::this_thread::yield();
    Phase phase;
    const long faults = MinorFaults();
    const auto start = std::chrono::steady_clock::now();
    go.store(true, std::memory_order_release);
    while (done.load() != threadCount)
        std::this_thread::yield();
    phase.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    phase.faults = MinorFaults() - faults;
    released.store(true, std::memory_order_release);
    for (std::thread& thread : threads)
        thread.join();
    phase.cpuSeconds = double(cpuNanoseconds.load()) * 1e-9;
    return phase;
}

// Pattern 0 drains, 1 keeps a resident batch live under the measured ones,
// 2 (job allocator only) keeps the full resident batch whose live set the
// blocks cannot hold. Job temporaries live a frame at most: in the job
// allocator's steady pattern a quarter batch stays resident, so the four
// threads' live set (about 10.5 MB) fits its 64 blocks of 256 KiB as the
// engine's does; pattern 2 is the overflow case.
int ResidentCount(Kind kind, int pattern)
{
    if (pattern == 0)
        return 0;
    if (kind == Kind::Job && pattern == 1)
        return kBatch / 4;
    return kBatch;
}

void CompareWithReferences(benchmark::State& state, Kind kind)
{
    const int threadCount = int(state.range(0));
    const int residentCount = ResidentCount(kind, int(state.range(1)));
    double engine = 0;
    double system = 0;
    double mimalloc = 0;
    double engineCpu = 0;
    double systemCpu = 0;
    double mimallocCpu = 0;
    long faults = 0;
    for (auto _ : state)
    {
        const Phase phase = TimePhase(kind, threadCount, residentCount);
        engine += phase.seconds;
        engineCpu += phase.cpuSeconds;
        faults += phase.faults;
        const Phase systemPhase = TimePhase(Kind::System, threadCount, residentCount);
        system += systemPhase.seconds;
        systemCpu += systemPhase.cpuSeconds;
        if (GetMimalloc().Available())
        {
            const Phase mimallocPhase = TimePhase(Kind::Mimalloc, threadCount, residentCount);
            mimalloc += mimallocPhase.seconds;
            mimallocCpu += mimallocPhase.cpuSeconds;
        }
        state.SetIterationTime(phase.seconds);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * threadCount * kBatchesPerPhase * kBatch * 2);
    state.counters["faults_per_run"] = double(faults) / double(state.iterations());
    state.counters["vs_glibc"] = engine / system;
    state.counters["cpu_vs_glibc"] = engineCpu / systemCpu;
    if (GetMimalloc().Available())
    {
        state.counters["vs_mimalloc"] = engine / mimalloc;
        state.counters["cpu_vs_mimalloc"] = engineCpu / mimallocCpu;
    }
    else
        state.SetLabel("mimalloc not found");
}
} // namespace

BENCHMARK_CAPTURE(CompareWithReferences, DefaultAllocator, Kind::Default)
    ->ArgsProduct({{1, 4}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);
BENCHMARK_CAPTURE(CompareWithReferences, TlsfHeap, Kind::TlsfHeap)
    ->ArgsProduct({{1, 4}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);
BENCHMARK_CAPTURE(CompareWithReferences, StackAllocator, Kind::Stack)
    ->ArgsProduct({{1, 4}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);
BENCHMARK_CAPTURE(CompareWithReferences, JobAllocator, Kind::Job)
    ->ArgsProduct({{1, 4}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3);
