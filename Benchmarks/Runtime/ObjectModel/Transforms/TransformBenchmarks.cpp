// A hierarchy of 10,000 transforms, ten levels deep. Each iteration times,
// back to back:
//   set_ns      SetLocalPosition on every node (each notifies its subtree),
//               per node;
//   walk_ns     GetPosition of every leaf (a walk up the father chain), per leaf;
//   matrix_ns   GetLocalToWorldMatrix of every leaf right after the set pass
//               invalidated every cache, per leaf;
//   flat_ns     the limit: one flat array of precomputed local matrices in
//               parent-first order, each multiplied once by its parent's
//               world matrix, then the leaves' positions read, per leaf.
// walk_vs_flat and matrix_vs_flat are the time ratios (1 would be the limit).
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr int kNodes = 10000;
constexpr int kLevels = 10;

struct Random
{
    unsigned state = 2463534242u;
    unsigned NextBits()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float Next(float range) { return (float(NextBits() >> 8) / float(1u << 24) * 2.0f - 1.0f) * range; }
};

Quaternionf RandomRotation(Random& random)
{
    const Quaternionf q(random.Next(1.0f), random.Next(1.0f), random.Next(1.0f), random.Next(1.0f));
    const float length = std::sqrt(Dot(q, q));
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

struct Hierarchy
{
    std::vector<Transform*> nodes; // parents before children
    std::vector<int> parents;      // -1 for the root
    std::vector<int> leaves;
    std::vector<Vector3f> positions[2];
    std::vector<Matrix4x4f> locals;
    std::vector<Matrix4x4f> worlds;

    // The object model lives as long as the hierarchy, so every run (and
    // every other benchmark of the program) starts from a clean engine. The
    // thread is attached to the memory manager as the player's main thread
    // is, so engine allocations reach the engine's allocators.
    Hierarchy()
    {
        GetMemoryManager().AttachThread(0);
        BringUpObjectModel();

        // Level sizes grow geometrically from one root to 10,000 nodes.
        int sizes[kLevels];
        const double growth = 2.5395;
        double total = 0.0;
        for (int k = 0; k < kLevels; ++k)
            total += std::pow(growth, k);
        int assigned = 0;
        for (int k = 0; k < kLevels; ++k)
        {
            sizes[k] = k == kLevels - 1 ? kNodes - assigned
                                        : std::max(1, int(std::lround(kNodes * std::pow(growth, k) / total)));
            assigned += sizes[k];
        }

        Random random;
        std::vector<bool> hasChild(kNodes, false);
        int levelStart = 0, previousStart = 0;
        for (int k = 0; k < kLevels; ++k)
        {
            for (int i = 0; i < sizes[k]; ++i)
            {
                Transform* t =
                    static_cast<Transform*>(Produce(kClassIDTransform, 0, kMemBaseObject, kCreateObjectInsertLocked));
                const int parent = k == 0 ? -1 : previousStart + int(random.NextBits() % unsigned(sizes[k - 1]));
                if (parent >= 0)
                {
                    t->SetParent(nodes[size_t(parent)], kLocalValuesStay);
                    hasChild[size_t(parent)] = true;
                }
                t->SetLocalRotation(RandomRotation(random));
                nodes.push_back(t);
                parents.push_back(parent);
            }
            previousStart = levelStart;
            levelStart += sizes[k];
        }
        for (int i = 0; i < kNodes; ++i)
        {
            if (!hasChild[size_t(i)])
                leaves.push_back(i);
            positions[0].push_back(Vector3f(random.Next(5.0f), random.Next(5.0f), random.Next(5.0f)));
            positions[1].push_back(Vector3f(random.Next(5.0f), random.Next(5.0f), random.Next(5.0f)));
            Matrix4x4f local;
            local.SetTR(positions[0].back(), nodes[size_t(i)]->GetLocalRotation());
            locals.push_back(local);
        }
        worlds.resize(kNodes);
    }
    ~Hierarchy()
    {
        TearDownObjectModel();
        GetMemoryManager().EndOfFrame(true);
        GetMemoryManager().DetachThread();
    }
    Hierarchy(const Hierarchy&) = delete;
    Hierarchy& operator=(const Hierarchy&) = delete;
};

void Transforms_SetLocalPositionsAndReadLeaves(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Hierarchy h;
    double setNs = 0.0, walkNs = 0.0, matrixNs = 0.0, flatNs = 0.0;
    int flip = 0;
    auto elapsed = [](Clock::time_point start)
    { return std::chrono::duration<double, std::nano>(Clock::now() - start).count(); };
    for (auto _ : state)
    {
        const std::vector<Vector3f>& positions = h.positions[flip];
        flip ^= 1;

        auto start = Clock::now();
        for (size_t i = 0; i < h.nodes.size(); ++i)
            h.nodes[i]->SetLocalPosition(positions[i]);
        benchmark::ClobberMemory();
        setNs += elapsed(start);

        start = Clock::now();
        float sum = 0.0f;
        for (int leaf : h.leaves)
            sum += h.nodes[size_t(leaf)]->GetPosition().x;
        benchmark::DoNotOptimize(sum);
        walkNs += elapsed(start);

        start = Clock::now();
        Matrix4x4f m;
        for (int leaf : h.leaves)
        {
            h.nodes[size_t(leaf)]->GetLocalToWorldMatrix(m);
            sum += m[12];
        }
        benchmark::DoNotOptimize(sum);
        matrixNs += elapsed(start);

        start = Clock::now();
        for (size_t i = 0; i < h.locals.size(); ++i)
        {
            const int parent = h.parents[i];
            if (parent < 0)
                h.worlds[i] = h.locals[i];
            else
                MultiplyMatrices3x4(h.worlds[size_t(parent)], h.locals[i], h.worlds[i]);
        }
        for (int leaf : h.leaves)
            sum += h.worlds[size_t(leaf)][12];
        benchmark::DoNotOptimize(sum);
        flatNs += elapsed(start);
    }
    const double iterations = double(state.iterations());
    const double leaves = double(h.leaves.size());
    state.counters["set_ns"] = setNs / (iterations * double(h.nodes.size()));
    state.counters["walk_ns"] = walkNs / (iterations * leaves);
    state.counters["matrix_ns"] = matrixNs / (iterations * leaves);
    state.counters["flat_ns"] = flatNs / (iterations * leaves);
    state.counters["walk_vs_flat"] = walkNs / flatNs;
    state.counters["matrix_vs_flat"] = matrixNs / flatNs;
    state.counters["leaves"] = leaves;
}
} // namespace

BENCHMARK(Transforms_SetLocalPositionsAndReadLeaves)->Unit(benchmark::kMillisecond);
