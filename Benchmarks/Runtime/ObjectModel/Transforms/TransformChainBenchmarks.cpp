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
//             (down through the child links, up through the fathers, then
//             along the array), one position read per node and pass.
//
// Scaling, per node, ns, 1k / 10k / 100k (thread time; quiet machine at the
// start of this round, then runs of one shared 8-processor machine at load
// 21-24, so take the ratios):
//   chain   quiet 22.2 / 22.5 / 90.1 (4.1x); before 22.4 / 30.8 / 137 (6.1x)
//   roots   quiet 11.3 / 11.4 / 40.4 (3.6x); before 12.7 / 16.1 / 56.6 (4.5x)
// Tried: the first child kept inside the transform (no separate block per
// level of a chain), the fields a change and its notification read placed
// together ahead of the cached matrix, and the way back up of a
// notification fetching the transforms a few levels ahead. With all three:
//   chain 24.5 / 27.7 / 68.3 (2.8x), roots 16.8 / 14.9 / 36.1 (2.1x),
//   walk 13.6 / 21.8 / 48.8 (3.6x).
// Only the fetching ahead is in the code now (the other two change the
// transform's layout and were left for a later round). What is left is the
// memory hierarchy: at 100k the game objects and transforms (tens of MB)
// are out of the caches while 1k fits in the 1 MB second-level cache, and
// the read-only walk over the same nodes grows more (3.6x) than the
// chain's work does.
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
// only read: down the chain through the child links, back up in the
// reverse order of that visit (a notification's enter and leave: the way
// up knows the transforms from the walk's own stack, as the notification
// does, instead of following each father link), then along the array (the
// setter loop), one position read per node.
float WalkChain(const std::vector<Transform*>& chain, std::vector<Transform*>& visited)
{
    visited.clear();
    float sum = 0.0f;
    Transform* t = chain.front();
    while (true)
    {
        sum += t->GetLocalPosition().x;
        visited.push_back(t);
        if (t->GetChildrenCount() == 0)
            break;
        t = t->GetChild(0);
    }
    for (size_t i = visited.size(); i-- > 0;)
        sum += visited[i]->GetLocalPosition().y;
    for (Transform* node : chain)
        sum += node->GetLocalPosition().z;
    return sum;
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
