// The unused-asset collector beside a plain breadth-first walk over the same
// references, and the main-thread time of destroying a hierarchy through the
// batch-delete thread beside destroying it all on the main thread. Each
// pair is timed in the same iteration; ratio = orvex_ns / reference_ns.
//
// Measured on the shared 8-core build machine (load around 20, so the
// reference itself ranged from 0.3 to 2.1 ms):
// - CollectUnusedAssets, 100,000 objects, half unreachable: ratio 276
//   before (94 ms); 12 after (24-26 ms). Fresh pages faulted in for the
//   entries and a mapping of four buckets per entry dominated, then the
//   instance-ID lookup of every doomed object on deletion. Now the
//   collector's arrays are kept between calls, candidates are found through
//   a table indexed by instance ID when their IDs are close together (the
//   hash map otherwise), each entry carries its instance ID, and without
//   script behaviours to notify the doomed objects are deleted by address.
//   What remains is one read of every object and the main-thread half of
//   destroying 50,000 of them, which the breadth-first walk does not do.
//   Next round (same machine, the walk itself now 0.4-3.7 ms from run to
//   run): the old code measured 32 ms a call, ratio 39, of which the
//   first call was 44-76 ms and the later ones 20-40 ms, nearly all of it
//   waiting on memory. Now the objects are read in a second pass over the
//   entries with each fetched 16 ahead, the candidates' hash map is kept
//   and cleared between calls (the ID-indexed table grew with the IDs'
//   span and faulted fresh pages in on most calls, so it went), and
//   unregistering fetches each object 8 ahead. Later calls take 8-11 ms
//   (FindLiveObjects 2-3, mapping 0.5-1.2, marking 2, deletion 3-4); the
//   benchmark now makes one untimed call first so that the figure is the
//   running player's, not the page faults of the first call. Ratio 3-23
//   depending on what the walk measured in that run.
// - DestroyGameObjectHierarchy, 10,000 objects, main-thread time: ratio
//   0.84 before, 0.63-0.69 after (not changed for speed; the spread is the
//   machine's). Next round 0.77-0.79 before, 0.59-0.79 after the prefetch
//   while unregistering: both sides are dominated by the same ID-map erase
//   (one cache miss per object) and the deactivation walk.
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

// The calling thread's processor time: what the main thread itself spends,
// whatever the batch thread or other processes do meanwhile.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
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
        const double a = ThreadSeconds();
        DestroyObjectChecked(threaded);
        const double b = ThreadSeconds();
        state.PauseTiming();
        StopBatchDeleteThread();
        state.ResumeTiming();
        const double c = ThreadSeconds();
        DestroyObjectChecked(immediate);
        const double d = ThreadSeconds();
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
