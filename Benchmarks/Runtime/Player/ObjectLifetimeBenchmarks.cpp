// The unused-asset collector beside the same work done the plain way, and
// the main-thread time of destroying a hierarchy through the batch-delete
// thread beside destroying it all on the main thread. Each pair is timed in
// the same iteration; ratio = orvex_ns / reference_ns.
//
// - CollectUnusedAssets, 100,000 objects (chains of 50), half unreachable.
//   The reference walks the same graph breadth first over a vector and
//   then destroys, in node order under one object lock, every object the
//   walk did not reach (it used to stop after the walk, so the collector's
//   deletion of 50,000 objects had nothing to be set against: 35-40x). The
//   collector's batch thread is drained before the reference runs, so its
//   destructors do not run into the reference's time. walk_ns and vs_walk
//   are the walk alone; *_cpu_ns the main thread's processor time;
//   find_ns ... delete_ns the collector's own phase times.
//   Round of 2026-12-17, shared machine at load 3-11, old and new build
//   taking turns, medians of five runs of three repetitions, ms:
//     one core (taskset -c 5): old 9.20 (main thread 4.32) against 5.24,
//     ratio 1.62 (1.58-1.70), vs walk 69; new 8.08 (3.19) against 6.37,
//     ratio 1.35 (1.03-1.53), vs walk 59. Phases old -> new: finding 0.85
//     -> 0.65, mapping 0.78 -> 0.32, marking 1.10 -> 0.72, deleting 6.3 ->
//     6.2 (on one core the batch thread's destructors and frees share the
//     processor, so most of that phase is theirs).
//     two cores (taskset -c 3,4): old 4.10 against 5.93, ratio 0.68, vs
//     walk 32; new 2.89 against 5.89, ratio 0.50, vs walk 23. Phases:
//     finding 0.79 -> 0.58, mapping 0.72 -> 0.28, marking 1.10 -> 0.52,
//     deleting 1.42 -> 1.49.
//   Instructions per collection (callgrind): 36.0 M -> 31.1 M.
//   What changed: the collector walks the ID map's live list (one 16-byte
//   slot per entry, mostly in the order the objects were made) instead of
//   its 4 MB of buckets, reading the headers nearly in memory order; the
//   candidates' table holds 8-byte slots (index and leaf bit; reached in a
//   byte array), half the memory to clear; marking takes the marked
//   objects in the order they were marked instead of four depth-first
//   lanes, so each has arrived when it is read; a class's references are
//   learned from its first object (offsets of its references and direct
//   links, or none), not found by a virtual transfer per object; the
//   doomed objects are put in the map's bucket order from the buckets the
//   live list names (a bitmap of those buckets ranks them) and erased at
//   those buckets without hashing, their headers and live slots fetched
//   ahead across batches.
//   Tried and dropped: handing the batches to the thread a quarter of the
//   ring at a time instead of one by one (one core: deleting 6.7 -> 8.3,
//   the woken thread then runs longer while the main thread waits);
//   fetching the headers 8 objects ahead (slower) or 16 (no different)
//   instead of 32.
//   What bounds it: deleting. Each object is unregistered in bucket order,
//   which the deletion order fixes and which is random in memory,
//   so each header is a miss even fetched ahead (about 29 ns an object on
//   the main thread); on one core the destructors and frees add what the
//   reference pays for the same objects. Finding reads 100,000 headers
//   (about 6 ns each).
// The account of DestroyGameObjectHierarchy is above its function.
#include "Benchmarks/Common/ThreadClock.h"
#include "Benchmarks/Common/WallSeconds.h"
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
