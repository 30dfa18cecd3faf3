// The unused-asset collector beside a plain breadth-first walk over the same
// references, and the main-thread time of destroying a hierarchy through the
// batch-delete thread beside destroying it all on the main thread. Each
// pair is timed in the same iteration; ratio = orvex_ns / reference_ns.
//
// Quiet-machine figures at the start of this round: CollectUnusedAssets
// 8.87 ms against the walk's 1.85 ms (ratio 4.8); hierarchy destruction
// main-thread ratio 0.61.
//
// This round, on the shared 8-core machine (load 15-30, so wall times and
// the walk itself, 0.3-2.1 ms, swing from run to run):
// - CollectUnusedAssets, 100,000 objects, half unreachable. Phases of later
//   calls, fastest of 40 calls of the old and the new collector taking
//   turns in one process, old / new, in the quietest such run:
//   FindLiveObjects 2.1 / 1.6 ms, mapping 1.06 / 0.36, marking 1.67 / 1.08,
//   deletion 2.2 / 1.34; whole call 7.2 / 5.0 ms (noisier runs 9.3-10.3 /
//   7.3-7.4). The map's buckets and the objects are now read in one pass
//   (each object fetched 16 entries before it is read); the candidates'
//   table is the collector's own (slot 0 free, cleared by one memset, no
//   empty- and deleted-key tests, IDs as their own hash as before); marking
//   follows four roots' references in turn, so the entry a reference
//   reaches is fetched while the other lanes work (breadth first lost the
//   chains' locality and was slower, as were 16 lanes); the sweep gathers
//   the doomed without a branch per entry; unregistering fetches both lines
//   of each object's header. Benchmark medians: before 10.7-18 ms, after
//   8.7-10 ms (the batch thread, below normal priority, falls behind at
//   this load and the ring then makes the main thread wait).
//   What bounds it: walking the ID map's 262,144 buckets (about 1 ms: its
//   iterator branches on every bucket, and the engine keeps no denser
//   list of live objects), about one cache miss per reached object while
//   marking, and the main-thread half of destroying 50,000 objects
//   (1.3 ms), none of which the walk over a vector does. From the quiet
//   8.87 ms the same share gives about 6.1 ms, ratio about 3.3: the target
//   of 3 is not shown met.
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

#include <chrono>
#include <cstdarg>
#include <ctime>
#include <deque>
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

// Chains of assets; a kept chain starts at an asset with hide flag 32.
// Returns the heads.
std::vector<LinkedAsset*> MakeChains(int chains, bool kept)
{
    std::vector<LinkedAsset*> heads;
    for (int c = 0; c < chains; ++c)
    {
        LinkedAsset* next = nullptr;
        for (int i = 0; i < kChainLength; ++i)
        {
            auto* asset = static_cast<LinkedAsset*>(Produce(400, 0, kMemBaseObject, kCreateObjectInsertLocked));
            asset->m_Next = next;
            next = asset;
        }
        if (kept)
            next->SetHideFlags(32);
        heads.push_back(next);
    }
    return heads;
}

void BM_CollectUnusedAssets(benchmark::State& state)
{
    SetConsoleHandler(&Silent);
    BringUpObjectModel({ClassOf<LinkedAsset>()});
    // As in the player: destructors run on the batch thread.
    StartBatchDeleteThread();
    const int chains = int(state.range(0)) / kChainLength / 2;
    const std::vector<LinkedAsset*> keptHeads = MakeChains(chains, true);

    // The reference: the same graph as indices, walked breadth first.
    const size_t total = size_t(chains) * 2 * kChainLength;
    std::vector<int> next(total, -1);
    std::vector<int> roots;
    for (int c = 0; c < 2 * chains; ++c)
    {
        for (int i = 0; i < kChainLength; ++i)
            next[size_t(c * kChainLength + i)] = i + 1 < kChainLength ? c * kChainLength + i + 1 : -1;
        if (c < chains)
            roots.push_back(c * kChainLength);
    }

    // One untimed collection first, as in a running player: the collector
    // keeps its arrays between calls, and the first call faults their pages
    // in (20-50 ms on the shared machine, against 8-9 ms afterwards).
    MakeChains(chains, false);
    CollectUnusedAssets(false);

    double orvex = 0, reference = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        MakeChains(chains, false);
        state.ResumeTiming();
        const Clock::time_point a = Clock::now();
        CollectUnusedAssets(false);
        const Clock::time_point b = Clock::now();
        std::vector<uint8_t> marked(total, 0);
        std::deque<int> queue(roots.begin(), roots.end());
        size_t reached = 0;
        while (!queue.empty())
        {
            const int at = queue.front();
            queue.pop_front();
            if (at < 0 || marked[size_t(at)] != 0)
                continue;
            marked[size_t(at)] = 1;
            ++reached;
            queue.push_back(next[size_t(at)]);
        }
        benchmark::DoNotOptimize(reached);
        const Clock::time_point c = Clock::now();
        orvex += Seconds(a, b);
        reference += Seconds(b, c);
    }
    const double n = double(state.iterations());
    state.counters["orvex_ns"] = orvex * 1e9 / n;
    state.counters["bfs_ns"] = reference * 1e9 / n;
    state.counters["ratio"] = orvex / reference;
    StopBatchDeleteThread();
    TearDownObjectModel();
}
BENCHMARK(BM_CollectUnusedAssets)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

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
