// A chain of N transforms (each the only child of the one before), N = 1,000,
// 10,000 and 100,000. Before each iteration the leaf's local-to-world matrix
// is read, so every level holds a cached matrix as after a rendered frame.
// Each iteration times:
//   chain_ns  SetLocalPosition on every node, parents first, per node (the
//             first one notifies the whole chain; later ones find their
//             subtree already notified);
//   roots_ns  the reference: SetLocalPosition on N root transforms whose
//             matrices were read the same way, per node;
//   ratio     chain_ns / roots_ns;
//   walk_ns   the memory floor: what the chain's work reads, in its order,
//             only read: down the child links (the flags and the child list
//             of each, kept on a stack), back up by that stack alone (as a
//             notification that sends nothing goes back up), then along the
//             array, one position per node.
// One untimed pass comes first: the first deep notification maps its
// stack's memory (about 600 page faults at 100,000 levels, some 50 ms on
// this machine), a one-time cost that landed on one timed iteration.
//
// Scaling, per node, ns, 1k / 10k / 100k, median of 5 repetitions (thread
// time). The machine's memory speed drifts up to 2x between minutes, so
// versions took turns in one session; each line is a round, "runs 64" the
// heap's runs capped at 64 blocks, "now" this version:
//   quiet main (lead): chain 16.7 / 19.6 / 58.5 (3.5x), walk 7.4 / 9.9 / 36.4
//   load 7-12: main    15.8 / 17.8 / 50.5 (3.2x)  runs 64 14.6 / 13.9 / 31.1 (2.1x)
//              main    15.7 / 16.5 / 48.9 (3.1x)  runs 64 15.4 / 14.6 / 28.6 (1.9x)
//   load 7:    runs 64 14.5 / 16.9 / 40.2 (2.8x)  now     13.5 / 12.3 / 30.5 (2.3x)
//              runs 64 18.1 / 16.5 / 42.9 (2.4x)  now     16.8 / 12.8 / 28.2 (1.7x)
//              runs 64 14.4 / 14.0 / 43.4 (3.0x)  now     13.4 / 12.8 / 28.6 (2.1x)
//   load 7-10 beside a sanitizer build:
//              main    16.1 / 17.0 / 68.9 (4.3x)  now     18.1 / 16.8 / 34.9 (1.9x)
//              main    21.7 / 22.9 / 70.2 (3.2x)  now     17.9 / 15.9 / 42.5 (2.4x)
//              main    19.5 / 27.3 / 75.8 (3.9x)  now     17.3 / 16.0 / 41.8 (2.4x)
//   load 2-3:  main    16.1 / 16.2 / 57.9 (3.6x)  now     17.6 / 15.7 / 39.7 (2.3x)
//              main    15.5 / 17.7 / 54.2 (3.5x)  now     13.2 / 11.9 / 24.8 (1.9x)
// walk_ns now: 6.4-7.8 / 5.9-8.9 / 17-35; roots_ns 100k: main 29-35, now
// 22-28 (the reference gains from the heap's runs too).
// What changed: the default heap hands a small class's blocks out in runs
// taken from the system in a row, in address order (up to 256 blocks), so
// consecutive transforms of a chain made in one go lie 272 bytes apart
// instead of hundreds of KB (100k: -15 to -25% with runs of up to 64;
// runs of 256, which break the stride four times less often, a further
// -30%); a notification that has sent nothing marks what it enters
// settled and goes back up by its own stack, which holds each level's
// child count, without reading the transforms again (100k: 38 -> 31 in one run, 1k: -2); the way down
// fetches the transform 16 levels ahead on the chain's stride (100k: 5-10%,
// 1k: +1); what the way down reads lies in 24 bytes at a 16-byte boundary;
// a settled transform returns before the walk's stack is set up (the setter
// loop and the roots: -1 to -3 at 1k). Tried without gain: a request of
// size + alignment instead of + 3 more (a 240-byte stride), fetching 8 or
// 32 levels ahead.
// What bounds the rest: the memory. At 100k the chain's and the roots'
// objects (about 55 MB touched per iteration with the matrix reads) exceed
// the last-level cache, and the walk floor itself grows 3-4x from 1k to
// 100k; the chain stays 1.2-1.5x the floor at 100k, about the compute it
// adds at 1k (chain - walk: 7-10 ns at every size). Whether 100k comes out
// under 2x the 1k figure follows the machine's memory speed of the minute.
#include "Benchmarks/Common/ThreadClock.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>

namespace
{
Transform* NewNode(Transform* parent)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    gameObject->Reset();
    Transform* transform = static_cast<Transform*>(AddComponentToGameObject(*gameObject, kClassIDTransform));
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    gameObject->Activate();
    if (parent != nullptr)
        transform->SetParent(parent, kLocalValuesStay);
    return transform;
}

double ElapsedNs(ThreadClock::time_point start)
{
    return std::chrono::duration<double, std::nano>(ThreadClock::now() - start).count();
}

// The memory floor of the chain's work: the same nodes in the same order,
// only read: down the chain through the child links, reading what the
// notification's way down reads of each (its flags and child list) and
// keeping each on a stack of the walk's own; back up by that stack alone (a
// notification that sends nothing goes back up by its own stack, without
// the transforms); then along the array (the setter loop), one position
// read per node.
float WalkChain(const std::vector<Transform*>& chain, std::vector<Transform*>& visited)
{
    visited.clear();
    float sum = 0.0f;
    uint32_t levels = 0;
    Transform* t = chain.front();
    while (true)
    {
        levels += t->GetHasChanged() ? 1u : 0u;
        visited.push_back(t);
        if (t->GetChildrenCount() == 0)
            break;
        t = t->GetChild(0);
    }
    for (size_t i = visited.size(); i-- > 0;)
        sum += visited[i] == nullptr ? 1.0f : 0.0f;
    for (Transform* node : chain)
        sum += node->GetLocalPosition().z;
    return sum + float(levels);
}

void Transforms_SetLocalPositionParentsFirst(benchmark::State& state)
{
    const int count = int(state.range(0));
    GetMemoryManager().AttachThread(0);
    BringUpObjectModel();
    std::vector<Transform*> chain;
    std::vector<Transform*> roots;
    std::vector<Transform*> visited;
    visited.reserve(size_t(count));
    // Each set made in one run, as a scene loads one hierarchy's objects
    // together: made alternately, each walk would stride over the other
    // set's objects too.
    chain.reserve(size_t(count));
    roots.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        chain.push_back(NewNode(chain.empty() ? nullptr : chain.back()));
    for (int i = 0; i < count; ++i)
        roots.push_back(NewNode(nullptr));

    double chainNs = 0.0, rootsNs = 0.0, walkNs = 0.0;
    float value = 0.0f;
    Matrix4x4f matrix;
    // Once untimed: the first notification maps the memory of its stack, a
    // one-time cost (about 600 page faults at 100,000 levels, 50 ms on this
    // machine) that would land on one timed iteration.
    chain.back()->GetLocalToWorldMatrix(matrix);
    chain.front()->SetLocalPosition(Vector3f(-1.0f, 0.0f, 0.0f));
    for (auto _ : state)
    {
        value += 1.0f;
        chain.back()->GetLocalToWorldMatrix(matrix);
        for (Transform* root : roots)
            root->GetLocalToWorldMatrix(matrix);
        auto start = ThreadClock::now();
        for (Transform* node : chain)
            node->SetLocalPosition(Vector3f(value, 0.0f, 0.0f));
        chainNs += ElapsedNs(start);
        start = ThreadClock::now();
        for (Transform* root : roots)
            root->SetLocalPosition(Vector3f(value, 0.0f, 0.0f));
        rootsNs += ElapsedNs(start);
        benchmark::DoNotOptimize(matrix);
        // Out of the caches again as far as the roots' walk evicted it.
        start = ThreadClock::now();
        float walked = WalkChain(chain, visited);
        benchmark::DoNotOptimize(walked);
        walkNs += ElapsedNs(start);
    }
    chain.back()->GetLocalToWorldMatrix(matrix);
    benchmark::DoNotOptimize(matrix);

    TearDownObjectModel();
    GetMemoryManager().EndOfFrame(true);
    GetMemoryManager().DetachThread();

    const double perNode = double(state.iterations()) * count;
    state.counters["chain_ns"] = chainNs / perNode;
    state.counters["roots_ns"] = rootsNs / perNode;
    state.counters["ratio"] = chainNs / rootsNs;
    state.counters["walk_ns"] = walkNs / perNode;
}
} // namespace

BENCHMARK(Transforms_SetLocalPositionParentsFirst)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
