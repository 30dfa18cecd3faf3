// The unused-asset collector beside a plain breadth-first walk over the same
// references, and the main-thread time of destroying a hierarchy through the
// batch-delete thread beside destroying it all on the main thread. Each
// pair is timed in the same iteration; ratio = orvex_ns / reference_ns.
//
// - CollectUnusedAssets, 100,000 objects, half unreachable (round of
//   2026-12-16, shared machine at load 8-15).
//   The walk used to make its queue (a deque) and marks afresh in its timed
//   part, through the engine's allocator, while the batch thread was
//   freeing the 50,000 collected objects through the same allocator: it
//   timed that contention, 0.2-3.8 ms right after a collection against
//   0.19-0.26 ms with the batch thread idle (the quiet 1.18-1.55 ms and
//   ratio 3.5-4.1 at the start of this round were mostly that). It now
//   walks a vector queue, both arrays kept between iterations as the
//   collector keeps its own and cleared in the timed part: 0.11-0.15 ms,
//   thread running or not. Same references, same breadth-first order;
//   ratios are not comparable with earlier ones.
//   Old and new collector taking turns in one process, fastest / median of
//   50 calls each, ms, old -> new, four runs: whole call 4.8-6.0 /
//   7.0-10.1 -> 3.5-4.5 / 5.3-8.2; FindLiveObjects 1.6-1.7 / 1.9-2.5 ->
//   0.85-0.98 / 1.1-1.4; mapping 0.36-0.47 / 0.9-1.2 -> 0.48-0.63 /
//   0.87-0.99; marking 1.0-1.4 / 1.5-2.3 -> 0.8-1.1 / 1.3-1.5; deletion
//   1.2-1.5 / 1.8-2.6 -> 1.2-1.5 / 1.7-3.7 (its code is unchanged); the
//   walk 0.11-0.12 / 0.14-0.16. Ratio of the medians 49-68 -> 37-53, of
//   the fastest calls about 42 -> 31 (medians swollen by preemption at
//   this load).
//   What changed: the map's bucket array is read straight through, each
//   bucket written to the next entry and kept only when live, without the
//   iterator's branch per bucket (mispredicted about half the time); the
//   objects are read in a second pass, fetched 64 entries ahead (16 left
//   most of the latency), and roots are decided there, with whether a class
//   is a component asked once per class; the candidates' slots hold the
//   object and its marked and leaf bits, so reaching an object reads only
//   its slot, and a queued object's first two lines are fetched; a reached
//   candidate is noted in a byte array instead of in its entry, whose
//   read-modify-write missed the cache once per reached object. The
//   16-byte slots double the table, costing the mapping about 0.15 ms (its
//   4 MB memset alone takes 0.25 ms).
//   Tried and dropped: 8 to 32 marking lanes (no faster, slower from 16:
//   the chains' locality is lost); gathering and handing over each batch of
//   256 on its own with the headers fetched a batch ahead (0.3-0.5 ms
//   slower).
//   What bounds it: the 3x target would need the whole call in about
//   0.4 ms. Reading the map's 4 MB of buckets takes 0.25 ms, the 100,000
//   object headers in hash order 0.5 ms, clearing the candidates' table
//   0.25 ms, marking about 17 ns per reached object (two virtual calls
//   through the class's transfer and the functor, the slot, the object:
//   0.8-0.9 ms), and the main-thread half of deleting 50,000 objects, in
//   the batch-delete code, 1.2 ms; the walk touches 0.9 MB of arrays that
//   stay in the cache.
// The account of DestroyGameObjectHierarchy is above its function.
#include "Benchmarks/Common/ThreadClock.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/BatchDelete.h"
#include "Runtime/Player/ObjectDestruction.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

int Silent(int, const char*, va_list)
{
    return 0;
}

// An asset with one reference.
class LinkedAsset : public NamedObject
{
    ORVEX_OBJECT_CLASS(LinkedAsset, NamedObject, 400)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        TRANSFER(m_Next);
    }
    PPtr<Object> m_Next;
};
} // namespace

ORVEX_IMPLEMENT_TRANSFER(LinkedAsset)

namespace
{
constexpr int kChainLength = 50;

// Chains of assets, every chain's objects in the order they were made (the
// head, made last, first); a kept chain starts at an asset with hide flag 32.
std::vector<LinkedAsset*> MakeChains(int chains, bool kept)
{
    std::vector<LinkedAsset*> objects(size_t(chains) * kChainLength);
    for (int c = 0; c < chains; ++c)
    {
        LinkedAsset* next = nullptr;
        for (int i = kChainLength - 1; i >= 0; --i)
        {
            auto* asset = static_cast<LinkedAsset*>(Produce(400, 0, kMemBaseObject, kCreateObjectInsertLocked));
            asset->m_Next = next;
            next = asset;
            objects[size_t(c * kChainLength + i)] = asset;
        }
        if (kept)
            next->SetHideFlags(32);
    }
    return objects;
}

// The collector's phase times, read from its second summary line.
struct PhaseTimes
{
    double find = 0, mapping = 0, mark = 0, sweep = 0;
};
PhaseTimes s_LastPhases;

int ReadPhases(int, const char* format, va_list arguments)
{
    if (std::strncmp(format, "Total:", 6) != 0)
        return 0;
    char text[512];
    std::vsnprintf(text, sizeof(text), format, arguments);
    double total = 0;
    PhaseTimes phases;
    if (std::sscanf(text,
                    "Total: %lf ms (FindLiveObjects: %lf ms CreateObjectMapping: %lf ms MarkObjects: %lf ms  "
                    "DeleteObjects: %lf ms)",
                    &total, &phases.find, &phases.mapping, &phases.mark, &phases.sweep) == 5)
        s_LastPhases = phases;
    return 0;
}

// Waits until the batch thread has deleted everything handed to it, so
// that its work does not run into the other side's timing.
void DrainBatchDeleteThread()
{
    StopBatchDeleteThread();
    StartBatchDeleteThread();
}

void BM_CollectUnusedAssets(benchmark::State& state)
{
    SetConsoleHandler(&ReadPhases);
    BringUpObjectModel({ClassOf<LinkedAsset>()});
    // As in the player: destructors run on the batch thread.
    StartBatchDeleteThread();
    const int chains = int(state.range(0)) / kChainLength / 2;
    const std::vector<LinkedAsset*> kept = MakeChains(chains, true);

    // The reference: the same graph as indices (the kept chains, then the
    // unreachable ones), walked breadth first over a vector from the same
    // roots, then every node the walk did not reach has its object
    // destroyed directly, in node order, under one object lock.
    const size_t keptCount = kept.size();
    const size_t total = keptCount * 2;
    std::vector<int> next(total, -1);
    std::vector<int> roots;
    for (int c = 0; c < 2 * chains; ++c)
    {
        for (int i = 0; i < kChainLength; ++i)
            next[size_t(c * kChainLength + i)] = i + 1 < kChainLength ? c * kChainLength + i + 1 : -1;
        if (c < chains)
            roots.push_back(c * kChainLength);
    }
    std::vector<Object*> nodes(total, nullptr);
    std::copy(kept.begin(), kept.end(), nodes.begin());

    // One untimed collection first, as in a running player: the collector
    // keeps its arrays between calls, and the first call faults their pages
    // in.
    MakeChains(chains, false);
    CollectUnusedAssets(false);
    DrainBatchDeleteThread();

    // The walk keeps its arrays between iterations too, and clears them in
    // its timed part.
    std::vector<uint8_t> marked(total);
    std::vector<int> queue(2 * total + roots.size());
    double orvex = 0, reference = 0, walk = 0, orvexCpu = 0, referenceCpu = 0;
    PhaseTimes phases;
    for (auto _ : state)
    {
        // Each side meets the same live set: the kept chains and as many
        // unreachable ones, made just before.
        state.PauseTiming();
        MakeChains(chains, false);
        state.ResumeTiming();
        const double cpuA = ThreadCpuSeconds();
        const Clock::time_point a = Clock::now();
        CollectUnusedAssets(false);
        const Clock::time_point b = Clock::now();
        orvexCpu += ThreadCpuSeconds() - cpuA;
        phases.find += s_LastPhases.find;
        phases.mapping += s_LastPhases.mapping;
        phases.mark += s_LastPhases.mark;
        phases.sweep += s_LastPhases.sweep;
        state.PauseTiming();
        DrainBatchDeleteThread();
        const std::vector<LinkedAsset*> doomed = MakeChains(chains, false);
        std::copy(doomed.begin(), doomed.end(), nodes.begin() + std::ptrdiff_t(keptCount));
        state.ResumeTiming();

        const double cpuC = ThreadCpuSeconds();
        const Clock::time_point c = Clock::now();
        std::fill(marked.begin(), marked.end(), uint8_t(0));
        size_t head = 0;
        size_t tail = 0;
        for (const int root : roots)
            queue[tail++] = root;
        size_t reached = 0;
        while (head != tail)
        {
            const int at = queue[head++];
            if (at < 0 || marked[size_t(at)] != 0)
                continue;
            marked[size_t(at)] = 1;
            ++reached;
            queue[tail++] = next[size_t(at)];
        }
        benchmark::DoNotOptimize(reached);
        benchmark::DoNotOptimize(marked.data());
        const Clock::time_point d = Clock::now();
        {
            ObjectCreationLock lock;
            for (size_t i = 0; i < total; ++i)
            {
                if (marked[i] == 0)
                    DestroyObjectLocked(nodes[i]);
            }
        }
        const Clock::time_point e = Clock::now();
        referenceCpu += ThreadCpuSeconds() - cpuC;
        orvex += Seconds(a, b);
        reference += Seconds(c, e);
        walk += Seconds(c, d);
    }
    const double n = double(state.iterations());
    state.counters["orvex_ns"] = orvex * 1e9 / n;
    state.counters["reference_ns"] = reference * 1e9 / n;
    state.counters["ratio"] = orvex / reference;
    // Main-thread processor time of each side (the collector's batch thread
    // not counted), the walk alone, and the collector's phases as it
    // reports them.
    state.counters["orvex_cpu_ns"] = orvexCpu * 1e9 / n;
    state.counters["reference_cpu_ns"] = referenceCpu * 1e9 / n;
    state.counters["walk_ns"] = walk * 1e9 / n;
    state.counters["vs_walk"] = orvex / walk;
    state.counters["find_ns"] = phases.find * 1e6 / n;
    state.counters["mapping_ns"] = phases.mapping * 1e6 / n;
    state.counters["mark_ns"] = phases.mark * 1e6 / n;
    state.counters["delete_ns"] = phases.sweep * 1e6 / n;
    StopBatchDeleteThread();
    TearDownObjectModel();
    SetConsoleHandler(&Silent);
}
BENCHMARK(BM_CollectUnusedAssets)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

// objectCount / 2 game objects with their transforms, four levels deep.
GameObject* MakeHierarchy(int objectCount)
{
    std::vector<GameObject*> made;
    for (int i = 0; i < objectCount / 2; ++i)
    {
        auto* gameObject =
            static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        gameObject->Reset();
        AddComponentToGameObject(*gameObject, kClassIDTransform);
        gameObject->WakeAfterLoad(kAwakeMadeInCode);
        if (i > 0)
            gameObject->GetTransform()->SetParent(made[size_t((i - 1) / 8)]->GetTransform());
        made.push_back(gameObject);
    }
    made[0]->Activate();
    return made[0];
}

// DestroyGameObjectHierarchy, 10,000 objects, main-thread time of the
// destruction through the batch thread beside destroying them all on the
// main thread (thread processor time of each call).
// Quiet-machine ratios at the start of this round: 0.556 / 0.587 / 0.484
// (median 0.556).
// This round, load 15-20 on the shared machine, the old and the new build
// taking turns, medians of 5 repetitions: old 0.61-0.72 (0.64 typical),
// new 0.46-0.53 (seven runs each; both sides' times fall, the reference's
// from 2.3-2.9 to 1.5-2.0 ms). Found and changed:
// - The depth-first walks (deactivation, then preparation) each waited on
//   one miss after another on the cold hierarchy: the deactivation walk
//   took 450-530 us, 170 us with the hierarchy walked once beforehand.
//   The destruction now first goes through the hierarchy a level at a
//   time, fetching each level's transforms, game objects and component
//   lists in stages whose misses overlap. Fetching only a parent's
//   children when the walk entered it made no difference.
// - The map bucket prefetch ahead of each erase compiled to nothing (GCC
//   drops calls of the map's inline prefetch as having no effect), so every
//   erase waited on its bucket. It is now called through a pointer, 16
//   objects ahead (8 landed late), headers 32 ahead: unregistering 10,000
//   objects from about 450 to 300-350 us at this load, on both sides.
// - The walk's lists were grown anew by every call: copies and page faults
//   in the preparing walk (300-370 us, now 100-150), and on the threaded
//   side only, as the reference reused the pages the first call freed.
//   They are now kept between calls.
// Tried and left out, no difference measurable at this load: fetching the
// queue step's game objects and components a few steps ahead; handing the
// ring over every 16 batches instead of every batch.
// What is left on the main thread: two depth-first walks over 5,000 game
// objects and unregistering 10,000 objects (the map erase, one miss each
// even fetched ahead), against the reference's destructors and frees.
void BM_DestroyGameObjectHierarchy(benchmark::State& state)
{
    SetConsoleHandler(&Silent);
    BringUpObjectModel();
    const int objects = int(state.range(0));
    double orvex = 0, reference = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        GameObject* threaded = MakeHierarchy(objects);
        GameObject* immediate = MakeHierarchy(objects);
        StartBatchDeleteThread();
        state.ResumeTiming();
        const double a = ThreadCpuSeconds();
        DestroyObjectChecked(threaded);
        const double b = ThreadCpuSeconds();
        state.PauseTiming();
        StopBatchDeleteThread();
        state.ResumeTiming();
        const double c = ThreadCpuSeconds();
        DestroyObjectChecked(immediate);
        const double d = ThreadCpuSeconds();
        orvex += b - a;
        reference += d - c;
    }
    const double n = double(state.iterations());
    state.counters["orvex_ns"] = orvex * 1e9 / n;
    state.counters["main_thread_ns"] = reference * 1e9 / n;
    state.counters["ratio"] = orvex / reference;
    TearDownObjectModel();
}
BENCHMARK(BM_DestroyGameObjectHierarchy)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
