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
//             across N).
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <chrono>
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

double ElapsedNs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

void Transforms_SetLocalPositionParentsFirst(benchmark::State& state)
{
    const int count = int(state.range(0));
    GetMemoryManager().AttachThread(0);
    BringUpObjectModel();
    std::vector<Transform*> chain;
    std::vector<Transform*> roots;
    // Each set made in one run, as a scene loads one hierarchy's objects
    // together: made alternately, each walk would stride over the other
    // set's objects too.
    chain.reserve(size_t(count));
    roots.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        chain.push_back(NewNode(chain.empty() ? nullptr : chain.back()));
    for (int i = 0; i < count; ++i)
        roots.push_back(NewNode(nullptr));

    double chainNs = 0.0, rootsNs = 0.0;
    float value = 0.0f;
    Matrix4x4f matrix;
    for (auto _ : state)
    {
        value += 1.0f;
        chain.back()->GetLocalToWorldMatrix(matrix);
        for (Transform* root : roots)
            root->GetLocalToWorldMatrix(matrix);
        auto start = std::chrono::steady_clock::now();
        for (Transform* node : chain)
            node->SetLocalPosition(Vector3f(value, 0.0f, 0.0f));
        chainNs += ElapsedNs(start);
        start = std::chrono::steady_clock::now();
        for (Transform* root : roots)
            root->SetLocalPosition(Vector3f(value, 0.0f, 0.0f));
        rootsNs += ElapsedNs(start);
        benchmark::DoNotOptimize(matrix);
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
}
} // namespace

BENCHMARK(Transforms_SetLocalPositionParentsFirst)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
