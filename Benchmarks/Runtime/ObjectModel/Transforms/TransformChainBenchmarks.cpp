// A chain of N transforms (each the only child of the one before), N = 1,000,
// 10,000 and 100,000. Before each iteration the leaf's local-to-world matrix
// is read, so every level holds a cached matrix as after a rendered frame.
// Each iteration times:
//   chain_ns  SetLocalPosition on every node, parents first, per node (the
//             first one notifies the whole chain; later ones find their
//             subtree already notified);
//   roots_ns  the reference: SetLocalPosition on N root transforms whose
//             matrices were read the same way, per node;
//   ratio     chain_ns / roots_ns (flat per node when it stays constant
//             across N);
//   walk_ns   the memory floor: the chain's nodes read in the same order
//             (down through the child links, back up in visit order, then
//             along the array), one position read per node and pass.
//
// Scaling, per node, ns, 1k / 10k / 100k, median of repetitions (thread
// time; the shared 8-processor machine ran at load 13-17, so take ratios):
//   quiet, start of round: chain 18.7 / 22.3 / 97.8 (5.2x), roots 11.4 /
//     12.0 / 41.9 (3.7x), walk 11.8 / 16.6 / 102 (8.7x)
//   before, same session:  chain 20.7 / 34.4 / 101 (4.9x), roots 12.0 /
//     21.3 / 40.8 (3.4x), walk 12.9 / 24.5 / 105
//   after, load 15:       chain 18.7 / 22.8 / 66.2 (3.5x), roots 11.9 /
//     12.3 / 32.7 (2.7x), walk 8.6 / 11.8 / 37.8 (4.4x); other runs of
//     the chain at 100k gave 61-88, with the noise of the other builds
// What changed: a transform keeps a single child in place (no block of its
// own per level of a chain), and what a change and its notification read
// sits in one line after the component part, ahead of the rotation, scale
// and cached matrix; the game object is read only when a message goes out;
// the way up fetches 24 levels ahead. The walk used to go back up through
// the father links, a dependent chain of misses the notification never
// has (its stack knows the transforms): it now goes back up in visit order.
// What is left is the way down. Split of the 100k chain: the first
// notification's way down 37-40 per node, where the bare chase down the
// child links alone is 20-26 (6.5 at 1k); its way up 11-13 (bare reversed
// walk 3-6); the setter loop after it 11-13 (8 at 1k). The way down is a
// dependent chase with one line per transform, fetched ahead only as far
// as the hardware follows the 512-byte stride between transforms (game
// object, component list and transform lie interleaved, one hot line in
// eight); the chase alone grows 3-4x, so the 2x target is not met by the
// transform's own mechanism. Tried without gain: ending a frame between
// iterations (the thread's temporary stack then holds the notification's
// frames), fetching 4 to 64 levels ahead on the way up (16-32 best).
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
